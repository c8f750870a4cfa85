// The luma and colour-difference planes: the split on encoded values, the merge back to linear
// light with its clamp, the pixel counts each one covers, and the same bits at any thread count.
#include "render/passes/planes.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "render/tests/support.h"
#include "render/transfer.h"

namespace render::passes {
namespace {

// The split of one pixel as the formulas give it: the exact curve above 1, the table with
// linear interpolation below.
struct Split {
  float y, cb, cr;
};
Split split_one(const TransferTables& t, float r, float g, float b) {
  const auto enc = [&](float x) {
    return x > 1.0f ? 1.055f * std::pow(x, 0.41666666f) - 0.055f : lookup(t.encode, x);
  };
  const float re = enc(r);
  const float ge = enc(g);
  const float be = enc(b);
  const float y = 0.0722f * be + (0.7152f * ge + 0.2126f * re);
  return {y, be - y, re - y};
}

Rgb merge_one(const TransferTables& t, float y, float cb, float cr) {
  const float re = cr + y;
  const float be = cb + y;
  const float ge = ((be * -0.0722f) + ((re * -0.2126f) + y)) / 0.7152f;
  return {lookup(t.decode, re), lookup(t.decode, ge), lookup(t.decode, be)};
}

class Planes : public ::testing::Test {
 protected:
  TransferTables tables = build_transfer_tables();
};

TEST_F(Planes, GreysSurviveTheRoundTripWithinTableError) {
  // Every grey from 0 to 1 in steps of 1/20000 (and 1 itself).
  const std::uint32_t w = 200;
  const std::uint32_t h = 101;
  RenderedImage img = make_image(w, h);
  for (std::size_t i = 0; i < std::size_t{w} * h; ++i) {
    const float v = std::min(1.0f, static_cast<float>(i) / 20000.0f);
    img.samples[i * 3] = img.samples[i * 3 + 1] = img.samples[i * 3 + 2] = v;
  }
  const LumaChromaPlanes p = split_luma_chroma(img, tables);
  ASSERT_EQ(p.luma.size(), std::size_t{w} * h);
  for (std::size_t i = 0; i < p.luma.size(); ++i) {
    ASSERT_NEAR(p.cb[i], 0.0f, 2e-7f) << i;
    ASSERT_NEAR(p.cr[i], 0.0f, 2e-7f) << i;
  }
  RenderedImage out = img;
  merge_luma_chroma(out, p.luma, p.cb, p.cr, tables);
  float worst = 0;
  for (std::size_t i = 0; i < img.samples.size(); ++i) {
    worst = std::max(worst, std::fabs(out.samples[i] - img.samples[i]));
  }
  EXPECT_LE(worst, 2e-6f);
}

TEST_F(Planes, ValuesPastWhiteSplitExactlyAndMergeClamped) {
  RenderedImage img = make_image(3, 1);
  const float px[9] = {2.0f,  0.5f,  0.5f,   // red past white
                       -0.5f, 0.25f, 0.25f,  // negative red
                       3.0f,  3.0f,  3.0f};  // white past 1
  std::copy(px, px + 9, img.samples.begin());
  const LumaChromaPlanes p = split_luma_chroma(img, tables);
  // R' of 2.0 is the exact power, 1.3533, well past 1.
  const float r2 = 1.055f * std::pow(2.0f, 0.41666666f) - 0.055f;
  EXPECT_NEAR(r2, 1.3533f, 1e-4f);
  EXPECT_FLOAT_EQ(p.cr[0] + p.luma[0], r2);
  // A negative value encodes as 0.
  EXPECT_NEAR(p.cr[1] + p.luma[1], 0.0f, 1e-7f);
  EXPECT_GT(p.luma[2], 1.0f);

  merge_luma_chroma(img, p.luma, p.cb, p.cr, tables);
  const float* a = fixture::pixel(img, 0, 0);
  EXPECT_EQ(a[0], 1.0f);
  EXPECT_NEAR(a[1], 0.5f, 1e-5f);
  EXPECT_NEAR(a[2], 0.5f, 1e-5f);
  const float* b = fixture::pixel(img, 1, 0);
  EXPECT_EQ(b[0], 0.0f);
  EXPECT_NEAR(b[1], 0.25f, 1e-5f);
  const float* c = fixture::pixel(img, 2, 0);
  EXPECT_EQ(c[0], 1.0f);
  EXPECT_EQ(c[1], 1.0f);
  EXPECT_EQ(c[2], 1.0f);
}

TEST_F(Planes, BlocksGiveTheOnePixelFormulas) {
  // Values below, inside and past 0..1, NaN and odd block lengths: the block loops read the
  // tables four lanes at a time and must round like one pixel at a time.
  RenderedImage img = fixture::noise_image(517, 3, 7);
  for (std::size_t i = 0; i < img.samples.size(); i += 7) img.samples[i] = img.samples[i] * 3 - 1;
  img.samples[4] = std::nanf("");
  const LumaChromaPlanes p = split_luma_chroma(img, tables);
  for (std::size_t i = 0; i < p.luma.size(); ++i) {
    const float* s = img.samples.data() + i * 3;
    const Split want = split_one(tables, s[0], s[1], s[2]);
    ASSERT_EQ(p.luma[i], want.y) << i;
    ASSERT_EQ(p.cb[i], want.cb) << i;
    ASSERT_EQ(p.cr[i], want.cr) << i;
  }
  // The merge on changed planes, with colour differences that push channels out of 0..1.
  std::vector<float> cb(p.cb.begin(), p.cb.end());
  for (std::size_t i = 0; i < cb.size(); ++i) cb[i] *= (i % 3 == 0) ? 4.0f : 1.0f;
  RenderedImage out = img;
  merge_luma_chroma(out, p.luma, cb, p.cr, tables);
  for (std::size_t i = 0; i < p.luma.size(); ++i) {
    const Rgb want = merge_one(tables, p.luma[i], cb[i], p.cr[i]);
    const float* o = out.samples.data() + i * 3;
    ASSERT_EQ(o[0], want.r) << i;
    ASSERT_EQ(o[1], want.g) << i;
    ASSERT_EQ(o[2], want.b) << i;
  }
}

TEST_F(Planes, EmptyImagesAndShortPlanes) {
  RenderedImage empty = make_image(0, 4);
  const LumaChromaPlanes p = split_luma_chroma(empty, tables);
  EXPECT_TRUE(p.luma.empty() && p.cb.empty() && p.cr.empty());
  merge_luma_chroma(empty, p.luma, p.cb, p.cr, tables);
  EXPECT_TRUE(empty.samples.empty());

  // The merge writes only the pixels that all three planes hold.
  RenderedImage img = make_image(4, 2);
  std::fill(img.samples.begin(), img.samples.end(), 0.75f);
  const std::vector<float> luma(8, 0.5f);
  const std::vector<float> cb(8, 0.0f);
  const std::vector<float> cr(5, 0.0f);
  merge_luma_chroma(img, luma, cb, cr, tables);
  EXPECT_NEAR(fixture::pixel(img, 0, 1)[0], srgb_decode(0.5f), 1e-6f);  // pixel 4
  EXPECT_EQ(fixture::pixel(img, 1, 1)[0], 0.75f);                       // pixel 5: no cr
  EXPECT_EQ(fixture::pixel(img, 3, 1)[2], 0.75f);
}

TEST_F(Planes, SameBitsAtAnyThreadCount) {
  const RenderedImage img = fixture::noise_image(301, 203, 3);
  std::vector<RenderedImage> outs;
  std::vector<LumaChromaPlanes> splits;
  for (int threads : fixture::kThreadCounts) {
    fixture::at_threads(threads, [&] {
      splits.push_back(split_luma_chroma(img, tables));
      RenderedImage out = img;
      std::vector<float> cb(splits.back().cb.begin(), splits.back().cb.end());
      for (float& v : cb) v *= 0.5f;
      merge_luma_chroma(out, splits.back().luma, cb, splits.back().cr, tables);
      outs.push_back(std::move(out));
    });
  }
  EXPECT_TRUE(fixture::same_bits(splits[0].luma, splits[1].luma));
  EXPECT_TRUE(fixture::same_bits(splits[0].cb, splits[1].cb));
  EXPECT_TRUE(fixture::same_bits(splits[0].cr, splits[1].cr));
  EXPECT_TRUE(fixture::same_bits(outs[0], outs[1]));
}

}  // namespace
}  // namespace render::passes
