// The right edit column in Edit mode, advanced form: the develop panel 320 px wide at the
// window's right edge on the panel colour, with its histogram area at the top.
#include "app/tests/view_shots/scenes.h"
#include "library/navigation.h"

namespace photo_app::view_shots {
namespace {

const SceneRegistration develop{Scene{
    .name = "develop-advanced",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          show_photos(e, window, cx, {lib.id("beach-1.jpg")}, library::Mode::Edit, true);
        },
    .wait_for = {"develop-panel", "histogram", "sec-light", "sec-colour"},
    .ready = canvas_ready,
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          check_edit_column(shot, failures);
          // The histogram area sits at the top of the panel; its colours come with the
          // render, which the shot does not wait for (they are checked in the develop panel's
          // own shots).
          if (!shot.find("histogram")) failures.push_back("no histogram area");
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
