// The map view on the real Editor in a headless window, driven with the mouse: pins and groups
// of a library made at test time, the empty state, the camera's clicks, drags and wheel, the
// base-map requests, and the web map link. Also the grouping against the plain quadratic pass,
// the world outline block against an outside reader, and the drawn picture's pixels.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/editor/browser_controls.h"
#include "app/editor/startup.h"
#include "app/tests/editor_fixture.h"
#include "app/views/map/base_map.h"
#include "app/views/map/map_groups.h"
#include "app/views/map/map_view.h"
#include "app/views/map/web_map.h"
#include "app/views/map/world_outline.h"
#include "gui/widgets/theme.h"
#include "library/map_navigation.h"
#include "library/navigation.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using testing::EditorTest;

// A view standing in for the library view's photos area in Map mode: it owns an Editor made
// in its window and shows the map view filling the window.
struct MapStand {
  std::optional<gui::Entity<Editor>> editor;

  gui::AnyElement render(gui::Window& window, gui::Context<MapStand>& cx) {
    return editor->update(
        cx, [&](Editor& e, gui::Context<Editor>& ecx) { return map_view(e, window, ecx); });
  }
};
using StandWindow = gui::TestWindow<MapStand>;

struct Place {
  double lat;
  double lon;
};

// The map area is the window less the 44 px status strip: 800 × 600 at (0, 0).
constexpr gui::Size<> kWindow{800, 644};

class MapViewTest : public EditorTest {
 protected:
  // A library of one photo per place, photo.json naming it, open in a stand window in Map mode.
  StandWindow open_map(const std::vector<std::optional<Place>>& places, gui::Size<> size = kWindow,
                       bool draw = true) {
    made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
    auto& fixture = *made_.back();
    ids_ = fixture.add_photos(static_cast<int>(places.size()));
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (!places[i]) continue;
      auto update = fixture.catalog().connection().prepare(
          "UPDATE photos SET lat = ?2, lon = ?3 WHERE id = ?1");
      EXPECT_TRUE(update);
      update->bind(1, ids_[i]).bind(2, places[i]->lat).bind(3, places[i]->lon);
      EXPECT_TRUE(update->execute());
    }
    write_store_library(close_library("map"));
    StandWindow w = kit.cx.open_window<MapStand>(size, [&](gui::Window& window, gui::App& app) {
      return app.new_entity<MapStand>([&](gui::Context<MapStand>& cx) {
        MapStand s;
        s.editor = cx.new_entity<Editor>(
            [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
        return s;
      });
    });
    kit.settle();
    editor_ = stand(w).editor;
    (void)w.update([&](MapStand& s, gui::Window& window, gui::Context<MapStand>& cx) {
      s.editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
        on_open_main_window_library(e, window, ecx, shell::kOnLaunchLastDocument, {});
        e.state.mode = library::Mode::Map;
      });
    });
    if (draw) {
      kit.settle();
      w.draw();
    }
    return w;
  }
  MapStand& stand(StandWindow& w) {
    MapStand* s = nullptr;
    (void)w.update([&](MapStand& v, gui::Window&, gui::Context<MapStand>&) { s = &v; });
    return *s;
  }
  template <class F>
  void change(StandWindow& w, F&& f) {
    (void)w.update([&](MapStand& s, gui::Window& window, gui::Context<MapStand>& cx) {
      s.editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) { f(e, window, ecx); });
    });
    kit.settle();
    w.draw();
  }
  // Draws until the layout and the fit have settled and no drawing is under way.
  void settle_map(StandWindow& w) {
    for (int i = 0; i < 6; ++i) {
      kit.settle();
      w.draw();
    }
    ASSERT_TRUE(kit.cx.run_until(
        [&] {
          kit.settle();
          w.draw();
          return !editor().map_render_pending;
        },
        std::chrono::seconds(60)));
  }
  const Editor& editor() { return editor_->read(app()); }
  const library::EditorState& state() { return editor().state; }
  void set_camera(StandWindow& w, std::array<double, 2> centre, double scale) {
    change(w, [&](Editor& e, gui::Window&, gui::Context<Editor>&) {
      e.state.map_positioned = true;
      e.state.map_center = centre;
      e.state.map_scale = scale;
    });
    w.draw();
  }
  // The centre of an element, in window pixels.
  gui::Point<> middle(StandWindow& w, std::string_view id) {
    auto found = w.find(id);
    EXPECT_TRUE(found) << id;
    if (!found) return {};
    return {found->bounds.origin.x + found->bounds.size.width / 2,
            found->bounds.origin.y + found->bounds.size.height / 2};
  }
  void click(StandWindow& w, gui::Point<> p, int count = 1) {
    kit.cx.advance_clock(1s);
    for (int i = 0; i < count; ++i) {
      w.mouse_move(p);
      w.mouse_down(p);
      kit.settle();
      w.draw();
      w.mouse_up(p);
      kit.settle();
      w.draw();
    }
  }
  std::size_t pin_elements(StandWindow& w) {
    std::size_t n = 0;
    for (const gui::ElementSnapshot& s : w.window().records()) {
      if (s.id.to_string().find("map-pin[") != std::string::npos) ++n;
    }
    return n;
  }
  // A point `dx` pixels east of (lat, lon) at `scale`: its longitude.
  static double east_of(double lon, double dx, double scale) { return lon + dx / scale * 360; }

  std::optional<gui::Entity<Editor>> editor_;
  std::vector<std::int64_t> ids_;
};

