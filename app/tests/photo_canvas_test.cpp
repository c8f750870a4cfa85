// The photo area as a person sees it: the hint bubble, the cursor and the navigator of a
// 6000 × 4000 photo in a 1280 × 800 window, the tool overlays read from the scene, headless
// screenshots of the crop tool in both themes, and a crop drag through the window's pointer
// that ends as one saved undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "app/editor/canvas_overlays.h"
#include "app/editor/photo_canvas.h"
#include "app/tests/editor_fixture.h"
#include "base/tests/run_tool.h"
#include "canvas/view.h"
#include "catalog/catalog.h"
#include "gui/scene.h"
#include "gui/widgets/theme.h"
#include "library/canvas.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

using testing::EditorWindow;

// A stroked path of the scene with its points in window pixels.
struct Stroke {
  std::vector<gui::Point<>> points;
  bool closed = false;
  float width = 0;
  gui::Hsla colour;
};

bool same_colour(const gui::Hsla& a, const gui::Hsla& b) {
  return std::fabs(a.h - b.h) < 1e-4f && std::fabs(a.s - b.s) < 1e-4f &&
         std::fabs(a.l - b.l) < 1e-4f && std::fabs(a.a - b.a) < 1e-4f;
}

std::vector<Stroke> strokes_in(const gui::Scene& scene, const gui::Hsla& colour) {
  std::vector<Stroke> out;
  for (const gui::Primitive& p : scene.primitives()) {
    const auto* path = std::get_if<gui::PathPrimitive>(&p);
    if (!path || path->path.mode() != gui::Path::Mode::Stroke || !same_colour(path->color, colour))
      continue;
    Stroke s;
    s.width = path->path.stroke_width();
    s.colour = path->color;
    for (const gui::Path::Verb& v : path->path.verbs()) {
      if (v.kind == gui::Path::Verb::Kind::Close)
        s.closed = true;
      else
        s.points.push_back(v.points[0]);
    }
    out.push_back(std::move(s));
  }
  return out;
}

// The 8 × 8 handle squares: white with a 1 px border in `accent`.
std::vector<gui::Bounds<gui::Pixels>> handles_in(const gui::Scene& scene, const gui::Hsla& accent) {
  std::vector<gui::Bounds<gui::Pixels>> out;
  for (const gui::Primitive& p : scene.primitives()) {
    const auto* q = std::get_if<gui::QuadPrimitive>(&p);
    if (q && q->quad.bounds.size.width == kOverlayHandleSize &&
        same_colour(q->quad.background.color, kOverlayHandleWhite) &&
        same_colour(q->quad.border_color, accent) && q->quad.border_widths.top == 1)
      out.push_back(q->quad.bounds);
  }
  return out;
}

int dim_bands_in(const gui::Scene& scene) {
  int n = 0;
  for (const gui::Primitive& p : scene.primitives()) {
    const auto* q = std::get_if<gui::QuadPrimitive>(&p);
    if (q && same_colour(q->quad.background.color, kOverlayDimBlack)) ++n;
  }
  return n;
}

bool shows_text(const gui::Scene& scene, std::string_view text) {
  return std::any_of(scene.primitives().begin(), scene.primitives().end(), [&](const auto& p) {
    const auto* t = std::get_if<gui::TextPrimitive>(&p);
    return t && t->text == text;
  });
}

class PhotoCanvasTest : public testing::EditorTest {
 protected:
  void SetUp() override {
    write_store_library(make_library("canvas", 1));
    w_.emplace(
        kit.cx.open_window<Editor>(gui::Size<>{1280, 800}, [&](gui::Window& window, gui::App& app) {
          return app.new_entity<Editor>(
              [&](gui::Context<Editor>& cx) { return Editor::create({}, window, cx); });
        }));
    app().set_global(MainEditor{w_->root().downgrade()});
    kit.settle();
    open_first_in_edit(*w_);
    kit.settle();
  }

  Editor& ed() { return const_cast<Editor&>(editor(*w_)); }
  library::LoadedPhoto& photo() { return *ed().state.loaded_photo; }
  const canvas::view::TileCanvas& canvas() { return ed().canvas.read(app()); }
  gui::Bounds<gui::Pixels> area() { return w_->find("photo-canvas")->bounds; }
  const gui::Scene& scene() { return w_->scene(); }

