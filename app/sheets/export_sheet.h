// The export sheet: the modal sheet in which the user sets how the chosen photos are written
// (file type, quality, colours, size, sharpening, names, metadata, watermark, folder), keeps
// settings as named presets and starts the export. It edits a working copy of the options;
// four texts live in their inputs until an export or a preset save merges them in. Only a
// preset save and the export itself reach the Editor, through its weak handle.
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/function.h"
#include "gui/widgets/input.h"
#include "settings/documents/export_options.h"
#include "settings/documents/looks.h"

namespace gui {
class Window;
}

namespace photo_app::editor::sheets {

class ExportSheet {
 public:
  std::vector<std::int64_t> ids;
  settings::Options options;
  std::vector<settings::Preset> presets;
  gui::WeakEntity<Editor> editor;
  gui::Entity<gui::widgets::InputState> name_input;
  gui::Entity<gui::widgets::InputState> suffix_input;
  gui::Entity<gui::widgets::InputState> mark_text_input;
  gui::Entity<gui::widgets::InputState> size_input;
  gui::Entity<gui::widgets::InputState> preset_name_input;

  gui::AnyElement render(gui::Window& window, gui::Context<ExportSheet>& cx);
};

// Whether HEIC files can be written, as the format choice offers it: the app global's answer
// when one is set (tests set it), else imageio::heif_encoding_available().
struct HeifEncodingCheck {
  std::function<bool()> available;
};
bool heic_offered(gui::App& app);

// The four presets shown before the user's: "Full size JPEG", "For the web", "For Instagram",
// "For printing". Never stored.
const std::vector<settings::Preset>& builtin_export_presets();

// The long side typed in its field: white space trimmed, an optional "+", then decimal digits
// that fit 32 bits; none otherwise.
std::optional<std::uint32_t> typed_long_edge(std::string_view text);

// The options the sheet hands on: `options` with the numbered name, the suffix, the watermark
// text and the typed long side (each where the options have room for it) taken from the
// inputs' texts, then brought within their limits (catalog::sanitize_export_options).
settings::Options assemble_export_options(settings::Options options, std::string_view name,
                                          std::string_view suffix, std::string_view mark_text,
                                          std::string_view size_text);

}  // namespace photo_app::editor::sheets
