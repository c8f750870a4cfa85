// The red-eye tool's automatic search: red pupils in the loaded photo's decoded picture, as the
// library's red-eye findings (fractions of the picture, which is unrotated and uncropped: the
// develop settings play no part). A colour threshold over a working copy of at most 2,048
// pixels a side, 4-connected red regions, tests of their shape, of a ring of non-red around
// them and of a partner eye beside them, then a colour check of what is left.
#pragma once

#include <cstdint>
#include <vector>

#include "library/host.h"
#include "render/image.h"

namespace photo_app::editor {

// The most candidates a search accepts: a further red region gives up (no eyes): a picture
// that red is no portrait with red eyes.
inline constexpr std::size_t kRedEyeCandidateLimit = 400;

// A working pixel counts as red when R >= 71, R > 1.9 G and R > 1.7 B.
constexpr bool red_eye_pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // The products in whole numbers: exact, and the same answers as the comparisons in floats.
  // Bitwise and, no branches: the search's scan takes many pixels per instruction with it.
  return (r >= 71) & (10 * r > 19 * g) & (10 * r > 17 * b);
}

// Any thread: the eyes found in `source`, in the order the scan met them (row by row); empty
// for a working picture under 16 pixels on a side or past the candidate limit. Reads only the
// shared picture.
std::vector<library::RedEyeFinding> find_red_eyes_task(const render::SourcePixels& source);

}  // namespace photo_app::editor
