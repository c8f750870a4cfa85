// Shared helpers of the render tests: images with known pixels, bit-exact comparison and running
// a body at a chosen number of pool threads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include <tbb/task_arena.h>

#include "render/image.h"

namespace render::fixture {

// The thread counts every pass test runs at: one, and many.
inline constexpr int kThreadCounts[] = {1, 8};

template <class F>
auto at_threads(int threads, F&& f) {
  tbb::task_arena arena(threads);
  return arena.execute(std::forward<F>(f));
}

// Pixel (x, y) holds (x + 1000 y, x + 1000 y + 0.25, x + 1000 y + 0.5) × scale: every pixel and
// channel distinct, so a sample tells where it came from.
inline RenderedImage ramp_image(std::uint32_t w, std::uint32_t h, float scale = 1.0f) {
  RenderedImage img = make_image(w, h);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      float* p = img.samples.data() + (std::size_t{y} * w + x) * 3;
      const float base = static_cast<float>(x) + 1000.0f * static_cast<float>(y);
      p[0] = base * scale;
      p[1] = (base + 0.25f) * scale;
      p[2] = (base + 0.5f) * scale;
    }
  }
  return img;
}

// Every sample of every pixel v.
inline RenderedImage uniform_image(std::uint32_t w, std::uint32_t h, float v) {
  RenderedImage img = make_image(w, h);
  std::fill(img.samples.begin(), img.samples.end(), v);
  return img;
}

// Every pixel the colour c.
inline RenderedImage uniform_image(std::uint32_t w, std::uint32_t h, Rgb c) {
  RenderedImage img = make_image(w, h);
  for (std::size_t i = 0; i < img.samples.size(); i += 3) {
    img.samples[i] = c.r;
    img.samples[i + 1] = c.g;
    img.samples[i + 2] = c.b;
  }
  return img;
}

// A smooth-looking but irregular image in 0..1 (a fixed integer hash).
inline RenderedImage noise_image(std::uint32_t w, std::uint32_t h, std::uint32_t seed = 1) {
  RenderedImage img = make_image(w, h);
  std::uint32_t s = seed * 2654435761u + 1;
  for (float& v : img.samples) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    v = static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
  }
  return img;
}

inline bool same_bits(std::span<const float> a, std::span<const float> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

inline bool same_bits(const RenderedImage& a, const RenderedImage& b) {
  return a.width == b.width && a.height == b.height && same_bits(a.samples, b.samples);
}

inline bool same_bits(const FloatPicture& a, const RenderedImage& b) {
  return a.width() == b.width && a.height() == b.height && same_bits(a.samples(), b.samples);
}

inline const float* pixel(const RenderedImage& img, std::uint32_t x, std::uint32_t y) {
  return img.samples.data() + (std::size_t{y} * img.width + x) * 3;
}

}  // namespace render::fixture
