#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <variant>
#include <vector>

#include "canvas/tests/canvas_fixture.h"
#include "gui/scene.h"

namespace {

using canvas::view::TileCanvas;
using canvas::view::TileKey;
using canvas::view::TilePaint;
using canvas_test::CanvasFixture;
using canvas_test::RecordingSource;

using Ctx = gui::Context<TileCanvas>;

TEST(CanvasPass, LevelForDeviceZoom) {
  struct Case {
    double device_zoom;
    std::int32_t level;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (Case c : std::vector<Case>{{1, 0},
                                  {1.005, 0},
                                  {1.02, 1},
                                  {0.5, -1},
                                  {0.51, 0},
                                  {1e-9, -20},
                                  {0, -20},
                                  {5000, 12},
                                  {nan, 0},
                                  {-1, 0}}) {
    SCOPED_TRACE(c.device_zoom);
    EXPECT_EQ(canvas::view::tile_level(c.device_zoom), c.level);
  }
}

TEST(CanvasPass, TileRectanglesLieOnDevicePixels) {
  // Zoom 0.5 at scale 2 is level 0: column 1 spans round(276.6) / 2 to round(532.6) / 2.
  const canvas::view::ViewTransform t{10.3, 0, 0.5, 0};
  const auto r = canvas::view::tile_rect(t, 2, 0, 1, 0);
  EXPECT_EQ(r.x0, 138.5);
  EXPECT_EQ(r.x1, 266.5);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.y1, 128);
  // Half a device pixel rounds away from zero on both sides of the origin.
  EXPECT_EQ(canvas::view::tile_rect({-0.25, 0.25, 1, 0}, 2, 0, 0, 0).x0, -0.5);
  EXPECT_EQ(canvas::view::tile_rect({-0.25, 0.25, 1, 0}, 2, 0, 0, 0).y0, 0.5);
  // Neighbours share their edge at any scale factor.
  for (double scale : {1.0, 1.25, 1.5, 2.0}) {
    const canvas::view::ViewTransform u{13.37, -7.7, 0.3137, 0};
    for (int c = -3; c < 3; ++c) {
      EXPECT_EQ(canvas::view::tile_rect(u, scale, -2, c, 0).x1,
                canvas::view::tile_rect(u, scale, -2, c + 1, 0).x0);
    }
  }
}

TEST(CanvasPass, VisibleRangeFollowsViewAndBounds) {
  canvas::view::ViewState v;
  v.viewport = {512, 512};
  EXPECT_EQ(canvas::view::visible_tile_range(v, std::nullopt, 0),
            (canvas::view::TileRange{0, 0, 1, 0, 1}));
  // With bounds, only tiles that overlap them.
  EXPECT_EQ(canvas::view::visible_tile_range(v, canvas::view::ImageRect{0, 0, 300, 100}, 0),
            (canvas::view::TileRange{0, 0, 1, 0, 0}));
  EXPECT_FALSE(canvas::view::visible_tile_range(v, canvas::view::ImageRect{600, 0, 900, 100}, 0));
  // Turned a quarter about the origin, the bounds lie left of it in level space.
  v.transform = {512, 0, 1, std::numbers::pi / 2};
  EXPECT_EQ(canvas::view::visible_tile_range(v, canvas::view::ImageRect{0, 0, 300, 100}, 0),
            (canvas::view::TileRange{0, -1, -1, 0, 1}));
  // More tiles than the limit: none; zoom 0 gives a box that is not finite: none.
  v.transform = {0, 0, 1, 0};
  v.viewport = {40000, 40000};
  EXPECT_FALSE(canvas::view::visible_tile_range(v, std::nullopt, 0));
  EXPECT_TRUE(canvas::view::visible_tile_range(v, std::nullopt, -1));
  v.transform.zoom = 0;
  EXPECT_FALSE(canvas::view::visible_tile_range(v, std::nullopt, 0));
}

// The pass run by hand on a canvas in a window that does not run it itself.
class PassTest : public ::testing::Test {
 protected:
  PassTest(gui::Size<> viewport = {512, 512})
      : source_(std::make_shared<RecordingSource>()),
        f_(source_, nullptr, {200, 200}, 1, false, gui::Bounds<gui::Pixels>{{0, 0}, viewport}) {
    set_viewport(viewport);
  }

