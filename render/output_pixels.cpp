#include "render/output_pixels.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/pass.h"
#include "render/passes/encoded_values.h"
#include "render/transfer.h"

namespace render {

namespace {

// x clamped to 0..top; NaN gives 0. maxss gives its second operand when either is NaN, which is
// exactly (x > 0 ? x : 0), and minss then (c < top ? c : top): the same values as the plain
// comparisons, without a branch per bound.
float within(float x, float top) {
  const __m128 c = _mm_max_ss(_mm_set_ss(x), _mm_setzero_ps());
  return _mm_cvtss_f32(_mm_min_ss(c, _mm_set_ss(top)));
}

float unit(float x) {
  return within(x, 1.0f);
}

// b lies in 0..255 here, so a 32-bit conversion truncates it exactly; it is much cheaper than
// a conversion to a 64-bit unsigned value.
std::uint8_t display_byte(const TransferTable& table, float x) {
  const float y = passes::table_at(table, x);
  return static_cast<std::uint8_t>(static_cast<int>(within(y * 255.0f + 0.5f, 255.0f)));
}

// display_byte of four values at once: the same operations in the same order, lane by lane
// (truncating conversions, max and min as above), with the table read one lane at a time.
[[gnu::always_inline]] inline void display_bytes4(const TransferTable& table, const float* x,
                                                  std::uint8_t* out) {
  const __m128 y = passes::table_at_4(table, _mm_loadu_ps(x));
  const __m128 b = _mm_add_ps(_mm_mul_ps(y, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
  const __m128i q =
      _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(b, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
  alignas(16) std::int32_t bytes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), q);
  for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(bytes[k]);
}

template <class T, int Max>
T quantise(float v) {
  constexpr float scale = static_cast<float>(Max);
  return static_cast<T>(static_cast<int>(within(v * scale + 0.5f, scale)));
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
  run_chunks(pixels, 3, [&](std::size_t begin, std::size_t end) {
    const float* const src = in;
    T* const to = out;
    for (std::size_t p = begin; p < end; ++p) {
      float c[3] = {src[p * 3], src[p * 3 + 1], src[p * 3 + 2]};
      if (p3) {
        const float r = c[0], g = c[1], b = c[2];
        for (int k = 0; k < 3; ++k) c[k] = (kP3[k][0] * r + kP3[k][1] * g) + kP3[k][2] * b;
      }
      for (int k = 0; k < 3; ++k) to[p * 3 + k] = quantise<T, Max>(srgb_encode(unit(c[k])));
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

DisplayPixels to_display_pixels(const RenderedImage& image) {
  const TransferTable table = build_encode_table();
  const std::size_t n = checked_values(image, 4) / 4;
  DisplayPixels out(n * 4);
  const std::size_t pixels = std::min(n, image.samples.size() / 3);
  const float* in = image.samples.data();
  std::uint8_t* dst = out.data();
  // Each work item writes its pixels whole, alpha included; pixels the samples do not reach are
  // opaque white.
  run_chunks(pixels, 3, [&](std::size_t begin, std::size_t end) {
    // Byte stores may alias anything: with the pointers in locals they are not reloaded after
    // every store.
    const TransferTable& tab = table;
    const float* const src = in;
    std::uint8_t* const to = dst;
    std::size_t p = begin;
    for (; p + 4 <= end; p += 4) {
      std::uint8_t rgb[12];
      display_bytes4(tab, src + p * 3, rgb);
      display_bytes4(tab, src + p * 3 + 4, rgb + 4);
      display_bytes4(tab, src + p * 3 + 8, rgb + 8);
      for (int k = 0; k < 4; ++k) {
        to[(p + k) * 4 + 0] = rgb[k * 3 + 0];
        to[(p + k) * 4 + 1] = rgb[k * 3 + 1];
        to[(p + k) * 4 + 2] = rgb[k * 3 + 2];
        to[(p + k) * 4 + 3] = 255;
      }
    }
    for (; p < end; ++p) {
      const std::uint8_t r = display_byte(tab, src[p * 3 + 0]);
      const std::uint8_t g = display_byte(tab, src[p * 3 + 1]);
      const std::uint8_t b = display_byte(tab, src[p * 3 + 2]);
      to[p * 4 + 0] = r;
      to[p * 4 + 1] = g;
      to[p * 4 + 2] = b;
      to[p * 4 + 3] = 255;
    }
  });
  std::fill(dst + pixels * 4, dst + n * 4, std::uint8_t{255});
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
