#include "render/output_pixels.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <tbb/enumerable_thread_specific.h>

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

template <int Max>
int quantise(float v) {
  constexpr float scale = static_cast<float>(Max);
  return static_cast<int>(within(v * scale + 0.5f, scale));
}

// The file sample of a value of 0..1 at full scale Max: the exact curve, quantised. This is the
// function the code tables below give without a power function per sample.
template <int Max>
int exact_code(float u) {
  return quantise<Max>(srgb_encode(u));
}

// The float after v (v within 0..1, not NaN): the next bit pattern.
float next_up(float v) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) + 1);
}
float next_down(float v) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) - 1);
}

// The exact curve at kGuessSteps + 1 even steps of 0..1, read with linear interpolation: within
// a tenth of a 16-bit code of the curve everywhere (the interpolation's error is largest just
// above the curve's linear foot, where it bends most).
constexpr int kGuessSteps = 16384;

// The codes of exact_code by their thresholds: at[k] is the smallest value of 0..1 whose code is
// k or more, at[0] is 0 and at[Max + 1] is above every value. exact_code never falls as its
// argument rises (the curve is monotone and its rounding keeps it so for every float of 0..1),
// so the code of u is the k with at[k] <= u < at[k + 1]. The interpolated curve guesses a code g
// at most one away, and the code is then g − 1 + (u >= at[g]) + (u >= at[g + 1]): the same code
// as exact_code for every float of 0..1, for four table reads and no branch. The test that
// compares the two on every float must be run again when the guess changes.
template <int Max>
struct CodeTable {
  std::vector<float> curve;  // srgb_encode(i / kGuessSteps) × Max + 0.5
  std::vector<float> at;

  CodeTable() : curve(kGuessSteps + 2), at(Max + 2) {
    for (int i = 0; i <= kGuessSteps; ++i) {
      const float x = static_cast<float>(i) / static_cast<float>(kGuessSteps);
      curve[static_cast<std::size_t>(i)] = srgb_encode(x) * static_cast<float>(Max) + 0.5f;
    }
    curve[kGuessSteps + 1] = curve[kGuessSteps];  // read at u = 1 with a fraction of 0
    at[0] = 0.0f;
    for (int k = 1; k <= Max; ++k) {
      // From the inverse curve at the middle of the step below k, moved one float at a time to
      // where the code turns k.
      float t = std::min(std::max(srgb_decode((static_cast<float>(k) - 0.5f) / Max), 0.0f), 1.0f);
      while (t > 0.0f && exact_code<Max>(next_down(t)) >= k) t = next_down(t);
      while (exact_code<Max>(t) < k) t = next_up(t);
      at[static_cast<std::size_t>(k)] = t;
    }
    at[Max + 1] = std::numeric_limits<float>::infinity();
  }

  // u within 0..1.
  int code(float u) const {
    const float v = u * static_cast<float>(kGuessSteps);
    const int i = static_cast<int>(v);
    const float f = v - static_cast<float>(i);
    const float* c = curve.data() + i;
    const int g = static_cast<int>(within(c[0] + (c[1] - c[0]) * f, static_cast<float>(Max)));
    const float* t = at.data() + g;
    return g - 1 + (u >= t[0] ? 1 : 0) + (u >= t[1] ? 1 : 0);
  }

