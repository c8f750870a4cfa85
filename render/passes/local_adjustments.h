// Local adjustments: each mask develops a copy of the image with its own values (white balance,
// exposure, tone, saturation, then dehaze, texture, clarity and sharpness) and blends the copy
// back through its coverage. Masks run one after another in list order, each on the result of
// the ones before it, after the colour pass and before noise reduction.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "render/image.h"
#include "render/pipeline.h"
#include "render/render_error.h"
#include "render/transfer.h"
#include "settings/geometry.h"
#include "settings/settings.h"

namespace render::passes {

// A mask acts when it is visible, its amount is above 0 and one of its values is not 0; any
// other costs nothing.
bool mask_applies(const settings::Mask& mask);

// The painting work that all brush masks of one render may take together (see
// kBrushCellBudget): 32 masks at the limits of the settings must not multiply it. Each brush
// mask paints within what the masks before it left, and at most its own budget.
inline constexpr std::uint64_t kRenderBrushBudget = std::uint64_t{1} << 28;

// What the mask stage reads besides the image and the settings.
struct LocalMaskInputs {
  settings::Geometry geometry;  // of the render, built for the full-size photo
  double full_width = 1;        // the photo's full size as stored
  double full_height = 1;
  float render_scale = 1;
  float output_diagonal = 1;
  const TransferTables* tables = nullptr;
  std::uint64_t brush_budget = kRenderBrushBudget;  // for all brush masks together
};

// Every mask that acts, in list order. False when none acts (the image is untouched); fails
// with Cancelled when `cancel` answers true after a mask's blend.
base::Result<bool, RenderError> apply_local_masks(ImageView image, const settings::Settings& s,
                                                  const LocalMaskInputs& in, CancelCheck cancel);

}  // namespace render::passes
