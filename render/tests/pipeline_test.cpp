#include "render/pipeline.h"

#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "render/bench/typical_edit.h"
#include "render/tests/render_fixtures.h"
#include "render/tests/support.h"
#include "settings/geometry.h"

namespace render {
namespace {

using fixture::pixel;
using fixture::source_of;

using fixture::preview_request;

// Records the stages a render ran and counts the cancel checks, answering true from the
// check numbered `cancel_at` on (0: never).
struct Probe : fixture::PassNames {
  int checks = 0;
  int cancel_at = 0;

  CancelCheck cancel() {
    return {this, [](void* c) {
              Probe* p = static_cast<Probe*>(c);
              ++p->checks;
              return p->cancel_at != 0 && p->checks >= p->cancel_at;
            }};
  }
};

TEST(RenderSize, OutputSizeTable) {
  struct Case {
    std::string name;
    std::uint32_t w, h;
    std::uint8_t turns;
    RenderRequest request;
    RenderSize want;  // N, L, W, H
  };
  RenderRequest full;
  full.long_edge = 5;  // not read without preview
  const std::vector<Case> cases = {
      {"full size ignores long_edge", 6000, 4000, 0, full, {6000, 6000, 6000, 4000}},
      {"preview 2048", 6000, 4000, 0, preview_request(2048), {6000, 2048, 2048, 1365}},
      {"preview of a turned photo", 6000, 4000, 1, preview_request(2048), {6000, 2048, 1365, 2048}},
      {"long_edge 0 gives 1", 6000, 4000, 0, preview_request(0), {6000, 1, 1, 1}},
      {"above twice the natural size gives twice",
       6000,
       4000,
       0,
       preview_request(50000),
       {6000, 12000, 12000, 8000}},
      {"the 1e8-pixel cap below twice",
       8000,
       6000,
       0,
       preview_request(50000),
       {8000, 11547, 11547, 8660}},
      {"a panorama's cap", 40000, 1000, 0, preview_request(1000000), {40000, 63245, 63245, 1581}},
      {"the cap never below the natural size",
       200000,
       1000,
       0,
       preview_request(1000000000),
       {200000, 200000, 200000, 1000}},
      {"a square crop", 3000, 3000, 0, preview_request(700), {3000, 700, 700, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::Settings s;
    s.orientation.turns = c.turns;
    const settings::Geometry g = settings::transform_geometry(s, c.w, c.h);
    EXPECT_EQ(choose_render_size(g, c.request), c.want);
  }
}

TEST(RenderSize, SourceReductionByQuality) {
  struct Case {
    std::uint32_t image_width, full_width, long_edge;
    std::uint32_t want;
  };
  const Case cases[] = {
      {6000, 6000, 3000, 0},  // q = 2: the full source
      {6000, 6000, 2400, 1},  // q = 2.5: factor 1, nothing changes
      {6000, 6000, 2000, 2},  // q = 3: halved
      {3000, 6000, 1000, 2},  // a reduced decode: q = 0.5 × 6
      {6000, 6000, 6000, 0}, {6000, 6000, 1, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.long_edge);
    const RenderSize size{6000, c.long_edge, c.long_edge, 1};
    EXPECT_EQ(source_reduction(c.image_width, c.full_width, size), c.want);
  }
}

TEST(RenderDevelop, NeutralRenderReproducesTheSource) {
  // Within 0..1, where the curves pass that always runs changes nothing.
  const RenderedImage src = fixture::ramp_image(37, 23, 1.0f / 32768.0f);
  const SourcePixels source = source_of(src);
  Probe probe;
  const PassObserver observer = probe.observer();
  const auto out =
      render_develop(source, settings::Settings{}, RenderRequest{}, probe.cancel(), &observer);
  ASSERT_TRUE(out.has_value());
  ASSERT_EQ(out->width, 37u);
  ASSERT_EQ(out->height, 23u);
  for (std::size_t i = 0; i < src.samples.size(); ++i) {
    ASSERT_FLOAT_EQ(out->samples[i], src.samples[i]) << i;
  }
  // Default settings run the geometry and the curves (whose range compression always runs);
  // every other pass is skipped, and every cancel point is asked.
  EXPECT_EQ(probe.passes, (std::vector<std::string>{"resample_geometry", "apply_curves"}));
  EXPECT_EQ(probe.checks, 4);
}

// Four distinct corner colours; the rest mid grey.
RenderedImage marked_corners(std::uint32_t w, std::uint32_t h) {
  RenderedImage img = make_image(w, h);
  std::fill(img.samples.begin(), img.samples.end(), 0.5f);
  const auto mark = [&](std::uint32_t x, std::uint32_t y, float r, float g) {
    float* p = img.samples.data() + (std::size_t{y} * w + x) * 3;
    p[0] = r;
    p[1] = g;
    p[2] = 0;
  };
  mark(0, 0, 1, 0);          // top-left: red
  mark(w - 1, 0, 0, 1);      // top-right: green
  mark(w - 1, h - 1, 1, 1);  // bottom-right: yellow
  mark(0, h - 1, 0, 0);      // bottom-left: black
  return img;
}

enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };

TEST(RenderDevelop, QuarterTurnsAndFlipsMoveTheMarkedCorners) {
  struct Case {
    std::uint8_t turns;
    bool flip;
    Corner red;    // where the stored top-left corner ends up
    Corner black;  // and the stored bottom-left one
  };
  // A turn is clockwise: the stored left edge becomes the top edge; the mirror comes after.
  const Case cases[] = {
      {0, false, TopLeft, BottomLeft},   {1, false, TopRight, TopLeft},
      {2, false, BottomRight, TopRight}, {3, false, BottomLeft, BottomRight},
      {0, true, TopRight, BottomRight},  {1, true, TopLeft, TopRight},
      {2, true, BottomLeft, TopLeft},    {3, true, BottomRight, BottomLeft},
  };
  const SourcePixels source = source_of(marked_corners(5, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.turns) << (c.flip ? " flipped" : ""));
    settings::Settings s;
    s.orientation = {c.turns, c.flip};
    const auto out = render_develop(source, s, RenderRequest{});
    ASSERT_TRUE(out.has_value());
    const bool odd = (c.turns & 1) != 0;
    ASSERT_EQ(out->width, odd ? 3u : 5u);
    ASSERT_EQ(out->height, odd ? 5u : 3u);
    const auto at = [&](Corner k) {
      const std::uint32_t x = (k == TopRight || k == BottomRight) ? out->width - 1 : 0;
      const std::uint32_t y = (k == BottomLeft || k == BottomRight) ? out->height - 1 : 0;
      const float* p = pixel(*out, x, y);
      return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(c.red), (Rgb{1, 0, 0}));
    EXPECT_EQ(at(c.black), (Rgb{0, 0, 0}));
  }
}

TEST(RenderDevelop, PointsOutsideTheSourceAreGrey) {
  RenderedImage img = make_image(40, 30);
  std::fill(img.samples.begin(), img.samples.end(), 0.9f);
  settings::Settings s;
  s.transform.scale = 50;  // the picture shrinks to half the frame, about the centre
  const auto out = render_develop(source_of(std::move(img)), s, RenderRequest{});
  ASSERT_TRUE(out.has_value());
  for (auto [x, y] : {std::pair{0u, 0u}, {39u, 0u}, {39u, 29u}, {0u, 29u}, {5u, 15u}}) {
    SCOPED_TRACE(::testing::Message() << x << "," << y);
    EXPECT_EQ((Rgb{pixel(*out, x, y)[0], pixel(*out, x, y)[1], pixel(*out, x, y)[2]}),
              (Rgb{0.2f, 0.2f, 0.2f}));
  }
  EXPECT_EQ(pixel(*out, 20, 15)[0], 0.9f);
}

TEST(RenderDevelop, CancelAtTheFirstCheckYieldsNothing) {
  const SourcePixels source = source_of(fixture::noise_image(64, 48));
  Probe probe;
  probe.cancel_at = 1;
  const PassObserver observer = probe.observer();
  const auto out =
      render_develop(source, settings::Settings{}, RenderRequest{}, probe.cancel(), &observer);
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error(), RenderError::Cancelled);
  EXPECT_EQ(message(out.error()), "render cancelled");
  EXPECT_EQ(probe.checks, 1);
  EXPECT_TRUE(probe.passes.empty());  // no pass after the spot stage ran

