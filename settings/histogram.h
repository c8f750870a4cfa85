// Colour and luma histograms of 8-bit RGBA pixels, as the previews show them.
// The result owns its four arrays; the pixels are only read, the alpha byte never.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace settings {

struct Histogram {
  std::array<std::uint32_t, 256> red{};    // red[i]: pixels whose red byte is i
  std::array<std::uint32_t, 256> green{};  // the same for the green byte
  std::array<std::uint32_t, 256> blue{};   // the same for the blue byte
  std::array<std::uint32_t, 256> luma{};   // luma[i]: pixels whose (54 R + 183 G + 19 B) >> 8 is i
  std::uint32_t pixels = 0;                // whole pixels counted (every array sums to this)
  friend bool operator==(const Histogram&, const Histogram&) = default;
};

// Counts the packed R, G, B, A pixels of `rgba`; 1 to 3 bytes left over at the end are ignored.
Histogram compute_histogram(std::span<const std::uint8_t> rgba) noexcept;

// Adds the counts of `more` to `into`: the histogram of two pieces of one picture, counted
// apart (in parallel, say), is the histogram of the whole.
void add_histogram(Histogram& into, const Histogram& more) noexcept;

}  // namespace settings