  // code() of four values of 0..1, lane by lane with the same operations, the tables read one
  // lane at a time.
  [[gnu::always_inline]] __m128i code4(__m128 u) const {
    const __m128 v = _mm_mul_ps(u, _mm_set1_ps(static_cast<float>(kGuessSteps)));
    const __m128i i = _mm_cvttps_epi32(v);
    const __m128 f = _mm_sub_ps(v, _mm_cvtepi32_ps(i));
    alignas(16) std::int32_t k[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(k), i);
    const float* c = curve.data();
    const __m128 lo = _mm_setr_ps(c[k[0]], c[k[1]], c[k[2]], c[k[3]]);
    const __m128 hi = _mm_setr_ps(c[k[0] + 1], c[k[1] + 1], c[k[2] + 1], c[k[3] + 1]);
    __m128 guess = _mm_add_ps(lo, _mm_mul_ps(_mm_sub_ps(hi, lo), f));
    guess = _mm_min_ps(_mm_max_ps(guess, _mm_setzero_ps()), _mm_set1_ps(static_cast<float>(Max)));
    const __m128i g = _mm_cvttps_epi32(guess);
    _mm_store_si128(reinterpret_cast<__m128i*>(k), g);
    const float* t = at.data();
    const __m128 t0 = _mm_setr_ps(t[k[0]], t[k[1]], t[k[2]], t[k[3]]);
    const __m128 t1 = _mm_setr_ps(t[k[0] + 1], t[k[1] + 1], t[k[2] + 1], t[k[3] + 1]);
    // A comparison that holds is −1 in its lane: g − 1 + (u >= t0) + (u >= t1).
    const __m128i above0 = _mm_castps_si128(_mm_cmpge_ps(u, t0));
    const __m128i above1 = _mm_castps_si128(_mm_cmpge_ps(u, t1));
    return _mm_sub_epi32(_mm_sub_epi32(_mm_sub_epi32(g, _mm_set1_epi32(1)), above0), above1);
  }
};

// Built once, on first use, for the life of the process.
template <int Max>
const CodeTable<Max>& code_table() {
  static const CodeTable<Max>* table = new CodeTable<Max>;
  return *table;
}

// Linear sRGB to linear Display P3 (D65 both), rows are the output channels.
constexpr float kP3[3][3] = {
    {0.822462f, 0.177538f, 0.0f},
    {0.033194f, 0.966806f, 0.0f},
    {0.017083f, 0.072397f, 0.91052f},
};

constexpr std::size_t kEncodeBlock = 256;  // pixels

template <class T, int Max>
void encode_pixels(const RenderedImage& image, std::size_t pixels, bool p3, T* out) {
  const CodeTable<Max>& table = code_table<Max>();
  const float* in = image.samples.data();
  run_chunks(pixels, 3, [&](std::size_t begin, std::size_t end) {
    float matrixed[kEncodeBlock * 3];
    for (std::size_t first = begin; first < end; first += kEncodeBlock) {
      const std::size_t n = std::min(kEncodeBlock, end - first) * 3;
      const float* c = in + first * 3;
      T* to = out + first * 3;
      if (p3) {
        for (std::size_t i = 0; i < n; i += 3) {
          const float r = c[i], g = c[i + 1], b = c[i + 2];
          for (int k = 0; k < 3; ++k) {
            matrixed[i + k] = (kP3[k][0] * r + kP3[k][1] * g) + kP3[k][2] * b;
          }
        }
        c = matrixed;
      }
      std::size_t i = 0;
      for (; i + 4 <= n; i += 4) {
        const __m128 u =
            _mm_min_ps(_mm_max_ps(_mm_loadu_ps(c + i), _mm_setzero_ps()), _mm_set1_ps(1.0f));
        alignas(16) std::int32_t codes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(codes), table.code4(u));
        for (int k = 0; k < 4; ++k) to[i + k] = static_cast<T>(codes[k]);
      }
      for (; i < n; ++i) to[i] = static_cast<T>(table.code(unit(c[i])));
    }
  });
}

// n pixels of file samples for the render's first `pixels` pixels. Curve and quantisation run per
// pixel on the pool in one sweep, through the code tables; each sample is the same function of
// its pixel as the exact curve followed by a quantisation. The buffer is not filled first: the
// sweep writes every pixel the render reaches, and only the pixels of a short render beyond them
// are set to 0 here.
template <class T, int Max>
imageio::Samples encoded_samples(const RenderedImage& image, std::size_t n, std::size_t pixels,
                                 bool p3) {
  imageio::UnsetSamples<T> samples(n * 3);
  encode_pixels<T, Max>(image, pixels, p3, samples.data());
  std::fill(samples.begin() + static_cast<std::ptrdiff_t>(pixels * 3), samples.end(), T{0});
  return imageio::Samples(std::move(samples));
}

// width × height pixels of `per_pixel` values each. A size that does not fit in a signed 64-bit
// length ends the program, as a failed allocation does.
std::size_t checked_values(const RenderedImage& image, std::size_t per_pixel) {
  const std::size_t n = std::size_t{image.width} * image.height;
  if (n > static_cast<std::size_t>(PTRDIFF_MAX) / per_pixel) std::abort();
  return n * per_pixel;
}

}  // namespace

