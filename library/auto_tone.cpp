#include "library/auto_tone.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "catalog/photos.h"
#include "library/edits.h"
#include "library/errors.h"
#include "library/history.h"
#include "library/quick_fixes.h"
#include "render/context.h"
#include "render/passes/auto_tone.h"
#include "render/pipeline.h"

namespace photo_app::library {

std::vector<AutoToneRow> read_auto_tone_rows(catalog::Catalog& catalog,
                                             std::span<const std::int64_t> ids) {
  std::vector<AutoToneRow> rows;
  rows.reserve(ids.size());
  for (const std::int64_t id : ids) {
    auto photo = catalog::read_photo(catalog, id);
    if (!photo) continue;
    rows.push_back(AutoToneRow{std::filesystem::path(photo->path), id, std::move(photo->settings)});
  }
  return rows;
}

std::vector<AutoToneResult> measure_auto_tone(std::span<const AutoToneRow> rows) {
  std::vector<AutoToneResult> results;
  for (const AutoToneRow& row : rows) {
    auto picture = load_image_file(row.path, true, kAutoToneLongEdge);
    if (!picture) continue;
    results.push_back(
        AutoToneResult{row.photo, render::passes::compute_auto_tone(*picture, row.settings)});
  }
  return results;
}

void auto_tone(EditorState& editor, LibraryHost& host) {
  if (!editor.library) return;
  const std::string label(host.texts().auto_tone);
  if (editor.mode == Mode::Edit && editor.loaded_photo && editor.loaded_photo->source_image) {
    settings::Settings next = render::passes::compute_auto_tone(*editor.loaded_photo->source_image,
                                                                editor.loaded_photo->settings);
    const bool changed =
        edit_photos(editor, host, Edit{.label = label, .targets = LoadedPhotoOnly{}},
                    [&next](catalog::PhotoEdits& e) { e.settings = std::move(next); });
    if (changed) report_step(host, "auto");
    return;
  }
  const std::vector<std::int64_t> ids = target_ids(*editor.library);
  std::vector<AutoToneRow> rows = read_auto_tone_rows(editor.library->catalog, ids);
  host.run_in_background([rows = std::move(rows), label]() mutable -> EditorUpdate {
    std::vector<AutoToneResult> results = measure_auto_tone(rows);
    return [results = std::move(results), label](EditorState& editor, LibraryHost& host) mutable {
      apply_auto_tone_results(editor, host, std::move(results), label);
    };
  });
}

std::optional<std::pair<float, float>> white_balance_preset(settings::WhiteBalance choice) {
  using WB = settings::WhiteBalance;
  switch (choice) {
    case WB::AsShot:
      return std::pair{0.0f, 0.0f};
    case WB::Daylight:
      return std::pair{4.0f, 0.0f};
    case WB::Cloudy:
      return std::pair{12.0f, 3.0f};
    case WB::Shade:
      return std::pair{22.0f, 6.0f};
    case WB::Tungsten:
      return std::pair{-45.0f, 2.0f};
    case WB::Fluorescent:
      return std::pair{-30.0f, 18.0f};
    case WB::Flash:
      return std::pair{8.0f, 0.0f};
    case WB::Auto:
    case WB::Custom:
      break;
  }
  return std::nullopt;
}

std::pair<float, float> measure_white_balance(const render::RenderedImage& image) {
  if (!render::well_formed(image)) return {0.0f, 0.0f};
  const std::size_t pixels = std::size_t{image.width} * image.height;
  const float* s = image.samples.data();
  double sum_r = 0, sum_g = 0, sum_b = 0;
  std::size_t count = 0;
  // Whether a pixel is grey follows the picture, so a branch on it is mispredicted about as
  // often as not. A pixel that is not grey adds +0.0 instead (its bits masked off, since a
  // product with 0 keeps a NaN or an infinity), which leaves every sum exactly as it was: the
  // sums start at +0.0, so the result is that of the plain loop bit for bit.
  const auto masked = [](float v, std::uint32_t mask) {
    return static_cast<double>(std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) & mask));
  };
  for (std::size_t i = 0; i < pixels; ++i) {
    const float r = s[i * 3], g = s[i * 3 + 1], b = s[i * 3 + 2];
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float hi = std::max(std::max(r, g), b);
    const float lo = std::min(std::min(r, g), b);
    const std::uint32_t grey = static_cast<std::uint32_t>(y >= 0.03f) &
                               static_cast<std::uint32_t>(y < 0.9f) &
                               static_cast<std::uint32_t>(hi - lo <= 0.5f * hi);
    const std::uint32_t mask = 0u - grey;
    sum_r += masked(r, mask);
    sum_g += masked(g, mask);
    sum_b += masked(b, mask);
    count += grey;
  }
  // Too few grey pixels (a red wall): the average of the whole picture decides, the grey ones
  // counting twice.
  if (count < 16) {
    for (std::size_t i = 0; i < pixels; ++i) {
      sum_r += s[i * 3];
      sum_g += s[i * 3 + 1];
      sum_b += s[i * 3 + 2];
    }
    count += pixels;
  }
  const double n = static_cast<double>(std::max<std::size_t>(count, 1));
  const float r = std::max(static_cast<float>(sum_r / n), 1e-5f);
  const float g = std::max(static_cast<float>(sum_g / n), 1e-5f);
  const float b = std::max(static_cast<float>(sum_b / n), 1e-5f);
  // std::round takes halves away from zero.
  const float temperature = std::round(std::clamp(100 * std::log2(r / b) / -0.9f, -100.0f, 100.0f));
  const float tint =
      std::round(std::clamp(100 * std::log2(g / std::sqrt(r * b)) / 0.35f, -100.0f, 100.0f));
  return {temperature, tint};
}

std::pair<float, float> measure_white_balance(const render::SourcePixels& source,
                                              const settings::Settings& current) {
  settings::Settings s = current;
  s.white_balance = settings::WhiteBalance::AsShot;
  s.temperature = 0;
  s.tint = 0;
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = kWhiteBalanceLongEdge;
  auto rendered = render::render_develop(source, s, request);
  if (!rendered) return {0.0f, 0.0f};
  return measure_white_balance(*rendered);
}

void auto_white_balance(EditorState& editor, LibraryHost& host, settings::WhiteBalance choice) {
  if (!editor.library || !editor.loaded_photo) return;
  std::optional<std::pair<float, float>> pair = white_balance_preset(choice);
  if (choice == settings::WhiteBalance::Auto && editor.loaded_photo->source_image) {
    pair = measure_white_balance(*editor.loaded_photo->source_image, editor.loaded_photo->settings);
  }
  editor.applied_look.reset();
  edit_loaded_photo(editor, host, std::string(host.texts().light_source), "white-balance",
                    [choice, pair](catalog::PhotoEdits& e) {
                      e.settings.white_balance = choice;
                      if (pair) {
                        e.settings.temperature = pair->first;
                        e.settings.tint = pair->second;
                      }
                    });
}

}  // namespace photo_app::library
