/*
 * Checks the arithmetic around a mask model without running one: the size a picture is fed at, the
 * limits on its size, its conversion into normalised colour planes, and the way back from model
 * output to coverage bytes. Most expected numbers are worked out by hand, and the large picture is
 * checked against a second copy of the interpolation formula. A last test covers the choice of
 * thread count for a session.
 */
#include "doc/models/mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "doc/models/session.h"

namespace doc::models {
namespace {

TEST(MaskInput, FedSizes) {
  MaskModelSpec step_one = kPeopleMaskSpec;
  // A step of 1 makes the rounding visible. With the coarser step of the people model, 16 and 17
  // would both end up as 32.
  step_one.size_step = 1;
  struct Case {
    const char* name;
    // A reference, so step_one has to outlive the table that refers to it.
    const MaskModelSpec& mask_spec;
    std::uint32_t w, h;
    PixelSize fed;
  };
  // The longer side becomes 512, the other is scaled by the same factor, rounded, then raised to
  // the step: 1000 x 700 gives 358.4, then 358, then 384. For 10000 x 100 the short side is 5.12
  // and is raised to 32, so it never reaches 0.
  const Case cases[] = {
      {"people landscape", kPeopleMaskSpec, 4000, 3000, {512, 384}},
      {"people portrait", kPeopleMaskSpec, 3000, 4000, {384, 512}},
      {"people strip", kPeopleMaskSpec, 10000, 100, {512, 32}},
      {"people single pixel", kPeopleMaskSpec, 1, 1, {512, 512}},
      {"people small: scaled up", kPeopleMaskSpec, 100, 50, {512, 256}},
      {"people: rounded up to the step", kPeopleMaskSpec, 1000, 700, {512, 384}},  // 358.4
      {"half rounds away from zero", step_one, 1024, 33, {512, 17}},               // 16.5
      {"subject: always fixed", kSubjectMaskSpec, 4000, 3000, {1024, 1024}},
      {"subject single pixel", kSubjectMaskSpec, 1, 1, {1024, 1024}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fed_size(c.mask_spec, c.w, c.h), c.fed);
  }
}

TEST(MaskInput, PictureSizeLimits) {
  struct Case {
    std::uint32_t w, h;
    bool accepted;
  };
  // Two limits apply independently. 30000 x 13334 is 400020000 pixels and fails on the area,
  // although both sides are allowed, while 30001 x 1 has few pixels and fails on the side alone.
  const Case cases[] = {
      {30000, 13334, false},                        // more than 400000000 pixels
      {30000, 13333, true},  {20000, 20000, true},  // exactly 400000000
      {30001, 1, false},     {1, 30001, false},    {0, 5, false}, {5, 0, false}, {1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    auto r = check_mask_picture_size(c.w, c.h);
    EXPECT_EQ(r.has_value(), c.accepted);
    if (!r) {
      EXPECT_EQ(r.error(),
                ModelError::input(std::to_string(c.w) + " x " + std::to_string(c.h) + " pixels"));
    }
  }
  EXPECT_EQ(check_mask_picture_size(30000, 13334).error().message(),
            "the input is not usable: 30000 x 13334 pixels");
}

TEST(MaskInput, ShortPictureDataIsRefused) {
  // One byte less than 8 x 8 pixels of 4 bytes need, 255 in place of 256, so that only an exact
  // length check notices.
  const std::vector<std::uint8_t> data(8 * 8 * 4 - 1);
  auto r = mask_input_tensor(kPeopleMaskSpec, {8, 8, data}, {32, 32});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ModelError::input("the picture data is shorter than its size"));
}

TEST(MaskInput, PlanesInChannelOrderNormalised) {
  // A red pixel and a blue one, fed at 4 x 1: the red plane first, then green, then blue.
  const std::vector<std::uint8_t> data = {255, 0, 0, 7, 0, 0, 255, 9};
  // The fourth byte of each pixel, 7 and 9 here, must leave no trace in the three planes. Sample i
  // lies at (i + 0.5) * 2 / 4 - 0.5. At 0.25 the red value is 0.75 * 1 + 0.25 * -1 = 0.5.
  auto r = mask_input_tensor(kPeopleMaskSpec, {2, 1, data}, {4, 1});
  ASSERT_TRUE(r);
  // Sample positions -0.25 (clamped to 0), 0.25, 0.75, 1.25 (clamped to 1).
  const std::vector<float> expected = {1.0f, 0.5f,  -0.5f, -1.0f,  // red
                                       -1.f, -1.f,  -1.f,  -1.f,   // green
                                       -1.f, -0.5f, 0.5f,  1.0f};  // blue
  ASSERT_EQ(r->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ((*r)[i], expected[i]) << i;

  // With a single source pixel interpolation changes nothing, so the four values of a plane are
  // equal and any difference between planes comes from the mean and spread of that channel.
  const std::vector<std::uint8_t> grey = {128, 128, 128, 0};
  auto s = mask_input_tensor(kSubjectMaskSpec, {1, 1, grey}, {2, 2});
  ASSERT_TRUE(s);
  for (std::size_t c = 0; c < 3; ++c) {
    const float v = (128.0f / 255.0f - kSubjectMaskSpec.mean[c]) / kSubjectMaskSpec.spread[c];
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ((*s)[c * 4 + i], v);
  }
}

TEST(MaskOutput, ValuesBecomeCoverageBytes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> values;
    bool logistic;
    std::uint64_t ow, oh;
    std::uint32_t pw, ph;
    std::vector<std::uint8_t> bytes;
  };
  // In the first case the samples lie at 0, 0.25, 0.75 and 1 after clamping. 0.25 * 255 + 0.5 is
  // 64.25 and is cut to 64, and 0.75 gives 191.75, cut to 191. In the case about mixing, 1.7 and
  // -3 mixed first would average -0.65 and give 0 instead of 128.
  const Case cases[] = {
      {"interpolated along the row", {0.0f, 1.0f}, false, 2, 1, 4, 1, {0, 64, 191, 255}},
      {"interpolated between rows", {0.0f, 1.0f}, false, 1, 2, 1, 4, {0, 64, 191, 255}},
      {"clamped before scaling", {1.7f, -3.0f}, false, 2, 1, 2, 1, {255, 0}},
      {"not a number is 0", {nan, 1.0f}, false, 2, 1, 2, 1, {0, 255}},
      {"logistic 0 is half",
       {0.0f, 0.0f, 0.0f, 0.0f},
       true,
       2,
       2,
       3,
       3,
       std::vector<std::uint8_t>(9, 128)},
      {"logistic of not a number is 0", {nan}, true, 1, 1, 2, 1, {0, 0}},
      {"logistic of large values", {40.0f, -40.0f}, true, 2, 1, 2, 1, {255, 0}},
      // Each neighbour is mapped before the mix: 1.7 and -3 give 1 and 0, so the middle is half.
      {"mapped before mixing", {1.7f, -3.0f}, false, 2, 1, 3, 1, {255, 128, 0}},
      {"further values ignored", {1.0f, 0.0f, 0.0f}, false, 1, 1, 1, 1, {255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = check_mask_output(c.values, c.logistic, c.ow, c.oh, c.pw, c.ph);
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(r->width, c.pw);
    EXPECT_EQ(r->height, c.ph);
    EXPECT_EQ(r->coverage, c.bytes);
  }
}

TEST(MaskOutput, TooLittle) {
  const std::vector<float> three(3, 0.5f);
  const ModelError too_little = ModelError::model("the model answered with too little");
  // A 2 x 2 output needs four values and only three are there. Surplus values are accepted,
  // missing ones are not.
  EXPECT_EQ(check_mask_output(three, false, 2, 2, 4, 4).error(), too_little);
  EXPECT_EQ(check_mask_output({}, false, 320, 320, 4, 4).error(), too_little);
  // A product of the sides that would overflow is still too little, not a wrapped small one.
  EXPECT_EQ(check_mask_output(three, false, 1ull << 33, 1ull << 31, 4, 4).error(), too_little);
  // A side of 0 asks for no values, so comparing counts would let it through. It needs a refusal
  // of its own.
  EXPECT_EQ(check_mask_output(three, false, 0, 2, 4, 4).error(), too_little);
  EXPECT_EQ(too_little.message(), "the model could not run: the model answered with too little");
  // Three values are plenty for a 1 x 1 output, so the error can only come from the picture size,
  // here one past the largest side.
  EXPECT_EQ(check_mask_output(three, false, 1, 1, 30001, 1).error(),
            ModelError::input("30001 x 1 pixels"));
  EXPECT_EQ(error_no_output().message(), "the model could not run: no output");
}

TEST(MaskOutput, LargePictureMatchesSmallSteps) {
  // A 3 x 2 plane up to 4000 x 3000: rows and columns cut in parallel must agree with the
  // formula at any pixel.
  const std::vector<float> values = {0.0f, 0.5f, 1.0f, 1.0f, 0.25f, 0.0f};
  auto r = check_mask_output(values, false, 3, 2, 4000, 3000);
  ASSERT_TRUE(r);
  const auto expect_at = [&](std::uint32_t x, std::uint32_t y) {
    // Finds the two neighbouring source indices for target index i and returns the weight of the
    // second. The clamp keeps the position between the first and last sample, and i1 stops at the
    // last index, where both neighbours are the same sample.
    const auto tap = [](std::uint32_t i, float target, float source, std::size_t& i0,
                        std::size_t& i1) {
      float c =
          std::clamp((static_cast<float>(i) + 0.5f) * source / target - 0.5f, 0.0f, source - 1);
      i0 = static_cast<std::size_t>(c);
      i1 = std::min<std::size_t>(i0 + 1, static_cast<std::size_t>(source) - 1);
      return c - static_cast<float>(i0);
    };
    std::size_t x0, x1, y0, y1;
    const float fx = tap(x, 4000, 3, x0, x1);
    const float fy = tap(y, 3000, 2, y0, y1);
    const auto at = [&](std::size_t xx, std::size_t yy) { return values[yy * 3 + xx]; };
    const float top = (1 - fx) * at(x0, y0) + fx * at(x1, y0);
    const float bottom = (1 - fx) * at(x0, y1) + fx * at(x1, y1);
    const float v = (1 - fy) * top + fy * bottom;
    EXPECT_EQ(r->coverage[std::size_t{y} * 4000 + x],
              static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)))
        << x << ", " << y;
  };
  // The chosen points include the edges of the clamped zones. Column 666 falls at -0.0001 and is
  // clamped to 0, column 667 at 0.0006 is the first to mix. Row 749 is the last one clamped at the
  // top.
  for (std::uint32_t y : {0u, 1u, 749u, 1500u, 2999u}) {
    for (std::uint32_t x : {0u, 666u, 667u, 2000u, 3333u, 3999u}) expect_at(x, y);
  }
}

TEST(Session, IntraOpThreads) {
  // The count follows the processors between 2 and 8. Zero is a case of its own and gives 4, not
  // the lower bound.
  const std::pair<unsigned, int> cases[] = {{0, 4}, {1, 2}, {2, 2}, {5, 5},
                                            {8, 8}, {9, 8}, {16, 8}};
  for (const auto& [processors, threads] : cases) {
    EXPECT_EQ(intra_op_thread_count(processors), threads) << processors;
  }
}

}  // namespace
}  // namespace doc::models
