// The loaded photo's preview: the render job, the tile source's pixels, the long edge a render
// needs, the road from a refresh to the canvas on the virtual clock, the source and
// full-resolution arrivals, and the background results of the library views.
#include "app/editor/preview.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/load_results.h"
#include "app/editor/photo_tile_source.h"
#include "app/editor/preview_job.h"
#include "app/editor/result_tasks.h"
#include "app/tests/editor_fixture.h"
#include "gui/platform/test/test_app_context.h"
#include "library/canvas.h"
#include "library/navigation.h"
#include "library/periodic.h"
#include "library/testing/fake_host.h"
#include "render/output_pixels.h"
#include "render/pipeline.h"
#include "settings/geometry.h"
#include "settings/histogram.h"
#include "shell/ui/tests/shell_ui_fixture.h"

namespace photo_app::editor {
namespace {

using EditorWindow = gui::TestWindow<Editor>;

using testing::ramp_source;

std::shared_ptr<const library::DisplayImage> solid(std::uint32_t w, std::uint32_t h,
                                                   std::uint32_t bgra) {
  auto image = std::make_shared<library::DisplayImage>();
  image->width = w;
  image->height = h;
  image->pixels.resize(std::size_t{4} * w * h);
  for (std::size_t k = 0; k < std::size_t{w} * h; ++k)
    std::memcpy(image->pixels.data() + 4 * k, &bgra, 4);
  return image;
}

std::uint32_t pixel_at(const canvas::view::TileBuffer& tile, std::uint32_t col, std::uint32_t row) {
  std::uint32_t v;
  std::memcpy(&v, tile.bytes.data() + 4 * (std::size_t{row} * tile.width + col), 4);
  return v;
}

// One pixel per tile at image point (x, y): a 1 × 1 tile whose map puts (x, y) at its centre.
std::uint32_t source_pixel(const PhotoTileSource& source, double x, double y) {
  canvas::view::TileRequest request;
  request.tile_size = 1;
  request.image_to_tile = {1, 0, 0, 1, 0.5 - x, 0.5 - y};
  auto tile = source.render_tile(request, [] { return false; });
  EXPECT_TRUE(tile);
  return tile ? pixel_at(*tile, 0, 0) : 0;
}

constexpr std::uint32_t kBefore = 0xFF0000FF;  // blue, as 0xAARRGGBB
constexpr std::uint32_t kAfter = 0xFFFF0000;   // red
constexpr std::uint32_t kBack = 0xFF202020;

TEST(PhotoTileSource, EachModeShowsItsPictureWhereTheLayoutPutsIt) {
  struct Case {
    const char* what;
    bool split, side_by_side, second;
    double x, y;
    std::uint32_t expected;
  };
  // w = 100, h = 50.
  const Case cases[] = {
      {"plain, inside", false, false, true, 10, 10, kAfter},
      {"plain, outside right", false, false, true, 100.5, 10, kBack},
      {"plain, below", false, false, true, 10, 50.5, kBack},
      {"split, left of 0.5 w", true, false, true, 49.5, 10, kBefore},
      {"split, right of 0.5 w", true, false, true, 50.5, 10, kAfter},
      {"split without a before picture", true, false, false, 10, 10, kAfter},
      {"side by side, at -1.04 w", false, true, true, -104, 10, kBefore},
      {"side by side, just left of -1.04 w", false, true, true, -104.01, 10, kBack},
      {"side by side, just left of -0.04 w", false, true, true, -4.01, 10, kBefore},
      {"side by side, in the gap", false, true, true, -2, 10, kBack},
      {"side by side, the after picture", false, true, true, 1, 10, kAfter},
      {"side by side without a before picture", false, true, false, -50, 10, kBack},
  };
  for (const Case& c : cases) {
    PhotoTileSource source;
    source.primary = solid(20, 10, kAfter);
    if (c.second) source.second = solid(20, 10, kBefore);
    source.split = c.split;
    source.side_by_side = c.side_by_side;
    source.width = 100;
    source.height = 50;
    source.split_x = 50;
    source.before_offset = 104;
    source.background = kBack;
    EXPECT_EQ(source_pixel(source, c.x, c.y), c.expected) << c.what;
  }
}

// An unrotated tile reads its pictures a row at a time; every pixel must still be the single
// bilinear read at its own position, in each layout, across the pictures' edges and the gap.
TEST(PhotoTileSource, UnrotatedTilesGiveTheSingleReadsInEveryLayout) {
  auto ramp = [](std::uint32_t w, std::uint32_t h, std::uint8_t salt) {
    auto image = std::make_shared<library::DisplayImage>();
    image->width = w;
    image->height = h;
    image->pixels.resize(std::size_t{4} * w * h);
    for (std::size_t k = 0; k < image->pixels.size(); ++k)
      image->pixels[k] = std::uint8_t((k * 37 + salt * (k / 4)) % 251);
    return image;
  };
  const auto view = [](const library::DisplayImage& image) {
    return library::Rgba8View{std::span<const std::uint8_t>(image.pixels), image.width,
                              image.height};
  };
  struct Layout {
    const char* what;
    bool split, side_by_side;
  };
  // Tile size, tile pixels per image unit and the image point at the tile's corner.
  struct Geometry {
    const char* what;
    std::uint32_t size;
    double scale, x, y;
  };
  for (const Geometry g : {
           // 61 px wide (not a multiple of four), 0.37 px per unit, from (-120, -3): the tile
           // spans the before picture, the gap, the photo and the space below and right of it.
           Geometry{"about a picture pixel per tile pixel", 61, 0.37, -120, -3},
           // Each picture row is read by several tile rows in turn, and the tile runs past the
           // pictures' first and last rows and columns.
           Geometry{"enlarged", 66, 0.45, -105, -8},
           Geometry{"enlarged over the photo's bottom right corner", 64, 2.6, 80, 30},
       }) {
    for (const Layout layout : {Layout{"plain", false, false}, Layout{"split", true, false},
                                Layout{"side by side", false, true}}) {
      SCOPED_TRACE(std::string(g.what) + ", " + layout.what);
      PhotoTileSource source;
      source.primary = ramp(37, 23, 3);
      source.second = ramp(31, 19, 7);
      source.split = layout.split;
      source.side_by_side = layout.side_by_side;
      source.width = 100;
      source.height = 50;
      source.split_x = 50;
      source.before_offset = 104;
      source.background = kBack;
      canvas::view::TileRequest request;
      request.tile_size = g.size;
      request.image_to_tile = {g.scale, 0, 0, g.scale, -g.x * g.scale, -g.y * g.scale};
      auto tile = source.render_tile(request, [] { return false; });
      ASSERT_TRUE(tile);
      const auto [ia, ib, ic, id, ie, iff] = invert_tile_matrix(request.image_to_tile);
      int mismatches = 0;
      for (std::uint32_t row = 0; row < g.size; ++row) {
        for (std::uint32_t col = 0; col < g.size; ++col) {
          const double x = ia * (col + 0.5) + ie, y = id * (row + 0.5) + iff;
          std::uint32_t expected = kBack;
          if (y >= 0 && y < 50) {
            if (layout.side_by_side && x >= -104 && x < 100 - 104) {
              expected = library::sample_bilinear(view(*source.second), (x + 104) * 31 / 100.0,
                                                  y * 19 / 50.0);
            } else if (x >= 0 && x < 100) {
              expected = layout.split && x < 50
                             ? library::sample_bilinear(view(*source.second), x * 31 / 100.0,
                                                        y * 19 / 50.0)
                             : library::sample_bilinear(view(*source.primary), x * 37 / 100.0,
                                                        y * 23 / 50.0);
            }
          }
          if (pixel_at(*tile, col, row) != expected) ++mismatches;
        }
      }
      EXPECT_EQ(mismatches, 0);
    }
  }
}

TEST(PhotoTileSource, ScalesThePictureIntoImageUnitsAndFallsBackOnTheIdentity) {
  // A 2 × 1 picture, black then white, over 100 × 50 units: unit 25 is the black pixel's
  // centre, 75 the white one's, 50 halfway.
  auto picture = std::make_shared<library::DisplayImage>();
  picture->width = 2;
  picture->height = 1;
  picture->pixels = {0, 0, 0, 255, 255, 255, 255, 255};
  PhotoTileSource source;
  source.primary = picture;
  source.width = 100;
  source.height = 50;
  EXPECT_EQ(source_pixel(source, 25, 25), 0xFF000000u);
  EXPECT_EQ(source_pixel(source, 75, 25), 0xFFFFFFFFu);
  EXPECT_EQ(source_pixel(source, 50, 25) & 0xFF, 128u);

  // A singular map samples with the identity: tile pixel (0, 0) shows image point (0.5, 0.5).
  canvas::view::TileRequest request;
  request.tile_size = 2;
  request.image_to_tile = {0, 0, 0, 0, 3, 3};
  auto tile = source.render_tile(request, [] { return false; });
  ASSERT_TRUE(tile);
  EXPECT_EQ(pixel_at(*tile, 0, 0), 0xFF000000u);
  EXPECT_EQ(invert_tile_matrix({1, 0, 0, std::nan(""), 0, 0}),
            (canvas::view::TileMatrix{1, 0, 0, 1, 0, 0}));

  // No picture: all background. Cancelled first: nothing.
  PhotoTileSource empty;
  empty.background = kBack;
  auto filled = empty.render_tile(request, [] { return false; });
  ASSERT_TRUE(filled);
  EXPECT_EQ(pixel_at(*filled, 1, 1), kBack);
  EXPECT_FALSE(source.render_tile(request, [] { return true; }));

  // Tiles say they are opaque, so the painter reads no alpha, only over an opaque backdrop.
  EXPECT_TRUE(tile->opaque);
  EXPECT_TRUE(filled->opaque);
  empty.background = 0x80202020;
  EXPECT_FALSE(empty.render_tile(request, [] { return false; })->opaque);
}

PreviewRenderJob small_job(std::uint32_t long_edge = 60) {
  PreviewRenderJob job;
  job.generation = std::make_shared<std::atomic<std::uint64_t>>(1);
  job.number = 1;
  job.source = ramp_source(60, 40, 60, 40);
  job.full_width = 60;
  job.full_height = 40;
  job.long_edge = long_edge;
  return job;
}

TEST(RenderPreviewJob, MarksClippingAfterTheHistogramAndReordersTheBytes) {
  render::DisplayPixels pixels = {255, 0, 0, 255, 0, 0, 1, 255, 0, 0, 0, 255, 10, 20, 30, 255};
  render::DisplayPixels plain = pixels;
  to_screen_order(pixels, true);
  to_screen_order(plain, false);
  // Red (255, 0, 0) is a clipped highlight; (0, 0, 1) is not marked; black is a shadow.
  EXPECT_EQ((std::vector<int>(pixels.begin(), pixels.end())),
            (std::vector<int>{40, 40, 255, 255, 1, 0, 0, 255, 255, 90, 40, 255, 30, 20, 10, 255}));
  EXPECT_EQ((std::vector<int>(plain.begin(), plain.end())),
            (std::vector<int>{0, 0, 255, 255, 1, 0, 0, 255, 0, 0, 0, 255, 30, 20, 10, 255}));
  // Runs of pixels four at a time and one by one: every pixel becomes B, G, R, 255.
  for (const std::size_t count : {1, 3, 5, 8, 11}) {
    SCOPED_TRACE(count);
    render::DisplayPixels run(4 * count);
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = static_cast<std::uint8_t>(7 * i + 3);
    render::DisplayPixels want = run;
    for (std::size_t i = 0; i < want.size(); i += 4) {
      std::swap(want[i], want[i + 2]);
      want[i + 3] = 255;
    }
    to_screen_order(run, false);
    EXPECT_EQ(run, want);
  }

  PreviewRenderJob job = small_job();
  job.settings.exposure = 3;  // plenty of clipped highlights
  auto off = render_preview_job(job);
  job.clipping = true;
  auto on = render_preview_job(job);
  ASSERT_TRUE(off && on);
  EXPECT_EQ(*off->histogram, *on->histogram);
  EXPECT_NE(off->preview.picture->pixels, on->preview.picture->pixels);
  EXPECT_EQ(on->preview.picture->width, 60u);
  EXPECT_EQ(on->preview.long_edge, 60u);
  EXPECT_FALSE(on->preview.unedited);
}

// A picture of several parallel pieces (600 x 400) is counted once, piece by piece: the
// histogram equals one pass over the picture's bytes turned back to R, G, B, A.
TEST(RenderPreviewJob, TheHistogramOfALargePictureCountsEveryPixelOnce) {
  PreviewRenderJob job = small_job(600);
  job.source = ramp_source(600, 400, 600, 400);
  job.full_width = 600;
  job.full_height = 400;
  auto result = render_preview_job(job);
  ASSERT_TRUE(result);
  render::DisplayPixels rgba = result->preview.picture->pixels;
  ASSERT_EQ(rgba.size(), std::size_t{600} * 400 * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
  EXPECT_EQ(*result->histogram, settings::compute_histogram(rgba));
  EXPECT_EQ(result->histogram->pixels, 600u * 400u);
}

// The job's pictures are the develop render's display bytes in screen order, clipping marks
// over them when asked, and its histogram the display bytes' own: byte for byte, for edits that
// clip either end or neither, over several parallel pieces.
TEST(RenderPreviewJob, PicturesAndHistogramAreTheRendersDisplayBytes) {
  const auto reference = [](const PreviewRenderJob& job, const settings::Settings& settings,
                            bool clipping) {
    const render::RenderRequest request{.preview = true, .long_edge = job.long_edge};
    auto rendered = render::render_develop(job.source, settings, request);
    EXPECT_TRUE(rendered);
    render::DisplayPixels pixels = render::to_display_pixels(*rendered);
    const settings::Histogram histogram = settings::compute_histogram(pixels);
    to_screen_order(pixels, clipping);
    return std::pair(std::move(pixels), histogram);
  };
  const struct {
    float exposure;
    bool clipping;
  } cases[] = {{0, false}, {0, true}, {3, true}, {-5, true}, {-5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.exposure << (c.clipping ? " marked" : ""));
    PreviewRenderJob job = small_job(500);
    job.source = ramp_source(500, 333, 500, 333);
    job.full_width = 500;
    job.full_height = 333;
    job.settings.exposure = c.exposure;
    job.clipping = c.clipping;
    job.before_settings = settings::default_settings();
    auto result = render_preview_job(job);
    ASSERT_TRUE(result);
    const auto [pixels, histogram] = reference(job, job.settings, c.clipping);
    EXPECT_EQ(result->preview.picture->pixels, pixels);
    EXPECT_EQ(*result->histogram, histogram);
    ASSERT_TRUE(result->preview.unedited);
    EXPECT_EQ(result->preview.unedited->pixels, reference(job, *job.before_settings, false).first);
  }
}

TEST(RenderPreviewJob, DisplaySizeFollowsTheCropBoxAndTheBeforePictureComesWithCompare) {
  PreviewRenderJob job = small_job(30);
  job.source = ramp_source(60, 40, 6000, 4000);
  job.full_width = 6000;
  job.full_height = 4000;
  job.settings.crop = {0.0f, 0.0f, 0.5f, 0.5f, 0.0f};  // 3000 × 2000
  job.before_settings = settings::default_settings();
  auto wide = render_preview_job(job);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->preview.width, 3000);
  EXPECT_EQ(wide->preview.height, 2000);
  ASSERT_TRUE(wide->preview.unedited);
  EXPECT_EQ(wide->preview.picture->width, 30u);

  job.settings.crop = {0.0f, 0.0f, 2000.0f / 6000, 0.75f, 0.0f};  // 2000 × 3000
  auto tall = render_preview_job(job);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->preview.width, 2000);
  EXPECT_EQ(tall->preview.height, 3000);

