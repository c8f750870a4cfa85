/*
 * Pins down how Settings and an image size become a Geometry, and how points travel through it.
 * Most tests set a few fields, call transform_geometry on a 4000 x 3000 image and compare the
 * result with worked numbers. geometry_map_point takes source pixels to fractions of the crop box,
 * and geometry_unmap_point takes such fractions back to source pixels, so the tests often run one
 * after the other. The optional forward and inverse matrices are checked directly through
 * project_point, in pixels.
 */
#include "settings/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace settings {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A tolerance of 0 demands exact equality. A NaN coordinate fails at any tolerance, so tests that
// expect NaN use std::isnan instead.
void expect_point(GeometryPoint p, double x, double y, double tolerance, const char* what = "") {
  EXPECT_NEAR(p.x, x, tolerance) << what;
  EXPECT_NEAR(p.y, y, tolerance) << what;
}

// Where `forward` sends an image corner: the quad of the transformed image.
GeometryPoint corner(const Geometry& g, double x, double y) {
  // Dereferencing an empty optional is undefined, so the caller asserts that forward has a value
  // first.
  return project_point(*g.forward, x, y);
}

TEST(Geometry, DefaultsAreTheIdentity) {
  const Geometry g = transform_geometry(default_settings(), 4000, 3000);
  EXPECT_FALSE(g.forward.has_value());
  EXPECT_FALSE(g.inverse.has_value());
  EXPECT_EQ(g.width, 4000);
  EXPECT_EQ(g.height, 3000);
  EXPECT_EQ(g.crop_x, 0);
  EXPECT_EQ(g.crop_y, 0);
  EXPECT_EQ(g.crop_width, 4000);
  EXPECT_EQ(g.crop_height, 3000);
  EXPECT_EQ(g.distortion, 0);
  EXPECT_EQ(g.angle, 0);
  // Zero tolerance: with default settings the mapping is a plain division by the size, 4000 / 4000
  // and 3000 / 3000, with no rounding error to allow for.
  expect_point(geometry_map_point(g, 4000, 3000), 1, 1, 0);
  expect_point(geometry_unmap_point(g, 0.5, 0.5), 2000, 1500, 0);
}

TEST(Geometry, TurnsFlipAndEmptyImages) {
  Settings s;
  s.orientation.turns = 1;
  Geometry g = transform_geometry(s, 4000, 3000);
  EXPECT_EQ(g.width, 3000);
  EXPECT_EQ(g.height, 4000);
  // The source's left edge becomes the top edge.
  expect_point(geometry_map_point(g, 0, 0), 1, 0, 0);
  // The bottom left corner lands at the top left and the top left at the top right, so one turn is
  // a clockwise quarter turn and width and height swap.
  expect_point(geometry_map_point(g, 0, 3000), 0, 0, 0);

  // Turns count modulo 4, so 5 is stored as 1.
  s.orientation.turns = 5;
  EXPECT_EQ(transform_geometry(s, 4000, 3000).turns, 1);

  // Flip alone mirrors left to right: any point with x = 0 ends at u = 1, whatever its y.
  s.orientation = {0, true};
  g = transform_geometry(s, 4000, 3000);
  EXPECT_EQ(geometry_map_point(g, 0, 1234).x, 1);

  // A zero size is raised to 1 x 1, which keeps divisions by width and height finite.
  g = transform_geometry(default_settings(), 0, 0);
  EXPECT_EQ(g.source_width, 1);
  EXPECT_EQ(g.source_height, 1);
  EXPECT_EQ(g.width, 1);
  EXPECT_EQ(g.height, 1);

  // Every turn and flip maps back onto the source point.
  for (std::uint8_t turns = 0; turns < 4; ++turns) {
    for (bool flip : {false, true}) {
      s.orientation = {turns, flip};
      g = transform_geometry(s, 4000, 3000);
      const GeometryPoint uv = geometry_map_point(g, 100, 2500);
      expect_point(geometry_unmap_point(g, uv.x, uv.y), 100, 2500, 1e-9);
      // With the default crop the box is the whole image, so a point inside the source has to stay
      // within 0 to 1.
      EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
    }
  }
}

