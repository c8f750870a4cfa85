// Turning a render into integer pixels: 8-bit RGBA for the screen, 8- or 16-bit RGB for files in
// sRGB or Display P3. Pure functions of the render; they never change or keep it.
#pragma once

#include <cstdint>
#include <vector>

#include "imageio/pixel_buffer.h"
#include "render/image.h"
#include "settings/histogram.h"

namespace render {

// The code of the export option `space`; any value but DisplayP3 is taken as sRGB.
enum class OutputSpace : std::uint8_t { Srgb = 0, DisplayP3 = 1 };

enum class OutputBits : std::uint8_t { Eight, Sixteen };

// Screen bytes, R G B A per pixel, rows top to bottom. Its storage is taken like a render's, so
// that the conversion, not the page faults, sets the pace.
using DisplayPixels = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// width × height × 4 bytes, R G B A per pixel, sRGB-encoded through the tabulated curve; alpha
// is 255. Values are clamped to 0..1 first and NaN counts as 0. Pixels the samples do not reach
// (a short sample vector) stay 255, 255, 255, 255.
DisplayPixels to_display_pixels(const RenderedImage& image);

// The bytes of to_display_pixels in the screen's order, B G R A per pixel, for the canvas. When
// `histogram` is given it is set to settings::compute_histogram of to_display_pixels' bytes,
// counted in the same pass as the conversion.
DisplayPixels to_screen_pixels(const RenderedImage& image, settings::Histogram* histogram);

// File pixels: 3 samples per pixel (R, G, B), no alpha, colour model RGB, the render's size,
// encoded by the exact curve after the Display P3 matrix when `space` asks for it. Values are
// clamped to 0..1 and NaN counts as 0; samples the render does not reach stay 0.
imageio::PixelBuffer encode_output_pixels(const RenderedImage& image, OutputSpace space,
                                          OutputBits bits);

}  // namespace render