// The Editor's own window in Map mode: the library view shows the map, and a click on a pin
// selects its photo.
TEST_F(MapViewTest, TheMainWindowShowsTheMapInMapMode) {
  made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
  auto& fixture = *made_.back();
  const std::vector<std::int64_t> ids = fixture.add_photos(2);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto update = fixture.catalog().connection().prepare(
        "UPDATE photos SET lat = ?2, lon = ?3 WHERE id = ?1");
    ASSERT_TRUE(update);
    update->bind(1, ids[i]).bind(2, 40.0 + 10 * double(i)).bind(3, 10.0 * double(i));
    ASSERT_TRUE(update->execute());
  }
  write_store_library(close_library("main-map"));
  testing::EditorWindow w = open_editor();
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::set_mode(s, h, library::Mode::Map);
    });
  });
  for (int i = 0; i < 4; ++i) {
    kit.settle();
    w.draw();
  }
  ASSERT_TRUE(w.find("map-area"));
  auto pin = w.find("map-pin[1]");
  ASSERT_TRUE(pin);
  const gui::Point<> at{pin->bounds.origin.x + 8, pin->bounds.origin.y + 8};
  kit.cx.advance_clock(1s);
  w.mouse_move(at);
  w.mouse_down(at);
  kit.settle();
  w.mouse_up(at);
  kit.settle();
  const Editor& shown = w.root().read(app());
  EXPECT_EQ(shown.state.library->selection, (std::vector<std::int64_t>{ids[1]}));
  EXPECT_EQ(shown.state.library->current, ids[1]);
}

TEST_F(MapViewTest, NoPositionsShowTheEmptyStateAndLibraryGoesBack) {
  StandWindow w = open_map({std::nullopt, Place{91, 0}});
  settle_map(w);
  auto empty = w.find("empty-map");
  ASSERT_TRUE(empty);
  EXPECT_NE(empty->text.find("No photos with a position here"), std::string::npos);
  EXPECT_FALSE(w.find("map-area"));
  click(w, middle(w, "empty-map-action"));
  EXPECT_EQ(state().mode, library::Mode::Library);
}