  // The crop tool's render shows the whole frame.
  job.crop_display = true;
  auto whole = render_preview_job(job);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->preview.width, 6000);
  EXPECT_TRUE(whole->preview.whole_frame);

  // A counter moved on: nothing.
  job.generation = std::make_shared<std::atomic<std::uint64_t>>(2);
  EXPECT_FALSE(render_preview_job(job));
}

TEST(RenderPreviewJob, TintsTheMaskCoverageAboveOnePercent) {
  PreviewRenderJob job = small_job();
  auto plain = render_preview_job(job);
  settings::Mask mask;
  mask.id = 7;
  mask.area = settings::Area{settings::Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 0.0f}};
  job.mask_overlay = mask;
  auto tinted = render_preview_job(job);
  ASSERT_TRUE(plain && tinted);
  const auto at = [](const library::PreviewRender& r, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = r.preview.picture->pixels.data() + 4 * (y * 60 + x);
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // The centre is covered fully: alpha 0.55 towards (40, 40, 230) as B, G, R.
  const std::vector<int> base = at(*plain, 30, 20);
  const std::vector<int> centre = at(*tinted, 30, 20);
  const int target[3] = {40, 40, 230};
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(centre[c], int(base[c] * (1 - 0.55f) + 0.55f * target[c])) << c;
  // A corner is outside the radius: untouched. Inverted, the centre is untouched.
  EXPECT_EQ(at(*tinted, 0, 0), at(*plain, 0, 0));
  job.mask_overlay->invert = true;
  auto inverted = render_preview_job(job);
  ASSERT_TRUE(inverted);
  EXPECT_EQ(at(*inverted, 30, 20), base);
  EXPECT_EQ(*tinted->histogram, *plain->histogram);
}

