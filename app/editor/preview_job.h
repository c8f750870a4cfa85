// The background render of the loaded photo's preview: what a render owns while it runs, and
// the render itself (develop, screen pixels with the clipping marks or the selected mask's
// tint, the histogram, the before picture of the compare modes, the size the canvas shows it
// at). Runs on any thread and touches nothing but the job and the shared generation counter.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "library/canvas.h"
#include "render/image.h"
#include "settings/settings.h"

namespace photo_app::editor {

struct PreviewRenderJob {
  settings::Settings settings;
  std::optional<settings::Mask> mask_overlay;         // tint this mask's coverage
  std::optional<settings::Settings> before_settings;  // the compare modes' before picture
  std::shared_ptr<const std::atomic<std::uint64_t>> generation;
  std::uint64_t number = 0;  // the counter's value right after this render's increment
  render::SourcePixels source;
  std::uint32_t full_width = 1;  // the photo at full size
  std::uint32_t full_height = 1;
  std::uint32_t long_edge = 1;  // of the render, at least 1
  bool crop_display = false;    // the whole frame, without the crop (the crop tool is open)
  bool clipping = false;        // mark clipped highlights and shadows
  // The full-resolution decode runs beside this render: the render leaves it a processor, so
  // that the decode (one thread) is not starved by the render's many.
  bool beside_decode = false;
};

// The marks of clipped pixels, as R, G, B.
inline constexpr std::uint8_t kClipHighlight[3] = {255, 40, 40};
inline constexpr std::uint8_t kClipShadow[3] = {40, 90, 255};

// True once a newer render of the same photo has moved the counter on.
bool preview_superseded(const std::atomic<std::uint64_t>& generation, std::uint64_t number);

// The job's render: none when it was superseded (either of its two renders) or could not be
// made. The preview's geometry is the full size's with the job's crop display; its size is the
// crop box's long edge at full size with the box's ratio.
std::optional<library::PreviewRender> render_preview_job(const PreviewRenderJob& job);

// The mask overlay on one B, G, R pixel for a coverage `coverage`: none at 0.01 or below (NaN
// too), else alpha 0.55 x coverage towards R 230, G 40, B 40, each byte limited to 0..255 and
// cut to a whole number.
void tint_pixel(std::uint8_t* bgr, float coverage);

// Reorders R, G, B, A pixels to B, G, R, A in place, marking clipped pixels when asked (a
// colour byte at 255: highlight; all three at 0: shadow). Rows in parallel.
void to_screen_order(render::DisplayPixels& pixels, bool clipping);

}  // namespace photo_app::editor
