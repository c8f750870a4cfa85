#include "render/passes/dehaze.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "render/pass.h"
#include "render/passes/encoded_values.h"

namespace render::passes {

namespace {

// Pixels per block of the veil-colour sums. Blocks are fixed by position, not by how the pool
// splits the work, and their sums are added in block order: the same bits at any thread count.
constexpr std::size_t kSumBlock = 16384;

// Pixels per block of the row loops.
constexpr std::size_t kBlock = 256;

// IEEE total order as an integer key: negative values reversed below the positive ones.
std::int32_t total_order_key(float v) {
  const auto bits = std::bit_cast<std::int32_t>(v);
  return bits < 0 ? bits ^ 0x7fffffff : bits;
}

struct Veil {
  std::array<float, 3> colour{};  // each within 0.05..1
  float luma = 0.05f;
};

// The veil from the pixels whose blurred dark channel reaches the threshold, their channels
// encoded as the pass encodes them.
Veil veil_colour(ConstImageView linear, const Plane& blurred, float threshold,
                 const TransferTable& encode) {
  const std::size_t n = blurred.size();
  const std::size_t blocks = (n + kSumBlock - 1) / kSumBlock;
  struct Sum {
    double c[3] = {0, 0, 0};
    std::size_t count = 0;
  };
  std::vector<Sum> sums(blocks);
  run_chunks(blocks, kSumBlock, [&](std::size_t begin, std::size_t end) {
    for (std::size_t b = begin; b < end; ++b) {
      Sum s;
      const std::size_t last = std::min(n, (b + 1) * kSumBlock);
      for (std::size_t i = b * kSumBlock; i < last; ++i) {
        if (!(blurred[i] >= threshold)) continue;
        const float* p = linear.samples + i * 3;
        s.c[0] += table_at(encode, p[0]);
        s.c[1] += table_at(encode, p[1]);
        s.c[2] += table_at(encode, p[2]);
        ++s.count;
      }
      sums[b] = s;
    }
  });
  Sum total;
  for (const Sum& s : sums) {
    for (int k = 0; k < 3; ++k) total.c[k] += s.c[k];
    total.count += s.count;
  }
  const double count = static_cast<double>(std::max<std::size_t>(total.count, 1));
  Veil v;
  for (int k = 0; k < 3; ++k) {
    v.colour[k] = std::min(1.0f, std::max(0.05f, static_cast<float>(total.c[k] / count)));
  }
  v.luma = std::max(0.05f, 0.2126f * v.colour[0] + 0.7152f * v.colour[1] + 0.0722f * v.colour[2]);
  return v;
}

// The dark channel: the smallest encoded channel of each pixel, into its plane entry.
struct DarkParams {
  const TransferTable* encode = nullptr;
  float* dark = nullptr;
};

void run_dark(const DarkParams& p, const RowTarget& t, RowRange rows) noexcept {
  const std::uint32_t w = t.image.width;
  float v[kBlock * 3];
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    const float* row = t.image.row(y);
    float* d = p.dark + std::size_t{y} * w;
    for (std::size_t at = 0; at < w; at += kBlock) {
      const std::size_t m = std::min<std::size_t>(kBlock, w - at);
      table_values(*p.encode, row + at * 3, v, m * 3);
      std::size_t i = 0;
      for (; i + 4 <= m; i += 4) {
        __m128 r, g, b;
        load_rgb_4(v + i * 3, r, g, b);
        // minps(y, x) is (y < x ? y : x), std::min(x, y).
        _mm_storeu_ps(d + at + i, _mm_min_ps(b, _mm_min_ps(g, r)));
      }
      for (; i < m; ++i) {
        d[at + i] = std::min(std::min(v[i * 3], v[i * 3 + 1]), v[i * 3 + 2]);
      }
    }
  }
}

struct DehazeParams {
  float amount = 0;  // slider / 100
  Veil veil;
  const float* blurred = nullptr;  // the blurred dark channel
  const TransferTables* tables = nullptr;
};

// Every pixel moved from the veil (or towards it, for a negative amount) on its encoded values,
// then back to linear light.
void run_dehaze(const DehazeParams& p, const RowTarget& t, RowRange rows) noexcept {
  const TransferTables& tables = *p.tables;
  const Veil veil = p.veil;
  const float a = p.amount;
  const std::uint32_t w = t.image.width;
  // The veil's channel for each value of a block, so that the loops below run over the block's
  // values without asking which channel each one is.
  float veil_of[kBlock * 3];
  for (std::size_t i = 0; i < kBlock * 3; ++i) veil_of[i] = veil.colour[i % 3];
  float v[kBlock * 3];
  float trans[kBlock * 3];
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* row = t.image.row(y);
    const float* tb = p.blurred + std::size_t{y} * w;
    for (std::size_t at = 0; at < w; at += kBlock) {
      const std::size_t m = std::min<std::size_t>(kBlock, w - at);
      table_values(tables.encode, row + at * 3, v, m * 3);
      if (a > 0.0f) {
        // The transmission floor bounds the contrast stretch about the veil at 1 / 0.12.
        std::size_t i = 0;
        for (; i + 4 <= m; i += 4) {
          // maxps(0.12, t) is (t < 0.12 ? 0.12 : t), std::max(t, 0.12), NaN kept.
          const __m128 tr = _mm_max_ps(
              _mm_set1_ps(0.12f),
              _mm_sub_ps(_mm_set1_ps(1.0f),
                         _mm_div_ps(_mm_mul_ps(_mm_set1_ps(0.95f), _mm_loadu_ps(tb + at + i)),
                                    _mm_set1_ps(veil.luma))));
          store_rgb_4(trans + i * 3, tr, tr, tr);
        }
        for (; i < m; ++i) {
          const float tr = std::max(1.0f - 0.95f * tb[at + i] / veil.luma, 0.12f);
          trans[i * 3] = trans[i * 3 + 1] = trans[i * 3 + 2] = tr;
        }
        for (std::size_t i = 0; i < m * 3; ++i) {
          const float j = (v[i] - veil_of[i]) / trans[i] + veil_of[i];
          v[i] = v[i] + a * (j - v[i]);
        }
      } else {
        // Adding haze mixes towards the veil's grey only.
        for (std::size_t i = 0; i < m * 3; ++i) v[i] = v[i] + (veil.luma - v[i]) * a * -0.6f;
      }
      // Back to linear, clipped to 0..1 (NaN to 0) by the table read.
      table_values(tables.decode, v, row + at * 3, m * 3);
    }
  }
}

}  // namespace