  Probe later;
  later.cancel_at = 2;
  const PassObserver later_observer = later.observer();
  const auto cut = render_develop(source, settings::Settings{}, RenderRequest{}, later.cancel(),
                                  &later_observer);
  EXPECT_EQ(cut.error(), RenderError::Cancelled);
  EXPECT_EQ(later.checks, 2);
  EXPECT_EQ(later.passes, std::vector<std::string>{"resample_geometry"});  // ran to its end
}

TEST(RenderDevelop, EveryStageRunsInItsPlaceBetweenTheCancelPoints) {
  // One log of the stages as they finish and the cancel checks as they are asked.
  struct Log {
    std::vector<std::string> entries;
  } log;
  const PassObserver observer{&log, [](void* c, std::string_view name, std::chrono::nanoseconds) {
                                static_cast<Log*>(c)->entries.emplace_back(name);
                              }};
  const CancelCheck cancel{&log, [](void* c) {
                             static_cast<Log*>(c)->entries.emplace_back("cancel");
                             return false;
                           }};
  settings::Settings s;
  s.spots.resize(1);
  s.lens.remove_fringes = true;
  s.exposure = 0.5f;
  s.dehaze = 10;
  s.shadows = 20;
  s.texture = 10;
  s.saturation = 10;
  settings::Mask mask;
  mask.adjust.exposure = 0.5f;
  s.masks = {mask, mask};
  s.detail.noise = 20;
  s.detail.sharpen = 30;
  s.lens.purple = 5;
  s.effects.grain = 10;
  const auto out = render_develop(source_of(fixture::noise_image(64, 48)), s, RenderRequest{},
                                  cancel, &observer);
  ASSERT_TRUE(out.has_value());
  // The masks are asked after each blend, inside their stage, which reports when it is done.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"spots",
                                                   "cancel",
                                                   "estimate_lateral_colour",
                                                   "resample_geometry",
                                                   "cancel",
                                                   "apply_color_matrix",
                                                   "dehaze",
                                                   "shadows_highlights",
                                                   "texture_clarity",
                                                   "cancel",
                                                   "apply_curves",
                                                   "apply_colour",
                                                   "cancel",
                                                   "cancel",
                                                   "cancel",
                                                   "apply_local_masks",
                                                   "apply_noise_reduction",
                                                   "apply_sharpening",
                                                   "apply_defringe",
                                                   "apply_effects"}));
}

