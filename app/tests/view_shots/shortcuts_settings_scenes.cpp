// The keyboard shortcuts sheet over the library, and the settings window on its Library page
// (a window of its own beside the main one). The sheet is 520 px wide on the dialog colour
// with its caps column 150 px wide; the settings window shows its page list on the sidebar
// colour beside the rows on the window's background.
#include <fmt/format.h>

#include "app/actions.h"
#include "app/main_window.h"
#include "app/tests/view_shots/scenes.h"
#include "gui/widgets/root.h"
#include "library/navigation.h"
#include "shell/ui/settings/settings.h"

namespace photo_app::view_shots {
namespace {

// Registers two scenes that differ in where their subject is drawn. The shortcuts sheet lies in
// the main window, so that scene sets no window callback and its after step closes the dialog
// there. The settings page has its own window, which the window callback looks up once prepare has
// run and the after step closes. Both checks use this helper, which records a missing element or a
// width that is not exactly the expected one, and then compare colours at points taken from
// element bounds.
void expect_width(const Shot& shot, const char* id, float width,
                  std::vector<std::string>& failures) {
  const auto box = shot.find(id);
  if (!box) {
    failures.push_back(fmt::format("{}: {} is not drawn", shot.name, id));
  } else if (box->size.width != width) {
    failures.push_back(
        fmt::format("{}: {} is {} px wide, not {}", shot.name, id, box->size.width, width));
  }
}

const SceneRegistration shortcuts{Scene{
    .name = "shortcuts",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary&) {
          e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
            library::set_mode(s, h, library::Mode::Library);
          });
          // The mode is set first, in a library update that has ended by now, so the sheet is
          // requested over the library and not over whatever mode an earlier scene left.
          window.dispatch_action(photo::ShowShortcuts{});
          cx.notify();
        },
    .wait_for = {"shortcuts", "shortcut-14", "shortcuts-close"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          expect_width(shot, "dialog", 520, failures);
          // Rows 1 and 14 must agree, which shows that the column keeps its width down the list.
          // Lookup matches whole path parts, so "shortcut-1/keys" cannot pick up the element of
          // row 14.
          expect_width(shot, "shortcut-1/keys", 150, failures);
          expect_width(shot, "shortcut-14/keys", 150, failures);
          const auto dialog = shot.find("dialog");
          const auto row = shot.find("shortcut-7");
          // The sample needs both bounds: x comes from the dialog and y from the row. A missing
          // dialog has already been recorded by expect_width.
          if (!dialog || !row) return;
          // Right of the description's text, inside the dialog's padding: the dialog itself.
          shot.expect_colour(dialog->origin.x + dialog->size.width - 8,
                             row->origin.y + row->size.height / 2, shot.palette.background,
                             "the sheet's background", failures);
        },
    .after =
        [](gui::App& app) {
          // Only the App is passed in here, so the main window is reached through the MainWindow
          // global; without one there is no dialog to close.
          const auto* main = app.try_global<MainWindow>();
          if (!main) return;
          (void)gui::AnyWindowHandle(main->handle.window_id())
              .update(app, [](gui::Window& w, gui::App& a) { gui::widgets::close_dialog(w, a); });
        },
}};

const SceneRegistration library_page{Scene{
    .name = "settings-library",
    .prepare =
        [](editor::Editor&, gui::Window&, gui::Context<editor::Editor>& cx, const ShotLibrary&) {
          // prepare runs inside an update of the Editor; deferring makes the settings window open
          // after that update instead of within it.
          cx.defer([](gui::App& app) {
            shell::settings::open_settings_page(
                {.kind = shell::SettingsPage::Kind::Custom, .name = "Library"}, app);
          });
        },
    .wait_for = {"settings-Library", "settings-Editing", "sidecars", "lib-check"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          // Shots are drawn at scale 1, so the image size in pixels is the window's logical size.
          if (shot.width != 760 || shot.height != 540)
            failures.push_back(
                fmt::format("{}: the window is {} × {}", shot.name, shot.width, shot.height));
          expect_width(shot, "settings-nav", 200, failures);
          const auto nav = shot.find("settings-nav");
          const auto rows = shot.find("settings-rows");
          if (!nav || !rows) return;
          // Below the page list and inside the rows' border: sidebar and window background.
          const gui::Rgba side =
              shot.pixel(nav->origin.x + 8, nav->origin.y + nav->size.height - 8);
          // The same point is compared with the palette below; it is kept here as well to be set
          // against the page list.
          const gui::Rgba body =
              shot.pixel(rows->origin.x + rows->size.width - 6, rows->origin.y + 20);
          shot.expect_colour(rows->origin.x + rows->size.width - 6, rows->origin.y + 20,
                             shot.palette.background, "the rows' background", failures);
          // The page list has no expected colour of its own, only a least difference from the
          // rows. Summed over the channels, 5 levels of 255 (0.0196) are too few and 6 (0.0235)
          // are enough.
          if (std::abs(side.r - body.r) + std::abs(side.g - body.g) + std::abs(side.b - body.b) <
              0.02f)
            failures.push_back(shot.name + ": the page list is not set off from the rows");
        },
    .window = [](gui::App& app) -> std::optional<gui::AnyWindowHandle> {
      // Empty while no settings window exists, so the handle is looked up at each call and not
      // stored.
      auto handle = shell::settings::settings_window(app);
      if (!handle) return std::nullopt;
      return gui::AnyWindowHandle(handle->window_id());
    },
    .after =
        [](gui::App& app) {
          if (auto handle = shell::settings::settings_window(app))
            (void)handle->update(app, [](gui::widgets::Root&, gui::Window& w,
                                         gui::Context<gui::widgets::Root>&) { w.close(); });
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
