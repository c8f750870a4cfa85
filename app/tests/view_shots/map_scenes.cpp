// The map: three photos given places (Paris, Berlin, Rome), Berlin's selected and current, the
// map fitted to them over its drawn picture. Land shows in the surface colour, water dark, the
// selected pin in the accent and another pin in the text colour.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/tests/view_shots/scenes.h"
#include "library/map_navigation.h"
#include "library/navigation.h"

namespace photo_app::view_shots {
namespace {

struct Placed {
  const char* photo;
  double lat, lon;
};
constexpr Placed kPlaced[] = {
    {"beach-1.jpg", 48.85, 2.35}, {"beach-2.jpg", 52.52, 13.4}, {"beach-3.jpg", 41.9, 12.5}};

gui::Point<> middle(const gui::Bounds<gui::Pixels>& b) {
  return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
}

const SceneRegistration map{Scene{
    .name = "map",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
            for (const Placed& p : kPlaced) {
              auto update = s.library->catalog.connection().prepare(
                  "UPDATE photos SET lat = ?2, lon = ?3 WHERE id = ?1");
              if (!update) continue;
              update->bind(1, lib.id(p.photo)).bind(2, p.lat).bind(3, p.lon);
              (void)update->execute();
            }
            ++s.library->view_revision;  // the pins are read again
            s.library->selection = {lib.id("beach-2.jpg")};
            s.library->current = lib.id("beach-2.jpg");
            library::set_mode(s, h, library::Mode::Map);
          });
          cx.notify();
        },
    .wait_for = {"map-area", "map-pin[0]", "map-pin[1]", "map-pin[2]", "base-map"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto paris = shot.find("map-pin[0]"), berlin = shot.find("map-pin[1]");
          if (!paris || !berlin) {
            failures.push_back("the pins of Paris and Berlin are not both drawn");
            return;
          }
          shot.expect_colour(middle(*berlin).x, middle(*berlin).y, shot.palette.accent,
                             "the selected pin", failures);
          shot.expect_colour(middle(*paris).x, middle(*paris).y, shot.palette.text,
                             "a pin not selected", failures);
          // The camera from the two pins: a place's pixel from Paris's by the scale.
          const library::MapPoint p = library::pin_projection(kPlaced[0].lat, kPlaced[0].lon);
          const library::MapPoint b = library::pin_projection(kPlaced[1].lat, kPlaced[1].lon);
          const double scale = (middle(*berlin).x - middle(*paris).x) / (b.x - p.x);
          const auto at = [&](double lat, double lon) {
            const library::MapPoint q = library::pin_projection(lat, lon);
            return gui::Point<>{static_cast<float>(middle(*paris).x + (q.x - p.x) * scale),
                                static_cast<float>(middle(*paris).y + (q.y - p.y) * scale)};
          };
          // Inland France and Germany; the Bay of Biscay and the Ligurian Sea.
          for (const gui::Point<> land : {at(46.5, 2.0), at(50.5, 10.0)}) {
            shot.expect_colour(land.x, land.y, shot.palette.surface, "land", failures);
          }
          for (const gui::Point<> sea : {at(45.5, -3.0), at(43.0, 8.0)}) {
            const gui::Rgba c = shot.pixel(sea.x, sea.y);
            if (std::max({c.r, c.g, c.b}) > 0.04f) failures.push_back("water is not dark");
          }
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
