// The spot stage: heal, clone and red-eye spots retouch a private copy of the working source,
// before the geometry pass, so that they stay on the photo whatever the crop, the rotation or
// the output size. Spot positions are fractions of the image (radius: of its longer side), so a
// spot applies the same way to a reduced source.
//
// Spots run one after another in list order: each spot's ring means and source samples see the
// image as the earlier spots left it. Within a spot the rows of its bounding box are the work
// items, in place, in bands of rows: heal and clone read a snapshot of what a band samples of
// its own rows, so rows never see each other's writes, and the bands run in the order that
// leaves every row a later band samples unwritten; red eye reads only the pixel it writes.
//
// The work of one spot is bounded by its footprint clipped to the image: only the box rows and
// columns inside the circle are visited, and the snapshot holds only the rows of one band that
// the band reads, over the columns the spot reads (16 MiB at most, none when the source circle
// lies clear of the target's box). A list of many large spots therefore costs at most a few
// image sweeps per spot, never a copy of the image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "render/image.h"
#include "settings/settings.h"

namespace render::passes {

// The values of one spot on a working image of w × h pixels.
struct SpotParams {
  settings::SpotMode mode = settings::SpotMode::Heal;
  double target_x = 0;  // centre, pixels
  double target_y = 0;
  double source_x = 0;  // centre of the circle copied from (heal, clone)
  double source_y = 0;
  double radius = 0.75;   // pixels, at least 0.75
  float hardness = 0.5f;  // 1 − feather / 100
  float strength = 1;     // opacity / 100
  Rgb heal_offset;        // target ring mean − source ring mean; 0 for clone and red eye
  // The bounding box of the circle clipped to the image, half-open; never empty.
  std::uint32_t x0 = 0;
  std::uint32_t x1 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t y1 = 0;
};

// The box of one spot on a w × h image, or empty when the spot changes nothing there (its box
// is clipped away, its opacity is 0, or a value is not finite). Reads no pixels; the heal offset
// is left 0.
std::optional<SpotParams> spot_extent(const settings::Spot& spot, std::uint32_t width,
                                      std::uint32_t height);

// spot_extent with the heal offset measured on `image` as it stands: the means of 48 samples
// on the rings at 1.05 and 1.25 radii around the target and around the source.
std::optional<SpotParams> plan_spot(const settings::Spot& spot, ConstImageView image);

// Applies the spots to `image` in place, in list order. The spots should be sanitized; a spot
// with a non-finite value is skipped.
void apply_spots(ImageView image, std::span<const settings::Spot> spots);

// True when at least one spot would change a pixel of a w × h image.
bool spots_change_image(std::span<const settings::Spot> spots, std::uint32_t width,
                        std::uint32_t height);

}  // namespace render::passes