TEST(RenderPreviewJob, TheTintStartsAboveOnePercentCoverage) {
  struct Case {
    float coverage;
    std::array<int, 3> bgr;
  };
  // From (100, 100, 100): alpha 0.55 x coverage towards B 40, G 40, R 230.
  for (const Case& c : std::vector<Case>{{0.0f, {100, 100, 100}},
                                         {0.01f, {100, 100, 100}},
                                         {std::nanf(""), {100, 100, 100}},
                                         {0.02f, {99, 99, 101}},
                                         {1.0f, {67, 67, 171}}}) {
    std::uint8_t px[3] = {100, 100, 100};
    tint_pixel(px, c.coverage);
    EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), c.bgr) << c.coverage;
  }
}

// The Editor in a 1400 × 900 window with a loaded photo planted in its state.
class PreviewTest : public shell::testing::ShellApp {
 protected:
  PreviewTest() {
    if (const char* h = ::getenv("HOME")) old_home_ = h;
    ::setenv("HOME", home().c_str(), 1);
    w_.emplace(
        kit.cx.open_window<Editor>(gui::Size<>{1400, 900}, [&](gui::Window& window, gui::App& app) {
          return app.new_entity<Editor>(
              [&](gui::Context<Editor>& cx) { return Editor::create({}, window, cx); });
        }));
    kit.settle();
  }
  ~PreviewTest() override {
    if (old_home_)
      ::setenv("HOME", old_home_->c_str(), 1);
    else
      ::unsetenv("HOME");
  }

