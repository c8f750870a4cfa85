#include "render/passes/dehaze.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/pass.h"

namespace render::passes {

namespace {

// Pixels per block of the veil-colour sums. Blocks are fixed by position, not by how the pool
// splits the work, and their sums are added in block order: the same bits at any thread count.
constexpr std::size_t kSumBlock = 16384;

// IEEE total order as an integer key: negative values reversed below the positive ones.
std::int32_t total_order_key(float v) {
  const auto bits = std::bit_cast<std::int32_t>(v);
  return bits < 0 ? bits ^ 0x7fffffff : bits;
}

struct Veil {
  std::array<float, 3> colour{};  // each within 0.05..1
  float luma = 0.05f;
};

Veil veil_colour(ConstImageView encoded, const Plane& blurred, float threshold) {
  const std::size_t n = blurred.size();
  const std::size_t blocks = (n + kSumBlock - 1) / kSumBlock;
  struct Sum {
    double c[3] = {0, 0, 0};
    std::size_t count = 0;
  };
  std::vector<Sum> sums(blocks);
  parallel_chunks(blocks, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t b = begin; b < end; ++b) {
      Sum s;
      const std::size_t last = std::min(n, (b + 1) * kSumBlock);
      for (std::size_t i = b * kSumBlock; i < last; ++i) {
        if (!(blurred[i] >= threshold)) continue;
        const float* p = encoded.samples + i * 3;
        s.c[0] += p[0];
        s.c[1] += p[1];
        s.c[2] += p[2];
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
  std::sort(sample.begin(), sample.end(), [](float a, float b) {
    return total_order_key(a) < total_order_key(b);
  });
  const auto at = static_cast<std::size_t>(std::floor(static_cast<float>(c) * 0.995f)) % c;
  return sample[at];
}

void dehaze(ImageView image, float amount, float diagonal, const TransferTables& tables) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  const std::size_t n = std::size_t{w} * h;
  if (n == 0) return;
  const float a = amount / 100.0f;
  const std::uint32_t grain = row_grain(w);

  // Encoded in place, values above 1 entering as white; the dark channel beside it.
  Plane dark(n);
  parallel_chunks(h, grain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t y = begin; y < end; ++y) {
      float* px = image.row(static_cast<std::uint32_t>(y));
      float* d = dark.data() + y * w;
      for (std::uint32_t x = 0; x < w; ++x, px += 3) {
        px[0] = lookup(tables.encode, px[0]);
        px[1] = lookup(tables.encode, px[1]);
        px[2] = lookup(tables.encode, px[2]);
        d[x] = std::min(std::min(px[0], px[1]), px[2]);
      }
    }
  });
  const Plane blurred = gaussian_blur(dark, w, h, std::max(0.01f * diagonal, 1.0f));
  Plane().swap(dark);
  const float threshold = dehaze_threshold(blurred);
  const Veil veil = veil_colour(image, blurred, threshold);

  parallel_chunks(h, grain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t y = begin; y < end; ++y) {
      float* px = image.row(static_cast<std::uint32_t>(y));
      const float* t = blurred.data() + y * w;
      for (std::uint32_t x = 0; x < w; ++x, px += 3) {
        if (a > 0.0f) {
          // The transmission floor bounds the contrast stretch about the veil at 1 / 0.12.
          const float trans = std::max(1.0f - 0.95f * t[x] / veil.luma, 0.12f);
          for (int k = 0; k < 3; ++k) {
            const float v = px[k];
            const float j = (v - veil.colour[k]) / trans + veil.colour[k];
            px[k] = v + a * (j - v);
          }
        } else {
          // Adding haze mixes towards the veil's grey only.
          for (int k = 0; k < 3; ++k) px[k] = px[k] + (veil.luma - px[k]) * a * -0.6f;
        }
        px[0] = lookup(tables.decode, px[0]);
        px[1] = lookup(tables.decode, px[1]);
        px[2] = lookup(tables.decode, px[2]);
      }
    }
  });
}

bool develop_dehaze(const RenderContext& c, ImageView image) {
  if (c.settings.dehaze == 0) return false;
  dehaze(image, c.settings.dehaze, c.output_diagonal, c.tables);
  return true;
}

}  // namespace render::passes