  template <class F>
  void change(F&& f) {
    in_editor(*w_, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      f(e);
      cx.notify();
    });
  }

  // Puts a 6000 × 4000 photo in place of the loaded one (its working picture, a small ramp,
  // when `rendered`) and lets it render and fit.
  void plant(bool rendered) {
    change([&](Editor& e) {
      library::LoadedPhoto p;
      p.photo_id = *e.state.library->current;
      p.path = home() / "absent.jpg";
      p.image_size = {6000, 4000};
      p.loading = !rendered;
      if (rendered) p.source_image = testing::ramp_source(60, 40, 6000, 4000);
      e.state.loaded_photo = std::move(p);
    });
    kit.settle();
  }

  // Image units to window pixels through the canvas's view, at the area's origin.
  gui::Point<> on_screen(double x, double y) {
    const canvas::view::ViewTransform& t = canvas().view.transform;
    const double c = std::cos(t.rotation) * t.zoom, s = std::sin(t.rotation) * t.zoom;
    return {static_cast<float>(area().origin.x + t.offset_x + c * x - s * y),
            static_cast<float>(area().origin.y + t.offset_y + s * x + c * y)};
  }

  std::optional<EditorWindow> w_;
};

TEST_F(PhotoCanvasTest, HintCursorAndNavigatorFollowThePhotoAndTheView) {
  const auto& texts = ui::texts::texts();
  // No current photo: the hint, the arrow, no navigator, and nothing deferred.
  change([](Editor& e) {
    e.state.library->current.reset();
    e.state.loaded_photo.reset();
  });
  ASSERT_TRUE(w_->find("photo-canvas"));
  EXPECT_TRUE(shows_text(scene(), texts.no_photo_selected));
  w_->mouse_move(area().center());
  kit.settle();
  EXPECT_EQ(w_->cursor(), gui::CursorStyle::Arrow);
  EXPECT_FALSE(w_->find("navigator"));
  const std::uint64_t frames = w_->frame_count();
  kit.settle();
  EXPECT_EQ(w_->frame_count(), frames);

  // The side columns hidden, so the canvas is the window's width: the fitted photo then
  // leaves room across for one zoom step.
  change([](Editor& e) { e.panels_visible = false; });
  // Selected but not rendered yet.
  change([&](Editor& e) { e.state.library->current = e.state.library->photos.front().id; });
  plant(false);
  EXPECT_TRUE(shows_text(scene(), texts.opening_the_photo));
  EXPECT_FALSE(w_->find("navigator"));

  // Rendered and fitted: the whole photo shows, so no navigator; the open hand.
  plant(true);
  ASSERT_TRUE(photo().preview);
  ASSERT_TRUE(photo().fitted);
  EXPECT_FALSE(shows_text(scene(), texts.opening_the_photo));
  EXPECT_FALSE(w_->find("navigator"));
  w_->mouse_move(area().center());
  kit.settle();
  EXPECT_EQ(w_->cursor(), gui::CursorStyle::OpenHand);

  // The navigator shows the photo's thumbnail, cached as a read of its preview leaves it.
  change([](Editor& e) {
    auto picture = std::make_shared<imageio::Rgba8Picture>();
    picture->width = 30;
    picture->height = 20;
    picture->pixels.assign(std::size_t{30} * 20 * 4, 200);
    library::Library& lib = *e.state.library;
    lib.thumbnails.put(lib.photos.front().id, {lib.photos.front().thumb, std::move(picture)});
  });

  // Zoomed in until the photo is a tenth taller than the area (the fit leaves a margin, so a
  // step from the fit alone may still show every row): the navigator at 180 × 120.
  const auto zoom_to = [&](double zoom) {
    in_editor(*w_, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      e.canvas.update(cx, [&](canvas::view::TileCanvas& c, auto& ccx) {
        c.view.transform = canvas::view::zoom_about(c.view, zoom, c.view.viewport.width / 2,
                                                    c.view.viewport.height / 2);
        ccx.notify();
      });
    });
  };
  const gui::Bounds<gui::Pixels> shown_area = area();
  const double taller = 1.1 * shown_area.size.height / 4000;
  ASSERT_LT(6000 * taller, shown_area.size.width);  // every column still fits across
  zoom_to(taller);
  std::optional<gui::ElementSnapshot> nav = w_->find("navigator");
  ASSERT_TRUE(nav);
  EXPECT_FLOAT_EQ(nav->bounds.size.width, 180);
  EXPECT_FLOAT_EQ(nav->bounds.size.height, 120);
  EXPECT_FLOAT_EQ(nav->bounds.right(), area().right() - 16);
  EXPECT_FLOAT_EQ(nav->bounds.bottom(), area().bottom() - 16);
  const gui::Bounds<gui::Pixels> region = w_->find("navigator-region")->bounds;
  // The box marks the rows the view shows (all the columns still fit across).
  const VisibleRegion shown = visible_region(canvas().view);
  EXPECT_FLOAT_EQ(region.size.width, 180);
  EXPECT_NEAR(region.size.height,
              (std::min(shown.y1, 4000.0) - std::max(shown.y0, 0.0)) * 120 / 4000, 0.01);
  EXPECT_LT(region.size.height, 119.9);

  // At zoom 128 the marked box keeps 4 × 4.
  zoom_to(128);
  const gui::Bounds<gui::Pixels> tiny = w_->find("navigator-region")->bounds;
  EXPECT_FLOAT_EQ(tiny.size.width, 4);
  EXPECT_FLOAT_EQ(tiny.size.height, 4);

  // A press on the navigator's lower-right corner brings the photo's corner to the centre.
  zoom_to(1);
  nav = w_->find("navigator");
  ASSERT_TRUE(nav);
  const gui::Point<> corner{nav->bounds.right() - 0.5f, nav->bounds.bottom() - 0.5f};
  w_->mouse_move(corner);
  w_->mouse_down(corner);
  w_->mouse_up(corner);
  kit.settle();
  const canvas::view::ViewPoint centre = canvas::view::screen_to_image(
      canvas().view, canvas().view.viewport.width / 2, canvas().view.viewport.height / 2);
  EXPECT_NEAR(centre.x, 6000, 6000.0 / 180);
  EXPECT_NEAR(centre.y, 4000, 4000.0 / 120);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(photo().canvas_drag));  // not a pan
}

