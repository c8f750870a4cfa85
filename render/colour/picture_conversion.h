// Decoded pictures of every colour model to the linear-light RGB of the develop pipeline
// (sRGB primaries, 3 floats a pixel), reduced by an integer factor on the way, rows in
// parallel on the process-wide pool. Reads one source row at a time; never a full-size copy.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "imageio/pixel_buffer.h"
#include "render/colour/colour_transform.h"

namespace render::colour {

// Entry i is the sRGB decoding of i / 255: for pictures of 8-bit samples.
using LinearTable = std::array<float, 256>;
const LinearTable& linear_table();

// Converts `picture` into `output`, output_width × (output.size() / (output_width × 3)) pixels,
// each the mean of a factor × factor block of source pixels (fewer at the right and bottom).
// Colour goes through `transform` to encoded sRGB (grey never; RGB without one is taken as
// sRGB); alpha lays the picture over white; `table`, when given, linearises by lookup.
// A transform that fails on a row leaves RGB values untransformed and makes CMYK and Lab rows
// mid grey, with a warning. The caller promises factor ≥ 1, output_width ≥ ⌈width ÷ factor⌉,
// whole output rows and samples that match the picture's size (the program stops otherwise).
void transform_pixels_parallel(const imageio::PixelBuffer& picture, std::uint32_t factor,
                               std::span<float> output, std::uint32_t output_width,
                               const ColourTransform* transform, const LinearTable* table);

}  // namespace render::colour
