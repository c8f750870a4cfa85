#include "app/editor/preview_job.h"

#include <emmintrin.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/output_pixels.h"
#include "render/passes/masks.h"
#include "render/pipeline.h"
#include "settings/geometry.h"
#include "settings/histogram.h"

namespace photo_app::editor {

namespace {

// Rows per parallel chunk of the pixel passes: big enough that scheduling costs nothing.
constexpr std::size_t kRowsPerChunk = 16;

// Pixels per parallel piece of the whole-picture passes.
constexpr std::size_t kPixelsPerChunk = std::size_t{4096} * kRowsPerChunk;

// The clipping mark of a pixel's colour bytes: a byte at 255 marks a highlight, all three at 0
// a shadow; none otherwise.
const std::uint8_t* clip_mark(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (r == 255 || g == 255 || b == 255) return kClipHighlight;
  if ((r | g | b) == 0) return kClipShadow;
  return nullptr;
}

// to_screen_order on `count` pixels from `px`.
void screen_order_run(std::uint8_t* px, std::size_t count, bool clipping) {
  std::size_t k = 0;
  if (!clipping) {
    // Four pixels at a time: R and B trade places in each 32-bit pixel, A becomes 255.
    const __m128i green = _mm_set1_epi32(0x0000ff00);
    const __m128i low = _mm_set1_epi32(0x000000ff);
    const __m128i alpha = _mm_set1_epi32(static_cast<std::int32_t>(0xff000000u));
    for (; k + 4 <= count; k += 4) {
      auto* at = reinterpret_cast<__m128i*>(px + 4 * k);
      const __m128i v = _mm_loadu_si128(at);
      const __m128i red_to_blue = _mm_and_si128(v, low);
      const __m128i blue_to_red = _mm_and_si128(_mm_srli_epi32(v, 16), low);
      _mm_storeu_si128(at,
                       _mm_or_si128(_mm_or_si128(_mm_and_si128(v, green), alpha),
                                    _mm_or_si128(_mm_slli_epi32(red_to_blue, 16), blue_to_red)));
    }
  }
  for (px += 4 * k; k < count; ++k, px += 4) {
    const std::uint8_t r = px[0];
    const std::uint8_t g = px[1];
    const std::uint8_t b = px[2];
    if (const std::uint8_t* mark = clipping ? clip_mark(r, g, b) : nullptr) {
      px[0] = mark[2];
      px[1] = mark[1];
      px[2] = mark[0];
    } else {
      px[0] = b;
      px[2] = r;
    }
    px[3] = 255;
  }
}

// The clipping marks on screen pixels (B, G, R, A), rows in parallel: a colour byte at 255 marks
// a highlight, all three at 0 a shadow.
void mark_clipping(render::DisplayPixels& pixels) {
  const std::size_t count = pixels.size() / 4;
  std::uint8_t* const data = pixels.data();
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, kPixelsPerChunk),
                    [data](const tbb::blocked_range<std::size_t>& range) {
                      std::uint8_t* px = data + 4 * range.begin();
                      for (std::size_t k = range.begin(); k != range.end(); ++k, px += 4) {
                        const std::uint8_t b = px[0];
                        const std::uint8_t g = px[1];
                        const std::uint8_t r = px[2];
                        const std::uint8_t* mark = clip_mark(r, g, b);
                        if (!mark) continue;
                        px[0] = mark[2];
                        px[1] = mark[1];
                        px[2] = mark[0];
                      }
                    });
}

struct CancelState {
  const std::atomic<std::uint64_t>* generation;
  std::uint64_t number;
};

bool cancelled(void* context) {
  const auto* state = static_cast<const CancelState*>(context);
  return preview_superseded(*state->generation, state->number);
}

std::uint32_t clamp_side(double v) {
  if (!(v >= 1)) return 1;
  return v >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(v);
}

// The canvas size: the crop box's long edge at full size, the other side by the box's ratio.
std::pair<double, double> display_size(const settings::Geometry& g) {
  const double cw = g.crop_width;
  const double ch = g.crop_height;
  const std::uint32_t l = clamp_side(std::round(std::max(cw, ch)));
  const double ratio = ch > 0 ? cw / ch : 1.0;
  if (ratio >= 1) return {double(l), double(clamp_side(std::round(l / ratio)))};
  return {double(clamp_side(std::round(ratio * l))), double(l)};
}