TEST_F(MapViewTest, PinsAreKeptWithinRangeAndNearOnesGroupByScale) {
  // At scale 4096 a degree of longitude is 11.378 px: 21 px apart is 1.8457 degrees.
  const double scale = 4096;
  StandWindow w = open_map({Place{90, 0}, Place{-90, 0}, Place{90.0001, 10}, Place{0, 180.5},
                            Place{0, 20}, Place{0, east_of(20, 21, scale)}});
  settle_map(w);
  ASSERT_EQ(state().map_points->size(), 4u);
  EXPECT_EQ(w.find("map-area")->bounds.size, (gui::Size<>{800, 600}));
  auto strip = w.find("photos-area");
  EXPECT_NE(strip->text.find("Photos with a position: 4"), std::string::npos);

  // Centred on the pair: one 26 px marker "2" in the middle.
  const library::MapPoint pair = library::pin_projection(0, east_of(20, 10.5, scale));
  set_camera(w, {pair.x, pair.y}, scale);
  std::optional<gui::ElementSnapshot> group;
  for (const gui::ElementSnapshot& s : w.window().records()) {
    if (s.id.to_string().find("map-pin[") != std::string::npos && s.bounds.size.width == 26) {
      group = s;
    }
  }
  ASSERT_TRUE(group);
  EXPECT_EQ(group->text, "2");
  EXPECT_NEAR(group->bounds.origin.x + 13, 400, 0.01);
  EXPECT_NEAR(group->bounds.origin.y + 13, 300, 0.01);
  // Its tooltip, after the pointer rests on it.
  w.mouse_move({400, 300});
  kit.cx.advance_clock(2s);
  kit.settle();
  w.draw();
  bool tip = false;
  for (const gui::ElementSnapshot& s : w.window().records()) {
    tip = tip || s.text.find("2 photos here. Click to look closer.") != std::string::npos;
  }
  EXPECT_TRUE(tip);
  // At twice the scale they are two single pins.
  set_camera(w, {pair.x, pair.y}, scale * 2);
  EXPECT_EQ(pin_elements(w), 2u);
  for (const gui::ElementSnapshot& s : w.window().records()) {
    if (s.id.to_string().find("map-pin[") != std::string::npos) {
      EXPECT_EQ(s.bounds.size.width, 16);
      EXPECT_EQ(s.text, "");
    }
  }
}

TEST_F(MapViewTest, PinsFarOutsideTheAreaMakeNoElement) {
  StandWindow w = open_map({Place{0, 0}});
  settle_map(w);
  const library::MapPoint pin = library::pin_projection(0, 0);
  const double scale = 4096;
  // The pin's centre 25 px left of the area: no element; 15 px left: drawn.
  set_camera(w, {pin.x + (400 + 25) / scale, pin.y}, scale);
  EXPECT_EQ(pin_elements(w), 0u);
  set_camera(w, {pin.x + (400 + 15) / scale, pin.y}, scale);
  ASSERT_EQ(pin_elements(w), 1u);
  EXPECT_NEAR(w.find("map-pin[0]")->bounds.origin.x, -15 - 8, 0.01);
}

TEST_F(MapViewTest, GroupClicksZoomThenSelectAndDoubleClicksEditOrZoom) {
  StandWindow w = open_map({Place{47.5, 19.05}, Place{47.5001, 19.0501}, Place{-33.9, 151.2}});
  settle_map(w);
  ASSERT_TRUE(state().map_positioned);
  // Fitted to both continents: the nearby pair is one group.
  const double fitted = state().map_scale;
  ASSERT_TRUE(w.find("map-pin[0]"));
  EXPECT_EQ(w.find("map-pin[0]")->text, "2");
  click(w, middle(w, "map-pin[0]"));
  EXPECT_EQ(state().map_scale, library::kMapMaxFitScale);
  EXPECT_GT(state().map_scale, fitted);
  // Still one group at 524288: the click selects both, the first current.
  settle_map(w);
  ASSERT_EQ(w.find("map-pin[0]")->text, "2");
  click(w, middle(w, "map-pin[0]"));
  EXPECT_EQ(state().library->selection, (std::vector<std::int64_t>{ids_[0], ids_[1]}));
  EXPECT_EQ(state().library->current, ids_[0]);
  EXPECT_EQ(state().map_drag, library::MapDrag::None);  // the press never reached the area

  // A double click on empty map zooms ×2 about the pointer.
  const double before = state().map_scale;
  const std::array<double, 2> centre = state().map_center;
  click(w, {600, 300}, 2);
  EXPECT_EQ(state().map_scale, before * 2);
  EXPECT_NEAR(state().map_center[0], centre[0] + 200 / before - 200 / (before * 2), 1e-12);
  // At the largest scale it keeps scale and centre, far from any pin.
  const library::MapPoint sea = library::pin_projection(0, 0);
  set_camera(w, {sea.x, sea.y}, library::kMapMaxScale);
  click(w, {600, 300}, 2);
  EXPECT_EQ(state().map_scale, library::kMapMaxScale);
  EXPECT_EQ(state().map_center, (std::array<double, 2>{sea.x, sea.y}));

  // A double click on a single pin opens it in Edit.
  change(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
    library::fit_map_to_points(e.state);
  });
  settle_map(w);
  click(w, middle(w, "map-pin[1]"), 2);
  EXPECT_EQ(state().library->current, ids_[2]);
  EXPECT_EQ(state().mode, library::Mode::Edit);
}

