// gui_widgets_gallery: one window with a sample of each component of gui::widgets, in the
// light theme or (`--dark`) the dark one. `--screenshot FILE` writes the second frame as PNG
// and exits; `--dialog` opens a dialog over the samples first.
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/gui.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"
#include "gui/widgets/menu.h"
#include "gui/widgets/root.h"
#include "gui/widgets/switch.h"
#include "gui/widgets/theme.h"

namespace {

using gui::div;
using gui::px;
namespace w = gui::widgets;

struct Samples {
  gui::Entity<w::InputState> empty_input;
  gui::Entity<w::InputState> filled_input;
  bool wifi = true;
  bool bluetooth = false;

  gui::AnyElement render(gui::Window& window, gui::Context<Samples>& cx) {
    const w::Theme& theme = w::Theme::global(cx);
    auto self = cx.entity();
    auto label = [&](const char* text) { return div().text_size(px(12)).text_color(theme.color("muted.foreground")).child(text); };
    auto toggle = [self](bool Samples::*field) {
      return [self, field](bool v, gui::Window&, gui::App& a) {
        self.update(a, [&](Samples& s, gui::Context<Samples>& c) {
          s.*field = v;
          c.notify();
        });
      };
    };
    std::vector<gui::AnyElement> swatches;
    for (const char* key : {"primary.background", "secondary.background", "muted.background", "accent.background",
                            "success.background", "danger.background", "border", "overlay"}) {
      swatches.emplace_back(div().w(px(28)).h(px(28)).rounded(px(4)).border_1().border_color(theme.color("border"))
                                .bg(theme.color(key)));
    }
    auto menu_area = div().w(px(260)).h(px(60)).rounded(px(6)).border_1().border_color(theme.color("border"))
                         .bg(theme.color("muted.background")).flex().items_center().justify_center()
                         .child("Right-click for a menu");
    return div().id("samples").size_full().flex().flex_col().gap(px(16)).p(px(24)).bg(theme.color("background"))
        .text_color(theme.color("foreground")).font_family("Noto Sans")
        .child(label("Theme colours"))
        .child(div().flex().flex_row().gap(px(8)).children(std::move(swatches)))
        .child(label("Switches"))
        .child(div().flex().flex_row().gap(px(12))
                   .child(w::Switch("wifi").checked(wifi).on_click(toggle(&Samples::wifi)))
                   .child(w::Switch("bluetooth").checked(bluetooth).on_click(toggle(&Samples::bluetooth)))
                   .child(w::Switch("locked").checked(true).disabled(true)))
        .child(label("Text inputs"))
        .child(div().w(px(320)).flex().flex_col().gap(px(8))
                   .child(w::text_input(empty_input, window, cx))
                   .child(w::text_input(filled_input, window, cx)))
        .child(label("Context menu"))
        .child(w::context_menu("menu-area", std::move(menu_area), [](w::PopupMenu m, gui::Window&, gui::App&) {
          return std::move(m).item("Copy", [](gui::Window&, gui::App&) {}).separator()
              .item("Paste", [](gui::Window&, gui::App&) {});
        }));
  }
};

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\nleak:libQt6XcbQpa.so\nleak:libQt6DBus.so\nleak:libxcb\nleak:libX11.so\n"
         "leak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgio-2.0.so\nleak:libgobject-2.0.so\n";
}

int main(int argc, char** argv) {
  std::string screenshot;
  bool dark = false, dialog = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
    } else if (std::strcmp(argv[i], "--dialog") == 0) {
      dialog = true;
    } else {
      std::fprintf(stderr, "usage: gui_widgets_gallery [--dark] [--dialog] [--screenshot FILE]\n");
      return 2;
    }
  }
  int status = 0;
  gui::Application::create({"gui-widgets-gallery"}).run([&](gui::App& app) {
    w::init(app);
    if (dark) w::Theme::change(w::ThemeMode::Dark, nullptr, app);
    gui::WindowOptions options;
    options.bounds = gui::centered_bounds({720, 520}, app);
    options.title = "gui widgets gallery";
    auto window = app.open_window<w::Root>(options, [](gui::Window& win, gui::App& a) {
      auto empty = w::InputState::create(win, a);
      empty.update(a, [](w::InputState& s, gui::Context<w::InputState>&) { s.placeholder("Search photos"); });
      auto filled = w::InputState::create(win, a);
      filled.update(a, [](w::InputState& s, gui::Context<w::InputState>& c) { s.set_value("Holiday 2026", c); });
      auto samples = a.new_entity<Samples>([&](gui::Context<Samples>&) { return Samples{empty, filled}; });
      return w::Root::create(gui::AnyView::from(samples), win, a);
    });
    if (!window) {
      std::fprintf(stderr, "gui_widgets_gallery: %s\n", std::string(gui::message(window.error())).c_str());
      status = 1;
      app.quit();
      return;
    }
    (void)gui::AnyWindowHandle(window->window_id()).update(app, [&](gui::Window& win, gui::App& a) {
      if (dialog) {
        w::open_dialog(win, a, [](w::Dialog d, gui::Window&, gui::App&) {
          return std::move(d).title("Delete 3 photos?").child("They are moved to the trash.")
              .on_ok([](gui::Window&, gui::App&) { return true; });
        });
      }
      if (screenshot.empty()) return;
      win.on_next_frame([&](gui::Window& first, gui::App&) {
        first.on_next_frame([&](gui::Window& second, gui::App& a) {
          if (!second.save_png(screenshot)) {
            std::fprintf(stderr, "gui_widgets_gallery: cannot write %s\n", screenshot.c_str());
            status = 1;
          }
          a.quit();
        });
      });
    });
  });
  return status;
}
