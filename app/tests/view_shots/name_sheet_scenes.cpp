// The album name sheet for a new album (the "with-selected" chip on) and the album picker over
// three albums, each over the main window in Library mode. Checked: the sheet's own surface,
// the chip's on-state fill and the picker's rows, against the palette of the mode.
#include <string>

#include "app/sheets/album_picker.h"
#include "app/sheets/name_sheet.h"
#include "app/tests/view_shots/scenes.h"
#include "catalog/collections.h"
#include "gui/widgets/root.h"
#include "library/navigation.h"
#include "library/photo_list.h"

namespace photo_app::view_shots {
namespace {

// Brings the window to a known state, the library grid with no sheet over it, whichever scene ran
// before. It closes open sheets, so call it before opening the scene's own.
void to_library(editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx) {
  while (gui::widgets::has_active_dialog(window, cx)) gui::widgets::close_dialog(window, cx);
  e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
    library::set_mode(s, h, library::Mode::Library);
    library::set_library_view(s, h, library::LibraryView::Grid);
  });
}

// Inside the sheet, left of its content: the dialog's own surface.
void check_surface(const Shot& shot, const gui::Bounds<gui::Pixels>& dialog,
                   std::vector<std::string>& failures) {
  // Six pixels in from the left edge at half height. The wide tolerance of 10 steps a channel
  // allows for small differences in how the surface is drawn.
  shot.expect_colour(dialog.origin.x + 6, dialog.origin.y + dialog.size.height / 2,
                     shot.palette.background, "the sheet's surface", failures, 10);
}

const SceneRegistration name_sheet{Scene{
    .name = "name-sheet",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary&) {
          // Has to come first: it closes each open dialog, and would close the new sheet as well.
          to_library(e, window, cx);
          editor::sheets::open_album_name_sheet(
              e, {.code = editor::sheets::NameSheetKind::Code::NewAlbum}, window, cx);
          cx.notify();
        },
    .wait_for = {"name-sheet", "with-selected", "name-ok", "cancel"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto dialog = shot.find("dialog");
          // The longer tail makes sure that this is the chip inside the sheet.
          const auto chip = shot.find("name-sheet/with-selected");
          if (!dialog || !chip) {
            failures.push_back("the sheet or its chip is not drawn");
            return;
          }
          // One pixel of leeway on each side of 440, so that placing on fractions of a pixel does
          // not fail the scene.
          if (dialog->size.width < 439 || dialog->size.width > 441)
            failures.push_back("the sheet is not 440 px wide");
          check_surface(shot, *dialog, failures);
          // Inside the pill, right of its rounded end and below the label's line: the on fill.
          shot.expect_colour(chip->origin.x + 12, chip->origin.y + 3,
                             shot.palette.background.blend(shot.palette.accent_tint),
                             "the chip's on fill", failures, 10);
        },
}};

// Needs albums to list, so prepare adds them to the fixture's catalog before it opens the picker.
// They stay there for the scenes that run later.
const SceneRegistration album_picker{Scene{
    .name = "album-picker",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary&) {
          to_library(e, window, cx);
          // Filled inside the library call and used after it, when the picker is opened.
          std::vector<editor::sheets::AlbumChoice> albums;
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
            for (const char* name : {"Beach days", "Family", "Summer"}) {
              // Looked up by name first, so a second run of prepare on the same library does not
              // make the album twice.
              bool listed = false;
              for (const catalog::Collection& c : s.library->albums) listed |= c.name == name;
              if (!listed) (void)catalog::create_collection(s.library->catalog, name, false, {});
            }
            // The new albums are so far only in the catalog; this reads them into the library's
            // list, which the next loop goes through to get their ids.
            library::reload_sources(*s.library, h);
            for (const catalog::Collection& c : s.library->albums)
              if (!c.smart) albums.push_back({.id = c.id, .name = c.name});
          });
          // The list is handed over and must not be used after this line.
          editor::sheets::open_album_picker_sheet(e, std::move(albums), window, cx);
          cx.notify();
        },
    .wait_for = {"album-picker", "album-none", "cancel"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto dialog = shot.find("dialog");
          if (!dialog) {
            failures.push_back("the picker is not drawn");
            return;
          }
          if (dialog->size.width < 399 || dialog->size.width > 401)
            failures.push_back("the picker is not 400 px wide");
          check_surface(shot, *dialog, failures);
          int rows = 0;
          // Goes through the elements directly, because find would give only one of the rows.
          for (const auto& [path, bounds] : shot.elements) {
            // Looks at the last part of the path, so "a/b/pick-album-7" counts but an element
            // inside that row does not. Without a slash, rfind gives npos, which wraps to 0 when 1
            // is added, and the whole path is tested.
            if (path.substr(path.rfind('/') + 1).starts_with("pick-album-")) {
              ++rows;
              // Half a pixel of leeway around 34, enough for rounding but not for a row one pixel
              // off.
              if (bounds.size.height < 33.5f || bounds.size.height > 34.5f)
                failures.push_back(path + " is not 34 px high");
              // Right of the name, the row is not hovered: the sheet's surface.
              shot.expect_colour(bounds.origin.x + bounds.size.width - 4,
                                 bounds.origin.y + bounds.size.height / 2, shot.palette.background,
                                 path + " unlit", failures, 10);
            }
          }
          // At least three and not exactly three, so albums added by other scenes do no harm. It
          // also catches the case where no row matched and the loop checked nothing.
          if (rows < 3) failures.push_back("fewer than three album rows");
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