TEST_F(MapViewTest, DraggingPansAndTheWheelAndButtonsZoom) {
  StandWindow w = open_map({Place{47.5, 19.05}, Place{-33.9, 151.2}});
  settle_map(w);
  const std::array<double, 2> c0 = state().map_center;
  const double s0 = state().map_scale;
  kit.cx.advance_clock(1s);
  w.mouse_move({400, 300});
  w.mouse_down({400, 300});
  kit.settle();
  kit.cx.dispatch(w.handle().window_id(),
                  gui::MouseMoveEvent{{300, 250}, gui::MouseButton::Left, {}});
  kit.settle();
  EXPECT_EQ(state().map_drag, library::MapDrag::Dragging);
  EXPECT_NEAR(state().map_center[0], c0[0] + 100 / s0, 1e-12);
  EXPECT_NEAR(state().map_center[1], c0[1] + 50 / s0, 1e-12);
  w.mouse_up({300, 250});
  kit.settle();
  EXPECT_EQ(state().map_drag, library::MapDrag::None);

  const double s1 = state().map_scale;
  w.scroll({400, 300}, gui::ScrollDelta{gui::ScrollDelta::Kind::Lines, {0, 3}});
  kit.settle();
  EXPECT_NEAR(state().map_scale, s1 * std::exp(0.24), 1e-9 * s1);
  w.draw();
  click(w, middle(w, "map-zoom-in"));
  EXPECT_NEAR(state().map_scale, s1 * std::exp(0.24) * 2, 1e-9 * s1);
  click(w, middle(w, "map-zoom-out"));
  click(w, middle(w, "map-zoom-out"));
  EXPECT_NEAR(state().map_scale, s1 * std::exp(0.24) / 2, 1e-9 * s1);

  // Minus three lines divide by the same factor, and the map point under the pointer (away
  // from the middle) stays under it.
  const gui::Point<> pointer{250, 200};
  const auto under = [&](std::size_t axis) {
    const library::EditorState& st = state();
    const double p = axis == 0 ? pointer.x : pointer.y;
    return st.map_center[axis] + (p - st.map_origin[axis] - st.map_size[axis] / 2) / st.map_scale;
  };
  const double ux = under(0), uy = under(1);
  w.mouse_move(pointer);
  w.scroll(pointer, gui::ScrollDelta{gui::ScrollDelta::Kind::Lines, {0, -3}});
  kit.settle();
  EXPECT_NEAR(state().map_scale, s1 / 2, 1e-9 * s1);
  EXPECT_NEAR(under(0), ux, 1e-12);
  EXPECT_NEAR(under(1), uy, 1e-12);
  click(w, middle(w, "map-fit"));
  EXPECT_EQ(state().map_scale, s0);
}

