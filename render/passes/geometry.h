// The geometry pass: fills the output image by mapping each pixel centre back through the crop,
// the straightening, the perspective, the lens distortion and the orientation into the source
// image and sampling it there, with lateral colour and lens vignette correction on the way.
// It writes every output value and reads only the source; rows are its work items.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "render/context.h"
#include "render/image.h"
#include "render/render_error.h"
#include "settings/geometry.h"

namespace render::passes {

struct GeometryInputs {
  std::uint32_t width = 1;  // output size
  std::uint32_t height = 1;
  settings::Geometry geometry;  // built for the full-size photo (source_width × source_height)
  ConstImageView source;        // the working source, full size or reduced
  double source_scale = 1;      // full-size coordinates × this = source coordinates
  bool high_quality = false;    // bicubic, else bilinear
  float fringe_red = 0;         // lateral colour scale offsets
  float fringe_blue = 0;
  float vignette_amount = 0;  // stops at the far corners, −1.2..1.2
  float vignette_start = 0.5f;
};

// The pass's inputs from the render's values.
GeometryInputs geometry_inputs(const RenderContext& context);

// The output image of the inputs' size, every value written, on the pool. Fails with
// InvalidSource when the source image is empty or its samples do not match its size.
base::Result<RenderedImage, RenderError> resample_geometry(const GeometryInputs& in);

// Pixels that map outside the source, in linear RGB.
inline constexpr Rgb kOutsideFill{0.2f, 0.2f, 0.2f};

}  // namespace render::passes
