#include "library/crop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/tests/loaded_fixture.h"
#include "render/blur.h"
#include "render/image.h"

namespace photo_app::library {
namespace {

using testing::LoadedFixture;

// A 300 x 200 (3:2) photo in the editor.
struct CropFixture : LoadedFixture {
  CropFixture() { editor.loaded_photo->image_size = {300, 200}; }
  LoadedPhoto& loaded() { return *editor.loaded_photo; }
};

// The inside test of the straighten commit, for the box's corners on a w x h frame turned by
// `degrees`, with the box scaled by k about its centre.
bool corners_inside(const settings::Crop& c, double w, double h, double degrees, double k) {
  const double phi = degrees * std::numbers::pi / 180;
  const double cw = (double{c.right} - c.left) * w * k;
  const double ch = (double{c.bottom} - c.top) * h * k;
  const double ox = (double{c.left} + c.right) / 2 * w - w / 2;
  const double oy = (double{c.top} + c.bottom) / 2 * h - h / 2;
  for (const double sx : {-0.5, 0.5}) {
    for (const double sy : {-0.5, 0.5}) {
      const double x = ox + sx * cw;
      const double y = oy + sy * ch;
      if (std::fabs(x * std::cos(phi) + y * std::sin(phi)) > w / 2 + 1e-6) return false;
      if (std::fabs(y * std::cos(phi) - x * std::sin(phi)) > h / 2 + 1e-6) return false;
    }
  }
  return true;
}

TEST(CropAspect, OneToOneOnALandscapeFrameKeepsTheCentreAndTheAngle) {
  CropFixture f;
  settings::Settings s;
  s.crop.angle = 0;
  f.seed(s);
  set_crop_aspect(f.editor, f.host, 1.0f);
  const settings::Crop c = f.settings().crop;
  EXPECT_FLOAT_EQ(c.left, 1.0f / 6);
  EXPECT_FLOAT_EQ(c.right, 5.0f / 6);
  EXPECT_FLOAT_EQ(c.top, 0);
  EXPECT_FLOAT_EQ(c.bottom, 1);
  EXPECT_EQ(f.loaded().crop_aspect, 1.0f);
  EXPECT_EQ(f.top().label, "Crop");
  EXPECT_EQ(f.top().merge_key, "crop-aspect");

  // A tall ratio on an off-centre box: the width stays, and the box is moved back inside.
  settings::Settings shifted;
  shifted.crop = {0.5f, 0.1f, 1.0f, 0.9f, 7.5f};
  f.seed(shifted);
  set_crop_aspect(f.editor, f.host, 0.5f);  // pixels: 150 wide, 300 high, more than the frame
  const settings::Crop t = f.settings().crop;
  EXPECT_NEAR(t.right - t.left, 0.8f * 0.5f / 1.5f, 1e-6);  // 160 pixels high, 80 wide
  EXPECT_NEAR(t.bottom - t.top, 0.8f, 1e-6);
  EXPECT_NEAR((t.left + t.right) / 2, 0.75f, 1e-6);
  EXPECT_EQ(t.angle, 7.5f);
}

TEST(CropAspect, FreeOnlyForgetsTheRatioAndResetClearsTheLook) {
  CropFixture f;
  f.loaded().crop_aspect = 1.5f;
  f.editor.applied_look = AppliedLook{.look_id = "vivid", .photo = f.photo};
  set_crop_aspect(f.editor, f.host, std::nullopt);
  EXPECT_FALSE(f.loaded().crop_aspect);
  EXPECT_EQ(f.steps(), 0U);
  EXPECT_FALSE(f.editor.applied_look);

  settings::Settings s;
  s.crop = {0.2f, 0.2f, 0.6f, 0.7f, 12};
  f.seed(s);
  f.editor.applied_look = AppliedLook{.look_id = "vivid", .photo = f.photo};
  reset_crop(f.editor, f.host);
  EXPECT_EQ(f.settings().crop, settings::Crop{});
  EXPECT_EQ(f.top().merge_key, "crop-reset");
  EXPECT_FALSE(f.editor.applied_look);

  const auto entries = crop_aspect_entries(f.loaded(), f.host.texts());
  ASSERT_EQ(entries.size(), 7U);
  EXPECT_EQ(entries[0].label, "Free");
  EXPECT_FALSE(entries[0].ratio);
  EXPECT_EQ(entries[1].label, "As taken");
  EXPECT_FLOAT_EQ(*entries[1].ratio, 1.5f);
  EXPECT_EQ(entries[3].label, "4:5");
  EXPECT_FLOAT_EQ(*entries[3].ratio, 0.8f);
}

TEST(Straighten, AnglesAreClampedToFortyFive) {
  for (const auto& [given, stored] : std::vector<std::pair<float, float>>{{50, 45}, {-60, -45}}) {
    CropFixture f;
    straighten_photo(f.editor, f.host, given);
    EXPECT_EQ(f.settings().crop.angle, stored);
    EXPECT_EQ(f.top().label, "Straightened");
  }
}

TEST(Straighten, TheBoxShrinksOntoTheTurnedPhotoAndNeverGrowsBack) {
  CropFixture f;
  f.host.guide = "first-edit";
  settings::Settings s;
  s.exposure = 0.7f;  // every setting of the working copy is written
  f.loaded().settings = s;
  f.editor.applied_look = AppliedLook{.look_id = "film", .photo = f.photo};
  straighten_photo(f.editor, f.host, 10);

  const settings::Settings stored = f.settings();
  const settings::Crop c = stored.crop;
  EXPECT_EQ(stored.exposure, 0.7f);
  EXPECT_TRUE(corners_inside(c, 300, 200, 10, 1));
  EXPECT_FALSE(corners_inside(c, 300, 200, 10, 1.0001));
  EXPECT_NEAR((c.right - c.left) * 300 / ((c.bottom - c.top) * 200), 1.5, 1e-5);
  EXPECT_NEAR((c.left + c.right) / 2, 0.5, 1e-6);
  EXPECT_NEAR((c.top + c.bottom) / 2, 0.5, 1e-6);
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"first-edit/straighten"});
  EXPECT_TRUE(f.editor.applied_look);  // straightening keeps the look