std::size_t dehaze_sample_stride(std::size_t pixels) {
  return std::max<std::size_t>(1, pixels / 20000);
}

float dehaze_threshold(const Plane& blurred) {
  const std::size_t n = blurred.size();
  if (n == 0) return 0.0f;
  const std::size_t k = dehaze_sample_stride(n);
  const std::size_t c = (n - 1) / k + 1;
  std::vector<float> sample(c);
  for (std::size_t j = 0; j < c; ++j) sample[j] = blurred[j * k];
  // Only the one sorted position is read: a selection finds the same value as a full sort.
  const auto at = static_cast<std::size_t>(std::floor(static_cast<float>(c) * 0.995f)) % c;
  std::nth_element(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(at), sample.end(),
                   [](float a, float b) { return total_order_key(a) < total_order_key(b); });
  return sample[at];
}

void dehaze(ImageView image, float amount, float diagonal, const TransferTables& tables) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  const std::size_t n = std::size_t{w} * h;
  if (n == 0) return;
  // The whole pass works on encoded values, values above 1 entering as white. The image keeps
  // its linear values until the last step, which encodes each pixel again (the same bits):
  // cheaper than writing the encoded image and reading it back. One plane serves the dark
  // channel and its blur.
  Plane dark(n);
  run_rows(DarkParams{&tables.encode, dark.data()}, run_dark, image);
  gaussian_blur_in_place(dark, w, h, std::max(0.01f * diagonal, 1.0f));
  const float threshold = dehaze_threshold(dark);
  DehazeParams p;
  p.amount = amount / 100.0f;
  p.veil = veil_colour(image, dark, threshold, tables.encode);
  p.blurred = dark.data();
  p.tables = &tables;
  run_rows(p, run_dehaze, image);
}

}  // namespace render::passes