  // The laid-out size and the view's own, so that the pass moves nothing on its first run.
  void set_viewport(gui::Size<> size) {
    f_.with_canvas([&](TileCanvas& c, gui::Window&, Ctx&) {
      *c.element_bounds = gui::Bounds<gui::Pixels>{{0, 0}, size};
      c.view.viewport = {size.width, size.height};
    });
  }

  // Caches a tile of `key` made at `generation` as if a job had brought it.
  void cache(TileKey key, std::uint64_t generation) {
    f_.with_canvas([&](TileCanvas& c, gui::Window&, Ctx&) {
      c.accept_tile({key, 0, generation, 262144,
                     std::make_shared<const gui::RenderImage>(
                         256, 256, std::vector<std::uint8_t>(262144, 0x80))});
    });
  }

  std::shared_ptr<RecordingSource> source_;
  CanvasFixture f_;
};

TEST_F(PassTest, AsksForVisibleTilesNearestFirstThenTheRingThenTheCoarserLevel) {
  f_.pass();
  const std::vector<TileKey> asked = source_->requested_keys();
  auto k = [](int level, int c, int r) { return TileKey{level, 0, c, r}; };
  // All four are equally near the centre and keep row order.
  std::vector<TileKey> want = {k(0, 0, 0), k(0, 1, 0), k(0, 0, 1), k(0, 1, 1)};
  for (int r = -1; r <= 2; ++r) {
    for (int c = -1; c <= 2; ++c) {
      if (c < 0 || c > 1 || r < 0 || r > 1) want.push_back(k(0, c, r));
    }
  }
  want.push_back(k(-1, 0, 0));
  EXPECT_EQ(asked, want);
  EXPECT_EQ(want.size(), 4u + 12u + 1u);
  // Every request carries its tile's map and the canvas's generation.
  for (const auto& req : source_->requests()) {
    EXPECT_EQ(req.image_to_tile, canvas::view::image_to_tile(req.key));
    EXPECT_EQ(req.generation, 1u);
    EXPECT_EQ(req.tile_size, 256u);
  }
}

TEST_F(PassTest, NearestTilesComeFirst) {
  f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) {
    c.view.transform.offset_x = -300;  // column 1 now holds the centre (256)
    c.image_bounds = canvas::view::ImageRect{0, 0, 1024, 512};
  });
  f_.pass();
  const auto asked = source_->requested_keys();
  ASSERT_GE(asked.size(), 6u);
  EXPECT_EQ(asked[0], (TileKey{0, 0, 2, 0}));
  EXPECT_EQ(asked[1], (TileKey{0, 0, 2, 1}));
  // The ring stays inside the bounds' columns 0-3 and rows 0-1.
  for (const TileKey& key : asked) {
    if (key.level != 0) continue;
    EXPECT_GE(key.column, 0);
    EXPECT_LE(key.column, 3);
    EXPECT_GE(key.row, 0);
    EXPECT_LE(key.row, 1);
  }
}

TEST_F(PassTest, TooManyTilesAtTheLevelStillLetsTheCoarserLevelWork) {
  set_viewport({40000, 40000});
  cache({-1, 0, 40, 40}, 1);
  cache({-1, 0, 1000, 1000}, 1);  // far outside the viewport
  const TilePaint paint = f_.pass();
  EXPECT_EQ(paint.level, 0);
  EXPECT_FALSE(paint.complete);
  const auto asked = source_->requested_keys();
  ASSERT_FALSE(asked.empty());
  for (const TileKey& key : asked) EXPECT_EQ(key.level, -1);
  // Nothing visible at the level, but the cached coarser tile inside the viewport is drawn.
  ASSERT_EQ(paint.tiles.size(), 1u);
  EXPECT_EQ(paint.tiles[0].x0, 40 * 512);
}

