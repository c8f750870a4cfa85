// The geometry pass: fills the output image by mapping each pixel centre back through the crop,
// the straightening, the perspective, the lens distortion and the orientation into the source
// image and sampling it there, with lateral colour and lens vignette correction on the way.
// It writes every output value and reads only the source; rows are its work items.
#pragma once

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "render/context.h"
#include "render/image.h"
#include "render/pass.h"
#include "render/passes/output_mapping.h"
#include "render/render_error.h"
#include "render/resample.h"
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

struct GeometryParams {
  GeometryInputs in;
  ConstImageView source;
  // Per render, in double precision: output pixel centres to the stored frame.
  OutputMapping mapping;
  double full_centre_x = 0;  // of the full-size stored frame, for the vignette
  double full_centre_y = 0;
  double full_half_diagonal = 1;
  double source_centre_x = 0;  // of the source image, for lateral colour
  double source_centre_y = 0;
  float vignette_a = 0;  // where the vignette gain starts, in half diagonals
  bool lateral = false;
  bool vignette = false;

  // Without straightening, perspective and lens distortion, an output column maps to one source
  // column (or, for odd turns, one source row) whatever the row, and the other way round; with
  // no lens correction either, each axis is then worked out once per column and once per row.
  struct Axis {
    bool inside = false;  // within half a pixel of the full-size frame
    LinearTaps linear;
    CubicTaps cubic;
  };
  bool separable = false;
  bool swapped = false;  // odd turns: columns give source rows
  std::vector<Axis> column_axis;
  std::vector<Axis> row_axis;
};

// Fails with InvalidSource when the source image is empty or its samples do not match its size.
base::Result<GeometryParams, RenderError> plan_geometry(const GeometryInputs& in);

// The pixels of rows `rows` of the output (t.image, the output size).
void run_geometry(const GeometryParams& p, const RowTarget& t, RowRange rows) noexcept;

// Plans, allocates the output and runs the pass on the pool. Fails as plan_geometry.
base::Result<RenderedImage, RenderError> resample_geometry(const GeometryInputs& in);

// Pixels that map outside the source, in linear RGB.
inline constexpr Rgb kOutsideFill{0.2f, 0.2f, 0.2f};

}  // namespace render::passes
