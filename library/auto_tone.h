// Automatic tone and white balance of photos. Automatic tone works at once on the photo open
// in the Edit mode when its picture is decoded; otherwise the target photos' rows are read on
// the UI thread, their files decoded small and measured on the background executor, and the
// results applied as one change ("Auto"). White balance sets a preset's temperature and tint,
// or for auto measures the near-grey pixels of a 320-pixel render of the open photo
// ("Light source", key "white-balance"). Operations on the UI thread, inside Editor updates.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "render/image.h"
#include "settings/settings.h"

namespace photo_app::library {

// The long edge the background measurement decodes files at.
inline constexpr std::uint32_t kAutoToneLongEdge = 1024;
// The long edge of the render the white balance measures.
inline constexpr std::uint32_t kWhiteBalanceLongEdge = 320;

// A photo to measure in the background.
struct AutoToneRow {
  std::filesystem::path path;
  std::int64_t photo = 0;
  settings::Settings settings;
};

// A photo's settings with the automatic tone values.
struct AutoToneResult {
  std::int64_t photo = 0;
  settings::Settings settings;
};

// The rows of `ids` in that order; ids whose row cannot be read are left out.
std::vector<AutoToneRow> read_auto_tone_rows(catalog::Catalog& catalog,
                                             std::span<const std::int64_t> ids);

// Any thread: each row's file decoded at a long edge of at most 1,024 and measured; rows whose
// file cannot be read are left out. The answers keep the rows' order.
std::vector<AutoToneResult> measure_auto_tone(std::span<const AutoToneRow> rows);

// Any thread: the same measurement for an assistant's tool call, by photo id; a photo listed
// twice keeps its last answer.
std::unordered_map<std::int64_t, settings::Settings> assistant_tone_measure_task(
    std::span<const AutoToneRow> rows);

// The develop panel's "auto", the action and the quick fix.
void auto_tone(EditorState& editor, LibraryHost& host);

// A white-balance preset's temperature and tint; none for auto and custom.
std::optional<std::pair<float, float>> white_balance_preset(settings::WhiteBalance choice);

// Temperature and tint (whole numbers in -100..100) that neutralise the near-grey pixels of a
// render; all pixels count as well when fewer than 16 are near-grey.
std::pair<float, float> measure_white_balance(const render::RenderedImage& image);

// The measured pair of the decoded picture with `current` minus its white balance, rendered at
// a long edge of 320; (0, 0) when the render fails.
std::pair<float, float> measure_white_balance(const render::SourcePixels& source,
                                              const settings::Settings& current);

// One choice of the white-balance menu on the open photo.
void auto_white_balance(EditorState& editor, LibraryHost& host, settings::WhiteBalance choice);

}  // namespace photo_app::library
