// `shell_gallery --view start`: the start screen over a made-up application (9 tasks, 10 sizes
// and a custom size, 4 templates, two tool groups, 7 samples, 3 guides) on one of its pages,
// `--page Home|Templates|Samples|Learn`, light or `--dark`, in any `--lang`; `--search TEXT`
// puts TEXT into the search field. The sample cards carry pictures (sample_showcase.h).
// `--screenshot FILE [--bounds FILE]` writes a PNG once the page has settled and quits.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "shell/gallery/start_view.h"

#include "shell/gallery/sample_showcase.h"

#include "gui/gui.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/input.h"
#include "gui/widgets/root.h"
#include "shell/core/app.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/host.h"
#include "shell/ui/tests/home_content.h"
#include "ui/components/tour.h"
#include "ui/gallery/shots.h"
#include "ui/texts/texts.h"

namespace {

using shell::home::view::Page;
using shell::home::view::StartScreen;

constexpr shell::AppInfo kStartApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra.gallery",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
};

std::optional<Page> page_named(std::string_view name) {
  if (name == "Home") return Page::Home;
  if (name == "Templates") return Page::Templates;
  if (name == "Samples") return Page::Samples;
  if (name == "Learn") return Page::Learn;
  return std::nullopt;
}

}  // namespace

namespace shell_gallery {

int run_start_view(int argc, char** argv) {
  std::string screenshot, bounds, query;
  Page page = Page::Home;
  bool dark = false;
  ui::texts::Language language = 0;
  auto usage = [] {
    std::fprintf(stderr,
                 "usage: shell_gallery --view start [--page Home|Templates|Samples|Learn] "
                 "[--dark] [--lang en|de|fr|es|hu|sk|ro] [--search TEXT] "
                 "[--screenshot FILE [--bounds FILE]]\n");
    return 2;
  };
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--bounds") == 0 && i + 1 < argc) {
      bounds = argv[++i];
    } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      auto named = page_named(argv[++i]);
      if (!named) return usage();
      page = *named;
    } else if (std::strcmp(argv[i], "--search") == 0 && i + 1 < argc) {
      query = argv[++i];
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
    } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
      auto code = ui::texts::language_from_code(argv[++i]);
      if (!code) return usage();
      language = *code;
    } else {
      return usage();
    }
  }
  shell::set_app(kStartApp);
  ui::texts::set_current_language(language);

  auto content = std::make_shared<shell::home::testing::HomeContent>();
  content->task_count = 9;
  content->size_count = 10;
  content->custom = true;
  content->template_count = 4;
  content->tool_groups_sizes = {4, 4};
  content->sample_count = 7;
  content->guide_count = 3;
  auto host = std::make_shared<shell::home::testing::HomeHost>();
  host->content = std::make_shared<shell_gallery::SampleShowcase>(content);

  int status = 0;
  gui::Application::create({"shell-gallery"})
      .with_assets(std::make_unique<gui::widgets::IconAssets>())
      .run([&](gui::App& app) {
        ui_gallery::start_app(app, dark);
        shell::set_host(app, host);
        gui::WindowOptions options;
        options.bounds = gui::centered_bounds({1280, 860}, app);
        options.title = "shell gallery";
        auto window =
            app.open_window<gui::widgets::Root>(options, [&](gui::Window& w, gui::App& a) {
              auto search = gui::widgets::InputState::create(w, a);
              search.update(
                  a, [&](gui::widgets::InputState& s, gui::Context<gui::widgets::InputState>& c) {
                    s.set_value(query, c);
                  });
              auto tour = a.new_entity<ui::components::tour::Tour>(
                  [](gui::Context<ui::components::tour::Tour>& c) {
                    return ui::components::tour::Tour(c);
                  });
              auto learn = a.new_entity<shell::learn::LearnPanel>(
                  [&](gui::Context<shell::learn::LearnPanel>& c) {
                    return shell::learn::LearnPanel(w, c);
                  });
              auto screen = a.new_entity<StartScreen>([&](gui::Context<StartScreen>& c) {
                StartScreen s(search, tour, learn,
                              shell::home::view::SearchPlaceholder::TasksTemplatesFiles, w, c);
                s.page = page;
                return s;
              });
              return gui::widgets::Root::create(gui::AnyView::from(screen), w, a);
            });
        if (!window) {
          std::fprintf(stderr, "shell_gallery: %s\n",
                       std::string(gui::message(window.error())).c_str());
          status = 1;
          app.quit();
          return;
        }
        const gui::AnyWindowHandle handle(window->window_id());
        (void)handle.update(app, [](gui::Window& w, gui::App&) { w.set_recording(true); });
        if (screenshot.empty()) return;
        app.spawn([handle, &screenshot, &bounds, &status](gui::AsyncApp cx) -> gui::Task<void> {
             // Real time: the first frames lay the page out and measure its width.
             co_await cx.background_executor().timer(std::chrono::milliseconds(900));
             (void)cx.update([&](gui::App& a) {
               (void)handle.update(a, [&](gui::Window& w, gui::App&) {
                 ui_gallery::save_next_frame(w, screenshot, bounds, status, "shell_gallery");
               });
             });
           })
            .detach();
      });
  return status;
}

}  // namespace shell_gallery
