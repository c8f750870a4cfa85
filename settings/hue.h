// Hue rotation of one RGB colour that keeps its Rec. 709 luma and its chroma.
// Works on three scalars; allocates nothing and keeps no state.
#pragma once

namespace settings {

// A colour in the render pipeline's working values; not limited to 0..1.
struct Rgb {
  float r = 0;
  float g = 0;
  float b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Turns the hue of `c` by `degrees` (positive: red towards yellow). Greys (chroma at most
// 1e-6) and an angle of exactly 0 come back unchanged; nothing is clamped.
Rgb shift_hue(Rgb c, float degrees) noexcept;

}  // namespace settings
