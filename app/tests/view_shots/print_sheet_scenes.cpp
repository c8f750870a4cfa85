// The print sheet over the grid: four photos per page with their names, the page white with
// its pictures placed, the primary button in the accent colour.
#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/editor/action_handlers.h"
#include "app/tests/view_shots/scenes.h"
#include "library/navigation.h"
#include "library/photo_list.h"

namespace photo_app::view_shots {
namespace {

// Registers one scene during static initialisation: constructing the constant appends it to
// scenes(). Its prepare step fixes the library's mode, filter, selection and print settings before
// it calls on_print, so the sheet is asked for with known photos. The check takes its sample
// points from the bounds of elements found by id and gathers failures as it goes, stopping early
// only when the page preview is absent. The helper sums the channel differences, which tells a
// place left white from one with a picture in it.
float distance(gui::Rgba a, gui::Rgba b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

const SceneRegistration print_sheet{Scene{
    .name = "print-sheet",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
            library::set_mode(s, h, library::Mode::Library);
            s.library->filter = {};
            library::reload_sources(*s.library, h);
            // Four ids for four places per page, so each index from 0 to 3 has a photo. A file
            // name missing from the library would put 0 here, as ShotLibrary::id returns 0 for it.
            s.library->selection = {lib.id("beach-1.jpg"), lib.id("beach-2.jpg"),
                                    lib.id("beach-3.jpg"), lib.id("beach-4.jpg")};
            s.library->current = lib.id("beach-1.jpg");
            s.store.print = {.per_page = 4, .margin_mm = 10.0, .names = true};
          });
          // Runs after with_library has returned, when the selection and print settings are in
          // place.
          editor::on_print(e, window, cx);
          cx.notify();
        },
    .wait_for = {"print-sheet", "print-place[0]/print-picture", "print-place[1]/print-picture",
                 "print-place[2]/print-picture", "print-place[3]/print-picture", "print-name[3]",
                 "print-go"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto page = shot.find("print-preview");
          if (!page) {
            failures.push_back("no page preview");
            return;
          }
          const gui::Hsla white = *gui::Hsla::from_hex("#ffffff");
          // Inside the 10 mm margin, and the gap between the two columns of places.
          shot.expect_colour(page->origin.x + 4, page->origin.y + 4, white, "the page's margin",
                             failures);
          // A quarter of the way down is level with the upper pictures, so white here shows that
          // the columns are apart.
          shot.expect_colour(page->origin.x + page->size.width / 2,
                             page->origin.y + page->size.height * 0.25f, white,
                             "the gap between the places", failures);
          for (int i = 0; i < 4; ++i) {
            const auto picture = shot.find(fmt::format("print-place[{}]/print-picture", i));
            const auto name = shot.find(fmt::format("print-name[{}]", i));
            if (!picture || !name) {
              failures.push_back(fmt::format("no picture or name in place {}", i));
              continue;
            }
            const gui::Rgba shown = shot.pixel(picture->origin.x + picture->size.width / 2,
                                               picture->origin.y + picture->size.height / 2);
            // Channels run from 0 to 1: 4 levels of 255 off white in each sum to 12/255 = 0.047
            // and count as empty, while 5 in each give 0.059 and count as a picture.
            if (distance(shown, white.to_rgba()) < 0.05f)
              failures.push_back(fmt::format("place {} shows no picture", i));
            // Heights of exactly 7 and 12 px pass.
            if (name->size.height < 7 || name->size.height > 12)
              failures.push_back(fmt::format("name {} is {} px high", i, name->size.height));
          }
          if (const auto go = shot.find("print-go")) {
            shot.expect_colour(go->origin.x + 5, go->origin.y + go->size.height / 2,
                               shot.palette.accent, "the print button", failures, 12);
          } else {
            failures.push_back("no print button");
          }
          if (const auto sheet = shot.find("dialog")) {
            // Half a pixel of slack: 640.5 passes, 641 fails.
            if (std::abs(sheet->size.width - 640) > 0.5f)
              failures.push_back(fmt::format("the sheet is {} px wide", sheet->size.width));
          } else {
            failures.push_back("no dialog");
          }
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
