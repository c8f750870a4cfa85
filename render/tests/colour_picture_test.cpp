/*
 * Tests transform_pixels_parallel, which turns Gray, RGB, CMYK or Lab samples into linear RGB
 * floats and averages square blocks of pixels on the way. The cases build small pictures by hand
 * and run them through one wrapper that sizes the output, with or without a colour transform and
 * an 8-bit lookup table. A failing transform is not returned as an error: the rows get fallback
 * colours and a warning is logged, so those cases also capture the log. The last tests require
 * identical results at different thread counts, and a stop on broken preconditions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "imageio/pixel_buffer.h"
#include "render/colour/colour_transform.h"
#include "render/colour/picture_conversion.h"
#include "render/colour/profile_cache.h"
#include "render/tests/colour_fixtures.h"
#include "render/tests/support.h"

namespace render::colour {
namespace {

using imageio::ColourModel;
using imageio::PixelBuffer;

// The element type of `samples` sets the depth: 8-bit, 16-bit or float. Nothing here compares the
// number of samples with the size, which the death test uses to build a picture that is too short.
// A vector passed by name is copied, so the caller can go on using it.
template <class T>
PixelBuffer picture(std::vector<T> samples, std::uint32_t w, std::uint32_t h, ColourModel model,
                    bool alpha = false) {
  PixelBuffer p;
  p.samples = imageio::Samples(std::move(samples));
  p.width = w;
  p.height = h;
  p.colour = model;
  p.has_alpha = alpha;
  return p;
}

// Runs the conversion into an output of exactly the needed size. A null transform or table means
// converting without it.
std::vector<float> convert(const PixelBuffer& p, std::uint32_t factor = 1,
                           const ColourTransform* t = nullptr, const LinearTable* table = nullptr) {
  // Rounds up, so a partial block at the edge still gets a pixel: width 3 at factor 2 gives (3 +
  // 1) / 2 = 2.
  const std::uint32_t w = (p.width + factor - 1) / factor;
  const std::uint32_t h = (p.height + factor - 1) / factor;
  // Widening the first factor makes the whole product std::size_t, so it cannot overflow 32 bits.
  std::vector<float> out(std::size_t{w} * h * 3, 0.0f);
  transform_pixels_parallel(p, factor, out, w, t, table);
  return out;
}

float decode(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// A transform that fails on every row: its input stage (an ICC profile) lacks the transform it
// needs.
ColourTransform failing(std::uint32_t channels, const SharedProfile& profile) {
  // The channel counts are right, so the transform fails when it runs and not because its shape is
  // wrong. The generic CMYK profile would not do as input: its endpoint converts without a library
  // transform.
  ColourTransform t;
  t.input_channels = channels;
  t.output_channels = 3;
  // Built only for the direction out of the connection space, while an input stage needs the one
  // into it. The output stage below has the direction it needs.
  t.staged.input = std::make_shared<const ColorEndpoint>(*make_endpoint(*profile, false, true));
  t.staged.output =
      std::make_shared<const ColorEndpoint>(*make_endpoint(*srgb_profile(), false, true));
  return t;
}

TEST(PictureConversion, EightBitRgbByTable) {
  EXPECT_NEAR(linear_table()[128], 0.2158605f, 1e-7f);
  EXPECT_EQ(linear_table()[255], 1.0f);
  EXPECT_EQ(linear_table()[0], 0.0f);
  // 10 lies on the linear part of the curve and the larger values on the power part, so both are
  // compared with the computed path.
  const PixelBuffer p = picture<std::uint8_t>({255, 128, 0, 10, 200, 64}, 2, 1, ColourModel::Rgb);
  const std::vector<float> by_table = convert(p, 1, nullptr, &linear_table());
  EXPECT_EQ(by_table[0], 1.0f);
  EXPECT_EQ(by_table[1], linear_table()[128]);
  EXPECT_EQ(by_table[2], 0.0f);
  const std::vector<float> computed = convert(p);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(computed[i], by_table[i], 1e-6f) << i;
}

TEST(PictureConversion, TableIndexRoundsAndClamps) {
  // Floats taken as 8-bit values: nearest index, halves up, negative to 0, above 1 to 255.
  const PixelBuffer p = picture<float>({127.5f / 255.0f, -0.5f, 3.0f, 127.49f / 255.0f, 1.0f, NAN},
                                       2, 1, ColourModel::Rgb);
  // NaN needs its own handling, as converting it to an integer index is undefined in C++.
  const std::vector<float> out = convert(p, 1, nullptr, &linear_table());
  const LinearTable& t = linear_table();
  // 127.5 rounds up to 128, while 127.49 further down stays at 127.
  EXPECT_EQ(out[0], t[128]);
  EXPECT_EQ(out[1], t[0]);
  EXPECT_EQ(out[2], t[255]);
  EXPECT_EQ(out[3], t[127]);
  EXPECT_EQ(out[4], t[255]);
  EXPECT_EQ(out[5], t[0]);
  // Without a table: no upper clamp, negatives and NaN as 0.
  const std::vector<float> computed = convert(p);
  // Values above 1 go on along the curve: 3.0 becomes about 12.8.
  EXPECT_NEAR(computed[2], decode(3.0f), 1e-5f);
  EXPECT_EQ(computed[1], 0.0f);
  EXPECT_EQ(computed[5], 0.0f);
}

TEST(PictureConversion, FactorAveragesBlocksAndShortEdges) {
  // 3 × 3 grey, 16-bit: values 0..8 × 1000.
  std::vector<std::uint16_t> v;
  for (std::uint16_t i = 0; i < 9; ++i) v.push_back(static_cast<std::uint16_t>(i * 1000));
  const PixelBuffer p = picture(v, 3, 3, ColourModel::Gray);
  const std::vector<float> one = convert(p, 1);
  for (std::size_t i = 0; i < 9; ++i) {
    // The factor is 1 / 65535, the full 16-bit range: 8000 becomes 0.1221 before the curve.
    const float want = decode(static_cast<float>(i * 1000) * 1.5259022e-05f);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(one[i * 3 + c], want) << i;
  }
  const std::vector<float> two = convert(p, 2);
  ASSERT_EQ(two.size(), 12u);
  const auto lin = [&](std::size_t i) { return one[i * 3]; };
  // The mean is taken of linear values, after the curve, and divided by the number of pixels that
  // are really in the block. The output is 2 × 2 pixels, starting at 0, 3, 6 and 9.
  EXPECT_FLOAT_EQ(two[0], (lin(0) + lin(1) + lin(3) + lin(4)) / 4);
  EXPECT_FLOAT_EQ(two[3], (lin(2) + lin(5)) / 2);  // last column: one source column
  EXPECT_FLOAT_EQ(two[6], (lin(6) + lin(7)) / 2);  // last row: one source row
  EXPECT_FLOAT_EQ(two[9], lin(8));                 // corner: a single pixel
  // A wider output than needed leaves its extra columns at zero.
  std::vector<float> wide(3 * 2 * 3, -1.0f);
  // The row length of the output is 3 pixels although 2 are needed, so element 6 is the spare
  // pixel of the first row. It starts at -1, so the zero must have been written.
  transform_pixels_parallel(p, 2, wide, 3, nullptr, nullptr);
  EXPECT_EQ(wide[6], 0.0f);
  EXPECT_FLOAT_EQ(wide[0], two[0]);
}

TEST(PictureConversion, AlphaLaysThePictureOverWhite) {
  const PixelBuffer p = picture<std::uint8_t>({0, 0, 0, 0, 0, 0, 0, 128, 30, 60, 90, 255}, 3, 1,
                                              ColourModel::Rgb, true);
  // Blending happens on encoded values, before the curve: black at alpha 128 leaves 127 / 255 =
  // 0.498, which decodes to 0.212. Blending linear light would give 0.498 instead.
  const std::vector<float> out = convert(p, 1, nullptr, &linear_table());
  for (int c = 0; c < 3; ++c) EXPECT_EQ(out[c], 1.0f);  // alpha 0: white
  // Half-transparent black is 0.498 encoded over white: about 0.214 linear.
  for (int c = 3; c < 6; ++c) EXPECT_NEAR(out[c], 0.2140f, 0.003f);
  // Full alpha must leave the colour exactly as it was, hence no tolerance.
  EXPECT_EQ(out[6], linear_table()[30]);
  // Grey with alpha has two samples per pixel: 0.25 at alpha -1, then 0.25 at alpha 2.
  const PixelBuffer grey =
      picture<float>({0.25f, -1.0f, 0.25f, 2.0f}, 2, 1, ColourModel::Gray, true);
  const std::vector<float> g = convert(grey);
  EXPECT_EQ(g[0], 1.0f);                 // alpha clamped to 0
  EXPECT_FLOAT_EQ(g[3], decode(0.25f));  // alpha clamped to 1
}

TEST(PictureConversion, CmykAndLabGoThroughTheirTransforms) {
  // Stored CMYK is the complement of the ink: 1 is bare paper.
  const PixelBuffer cmyk =
      picture<std::uint8_t>({255, 255, 255, 255, 255, 255, 255, 0}, 2, 1, ColourModel::Cmyk);
  const ColourTransform t = *make_picture_transform(*generic_cmyk_profile(), *srgb_profile());
  const std::vector<float> out = convert(cmyk, 1, &t, &linear_table());
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], 1.0f, 0.01f);
  for (int c = 3; c < 6; ++c) EXPECT_LT(out[c], 0.03f);  // full black ink
  // 32896 is 128 × 257, the 16-bit form of 128 / 255, so a and b are neutral; 65535 is L 100. The
  // result is white.
  const PixelBuffer lab = picture<std::uint16_t>({65535, 32896, 32896}, 1, 1, ColourModel::Lab);
  const ColourTransform from_lab = *make_picture_transform(*lab_d50_profile(), *srgb_profile());
  for (float v : convert(lab, 1, &from_lab)) EXPECT_NEAR(v, 1.0f, 0.005f);
}

TEST(PictureConversion, FailingTransformsFallBackWithAWarning) {
  struct Case {
    const char* name;
    PixelBuffer picture;
    ColourTransform transform;
    bool with_transform;
    std::vector<float> want;  // linear
    const char* warning;
  };
  // Fallback grey is 0.5 encoded, which is 0.2140 in the linear output.
  const float grey = decode(0.5f);
  const SharedProfile icc_cmyk = *profile_from_icc(fixture::model_cmyk_icc());
  std::vector<Case> cases;
  // Two pixels but one row: the warning counts rows. The Lab case stands its two pixels one above
  // the other and so reports 2.
  cases.push_back(
      {"CMYK",
       picture<std::uint8_t>({255, 0, 40, 128, 0, 0, 0, 0}, 2, 1, ColourModel::Cmyk),
       failing(4, icc_cmyk),
       true,
       {grey, grey, grey, grey, grey, grey},
       "render::colour: colour transform failed on 1 row of a CMYK picture; left mid grey"});
  // The default transform is only a filler; with_transform is false, so a null pointer is passed.
  cases.push_back({"CMYK without a transform",
                   picture<std::uint8_t>({255, 0, 40, 128}, 1, 1, ColourModel::Cmyk),
                   {},
                   false,
                   {grey, grey, grey},
                   "render::colour: no colour transform for a CMYK picture; 1 row left mid grey"});
  cases.push_back(
      {"Lab",
       picture<float>({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 1, 2, ColourModel::Lab),
       failing(3, srgb_profile()),
       true,
       {grey, grey, grey, grey, grey, grey},
       "render::colour: colour transform failed on 2 rows of a Lab picture; left mid grey"});
  // RGB numbers are still usable as colours when the transform fails, so they are decoded as sRGB.
  // CMYK and Lab numbers cannot be read that way and become grey.
  cases.push_back(
      {"RGB keeps its values",
       picture<float>({0.25f, 0.5f, 1.0f}, 1, 1, ColourModel::Rgb),
       failing(3, srgb_profile()),
       true,
       {decode(0.25f), decode(0.5f), 1.0f},
       "render::colour: colour transform failed on 1 row of an RGB picture; kept as sRGB"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One capture per case: its constructor empties the shared store, and its destructor restores
    // the default sink. Two overlapping captures would disturb each other, as the sink and the
    // store are shared.
    const fixture::WarningCapture warnings;
    const std::vector<float> out = convert(c.picture, 1, c.with_transform ? &c.transform : nullptr);
    ASSERT_EQ(out.size(), c.want.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.want[i]) << i;
    // Comparing the whole list also proves that a picture gives one warning, however many of its
    // rows fail.
    EXPECT_EQ(warnings.lines(), std::vector<std::string>{c.warning});
  }
  // A working conversion is silent.
  const fixture::WarningCapture warnings;
  const ColourTransform t = *make_picture_transform(*generic_cmyk_profile(), *srgb_profile());
  // The same picture that failed above, so only the transform makes the difference.
  convert(cases[0].picture, 1, &t);
  EXPECT_TRUE(warnings.lines().empty());
}

TEST(PictureConversion, GreyIgnoresAnyTransform) {
  const PixelBuffer p = picture<float>({0.5f, 0.25f}, 2, 1, ColourModel::Gray);
  // Would cause a warning if it were run, so the silence below shows that grey never reaches it.
  const ColourTransform broken = failing(3, srgb_profile());
  const fixture::WarningCapture warnings;
  const std::vector<float> out = convert(p, 1, &broken);
  EXPECT_FLOAT_EQ(out[0], decode(0.5f));
  EXPECT_FLOAT_EQ(out[5], decode(0.25f));
  EXPECT_TRUE(warnings.lines().empty());
}

TEST(PictureConversion, SameBitsAtAnyThreadCount) {
  // One transform, and the handles behind it, serve every worker at once: the generic model,
  // and ICC profiles through the library.
  std::vector<std::uint16_t> v(97 * 61 * 4);
  // Scattered but repeatable samples: bits 16 to 31 of the product are kept, and there is no seed,
  // so each run converts the same picture.
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<std::uint16_t>((i * 2654435761u) >> 16);
  const PixelBuffer cmyk = picture(v, 97, 61, ColourModel::Cmyk);
  // The CMYK picture holds its own copy, so shortening the vector affects only the RGB picture
  // made next.
  v.resize(97 * 61 * 3);
  const PixelBuffer rgb = picture(v, 97, 61, ColourModel::Rgb);
  const SharedProfile icc_cmyk = *profile_from_icc(fixture::model_cmyk_icc());
  struct Case {
    const char* name;
    // A reference is enough, since both pictures outlive the cases.
    const PixelBuffer& picture;
    ColourTransform transform;
  };
  const Case cases[] = {
      {"generic CMYK", cmyk, *make_picture_transform(*generic_cmyk_profile(), *srgb_profile())},
      {"ICC CMYK", cmyk, *make_picture_transform(*icc_cmyk, *srgb_profile())},
      {"Display P3", rgb, *make_picture_transform(*display_p3_profile(), *srgb_profile())},
  };
  for (const Case& c : cases) {
    // Neither side divides by 3: 97 is 32 × 3 + 1 and 61 is 20 × 3 + 1, so factor 3 also covers
    // short blocks at both edges.
    for (std::uint32_t factor : {1u, 3u}) {
      SCOPED_TRACE(c.name);
      const auto one =
          render::fixture::at_threads(1, [&] { return convert(c.picture, factor, &c.transform); });
      const auto many =
          render::fixture::at_threads(8, [&] { return convert(c.picture, factor, &c.transform); });
      // Exact equality, with no tolerance: how the rows are shared among the workers must not
      // change any value.
      EXPECT_EQ(one, many) << factor;
    }
  }
}

TEST(PictureConversionDeath, BrokenPromisesStopTheProgram) {
  // In this style the child process runs the test program afresh instead of continuing from a bare
  // fork, which is unreliable once worker threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const PixelBuffer p = picture<std::uint8_t>({1, 2, 3, 4, 5, 6}, 2, 1, ColourModel::Rgb);
  std::vector<float> out(6);
  // The last argument is a pattern looked for in the error output, so the program has to stop for
  // the named reason.
  EXPECT_DEATH(transform_pixels_parallel(p, 0, out, 2, nullptr, nullptr), "factor");
  EXPECT_DEATH(transform_pixels_parallel(p, 1, out, 1, nullptr, nullptr), "narrower");
  // A row of 2 pixels takes 6 floats, so 5 is not a whole number of rows.
  std::vector<float> ragged(5);
  EXPECT_DEATH(transform_pixels_parallel(p, 1, ragged, 2, nullptr, nullptr), "whole rows");
  // Claims 2 × 1 RGB pixels, which need 6 samples, but holds 3.
  const PixelBuffer lying = picture<std::uint8_t>({1, 2, 3}, 2, 1, ColourModel::Rgb);
  EXPECT_DEATH(transform_pixels_parallel(lying, 1, out, 2, nullptr, nullptr), "samples");
}

}  // namespace
}  // namespace render::colour
