// `shell_gallery --view learn`: the learn panel over thirteen guides shaped as a photo
// application's, each with a picture. Page-wide as on the start screen's Learn page, or
// `--side` as the 360 px side panel beside an empty area; `--guide ID` opens that guide's
// article. Light or `--dark`, any `--lang`; `--screenshot FILE [--bounds FILE]` writes a PNG
// once the pictures have arrived and quits.
#include "shell/gallery/learn_view.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "gui/gui.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/root.h"
#include "shell/core/app.h"
#include "shell/ui/host.h"
#include "shell/ui/learn/learn_panel.h"
#include "shell/ui/tests/home_content.h"
#include "shell/ui/tests/learn_content.h"
#include "ui/gallery/shots.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace {

using gui::px;
using shell::learn::LearnPanel;

constexpr shell::AppInfo kLearnApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra.gallery",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
};

// "Show me" in the gallery only says that it ran.
struct ToldPractice final : shell::learn::GuidePractice {
  void run(gui::Window&, gui::App&) const override { std::fprintf(stderr, "show me\n"); }
};

// The host's part: the page column of the start screen (40 px each side, at most 1080 wide)
// with the panel's width written before each render, or the side panel's column.
struct LearnPage {
  gui::Entity<LearnPanel> panel;
  bool side = false;

  gui::AnyElement render(gui::Window& window, gui::Context<LearnPage>& cx) {
    const auto& p = ui::theme::accent_palette(cx);
    if (side) {
      return gui::div()
          .id("learn-gallery")
          .size_full()
          .flex()
          .flex_row()
          .bg(p.canvas)
          .child(gui::div().flex_grow(1))
          .child(gui::div()
                     .id("learn-column")
                     .w(px(360))
                     .h_full()
                     .flex_shrink_0()
                     .border_l(1)
                     .border_color(p.border)
                     .bg(p.background)
                     .child(panel));
    }
    const float column = std::min(window.viewport_size().width, 1080.0f) - 80.0f;
    panel.update(cx, [&](LearnPanel& l, gui::Context<LearnPanel>&) { l.width = column; });
    return gui::div()
        .id("learn-gallery")
        .size_full()
        .bg(p.background)
        .text_color(p.text)
        .overflow_y_scroll()
        .child(gui::div()
                   .w_full()
                   .max_w(px(1080))
                   .mx(gui::auto_len())
                   .pt(px(36))
                   .px(px(40))
                   .pb(px(40))
                   .flex()
                   .flex_col()
                   .child(panel));
  }
};

}  // namespace

namespace shell_gallery {

int run_learn_view(int argc, char** argv) {
  std::string screenshot, bounds;
  std::optional<std::string> guide;
  bool dark = false, side = false;
  ui::texts::Language language = 0;
  auto usage = [] {
    std::fprintf(stderr,
                 "usage: shell_gallery --view learn [--guide ID] [--side] [--dark] "
                 "[--lang en|de|fr|es|hu|sk|ro] [--screenshot FILE [--bounds FILE]]\n");
    return 2;
  };
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--bounds") == 0 && i + 1 < argc) {
      bounds = argv[++i];
    } else if (std::strcmp(argv[i], "--guide") == 0 && i + 1 < argc) {
      guide = argv[++i];
    } else if (std::strcmp(argv[i], "--side") == 0) {
      side = true;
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
  shell::set_app(kLearnApp);
  ui::texts::set_current_language(language);

  auto content = std::make_shared<shell::learn::testing::LearnContent>();
  for (auto& g : content->list) g.practice = std::make_shared<ToldPractice>();
  auto host = std::make_shared<shell::home::testing::HomeHost>();
  host->content = content;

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
              auto panel = a.new_entity<LearnPanel>([&](gui::Context<LearnPanel>& c) {
                LearnPanel p(w, c);
                p.full_page = !side;
                p.open_guide_id = guide;
                return p;
              });
              auto page = a.new_entity<LearnPage>([&](gui::Context<LearnPage>&) {
                return LearnPage{panel, side};
              });
              return gui::widgets::Root::create(gui::AnyView::from(page), w, a);
            });
        // Real time: the first frames lay the page out and the pictures decode.
        ui_gallery::record_and_shoot(app, window, screenshot, bounds, status, "shell_gallery",
                                     std::chrono::milliseconds(900));
      });
  return status;
}

}  // namespace shell_gallery
