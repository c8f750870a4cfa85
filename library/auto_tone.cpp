/*
 * Computes automatic tone settings and white-balance pairs for photos and writes them through the
 * undoable edit functions. Tone takes one of two paths: an already decoded open picture is
 * measured and edited at once, while other targets pass as self-contained rows to a background
 * task, whose returned update applies the results. White balance turns a menu choice into a fixed
 * pair or measures a small develop render, then stores choice and pair in one edit. The measuring
 * functions touch neither editor nor catalogue, so only the entry points need the UI thread.
 */
#include "library/auto_tone.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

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

// The result can be shorter than `rows`, so match answers by their photo id, not by position.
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

std::unordered_map<std::int64_t, settings::Settings> assistant_tone_measure_task(
    std::span<const AutoToneRow> rows) {
  std::unordered_map<std::int64_t, settings::Settings> answers;
  // Results arrive in row order, so for a repeated id the later one overwrites the earlier.
  for (AutoToneResult& result : measure_auto_tone(rows))
    answers.insert_or_assign(result.photo, std::move(result.settings));
  return answers;
}

void auto_tone(EditorState& editor, LibraryHost& host) {
  if (!editor.library) return;
  const std::string label(host.texts().auto_tone);
  // Without a decoded picture the open photo is not measured here; control falls through to the
  // background path below.
  if (editor.mode == Mode::Edit && editor.loaded_photo && editor.loaded_photo->source_image) {
    settings::Settings next = render::passes::compute_auto_tone(*editor.loaded_photo->source_image,
                                                                editor.loaded_photo->settings);
    // The edit function moves `next` out, so it can fill one photo only; the loaded-photo target
    // keeps it to that.
    const bool changed =
        edit_photos(editor, host, Edit{.label = label, .targets = LoadedPhotoOnly{}},
                    [&next](catalog::PhotoEdits& e) { e.settings = std::move(next); });
    if (changed) report_step(host, "auto");
    return;
  }
  const std::vector<std::int64_t> ids = target_ids(*editor.library);
  // The catalogue is read before the task starts; the task then owns its rows and needs no access
  // to the library.
  std::vector<AutoToneRow> rows = read_auto_tone_rows(editor.library->catalog, ids);
  host.run_in_background([rows = std::move(rows), label]() mutable -> EditorUpdate {
    std::vector<AutoToneResult> results = measure_auto_tone(rows);
    // Editor and host come in as parameters when the update runs; the task captures neither, only
    // values it owns.
    return [results = std::move(results), label](EditorState& editor, LibraryHost& host) mutable {
      apply_auto_tone_results(editor, host, std::move(results), label);
    };
  });
}

// As shot returns a real pair of zeros, which resets both sliders, whereas an empty result tells
// the caller to leave them alone.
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

namespace {

// The zero defaults matter: a default GreySums is the starting value of both the ordered and the
// parallel sum.
struct GreySums {
  double r = 0, g = 0, b = 0;
  std::size_t count = 0;
};

// Up to this many pixels the grey sums are exact (below); pixels a task.
constexpr std::size_t kExactGreyPixels = std::size_t{1} << 22;
constexpr std::size_t kGreyGrain = 8192;

}  // namespace