TEST(Geometry, IdentityTestOnScale) {
  Settings s;
  s.transform.scale = 100;
  EXPECT_FALSE(transform_geometry(s, 4000, 3000).forward.has_value());
  // The next float above 100 must already produce matrices: the neutral test is an exact
  // comparison, without a tolerance.
  s.transform.scale = std::nextafter(100.0f, 200.0f);
  Geometry g = transform_geometry(s, 4000, 3000);
  EXPECT_TRUE(g.forward.has_value());
  EXPECT_TRUE(g.inverse.has_value());

  // 100.01 scales by 1.0001 about the centre.
  s.transform.scale = 100.01f;
  g = transform_geometry(s, 4000, 3000);
  // The setting is a float, so k starts from 100.01f widened to double; the literal 100.01 would
  // differ slightly.
  const double k = static_cast<double>(100.01f) / 100;
  const Matrix3& f = *g.forward;
  EXPECT_NEAR(f[0], k, 1e-9);
  EXPECT_NEAR(f[4], k, 1e-9);
  EXPECT_NEAR(f[1], 0, 1e-9);
  EXPECT_NEAR(f[3], 0, 1e-9);
  // The offset keeps the centre in place: 2000 * k + 2000 * (1 - k) = 2000, and likewise 1500 for
  // y.
  EXPECT_NEAR(f[2], 2000 * (1 - k), 1e-6);
  EXPECT_NEAR(f[5], 1500 * (1 - k), 1e-6);
  EXPECT_NEAR(f[6], 0, 1e-12);
  EXPECT_NEAR(f[7], 0, 1e-12);
  // Compared exactly, because the matrix is scaled so that its last element is 1.
  EXPECT_EQ(f[8], 1);
}

TEST(Geometry, CropBox) {
  Settings s;
  s.crop = {0.6f, 0.25f, 0.4f, 0.75f, 0};  // right left of left
  Geometry g = transform_geometry(s, 4000, 3000);
  // A crossed box keeps its left edge and gets a minimum width of 0.001 of the image, here 4
  // pixels, rather than a negative one.
  EXPECT_DOUBLE_EQ(g.crop_width, 0.001 * 4000);
  EXPECT_DOUBLE_EQ(g.crop_x, static_cast<double>(0.6f) * 4000);
  EXPECT_DOUBLE_EQ(g.crop_height, static_cast<double>(0.75f - 0.25f) * 3000);

  // The full frame ignores the box but keeps the angle.
  s.crop = {0.1f, 0.2f, 0.3f, 0.4f, 10};
  g = transform_geometry(s, 4000, 3000, CropFrame::Full);
  EXPECT_EQ(g.crop_x, 0);
  EXPECT_EQ(g.crop_y, 0);
  EXPECT_EQ(g.crop_width, 4000);
  EXPECT_EQ(g.crop_height, 3000);
  // The angle setting is in degrees and Geometry holds radians: 10 becomes about 0.1745.
  EXPECT_DOUBLE_EQ(g.angle, static_cast<double>(10.0f) * 0.017453292519943295);
  expect_point(geometry_map_point(g, 0, 0), 0.072714, -0.108169, 1e-6);
}

TEST(Geometry, KeystoneAspectScaleOffsetQuads) {
  struct Case {
    const char* name;
    Transform t;
    double quad[4][2];
  };
  // Each quad lists where the corners go, clockwise from the top left, and unnamed fields keep
  // their defaults. Vertical 100 widens the top edge by 0.175 * 4000 = 700 on each side, while the
  // bottom edge stays. Aspect 100 makes the width 1.5 times and the height 0.5 times as large, and
  // x 100 shifts by half the width, 2000.
  const Case cases[] = {
      {"horizontal 100", {.horizontal = 100}, {{0, 0}, {4000, -525}, {4000, 3525}, {0, 3000}}},
      {"vertical 100", {.vertical = 100}, {{-700, 0}, {4700, 0}, {4000, 3000}, {0, 3000}}},
      {"aspect 100", {.aspect = 100}, {{-1000, 750}, {5000, 750}, {5000, 2250}, {-1000, 2250}}},
      {"scale 50", {.scale = 50}, {{1000, 750}, {3000, 750}, {3000, 2250}, {1000, 2250}}},
      {"x 100, y -100",
       {.x = 100, .y = -100},
       {{2000, -1500}, {6000, -1500}, {6000, 1500}, {2000, 1500}}},
      {"rotate 10",
       {.rotate = 10},
       {{290.857, -324.508}, {4230.09, 370.08}, {3709.14, 3324.51}, {-230.09, 2629.92}}},
  };
  const double corners[4][2] = {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}};
  for (const Case& c : cases) {
    Settings s;
    s.transform = c.t;
    const Geometry g = transform_geometry(s, 4000, 3000);
    ASSERT_TRUE(g.forward.has_value()) << c.name;
    ASSERT_TRUE(g.inverse.has_value()) << c.name;
    for (int i = 0; i < 4; ++i) {
      expect_point(corner(g, corners[i][0], corners[i][1]), c.quad[i][0], c.quad[i][1], 0.01,
                   c.name);
      // The inverse has to bring the quad back to the corners. The tolerance is wider here because
      // the listed quads are themselves rounded.
      expect_point(project_point(*g.inverse, c.quad[i][0], c.quad[i][1]), corners[i][0],
                   corners[i][1], 0.02, c.name);
    }
  }
}

