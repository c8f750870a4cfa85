/*
 * Renders a small preview with the tone sliders at zero, sorts its pixel luminances and turns a
 * few percentiles into slider values. Exposure comes first, from the median; the other five are
 * read from percentiles brightened by that exposure and sRGB-encoded, so they correct what it
 * leaves.
 */
#include "render/passes/auto_tone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/pipeline.h"
#include "render/transfer.h"

namespace render::passes {

namespace {

float nearest(float v) {
  return std::round(v);
}

}  // namespace

settings::Settings auto_tone_from_preview(const RenderedImage& preview,
                                          const settings::Settings& current) {
  const std::size_t n = std::size_t{preview.width} * preview.height;
  // A sample vector shorter than the image's size limits the count, so the loop never reads past
  // its end.
  std::vector<float> lum(std::min(n, preview.samples.size() / 3));
  for (std::size_t i = 0; i < lum.size(); ++i) {
    const float* p = preview.samples.data() + i * 3;
    // The floor keeps the median above zero, so the division and log2 below stay finite.
    lum[i] = std::max(0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2], 1e-5f);
  }
  std::sort(lum.begin(), lum.end());
  // Nearest rank in the sorted list: of 101 values, 0.05 picks index 5. An empty list must not get
  // here, as size() - 1 would wrap.
  const auto sample = [&](double fraction) {
    const auto at =
        static_cast<std::size_t>(std::round(static_cast<double>(lum.size() - 1) * fraction));
    return lum[at];
  };
  const bool empty = lum.empty();
  const float median = empty ? 0.5f : sample(0.5);
  // Three quarters of the way from the median to 0.16.
  const float ev = std::clamp(0.75f * std::log2(0.16f / median), -2.0f, 2.5f);
  // A median of 0.04 gives 0.75 × log2(4) = 1.5 stops, a gain of about 2.83.
  const float gain = std::exp2(ev);
  const auto point = [&](double fraction) {
    const float v = empty ? 0.5f : sample(fraction);
    return srgb_encode(std::min(v * gain, 4.0f));
  };
  const float p05 = point(0.005);
  const float p5 = point(0.05);
  const float p95 = point(0.95);
  const float p995 = point(0.995);

  settings::Settings out = settings::clone_settings(current);
  out.exposure = nearest(ev * 20.0f) / 20.0f;
  // A spread under 0.7 adds contrast: 0.5 gives 0.2 × 60 = 12.
  out.contrast = nearest(std::clamp((p5 - p95 + 0.7f) * 60.0f, -10.0f, 25.0f));
  // This sets in with a step: just above 0.97 the slider is already near −18, and 0.98 gives −20.
  out.highlights = p995 > 0.97f ? nearest(std::clamp((p995 - 0.9f) * -250.0f, -70.0f, 0.0f)) : 0.0f;
  out.shadows = p5 < 0.15f ? nearest(std::clamp((0.15f - p5) * 260.0f, 0.0f, 55.0f)) : 0.0f;
  // The cap at 1.2 keeps whites from falling below −29.
  out.whites = nearest(std::clamp((0.96f - std::min(p995, 1.2f)) * 120.0f, -40.0f, 40.0f));
  out.blacks = nearest(std::clamp((0.03f - p05) * 250.0f, -40.0f, 25.0f));
  if (current.vibrance == 0) out.vibrance = 12;
  // std::round keeps the sign of a zero; a slider reads better as 0 than as −0.
  for (float* v :
       {&out.exposure, &out.contrast, &out.highlights, &out.shadows, &out.whites, &out.blacks}) {
    *v += 0.0f;
  }
  return out;
}

settings::Settings compute_auto_tone(const SourcePixels& source,
                                     const settings::Settings& current) {
  settings::Settings work = settings::clone_settings(current);
  work.exposure = 0;
  work.contrast = 0;
  work.highlights = 0;
  work.shadows = 0;
  work.whites = 0;
  work.blacks = 0;
  RenderRequest request;
  request.preview = true;
  request.long_edge = 320;
  const auto preview = render_develop(source, work, request);
  if (!preview) return settings::clone_settings(current);
  return auto_tone_from_preview(*preview, current);
}

}  // namespace render::passes
