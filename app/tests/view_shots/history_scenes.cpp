// The left edit column in Edit mode, advanced form, one shot per tab: the looks with their
// previews and a look being tried, the history after two edits, and the versions with one
// kept. The column is 248 px wide at the window's left edge on the panel colour.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/view_shots/scenes.h"
#include "library/history.h"
#include "library/looks.h"
#include "library/navigation.h"
#include "library/panel_edits.h"
#include "library/quick_fixes.h"
#include "library/snapshots.h"
#include "render/looks.h"

namespace photo_app::view_shots {
namespace {

// Edit mode on beach-1.jpg in the advanced form, with the left column on `tab`.
void edit_with_tab(editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
                   const ShotLibrary& lib, std::uint8_t tab) {
  show_photos(e, window, cx, {lib.id("beach-1.jpg")}, library::Mode::Edit, true);
  e.left_panel_tab() = tab;
  cx.notify();
}

// The column's place and background, shared by the three shots.
std::optional<gui::Bounds<gui::Pixels>> check_column(const Shot& shot,
                                                     std::vector<std::string>& failures) {
  const auto column = shot.find("history-panel");
  if (!column) {
    failures.push_back("no left edit column");
    return std::nullopt;
  }
  if (column->size.width != 248) failures.push_back("the column is not 248 px wide");
  if (column->origin.x != 0) failures.push_back("the column is not at the window's left edge");
  shot.expect_colour(column->origin.x + 4, column->origin.y + column->size.height - 4,
                     shot.palette.panel, "the column's background", failures);
  return column;
}

const SceneRegistration looks{Scene{
    .name = "left-looks",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          edit_with_tab(e, window, cx, lib, 0);
          e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
            // The previews must show the look on the photo, not a look on top of another.
            if (!library::open_photo_look(s))
              library::try_look(s, h, *render::builtin_look("vivid"));
          });
        },
    .wait_for = {"looks-tab", "look-strength", "look-vivid/box/picture", "look-film/box/picture"},
    .ready = [](editor::Editor& e,
                gui::App& app) { return look_previews_ready(e, app) && canvas_ready(e, app); },
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          if (!check_column(shot, failures)) return;
          const auto vivid = shot.find("look-vivid/box");
          const auto film = shot.find("look-film/box/picture");
          if (!vivid || !film) {
            failures.push_back("no look tiles");
            return;
          }
          // The tried look's box has the accent border; a preview is drawn inside each box.
          shot.expect_colour(vivid->origin.x + vivid->size.width / 2, vivid->origin.y + 0.5f,
                             shot.palette.accent, "the tried look's border", failures, 24);
          const gui::Rgba inside =
              shot.pixel(film->origin.x + film->size.width / 2, film->origin.y + 30);
          const gui::Rgba panel = shot.palette.panel.to_rgba();
          const auto near = [](float a, float b) { return std::abs(a - b) * 255 < 8; };
          if (near(inside.r, panel.r) && near(inside.g, panel.g) && near(inside.b, panel.b))
            failures.push_back("the film preview is not drawn");
          if (!shot.find("save-look")) failures.push_back("no save-look button");
        },
}};

const SceneRegistration history{Scene{
    .name = "left-history",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          edit_with_tab(e, window, cx, lib, 1);
          e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
            library::commit_slider(
                s, h, "exposure", "Exposure",
                [](settings::Settings& st, float) { st.exposure = 0.5f; }, 0);
            library::commit_slider(
                s, h, "contrast", "Contrast",
                [](settings::Settings& st, float) { st.contrast = 20; }, 0);
            library::record_history(s, h);
          });
        },
    .wait_for = {"history-tab", "history-original", "history[0]", "clear-history"},
    .ready = canvas_ready,
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          if (!check_column(shot, failures)) return;
          const auto top = shot.find("history[0]");
          const auto original = shot.find("history-original");
          if (!top || !original) return;
          if (top->origin.y <= original->origin.y)
            failures.push_back("the steps are not below the original");
          if (top->size.height != 32) failures.push_back("a history row is not 32 px high");
        },
}};

const SceneRegistration versions{Scene{
    .name = "left-versions",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          edit_with_tab(e, window, cx, lib, 2);
          e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
            library::take_snapshot(s, h);
          });
        },
    .wait_for = {"versions-tab", "take-snapshot"},
    .ready = canvas_ready,
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          if (!check_column(shot, failures)) return;
          if (!shot.find("take-snapshot")) failures.push_back("no take-snapshot button");
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
