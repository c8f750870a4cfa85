/*
 * Tests the colour service that picture loading is given: it tells the space of ICC data, makes
 * transforms to sRGB and reports a failing one. The last test runs the whole path, from encoded
 * PNG and JPEG bytes through load_image to linear samples. Its pictures are made on the spot by
 * ImageMagick's convert, which has to be installed. Expected values are rebuilt from the picture
 * transform and the sRGB curve.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "imageio/colour_profiles.h"
#include "imageio/load_image.h"
#include "render/colour/colour_transform.h"
#include "render/colour/icc_colour_profiles.h"
#include "render/colour/profile_cache.h"
#include "render/tests/colour_fixtures.h"

namespace render::colour {
namespace {

using imageio::ProfileSpace;
using imageio::SourceProfile;
using Bytes = std::vector<std::uint8_t>;

// The 8-bit table of picture loading: the sRGB curve at i ÷ 255.
float table_entry(std::size_t i) {
  // Index 10 is 0.0392 and still takes the linear part; index 11 is 0.0431 and takes the power.
  // Index 128 gives 0.2159.
  const float v = static_cast<float>(i) / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

TEST(IccColourProfiles, TellsProfileSpaces) {
  const IccColourProfiles& profiles = icc_colour_profiles();
  struct Case {
    const char* name;
    Bytes icc;
    std::optional<ProfileSpace> want;
  };
  // The 300 bytes are more than the 128 of an ICC header, so that case is refused for its content
  // and not for its length. The empty one has nothing to read at all.
  const Case cases[] = {
      {"sRGB", *srgb_profile()->icc_data(), ProfileSpace::Rgb},
      {"CMYK", fixture::model_cmyk_icc(), ProfileSpace::Cmyk},
      {"Lab", fixture::save_and_close(cmsCreateLab4ProfileTHR(icc::context(), nullptr)),
       ProfileSpace::Lab},
      {"not a profile", Bytes(300, 1), std::nullopt},
      {"empty", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Unusable data is answered with an empty optional, not with an error.
    EXPECT_EQ(profiles.profile_space(c.icc), c.want);
  }
  // Without a path set there is no system CMYK profile.
  EXPECT_FALSE(profiles.has_system_cmyk());
}

TEST(IccColourProfiles, MakesTransformsToSrgb) {
  const IccColourProfiles& profiles = icc_colour_profiles();
  const Bytes p3 = *display_p3_profile()->icc_data();
  // The last argument is the number of channels per pixel, which has to fit the profile.
  auto from_p3 = profiles.make_srgb_transform(SourceProfile::Embedded, p3, 3);
  ASSERT_NE(from_p3, nullptr);
  std::vector<float> out(3);
  ASSERT_TRUE(from_p3->apply(std::vector<float>{1, 0, 0}, out));
  // Above 1 because the transform does not clamp; clamping is left to whoever uses the result.
  EXPECT_NEAR(out[0], 1.0931f, 3e-3f);
  auto generic = profiles.make_srgb_transform(SourceProfile::GenericCmyk, {}, 4);
  ASSERT_NE(generic, nullptr);
  // The transform takes amounts of ink, so four zeros are bare paper. Stored CMYK samples in a
  // PixelBuffer run the other way.
  ASSERT_TRUE(generic->apply(std::vector<float>{0, 0, 0, 0}, out));
  for (float v : out) EXPECT_NEAR(v, 1.0f, 0.01f);
  auto lab = profiles.make_srgb_transform(SourceProfile::LabD50, {}, 3);
  ASSERT_NE(lab, nullptr);
  // Lab arrives as samples in 0..1: 1 is L 100, and 128 / 255 is the neutral a and b, since 128 /
  // 255 × 255 - 128 = 0.
  ASSERT_TRUE(lab->apply(std::vector<float>{1.0f, 128.0f / 255.0f, 128.0f / 255.0f}, out));
  for (float v : out) EXPECT_NEAR(v, 1.0f, 0.005f);
  // What cannot be made is null.
  EXPECT_EQ(profiles.make_srgb_transform(SourceProfile::SystemCmyk, {}, 4), nullptr);
  // The generic model has four inks, so three channels cannot fit it; the next line is the
  // reverse, an RGB profile asked to take four.
  EXPECT_EQ(profiles.make_srgb_transform(SourceProfile::GenericCmyk, {}, 3), nullptr);
  EXPECT_EQ(profiles.make_srgb_transform(SourceProfile::Embedded, p3, 4), nullptr);
  EXPECT_EQ(profiles.make_srgb_transform(SourceProfile::Embedded, Bytes(64, 0), 3), nullptr);
}

TEST(IccColourProfiles, FailingTransformWarnsOncePerPicture) {
  auto t = icc_colour_profiles().make_srgb_transform(SourceProfile::Embedded,
                                                     *display_p3_profile()->icc_data(), 3);
  ASSERT_NE(t, nullptr);
  // Created after the transform, so only warnings from apply are collected.
  const fixture::WarningCapture warnings;
  std::vector<float> out(3);
  // Two values are too few for a pixel and four leave one over. Both calls fail, yet the exact
  // comparison below allows a single line, so the second failure is silent.
  EXPECT_FALSE(t->apply(std::vector<float>{1, 0}, out));
  EXPECT_FALSE(t->apply(std::vector<float>{1, 0, 0, 1}, out));
  EXPECT_EQ(warnings.lines(),
            std::vector<std::string>{
                "render::colour: colour transform from \"Display P3\" failed: the colour "
                "samples are not whole pixels; the picture's fallback colours are used"});
}

TEST(IccColourProfiles, PictureLoadingConvertsEmbeddedAndCmykPictures) {
  const base::testing::TempFolder dir;
  fixture::write_bytes(dir / "p3.icc", *display_p3_profile()->icc_data());
  // A Display P3 picture: its values differ from the same numbers read as sRGB.
  const std::string p3_png = (dir / "p3.png").string();
  // The picture has no profile yet, so -profile attaches this one and leaves the numbers 200, 100,
  // 50 as they are.
  ASSERT_EQ(std::system(("convert -size 2x2 'xc:rgb(200,100,50)' -profile '" +
                         (dir / "p3.icc").string() + "' '" + p3_png + "'")
                            .c_str()),
            0);
  auto loaded =
      imageio::load_image(fixture::read_bytes(p3_png), "png", std::nullopt, icc_colour_profiles());
  ASSERT_TRUE(loaded.has_value());
  const ColourTransform t = *make_picture_transform(*display_p3_profile(), *srgb_profile());
  std::vector<float> encoded(3);
  ASSERT_TRUE(apply_colour_transform(t, std::vector<float>{200 / 255.0f, 100 / 255.0f, 50 / 255.0f},
                                     encoded));
  for (int c = 0; c < 3; ++c) {
    // Follows the loader's steps: clamp, since colours outside sRGB have no table entry, then
    // round to the nearest of 256 steps, then look up. An encoded 0.5 gives 127.5 and so entry
    // 128.
    const float want =
        table_entry(static_cast<std::size_t>(std::round(std::clamp(encoded[c], 0.0f, 1.0f) * 255)));
    EXPECT_NEAR(loaded->pixels.samples()[c], want, 1e-6f) << c;
  }
  // If the profile were ignored, red would equal entry 200 exactly.
  EXPECT_GT(loaded->pixels.samples()[0], table_entry(200));  // wider red than sRGB's
  // A CMYK JPEG without a profile goes through the generic model: full black prints dark.
  const std::string cmyk_jpg = (dir / "k.jpg").string();
  ASSERT_EQ(
      std::system(("convert -size 2x1 'xc:cmyk(0%,0%,0%,100%)' -colorspace CMYK '" + cmyk_jpg + "'")
                      .c_str()),
      0);
  auto black = imageio::load_image(fixture::read_bytes(cmyk_jpg), "jpg", std::nullopt,
                                   icc_colour_profiles());
  ASSERT_TRUE(black.has_value());
  // Black ink alone still reflects a little, so the limit is 3 percent and not zero.
  for (float v : black->pixels.samples()) EXPECT_LT(v, 0.03f);
}

}  // namespace
}  // namespace render::colour