TEST_F(PhotoCanvasTest, AWantedRenderWaitsForTheOneInFlight) {
  plant(true);
  const std::uint64_t started = photo().render_generation->load();
  change([](Editor& e) {
    e.state.loaded_photo->render_in_flight = true;
    e.state.loaded_photo->rerender = true;
  });
  w_->draw();
  w_->draw();
  kit.settle();
  EXPECT_EQ(photo().render_generation->load(), started);
  // The result's arrival clears the flag; the next frame asks for the wanted render.
  change([](Editor& e) { e.state.loaded_photo->render_in_flight = false; });
  kit.settle();
  EXPECT_GT(photo().render_generation->load(), started);
  EXPECT_FALSE(photo().rerender);
}

TEST_F(PhotoCanvasTest, EachToolDrawsItsOverlayOverThePhoto) {
  plant(true);
  const bool dark = ui::theme::accent_palette(app()).dark;
  const gui::Hsla accent = OVERLAY_ACCENT(dark);

  // Split, with and without the Edit mode: one 2 px line at half the width.
  for (const library::Mode mode : {library::Mode::Library, library::Mode::Edit}) {
    SCOPED_TRACE(static_cast<int>(mode));
    change([&](Editor& e) {
      e.state.mode = mode;
      e.state.view = library::LibraryView::Loupe;
      e.state.tool = library::EditTool::None;
      e.state.loaded_photo->split = true;
      e.state.loaded_photo->rerender = true;
    });
    const std::vector<Stroke> lines = strokes_in(scene(), kOverlayFrameWhite);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].width, 2);
    ASSERT_EQ(lines[0].points.size(), 2u);
    const gui::Point<> top = on_screen(3000, 0), bottom = on_screen(3000, 4000);
    EXPECT_NEAR(lines[0].points[0].x, top.x, 0.01);
    EXPECT_NEAR(lines[0].points[0].y, top.y, 0.01);
    EXPECT_NEAR(lines[0].points[1].y, bottom.y, 0.01);
  }
  change([](Editor& e) {
    e.state.loaded_photo->split = false;
    e.state.loaded_photo->rerender = true;
  });

  // The crop tool over the cropped render draws nothing until the whole frame arrives.
  change([](Editor& e) {
    e.state.tool = library::EditTool::Crop;
    e.state.loaded_photo->rerender = false;
  });
  ASSERT_FALSE(photo().preview->whole_frame);
  EXPECT_TRUE(strokes_in(scene(), kOverlayFrameWhite).empty());
  EXPECT_TRUE(handles_in(scene(), accent).empty());
  // A whole-image crop: no band, but thirds, the frame and eight handles.
  change([](Editor& e) { e.state.loaded_photo->rerender = true; });
  ASSERT_TRUE(photo().preview->whole_frame);
  EXPECT_EQ(dim_bands_in(scene()), 0);
  EXPECT_EQ(strokes_in(scene(), kOverlayThirdsWhite).size(), 4u);
  const std::vector<Stroke> frame = strokes_in(scene(), kOverlayFrameWhite);
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_TRUE(frame[0].closed);
  EXPECT_EQ(frame[0].points.size(), 4u);
  const std::vector<gui::Bounds<gui::Pixels>> handles = handles_in(scene(), accent);
  ASSERT_EQ(handles.size(), 8u);
  EXPECT_NEAR(handles[0].center().x, on_screen(0, 0).x, 0.01);
  EXPECT_NEAR(handles[4].center().x, on_screen(3000, 0).x, 0.01);
  // A smaller box dims all four sides.
  change([](Editor& e) { e.state.loaded_photo->settings.crop = {0.2f, 0.2f, 0.8f, 0.8f, 0}; });
  EXPECT_EQ(dim_bands_in(scene()), 4);

  // Spots: a red-eye spot is one circle; the selected heal spot is drawn in the accent at 2 px
  // with its source circle and link at 1 px, the other one in white at 1.5 px.
  struct SpotCase {
    const char* name;
    library::EditTool tool;
    std::vector<settings::Spot> spots;
    std::optional<std::size_t> selected;
    std::vector<float> white_widths;
    std::vector<float> accent_widths;
  };
  settings::Spot red_eye;
  red_eye.mode = settings::SpotMode::RedEye;
  settings::Spot heal;
  settings::Spot other = heal;
  other.x = 0.3f;
  other.source_x = 0.2f;
  const SpotCase spot_cases[] = {
      {"red eye", library::EditTool::RedEye, {red_eye}, std::nullopt, {1.5f}, {}},
      {"selected", library::EditTool::Spots, {other, heal}, 1, {1.5f, 1, 1}, {2, 1, 1}},
  };
  for (const SpotCase& c : spot_cases) {
    SCOPED_TRACE(c.name);
    change([&](Editor& e) {
      e.state.tool = c.tool;
      e.state.loaded_photo->settings.spots = c.spots;
      e.state.loaded_photo->selected_spot = c.selected;
      e.state.loaded_photo->rerender = true;
    });
    const auto widths = [&](const gui::Hsla& colour) {
      std::vector<float> out;
      for (const Stroke& s : strokes_in(scene(), colour)) out.push_back(s.width);
      return out;
    };
    EXPECT_EQ(widths(kOverlayFrameWhite), c.white_widths);
    EXPECT_EQ(widths(accent), c.accent_widths);
    const Stroke circle = strokes_in(scene(), kOverlayFrameWhite).front();
    EXPECT_EQ(circle.points.size(), 41u);
    EXPECT_TRUE(circle.closed);
  }

  // Masks: a radial one shows its ellipse and where the feather begins, and three handles; a
  // brush mask shows nothing.
  const auto select_mask = [&](settings::Area area) {
    change([&](Editor& e) {
      e.state.tool = library::EditTool::Masks;
      e.state.loaded_photo->settings.spots.clear();
      settings::Mask mask;
      mask.id = 7;
      mask.area = std::move(area);
      e.state.loaded_photo->settings.masks = {mask};
      e.state.loaded_photo->selected_mask = 7;
    });
  };
  select_mask({settings::Area::Radial{0.5f, 0.5f, 0.2f, 0.1f, 0}});
  std::vector<Stroke> outlines = strokes_in(scene(), kOverlayFrameWhite);
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].points.size(), 49u);
  EXPECT_FALSE(outlines[0].closed);
  EXPECT_EQ(outlines[0].points, outlines[1].points);  // feather 0: the same ellipse
  EXPECT_EQ(handles_in(scene(), accent).size(), 3u);
  select_mask({settings::Area::Radial{0.5f, 0.5f, 0.2f, 0.1f, 100}});
  outlines = strokes_in(scene(), kOverlayFrameWhite);
  ASSERT_EQ(outlines.size(), 2u);
  const std::optional<OverlayPoint> mapped = map_settings_point(photo(), 0.5, 0.5);
  ASSERT_TRUE(mapped);
  const gui::Point<> centre = on_screen(mapped->x, mapped->y);
  for (const gui::Point<>& p : outlines[1].points) {  // feather 100: collapsed to the centre
    EXPECT_NEAR(p.x, centre.x, 0.01);
    EXPECT_NEAR(p.y, centre.y, 0.01);
  }
  select_mask({settings::Area::Brush{}});
  EXPECT_TRUE(strokes_in(scene(), kOverlayFrameWhite).empty());
  EXPECT_TRUE(handles_in(scene(), accent).empty());
}

