/*
 * Checks that compute_histogram counts four-byte pixels into 256 bins each for red, green, blue
 * and luma, and that add_histogram merges partial counts. Small hand-made buffers pin exact bins,
 * and seeded random buffers check totals. Two helpers reduce an array of bins to one number: its
 * total, or the single bin in use.
 */
#include "settings/histogram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace settings {
namespace {

std::uint32_t sum(const std::array<std::uint32_t, 256>& a) {
  // The type of the start value sets the type of the running total, so it is given as uint32_t.
  return std::accumulate(a.begin(), a.end(), std::uint32_t{0});
}

// The one bin of `a` that holds a count, or -1 when there is none or more than one.
int only_bin(const std::array<std::uint32_t, 256>& a) {
  int found = -1;
  for (int i = 0; i < 256; ++i) {
    if (a[i] == 0) continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

TEST(Histogram, CountsOnlyWholePixels) {
  const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5, 6, 7};
  const Histogram empty = compute_histogram({});
  EXPECT_EQ(empty.pixels, 0u);
  EXPECT_EQ(sum(empty.red) + sum(empty.green) + sum(empty.blue) + sum(empty.luma), 0u);
  // Three bytes are less than one pixel and give the same histogram as no input.
  EXPECT_EQ(compute_histogram(std::span(bytes).first(3)), empty);

  const Histogram one = compute_histogram(bytes);
  EXPECT_EQ(one.pixels, 1u);
  EXPECT_EQ(one.red[1], 1u);
  EXPECT_EQ(one.green[2], 1u);
  EXPECT_EQ(one.blue[3], 1u);
  EXPECT_EQ(sum(one.red), 1u);  // the trailing 5, 6, 7 are no pixel
}

TEST(Histogram, LumaBins) {
  struct Case {
    std::uint8_t r, g, b;
    int luma;
  };
  // The pure primaries give 53 + 182 + 18 = 253, yet white gives 255, so luma must be rounded down
  // once on the weighted sum and not per channel.
  const Case cases[] = {
      {255, 255, 255, 255}, {255, 0, 0, 53}, {0, 255, 0, 182}, {0, 0, 255, 18},
      {128, 128, 128, 128}, {0, 0, 0, 0},    {1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    // 77 matches no expected bin, so an alpha value counted by mistake would show up.
    const std::uint8_t px[4] = {c.r, c.g, c.b, 77};
    const Histogram h = compute_histogram(px);
    EXPECT_EQ(only_bin(h.luma), c.luma);
    EXPECT_EQ(only_bin(h.red), c.r);
    EXPECT_EQ(only_bin(h.green), c.g);
    EXPECT_EQ(only_bin(h.blue), c.b);
  }
}

// Holds only if the luma weights add up to exactly one; a slight shortfall would push some greys
// into the bin below.
TEST(Histogram, GreysLandInTheirOwnLumaBin) {
  std::vector<std::uint8_t> px;
  for (int v = 0; v < 256; ++v)
    px.insert(px.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 0});
  const Histogram h = compute_histogram(px);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(h.luma[v], 1u) << v;
}

TEST(Histogram, AlphaNeverCounts) {
  const std::uint8_t a[] = {10, 20, 30, 0};
  const std::uint8_t b[] = {10, 20, 30, 255};
  EXPECT_EQ(compute_histogram(a), compute_histogram(b));
}

TEST(Histogram, EveryArraySumsToThePixelCount) {
  std::mt19937 rng(7);
  // 10007 whole pixels plus two stray bytes, which must not be counted.
  std::vector<std::uint8_t> px(4 * 10007 + 2);
  for (auto& v : px) v = std::uint8_t(rng());
  const Histogram h = compute_histogram(px);
  EXPECT_EQ(h.pixels, 10007u);
  EXPECT_EQ(sum(h.red), h.pixels);
  EXPECT_EQ(sum(h.green), h.pixels);
  EXPECT_EQ(sum(h.blue), h.pixels);
  EXPECT_EQ(sum(h.luma), h.pixels);
  // Spot-check against a direct count of one bin.
  std::uint32_t reds_of_200 = 0;
  // The bound i + 4 <= size leaves out the two stray bytes, as the histogram does.
  for (std::size_t i = 0; i + 4 <= px.size(); i += 4) reds_of_200 += px[i] == 200;
  EXPECT_EQ(h.red[200], reds_of_200);
}

TEST(Histogram, PiecesAddUpToTheWhole) {
  std::mt19937 rng(11);
  std::vector<std::uint8_t> px(4 * 5003);
  for (auto& v : px) v = std::uint8_t(rng());
  const std::span<const std::uint8_t> all(px);
  // The cut falls on a multiple of 4. Elsewhere the second piece would start in mid-pixel and its
  // channels would be shifted. The local sum hides the helper of that name.
  Histogram sum = compute_histogram(all.first(4 * 1999));
  add_histogram(sum, compute_histogram(all.subspan(4 * 1999)));
  EXPECT_EQ(sum, compute_histogram(all));
  // A default Histogram is all zeros, so adding it changes nothing and it can serve as the start
  // of a running total.
  add_histogram(sum, Histogram{});
  EXPECT_EQ(sum, compute_histogram(all));
}

}  // namespace
}  // namespace settings
