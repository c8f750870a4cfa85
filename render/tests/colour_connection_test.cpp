/*
 * Checks the conversion between device colours and the D50 XYZ connection space in both
 * directions, and the black points and compensation that build on it. Most cases make an endpoint
 * from a profile, push flat float vectors through it and compare with fixed numbers or with a
 * round trip. The later cases go one level up, to picture transforms that join two profiles. Black
 * points are cached in the profile handle, so several checks depend on whether the value has been
 * asked for before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "render/colour/cmyk_model.h"
#include "render/colour/colour_transform.h"
#include "render/colour/connection.h"
#include "render/colour/profile_cache.h"
#include "render/tests/colour_fixtures.h"

namespace render::colour {
namespace {

// A failure is recorded but does not stop the test: the caller gets a default endpoint instead of
// reading an empty result. The two flags choose which directions are built, and
// MissingTransformIsUnsupported relies on leaving one out.
ColorEndpoint endpoint(const SharedProfile& p, bool to, bool from) {
  auto e = make_endpoint(*p, to, from);
  EXPECT_TRUE(e.has_value());
  return e ? *e : ColorEndpoint{};
}

// The division comes first, so a trailing partial pixel gets no room: 8 CMYK values are 2 pixels
// and give 6 connection values. The -1 fill makes a value that was never written show up in the
// comparison.
std::vector<float> to_pcs(const ColorEndpoint& e, std::vector<float> device) {
  std::vector<float> pcs(device.size() / imageio::colour_channels(e.model) * 3, -1.0f);
  auto n = endpoint_to_pcs(e, device, pcs);
  EXPECT_TRUE(n.has_value());
  return pcs;
}

// The mirror of to_pcs: 3 connection values per pixel in, one value per channel out, so one white
// gives 4 inks for a CMYK endpoint.
std::vector<float> from_pcs(const ColorEndpoint& e, std::vector<float> pcs) {
  std::vector<float> device(pcs.size() / 3 * imageio::colour_channels(e.model), -1.0f);
  auto n = endpoint_from_pcs(e, pcs, device);
  EXPECT_TRUE(n.has_value());
  return device;
}

TEST(ProfileConnection, LabWhiteIsTheD50White) {
  const ColorEndpoint lab = endpoint(lab_d50_profile(), true, true);
  fixture::expect_near(to_pcs(lab, {100, 0, 0}), {0.9642f, 1.0f, 0.8249f}, 1e-6f);
  fixture::expect_near(from_pcs(lab, {0.9642f, 1.0f, 0.8249f}), {100, 0, 0}, 1e-4f);
  // L 8 lies on the linear part of the curve.
  EXPECT_NEAR(to_pcs(lab, {8, 0, 0})[1], 8.0f / 903.2963f, 1e-8f);
  // L 8.5 lies just above the break, where the cube applies: (8.5 + 16) / 116 = 0.2112, cubed
  // 0.00942. With the check before it, both sides of the break are pinned.
  EXPECT_NEAR(to_pcs(lab, {8.5f, 0, 0})[1], std::pow(24.5f / 116.0f, 3.0f), 1e-7f);
  // Round trips of colours.
  const std::vector<float> colours = {50, 20, -30, 75, -60, 40, 5, 3, -2};
  // The third colour has L 5, so the way back also has to take the linear branch.
  fixture::expect_near(from_pcs(lab, to_pcs(lab, colours)), colours, 2e-3f);
}

TEST(ProfileConnection, IccEndpointsMeetAtD50) {
  const ColorEndpoint srgb = endpoint(srgb_profile(), true, true);
  fixture::expect_near(to_pcs(srgb, {1, 1, 1}), {0.9642f, 1.0f, 0.8249f}, 2e-4f);
  fixture::expect_near(to_pcs(srgb, {0, 0, 0}), {0, 0, 0}, 1e-6f);
  // The sRGB curve: 0.5 encoded is 0.2140 linear.
  EXPECT_NEAR(to_pcs(srgb, {0.5f, 0.5f, 0.5f})[1], 0.2140411f, 2e-4f);
  fixture::expect_near(from_pcs(srgb, to_pcs(srgb, {0.2f, 0.5f, 0.8f, 1, 0, 0})),
                       {0.2f, 0.5f, 0.8f, 1, 0, 0}, 1e-3f);
  // Values beyond 0..1 are clamped before the library sees them.
  fixture::expect_near(from_pcs(srgb, {2.0f, 2.0f, 2.0f, -1.0f, -1.0f, -1.0f}),
                       from_pcs(srgb, {1, 1, 1, 0, 0, 0}), 0);
  // Display P3 red lies outside sRGB: linear (1.2249, -0.0421, -0.0196), which the sRGB curve
  // (linear below 0) encodes as (1.0931, -0.5439, -0.2532). Its connection Z is slightly below
  // 0 (-0.00105) and is clamped on the way out, which lifts the blue by 12.92 × 1.406 × 0.00105.
  auto p3 = make_picture_transform(*display_p3_profile(), *srgb_profile());
  // ASSERT leaves the test here, because the next lines dereference the transform.
  ASSERT_TRUE(p3.has_value());
  std::vector<float> red(3);
  ASSERT_TRUE(apply_colour_transform(*p3, std::vector<float>{1, 0, 0}, red).has_value());
  // The lift is 12.92 × 1.406 × 0.00105 = 0.0191, so blue becomes -0.2532 + 0.0191 = -0.2341. The
  // tolerance is far smaller than the lift, so the test tells the two results apart.
  fixture::expect_near(red, {1.0931f, -0.5439f, -0.2341f}, 3e-3f);
}

TEST(ProfileConnection, GenericCmykEndpointUsesTheModel) {
  const ColorEndpoint cmyk = endpoint(generic_cmyk_profile(), true, true);
  // A null to_pcs does not mean that the direction is missing here: this profile converts without
  // one, as the bare paper on the next line shows.
  EXPECT_EQ(cmyk.to_pcs, nullptr);
  fixture::expect_near(to_pcs(cmyk, {0, 0, 0, 0}), {0.9642f, 1.0f, 0.8249f}, 2e-6f);
  const std::vector<float> inks = from_pcs(cmyk, {0.9642f, 1.0f, 0.8249f});
  for (float v : inks) EXPECT_LT(v, 0.01f);
}

TEST(ProfileConnection, MissingTransformIsUnsupported) {
  const ColorEndpoint only_in = endpoint(srgb_profile(), true, false);
  const ColorEndpoint only_out = endpoint(srgb_profile(), false, true);
  float device[3] = {0, 0, 0};
  float pcs[3] = {0, 0, 0};
  EXPECT_EQ(endpoint_from_pcs(only_in, pcs, device).error(), ColourError::UnsupportedConversion);
  EXPECT_EQ(endpoint_to_pcs(only_out, device, pcs).error(), ColourError::UnsupportedConversion);
  // An endpoint whose model does not match its transform is refused, never read past.
  ColorEndpoint grey = only_in;
  // Only the model changes; the copy still carries the three-channel transform.
  grey.model = ColorModel::Gray;
  EXPECT_EQ(endpoint_to_pcs(grey, device, pcs).error(), ColourError::UnsupportedConversion);
  // Whole pixels only: 7 device values are two pixels, and 5 connection values one.
  float more[7] = {};
  float room[5] = {};
  // The result counts pixels, not values, and the smaller side decides.
  EXPECT_EQ(*endpoint_to_pcs(only_in, more, room), 1u);
}

TEST(BlackPoint, LabIsZeroAndIccIsComputedOnce) {
  EXPECT_EQ(*black_point_y(*lab_d50_profile()), 0.0f);
  // Asked after black_point_y on purpose: the zero of Lab is returned without filling the cache.
  EXPECT_FALSE(lab_d50_profile()->cached_black_point_y().has_value());
  auto raised = profile_from_icc(fixture::save_and_close(fixture::raised_black_rgb(0.02)));
  ASSERT_TRUE(raised.has_value());
  // One handle for all the threads; `raised` keeps it alive until the end of the test.
  const ProfileHandle& p = **raised;
  EXPECT_FALSE(p.cached_black_point_y().has_value());
  std::vector<float> seen(8, -1.0f);
  std::vector<std::thread> threads;
  // Each thread writes its own element of a vector that no longer grows, so no lock is needed. The
  // elements may be read only after the joins.
  for (std::size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&, t] { seen[t] = *black_point_y(p); });
  for (auto& t : threads) t.join();
  // Exact equality: every thread must see the one cached value, not a close one of its own.
  for (float y : seen) EXPECT_EQ(y, seen[0]);
  EXPECT_NEAR(seen[0], 0.02f, 1e-4f);
  // An empty optional never equals a float, so this also proves that the cache was filled.
  EXPECT_EQ(p.cached_black_point_y(), seen[0]);
  EXPECT_NEAR(*black_point_y(*srgb_profile()), 0.0f, 1e-6f);
}

TEST(BlackPoint, CmykBlackIsTheDarkestReproducibleColour) {
  const float generic = *black_point_y(*generic_cmyk_profile());
  EXPECT_GT(generic, 0.005f);
  EXPECT_LT(generic, 0.05f);
  EXPECT_EQ(generic_cmyk_profile()->cached_black_point_y(), generic);
  // The same printing condition through an ICC profile finds about the same black.
  auto icc = profile_from_icc(fixture::model_cmyk_icc());
  ASSERT_TRUE(icc.has_value());
  // The ICC version interpolates between sampled grid nodes, so the two blacks agree only roughly.
  EXPECT_NEAR(*black_point_y(**icc), generic, 0.004f);
}

TEST(BlackPoint, CompensationMapsBlackToBlackAndKeepsWhite) {
  // Two fixed points determine the line: Y 0.02 goes to 0 and Y 1 stays, so Y' = (Y - 0.02) /
  // 0.98. X and Z follow in the proportions of the white.
  const BlackPointCompensation bpc = compensation_between(0.02f, 0.0f);
  float black[3] = {0.9642f * 0.02f, 0.02f, 0.8249f * 0.02f};
  float white[3] = {0.9642f, 1.0f, 0.8249f};
  bpc.apply(black);
  bpc.apply(white);
  for (float v : black) EXPECT_NEAR(v, 0.0f, 1e-7f);
  EXPECT_NEAR(white[0], 0.9642f, 1e-6f);
  EXPECT_NEAR(white[1], 1.0f, 1e-6f);
  EXPECT_NEAR(white[2], 0.8249f, 1e-6f);
  // And the other way, onto a raised black.
  const BlackPointCompensation up = compensation_between(0.0f, 0.05f);
  float zero[3] = {0, 0, 0};
  up.apply(zero);
  EXPECT_NEAR(zero[0], 0.9642f * 0.05f, 1e-7f);
  EXPECT_NEAR(zero[1], 0.05f, 1e-7f);
  EXPECT_NEAR(zero[2], 0.8249f * 0.05f, 1e-7f);
  // A black difference of 0.00009 counts as none, one of 0.0002 does not.
  EXPECT_TRUE(compensation_between(0.01f, 0.01009f).is_neutral());
  EXPECT_FALSE(compensation_between(0.01f, 0.0102f).is_neutral());
  // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
  EXPECT_TRUE((ScaleOffset{{1.0000005f, 1, 1}, {5e-8f, 0, 0}}.is_negligible()));
  EXPECT_FALSE((ScaleOffset{{1.000002f, 1, 1}, {0, 0, 0}}.is_negligible()));
}

TEST(BlackPoint, PictureTransformCompensatesBetweenProfiles) {
  auto raised = profile_from_icc(fixture::save_and_close(fixture::raised_black_rgb(0.02)));
  ASSERT_TRUE(raised.has_value());
  auto bpc = black_point_compensation(**raised, *srgb_profile());
  ASSERT_TRUE(bpc.has_value());
  EXPECT_FALSE(bpc->is_negligible());
  auto t = make_picture_transform(**raised, *srgb_profile());
  ASSERT_TRUE(t.has_value());
  // The compensation travels in the first scale and offset of the staged transform.
  EXPECT_EQ(t->staged.first.scale, bpc->scale);
  const std::vector<float> in = {0, 0, 0, 1, 1, 1};
  std::vector<float> out(6, -1.0f);
  ASSERT_TRUE(apply_colour_transform(*t, in, out).has_value());
  // Without compensation, device 0 would come out near 0.15, the sRGB encoding of Y 0.02.
  fixture::expect_near(out, {0, 0, 0, 1, 1, 1}, 2e-3f);
  // Between two profiles with the same black there is nothing to compensate.
  auto same = make_picture_transform(*display_p3_profile(), *srgb_profile());
  ASSERT_TRUE(same.has_value());
  EXPECT_TRUE(same->staged.first.is_neutral());
}

}  // namespace
}  // namespace render::colour
