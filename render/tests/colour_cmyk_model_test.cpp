/*
 * Checks the generic CMYK model in both directions: ink to colour by computation, and colour back
 * to ink through a separation table over a 17 × 17 × 17 Lab grid. Hand-worked numbers pin the
 * forward path, and the table is held to its ink rules. A round trip then joins the two, and the
 * last test checks that threads share one model equal to a fresh build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "render/colour/cmyk_model.h"
#include "render/colour/connection.h"
#include "render/colour/profile_cache.h"

namespace render::colour {
namespace {

// Index of a grid node, with 289 = 17². i steps lightness by 6.25 from 0; j and k step the two
// colour axes by 16 from −128, so 8 is neutral. Lab (50, 0, 0) is node (8, 8, 8), entry 2312 + 136
// + 8 = 2456.
constexpr std::size_t node(std::size_t i, std::size_t j, std::size_t k) {
  return i * 289 + j * 17 + k;
}

// Straight-line distance in Lab; the nested hypot gives the root of the three summed squares.
float delta_e(const Lab& a, const Lab& b) {
  return std::hypot(a[0] - b[0], std::hypot(a[1] - b[1], a[2] - b[2]));
}

TEST(CmykModel, BarePaperIsThePaperAndMapsToD50White) {
  const Xyz paper = model_xyz({0, 0, 0, 0});
  for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(paper[c], kPaperWhite[c], 2e-6f) << c;
  const Lab lab = model_lab({0, 0, 0, 0});
  EXPECT_NEAR(lab[0], 100.0f, 1e-3f);
  EXPECT_NEAR(lab[1], 0.0f, 1e-3f);
  EXPECT_NEAR(lab[2], 0.0f, 1e-3f);
  const float no_ink[4] = {0, 0, 0, 0};
  float xyz[3];
  // The result counts pixels, not floats: four inks in, one XYZ triple out.
  ASSERT_EQ(cmyk_to_pcs(no_ink, xyz), 1u);
  EXPECT_NEAR(xyz[0], 0.9642f, 2e-6f);
  EXPECT_NEAR(xyz[1], 1.0f, 2e-6f);
  EXPECT_NEAR(xyz[2], 0.8249f, 2e-6f);
}

TEST(CmykModel, FullBlackInkLetsThroughAFortiethOfThePaper) {
  const Xyz black = model_xyz({0, 0, 0, 1});
  // 0.012104941 × 0.988 + 0.012 of X and Y, 0.011360265 × 0.988 + 0.012 of Z.
  EXPECT_NEAR(black[0] / kPaperWhite[0], 0.024f, 0.0005f);
  EXPECT_NEAR(black[1] / kPaperWhite[1], 0.024f, 0.0005f);
  EXPECT_NEAR(black[2] / kPaperWhite[2], 0.023f, 0.0005f);
  // The wide bounds above hold the rounded figures; these hold the worked ones: 0.0119597 + 0.012
  // = 0.0239597 for X.
  EXPECT_NEAR(black[0] / kPaperWhite[0], 0.0239597f, 2e-6f);
  EXPECT_NEAR(black[2] / kPaperWhite[2], 0.0232240f, 2e-6f);
}

TEST(CmykModel, HalfInkPrintsAsSixtyThreePercentAndAmountsAreClamped) {
  // 50 % cyan has the Demichel weights 0.37 paper, 0.63 cyan.
  const Xyz half = model_xyz({0.5f, 0, 0, 0});
  const Xyz cyan_t = {0.16780843f, 0.25273424f, 0.70520091f};
  // Paper and cyan are mixed after raising each to 1 / 1.8, and the sum is raised back by 1.8;
  // mixing the plain XYZ values would give another colour.
  for (std::size_t c = 0; c < 3; ++c) {
    const float paper = std::pow(kPaperWhite[c], 0.5555556f);
    const float cyan = std::pow((cyan_t[c] * 0.988f + 0.012f) * kPaperWhite[c], 0.5555556f);
    EXPECT_NEAR(half[c], std::pow(0.37f * paper + 0.63f * cyan, 1.8f), 2e-6f) << c;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN counts as no ink. It fails every ordered comparison, so a clamp must handle it
  // deliberately or it would spread through the result.
  EXPECT_EQ(model_xyz({-1.0f, 2.0f, 0.5f, nan}), model_xyz({0.0f, 1.0f, 0.5f, 0.0f}));
}

TEST(CmykModel, SeparationTableKeepsTheInkLimitAndTheBlackRules) {
  const CmykModel& model = generic_cmyk_model();
  for (std::size_t n = 0; n < kSeparationEntries; ++n) {
    const Cmyk& e = model.table[n];
    // 3.2 after the scaling, up to the rounding of a four-term single-precision sum.
    EXPECT_LE(e[0] + e[1] + e[2] + e[3], 3.2f + 2e-6f) << n;
    for (float v : e) {
      EXPECT_GE(v, 0.0f) << n;
      EXPECT_LE(v, 1.0f) << n;
    }
  }
  // L 78 and above (index 13 is L 81.25) gets no black at all, nor does chroma 60 and beyond
  // in light colours where no raise happens.
  for (std::size_t i = 13; i < 17; ++i)
    for (std::size_t j = 0; j < 17; ++j)
      for (std::size_t k = 0; k < 17; ++k)
        EXPECT_EQ(model.table[node(i, j, k)][3], 0.0f) << i << j << k;
  // The darkest neutral starts from full black and keeps it.
  EXPECT_EQ(model.table[node(0, 8, 8)][3], 1.0f);
  // Neutral greys carry more black the darker they are.
  for (std::size_t i = 1; i < 13; ++i)
    EXPECT_LE(model.table[node(i, 8, 8)][3], model.table[node(i - 1, 8, 8)][3]) << i;
  // The paper primary is stored already raised to 1 / 1.8, the form in which inks are mixed.
  EXPECT_EQ(model.primaries[0],
            (Xyz{std::pow(kPaperWhite[0], 0.5555556f), std::pow(kPaperWhite[1], 0.5555556f),
                 std::pow(kPaperWhite[2], 0.5555556f)}));
}

TEST(CmykModel, SeparationReproducesColoursThePaperCanShow) {
  // In-gamut colours made by the model itself come back close after the table.
  const std::vector<Cmyk> inks = {{0.2f, 0.4f, 0.1f, 0.1f},
                                  {0.6f, 0.1f, 0.3f, 0.0f},
                                  {0.0f, 0.0f, 0.0f, 0.5f},
                                  {0.1f, 0.7f, 0.6f, 0.05f},
                                  {0.0f, 0.0f, 0.0f, 0.0f}};
  // Colours are compared, not inks: black can stand in for a mix of the other three, so the table
  // may return a different recipe for the same colour.
  for (const Cmyk& ink : inks) {
    float pcs[3];
    cmyk_to_pcs(ink, pcs);
    float back[4];
    ASSERT_EQ(pcs_to_cmyk(pcs, back), 1u);
    float again[3];
    cmyk_to_pcs(back, again);
    const Lab want = xyz_to_lab({pcs[0], pcs[1], pcs[2]}, kD50White);
    const Lab got = xyz_to_lab({again[0], again[1], again[2]}, kD50White);
    // One unit leaves room for interpolation between grid nodes.
    EXPECT_LT(delta_e(want, got), 1.0f)
        << ink[0] << " " << ink[1] << " " << ink[2] << " " << ink[3];
  }
}

TEST(CmykModel, ColoursBeyondTheGridUseItsEdge) {
  const ColorEndpoint lab{ProfileSource::Lab, nullptr, nullptr, ColorModel::Lab};
  // Two Lab pixels that leave the grid on every axis, at opposite ends; edge holds the same pixels
  // limited to 0 … 100 and ±128.
  const float beyond[6] = {120.0f, 200.0f, -300.0f, -5.0f, -129.0f, 129.0f};
  const float edge[6] = {100.0f, 128.0f, -128.0f, 0.0f, -128.0f, 128.0f};
  float xyz_beyond[6];
  float xyz_edge[6];
  ASSERT_EQ(*endpoint_to_pcs(lab, beyond, xyz_beyond), 2u);
  ASSERT_EQ(*endpoint_to_pcs(lab, edge, xyz_edge), 2u);
  float ink_beyond[8];
  float ink_edge[8];
  ASSERT_EQ(pcs_to_cmyk(xyz_beyond, ink_beyond), 2u);
  ASSERT_EQ(pcs_to_cmyk(xyz_edge, ink_edge), 2u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(ink_beyond[i], ink_edge[i], 1e-5f) << i;
    EXPECT_GE(ink_beyond[i], 0.0f);
    EXPECT_LE(ink_beyond[i], 1.0f);
  }
  // The grid node itself is returned exactly at a node.
  const CmykModel& model = generic_cmyk_model();
  // 50 / 6.25 = 8 and (0 + 128) / 16 = 8, so this colour falls on a node; the tolerance covers
  // rounding on the way through XYZ and back.
  const float node_lab[3] = {50.0f, 0.0f, 0.0f};
  float node_xyz[3];
  endpoint_to_pcs(lab, node_lab, node_xyz);
  float node_ink[4];
  pcs_to_cmyk(node_xyz, node_ink);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(node_ink[c], model.table[node(8, 8, 8)][c], 1e-4f) << c;
}

TEST(CmykModel, ConcurrentFirstCallersShareOneModel) {
  // Sized before the threads start and never resized, so each thread can write its own element
  // without a lock.
  std::vector<const CmykModel*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&, t] { seen[t] = &generic_cmyk_model(); });
  // Joining first makes every write to seen visible to the comparison below.
  for (auto& t : threads) t.join();
  for (const CmykModel* m : seen) EXPECT_EQ(m, seen[0]);
  // The rows are fitted in parallel; a fresh fit gives the same table.
  const CmykModel fresh = build_cmyk_model();
  // Bitwise-stable fitting is required here: no entry may depend on how the rows were shared among
  // threads.
  EXPECT_TRUE(fresh.table == seen[0]->table);
}

}  // namespace
}  // namespace render::colour
