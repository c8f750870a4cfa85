#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/spots.h"
#include "render/pipeline.h"
#include "render/resample.h"
#include "render/spot_source.h"
#include "render/tests/render_fixtures.h"
#include "render/tests/support.h"
#include "settings/geometry.h"
#include "settings/sanitize.h"

namespace render::passes {
namespace {

using settings::Spot;
using settings::SpotMode;

void set_pixel(RenderedImage& img, std::uint32_t x, std::uint32_t y, Rgb c) {
  float* p = img.samples.data() + (std::size_t{y} * img.width + x) * 3;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

Rgb at(const RenderedImage& img, std::uint32_t x, std::uint32_t y) {
  const float* p = fixture::pixel(img, x, y);
  return {p[0], p[1], p[2]};
}

// A spot centred on pixel (px, py) of a w × h image, its radius given in pixels.
Spot spot_at(SpotMode mode, double px, double py, double radius_px, std::uint32_t w,
             std::uint32_t h) {
  Spot s;
  s.mode = mode;
  s.x = static_cast<float>((px + 0.5) / w);
  s.y = static_cast<float>((py + 0.5) / h);
  s.radius = static_cast<float>(radius_px / std::max(w, h));
  s.source_x = s.x;
  s.source_y = s.y;
  s.feather = 0;
  s.opacity = 100;
  return s;
}

RenderedImage retouched(RenderedImage img, const std::vector<Spot>& spots) {
  apply_spots(img, spots);
  return img;
}

// The stage as written out directly: a full snapshot per spot and every pixel of the box.
RenderedImage reference(RenderedImage img, const std::vector<Spot>& spots) {
  for (const Spot& spot : spots) {
    const auto p = plan_spot(spot, img);
    if (!p) continue;
    const RenderedImage snapshot = img;
    for (std::uint32_t y = p->y0; y < p->y1; ++y) {
      for (std::uint32_t x = p->x0; x < p->x1; ++x) {
        const double dx = x + 0.5 - p->target_x;
        const double dy = y + 0.5 - p->target_y;
        const double d = std::sqrt(dx * dx + dy * dy) / p->radius;
        if (d >= 1) continue;
        const float hp = p->hardness * 0.999f;
        const float u = std::min(std::max((static_cast<float>(d) - hp) / (1.0f - hp), 0.0f), 1.0f);
        const float a = (1.0f - u * u * (3.0f - 2.0f * u)) * p->strength;
        float* px = img.samples.data() + (std::size_t{y} * img.width + x) * 3;
        float n[3] = {px[0], px[1], px[2]};
        if (p->mode == SpotMode::RedEye) {
          const float m = (px[1] + px[2]) * 0.5f;
          if (px[0] > m * 1.4f) {
            n[0] = m * 0.85f;
            n[1] = px[1] * 0.9f;
            n[2] = px[2] * 0.9f;
          }
        } else {
          const Rgb s = sample_bilinear_rgb(snapshot, p->source_x + dx, p->source_y + dy);
          const float o[3] = {p->heal_offset.r, p->heal_offset.g, p->heal_offset.b};
          const float v[3] = {s.r, s.g, s.b};
          for (int c = 0; c < 3; ++c) n[c] = std::max(v[c] + o[c], 0.0f);
        }
        for (int c = 0; c < 3; ++c) px[c] = a == 1.0f ? n[c] : px[c] + a * (n[c] - px[c]);
      }
    }
  }
  return img;
}

TEST(Spots, RedEyeDarkensAndDesaturatesOnlyStronglyRedPixels) {
  RenderedImage img = fixture::uniform_image(64, 64, {0.3f, 0.25f, 0.25f});
  set_pixel(img, 32, 32, {0.8f, 0.2f, 0.2f});
  set_pixel(img, 33, 32, {0.8f, 0.2f, 0.2f});
  Spot s = spot_at(SpotMode::RedEye, 32, 32, 6, 64, 64);
  s.source_x = 0.05f;  // never read by red eye
  s.source_y = 0.9f;
  const RenderedImage out = retouched(img, {s});
  EXPECT_EQ(at(out, 32, 32), (Rgb{0.2f * 0.85f, 0.2f * 0.9f, 0.2f * 0.9f}));
  EXPECT_NEAR(at(out, 32, 32).r, 0.17f, 1e-6f);
  EXPECT_NEAR(at(out, 32, 32).g, 0.18f, 1e-6f);
  EXPECT_NEAR(at(out, 33, 32).b, 0.18f, 1e-6f);
  // 0.3 is below 1.4 × 0.25: such pixels are left, inside the circle as well.
  const RenderedImage plain = fixture::uniform_image(64, 64, {0.3f, 0.25f, 0.25f});
  EXPECT_TRUE(fixture::same_bits(retouched(plain, {s}), plain));
  for (std::uint32_t x : {0u, 31u, 34u, 63u}) EXPECT_EQ(at(out, x, 32), at(img, x, 32));
}

TEST(Spots, EdgeWeightFollowsFeatherAndOpacityAndStopsAtTheCircle) {
  // r = 3 px exactly (3 / 64 of the side), centred on pixel (32, 32).
  const Rgb red{0.8f, 0.2f, 0.2f};
  const Rgb fixed{0.17f, 0.18f, 0.18f};
  struct Case {
    float feather, opacity;
    std::uint32_t x;  // on row 32: d = (x − 32) / 3
    float weight;
  };
  const Case cases[] = {
      {0, 100, 32, 1},            // the centre gets the full strength
      {0, 100, 34, 1},            // d = 2/3, inside the hard core
      {0, 100, 35, 0},            // d = 1, on the circle: unchanged
      {100, 100, 32, 1},          // a smooth fall-off starts from the centre
      {100, 100, 34, 7.0f / 27},  // h' = 0: 1 − smoothstep(2/3)
      {100, 50, 34, 3.5f / 27},   // half the opacity, half the weight
      {0, 0, 32, 0},              // opacity 0 changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.feather << " " << c.opacity << " " << c.x);
    Spot s = spot_at(SpotMode::RedEye, 32, 32, 3, 64, 64);
    s.feather = c.feather;
    s.opacity = c.opacity;
    const RenderedImage out = retouched(fixture::uniform_image(64, 64, red), {s});
    const Rgb got = at(out, c.x, 32);
    EXPECT_NEAR(got.r, red.r + c.weight * (fixed.r - red.r), 1e-6f);
    EXPECT_NEAR(got.g, red.g + c.weight * (fixed.g - red.g), 1e-6f);
    if (c.weight == 0) {
      EXPECT_EQ(got, red);
    }
  }
}

TEST(Spots, HealMatchesTheSurroundingsWhereCloneBringsTheSourceColour) {
  // Left half one colour, right half another; the spot sits in the left half and copies from
  // the right, both rings wholly inside their halves.
  const Rgb left{0.6f, 0.4f, 0.2f};
  const Rgb right{0.1f, 0.3f, 0.7f};
  RenderedImage img = fixture::uniform_image(200, 100, left);
  for (std::uint32_t y = 0; y < 100; ++y) {
    for (std::uint32_t x = 100; x < 200; ++x) set_pixel(img, x, y, right);
  }
  Spot s = spot_at(SpotMode::Heal, 50, 50, 20, 200, 100);
  s.source_x = 150.5f / 200;
  s.feather = 50;
  const RenderedImage healed = retouched(img, {s});
  s.mode = SpotMode::Clone;
  const RenderedImage cloned = retouched(img, {s});
  for (std::uint32_t x : {40u, 50u, 60u}) {
    const Rgb h = at(healed, x, 50);
    EXPECT_NEAR(h.r, left.r, 1e-6f);
    EXPECT_NEAR(h.g, left.g, 1e-6f);
    EXPECT_NEAR(h.b, left.b, 1e-6f);
  }
  EXPECT_EQ(at(cloned, 50, 50), right);  // the centre at full weight
  EXPECT_NE(at(cloned, 66, 50), right);  // partly blended near the edge (feather 50)
  EXPECT_EQ(at(cloned, 71, 50), left);   // outside the circle
}

// The sizes are powers of two, so that the fractions name the pixel centres exactly.
TEST(Spots, CloneWithWholePixelOffsetsCopiesPixelsExactly) {
  const RenderedImage img = fixture::noise_image(128, 128, 7);
  for (auto [ox, oy] : {std::pair{7, -3}, {-20, 11}, {0, 25}}) {
    SCOPED_TRACE(testing::Message() << ox << "," << oy);
    Spot s = spot_at(SpotMode::Clone, 50, 40, 9.3, 128, 128);
    s.source_x = static_cast<float>((50 + ox + 0.5) / 128);
    s.source_y = static_cast<float>((40 + oy + 0.5) / 128);
    const RenderedImage out = retouched(img, {s});
    int copied = 0;
    for (std::uint32_t y = 0; y < 128; ++y) {
      for (std::uint32_t x = 0; x < 128; ++x) {
        const double d = std::hypot(x - 50.0, y - 40.0) / 9.3;
        if (d < 0.99) {
          EXPECT_EQ(at(out, x, y), at(img, x + ox, y + oy)) << x << "," << y;
          ++copied;
        } else if (d >= 1) {
          EXPECT_EQ(at(out, x, y), at(img, x, y)) << x << "," << y;
        }
      }
    }
    EXPECT_GT(copied, 250);
  }
}

TEST(Spots, SourceOutsideTheImageRepeatsTheBorder) {
  const RenderedImage img = fixture::ramp_image(40, 30, 0.001f);
  // The source circle's centre sits on column 2, so the columns left of it read column 0.
  Spot s = spot_at(SpotMode::Clone, 20, 15, 5, 40, 30);
  s.source_x = 2.5f / 40;
  const RenderedImage out = retouched(img, {s});
  EXPECT_EQ(at(out, 20, 15), at(img, 2, 15));
  EXPECT_EQ(at(out, 17, 15), at(img, 0, 15));  // source column −1
  EXPECT_EQ(at(out, 16, 15), at(img, 0, 15));  // source column −2
  EXPECT_EQ(at(out, 18, 16), at(img, 0, 16));
}

TEST(Spots, OutsideCirclesChangeNothingAndPartlyOutsideOnesAreClipped) {
  const RenderedImage img = fixture::noise_image(50, 40, 3);
  Spot outside = spot_at(SpotMode::Clone, 0, 0, 4, 50, 40);
  outside.x = 1.3f;  // not sanitized: the whole circle lies right of the image
  EXPECT_FALSE(spot_extent(outside, 50, 40).has_value());
  EXPECT_TRUE(fixture::same_bits(retouched(img, {outside}), img));
  EXPECT_FALSE(spots_change_image(std::vector<Spot>{outside}, 50, 40));

  Spot corner = spot_at(SpotMode::Clone, 0, 0, 6, 50, 40);
  corner.x = 0;
  corner.y = 0;
  corner.source_x = 0.5f;
  corner.source_y = 0.5f;
  const auto p = spot_extent(corner, 50, 40);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->x0, 0u);
  EXPECT_EQ(p->x1, 6u);
  EXPECT_EQ(p->y0, 0u);
  EXPECT_EQ(p->y1, 6u);
  EXPECT_TRUE(fixture::same_bits(retouched(img, {corner}), reference(img, {corner})));

  Spot faint = corner;
  faint.opacity = 0;
  EXPECT_FALSE(spots_change_image(std::vector<Spot>{faint}, 50, 40));
}

TEST(Spots, LaterSpotsSeeTheEarlierOnes) {
  const RenderedImage img = fixture::noise_image(128, 64, 5);
  // The first spot clones A to B, the second B to C: C gets A's pixels.
  Spot first = spot_at(SpotMode::Clone, 50, 30, 6, 128, 64);   // B
  first.source_x = 15.5f / 128;                                // A at (15, 30)
  Spot second = spot_at(SpotMode::Clone, 85, 30, 6, 128, 64);  // C
  second.source_x = first.x;
  const RenderedImage out = retouched(img, {first, second});
  EXPECT_EQ(at(out, 85, 30), at(img, 15, 30));
  EXPECT_EQ(at(out, 87, 31), at(img, 17, 31));
}

// Overlapping source and target circles, spots at the borders, every mode and several
// feathers: the stage with its clipped snapshots and column spans gives the bits of the
// direct form, at one and at eight threads.
TEST(Spots, MatchTheDirectFormBitForBitAtAnyThreadCount) {
  const RenderedImage img = fixture::noise_image(301, 211, 11);
  std::vector<Spot> spots;
  std::uint32_t h = 12345;
  const auto next = [&] {
    h ^= h << 13;
    h ^= h >> 17;
    h ^= h << 5;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
  };
  for (int i = 0; i < 40; ++i) {
    Spot s;
    s.mode = static_cast<SpotMode>(i % 3);
    s.x = next() * 1.1f - 0.05f;
    s.y = next() * 1.1f - 0.05f;
    s.radius = 0.001f + next() * 0.2f;
    // Every fourth spot copies from a point within its own circle.
    s.source_x = i % 4 == 0 ? s.x + (next() - 0.5f) * s.radius : next();
    s.source_y = i % 4 == 0 ? s.y + (next() - 0.5f) * s.radius : next();
    s.feather = next() * 100;
    s.opacity = i % 5 == 0 ? 100 : next() * 100;
    spots.push_back(s);
  }
  settings::Settings st;
  st.spots = spots;
  settings::sanitize_settings(st);
  const RenderedImage want = reference(img, st.spots);
  for (int threads : fixture::kThreadCounts) {
    SCOPED_TRACE(threads);
    const RenderedImage got =
        fixture::at_threads(threads, [&] { return retouched(img, st.spots); });
    EXPECT_TRUE(fixture::same_bits(got, want));
  }
}

// A spot larger than the stage's band of rows (16 MiB) is retouched band by band; copying from
// just above or just below its own circle, each band must still read only pixels from before
// the spot.
TEST(Spots, SpotsSpanningSeveralBandsMatchTheDirectForm) {
  const RenderedImage img = fixture::noise_image(1400, 1300, 5);
  const auto spot = [](SpotMode mode, float dx, float dy) {
    Spot s = spot_at(mode, 700, 650, 670, 1400, 1300);
    s.source_x = s.x + dx / 1400.0f;
    s.source_y = s.y + dy / 1300.0f;
    s.feather = 30;
    return s;
  };
  const std::vector<Spot> spots = {spot(SpotMode::Clone, 0, 3), spot(SpotMode::Clone, 1.5f, -2.5f),
                                   spot(SpotMode::Heal, 0, -40), spot(SpotMode::Clone, 5, 0)};
  EXPECT_TRUE(fixture::same_bits(retouched(img, spots), reference(img, spots)));
}

using fixture::source_of;

// The spots apply to the stored frame before the geometry: a red pixel fixed by a red-eye spot
// stays fixed where the quarter turn takes it, and the caller's image is left as it was.
TEST(Spots, RenderRetouchesAPrivateCopyOfTheSourceBeforeTheGeometry) {
  RenderedImage img = fixture::uniform_image(40, 20, {0.3f, 0.25f, 0.25f});
  set_pixel(img, 30, 5, {0.8f, 0.2f, 0.2f});
  const SourcePixels source = source_of(img);
  settings::Settings s;
  s.orientation.turns = 1;
  s.spots.push_back(spot_at(SpotMode::RedEye, 30, 5, 2, 40, 20));

  fixture::PassNames stages;
  const PassObserver observer = stages.observer();
  const auto out = render_develop(source, s, RenderRequest{}, {}, &observer);
  ASSERT_TRUE(out.has_value());
  EXPECT_TRUE(fixture::same_bits(*source.image, img));
  ASSERT_FALSE(stages.passes.empty());
  EXPECT_EQ(stages.passes.front(), "spots");

  settings::Settings plain = s;
  plain.spots.clear();
  const auto before = render_develop(source, plain, RenderRequest{});
  ASSERT_TRUE(before.has_value());
  settings::Settings sanitized = settings::sanitized_copy(s);
  const settings::Geometry g = settings::transform_geometry(sanitized, 40, 20);
  const settings::GeometryPoint q = settings::geometry_map_point(g, 30.5, 5.5);
  const auto ox = static_cast<std::uint32_t>(q.x * out->width);
  const auto oy = static_cast<std::uint32_t>(q.y * out->height);
  EXPECT_NEAR(at(*before, ox, oy).r, 0.8f, 1e-5f);
  EXPECT_NEAR(at(*out, ox, oy).r, 0.17f, 1e-5f);
  EXPECT_NEAR(at(*out, ox, oy).g, 0.18f, 1e-5f);

  // A list whose spots all change nothing keeps the caller's image and reports no stage.
  settings::Settings faint = s;
  faint.spots[0].opacity = 0;
  fixture::PassNames none;
  const PassObserver quiet = none.observer();
  ASSERT_TRUE(render_develop(source, faint, RenderRequest{}, {}, &quiet).has_value());
  EXPECT_FALSE(none.ran("spots"));
}

}  // namespace
}  // namespace render::passes