namespace {

// Pixels [begin, end) of `src` (R, G, B floats) as display bytes, 4 a pixel with alpha 255:
// R, G, B in that order, or B, G, R for the screen (`Screen`); each pixel's R, G, B bytes are
// counted into `h` when `Count`.
template <bool Screen, bool Count>
void display_pixels_run(const TransferTable& table, const float* src, std::uint8_t* to,
                        std::size_t begin, std::size_t end, settings::Histogram* h) {
  // One 32-bit store a pixel (x86-64 is little-endian: the lowest byte comes first).
  const auto store = [to, h](std::size_t p, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    const std::uint32_t pixel =
        Screen ? (0xff000000u | r << 16 | g << 8 | b) : (0xff000000u | b << 16 | g << 8 | r);
    std::memcpy(to + p * 4, &pixel, 4);
    if constexpr (Count) {
      ++h->red[r];
      ++h->green[g];
      ++h->blue[b];
      ++h->luma[(54u * r + 183u * g + 19u * b) >> 8];
    }
  };
  std::size_t p = begin;
  for (; p + 4 <= end; p += 4) {
    std::uint8_t rgb[12];
    display_bytes4(table, src + p * 3, rgb);
    display_bytes4(table, src + p * 3 + 4, rgb + 4);
    display_bytes4(table, src + p * 3 + 8, rgb + 8);
    for (std::size_t k = 0; k < 4; ++k) store(p + k, rgb[k * 3], rgb[k * 3 + 1], rgb[k * 3 + 2]);
  }
  for (; p < end; ++p) {
    store(p, display_byte(table, src[p * 3 + 0]), display_byte(table, src[p * 3 + 1]),
          display_byte(table, src[p * 3 + 2]));
  }
}

// The display bytes of `image` in either order, counted into `histogram` when one is given.
// Pixels the samples do not reach are opaque white, and counted as such.
template <bool Screen>
DisplayPixels display_pixels(const RenderedImage& image, settings::Histogram* histogram) {
  const TransferTable table = build_encode_table();
  const std::size_t n = checked_values(image, 4) / 4;
  DisplayPixels out(n * 4);
  const std::size_t pixels = std::min(n, image.samples.size() / 3);
  const float* in = image.samples.data();
  std::uint8_t* dst = out.data();
  if (histogram) {
    // Each worker counts into its own histogram; the sums of integers do not depend on how the
    // range was split.
    tbb::enumerable_thread_specific<settings::Histogram, std::allocator<settings::Histogram>>
        counts;
    run_chunks(pixels, 3, [&](std::size_t begin, std::size_t end) {
      display_pixels_run<Screen, true>(table, in, dst, begin, end, &counts.local());
    });
    *histogram = settings::Histogram{};
    for (const settings::Histogram& h : counts) settings::add_histogram(*histogram, h);
    histogram->pixels = static_cast<std::uint32_t>(pixels);
  } else {
    run_chunks(pixels, 3, [&](std::size_t begin, std::size_t end) {
      display_pixels_run<Screen, false>(table, in, dst, begin, end, nullptr);
    });
  }
  std::fill(dst + pixels * 4, dst + n * 4, std::uint8_t{255});
  if (histogram && n > pixels) {
    const auto rest = static_cast<std::uint32_t>(n - pixels);
    histogram->red[255] += rest;
    histogram->green[255] += rest;
    histogram->blue[255] += rest;
    histogram->luma[255] += rest;
    histogram->pixels += rest;
  }
  return out;
}

}  // namespace

DisplayPixels to_display_pixels(const RenderedImage& image) {
  return display_pixels<false>(image, nullptr);
}

DisplayPixels to_screen_pixels(const RenderedImage& image, settings::Histogram* histogram) {
  return display_pixels<true>(image, histogram);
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
  buffer.samples = bits == OutputBits::Sixteen
                       ? encoded_samples<std::uint16_t, 65535>(image, n, pixels, p3)
                       : encoded_samples<std::uint8_t, 255>(image, n, pixels, p3);
  return buffer;
}

}  // namespace render