TEST(Geometry, RotateTen) {
  Settings s;
  s.transform.rotate = 10;
  const Geometry g = transform_geometry(s, 4000, 3000);
  // Row-major. The third column holds offsets in pixels, written with three decimals, so the loop
  // allows 1e-3 there and 1e-5 for the other elements.
  const Matrix3 expected{0.98481, -0.17365, 290.857, 0.17365, 0.98481, -324.508, 0, 0, 1};
  for (int i = 0; i < 9; ++i)
    EXPECT_NEAR((*g.forward)[i], expected[i], i % 3 == 2 ? 1e-3 : 1e-5) << i;
  // This is the matrix's offset column as fractions: 290.857 / 4000 and -324.508 / 3000.
  expect_point(geometry_map_point(g, 0, 0), 0.072714, -0.108169, 1e-6);

  // A crop angle of 10 with a neutral transform maps points the same way.
  Settings straightened;
  straightened.crop.angle = 10;
  const Geometry h = transform_geometry(straightened, 4000, 3000);
  for (const auto& p : {GeometryPoint{0, 0}, GeometryPoint{1234, 567}, GeometryPoint{4000, 3000}}) {
    const GeometryPoint a = geometry_map_point(g, p.x, p.y);
    const GeometryPoint b = geometry_map_point(h, p.x, p.y);
    expect_point(a, b.x, b.y, 1e-9);
  }
}

TEST(Geometry, VerticalHundred) {
  Settings s;
  s.transform.vertical = 100;
  const Geometry g = transform_geometry(s, 4000, 3000);
  expect_point(geometry_map_point(g, 0, 0), -0.175, 0, 1e-9);
  // The widened top edge runs from -700 to 4700, so output x = 0 lies 700 / 5400 of the way along
  // it, and 4000 * 700 / 5400 = 518.52.
  expect_point(geometry_unmap_point(g, 0, 0), 518.52, 0, 0.01);
}

TEST(Geometry, DistortionHundred) {
  Settings s;
  s.lens.distortion = 100;
  const Geometry g = transform_geometry(s, 4000, 3000);
  EXPECT_EQ(g.distortion, 0.25);
  // At a corner the offset from the centre grows by 1 + 0.25: (-2000, -1500) becomes (-2500,
  // -1875), which is (-500, -375) in source pixels.
  expect_point(geometry_unmap_point(g, 0, 0), -500, -375, 1e-9);
  // The eighth iterate, not (0, 0).
  const GeometryPoint p = geometry_map_point(g, -500, -375);
  // The leftover error is about a third of a pixel (0.000082 * 4000). The tolerance is far smaller
  // than that, so changing the number of steps fails this test.
  expect_point(p, -0.000082, -0.000082, 0.000001);
  EXPECT_NE(p.x, 0);
}

TEST(Geometry, BeyondTheHorizonIsNaN) {
  // Denominator w = 0.5 x - y + 1.
  const Matrix3 m{1, 0, 0, 0, 1, 0, 0.5, -1, 1};
  const GeometryPoint behind = project_point(m, 0, 2);        // w = -1
  const GeometryPoint on = project_point(m, 0, 1);            // w = 0
  const GeometryPoint tiny = project_point(m, 0, 1 - 1e-13);  // |w| < 1e-12
  for (const GeometryPoint p : {behind, on, tiny}) {
    EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.y));
  }
  EXPECT_FALSE(std::isnan(project_point(m, 0, 0.5).x));
  // A NaN in x reaches w through 0.5 x, and both coordinates must come out NaN.
  const GeometryPoint nan_w = project_point(m, nan, 0);
  EXPECT_TRUE(std::isnan(nan_w.x) && std::isnan(nan_w.y));

  // Through a strong keystone a point far out lies behind the horizon, in both directions.
  Settings s;
  s.transform.vertical = 100;
  const Geometry g = transform_geometry(s, 4000, 3000);
  // The next step divides by this element, hence the assertion.
  ASSERT_NE((*g.forward)[7], 0);
  const double y_behind = -2 / (*g.forward)[7];  // w = -1 at x = 0
  const GeometryPoint mapped = geometry_map_point(g, 0, y_behind);
  EXPECT_TRUE(std::isnan(mapped.x) && std::isnan(mapped.y));
  // Dividing by 3000 turns a pixel y into the fraction that geometry_unmap_point expects.
  const double v_behind = (-2 / (*g.inverse)[7]) / 3000;
  const GeometryPoint unmapped = geometry_unmap_point(g, 0, v_behind);
  EXPECT_TRUE(std::isnan(unmapped.x) && std::isnan(unmapped.y));
}

