// The library grid: the first photo selected and current, the red label dot, the missing
// file's badge.
#include <fmt/format.h>

#include "app/tests/view_shots/scenes.h"
#include "app/views/library/grid.h"
#include "library/navigation.h"

namespace photo_app::view_shots {
namespace {

// The view names a tile by "photo-" plus the photo's catalog id, so id 7 gives "photo-7". The
// checks add "/label" or "/missing" to reach a part inside that one tile, as in "photo-7/label".
std::string tile(std::int64_t id) {
  return fmt::format("photo-{}", id);
}

const SceneRegistration grid{Scene{
    .name = "grid",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          show_photos(e, window, cx, {lib.id("beach-1.jpg")}, library::Mode::Library, std::nullopt,
                      [](library::EditorState& s, library::LibraryHost& h) {
                        // The checks look for grid tiles, so the view is set here and doesn't
                        // depend on the one that was last open.
                        library::set_library_view(s, h, library::LibraryView::Grid);
                      });
        },
    .wait_for = {"grid", "missing", "label"},
    .check =
        [](const Shot& shot, const ShotLibrary& lib, std::vector<std::string>& failures) {
          const auto selected = shot.find(tile(lib.id("beach-1.jpg")));
          if (!selected) {
            failures.push_back("no tile of beach-1.jpg");
          } else {
            // The 2 px border runs round the square: its left edge halfway down.
            const float side = selected->size.width;
            // One pixel in is the middle of the 2 px border. The width also serves as the height
            // here, because the point must be halfway down the square, whatever the tile's full
            // height is.
            shot.expect_colour(selected->origin.x + 1, selected->origin.y + side / 2,
                               shot.palette.accent, "the selected tile's border", failures);
            shot.expect_colour(selected->origin.x + side / 2, selected->origin.y + 1,
                               shot.palette.accent, "the selected tile's top border", failures);
          }
          if (const auto other = shot.find(tile(lib.id("beach-4.jpg"))); !other) {
            failures.push_back("no tile of beach-4.jpg");
          } else {
            const gui::Rgba c =
                shot.pixel(other->origin.x + 1, other->origin.y + other->size.width / 2);
            const gui::Rgba a = shot.palette.accent.to_rgba();
            // The tile fails only if all three channels lie within 0.05 of the accent, about 13
            // steps of 255. One channel further off is enough to pass.
            if (std::abs(c.r - a.r) < 0.05f && std::abs(c.g - a.g) < 0.05f &&
                std::abs(c.b - a.b) < 0.05f)
              failures.push_back("an unselected tile has the accent border");
          }
          // The id is scoped to the tile of beach-2.jpg, so a dot on another photo doesn't satisfy
          // this check.
          const auto dot = shot.find(tile(lib.id("beach-2.jpg")) + "/label");
          if (!dot) {
            failures.push_back("no label dot on beach-2.jpg");
          } else {
            shot.expect_colour(dot->origin.x + dot->size.width / 2,
                               dot->origin.y + dot->size.height / 2,
                               *gui::Hsla::from_hex("#e5484d"), "the red label dot", failures);
          }
          const auto badge = shot.find(tile(lib.id("lost.jpg")) + "/missing");
          if (!badge) {
            failures.push_back("no missing badge on lost.jpg");
          } else {
            // Inside its 6 px padding, left of the text.
            shot.expect_colour(badge->origin.x + 3, badge->origin.y + badge->size.height / 2,
                               shot.palette.danger, "the missing badge", failures);
          }
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
