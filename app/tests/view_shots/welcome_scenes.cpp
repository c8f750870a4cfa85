// The photo application's first run: a start screen made as the main window makes it, 1280 x
// 800, while the user has not been welcomed, shows the welcome sheet over a darkened page with
// the aperture badge in the application's amber and the simple card chosen.
#include <cstdint>
#include <optional>

#include "app/tests/view_shots/scenes.h"
#include "gui/widgets/input.h"
#include "gui/widgets/root.h"
#include "gui/window.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/preferences.h"
#include "ui/components/tour.h"

namespace photo_app::view_shots {
namespace {

using shell::home::view::StartScreen;

std::optional<gui::AnyWindowHandle>& welcome_window() {
  static std::optional<gui::AnyWindowHandle> handle;
  return handle;
}

void open_welcome_window(gui::App& app) {
  gui::WindowOptions options;
  options.bounds = gui::Bounds<gui::Pixels>{{40, 40}, {1280, 800}};
  options.title = "welcome";
  auto window = app.open_window<gui::widgets::Root>(options, [](gui::Window& w, gui::App& a) {
    auto screen =
        shell::home::view::new_start_screen(w, a, shell::home::view::SearchPlaceholder::TasksFiles);
    return gui::widgets::Root::create(gui::AnyView::from(screen), w, a);
  });
  if (window) welcome_window() = gui::AnyWindowHandle(window->window_id());
}

void set_welcomed(gui::App& app, bool welcomed) {
  shell::update_preferences(app, [&](shell::ShellPreferences& p) { p.welcomed = welcomed; });
}

// `c` seen through black at `alpha`.
gui::Hsla under_scrim(gui::Hsla c, float alpha) {
  const gui::Rgba rgba = c.to_rgba();
  auto channel = [&](float v) {
    return static_cast<std::uint32_t>(v * (1 - alpha) * 255.0f + 0.5f);
  };
  return gui::rgb((channel(rgba.r) << 16) | (channel(rgba.g) << 8) | channel(rgba.b));
}

const SceneRegistration welcome{Scene{
    .name = "welcome",
    .prepare =
        [](editor::Editor&, gui::Window&, gui::Context<editor::Editor>& cx, const ShotLibrary&) {
          // As on a first run: nobody has been welcomed.
          set_welcomed(cx, false);
          open_welcome_window(cx);
        },
    .wait_for = {"start-screen", "welcome", "welcome-sheet", "welcome-skip", "new", "pro",
                 "welcome-language", "welcome-appearance", "welcome-start", "task-import"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto rail = shot.find("start-rail");
          const auto sheet = shot.find("welcome-sheet");
          const auto card = shot.find("new");
          if (!rail || !sheet || !card) {
            failures.push_back("no rail, sheet or simple card");
            return;
          }
          const float scrim = shot.palette.scrim.a;
          const gui::Hsla sidebar = shot.dark ? gui::rgb(0x2a2a2d) : gui::rgb(0xf4f4f5);
          shot.expect_colour(rail->origin.x + 200, rail->origin.y + 600,
                             under_scrim(sidebar, scrim), "the rail under the scrim", failures);
          shot.expect_colour(sheet->origin.x + 10, sheet->origin.y + sheet->size.height / 2,
                             shot.palette.surface, "the sheet's surface", failures);
          // The badge left of its icon: hsla(45, 100 %, 43.9 %).
          shot.expect_colour(sheet->origin.x + 28 + 5, sheet->origin.y + 28 + 20,
                             gui::Hsla{0.125f, 1.0f, 0.439f, 1.0f}, "the badge's amber", failures,
                             10);
          // The chosen card's accent border on its left edge, half way down.
          shot.expect_colour(card->origin.x + 0.5f, card->origin.y + card->size.height / 2,
                             shot.palette.accent, "the simple card's border", failures, 40);
          if (shot.find("tour")) failures.push_back("a tour before Start");
        },
    .window = [](gui::App&) { return welcome_window(); },
    .after =
        [](gui::App& app) {
          if (auto handle = welcome_window()) {
            (void)handle->update(app, [](gui::Window& w, gui::App&) { w.close(); });
          }
          welcome_window().reset();
          set_welcomed(app, true);
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