// Without lens distortion the two mappings invert each other up to rounding; with it, up to
// the eight steps' convergence, which is tight near the centre.
TEST(Geometry, MapAndUnmapInvertEachOther) {
  // The seed is constant, so a failing round can be repeated. Adding or removing a draw changes
  // the values that follow it.
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> slider(-100, 100);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int i = 0; i < 300; ++i) {
    Settings s;
    // The ranges are narrowed to keep the keystones moderate, and the scale stays within 75 to
    // 125, around its neutral 100.
    s.transform = {slider(rng) * 0.3f,  slider(rng) * 0.3f, slider(rng) * 0.3f, slider(rng) * 0.5f,
                   75 + unit(rng) * 50, slider(rng) * 0.3f, slider(rng) * 0.3f};
    // Left and top stay at or below 0.3 and right and bottom at or above 0.7, so the box never
    // shrinks to the minimum size. The angle stays within 40 degrees either way.
    s.crop = {unit(rng) * 0.3f, unit(rng) * 0.3f, 0.7f + unit(rng) * 0.3f, 0.7f + unit(rng) * 0.3f,
              slider(rng) * 0.4f};
    // Over twelve rounds the two remainders pair each of the four turns with both flip states.
    s.orientation = {static_cast<std::uint8_t>(i % 4), i % 3 == 0};
    const bool lens = i % 2 == 1;
    if (lens) s.lens.distortion = slider(rng) * 0.5f;
    const Geometry g = transform_geometry(s, 6000, 4000);
    for (int j = 0; j < 10; ++j) {
      // Near the middle, where the keystones keep the point in front of the horizon.
      const double x = 1500 + unit(rng) * 3000;
      const double y = 1000 + unit(rng) * 2000;
      const GeometryPoint uv = geometry_map_point(g, x, y);
      ASSERT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y)) << i;
      expect_point(geometry_unmap_point(g, uv.x, uv.y), x, y, lens ? 1e-3 : 1e-7);
      if (!lens) {
        // Starts from the output side this time. The comparison is made after a second unmapping,
        // so the tolerance is again in source pixels.
        const GeometryPoint back = geometry_unmap_point(g, 0.25 + 0.5 * unit(rng), 0.5);
        const GeometryPoint again = geometry_map_point(g, back.x, back.y);
        const GeometryPoint there = geometry_unmap_point(g, again.x, again.y);
        expect_point(there, back.x, back.y, 1e-7);
      }
    }
  }
}

TEST(Geometry, OutputSize) {
  Settings s;
  s.crop = {0, 0, 0.5f, 1, 0};
  Geometry g = transform_geometry(s, 4000, 3000);  // box 2000 x 3000
  EXPECT_EQ(geometry_long_edge(g), 3000u);
  // The long edge is scaled to the request, 300 / 3000 = 0.1, and the short edge follows: 2000 *
  // 0.1 = 200.
  EXPECT_EQ(geometry_output_size(g, 300), (OutputSize{200, 300}));
  g = transform_geometry(default_settings(), 4000, 3000);
  EXPECT_EQ(geometry_long_edge(g), 4000u);
  EXPECT_EQ(geometry_output_size(g, 1000), (OutputSize{1000, 750}));
  // The short edge would be 0.75 and rounds to 1.
  EXPECT_EQ(geometry_output_size(g, 1), (OutputSize{1, 1}));

  Geometry h;
  h.crop_width = 2.5;  // rounded half away from zero
  h.crop_height = 1;
  EXPECT_EQ(geometry_long_edge(h), 3u);
  // The scale uses the unrounded 2.5. Dividing by the rounded 3 would give a width of about 4
  // instead of 5.
  EXPECT_EQ(geometry_output_size(h, 5), (OutputSize{5, 2}));  // 5 / 2.5 = 2
  h.crop_width = 0.2;
  h.crop_height = 0.3;
  // 0.3 rounds to 0, but the long edge is held at 1 or more.
  EXPECT_EQ(geometry_long_edge(h), 1u);
  h.crop_width = 1234.4;
  h.crop_height = nan;
  // A NaN edge is passed over, leaving 1234.4 to round to 1234. The output size still has to be
  // whole and at least 1 on both sides.
  EXPECT_EQ(geometry_long_edge(h), 1234u);
  EXPECT_EQ(geometry_output_size(h, 100), (OutputSize{1, 100}));
}

}  // namespace
}  // namespace settings
