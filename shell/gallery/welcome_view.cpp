// `shell_gallery --view welcome`: the first-run welcome sheet over the start screen's Home page
// of a made-up application that has not welcomed its user yet, light or `--dark`, in any
// `--lang`. `--screenshot FILE [--bounds FILE]` writes a PNG once the sheet has settled and
// quits.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "shell/gallery/welcome_view.h"

#include "gui/gui.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/input.h"
#include "gui/widgets/root.h"
#include "shell/core/app.h"
#include "shell/core/preferences.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/host.h"
#include "shell/ui/preferences.h"
#include "shell/ui/tests/home_content.h"
#include "ui/components/tour.h"
#include "ui/gallery/shots.h"
#include "ui/texts/texts.h"

namespace {

using shell::home::view::StartScreen;

// C++20 designated initialisers must follow the member order of AppInfo, so a further field has to
// go in at its declared place.
constexpr shell::AppInfo kWelcomeApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra.gallery",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
};

}  // namespace

namespace shell_gallery {

// Parses the options first, then sets the application info and the language, and last runs the
// application; a wrong option therefore returns 2 before a window or host exists.
int run_welcome_view(int argc, char** argv) {
  std::string screenshot, bounds;
  bool dark = false;
  // Not welcomed yet; the sheet shows the scheme and the language the view was asked for.
  shell::ShellPreferences prefs;
  ui::texts::Language language = 0;
  auto usage = [] {
    std::fprintf(stderr,
                 "usage: shell_gallery --view welcome [--dark] [--lang en|de|fr|es|hu|sk|ro] "
                 "[--screenshot FILE [--bounds FILE]]\n");
    return 2;
  };
  // Options start at index 3, after the program name, --view and welcome: in shell_gallery --view
  // welcome --dark, argv[3] is --dark. The test i + 1 < argc sends an option whose value is
  // missing to the usage branch. When an option is repeated, its last value counts.
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--bounds") == 0 && i + 1 < argc) {
      bounds = argv[++i];
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
    } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
      auto code = ui::texts::language_from_code(argv[++i]);
      if (!code) return usage();
      language = *code;
      // Written only when --lang is given; without it the texts use language 0 and prefs.language
      // keeps its default.
      prefs.language = language;
    } else {
      return usage();
    }
  }
  shell::set_app(kWelcomeApp);
  ui::texts::set_current_language(language);

  auto content = std::make_shared<shell::home::testing::HomeContent>();
  content->welcome = true;
  auto host = std::make_shared<shell::home::testing::HomeHost>();
  host->content = content;
  // Set after the loop, so --dark works at any position among the options; light is stored
  // explicitly as well.
  prefs.appearance = dark ? shell::kAppearanceDark : shell::kAppearanceLight;

  // Declared outside run because the callback captures it by reference: record_and_shoot receives
  // it, and it becomes the exit status.
  int status = 0;
  gui::Application::create({"shell-gallery"})
      .with_assets(std::make_unique<gui::widgets::IconAssets>())
      .run([&](gui::App& app) {
        ui_gallery::start_app(app, dark);
        shell::set_host(app, host);
        // Host and preferences go in before the window opens, since code of the start screen looks
        // the host up while it renders.
        shell::install_preferences(app, std::make_shared<shell::ShellOnlyPreferences>(prefs));
        gui::WindowOptions options;
        options.bounds = gui::centered_bounds({1280, 860}, app);
        options.title = "shell gallery";
        auto window =
            app.open_window<gui::widgets::Root>(options, [&](gui::Window& w, gui::App& a) {
              auto search = gui::widgets::InputState::create(w, a);
              auto tour = a.new_entity<ui::components::tour::Tour>(
                  [](gui::Context<ui::components::tour::Tour>& c) {
                    return ui::components::tour::Tour(c);
                  });
              auto learn = a.new_entity<shell::learn::LearnPanel>(
                  [&](gui::Context<shell::learn::LearnPanel>& c) {
                    shell::learn::LearnPanel panel(w, c);
                    // Set before the panel is returned, so the entity holds a full-page panel from
                    // its first render.
                    panel.full_page = true;
                    return panel;
                  });
              // Comes after search, tour and learn, because the constructor takes all three
              // entities.
              auto screen = a.new_entity<StartScreen>([&](gui::Context<StartScreen>& c) {
                return StartScreen(search, tour, learn,
                                   shell::home::view::SearchPlaceholder::TasksFiles, w, c);
              });
              return gui::widgets::Root::create(gui::AnyView::from(screen), w, a);
            });
        // Real time: the first frames lay the page out and measure its width.
        ui_gallery::record_and_shoot(app, window, screenshot, bounds, status, "shell_gallery",
                                     std::chrono::milliseconds(900));
      });
  return status;
}

}  // namespace shell_gallery