  f.advance_ms(700);
  straighten_photo(f.editor, f.host, 0);
  const settings::Crop back = f.settings().crop;
  EXPECT_EQ(back.angle, 0);
  EXPECT_FLOAT_EQ(back.left, c.left);
  EXPECT_FLOAT_EQ(back.bottom, c.bottom);

  // The same angle again records nothing and reports no step.
  f.advance_ms(700);
  const std::size_t steps = f.steps();
  straighten_photo(f.editor, f.host, 0);
  EXPECT_EQ(f.steps(), steps);
  EXPECT_EQ(f.host.steps.size(), 2U);
}

TEST(Straighten, LevelledThenASliderMoveIsOneLevelledStep) {
  CropFixture f;
  commit_straighten(f.editor, f.host, -3, f.host.texts().levelled);
  f.advance_ms(400);
  straighten_photo(f.editor, f.host, -2.5f);
  EXPECT_EQ(f.steps(), 1U);
  EXPECT_EQ(f.top().label, "Levelled");
  EXPECT_EQ(f.settings().crop.angle, -2.5f);
}

// A picture of soft stripes whose lines run at `degrees` from the horizontal (y downwards),
// or a flat grey one.
render::SourcePixels stripes(std::uint32_t w, std::uint32_t h, double degrees, bool flat) {
  render::RenderedImage image = render::make_image(w, h);
  const double phi = degrees * std::numbers::pi / 180;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const double across = -double(x) * std::sin(phi) + double(y) * std::cos(phi);
      const float v = flat ? 0.18f : static_cast<float>(0.3 + 0.25 * std::sin(across / 6.0));
      float* p = image.samples.data() + (std::size_t{y} * w + x) * 3;
      p[0] = p[1] = p[2] = v;
    }
  }
  return render::source_of(std::move(image));
}

// The render measured shows the photo turned by the current angle: the new angle levels the
// photo itself.
TEST(Level, LinesTiltedByThreeDegreesAreTurnedBack) {
  for (const float start : {0.0f, 1.5f}) {
    SCOPED_TRACE(start);
    CropFixture f;
    f.loaded().image_size = {640, 427};
    f.loaded().source_image = stripes(640, 427, 3, false);
    settings::Settings s;
    s.crop = {0.1f, 0.1f, 0.9f, 0.9f, start};  // levelling measures the whole frame
    f.seed(s);
    level_photo(f.editor, f.host);
    ASSERT_EQ(f.steps(), 1U);
    EXPECT_EQ(f.top().label, "Levelled");
    const float angle = f.settings().crop.angle;
    EXPECT_EQ(std::round(angle * 10) / 10, angle);
    if (start == 0) {
      EXPECT_FLOAT_EQ(angle, -3);
    } else {
      EXPECT_NEAR(angle, -3, 0.3);  // measured through the render's own turn
    }
    EXPECT_TRUE(f.host.toasts.empty());
  }
}