std::pair<float, float> measure_white_balance(const render::RenderedImage& image) {
  if (!render::well_formed(image)) return {0.0f, 0.0f};
  const std::size_t pixels = std::size_t{image.width} * image.height;
  const float* s = image.samples.data();
  // Continues from the `sums` passed in rather than from zero, because parallel_reduce may hand
  // one running value through several parts.
  const auto add_grey = [s](std::size_t begin, std::size_t end, GreySums sums) {
    for (std::size_t i = begin; i < end; ++i) {
      const float r = s[i * 3], g = s[i * 3 + 1], b = s[i * 3 + 2];
      const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
      const float hi = std::max({r, g, b});
      const float lo = std::min({r, g, b});
      // Near-grey means the smallest channel is at least half the largest, with very dark and very
      // bright pixels left out. (0.4, 0.3, 0.25) counts, as its spread of 0.15 is within 0.2;
      // (0.4, 0.3, 0.15) does not, with a spread of 0.25. Changing these limits also changes the
      // value range that the exactness argument below relies on.
      if (y >= 0.03f && y < 0.9f && hi - lo <= 0.5f * hi) {
        sums.r += r;
        sums.g += g;
        sums.b += b;
        ++sums.count;
      }
    }
    return sums;
  };
  // Every channel of a grey pixel lies in [2^-7, 2): the smallest is at least half the largest,
  // which is at least the luminance (0.03), and the luminance is at least the smallest (under
  // 0.9). Such a float is a whole multiple of 2^-30, so up to 2^22 pixels every partial sum is
  // a multiple of 2^-30 below 2^23 and a double holds it exactly: the sums are the same in any
  // order, and the picture is summed in parallel parts. A larger one is summed in order.
  const GreySums grey =
      pixels > kExactGreyPixels
          ? add_grey(0, pixels, GreySums{})
          : tbb::parallel_reduce(
                tbb::blocked_range<std::size_t>(0, pixels, kGreyGrain), GreySums{},
                [&](const tbb::blocked_range<std::size_t>& part, GreySums sums) {
                  return add_grey(part.begin(), part.end(), sums);
                },
                [](GreySums a, const GreySums& b) {
                  a.r += b.r;
                  a.g += b.g;
                  a.b += b.b;
                  a.count += b.count;
                  return a;
                });
  double sum_r = grey.r, sum_g = grey.g, sum_b = grey.b;
  std::size_t count = grey.count;
  // Too few grey pixels (a red wall): the average of the whole picture decides, the grey ones
  // counting twice.
  if (count < 16) {
    // The grey sums are kept and every pixel is added on top: 10 grey pixels in a picture of 1,000
    // give a divisor of 1,010.
    for (std::size_t i = 0; i < pixels; ++i) {
      sum_r += s[i * 3];
      sum_g += s[i * 3 + 1];
      sum_b += s[i * 3 + 2];
    }
    count += pixels;
  }
  // The minimum of 1 avoids dividing by zero when there are no pixels, and the 1e-5 floors keep
  // the ratios and logarithms below finite when a channel averages zero.
  const double n = static_cast<double>(std::max<std::size_t>(count, 1));
  const float r = std::max(static_cast<float>(sum_r / n), 1e-5f);
  const float g = std::max(static_cast<float>(sum_g / n), 1e-5f);
  const float b = std::max(static_cast<float>(sum_b / n), 1e-5f);
  // std::round takes halves away from zero.
  const float temperature = std::round(std::clamp(100 * std::log2(r / b) / -0.9f, -100.0f, 100.0f));
  // Tint compares green with the geometric mean of red and blue. Averages of (0.48, 0.44, 0.40)
  // give a red to blue ratio of 1.2, so temperature -29, and green about 0.4% above the mean, so
  // tint 2.
  const float tint =
      std::round(std::clamp(100 * std::log2(g / std::sqrt(r * b)) / 0.35f, -100.0f, 100.0f));
  return {temperature, tint};
}

std::pair<float, float> measure_white_balance(const render::SourcePixels& source,
                                              const settings::Settings& current) {
  // The present correction is taken out of a copy first, so choosing auto again measures the same
  // uncorrected colours instead of building on the last answer. The other settings still shape the
  // render.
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
  // Stays empty for custom, and for auto while the picture is not decoded; the edit then records
  // the choice and keeps the current temperature and tint.
  std::optional<std::pair<float, float>> pair = white_balance_preset(choice);
  if (choice == settings::WhiteBalance::Auto && editor.loaded_photo->source_image) {
    pair = measure_white_balance(*editor.loaded_photo->source_image, editor.loaded_photo->settings);
  }
  // Done for every choice, before the edit, and even if the chosen values equal the current ones.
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