TEST_F(PassTest, FallbacksAreOrderedAndOnlyThoseOverlappingTheViewportForThisRotation) {
  source_->set_answer(RecordingSource::Answer::Nothing);
  f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) {
    c.view.transform.offset_x = 512;
    c.generation = 2;
  });
  const std::uint64_t turned = canvas::view::rotation_bits(0.5);
  cache({-1, 0, -2, 0}, 2);       // ends at x = 0: touches the viewport along its edge only
  cache({-1, 0, -1, 0}, 2);       // x 0 to 512
  cache({-2, 0, -1, 0}, 2);       // coarser, x -512 to 512
  cache({1, 0, -2, 0}, 1);        // finer and outdated, x 256 to 384
  cache({-7, 0, -1, 0}, 2);       // seven levels away
  cache({-1, turned, -1, 0}, 2);  // made for another rotation
  const TilePaint paint = f_.pass();
  ASSERT_FALSE(paint.complete);
  std::vector<std::pair<double, double>> spans;
  for (const auto& t : paint.tiles) spans.push_back({t.x0, t.x1});
  // Outdated first, then coarser before finer.
  EXPECT_EQ(spans, (std::vector<std::pair<double, double>>{{256, 384}, {-512, 512}, {0, 512}}));
}

TEST_F(PassTest, CompleteOnceEveryVisibleTileIsCurrent) {
  f_.pass();
  f_.cx.run_until_parked();
  TilePaint paint = f_.pass();
  EXPECT_TRUE(paint.complete);
  // Four visible tiles, drawn with no fallbacks beneath them.
  ASSERT_EQ(paint.tiles.size(), 4u);
  EXPECT_EQ(paint.tiles[3].x0, 256);
  EXPECT_EQ(paint.tiles[3].y1, 512);
  // A new generation: outdated tiles are still drawn while their replacements are made.
  source_->set_answer(RecordingSource::Answer::Nothing);
  f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { ++c.generation; });
  paint = f_.pass();
  EXPECT_FALSE(paint.complete);
  EXPECT_EQ(paint.tiles.size(), 4u + 1u);  // and the coarser tile of the old generation
}

TEST_F(PassTest, UnwantedAndOutdatedJobsAreCancelled) {
  const auto token = std::make_shared<std::atomic<bool>>(false);
  const auto old = std::make_shared<std::atomic<bool>>(false);
  const auto kept = std::make_shared<std::atomic<bool>>(false);
  f_.with_canvas([&](TileCanvas& c, gui::Window&, Ctx&) {
    c.pending[TileKey{0, 0, 50, 50}] = {token, 1, 1};  // far away
    c.pending[TileKey{0, 0, 0, 0}] = {old, 2, 0};      // an older generation
    c.pending[TileKey{0, 0, 1, 1}] = {kept, 3, 1};     // wanted and current
    c.next_job_id = 3;
  });
  f_.pass();
  EXPECT_TRUE(token->load());
  EXPECT_TRUE(old->load());
  EXPECT_FALSE(kept->load());
  f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) {
    EXPECT_FALSE(c.pending.contains(TileKey{0, 0, 50, 50}));
    EXPECT_EQ(c.pending.at(TileKey{0, 0, 1, 1}).job_id, 3u);
  });
  // The outdated one was asked for again at the current generation, the kept one not at all.
  std::vector<std::uint64_t> origin_generations;
  for (const auto& req : source_->requests()) {
    EXPECT_NE(req.key, (TileKey{0, 0, 1, 1}));
    if (req.key == TileKey{0, 0, 0, 0}) origin_generations.push_back(req.generation);
  }
  EXPECT_EQ(origin_generations, std::vector<std::uint64_t>{1});
}

TEST_F(PassTest, ReleasedImagesAreDroppedByTheNextPass) {
  f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { c.cache_budget = 262144; });
  cache({3, 0, 0, 0}, 1);
  cache({3, 0, 1, 0}, 1);  // evicts the first
  f_.with_canvas(
      [](TileCanvas& c, gui::Window&, Ctx&) { EXPECT_EQ(c.released_images.size(), 1u); });
  f_.pass();
  f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { EXPECT_TRUE(c.released_images.empty()); });
}