// A spot the shown render's geometry carries to no finite point (behind a projective map's
// horizon) is not drawn; its neighbour, and that one's source, still are.
TEST_F(PhotoCanvasTest, ASpotBeyondTheGeometrysHorizonIsLeftOut) {
  plant(true);
  change([](Editor& e) {
    library::LoadedPhoto& p = *e.state.loaded_photo;
    e.state.tool = library::EditTool::Spots;
    // Past x = 1000 source pixels the map's denominator turns negative.
    p.preview->geometry.forward = settings::Matrix3{1, 0, 0, 0, 1, 0, -0.001, 0, 1};
    settings::Spot near;
    near.x = 0.05f;  // 300 px
    near.source_x = 0.1f;
    settings::Spot beyond;  // 3000 px, its source at 3300 px
    p.settings.spots = {near, beyond};
    p.rerender = false;
  });
  std::vector<float> widths;
  for (const Stroke& stroke : strokes_in(scene(), kOverlayFrameWhite))
    widths.push_back(stroke.width);
  EXPECT_EQ(widths, (std::vector<float>{1.5f, 1, 1}));
  // Left out of the overlay itself, not only unpainted: nothing there to hit or draw.
  const CanvasOverlay overlay = build_canvas_overlay(ed());
  ASSERT_EQ(overlay.spots.size(), 1u);
  EXPECT_TRUE(overlay.spots[0].source);
}

