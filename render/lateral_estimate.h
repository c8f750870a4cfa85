// The lens's lateral colour error measured on the photo itself: for red and for blue, the scale
// about the image centre that best lines that channel's edges up with the green ones. The
// geometry pass samples red and blue at positions scaled by 1 + the result about the source
// centre. The measurement runs on a small copy (long side below 1024 pixels), so its cost does
// not grow with the photo and a preview and a full-size render see nearly the same picture.
#pragma once

#include <cstdint>
#include <vector>

#include "render/image.h"

namespace render {

struct LateralColour {
  float red = 0;   // scale offset of the red channel
  float blue = 0;  // and of the blue
  friend bool operator==(const LateralColour&, const LateralColour&) = default;
};

enum class FringeChannel { Red, Blue };

// The edge points the estimate compares: every second row and column from 4 up to 4 short of
// the far sides whose green edge strength reaches 0.02, in row order.
struct EdgePoint {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  float strength = 0;  // |G(x + 1) − G(x − 1)| + |G(y + 1) − G(y − 1)|
};
std::vector<EdgePoint> green_edge_points(ConstImageView small);

// The candidate scale offset (−0.0048 … 0.0048 in steps of 0.0006) whose scaled samples of
// `channel` give edge strengths closest to the green ones at `points`, in squared error; ties
// keep the smaller offset. Without any point there is nothing to line up, and the result is 0
// (every candidate would tie at an error of 0).
float estimate_fringe_scale(ConstImageView small, const std::vector<EdgePoint>& points,
                            FringeChannel channel);

// Both scale offsets for a source image, measured on downsample(source, max(1, long side / 512)).
// A copy narrower or lower than 16 pixels, or one without green edges, gives (0, 0). The source
// must be well formed.
LateralColour estimate_lateral_colour(ConstImageView source);

}  // namespace render