TEST(RenderDevelop, PreviewOfALargeSourceReducesItFirst) {
  struct Case {
    std::uint32_t long_edge;
    bool reduced;
  };
  // q = 600 / long_edge: 300 → 2 keeps it, 240 → 2.5 copies nothing, 200 → 3 halves it.
  const Case cases[] = {{300, false}, {240, false}, {200, true}};
  const SourcePixels source = source_of(fixture::noise_image(600, 400));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.long_edge);
    Probe probe;
    const PassObserver observer = probe.observer();
    const auto out =
        render_develop(source, settings::Settings{}, preview_request(c.long_edge), {}, &observer);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->width, c.long_edge);
    const bool reduced = !probe.passes.empty() && probe.passes.front() == "downsample";
    EXPECT_EQ(reduced, c.reduced);
  }
}

// Renders from a shared reduction give exactly the pixels of renders from the source, at every
// reduction factor, from a reduced decode too, with a crop, a turn and spots; the reduced source
// is not reduced again, one reduction serves every render of its factor, and a source that needs
// none is handed back as it is.
TEST(RenderDevelop, RendersFromASharedReductionMatchRendersFromTheSource) {
  settings::Settings edited = bench::typical_edit();
  edited.crop = {0.1f, 0.05f, 0.9f, 0.8f, 0};
  edited.transform.rotate = 7;
  settings::Spot spot;
  spot.x = 0.4f;
  spot.y = 0.5f;
  spot.source_x = 0.6f;
  spot.source_y = 0.5f;
  edited.spots = {spot};
  struct Case {
    std::uint32_t natural_width, natural_height;
  };
  // The picture is 900 x 600: the photo itself, or a reduced decode of a 2,700 x 1,800 one.
  for (const Case photo : {Case{900, 600}, Case{2700, 1800}}) {
    const SourcePixels source{source_of(fixture::noise_image(900, 600)).image, photo.natural_width,
                              photo.natural_height};
    for (const settings::Settings& s : {settings::Settings{}, edited}) {
      SourceReductions reductions(source);
      for (const std::uint32_t long_edge : {600u, 400u, 299u, 200u, 121u, 64u, 17u}) {
        SCOPED_TRACE(testing::Message() << photo.natural_width << " " << long_edge);
        const SourcePixels shared = reductions.source_for(s, preview_request(long_edge));
        Probe direct_probe, shared_probe;
        const PassObserver direct_observer = direct_probe.observer();
        const PassObserver shared_observer = shared_probe.observer();
        const auto direct =
            render_develop(source, s, preview_request(long_edge), {}, &direct_observer);
        const auto from_shared =
            render_develop(shared, s, preview_request(long_edge), {}, &shared_observer);
        ASSERT_TRUE(direct && from_shared);
        EXPECT_EQ(direct->width, from_shared->width);
        EXPECT_EQ(direct->height, from_shared->height);
        EXPECT_TRUE(direct->samples == from_shared->samples);
        const auto reduces = [](const Probe& p) {
          return !p.passes.empty() && p.passes.front() == "downsample";
        };
        const bool reduced = reduces(direct_probe);
        EXPECT_FALSE(reduces(shared_probe));
        EXPECT_EQ(shared.image != source.image, reduced);
        EXPECT_EQ(shared.width, source.width);
        // The same factor again: the reduction already made.
        EXPECT_EQ(reductions.source_for(s, preview_request(long_edge)).image, shared.image);
      }
    }
  }
}