// The crop tool in each theme, as the painter shows it: outside the box half as bright as
// inside, the handles white with the theme's accent around them.
TEST_F(PhotoCanvasTest, CropToolScreenshotsInBothThemes) {
  change([&](Editor& e) {
    library::LoadedPhoto p;
    p.photo_id = *e.state.library->current;
    p.path = home() / "absent.jpg";
    p.image_size = {6000, 4000};
    p.loading = false;
    p.source_image = testing::ramp_source(60, 40, 6000, 4000, 0.6f);
    p.settings.crop = {0.25f, 0.25f, 0.75f, 0.75f, 0};
    e.state.loaded_photo = std::move(p);
    e.state.tool = library::EditTool::Crop;
  });
  const auto distance = [](gui::Rgba8 a, gui::Rgba8 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  };
  for (const gui::widgets::ThemeMode mode :
       {gui::widgets::ThemeMode::Dark, gui::widgets::ThemeMode::Light}) {
    const bool dark = mode == gui::widgets::ThemeMode::Dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    gui::widgets::Theme::change(mode, nullptr, app());
    change([](Editor& e) { e.state.loaded_photo->rerender = true; });
    // Every tile of the whole-frame render in place: a few seconds under the sanitizers. The
    // long waits once seen here were the canvas's result task ending early (a frame had taken
    // the tile that woke it), so later tiles sat until some other frame; the wait stays
    // generous for a busy machine.
    ASSERT_TRUE(kit.cx.run_until(
        [&] {
          kit.settle();
          return photo().preview && photo().preview->whole_frame && canvas().pending.empty() &&
                 !canvas().cache.empty();
        },
        std::chrono::seconds(240)));
    w_->draw();
    const gui::RenderImage shot = w_->screenshot();
    const char* keep = ::getenv("ZV_KEEP_SHOTS");
    ASSERT_TRUE(w_->save_png(((keep ? std::filesystem::path(keep) : home()) /
                              (std::string("crop-tool-") + (dark ? "dark" : "light") + ".png"))
                                 .string()));
    const auto pixel = [&](gui::Point<> p) {
      return shot.pixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    };
    const gui::Rgba8 inside = pixel(on_screen(2000, 1300));
    const gui::Rgba8 outside = pixel(on_screen(700, 500));
    EXPECT_GT(inside.g, 60);
    EXPECT_NEAR(outside.r, inside.r / 2.0, 3);
    EXPECT_NEAR(outside.g, inside.g / 2.0, 3);
    EXPECT_NEAR(outside.b, inside.b / 2.0, 3);
    // The top-left handle: white in the middle, the accent on its border.
    const gui::Point<> corner = on_screen(1500, 1000);
    EXPECT_LE(distance(pixel(corner), {255, 255, 255, 255}), 2);
    const gui::Rgba8 accent =
        dark ? gui::Rgba8{0x4b, 0x8d, 0xff, 255} : gui::Rgba8{0x2f, 0x7b, 0xf6, 255};
    int nearest = 255;
    for (float dx = 2.5f; dx <= 5.0f; dx += 1.0f)
      nearest = std::min(nearest, distance(pixel({corner.x + dx, corner.y}), accent));
    EXPECT_LE(nearest, 40);
    // The canvas's own background beyond the photo differs between the themes.
    const gui::Rgba8 margin = pixel({area().origin.x + 4, area().origin.y + 4});
    EXPECT_EQ(margin.r > 128, !dark);
  }
}

