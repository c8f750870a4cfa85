// The export sheet over the library, for three photos, with the watermark on and two saved
// presets: the sheet 620 px wide, the watermark's row with its corner choice and sliders,
// the ticked watermark box and the primary export button in the accent colour.
#include <string>
#include <vector>

#include "app/sheets/sheets.h"
#include "app/tests/view_shots/scenes.h"
#include "library/navigation.h"

namespace photo_app::view_shots {
namespace {

const SceneRegistration export_sheet{Scene{
    .name = "export-sheet",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
            library::set_mode(s, h, library::Mode::Library);
            s.library->selection = {lib.id("beach-1.jpg"), lib.id("beach-2.jpg"),
                                    lib.id("beach-3.jpg")};
            s.library->current = lib.id("beach-1.jpg");
            settings::Options& o = s.store.export_options;
            o = settings::Options{};
            o.long_edge = 2048;
            o.sharpen = settings::Sharpening::Screen;
            o.watermark = settings::Watermark{"© Zorv Vantorra"};
            o.folder = "/home/shots/Pictures/Exports";
            s.store.export_presets = {{"Family album", settings::Options{}},
                                      {"Client proofs", settings::Options{}}};
          });
          editor::sheets::open_export_sheet(e, window, cx);
        },
    .wait_for = {"export-sheet", "mark-corner", "mark-opacity", "export-go"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto dialog = shot.find("dialog");
          const auto go = shot.find("export-go");
          const auto box = shot.find("watermark/box");
          const auto corner = shot.find("mark-corner/3");
          if (!dialog || !go || !box || !corner) {
            failures.push_back("the export sheet is not drawn whole");
            return;
          }
          if (dialog->size.width != 620) failures.push_back("the sheet is not 620 px wide");
          shot.expect_colour(go->origin.x + 6, go->origin.y + go->size.height / 2,
                             shot.palette.accent, "the export button", failures, 24);
          shot.expect_colour(box->origin.x + box->size.width / 2,
                             box->origin.y + box->size.height / 2, shot.palette.accent,
                             "the ticked watermark box", failures, 24);
          // The sheet lies over the window's dimmed content, inside the window.
          if (dialog->origin.y < 0 || dialog->origin.y + dialog->size.height > shot.height)
            failures.push_back("the sheet does not fit the window");
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