TEST(RenderDevelop, LeavesTheCallersSettingsAndSourceAlone) {
  RenderedImage img = fixture::noise_image(50, 40);
  const RenderedImage copy = img;
  const SourcePixels source = source_of(std::move(img));
  settings::Settings s;
  s.exposure = 9;  // out of range: the render clamps its own copy
  s.transform.rotate = 400;
  s.orientation.turns = 6;
  const settings::Settings before = s;
  const auto out = render_develop(source, s, preview_request(30));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(s, before);
  EXPECT_TRUE(fixture::same_bits(*source.image, copy));
}

TEST(RenderDevelop, RefusesAnInvalidSource) {
  SourcePixels none;
  EXPECT_EQ(render_develop(none, settings::Settings{}, RenderRequest{}).error(),
            RenderError::InvalidSource);
  // A picture's samples always match its size: what is left to refuse is one without pixels.
  EXPECT_EQ(
      render_develop(source_of(make_image(0, 5)), settings::Settings{}, RenderRequest{}).error(),
      RenderError::InvalidSource);
}

TEST(RenderDevelop, SameBitsAtAnyThreadCount) {
  const SourcePixels source = source_of(fixture::noise_image(900, 600));
  settings::Settings s;
  s.transform.rotate = 10;
  s.lens.distortion = 30;
  s.lens.vignette = -40;
  s.crop = {0.1f, 0.05f, 0.95f, 0.9f, -3.0f};
  RenderRequest hq;
  hq.high_quality = true;
  for (const RenderRequest& r : {RenderRequest{}, preview_request(256), hq}) {
    const auto run = [&] { return render_develop(source, s, r); };
    const auto one = fixture::at_threads(1, run);
    const auto many = fixture::at_threads(8, run);
    ASSERT_TRUE(one && many);
    EXPECT_TRUE(fixture::same_bits(*one, *many));
  }
}

TEST(RenderDevelop, AReducedSourceKeepsTheFullSizeGeometry) {
  // A source decoded at half size renders like the full one, only softer: same output size,
  // and a flat area keeps its value.
  RenderedImage half = make_image(150, 100);
  std::fill(half.samples.begin(), half.samples.end(), 0.25f);
  SourcePixels source;
  source.width = 300;
  source.height = 200;
  source.image = std::make_shared<const FloatPicture>(into_picture(std::move(half)));
  settings::Settings s;
  s.crop = {0.25f, 0.25f, 0.75f, 0.75f, 0.0f};
  const auto out = render_develop(source, s, RenderRequest{});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->width, 150u);
  EXPECT_EQ(out->height, 100u);
  EXPECT_EQ(pixel(*out, 75, 50)[1], 0.25f);
}

// What a render holds: the caller's source, its own output, and the planes of the pass that runs,
// which it frees before the next one; a private working source (here, the retouched copy that
// spots make) lives only until the geometry pass has sampled it. At 1024 × 1024 every buffer is
// a large block, which the sample counter sees, and a whole number of 2 MiB pages.
TEST(RenderDevelop, HoldsTheSourceTheOutputAndOnePassesPlanesAtMost) {
  const SourcePixels source = source_of(fixture::noise_image(1024, 1024, 3));
  const std::size_t picture = sample_count(1024, 1024) * sizeof(float);
  const std::size_t plane = picture / 3;
  struct Held {
    std::size_t after_geometry = 0;
    std::size_t most_after_a_pass = 0;
  } held;
  const PassObserver observer{&held, [](void* c, std::string_view name, std::chrono::nanoseconds) {
                                auto* h = static_cast<Held*>(c);
                                const std::size_t now = imageio::sample_memory().bytes_held;
                                if (name == "resample_geometry") h->after_geometry = now;
                                h->most_after_a_pass = std::max(h->most_after_a_pass, now);
                              }};
  settings::Settings s = bench::typical_edit();
  s.texture = 20;  // with clarity: the tone pass with the most planes (three)
  const std::size_t held_before = imageio::sample_memory().bytes_held;
  imageio::reset_sample_memory_peak();
  ASSERT_TRUE(render_develop(source, s, RenderRequest{}, {}, &observer));
  EXPECT_EQ(held.after_geometry, held_before + picture);
  EXPECT_EQ(held.most_after_a_pass, held_before + picture);
  EXPECT_LE(imageio::sample_memory().peak_bytes, held_before + picture + 3 * plane);

  settings::Spot spot;
  spot.x = spot.y = 0.4f;
  spot.source_x = spot.source_y = 0.6f;
  spot.radius = 0.05f;
  s.spots = {spot};
  ASSERT_TRUE(render_develop(source, s, RenderRequest{}, {}, &observer));
  EXPECT_EQ(held.after_geometry, held_before + picture);
}

}  // namespace
}  // namespace render