// A person drags the crop box's top-left corner with the mouse: one saved change, one undo
// step "Crop", and the catalogue holds the new box.
TEST_F(PhotoCanvasTest, DraggingTheCropCornerSavesOneStep) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  change([](Editor& e) {
    e.state.tool = library::EditTool::Crop;
    e.state.loaded_photo->rerender = true;
  });
  ASSERT_TRUE(photo().preview && photo().preview->whole_frame);
  const std::int64_t id = photo().photo_id;
  const std::size_t steps = ed().state.library->undo_stack.size();
  const gui::Point<> corner = on_screen(0, 0);
  const gui::Point<> to{corner.x + 200, corner.y + 150};
  w_->mouse_move(corner);
  w_->mouse_down(corner);
  kit.settle();
  ASSERT_TRUE(std::holds_alternative<library::CropCornerDrag>(photo().canvas_drag));
  for (int i = 1; i <= 4; ++i) {
    const gui::Point<> p{corner.x + (to.x - corner.x) * i / 4,
                         corner.y + (to.y - corner.y) * i / 4};
    kit.cx.dispatch(w_->handle().window_id(), gui::MouseMoveEvent{p, gui::MouseButton::Left, {}});
    kit.settle();
  }
  w_->mouse_up(to);
  kit.settle();
  const auto& undo = ed().state.library->undo_stack;
  ASSERT_EQ(undo.size(), steps + 1);
  EXPECT_EQ(undo.back().label, ui::texts::texts().library.crop);
  const float left = photo().settings.crop.left;
  EXPECT_GT(left, 0.05f);
  const std::optional<std::string> stored = base::testing::run_tool(
      {"sqlite3", (ed().state.library->catalog.folder() / catalog::catalog_file_name).string(),
       "SELECT json_extract(settings, '$.crop.left') FROM photos WHERE id = " +
           std::to_string(id)});
  ASSERT_TRUE(stored);
  EXPECT_NEAR(std::stod(*stored), left, 1e-4);
}

}  // namespace
}  // namespace photo_app::editor
