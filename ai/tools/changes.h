// The second half of every changing tool: its checked request (the change record) and its
// Editor step. Each step checks that the library is still the one the call was made for, then
// runs the library's edit template over the target photos (load, change a copy, clamp, keep
// real changes, save, one undo group labelled "{step} (AI)", refresh, sidecars when the user
// wants them, the loaded photo brought up to date) and answers through the reply. UI thread
// only, inside Editor updates.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/tools/tool_args.h"
#include "ai/tools/tool_context.h"
#include "catalog/photos.h"
#include "library/edits.h"
#include "render/looks.h"
#include "settings/documents/export_options.h"

namespace photo_app::ai {

using LibraryPath = std::optional<std::filesystem::path>;

// The seventeen adjust amounts in their order (argument names).
inline constexpr std::array<std::string_view, 17> kAdjustAmounts{
    "exposure",    "contrast", "highlights",      "shadows",    "whites",  "blacks",
    "temperature", "tint",     "vibrance",        "saturation", "texture", "clarity",
    "dehaze",      "sharpen",  "noise_reduction", "vignette",   "grain"};

struct AdjustChange {
  PhotoIds ids;
  std::array<std::optional<float>, 17> amounts;  // in kAdjustAmounts order
  bool set = false;                              // set mode, else add mode
  std::optional<bool> black_white;
};

struct LookChange {
  std::string step;  // "Look: {name}" filled when the call was checked
  PhotoIds ids;
  render::BuiltinLook look;
  float strength = 1;
};

struct TagChange {
  PhotoIds ids;
  std::vector<std::string> add;     // normalised
  std::vector<std::string> remove;  // as sent
  std::optional<std::string> title;
  std::optional<std::string> caption;
  std::optional<std::uint8_t> rating;
  std::optional<catalog::Flag> flag;
  std::optional<catalog::ColorLabel> label;
};

struct CropChange {
  PhotoIds ids;
  std::optional<float> left, top, right, bottom, angle;
};

struct AutoToneChange {
  PhotoIds ids;
};

struct ExportChange {
  settings::Options options;  // the user's, with file type, quality and long edge from the call
  PhotoIds ids;
};

// "The library was closed before the photos were measured; nothing was changed."
inline constexpr std::string_view kClosedWhileMeasuring =
    "The library was closed before the photos were measured; nothing was changed.";

// Whether the open library is the one at `path` (compared component by component).
bool same_library(const library::EditorState& editor, const LibraryPath& path);

// The change procedure: with the library check failed answers failed `gone_text`; else runs
// the edit template with `change` on `ids` and answers "Changed {n} photo(s).", "Nothing
// needed changing." or, when no changed photo could be saved, the first save's failure.
void apply_change(library::EditorState& editor, library::LibraryHost& host,
                  const LibraryPath& library_path, const PhotoIds& ids, std::string_view step,
                  const library::EditChangeOf& change, library::ToolReply& reply,
                  std::string_view gone_text);

// The changes each tool makes to a photo's record (the after copy).
void adjust_settings(const AdjustChange& change, settings::Settings& s);
void tag_record(const TagChange& change, catalog::PhotoEdits& edits);
void crop_settings(const CropChange& change, settings::Settings& s);

// The Editor steps.
void apply_adjust_change(library::EditorState& editor, library::LibraryHost& host,
                         const AdjustChange& change, const LibraryPath& library_path,
                         library::SharedToolReply reply);
void apply_look_change(library::EditorState& editor, library::LibraryHost& host,
                       const LookChange& change, const LibraryPath& library_path,
                       library::SharedToolReply reply);
void apply_tag_change(library::EditorState& editor, library::LibraryHost& host,
                      const TagChange& change, const LibraryPath& library_path,
                      library::SharedToolReply reply);
void apply_crop_change(library::EditorState& editor, library::LibraryHost& host,
                       const CropChange& change, const LibraryPath& library_path,
                       library::SharedToolReply reply);
// auto_tone's first step: checks the library, reads the photos' rows and hands them to the
// context's background task, whose end runs apply_measured_tone.
void start_tone_measuring(library::EditorState& editor, library::LibraryHost& host,
                          ToolContext& context, AutoToneChange change,
                          const LibraryPath& library_path, library::SharedToolReply reply);
void apply_measured_tone(library::EditorState& editor, library::LibraryHost& host,
                         const AutoToneChange& change, const MeasuredTones& measured,
                         const LibraryPath& library_path, library::SharedToolReply reply);
// export_photos' step: checks the library and asks for the folder.
void ai_export_on_editor(library::EditorState& editor, library::LibraryHost& host,
                         ToolContext& context, ExportChange change, const LibraryPath& library_path,
                         library::SharedToolReply reply);

}  // namespace photo_app::ai