TEST_F(MapViewTest, TheBaseMapIsDrawnOncePerCameraAndAppearance) {
  StandWindow w = open_map({Place{47.5, 19.05}, Place{-33.9, 151.2}}, kWindow, false);
  // Renders of the view itself, between which no background work runs.
  auto render = [&](std::optional<gui::Size<>> laid_out) {
    (void)w.update([&](MapStand& s, gui::Window& window, gui::Context<MapStand>& cx) {
      s.editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
        if (laid_out) store_map_area(e, gui::Bounds<>{{0, 0}, *laid_out}, ecx);
        (void)map_view(e, window, ecx);
      });
    });
  };
  // Before the first layout nothing is asked for.
  render(std::nullopt);
  EXPECT_FALSE(state().map_laid_out);
  EXPECT_FALSE(state().map_positioned);
  EXPECT_FALSE(editor().map_render_pending);
  // After it the map is fitted and one drawing starts; no picture until it returns.
  render(gui::Size<>{800, 600});
  ASSERT_TRUE(state().map_positioned);
  EXPECT_TRUE(editor().map_render_pending);
  EXPECT_FALSE(editor().map_picture);
  render(gui::Size<>{800, 600});
  EXPECT_TRUE(editor().map_render_pending);
  settle_map(w);
  ASSERT_TRUE(editor().map_picture);
  EXPECT_EQ(editor().map_picture->width, 800u);
  EXPECT_EQ(editor().map_picture->height, 600u);
  const auto first = editor().map_picture->picture;
  // The same camera again: no new drawing.
  render(gui::Size<>{800, 600});
  render(gui::Size<>{800, 600});
  EXPECT_FALSE(editor().map_render_pending);
  EXPECT_EQ(editor().map_picture->picture, first);
  // The other appearance: new colours, a new picture.
  const bool dark = ui::theme::accent_palette(app()).dark;
  gui::widgets::Theme::change(dark ? gui::widgets::ThemeMode::Light : gui::widgets::ThemeMode::Dark,
                              nullptr, app());
  settle_map(w);
  EXPECT_NE(editor().map_picture->picture, first);
}

TEST_F(MapViewTest, AViewBeyondTheLargestPictureGetsNone) {
  StandWindow w = open_map({Place{47.5, 19.05}}, gui::Size<>{16400, 60});
  settle_map(w);
  EXPECT_TRUE(state().map_positioned);
  EXPECT_FALSE(editor().map_picture);
}

TEST_F(MapViewTest, TheWebMapOpensOnlyFiniteInRangePlacesOnAnHttpsBase) {
  const std::string base(web_map_base());
  EXPECT_EQ(base, "https://www.openstreetmap.org/");
  open_web_map(app(), 51.5, -0.1);
  open_web_map(app(), 0.1 + 0.2, 90);
  open_web_map(app(), NAN, 0);
  open_web_map(app(), 91, 0);
  open_web_map(app(), 0, -180.5);
  open_web_map(app(), 1, 1, "https://maps.example/?q=1");
  open_web_map(app(), 1, 1, "https://maps.example/#x");
  open_web_map(app(), 1, 1, "http://maps.example/");
  open_web_map(app(), 1, 1, "https://");
  // 0.1 + 0.2 in its shortest text that reads back as the same double.
  const std::string repr = "0.30000000000000004";
  EXPECT_EQ(kit.cx.platform().opened_urls(),
            (std::vector<std::string>{base + "?mlat=51.5&mlon=-0.1#map=16/51.5/-0.1",
                                      base + "?mlat=" + repr + "&mlon=90#map=16/" + repr + "/90"}));
}

