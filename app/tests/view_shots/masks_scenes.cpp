// The masks panel of the right edit column with a circle mask selected and inverted while a
// detection runs: the selected row on the selected-row colour, the inverted chip in the
// accent, the People button drawn at 40 % and the shape buttons in full.
#include "app/tests/view_shots/scenes.h"
#include "library/masks.h"
#include "library/navigation.h"

namespace photo_app::view_shots {
namespace {

const SceneRegistration masks{Scene{
    .name = "masks-panel",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          show_photos(e, window, cx, {lib.id("beach-1.jpg")}, library::Mode::Edit, std::nullopt,
                      [](library::EditorState& s, library::LibraryHost& h) {
                        library::set_tool(s, h, library::EditTool::Masks);
                        library::add_mask(s, h, library::NewMaskKind::Gradient);
                        library::add_mask(s, h, library::NewMaskKind::Circle);
                        if (!s.loaded_photo) return;
                        library::toggle_mask_invert(s, h, 2);
                        s.loaded_photo->detection_running = true;
                      });
        },
    .wait_for = {"masks-panel", "mask-row-2", "mask-invert", "mask-feather", "l-sharpness"},
    .ready = canvas_ready,
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const ui::theme::AccentPalette& p = shot.palette;
          const auto row = shot.find("mask-row-2");
          const auto other = shot.find("mask-row-1");
          const auto invert = shot.find("mask-invert");
          const auto overlay = shot.find("mask-overlay");
          const auto circle = shot.find("add-mask-1");
          const auto people = shot.find("add-mask-4");
          if (!row || !other || !invert || !overlay || !circle || !people) {
            failures.push_back("a row, chip or add button is missing");
            return;
          }
          // Near the right end of each row, past its kind label.
          shot.expect_colour(row->origin.x + row->size.width - 3, row->center().y,
                             p.panel.blend(p.accent_tint), "the selected row", failures);
          shot.expect_colour(other->origin.x + other->size.width - 3, other->center().y, p.panel,
                             "a row not selected", failures);
          // Inside the pill's left padding, clear of the rounded end and the label.
          shot.expect_colour(invert->origin.x + 7, invert->center().y, p.accent,
                             "the inverted chip", failures);
          shot.expect_colour(overlay->origin.x + 7, overlay->center().y, p.panel.blend(p.well),
                             "a chip that is off", failures);
          // Between the icon and the button's left edge.
          shot.expect_colour(circle->origin.x + 4, circle->center().y, p.surface,
                             "an enabled add button", failures, 8);
          shot.expect_colour(people->origin.x + 4, people->center().y,
                             p.panel.blend(p.surface.opacity(0.4f)), "a disabled add button",
                             failures, 8);
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
