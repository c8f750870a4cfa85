// The map's arithmetic (projections against PROJ's cs2cs, fitting, zooming, panning and their
// limits) and its commands on a library made at test time: the pins read from the catalogue,
// when they are read again and when the camera is kept.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/tests/temp_folder.h"
#include "library/map_navigation.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

using testing::LibraryFixture;

TEST(MapGeometry, FittingZoomingAndPanningFollowTheirLimits) {
  struct Fit {
    const char* what;
    std::vector<MapPoint> points;
    std::optional<std::array<float, 2>> view;
    MapCamera want;
  };
  const Fit fits[] = {
      {"one pin", {{0.25, 0.5}}, std::array<float, 2>{800, 600}, {{0.25, 0.5}, 524288}},
      {"a span", {{0.1, 0.4}, {0.9, 0.5}}, std::array<float, 2>{896, 596}, {{0.5, 0.45}, 1000}},
      {"a small view", {{0.1, 0.4}, {0.9, 0.5}}, std::array<float, 2>{80, 80}, {{0.5, 0.45}, 128}},
      {"before layout", {{0.25, 0.5}}, std::nullopt, {{0.5, 0.5}, 128}},
      {"no points", {}, std::array<float, 2>{800, 600}, {{0.5, 0.5}, 800}},
      {"NaN skipped",
       {{0.2, NAN}, {NAN, 0.3}, {0.4, 0.5}},
       std::array<float, 2>{800, 600},
       {{0.3, 0.4}, 2520}},
  };
  for (const Fit& f : fits) {
    const MapCamera c = fit_camera(f.points, f.view);
    EXPECT_DOUBLE_EQ(c.center.x, f.want.center.x) << f.what;
    EXPECT_DOUBLE_EQ(c.center.y, f.want.center.y) << f.what;
    EXPECT_DOUBLE_EQ(c.scale, f.want.scale) << f.what;
  }

  const std::array<float, 2> view{800, 600};
  EXPECT_EQ(zoom_camera({{0.5, 0.5}, 130}, 0.5, {400, 300}, view).scale, 128);
  EXPECT_EQ(zoom_camera({{0.5, 0.5}, 1'500'000}, 2, {400, 300}, view).scale, 2'097'152);
  // Three wheel lines: e^(48 / 200).
  const double factor = std::exp(3 * kMapWheelPixelsPerLine / kMapWheelDivisor);
  EXPECT_NEAR(factor, 1.2712, 1e-4);
  // The world point under the pointer stays under it.
  const MapCamera before{{0.4, 0.6}, 1000};
  const MapCamera after = zoom_camera(before, factor, {100, 50}, view);
  EXPECT_NEAR(after.scale, 1000 * factor, 1e-9);
  EXPECT_NEAR(before.center.x + (100 - 400) / before.scale,
              after.center.x + (100 - 400) / after.scale, 1e-12);
  EXPECT_NEAR(before.center.y + (50 - 300) / before.scale,
              after.center.y + (50 - 300) / after.scale, 1e-12);
  // A drag far past either edge stops with the middle on the edge.
  EXPECT_EQ(pan_center({0.5, 0.5}, {100, 100}, {-1e6, 1e6}, 128), (MapPoint{1, 0}));
  EXPECT_EQ(pan_center({0.5, 0.5}, {100, 100}, {1e6, -1e6}, 128), (MapPoint{0, 1}));

  EXPECT_EQ(pin_projection(90, 0), pin_projection(85.05112878, 0));
  EXPECT_NEAR(pin_projection(90, 0).y, 0, 1e-9);
  EXPECT_EQ(pin_projection(0, 180).x, 1);
  EXPECT_EQ(outline_projection(181, 86).x, 1);
  // Beyond the limit the exact radians are used: the top edge.
  EXPECT_EQ(outline_projection(0, 86), outline_projection(0, 90));
  EXPECT_NEAR(outline_projection(0, 86).y, 0, 1e-11);
}