// The map as a person sees it, in the light and the dark appearance: the drawn picture under
// the pins, land in the surface colour, water dark, the selected photo's pin in the accent and
// the others in the text colour (PNGs kept where ZV_KEEP_SHOTS points).
TEST_F(MapViewTest, TheMapShowsLandWaterAndTheSelectedPinInTheirColours) {
  const std::vector<std::optional<Place>> places = {Place{48.85, 2.35}, Place{52.52, 13.4},
                                                    Place{41.9, 12.5}};
  StandWindow w = open_map(places);
  change(w, [&](Editor& e, gui::Window&, gui::Context<Editor>&) {
    e.library()->current = ids_[1];
    e.library()->selection = {ids_[1]};
  });
  const auto distance = [](gui::Rgba8 a, gui::Rgba8 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  };
  const auto rgb8 = [](const gui::Hsla& c) {
    const gui::Rgba r = c.to_rgba();
    return gui::Rgba8{static_cast<std::uint8_t>(std::lround(r.r * 255)),
                      static_cast<std::uint8_t>(std::lround(r.g * 255)),
                      static_cast<std::uint8_t>(std::lround(r.b * 255)), 255};
  };
  for (const gui::widgets::ThemeMode mode :
       {gui::widgets::ThemeMode::Light, gui::widgets::ThemeMode::Dark}) {
    const bool dark = mode == gui::widgets::ThemeMode::Dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    gui::widgets::Theme::change(mode, nullptr, app());
    settle_map(w);
    ASSERT_TRUE(editor().map_picture);
    const gui::RenderImage shot = w.screenshot();
    const char* keep = ::getenv("ZV_KEEP_SHOTS");
    ASSERT_TRUE(w.save_png(((keep ? std::filesystem::path(keep) : home()) /
                            (std::string("map-") + (dark ? "dark" : "light") + ".png"))
                               .string()));
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(app());
    const library::EditorState& s = state();
    // Where a place shows in the window.
    const auto at = [&](double lat, double lon) {
      const library::MapPoint q = library::pin_projection(lat, lon);
      return std::array<int, 2>{
          static_cast<int>(std::floor((q.x - s.map_center[0]) * s.map_scale + 400)),
          static_cast<int>(std::floor((q.y - s.map_center[1]) * s.map_scale + 300))};
    };
    // Inland France and Germany, away from pins, lakes and borders; the Bay of Biscay and the
    // Ligurian Sea.
    for (const auto& [lat, lon] : {std::pair{46.5, 2.0}, std::pair{50.5, 10.0}}) {
      const auto [x, y] = at(lat, lon);
      EXPECT_LE(distance(shot.pixel(x, y), rgb8(p.surface)), 2) << lat << " " << lon;
    }
    for (const auto& [lat, lon] : {std::pair{45.5, -3.0}, std::pair{43.0, 8.0}}) {
      const auto [x, y] = at(lat, lon);
      const gui::Rgba8 water = shot.pixel(x, y);
      EXPECT_LE(std::max({water.r, water.g, water.b}), 8) << lat << " " << lon;
    }
    const gui::Point<> selected = middle(w, "map-pin[1]"), other = middle(w, "map-pin[0]");
    EXPECT_LE(distance(shot.pixel(int(selected.x), int(selected.y)), rgb8(p.accent)), 2);
    EXPECT_LE(distance(shot.pixel(int(other.x), int(other.y)), rgb8(p.text)), 2);
  }
}

// The Part's plain pass: every pin against every group made so far, oldest first.
std::vector<PinGroup> plain_groups(const std::vector<library::MapPin>& pins, double scale) {
  std::vector<PinGroup> groups;
  std::vector<std::array<double, 4>> at;  // sum x, sum y, pixel x, pixel y
  for (const library::MapPin& pin : pins) {
    const double px = pin.x * scale, py = pin.y * scale;
    std::size_t g = 0;
    for (; g < groups.size(); ++g) {
      const double ex = at[g][2] - px, ey = at[g][3] - py;
      if (std::sqrt(ex * ex + ey * ey) <= kGroupRadius) break;
    }
    if (g == groups.size()) {
      groups.push_back({{pin.id}, {}});
      at.push_back({pin.x, pin.y, px, py});
      continue;
    }
    groups[g].ids.push_back(pin.id);
    at[g][0] += pin.x;
    at[g][1] += pin.y;
    const double n = static_cast<double>(groups[g].ids.size());
    at[g][2] = at[g][0] / n * scale;
    at[g][3] = at[g][1] / n * scale;
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const double n = static_cast<double>(groups[g].ids.size());
    groups[g].centre = {at[g][0] / n, at[g][1] / n};
  }
  return groups;
}