// The selected mask's coverage tinted over the preview in red: alpha 0.55 × coverage where it
// is above 0.01. Each pixel shows the photo point that the geometry's closed-form unmapping
// gives for its centre.
void tint_mask(library::DisplayImage& image, const settings::Mask& mask,
               const settings::Geometry& g, std::uint32_t full_width, std::uint32_t full_height) {
  const render::passes::PreparedMask prepared =
      render::passes::prepare_mask(mask.area, full_width, full_height);
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  if (w == 0 || h == 0) return;
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, h, kRowsPerChunk),
                    [&](const tbb::blocked_range<std::uint32_t>& rows) {
                      for (std::uint32_t j = rows.begin(); j != rows.end(); ++j) {
                        std::uint8_t* px = image.pixels.data() + std::size_t{4} * w * j;
                        const double v = (j + 0.5) / h;
                        for (std::uint32_t i = 0; i < w; ++i, px += 4) {
                          const settings::GeometryPoint p =
                              settings::geometry_unmap_point(g, (i + 0.5) / w, v);
                          // A point the perspective cannot carry has no coverage.
                          if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
                          float m = render::passes::mask_coverage_at(prepared, p.x, p.y);
                          if (mask.invert) m = 1.0f - m;
                          tint_pixel(px, m);
                        }
                      }
                    });
}

// One develop render at the job's size, turned into screen pixels (B, G, R, A) with its histogram
// counted into `histogram` when one is given; none when it was superseded or failed.
std::optional<library::DisplayImage> develop(const PreviewRenderJob& job,
                                             const settings::Settings& settings,
                                             settings::Histogram* histogram) {
  CancelState state{job.generation.get(), job.number};
  const render::RenderRequest request{.preview = true,
                                      .long_edge = std::max<std::uint32_t>(job.long_edge, 1),
                                      .ignore_crop = job.crop_display};
  auto rendered = render::render_develop(job.source, settings, request,
                                         render::CancelCheck{&state, &cancelled});
  if (!rendered) return std::nullopt;
  library::DisplayImage image;
  image.pixels = render::to_screen_pixels(*rendered, histogram);
  image.width = rendered->width;
  image.height = rendered->height;
  return image;
}

}  // namespace

void tint_pixel(std::uint8_t* bgr, float coverage) {
  if (!(coverage > 0.01f)) return;
  const float alpha = 0.55f * coverage;
  // B, G, R order: red takes 230, green and blue 40.
  const float target[3] = {40.0f, 40.0f, 230.0f};
  for (int c = 0; c < 3; ++c) {
    const float out = bgr[c] * (1.0f - alpha) + alpha * target[c];
    bgr[c] = static_cast<std::uint8_t>(std::clamp(out, 0.0f, 255.0f));
  }
}

bool preview_superseded(const std::atomic<std::uint64_t>& generation, std::uint64_t number) {
  return generation.load(std::memory_order_relaxed) != number;
}

void to_screen_order(render::DisplayPixels& pixels, bool clipping) {
  const std::size_t count = pixels.size() / 4;
  std::uint8_t* const data = pixels.data();
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, kPixelsPerChunk),
                    [data, clipping](const tbb::blocked_range<std::size_t>& range) {
                      screen_order_run(data + 4 * range.begin(), range.size(), clipping);
                    });
}

std::optional<library::PreviewRender> render_preview_job(const PreviewRenderJob& job) {
  if (!job.generation) return std::nullopt;
  // The histogram counts the picture as rendered, before any mark or tint.
  settings::Histogram counted;
  std::optional<library::DisplayImage> after = develop(job, job.settings, &counted);
  if (!after) return std::nullopt;
  auto histogram = std::make_shared<const settings::Histogram>(counted);
  if (job.clipping) mark_clipping(after->pixels);

  const settings::Geometry geometry = settings::transform_geometry(
      job.settings, job.full_width, job.full_height,
      job.crop_display ? settings::CropFrame::Full : settings::CropFrame::Settings);
  if (job.mask_overlay)
    tint_mask(*after, *job.mask_overlay, geometry, job.full_width, job.full_height);

  std::shared_ptr<const library::DisplayImage> before;
  if (job.before_settings) {
    std::optional<library::DisplayImage> picture = develop(job, *job.before_settings, nullptr);
    if (!picture) return std::nullopt;
    before = std::make_shared<const library::DisplayImage>(std::move(*picture));
  }

  const auto [width, height] = display_size(geometry);
  library::PreviewRender result;
  result.preview.geometry = geometry;
  result.preview.picture = std::make_shared<const library::DisplayImage>(std::move(*after));
  result.preview.unedited = std::move(before);
  result.preview.width = width;
  result.preview.height = height;
  result.preview.long_edge = job.long_edge;
  result.preview.whole_frame = job.crop_display;
  result.histogram = std::move(histogram);
  return result;
}

}  // namespace photo_app::editor
