// Proposing where a new heal or clone spot copies from: a nearby disc of the same size whose
// brightness matches the ring just outside the spot and whose content is as flat as possible,
// preferring the nearer of two candidate rings. Runs on the calling thread, keeps nothing between
// calls, and reads at most 2,760 bilinear samples.
#pragma once

#include "render/image.h"

namespace render {

// The mean of 48 bilinear samples of `image` around (cx, cy), in pixels: 24 directions, k / 24
// of a turn for k = 0 … 23, each at 1.05 and then 1.25 times `radius`, summed in that order and
// divided by 48. The spot stage measures its heal offset with it too. `image` must have at least
// one pixel.
Rgb spot_ring_mean(ConstImageView image, double cx, double cy, double radius) noexcept;

// (0.2126 R + 0.7152 G) + 0.0722 B, in single precision.
float spot_luminance(Rgb c) noexcept;

struct SpotSource {
  float x = 0;  // fractions of the image width and height
  float y = 0;
  friend bool operator==(const SpotSource&, const SpotSource&) = default;
};

// The proposed source of a spot at (x, y) (fractions of the width and height) with `radius` (a
// fraction of the longer side), on an image in the photo's stored frame. Candidates lie on rings
// at 2.3 and 3.2 radii in 12 directions (0 points right, 3 down); only discs wholly inside the
// image count, and each pays twice its luminance deviation, its mean's distance from the spot's
// surroundings and a small penalty for its ring (0.0046, 0.0064). The first lowest score wins,
// so ties go to the nearer ring and then to the lower direction. When no disc fits, the spot
// moves sideways by 2.5 radii towards the middle (right at exactly x = 0.5), clamped to 0 … 1,
// keeping y; an empty image gets that answer too. Never fails; the answer lies in [0, 1]² when
// the spot does.
SpotSource find_spot_source(ConstImageView image, float x, float y, float radius) noexcept;

}  // namespace render