TEST(MapGroups, CellsGiveThePlainPassesGroupsOnRandomPins) {
  std::mt19937_64 rng(60);
  // Clustered like photos: most near a few places, some anywhere.
  std::uniform_real_distribution<double> any(0, 1), near(-0.002, 0.002);
  std::vector<library::MapPoint> places(40);
  for (auto& p : places) p = {any(rng), any(rng)};
  std::vector<library::MapPin> pins;
  for (std::int64_t id = 1; id <= 10'000; ++id) {
    if (id % 5 == 0) {
      pins.push_back({id, any(rng), any(rng)});
    } else {
      const library::MapPoint& c = places[static_cast<std::size_t>(id) % places.size()];
      pins.push_back(
          {id, std::clamp(c.x + near(rng), 0.0, 1.0), std::clamp(c.y + near(rng), 0.0, 1.0)});
    }
  }
  for (double scale : {128.0, 2048.0, 16384.0, 131072.0, 2097152.0}) {
    const std::vector<PinGroup> ours = group_pins(pins, scale), plain = plain_groups(pins, scale);
    ASSERT_EQ(ours.size(), plain.size()) << scale;
    for (std::size_t g = 0; g < ours.size(); ++g) {
      ASSERT_EQ(ours[g].ids, plain[g].ids) << scale << " group " << g;
      ASSERT_EQ(ours[g].centre, plain[g].centre) << scale << " group " << g;
    }
  }
}

std::filesystem::path outline_file() {
  return std::filesystem::path(ZV_SOURCE_DIR) / "app/views/map/world_outline.bin";
}

TEST(WorldOutline, TheCarriedBlockReadsTheSameWithAnOutsideReader) {
  const WorldOutline& outline = world_outline();
  const std::vector<OutlinePath>* layers[] = {&outline.land, &outline.lakes, &outline.borders};
  const std::string command =
      fmt::format("python3 '{}/app/views/map/tools/check_world_outline.py' '{}'", ZV_SOURCE_DIR,
                  outline_file().string());
  FILE* py = ::popen(command.c_str(), "r");
  ASSERT_TRUE(py);
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, py)) out += buffer;
  ASSERT_EQ(::pclose(py), 0) << out;
  std::istringstream lines(out);
  std::uint64_t all_lines = 0, all_points = 0;
  for (int layer = 0; layer < 3; ++layer) {
    std::size_t count = 0, points = 0;
    double x0, y0, x1, y1;
    ASSERT_TRUE(lines >> count >> points >> x0 >> y0 >> x1 >> y1);
    const std::vector<OutlinePath>& ours = *layers[layer];
    ASSERT_EQ(ours.size(), count) << layer;
    ASSERT_GT(count, 100u) << layer;
    std::size_t our_points = 0;
    for (const OutlinePath& p : ours) {
      const auto& e = p.path.elements();
      const bool closed = e.back().kind == geometry::PathElement::Kind::Close;
      EXPECT_EQ(closed, layer < 2);
      our_points += e.size() - (closed ? 1 : 0);
    }
    EXPECT_EQ(our_points, points) << layer;
    const auto& first = ours.front().path.elements().front().p[0];
    const auto& last_line = ours.back().path.elements();
    const auto& last = last_line[last_line.size() - (layer < 2 ? 2 : 1)].p[0];
    EXPECT_NEAR(first.x, x0, 1e-12);
    EXPECT_NEAR(first.y, y0, 1e-12);
    EXPECT_NEAR(last.x, x1, 1e-12);
    EXPECT_NEAR(last.y, y1, 1e-12);
    all_lines += count;
    all_points += points;
  }
  EXPECT_LE(all_lines, kMaxOutlineLines);
  EXPECT_LE(all_points, kMaxOutlinePoints);
}

