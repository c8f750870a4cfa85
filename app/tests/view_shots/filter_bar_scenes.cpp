// The toolbar row and the status bar of the library grid, with the picked filter on; the filmstrip
// of Edit mode with the current photo outlined.
#include <fmt/format.h>

#include "app/tests/view_shots/scenes.h"
#include "library/navigation.h"
#include "library/photo_list.h"

namespace photo_app::view_shots {
namespace {

// The colour the bar's own background shows halfway down, right of its texts.
// `across`: a point of the bar, as a fraction of its width, where nothing is drawn over the
// background (the status bar's flexible spacer; the filmstrip after its last item).
void expect_bar_background(const Shot& shot, const char* id, float across,
                           std::vector<std::string>& failures) {
  const auto bar = shot.find(id);
  if (!bar) {
    failures.push_back(fmt::format("no {}", id));
    return;
  }
  shot.expect_colour(bar->origin.x + bar->size.width * across, bar->origin.y + bar->size.height / 2,
                     shot.palette.background, fmt::format("the background of {}", id), failures);
}

const SceneRegistration filter_bar{Scene{
    .name = "filter-bar",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          show_photos(e, window, cx, {lib.id("beach-3.jpg")}, library::Mode::Library, std::nullopt,
                      [](library::EditorState& s, library::LibraryHost& h) {
                        library::set_library_view(s, h, library::LibraryView::Grid);
                        s.library->filter.flag = catalog::FlagFilter::Picked;
                        library::reload_sources(*s.library, h);
                      });
        },
    .wait_for = {"toolbar-row", "status-bar", "f-label-red", "f-picked", "sort-menu"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          if (const auto red = shot.find("f-label-red")) {
            shot.expect_colour(red->origin.x + red->size.width / 2,
                               red->origin.y + red->size.height / 2,
                               *gui::Hsla::from_hex("#e5484d"), "the red label chip", failures);
          } else {
            failures.push_back("no red label chip");
          }
          // The row's 1 px bottom border.
          if (const auto row = shot.find("toolbar-row")) {
            shot.expect_colour(row->origin.x + row->size.width * 0.6f,
                               row->origin.y + row->size.height - 0.5f, shot.palette.border,
                               "the toolbar row's bottom border", failures);
          } else {
            failures.push_back("no toolbar row");
          }
          expect_bar_background(shot, "status-bar", 0.6f, failures);
          // An active chip is drawn apart from an inactive one.
          const auto on = shot.find("f-picked");
          const auto off = shot.find("f-edited");
          if (on && off) {
            const gui::Rgba a = shot.pixel(on->origin.x + 4, on->origin.y + on->size.height / 2);
            const gui::Rgba b = shot.pixel(off->origin.x + 4, off->origin.y + off->size.height / 2);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.02f)
              failures.push_back("the active chip looks like an inactive one");
          } else {
            failures.push_back("no picked or edited chip");
          }
        },
}};

const SceneRegistration filmstrip{Scene{
    .name = "filmstrip",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
            s.library->filter = {};
            library::reload_sources(*s.library, h);
          });
          show_photos(e, window, cx, {lib.id("beach-2.jpg"), lib.id("beach-4.jpg")},
                      library::Mode::Edit, std::nullopt);
        },
    .wait_for = {"filmstrip"},
    .ready = canvas_ready,
    .check =
        [](const Shot& shot, const ShotLibrary& lib, std::vector<std::string>& failures) {
          const auto current = shot.find(fmt::format("film-{}", lib.id("beach-2.jpg")));
          const auto other = shot.find(fmt::format("film-{}", lib.id("beach-4.jpg")));
          if (!current || !other) {
            failures.push_back("no filmstrip items");
            return;
          }
          shot.expect_colour(current->origin.x + 1, current->origin.y + current->size.height / 2,
                             shot.palette.accent, "the current item's border", failures);
          const gui::Rgba c = shot.pixel(other->origin.x + 1, other->origin.y + 36);
          const gui::Rgba a = shot.palette.accent.to_rgba();
          if (std::abs(c.r - a.r) < 0.05f && std::abs(c.g - a.g) < 0.05f &&
              std::abs(c.b - a.b) < 0.05f)
            failures.push_back("a selected item that is not current has the accent border");
          // Six items between the side columns leave the filmstrip's last tenth empty.
          expect_bar_background(shot, "filmstrip", 0.92f, failures);
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
