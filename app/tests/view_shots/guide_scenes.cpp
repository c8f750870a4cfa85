// The guide card over the library grid: a guide of four steps with the first done, placed
// 16 px in from the photo column's top left corner.
#include "app/tests/view_shots/scenes.h"
#include "library/navigation.h"
#include "shell/ui/learn.h"

namespace photo_app::view_shots {
namespace {

const SceneRegistration guide{Scene{
    .name = "guide",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          // The mode, the view and the current photo are set through the library state, while the
          // guide run below is set through the context.
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
            library::set_mode(s, h, library::Mode::Library);
            library::set_library_view(s, h, library::LibraryView::Grid);
            s.library->current = lib.id("beach-1.jpg");
          });
          // The entries of `done` are step ids: "open" matches the first step, which leaves three
          // to do. The run's own id is a separate field, although it has the same text as the
          // second step's id.
          shell::learn::set_guide_run(
              cx, shell::learn::GuideRun{.steps = {{"open", "Open a photo in Edit"},
                                                   {"straighten", "Level the horizon"},
                                                   {"crop", "Drag the frame to crop"},
                                                   {"export", "Export it"}},
                                         .id = "straighten",
                                         .title = "Straighten and crop",
                                         .done = {"open"}});
          // Asks for the editor to be drawn again now that the run is set.
          cx.notify();
        },
    .wait_for = {"guide"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto card = shot.find("guide");
          const auto column = shot.find("centre");
          // The card is measured against the column, so neither can be missing.
          if (!card || !column) {
            failures.push_back("no guide card in the photo column");
            return;
          }
          // The offsets are relative to the column, so the check holds wherever the column starts.
          // A column at (200, 40) needs the card at exactly (216, 56).
          if (card->origin.x != column->origin.x + 16 || card->origin.y != column->origin.y + 16)
            failures.push_back("the card is not 16 px in from the column's top left corner");
          // The card's surface in its top padding, beside the title.
          shot.expect_colour(card->origin.x + card->size.width / 2, card->origin.y + 6,
                             shot.palette.surface, "the guide card's surface", failures);
          // The scene waits only for the card itself, so the button inside it is looked up here.
          if (!shot.find("guide/close")) failures.push_back("no close button on the card");
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