  template <class F>
  void in_editor(F&& f) {
    w_->update([&](Editor& e, gui::Window&, gui::Context<Editor>& cx) { f(e, cx); });
  }
  Editor& editor() { return const_cast<Editor&>(w_->root().read(app())); }
  library::LoadedPhoto& photo() { return *editor().state.loaded_photo; }

  // A photo of full_w × full_h as its record opens it; `source` arrives when given.
  void load(std::int64_t id, std::uint32_t full_w, std::uint32_t full_h,
            std::optional<render::SourcePixels> source) {
    library::LoadedPhoto p;
    p.photo_id = id;
    p.path = home() / "absent.jpg";
    p.image_size = {full_w, full_h};
    p.loading = !source;
    p.source_image = std::move(source);
    editor().state.loaded_photo = std::move(p);
  }

  // The canvas laid out over the window with the view `zoom`, as a frame would leave it.
  void lay_out(double zoom) {
    in_editor([&](Editor& e, gui::Context<Editor>& cx) {
      e.canvas.update(cx, [&](canvas::view::TileCanvas& c, auto&) {
        *c.element_bounds = gui::Bounds<gui::Pixels>{{0, 0}, {1400, 900}};
        c.view.viewport = {1400, 900};
        c.view.transform.zoom = zoom;
      });
    });
  }
  const canvas::view::TileCanvas& canvas() { return editor().canvas.read(app()); }

  void refresh() {
    in_editor([](Editor& e, gui::Context<Editor>& cx) { refresh_preview(e, cx); });
  }
  std::uint64_t generation() { return photo().render_generation->load(); }

  std::optional<std::string> old_home_;
  std::optional<EditorWindow> w_;
};

TEST_F(PreviewTest, LongEdgeFollowsTheFitAndTheFullDecodeStartsOnlyWhenTheSourceIsShort) {
  load(1, 6000, 4000, ramp_source(64, 1, 6000, 4000));
  const auto edge = [&](bool crop) {
    return preview_long_edge(photo(), editor().canvas, crop, app());
  };
  EXPECT_EQ(edge(false), 1600u);  // before layout
  const double fit = std::min((1400.0 - 64) / 6000, (900.0 - 64) / 4000);
  lay_out(fit);
  EXPECT_EQ(edge(false), 1600u);  // laid out, not yet fitted
  photo().fitted = true;
  EXPECT_EQ(edge(false), 1536u);
  lay_out(1.0);
  EXPECT_EQ(edge(false), 6000u);  // 6144 capped at the output
  photo().settings.crop = {0.0f, 0.0f, 0.5f, 0.5f, 0.0f};
  EXPECT_EQ(edge(false), 3000u);
  EXPECT_EQ(edge(true), 6000u);  // the crop tool's whole frame

  // At one to one: a 5715 px source is enough (5715 + 285 = 6000), a 5714 px one is not.
  for (const auto& [side, full_decode] : {std::pair{5715u, false}, std::pair{5714u, true}}) {
    load(2, 6000, 4000, ramp_source(side, 1, 6000, 4000));
    photo().fitted = true;
    refresh();
    EXPECT_EQ(photo().full_load_requested, full_decode) << side;
    EXPECT_TRUE(photo().render_in_flight) << side;  // from the source meanwhile
    photo().render_generation->fetch_add(1);        // the render gives up at once
    kit.settle();
    EXPECT_FALSE(photo().full_load_requested) << side;  // the absent file failed, silently
    EXPECT_FALSE(photo().load_error);
  }
}