namespace render {
namespace {

// Where candidate i of a ring lands, as a fraction of the image.
SpotSource candidate(const RenderedImage& img, float x, float y, float radius, double ring, int i) {
  const double w = img.width;
  const double h = img.height;
  const double r = static_cast<double>(radius) * std::max(w, h);
  const double theta = static_cast<double>(i) / 12.0 * (2.0 * std::numbers::pi);
  const double d = ring * r;
  return {static_cast<float>((static_cast<double>(x) * w + d * std::cos(theta)) / w),
          static_cast<float>((static_cast<double>(y) * h + d * std::sin(theta)) / h)};
}

TEST(SpotSource, EqualScoresGoToTheNearerRingAndTheLowerDirection) {
  // On a uniform image every fitting candidate scores the same: the first that fits wins.
  const RenderedImage img = fixture::uniform_image(1000, 1000, 0.4f);
  struct Case {
    float x, y;
    int winner;  // direction on the nearer ring
  };
  // r = 20 px, the nearer ring at 46 px.
  const Case cases[] = {
      {0.5f, 0.5f, 0},    // right fits
      {0.01f, 0.5f, 0},   // left ones cross the border; right still fits
      {0.95f, 0.5f, 2},   // right (0) and 30° (1) cross the right border; 60° down fits
      {0.95f, 0.97f, 6},  // bottom right corner: straight left is the first to fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(find_spot_source(img, c.x, c.y, 0.02f),
              candidate(img, c.x, c.y, 0.02f, 2.3, c.winner));
  }
}

TEST(SpotSource, TexturedCandidatesLoseToFlatOnes) {
  // Noise fills the disc of the rightmost candidate; its neighbours at 30° overlap it, so the
  // first wholly flat candidate on the nearer ring is the one at 60°.
  RenderedImage img = fixture::uniform_image(400, 400, 0.5f);
  const RenderedImage noise = fixture::noise_image(400, 400, 9);
  const double r = 20;
  const double cx = 200.5;
  const double cy = 200.5;
  for (std::uint32_t y = 0; y < 400; ++y) {
    for (std::uint32_t x = 0; x < 400; ++x) {
      if (std::hypot(x + 0.5 - (cx + 2.3 * r), y + 0.5 - cy) < r + 0.5) {
        float* p = img.samples.data() + (std::size_t{y} * 400 + x) * 3;
        std::copy_n(fixture::pixel(noise, x, y), 3, p);
      }
    }
  }
  EXPECT_EQ(find_spot_source(img, 0.50125f, 0.50125f, 0.05f),
            candidate(img, 0.50125f, 0.50125f, 0.05f, 2.3, 2));
}

TEST(SpotSource, TheFartherRingWinsWhenTheNearerCrossesAFeature) {
  // A bright band between 1.3 and 2.2 radii from the spot lies inside every disc of the nearer
  // ring (1.3 … 3.3 radii out) and outside every disc of the farther one (2.2 … 4.2) and the
  // spot's own rings (up to 1.25): the farther ring's first candidate wins.
  RenderedImage img = fixture::uniform_image(600, 600, 0.3f);
  const double r = 40;
  const double cx = 300;
  const double cy = 300;
  for (std::uint32_t y = 0; y < 600; ++y) {
    for (std::uint32_t x = 0; x < 600; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d > 1.3 * r + 3 && d < 2.2 * r - 3) {
        float* p = img.samples.data() + (std::size_t{y} * 600 + x) * 3;
        std::fill_n(p, 3, 0.9f);
      }
    }
  }
  const float rho = static_cast<float>(r / 600);
  EXPECT_EQ(find_spot_source(img, 0.5f, 0.5f, rho), candidate(img, 0.5f, 0.5f, rho, 3.2, 0));
}

TEST(SpotSource, WithNoCandidateInsideTheSpotMovesSidewaysTowardsTheMiddle) {
  const RenderedImage img = fixture::uniform_image(500, 500, 0.5f);
  struct Case {
    float x, y, radius;
    SpotSource want;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.25f, {1.0f, 0.5f}},    // exactly 0.5 moves right, clamped
      {0.6f, 0.45f, 0.25f, {0.0f, 0.45f}},  // moves left past 0, clamped
      {0.45f, 0.4f, 0.22f, {std::min(0.45f + 2.5f * 0.22f, 1.0f), 0.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.radius);
    const SpotSource got = find_spot_source(img, c.x, c.y, c.radius);
    EXPECT_EQ(got, c.want);
    EXPECT_GE(got.x, 0.0f);
    EXPECT_LE(got.x, 1.0f);
  }
  // An empty image samples nothing and gets the same answer.
  EXPECT_EQ(find_spot_source(ConstImageView{}, 0.5f, 0.5f, 0.25f), (SpotSource{1.0f, 0.5f}));
}

}  // namespace
}  // namespace render
