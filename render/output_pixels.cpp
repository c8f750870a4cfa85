#include "render/output_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/pass.h"
#include "render/transfer.h"

namespace render {

namespace {

constexpr std::size_t kPixelGrain = 4096;

// Clamped to 0..1; NaN gives 0.
float unit(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

std::uint8_t display_byte(const TransferTable& table, float x) {
  const float v = unit(x) * 4096.0f;
  std::size_t i = static_cast<std::size_t>(v);
  if (i > 4095) i = 4095;
  const float f = v - static_cast<float>(i);
  const float y = (table[i + 1] - table[i]) * f + table[i];
  const float b = y * 255.0f + 0.5f;
  return static_cast<std::uint8_t>(b > 0.0f ? (b < 255.0f ? b : 255.0f) : 0.0f);
}

template <class T, int Max>
T quantise(float v) {
  constexpr float scale = static_cast<float>(Max);
  const float s = v * scale + 0.5f;
  return static_cast<T>(s > 0.0f ? (s < scale ? s : scale) : 0.0f);
}

// Linear sRGB to linear Display P3 (D65 both), rows are the output channels.
constexpr float kP3[3][3] = {
    {0.822462f, 0.177538f, 0.0f},
    {0.033194f, 0.966806f, 0.0f},
    {0.017083f, 0.072397f, 0.91052f},
};

template <class T, int Max>
void encode_pixels(const RenderedImage& image, std::size_t pixels, bool p3, T* out) {
  const float* in = image.samples.data();
  parallel_chunks(pixels, kPixelGrain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      float c[3] = {in[p * 3], in[p * 3 + 1], in[p * 3 + 2]};
      if (p3) {
        const float r = c[0], g = c[1], b = c[2];
        for (int k = 0; k < 3; ++k) c[k] = (kP3[k][0] * r + kP3[k][1] * g) + kP3[k][2] * b;
      }
      for (int k = 0; k < 3; ++k) out[p * 3 + k] = quantise<T, Max>(srgb_encode(unit(c[k])));
    }
  });
}

// width × height pixels of `per_pixel` values each. A size that does not fit in a signed 64-bit
// length ends the program, as a failed allocation does.
std::size_t checked_values(const RenderedImage& image, std::size_t per_pixel) {
  const std::size_t n = std::size_t{image.width} * image.height;
  if (n > static_cast<std::size_t>(PTRDIFF_MAX) / per_pixel) std::abort();
  return n * per_pixel;
}

}  // namespace

std::vector<std::uint8_t> to_display_pixels(const RenderedImage& image) {
  const TransferTable table = build_encode_table();
  const std::size_t n = checked_values(image, 4) / 4;
  std::vector<std::uint8_t> out(n * 4, 255);
  const std::size_t pixels = std::min(n, image.samples.size() / 3);
  const float* in = image.samples.data();
  std::uint8_t* dst = out.data();
  parallel_chunks(pixels, kPixelGrain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      dst[p * 4 + 0] = display_byte(table, in[p * 3 + 0]);
      dst[p * 4 + 1] = display_byte(table, in[p * 3 + 1]);
      dst[p * 4 + 2] = display_byte(table, in[p * 3 + 2]);
    }
  });
  return out;
}

imageio::PixelBuffer encode_output_pixels(const RenderedImage& image, OutputSpace space,
                                          OutputBits bits) {
  const std::size_t n = checked_values(image, 3 * sizeof(std::uint16_t)) / 6;
  const std::size_t pixels = std::min(n, image.samples.size() / 3);
  const bool p3 = space == OutputSpace::DisplayP3;
  imageio::PixelBuffer buffer;
  buffer.width = image.width;
  buffer.height = image.height;
  buffer.has_alpha = false;
  buffer.colour = imageio::ColourModel::Rgb;
  // Curve and quantisation run per pixel on the pool in one sweep; each sample is the same
  // function of its pixel as a float pass followed by a serial quantisation would give.
  if (bits == OutputBits::Sixteen) {
    std::vector<std::uint16_t> samples(n * 3, 0);
    encode_pixels<std::uint16_t, 65535>(image, pixels, p3, samples.data());
    buffer.samples = imageio::Samples(std::move(samples));
  } else {
    std::vector<std::uint8_t> samples(n * 3, 0);
    encode_pixels<std::uint8_t, 255>(image, pixels, p3, samples.data());
    buffer.samples = imageio::Samples(std::move(samples));
  }
  return buffer;
}

}  // namespace render