TEST(WorldOutline, AHandMadeOutlineRoundTripsAndBrokenBlocksGiveNothing) {
  const std::vector<OutlineLine> layers[] = {
      {{{-36000, 17000}, {36000, 17000}, {0, -17000}}, {{100, 100}, {200, 100}, {150, 300}}},
      {{{10, 10}, {20, 10}, {20, 20}}},
      {{{-36000, 0}, {36000, 0}}, {{0, 0}, {1, -1}, {-1, 1}}},
  };
  const auto block = encode_world_outline(layers);
  ASSERT_TRUE(block);
  const WorldOutline back = decode_world_outline_block(*block);
  const std::vector<OutlinePath>* got[] = {&back.land, &back.lakes, &back.borders};
  for (int l = 0; l < 3; ++l) {
    ASSERT_EQ(got[l]->size(), layers[l].size()) << l;
    for (std::size_t i = 0; i < layers[l].size(); ++i) {
      const auto& e = (*got[l])[i].path.elements();
      ASSERT_EQ(e.size(), layers[l][i].size() + (l < 2 ? 1 : 0));
      for (std::size_t k = 0; k < layers[l][i].size(); ++k) {
        const library::MapPoint want = library::outline_projection(layers[l][i][k].first / 200.0,
                                                                   layers[l][i][k].second / 200.0);
        EXPECT_EQ(e[k].p[0].x, want.x);
        EXPECT_EQ(e[k].p[0].y, want.y);
      }
    }
  }
  EXPECT_EQ(back.land[0].box.x0, 0);
  EXPECT_EQ(back.land[0].box.x1, 1);

  auto decodes = [](std::vector<std::uint8_t> bytes) {
    std::size_t at = 0;
    OutlineTotals totals;
    return decode_world_outline(bytes, at, totals, false).has_value();
  };
  // One line of one point: x a 10-byte number holding bit 63 only, then past it.
  std::vector<std::uint8_t> ten = {1,    1,    0x80, 0x80, 0x80, 0x80, 0x80,
                                   0x80, 0x80, 0x80, 0x80, 0x01, 0};
  EXPECT_TRUE(decodes(ten));
  ten[11] = 0x02;
  EXPECT_FALSE(decodes(ten));
  // An 11-byte number.
  EXPECT_FALSE(decodes({1, 1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81, 0, 0}));
  // Two deltas of the largest value overflow the running total.
  std::vector<std::uint8_t> big = {1, 2};
  for (int i = 0; i < 2; ++i) {
    for (int b = 0; b < 9; ++b) big.push_back(0xfe + (b == 0 ? 0 : 1));  // zigzag of INT64_MAX
    big.push_back(0x01);
    big.push_back(0);
  }
  EXPECT_FALSE(decodes(big));
  // 100,001 lines, and the limit shared over layers.
  EXPECT_FALSE(decodes({0xa1, 0x8d, 0x06}));  // 100001
  std::size_t at = 0;
  OutlineTotals used{99'999, 0};
  const std::vector<std::uint8_t> two_empty = {2, 0, 0};
  EXPECT_FALSE(decode_world_outline(two_empty, at, used, true));
  // A block whose second layer is cut short gives three empty layers, and a picture of water.
  std::vector<std::uint8_t> cut(*block);
  cut.resize(cut.size() - 12);
  const WorldOutline broken = decode_world_outline_block(cut);
  EXPECT_TRUE(broken.land.empty() && broken.lakes.empty() && broken.borders.empty());
  BaseMapRequest r{0, 0, 1, 1, 64, 64, {{0, 0, 0}, {1, 1, 1}, {0.5, 0.5, 0.5}}};
  const auto water = draw_base_map(r, broken);
  ASSERT_TRUE(water);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) EXPECT_EQ(water->pixel(x, y), (gui::Rgba8{0, 0, 0, 255}));
  }
}

TEST(BaseMap, AtTheLeastScaleLandLiesOnlyInTheMiddleBandAndEdgesUnpremultiply) {
  const BaseMapColours colours{{0, 0, 0}, {0.9f, 0.85f, 0.8f}, {0.5f, 0.5f, 0.5f}};
  const BaseMapAsk ask = base_map_ask({0.5, 0.5}, 128, {1000, 300}, 1, colours);
  EXPECT_EQ(ask.request.width, 1000u);
  const auto picture = draw_base_map(ask.request);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 1000);
  int land_left = 1000, land_right = -1;
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      const gui::Rgba8 p = picture->pixel(x, y);
      EXPECT_EQ(p.a, 255);
      if (p.r > 0 || p.g > 0 || p.b > 0)
        land_left = std::min(land_left, x), land_right = std::max(land_right, x);
    }
  }
  EXPECT_GE(land_left, 436);
  EXPECT_LE(land_right, 563);
  EXPECT_LT(land_left, 450);  // the world's land reaches near both edges of its band
  EXPECT_GT(land_right, 550);
}

}  // namespace
}  // namespace photo_app::editor