// PROJ's Web-Mercator (EPSG:3857) of EPSG:4326 points, scaled onto the unit square.
TEST(MapGeometry, BothProjectionsMatchProj) {
  if (std::system("command -v cs2cs >/dev/null 2>&1") != 0) {
    if (std::getenv("CI")) FAIL() << "cs2cs (Debian proj-bin) is missing";
    GTEST_SKIP() << "cs2cs (Debian proj-bin) is not installed";
  }
  const std::vector<std::array<double, 2>> places = {{51.5, -0.1},          {0, 0},
                                                     {-33.8688, 151.2093},  {85.05112878, 180},
                                                     {-85.05112878, -180},  {64.1466, -21.9426},
                                                     {-0.000001, 0.000001}, {40.7128, -74.006},
                                                     {-54.8019, -68.303}};
  std::string input;
  for (const auto& [lat, lon] : places) input += fmt::format("{:.17g} {:.17g}\n", lat, lon);
  const base::testing::TempFolder folder;
  const std::filesystem::path in = folder.path() / "in.txt", out = folder.path() / "out.txt";
  base::testing::write_text(in, input);
  const std::string command =
      fmt::format("cs2cs -f %.12f EPSG:4326 EPSG:3857 < '{}' > '{}'", in.string(), out.string());
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::istringstream lines(base::testing::read_text(out));
  const double half = std::numbers::pi * 6378137.0;  // half the projected world's width
  for (const auto& [lat, lon] : places) {
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(lines >> x >> y >> z);
    const double ux = x / (2 * half) + 0.5, uy = 0.5 - y / (2 * half);
    EXPECT_NEAR(pin_projection(lat, lon).x, ux, 1e-11) << lat << " " << lon;
    EXPECT_NEAR(pin_projection(lat, lon).y, uy, 1e-11) << lat << " " << lon;
    EXPECT_NEAR(outline_projection(lon, lat).x, ux, 1e-11) << lat << " " << lon;
    EXPECT_NEAR(outline_projection(lon, lat).y, uy, 1e-11) << lat << " " << lon;
  }
}

class MapCommandsTest : public ::testing::Test {
 protected:
  LibraryFixture f;
  EditorState& s = f.editor;

  void place(std::int64_t id, std::optional<double> lat, std::optional<double> lon) {
    auto update =
        f.catalog().connection().prepare("UPDATE photos SET lat = ?2, lon = ?3 WHERE id = ?1");
    ASSERT_TRUE(update);
    update->bind(1, id).bind(2, lat).bind(3, lon);
    ASSERT_TRUE(update->execute());
  }
  void lay_out(float w, float h) {
    s.map_laid_out = true;
    s.map_origin = {10, 20};
    s.map_size = {w, h};
  }
  std::vector<std::int64_t> pin_ids() {
    std::vector<std::int64_t> ids;
    for (const MapPin& p : *s.map_points) ids.push_back(p.id);
    return ids;
  }
};

TEST_F(MapCommandsTest, PinsKeepOnlyListedPhotosWithAPositionInRange) {
  const std::vector<std::int64_t> id = f.add_photos(7);
  place(id[0], 90, 10);
  place(id[1], -90, -180);
  place(id[2], 90.0001, 0);
  place(id[3], 10, 180.5);
  place(id[4], 47.5, 19.05);
  place(id[5], std::nullopt, 3);
  place(id[6], 1, 2);
  f.reload();
  // The last photo is not in the list (a filter would leave it out).
  std::erase_if(f.library().photos, [&](const catalog::PhotoRow& r) { return r.id == id[6]; });
  ASSERT_TRUE(recompute_map_points(s));
  EXPECT_EQ(pin_ids(), (std::vector<std::int64_t>{id[0], id[1], id[4]}));
  EXPECT_EQ((*s.map_points)[0].x, pin_projection(90, 10).x);
  EXPECT_NEAR((*s.map_points)[0].y, 0, 1e-9);
  EXPECT_NEAR((*s.map_points)[1].y, 1, 1e-9);
  EXPECT_EQ((*s.map_points)[1].x, 0);
  // Nothing changed: not read again.
  EXPECT_FALSE(recompute_map_points(s));
}