TEST(Level, NothingToMeasure) {
  CropFixture f;
  level_photo(f.editor, f.host);  // the file is not read yet: nothing at all
  EXPECT_TRUE(f.host.toasts.empty());

  f.loaded().source_image = stripes(480, 320, 0, true);
  level_photo(f.editor, f.host);
  ASSERT_EQ(f.host.toasts.size(), 1U);
  EXPECT_EQ(f.host.toasts[0].message,
            "No clear horizon or straight lines found. Turn it with the Straighten slider.");
  EXPECT_FALSE(f.host.toasts[0].sticky);
  EXPECT_EQ(f.steps(), 0U);

  // Too small to measure.
  render::RenderedImage tiny = render::make_image(15, 40);
  std::fill(tiny.samples.begin(), tiny.samples.end(), 0.5f);
  EXPECT_FALSE(measure_tilt(tiny));
}

// Lines whose edges fall nearly all into one bin: the five-bin sums make a plateau around it,
// and the last of its largest sums is the peak, so the tilt is read within half a degree.
TEST(Level, TiltIsReadInQuarterDegreesWithinHalfADegree) {
  for (const double degrees : {-12.0, -7.0, -3.0, 0.0, 2.3, 5.0, 12.0}) {
    SCOPED_TRACE(degrees);
    const render::SourcePixels source = stripes(320, 213, degrees, false);
    render::RenderedImage image = render::make_image(320, 213);
    std::copy(source.image->samples().begin(), source.image->samples().end(),
              image.samples.begin());
    const auto tilt = measure_tilt(image);
    ASSERT_TRUE(tilt);
    EXPECT_EQ(std::fmod(*tilt * 4, 1.0f), 0);
    EXPECT_NEAR(*tilt, degrees, 0.5 + 1e-6);
  }
}

// An edge's bin worked the plain way, in float.
std::optional<std::size_t> plain_tilt_bin(float gx, float gy) {
  float d = std::atan2(gy, gx) * 57.29578f + 90 + 45;
  if (d >= 270) {
    d -= 270;
  } else if (d >= 180) {
    d -= 180;
  } else if (d >= 90) {
    d -= 90;
  } else if (d < 0) {
    d += 90;
  }
  d -= 45;
  if (!(std::fabs(d) <= 20)) return std::nullopt;
  return static_cast<std::size_t>(std::clamp(std::round((d + 20) / 40 * 160), 0.0f, 160.0f));
}

// The histogram worked step by step on whole planes: the luminance with the C library's pow,
// the blur into a new plane, every inner pixel's gradient and hypot, rows summed in blocks
// of 16 and the blocks added in order.
TiltHistogram plain_histogram(const render::RenderedImage& image) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  std::vector<float> luminance(std::size_t{w} * h);
  for (std::size_t i = 0; i < luminance.size(); ++i) {
    const float* p = image.samples.data() + i * 3;
    const float y = std::min(0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2], 1.0f);
    luminance[i] = y > 0.0031308f ? 1.055f * std::pow(y, 1.0f / 2.4f) - 0.055f : 12.92f * y;
  }
  const render::Plane p = render::gaussian_blur(luminance, w, h, 1.0f);
  const auto at = [&](std::uint32_t x, std::uint32_t y) { return p[std::size_t{y} * w + x]; };
  TiltHistogram all;
  for (std::uint32_t first = 1; first + 1 < h; first += 16) {
    TiltHistogram block;
    for (std::uint32_t y = first; y < std::min(first + 16, h - 1); ++y) {
      for (std::uint32_t x = 1; x + 1 < w; ++x) {
        const float gx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                         (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
        const float gy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                         (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1));
        const float m = std::hypot(gx, gy);
        if (!(m > 0.05f)) continue;
        ++block.edges;
        block.total += m;
        if (const auto bin = plain_tilt_bin(gx, gy)) block.bins[*bin] += m;
      }
    }
    for (std::size_t i = 0; i < kTiltBins; ++i) all.bins[i] += block.bins[i];
    all.total += block.total;
    all.edges += block.edges;
  }
  return all;
}