TEST_F(PreviewTest, NoFullDecodeWhileTheSourceLoadsOrAfterItFailed) {
  load(1, 6000, 4000, std::nullopt);
  refresh();
  EXPECT_FALSE(photo().full_load_requested);
  EXPECT_FALSE(photo().render_in_flight);
  EXPECT_TRUE(photo().rerender);  // as it was

  // The source's arrival refreshes, and then decides: a failure starts nothing either.
  in_editor([](Editor& e, gui::Context<Editor>& cx) {
    e.with_library(nullptr, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::apply_source_image(
          s, h, 1,
          base::fail(imageio::ImageLoadError::of(imageio::ImageLoadError::Kind::NotFound)));
    });
  });
  EXPECT_FALSE(photo().loading);
  EXPECT_EQ(photo().load_error, std::string(ui::texts::texts().library.original_moved));
  refresh();
  EXPECT_FALSE(photo().full_load_requested);

  // Read, without an error and without source pixels: the full decode starts; its failure is
  // dropped and lets the next refresh ask again.
  photo().load_error.reset();
  photo().loading = false;
  refresh();
  EXPECT_TRUE(photo().full_load_requested);
  EXPECT_FALSE(photo().render_in_flight);
  kit.settle();
  EXPECT_FALSE(photo().full_load_requested);
  EXPECT_FALSE(photo().load_error);
}

TEST_F(PreviewTest, EditsDuringARenderGiveOneMoreWithTheLastSettings) {
  load(1, 60, 40, ramp_source(60, 40, 60, 40));
  refresh();
  for (int i = 1; i <= 5; ++i) {
    photo().settings.exposure = 0.2f * i;
    refresh();
  }
  EXPECT_EQ(generation(), 1u);
  kit.settle();
  EXPECT_EQ(generation(), 2u);
  EXPECT_EQ(photo().preview_revision, 3u);
  EXPECT_FALSE(photo().render_in_flight);
  EXPECT_FALSE(photo().rerender);
  ASSERT_TRUE(photo().preview);
  PreviewRenderJob last = preview_job_for(editor(), *photo().source_image, 1600, 2);
  auto expected = render_preview_job(last);
  ASSERT_TRUE(expected);
  EXPECT_EQ(photo().preview->picture->pixels, expected->preview.picture->pixels);
  EXPECT_EQ(canvas().generation, 3u);
  EXPECT_TRUE(canvas().source);

  // A result for another photo changes nothing.
  const std::uint64_t revision = photo().preview_revision;
  photo().render_in_flight = true;
  in_editor([&](Editor& e, gui::Context<Editor>& cx) {
    e.with_library(nullptr, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      library::apply_preview_render(s, h, 99, *expected);
    });
  });
  EXPECT_EQ(photo().preview_revision, revision);
  EXPECT_TRUE(photo().render_in_flight);
}

TEST_F(PreviewTest, ClosingTheEditorMidRenderDropsTheResult) {
  load(1, 60, 40, ramp_source(60, 40, 60, 40));
  refresh();
  gui::WeakEntity<Editor> weak = w_->root().downgrade();
  w_->window().close();
  w_.reset();
  kit.settle();  // the render runs; its hand-back finds no Editor
  EXPECT_FALSE(weak.upgrade());
}

TEST_F(PreviewTest, TheCropToolRefitsGoingInAndOutAndTheNextPhotoStartsUnsplit) {
  load(1, 600, 400, ramp_source(60, 40, 600, 400));
  photo().settings.crop = {0.0f, 0.0f, 0.5f, 1.0f, 0.0f};  // 300 × 400
  lay_out(1.0);
  refresh();
  kit.settle();
  ASSERT_TRUE(photo().fitted);
  const auto zoom_for = [](double w, double h) {
    return std::min((1400.0 - 64) / w, (900.0 - 64) / h);
  };
  EXPECT_DOUBLE_EQ(canvas().view.transform.zoom, zoom_for(300, 400));

  editor().state.mode = library::Mode::Edit;
  editor().state.tool = library::EditTool::Crop;
  refresh();
  kit.settle();
  EXPECT_DOUBLE_EQ(canvas().view.transform.zoom, zoom_for(600, 400));
  EXPECT_TRUE(photo().last_render_uncropped);

  // A zoom of the user's own stays through a plain re-render...
  in_editor([&](Editor& e, gui::Context<Editor>& cx) {
    e.canvas.update(cx, [](canvas::view::TileCanvas& c, auto&) { c.view.transform.zoom = 2; });
  });
  refresh();
  kit.settle();
  EXPECT_DOUBLE_EQ(canvas().view.transform.zoom, 2.0);
  // ...and leaving the tool refits.
  editor().state.tool = library::EditTool::None;
  refresh();
  kit.settle();
  EXPECT_DOUBLE_EQ(canvas().view.transform.zoom, zoom_for(300, 400));

  // Split, then the next photo: it starts unsplit and is fitted anew.
  photo().split = true;
  refresh();
  kit.settle();
  EXPECT_TRUE(photo().preview->unedited);
  load(2, 400, 400, ramp_source(40, 40, 400, 400));
  refresh();
  kit.settle();
  EXPECT_FALSE(photo().split);
  EXPECT_FALSE(photo().preview->unedited);
  EXPECT_DOUBLE_EQ(canvas().view.transform.zoom, zoom_for(400, 400));
  const auto* source = dynamic_cast<const PhotoTileSource*>(canvas().source.get());
  ASSERT_TRUE(source);
  EXPECT_FALSE(source->split);
  EXPECT_FALSE(source->second);
}

