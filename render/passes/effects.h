// The effects pass, last in the render: a creative vignette laid over the output frame (after
// crop and rotation, unlike the lens vignette of the geometry pass) and film grain. The grain is
// a fixed value-noise pattern tied to full-size photo positions, so that a preview and an export
// show the same grain at their sizes; it has no seed. Rows are the work items.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/context.h"
#include "render/image.h"
#include "render/pass.h"
#include "render/transfer.h"

namespace render::passes {

struct EffectsInputs {
  std::uint32_t width = 1;  // output size
  std::uint32_t height = 1;
  float vignette = 0;  // −1..1: darkens below 0, lightens above
  double aspect = 1;   // width / height
  double shape = 0.5;  // (roundness + 100) / 200: 0 follows the frame, 1 is a circle
  float midpoint = 0.575f;
  float feather = 0.5f;
  float grain = 0;           // 0..0.22, the encoded amplitude
  double grain_scale = 1;    // full-size pixels per output pixel
  double grain_size = 1.45;  // grain cell in full-size pixels, 0.6..4
  float roughness = 0.5f;    // 0..1: the share of the finer second octave, doubled
};

EffectsInputs effects_inputs(const RenderContext& c);

// The part of a grain lattice lookup that depends on one coordinate only: the cell, its two
// corners' hash products, and the smoothed position within the cell.
struct GrainAxis {
  std::uint64_t lo = 0;  // cell × the axis's hash constant
  std::uint64_t hi = 0;  // (cell + 1) × the constant
  float s = 0;           // smoothstep of the position within the cell
};

struct EffectsParams {
  EffectsInputs in;
  float shape_k = 1;  // the horizontal stretch of the vignette's distance
  float inner = 0;    // where the vignette starts and ends, in its distance
  float outer = 1;
  // Per output column: the vignette's stretched x squared, and the grain's x axis for the base
  // and the fine octave. Rows work out their own y terms once.
  std::vector<double> column_nx2;
  std::vector<GrainAxis> column_base;
  std::vector<GrainAxis> column_fine;
  const TransferTables* tables = nullptr;
};

// Empty when neither the vignette nor the grain is set.
std::optional<EffectsParams> plan_effects(const EffectsInputs& in, const TransferTables& tables);

void run_effects(const EffectsParams& p, const RowTarget& t, RowRange rows) noexcept;

// Value noise at (x, y) in 0..1: hashed lattice values, smoothly interpolated.
float grain_noise(double x, double y) noexcept;

// In place on the pool; the inputs' width and height are taken from the image.
void apply_effects(ImageView image, const EffectsInputs& in, const TransferTables& tables);

// The pass of render_develop: false when neither effect is set and nothing ran.
bool develop_effects(const RenderContext& c, ImageView image);

}  // namespace render::passes
