// The start screen of the photo application in a window of its own, 1280 x 800, made as the
// main window makes it: the rail with the aperture tile in the application's amber, Home
// selected, Samples with its count and Learn; the intro header and the seven task cards.
#include <optional>

#include "app/tests/view_shots/scenes.h"
#include "gui/widgets/input.h"
#include "gui/widgets/root.h"
#include "gui/widgets/theme.h"
#include "gui/window.h"
#include "shell/ui/home/start_screen.h"
#include "ui/components/tour.h"

namespace photo_app::view_shots {
namespace {

using shell::home::view::StartScreen;

// Registers a scene whose subject is a window that it opens and closes itself. The handle kept
// here is the state its callbacks share: prepare opens the window and stores the handle, the
// window callback returns it so that this window is shot, and the after step closes the window and
// empties the handle. The check reads colours at fixed offsets from the rail, the Home item and
// one task card, then makes sure that elements which do not belong on this screen are absent.
std::optional<gui::AnyWindowHandle>& start_window() {
  static std::optional<gui::AnyWindowHandle> handle;
  return handle;
}

void open_start_window(gui::App& app) {
  gui::WindowOptions options;
  options.bounds = gui::Bounds<gui::Pixels>{{40, 40}, {1280, 800}};
  options.title = "start screen";
  auto window = app.open_window<gui::widgets::Root>(options, [](gui::Window& w, gui::App& a) {
    auto screen =
        shell::home::view::new_start_screen(w, a, shell::home::view::SearchPlaceholder::TasksFiles);
    return gui::widgets::Root::create(gui::AnyView::from(screen), w, a);
  });
  // If opening fails, the handle keeps its earlier value, which is empty on the first run and
  // after each reset. The type is erased because Scene::window returns an AnyWindowHandle.
  if (window) start_window() = gui::AnyWindowHandle(window->window_id());
}

const SceneRegistration start{Scene{
    .name = "start-screen",
    .prepare = [](editor::Editor&, gui::Window&, gui::Context<editor::Editor>& cx,
                  const ShotLibrary&) { open_start_window(cx); },
    .wait_for = {"start-screen", "nav-Home", "nav-Samples", "nav-Learn", "nav-settings",
                 "task-import", "task-best"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto rail = shot.find("start-rail");
          const auto home = shot.find("nav-Home");
          const auto task = shot.find("task-import");
          // The later samples are offsets from these three boxes, so one missing box ends the
          // check with a single failure.
          if (!rail || !home || !task) {
            failures.push_back("no rail, Home item or import task");
            return;
          }
          if (rail->size.width != 248) failures.push_back("the rail is not 248 px wide");
          // These two greys are written out for dark and light mode and not read from the shot's
          // palette, so a change to the rail's colour must be made here too.
          const gui::Hsla sidebar = shot.dark ? gui::rgb(0x2a2a2d) : gui::rgb(0xf4f4f5);
          shot.expect_colour(rail->origin.x + 200, rail->origin.y + 600, sidebar,
                             "the rail's sidebar colour", failures);
          // The header tile, left of its icon: hsla(45, 100 %, 43.9 %).
          shot.expect_colour(rail->origin.x + 24, rail->origin.y + 40,
                             gui::Hsla{0.125f, 1.0f, 0.439f, 1.0f}, "the header tile's amber",
                             failures, 10);
          // Sampled 12 px in from the right end, where the selected item must show the palette's
          // surface colour and not the rail's grey.
          shot.expect_colour(home->origin.x + home->size.width - 12, home->origin.y + 18,
                             shot.palette.surface, "the selected Home item", failures);
          shot.expect_colour(task->origin.x + task->size.width - 12, task->origin.y + 6,
                             shot.palette.surface, "the task card's surface", failures);
          // Here finding an element is the failure; either id alone is enough.
          if (shot.find("templates-empty") || shot.find("nav-Templates"))
            failures.push_back("a Templates item without templates");
          if (shot.find("preset-custom")) failures.push_back("a New row without sizes");
        },
    .window = [](gui::App&) { return start_window(); },
    .after =
        [](gui::App& app) {
          if (auto handle = start_window()) {
            (void)handle->update(app, [](gui::Window& w, gui::App&) { w.close(); });
          }
          // Emptied even when there was no window to close, so a later call cannot return the
          // handle of a closed window.
          start_window().reset();
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