TEST_F(PreviewTest, ActualSizeGoesToOneToOneAtExactlyTheThresholdAndFitsAboveIt) {
  kit.cx.platform().set_animations_enabled(false);
  load(1, 6000, 4000, ramp_source(60, 40, 6000, 4000));
  lay_out(1.0);
  refresh();
  kit.settle();
  const double fit = std::min((1400.0 - 64) / 6000, (900.0 - 64) / 4000);
  ASSERT_DOUBLE_EQ(canvas().view.transform.zoom, fit);
  const auto toggle_from = [&](double zoom) {
    in_editor([&](Editor& e, gui::Context<Editor>& cx) {
      e.canvas.update(cx,
                      [&](canvas::view::TileCanvas& c, auto&) { c.view.transform.zoom = zoom; });
      toggle_actual_size(e, cx);
    });
    photo().render_generation->fetch_add(1);  // the new render gives up at once
    kit.settle();
    return canvas().view.transform.zoom;
  };
  EXPECT_DOUBLE_EQ(toggle_from(1.05 * fit), 1.0);
  EXPECT_DOUBLE_EQ(toggle_from(std::nextafter(1.05 * fit, 1.0)), fit);
}

// Until the full-resolution picture arrives the canvas shows the working source's render at
// the long edge the view needs; the full picture's render then replaces it in the same image
// units, without moving the view.
TEST_F(PreviewTest, TheFullPicturesRenderReplacesTheSourcesWithoutMovingTheView) {
  load(1, 1500, 1000, ramp_source(150, 100, 1500, 1000));
  lay_out(1.0);
  refresh();
  kit.settle();  // the fit, from the source; the decode of the absent file fails silently
  ASSERT_TRUE(photo().preview);
  EXPECT_EQ(photo().preview->picture->width, 1500u);
  EXPECT_EQ(photo().preview->long_edge, 1500u);
  EXPECT_FALSE(photo().full_image);
  EXPECT_FALSE(photo().full_load_requested);
  const canvas::view::ViewTransform fitted = canvas().view.transform;
  const std::shared_ptr<const library::DisplayImage> interim = photo().preview->picture;

  in_editor([&](Editor& e, gui::Context<Editor>& cx) {
    e.with_library(nullptr, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      library::install_full_resolution(s, h, 1, ramp_source(1500, 1000, 1500, 1000));
    });
  });
  EXPECT_TRUE(photo().render_in_flight);
  kit.settle();
  ASSERT_TRUE(photo().full_image);
  EXPECT_NE(photo().preview->picture, interim);
  EXPECT_NE(photo().preview->picture->pixels, interim->pixels);
  EXPECT_EQ(photo().preview->long_edge, 1500u);
  const auto* sharp = dynamic_cast<const PhotoTileSource*>(canvas().source.get());
  ASSERT_TRUE(sharp);
  EXPECT_EQ(sharp->primary, photo().preview->picture);
  EXPECT_EQ(sharp->width, 1500);
  EXPECT_EQ(canvas().view.transform, fitted);
}

TEST_F(PreviewTest, ALateDecodeIsDroppedAndFailuresGiveTheirTexts) {
  load(2, 60, 40, std::nullopt);
  const auto arrive = [&](std::int64_t id, auto result,
                          imageio::HeifSupport codecs = imageio::HeifSupport::Ready) {
    in_editor([&](Editor& e, gui::Context<Editor>& cx) {
      e.with_library(nullptr, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        library::apply_source_image(s, h, id, std::move(result), codecs);
      });
    });
  };
  using Kind = imageio::ImageLoadError::Kind;
  const auto failure = [](Kind kind) {
    return base::Result<render::SourcePixels, imageio::ImageLoadError>(
        base::fail(imageio::ImageLoadError::of(kind)));
  };
  // The decode of the photo stepped away from.
  arrive(1, base::Result<render::SourcePixels, imageio::ImageLoadError>(ramp_source(6, 4, 6, 4)));
  EXPECT_TRUE(photo().loading);
  EXPECT_FALSE(photo().source_image);
  // Its full-resolution decode too.
  in_editor([&](Editor& e, gui::Context<Editor>& cx) {
    e.with_library(nullptr, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      s.loaded_photo->full_load_requested = true;
      library::install_full_resolution(s, h, 1, ramp_source(6, 4, 6, 4));
    });
  });
  EXPECT_TRUE(photo().full_load_requested);
  EXPECT_FALSE(photo().full_image);

  const auto& t = ui::texts::texts().library;
  arrive(2, failure(Kind::NotFound));
  EXPECT_EQ(photo().load_error, std::string(t.original_moved));
  arrive(2, failure(Kind::CameraRaw));
  EXPECT_EQ(photo().load_error, std::string(t.camera_raw_unread));
  EXPECT_EQ(photo().load_error,
            "Camera raw files cannot be opened yet. Use the camera’s JPEG or HEIC copy of this "
            "photo.");
}