TEST_F(MapCommandsTest, ARefreshThatMovesNoPinKeepsTheCameraAndAChangedPinFitsAgain) {
  const std::vector<std::int64_t> id = f.add_photos(2);
  place(id[0], 47.5, 19.05);
  f.reload();
  lay_out(800, 600);
  recompute_map_points(s);
  fit_map_to_points(s);
  EXPECT_EQ(s.map_scale, kMapMaxFitScale);
  map_zoom_out(s, f.host);  // the user's own zoom
  ASSERT_TRUE(s.map_positioned);

  ++f.library().view_revision;  // a live refresh during an import
  EXPECT_TRUE(recompute_map_points(s));
  EXPECT_TRUE(s.map_positioned);
  EXPECT_EQ(s.map_scale, kMapMaxFitScale / 2);

  place(id[1], 48, 20);  // an import adds a photo with a position
  f.reload();
  EXPECT_TRUE(recompute_map_points(s));
  EXPECT_FALSE(s.map_positioned);
  EXPECT_EQ(pin_ids(), id);
}

TEST_F(MapCommandsTest, AFailingQueryCachesNoPinsUntilATriggerChanges) {
  const std::vector<std::int64_t> id = f.add_photos(2);
  place(id[0], 47.5, 19.05);
  f.reload();
  ASSERT_TRUE(f.catalog().connection().execute_batch(
      "UPDATE photos SET lat = 'north', lon = 1 WHERE id = 2"));
  EXPECT_TRUE(recompute_map_points(s));
  EXPECT_TRUE(s.map_points->empty());
  ASSERT_TRUE(f.catalog().connection().execute_batch("UPDATE photos SET lat = NULL WHERE id = 2"));
  EXPECT_FALSE(recompute_map_points(s));
  EXPECT_TRUE(s.map_points->empty());
  ++f.library().view_revision;
  EXPECT_TRUE(recompute_map_points(s));
  EXPECT_EQ(pin_ids(), (std::vector<std::int64_t>{id[0]}));
}

TEST_F(MapCommandsTest, PressDragReleaseWheelAndButtonsMoveTheCamera) {
  lay_out(800, 600);
  // No camera yet: a press starts nothing, the wheel does nothing.
  map_press(s, f.host, {400, 300}, 1);
  EXPECT_EQ(s.map_drag, MapDrag::None);
  s.map_positioned = true;
  s.map_center = {0.5, 0.5};
  s.map_scale = kMapMaxScale;
  // A double press at the largest scale keeps scale and centre.
  map_press(s, f.host, {110, 70}, 2);
  EXPECT_EQ(s.map_scale, kMapMaxScale);
  EXPECT_EQ(s.map_center, (std::array<double, 2>{0.5, 0.5}));
  EXPECT_EQ(s.map_drag, MapDrag::Pressed);
  // A drag: the point under the pointer moves with it; far past the edge it stops on it.
  map_drag(s, f.host, {110 + 2097.152f, 70}, true);
  EXPECT_NEAR(s.map_center[0], 0.499, 1e-9);
  EXPECT_EQ(s.map_drag, MapDrag::Dragging);
  map_drag(s, f.host, {1e9f, -1e9f}, true);
  EXPECT_EQ(s.map_center, (std::array<double, 2>{0, 1}));
  map_drag(s, f.host, {0, 0}, false);  // no button held: nothing
  EXPECT_EQ(s.map_center, (std::array<double, 2>{0, 1}));
  map_release(s, f.host);
  EXPECT_EQ(s.map_drag, MapDrag::None);
  map_drag(s, f.host, {0, 0}, true);  // after the release a move pans no more
  EXPECT_EQ(s.map_center, (std::array<double, 2>{0, 1}));

  // A double press at a lower scale zooms ×2 about the pointer (window pixels).
  s.map_center = {0.5, 0.5};
  s.map_scale = 1000;
  map_press(s, f.host, {10 + 600, 20 + 300}, 2);
  EXPECT_EQ(s.map_scale, 2000);
  EXPECT_NEAR(s.map_center[0], 0.5 + 200.0 / 1000 - 200.0 / 2000, 1e-12);
  // Held after the double press, a one-pixel move pans one pixel of the new scale: the zoom stays.
  const std::array<double, 2> zoomed = s.map_center;
  map_drag(s, f.host, {10 + 600 + 1, 20 + 300}, true);
  EXPECT_NEAR(s.map_center[0], zoomed[0] - 1.0 / 2000, 1e-12);
  EXPECT_NEAR(s.map_center[1], zoomed[1], 1e-12);
  map_release(s, f.host);
  // Three lines of the wheel.
  map_wheel(s, f.host, {10 + 400, 20 + 300}, 3 * kMapWheelPixelsPerLine);
  EXPECT_NEAR(s.map_scale, 2000 * std::exp(0.24), 1e-9);
  map_zoom_in(s, f.host);
  EXPECT_NEAR(s.map_scale, 4000 * std::exp(0.24), 1e-9);
  // Minus three lines divide by the same factor.
  map_wheel(s, f.host, {10 + 400, 20 + 300}, -3 * kMapWheelPixelsPerLine);
  EXPECT_NEAR(s.map_scale, 4000, 1e-9);
  s.map_scale = 130;
  map_zoom_out(s, f.host);
  EXPECT_EQ(s.map_scale, kMapMinScale);
  // Before layout the wheel is ignored without a frame.
  s.map_laid_out = false;
  const int frames = f.host.notifications;
  map_wheel(s, f.host, {0, 0}, 100);
  EXPECT_EQ(s.map_scale, kMapMinScale);
  EXPECT_EQ(f.host.notifications, frames);
}