render::RenderedImage rendered(const render::SourcePixels& source) {
  render::RenderedImage image = render::make_image(source.image->width(), source.image->height());
  std::copy(source.image->samples().begin(), source.image->samples().end(), image.samples.begin());
  return image;
}

// The measuring gives the plain working's sums bit for bit: stripes at several leans, noise
// (edges every way, values above 1 and below 0), hard-edged blocks, and a dim ramp about the
// knee of the sRGB curve; sizes from the smallest measured to a short last block of rows.
TEST(Level, HistogramIsThatOfThePlainWorking) {
  std::vector<render::RenderedImage> pictures;
  for (const double degrees : {-12.0, 3.0, 17.9})
    pictures.push_back(rendered(stripes(320, 213, degrees, false)));
  std::uint32_t seed = 11;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  const auto painted = [](std::uint32_t w, std::uint32_t h, auto&& value) {
    render::RenderedImage image = render::make_image(w, h);
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        float* p = image.samples.data() + (std::size_t{y} * w + x) * 3;
        for (int c = 0; c < 3; ++c) p[c] = value(x, y, c);
      }
    }
    return image;
  };
  pictures.push_back(painted(331, 47, [&](auto, auto, int) { return 1.4f * next() - 0.1f; }));
  pictures.push_back(painted(16, 16, [&](auto, auto, int) { return next(); }));
  pictures.push_back(painted(200, 130, [](std::uint32_t x, std::uint32_t y, int c) {
    return ((x / 23 + y / 17) % 2 == 0 ? 0.8f : 0.1f) * (c == 1 ? 1.0f : 0.6f);
  }));
  pictures.push_back(painted(64, 40, [](std::uint32_t x, std::uint32_t y, int) {
    return 0.0031308f * (0.5f + static_cast<float>(x * 3 + y) / 100.0f);
  }));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    const auto measured = tilt_histogram(pictures[i]);
    ASSERT_TRUE(measured);
    const TiltHistogram plain = plain_histogram(pictures[i]);
    EXPECT_EQ(measured->edges, plain.edges);
    EXPECT_EQ(measured->total, plain.total);
    for (std::size_t b = 0; b < kTiltBins; ++b) EXPECT_EQ(measured->bins[b], plain.bins[b]) << b;
  }
  EXPECT_GT(plain_histogram(pictures[3]).edges, 5000U);  // the noise reaches every branch
}

// The bin of an edge against the plain float working of it: directions every way round, many
// of them a hair from the halves between bins and from the ends of the binned range, where a
// cheaper working of the angle could land one bin off.
TEST(Level, EdgeBinsAreThoseOfTheFloatWorking) {
  std::vector<std::pair<float, float>> edges = {{0.5f, 0},  {-0.5f, 0},     {0, 0.5f},
                                                {0, -0.5f}, {-0.5f, -0.0f}, {1, 1},
                                                {-1, 1},    {1e-30f, 0.2f}};
  std::uint32_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  // Bin centres and the halves between them, the ends of the range and just beyond them.
  std::vector<double> leans = {20.001, 20.0015, 20.002, -20.001, -20.0015, -20.002};
  for (int k = 0; k <= 320; ++k) leans.push_back(-20 + k * 0.125);
  for (const double lean : leans) {
    for (int turn = 0; turn < 4; ++turn) {
      for (const double nudge : {-2e-5, -3e-6, 0.0, 3e-6, 2e-5}) {
        const double a = (lean + nudge + 90 * turn) * std::numbers::pi / 180;
        const double length = 0.06 + 3 * next();
        edges.emplace_back(static_cast<float>(length * std::cos(a)),
                           static_cast<float>(length * std::sin(a)));
      }
    }
  }
  for (int i = 0; i < 200000; ++i) {
    edges.emplace_back(static_cast<float>(4 * next() - 2), static_cast<float>(4 * next() - 2));
  }
  int binned = 0;
  for (const auto& [gx, gy] : edges) {
    const auto bin = tilt_bin(gx, gy);
    ASSERT_EQ(bin, plain_tilt_bin(gx, gy)) << gx << ", " << gy;
    binned += bin.has_value();
  }
  EXPECT_GT(binned, 70000);
}

}  // namespace
}  // namespace photo_app::library