TEST(CodecHint, EachMissingPartHasItsTextAndAStickyToastWithoutAButton) {
  library::EditorState editor;
  library::testing::FakeHost host(editor);
  editor.loaded_photo.emplace();
  editor.loaded_photo->photo_id = 1;
  const auto no_codec = base::Result<render::SourcePixels, imageio::ImageLoadError>(
      base::fail(imageio::ImageLoadError::decode_failed(imageio::ImageError::no_codec("HEIF"))));
  ASSERT_TRUE(library::needs_codec_hint(no_codec));

  library::apply_source_image(editor, host, 1, no_codec, imageio::HeifSupport::Missing);
  ASSERT_EQ(host.toasts.size(), 1u);
  EXPECT_EQ(host.toasts[0].message,
            "To open HEIC photos, this computer needs the HEIF library. Install it, then open the "
            "photo again.");
  EXPECT_TRUE(host.toasts[0].sticky);
  EXPECT_FALSE(host.toasts[0].action_label);
  EXPECT_EQ(editor.loaded_photo->load_error,
            "the picture could not be read: this computer cannot read or write HEIF images");

  library::apply_source_image(editor, host, 1, no_codec, imageio::HeifSupport::NoHevc);
  ASSERT_EQ(host.toasts.size(), 2u);
  EXPECT_EQ(host.toasts[1].message,
            "To open HEIC photos, this computer needs an HEVC decoder for the HEIF library. "
            "Install it, then open the photo again.");
  library::apply_source_image(editor, host, 1, no_codec, imageio::HeifSupport::Ready);
  EXPECT_EQ(host.toasts.size(), 2u);
  EXPECT_NE(library::codec_hint(imageio::HeifSupport::NoHevc, 1),
            library::codec_hint(imageio::HeifSupport::NoHevc, 0));
}

TEST_F(PreviewTest, ThePreviewCacheKeepsTheLastTwelve) {
  const auto picture = std::make_shared<const gui::RenderImage>();
  in_editor([&](Editor& e, gui::Context<Editor>& cx) {
    for (std::int64_t id = 1; id <= 13; ++id) {
      e.previews_pending.insert(id);
      cache_preview_picture(e, cx, "k", id, picture);
    }
  });
  EXPECT_EQ(editor().preview_cache.size(), 12u);
  EXPECT_FALSE(editor().preview_cache.contains(1));
  EXPECT_TRUE(editor().previews_pending.empty());
  in_editor([&](Editor& e, gui::Context<Editor>& cx) {
    cache_preview_picture(e, cx, "k2", 2, picture);  // moves to the back
    cache_preview_picture(e, cx, "k", 14, picture);  // evicts 3, not 2
    cache_preview_picture(e, cx, "bad", 20, nullptr);
  });
  EXPECT_EQ(editor().preview_order.size(), 12u);
  EXPECT_EQ(editor().preview_order.back(), 14);
  EXPECT_TRUE(editor().preview_cache.contains(2));
  EXPECT_EQ(editor().preview_cache.at(2).key, "k2");
  EXPECT_FALSE(editor().preview_cache.contains(3));
  EXPECT_EQ(editor().previews_failed.at(20), "bad");
  in_editor([&](Editor& e, gui::Context<Editor>& cx) {
    cache_preview_picture(e, cx, "good", 20, picture);
  });
  EXPECT_FALSE(editor().previews_failed.contains(20));
}

TEST_F(PreviewTest, AGridTaskHandsItsPictureToTheCacheUnlessTheEditorIsGone) {
  const auto picture = std::make_shared<const gui::RenderImage>();
  const gui::WeakEntity<Editor> weak = w_->root().downgrade();
  library_grid_task(weak, app(), 5, [picture] { return KeyedPicture{"k5", picture}; }).detach();
  kit.settle();
  ASSERT_TRUE(editor().preview_cache.contains(5));
  EXPECT_EQ(editor().preview_cache.at(5).key, "k5");

  bool ran = false;
  auto late = library_grid_task(weak, app(), 6, [&ran, picture] {
    ran = true;
    return KeyedPicture{"k6", picture};
  });
  w_->window().close();
  w_.reset();
  late.detach();
  kit.settle();  // the work runs; its value finds no Editor and is dropped
  EXPECT_TRUE(ran);
  EXPECT_FALSE(weak.upgrade());
}

TEST_F(PreviewTest, LookPreviewsWaitUntilThePhotosRenderIsOnTheCanvas) {
  load(1, 60, 40, ramp_source(60, 40, 60, 40));
  const auto picture = std::make_shared<const imageio::Rgba8Picture>();
  const gui::WeakEntity<Editor> weak = w_->root().downgrade();
  int renders = 0;
  auto ask = [&](std::uint64_t hash) {
    photo().look_previews_loading = true;
    history_preview_task(weak, app(), {1, hash}, [&renders, picture] {
      ++renders;
      return LookPreviews{{"warm", picture}};
    }).detach();
    kit.settle();
  };
  auto arrive = [&](bool edited_meanwhile) {
    PreviewRenderJob job = preview_job_for(editor(), *photo().source_image, 60, generation());
    auto result = render_preview_job(job);
    ASSERT_TRUE(result);
    in_editor([&](Editor& e, gui::Context<Editor>& cx) {
      e.state.loaded_photo->rerender = edited_meanwhile;
      e.with_library(nullptr, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        library::apply_preview_render(s, h, 1, std::move(result));
      });
    });
  };

  // Nothing renders or is wanted (its first render is on the canvas): they start at once.
  photo().rerender = false;
  ask(4);
  EXPECT_EQ(renders, 1);
  EXPECT_FALSE(photo().look_previews_loading);

  // Asked while a render runs: they wait for it, and past the arrival of one that an edit
  // made stale, for the render that follows it.
  photo().render_in_flight = true;
  ask(5);
  EXPECT_EQ(renders, 1);
  EXPECT_TRUE(photo().look_previews_loading);
  arrive(/*edited_meanwhile=*/true);
  EXPECT_TRUE(photo().render_in_flight) << "the edit's render";
  EXPECT_EQ(editor().waiting_for_render.size(), 1u);
  kit.settle();
  EXPECT_EQ(renders, 2);
  EXPECT_FALSE(photo().render_in_flight);
  EXPECT_FALSE(photo().look_previews_loading);
  EXPECT_EQ(photo().look_previews_key, (std::pair<std::int64_t, std::uint64_t>{1, 5}));
  EXPECT_EQ(photo().look_previews.at("warm"), picture);

  // An Editor closed while they wait: they never render.
  photo().render_in_flight = true;
  ask(6);
  w_->window().close();
  w_.reset();
  kit.settle();
  EXPECT_EQ(renders, 2);
  EXPECT_FALSE(weak.upgrade());
}