// Outdated tiles of the level drawn over a coarser and a finer fallback: a fallback is marked
// hidden only where opaque tiles of the level cover all of it that shows, the element leaves
// hidden ones out only when drawn at full opacity, and the window shows the same pixels
// whether the element leaves them out or draws them.
TEST(CanvasFallbacks, OnlyThoseWhollyUnderOpaqueTilesAreLeftOutAndThePixelsStayTheSame) {
  struct Case {
    const char* name;
    bool opaque;         // the level's tiles
    bool fourth;         // the level's tile (1, 1) is cached too
    float opacity;       // of the whole
    bool coarse_hidden;  // under the whole viewport
    bool fine_hidden;    // under tile (0, 0) alone
  };
  for (const Case& c :
       {Case{"opaque", true, true, 1, true, true}, Case{"one missing", true, false, 1, false, true},
        Case{"not known to be opaque", false, true, 1, false, false},
        Case{"at half opacity", true, true, 0.5f, true, true}}) {
    SCOPED_TRACE(c.name);
    auto source = std::make_shared<RecordingSource>();
    source->set_answer(RecordingSource::Answer::Nothing);
    CanvasFixture f(source, nullptr, {512, 512});
    const auto cache = [&](TileKey key, bool opaque) {
      const gui::Rgba8 k = canvas_test::key_colour(key);
      std::vector<std::uint8_t> bytes(262144);
      for (std::size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = k.b, bytes[i + 1] = k.g, bytes[i + 2] = k.r, bytes[i + 3] = k.a;
      }
      f.with_canvas([&](TileCanvas& canvas, gui::Window&, Ctx&) {
        canvas.accept_tile(
            {key, 0, 1, 262144, canvas::view::make_tile_image(std::move(bytes), 256, 256, opaque)});
      });
    };
    const auto host = [&](auto&& change) {
      (void)f.window().update(
          [&](canvas_test::CanvasHost& h, gui::Window&, gui::Context<canvas_test::CanvasHost>& cx) {
            change(h);
            cx.notify();
          });
    };
    host([&](canvas_test::CanvasHost& h) { h.opacity = c.opacity; });
    f.with_canvas([](TileCanvas& canvas, gui::Window&, Ctx& cx) {
      canvas.view.viewport = {512, 512};
      canvas.view.transform = {0, 0, 1, 0};
      canvas.generation = 2;  // every cached tile is outdated
      cx.notify();
    });
    cache({-1, 0, 0, 0}, true);
    cache({1, 0, 0, 0}, true);
    for (const auto& [column, row] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
      if (c.fourth || column == 0 || row == 0) cache({0, 0, column, row}, c.opaque);
    }
    f.window().draw();
    const TilePaint& paint = f.host().last;
    ASSERT_FALSE(paint.complete);
    ASSERT_EQ(paint.tiles.size(), c.fourth ? 6u : 5u);
    EXPECT_EQ(paint.tiles[0].x1, 512);  // the coarser one first
    EXPECT_EQ(paint.tiles[0].hidden, c.coarse_hidden);
    EXPECT_EQ(paint.tiles[1].hidden, c.fine_hidden);
    for (std::size_t i = 2; i < paint.tiles.size(); ++i) EXPECT_FALSE(paint.tiles[i].hidden);
    const auto images = [&] {
      return std::ranges::count_if(f.window().scene().primitives(), [](const auto& p) {
        return std::holds_alternative<gui::ImagePrimitive>(p);
      });
    };
    const bool full = c.opacity == 1;
    EXPECT_EQ(images(), static_cast<std::ptrdiff_t>(paint.tiles.size()) -
                            (full && c.coarse_hidden ? 1 : 0) - (full && c.fine_hidden ? 1 : 0));
    const gui::RenderImage left_out = f.window().screenshot();
    if (!c.fourth) {
      EXPECT_EQ(left_out.pixel(400, 400), canvas_test::key_colour({-1, 0, 0, 0}));
    }

    host([](canvas_test::CanvasHost& h) { h.leave_hidden = false; });
    f.window().draw();
    EXPECT_EQ(images(), static_cast<std::ptrdiff_t>(f.host().last.tiles.size()));
    EXPECT_TRUE(f.window().screenshot().bgra == left_out.bgra);
  }
}

}  // namespace
