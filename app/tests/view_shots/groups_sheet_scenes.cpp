// The sheets over the library: the settings groups sheet for copying edits (eleven groups on,
// crop, masks and spots off), the same sheet saving a look with its name field, and the
// import sheet copying into a folder. Each is a dialog 480 or 520 px wide, its chosen rows'
// squares and its confirm button in the accent colour.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/view_shots/scenes.h"
#include "library/copy_edits.h"
#include "library/host.h"
#include "library/open_paths.h"

namespace photo_app::view_shots {
namespace {

namespace fs = std::filesystem;

// The dialog's width, the confirm button's accent and the dialog's own background beside it.
void check_sheet(const Shot& shot, const std::string& confirm, float width,
                 std::vector<std::string>& failures) {
  const auto dialog = shot.find("dialog");
  const auto ok = shot.find(confirm);
  // Both bounds are read below, so the check ends with one failure if either is missing.
  if (!dialog || !ok) {
    failures.push_back("no sheet with " + confirm);
    return;
  }
  // The comparison is exact: a sheet of 479.5 px fails against 480. The cast to int only keeps
  // decimals out of the message.
  if (dialog->size.width != width) {
    failures.push_back("the sheet is not " + std::to_string(static_cast<int>(width)) + " px wide");
  }
  // Three pixels in from the left edge and halfway down, the sample hits the button's fill and not
  // its label.
  shot.expect_colour(ok->origin.x + 3, ok->origin.y + ok->size.height / 2, shot.palette.accent,
                     confirm + "'s background", failures, 24);
}

// A chosen row's square is filled with the accent, one not chosen is not.
void check_rows(const Shot& shot, std::vector<std::string>& failures) {
  // Tone stands for the chosen groups and crop for the others. That holds as long as
  // kDevelopGroups, which open_groups ticks, contains the first and not the second.
  const auto on = shot.find("group-tone/box");
  const auto off = shot.find("group-crop/box");
  if (!on || !off) {
    failures.push_back("no group rows");
    return;
  }
  const float on_x = on->origin.x + on->size.width / 2, on_y = on->origin.y + on->size.height / 2;
  shot.expect_colour(on_x, on_y, shot.palette.accent, "a chosen group's square", failures, 24);
  const gui::Rgba inside =
      shot.pixel(off->origin.x + off->size.width / 2, off->origin.y + off->size.height / 2);
  const gui::Rgba accent = shot.palette.accent.to_rgba();
  // Channels run from 0 to 1, so the factor 255 puts the differences on the scale of the limit 24.
  // A difference of 0.09 is 22.95 and counts as close, 0.10 is 25.5 and doesn't. All three
  // channels must be close for the square to count as filled.
  if (std::abs(inside.r - accent.r) * 255 < 24 && std::abs(inside.g - accent.g) * 255 < 24 &&
      std::abs(inside.b - accent.b) * 255 < 24) {
    failures.push_back("a group not chosen is filled");
  }
}

// Both scenes of the groups sheet open it here with the same ticks, and only the purpose differs.
// That is why check_rows can serve both of them.
void open_groups(editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
                 library::GroupsSheet::Purpose purpose) {
  e.with_library(&window, cx, [&](library::EditorState&, library::LibraryHost& h) {
    h.open_sheet(library::GroupsSheet{
        .purpose = purpose,
        .ticked = {library::kDevelopGroups.begin(), library::kDevelopGroups.end()},
    });
  });
}

const SceneRegistration groups{Scene{
    .name = "groups-sheet",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          // The photo to copy from is made current and selected before open_groups runs, so the
          // sheet opens over a library that already has its source.
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost&) {
            s.library->current = lib.id("beach-1.jpg");
            s.library->selection = {lib.id("beach-1.jpg")};
          });
          open_groups(e, window, cx, library::GroupsSheet::Purpose::Copy);
        },
    .wait_for = {"groups-sheet", "group-spots", "groups-ok"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          check_sheet(shot, "groups-ok", 480, failures);
          check_rows(shot, failures);
        },
}};

const SceneRegistration look{Scene{
    .name = "groups-sheet-look",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary&) {
          // Unlike the copying scene, this one sets no current photo and no selection.
          open_groups(e, window, cx, library::GroupsSheet::Purpose::SaveLook);
        },
    .wait_for = {"groups-sheet", "look-name", "groups-ok"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          check_sheet(shot, "groups-ok", 480, failures);
          check_rows(shot, failures);
          const auto name = shot.find("look-name");
          const auto title = shot.find("groups-title");
          const auto rows = shot.find("groups");
          // The tops must run title, name, rows from the top down. The comparison is strict, so
          // two parts that start at the same height fail. It is made only when all three are
          // found.
          if (name && title && rows &&
              !(title->origin.y < name->origin.y && name->origin.y < rows->origin.y)) {
            failures.push_back("the name field is not between the title and the rows");
          }
        },
}};

const SceneRegistration import_sheet{Scene{
    .name = "import-sheet",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
            // The library's own folder serves as the import source. It is taken from the path of a
            // known photo, and stays empty if no photo has that id.
            fs::path folder;
            for (const auto& photo : s.library->photos) {
              if (photo.id == lib.id("beach-1.jpg")) folder = fs::path(photo.path).parent_path();
            }
            // The target is a sibling of the source folder: with photos in /a/shots it is
            // /a/Imported. The copies would therefore not land inside the folder being imported.
            s.store.import_folder = folder.parent_path() / "Imported";
            const fs::path sources[] = {folder};
            // The preferences are read, changed in one field and written back whole, which keeps
            // the other settings as they were. This comes before the sheet is shown, as does the
            // target folder.
            library::Preferences prefs = h.preferences();
            prefs.import_copy = true;
            h.set_preferences(prefs);
            library::show_import_sheet(s, h, sources);
          });
        },
    .wait_for = {"import-sheet", "import-folder", "import-go"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          check_sheet(shot, "import-go", 520, failures);
          const auto mode = shot.find("import-mode");
          const auto folder = shot.find("import-folder-row");
          // A folder row level with the mode choice fails too, since only a greater y is further
          // down.
          if (mode && folder && folder->origin.y <= mode->origin.y)
            failures.push_back("the folder row is not below the mode choice");
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