// Tiles that came in are drawn before the look previews take the processors: they render
// after the frame that draws them, and at once when no such frame is due.
TEST_F(PreviewTest, LookPreviewsWaitForTheFrameThatDrawsTheTilesThatCameIn) {
  load(1, 60, 40, ramp_source(60, 40, 60, 40));
  photo().rerender = false;
  // A frame pass: the canvas takes its tiles in this window from then on.
  w_->update([](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.canvas.update(
        cx, [&](canvas::view::TileCanvas& c, auto& ccx) { (void)c.prepaint_tiles(window, ccx); });
  });
  kit.settle();
  const gui::WeakEntity<Editor> weak = w_->root().downgrade();
  const auto picture = std::make_shared<const imageio::Rgba8Picture>();
  std::vector<std::uint64_t> rendered_after;  // the window's frames drawn before each render
  auto ask = [&](std::uint64_t hash) {
    photo().look_previews_loading = true;
    history_preview_task(weak, app(), {1, hash}, [&, picture] {
      rendered_after.push_back(w_->frame_count());
      return LookPreviews{{"warm", picture}};
    }).detach();
    kit.settle();
  };

  std::uint64_t frames = w_->frame_count();
  ask(4);
  ASSERT_EQ(rendered_after.size(), 1u);
  EXPECT_EQ(rendered_after[0], frames) << "no tile to draw: no frame waited for";

  frames = w_->frame_count();
  in_editor([](Editor& e, gui::Context<Editor>& cx) {
    e.canvas.update(cx, [](canvas::view::TileCanvas& c, auto&) {
      c.results.sender.send(
          canvas::view::TileResult{{0, 0, 0, 0},
                                   1,
                                   c.generation,
                                   262144,
                                   std::make_shared<const gui::RenderImage>(
                                       256, 256, std::vector<std::uint8_t>(262144, 9))});
    });
  });
  ask(5);
  ASSERT_EQ(rendered_after.size(), 2u);
  EXPECT_EQ(rendered_after[1], frames + 1) << "after the frame that draws the tile";
  EXPECT_FALSE(photo().look_previews_loading);
  EXPECT_EQ(photo().look_previews_key, (std::pair<std::int64_t, std::uint64_t>{1, 5}));
}

TEST_F(PreviewTest, LookPreviewsForAnotherPhotoAreDroppedAndTheMapKeepsItsLastPicture) {
  load(1, 60, 40, std::nullopt);
  photo().look_previews_loading = true;
  const auto picture = std::make_shared<const imageio::Rgba8Picture>();
  const auto other = std::make_shared<const imageio::Rgba8Picture>();
  in_editor([&](Editor& e, gui::Context<Editor>& cx) {
    store_look_previews(e, cx, {{"warm", picture}}, {2, 5});
  });
  EXPECT_TRUE(photo().look_previews.empty());
  EXPECT_TRUE(photo().look_previews_loading);
  in_editor([&](Editor& e, gui::Context<Editor>& cx) {
    store_look_previews(e, cx, {{"warm", picture}, {"cool", picture}, {"warm", other}}, {1, 5});
  });
  EXPECT_FALSE(photo().look_previews_loading);
  EXPECT_EQ(photo().look_previews.size(), 2u);
  EXPECT_EQ(photo().look_previews.at("warm"), other);
  EXPECT_EQ(photo().look_previews_key, (std::pair<std::int64_t, std::uint64_t>{1, 5}));

  in_editor([&](Editor& e, gui::Context<Editor>& cx) {
    e.map_render_pending = true;
    store_map_picture(e, cx,
                      MapPicture{"v1", 10, 10, 1,
                                 std::make_shared<const gui::RenderImage>(
                                     10, 10, std::vector<std::uint8_t>(400, 0))});
    e.map_render_pending = true;
    store_map_picture(e, cx, MapPicture{"v2", 10, 10, 1, nullptr});
  });
  EXPECT_FALSE(editor().map_render_pending);
  ASSERT_TRUE(editor().map_picture);
  EXPECT_EQ(editor().map_picture->view, "v1");
}

TEST(MissingFilesResult, AClosedLibraryOrAnEqualSetDrawsNoFrame) {
  EXPECT_TRUE(library::same_folder("/a/b/", "/a/b"));
  EXPECT_TRUE(library::same_folder("/a//b", "/a/b"));
  EXPECT_FALSE(library::same_folder("/a/b", "/a/c"));

  library::EditorState editor;
  library::testing::FakeHost host(editor);
  editor.scanning_files = true;
  library::apply_missing_files(editor, host, "/lib", {1});
  EXPECT_FALSE(editor.scanning_files);
  EXPECT_EQ(host.notifications, 0);
}

}  // namespace
}  // namespace photo_app::editor