TEST_F(MapCommandsTest, AGroupClickZoomsInUntilItCannotThenSelectsAndASingleDoubleClickEdits) {
  const std::vector<std::int64_t> id = f.add_photos(3);
  place(id[0], 47.5, 19.05);
  place(id[1], 47.5001, 19.0501);
  place(id[2], 10, 10);
  f.reload();
  lay_out(800, 600);
  recompute_map_points(s);
  fit_map_to_points(s);
  const double fitted = s.map_scale;
  const std::vector<std::int64_t> group{id[0], id[1]};
  map_pin_click(s, f.host, group, 1);
  EXPECT_GT(s.map_scale, fitted * kMapGroupZoomThreshold);
  EXPECT_EQ(s.map_scale, kMapMaxFitScale);
  f.library().selection = {id[2]};
  map_pin_click(s, f.host, group, 1);  // at 524288 no fit is closer: the group is selected
  EXPECT_EQ(s.map_scale, kMapMaxFitScale);
  EXPECT_EQ(f.library().selection, group);
  EXPECT_EQ(f.library().current, id[0]);

  map_pin_click(s, f.host, std::vector<std::int64_t>{id[2]}, 1);
  EXPECT_EQ(f.library().selection, (std::vector<std::int64_t>{id[2]}));
  EXPECT_EQ(s.mode, Mode::Library);
  map_pin_click(s, f.host, std::vector<std::int64_t>{id[2]}, 2);
  EXPECT_EQ(f.library().current, id[2]);
  EXPECT_EQ(s.mode, Mode::Edit);
}

// Photos that all lie at one place: their extent counts as 1e-9, so the group's fit is the
// largest fitted scale; from there the next click selects them.
TEST_F(MapCommandsTest, AGroupAtOnePlaceZoomsToTheFitLimitThenSelects) {
  const std::vector<std::int64_t> id = f.add_photos(3);
  place(id[0], 47.5, 19.05);
  place(id[1], 47.5, 19.05);
  place(id[2], 10, 10);
  f.reload();
  lay_out(800, 600);
  recompute_map_points(s);
  fit_map_to_points(s);
  f.library().anchor = id[2];
  f.library().selection = {id[2]};
  const std::vector<std::int64_t> group{id[1], id[0]};
  map_pin_click(s, f.host, group, 1);
  EXPECT_EQ(s.map_scale, kMapMaxFitScale);
  const MapPoint at = pin_projection(47.5, 19.05);
  EXPECT_EQ(s.map_center, (std::array<double, 2>{at.x, at.y}));
  EXPECT_EQ(f.library().selection, (std::vector<std::int64_t>{id[2]}));  // zoomed, not selected
  map_pin_click(s, f.host, group, 1);
  EXPECT_EQ(s.map_scale, kMapMaxFitScale);
  EXPECT_EQ(f.library().selection, group);  // in the pin's order
  EXPECT_EQ(f.library().current, id[1]);
  EXPECT_EQ(f.library().anchor, id[2]);  // the anchor stays
}

}  // namespace
}  // namespace photo_app::library
