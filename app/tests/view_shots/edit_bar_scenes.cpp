// The edit bar in Edit mode, advanced form, with before/after on and the masks tool open: the
// accent fill of the one, the secondary fill of the other, the bar's bottom border and the
// hint to the right of the toolbar. (The library's empty state is not shot here: scenes share
// one window, and a filter left behind would empty the grid of the scenes after it.)
#include <memory>

#include "app/tests/view_shots/scenes.h"
#include "library/navigation.h"

namespace photo_app::view_shots {
namespace {

// Three pixels in from the left edge, halfway down: inside the fill, clear of the rounded
// corners, the icon and the label.
void expect_fill(const Shot& shot, const std::string& id, gui::Hsla fill, const std::string& what,
                 std::vector<std::string>& failures) {
  const auto button = shot.find(id);
  if (!button) {
    failures.push_back("no " + id);
    return;
  }
  shot.expect_colour(button->origin.x + 3, button->origin.y + button->size.height / 2, fill, what,
                     failures);
}

const SceneRegistration edit_bar{Scene{
    .name = "edit-bar",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          show_photos(e, window, cx, {lib.id("beach-1.jpg")}, library::Mode::Edit, true,
                      [](library::EditorState& s, library::LibraryHost& h) {
                        library::set_tool(s, h, library::EditTool::Masks);
                        library::toggle_before_after(s, h);
                      });
        },
    .wait_for = {"edit-bar", "before-after", "tool-masks", "tool-red-eye", "zoom-one", "edit-hint"},
    .ready = canvas_ready,
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          expect_fill(shot, "before-after", shot.palette.accent, "before/after on (accent fill)",
                      failures);
          expect_fill(shot, "tool-masks", shot.palette.surface, "the open tool's fill", failures);
          const auto bar = shot.find("edit-bar");
          const auto centre = shot.find("centre");
          if (!bar || !centre) {
            failures.push_back("no edit bar");
            return;
          }
          // The 1 px bottom border of the 44 px bar, below the toolbar.
          // The row fills the bar above its border.
          if (bar->size.height != 43) failures.push_back("the edit bar is not 44 px high");
          shot.expect_colour(centre->origin.x + centre->size.width / 2, centre->origin.y + 43.5f,
                             shot.palette.border, "the edit bar's bottom border", failures);
          const auto crop = shot.find("tool-crop");
          const auto hint = shot.find("edit-hint");
          if (!crop || !hint) {
            failures.push_back("no crop button or hint");
          } else if (hint->origin.x <= crop->origin.x) {
            failures.push_back("the hint is not right of the toolbar");
          }
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
