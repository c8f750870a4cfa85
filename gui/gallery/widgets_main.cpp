// gui_widgets_gallery: one window with a sample of each component of gui::widgets, in the
// light theme or (`--dark`) the dark one. `--screenshot FILE` writes the second frame as PNG
// and exits; `--dialog` opens a dialog over the samples first, `--menu` a notification and
// a popup menu with its submenu open.
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/gui.h"
#include "gui/widgets/app_menus.h"
#include "gui/widgets/bindings.h"
#include "gui/widgets/button.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"
#include "gui/widgets/menu.h"
#include "gui/widgets/popover.h"
#include "gui/widgets/root.h"
#include "gui/widgets/scrollable.h"
#include "gui/widgets/switch.h"
#include "gui/widgets/theme.h"

namespace gallery {
// What the sample application menus dispatch; nothing handles them here.
struct Import {};
struct Quit {};
struct Undo {};
struct Redo {};
// Equality compares value, so Rate{3} and Rate{4} are different actions although they share a
// type.
struct Rate {
  int value = 0;
  friend bool operator==(const Rate&, const Rate&) = default;
};
}  // namespace gallery
GUI_ACTION(gallery, Import);
GUI_ACTION(gallery, Quit);
GUI_ACTION(gallery, Undo);
GUI_ACTION(gallery, Redo);
GUI_ACTION(gallery, Rate);

namespace {

using gui::div;
using gui::px;
namespace w = gui::widgets;

// The right-hand column: buttons, a dropdown button and a popover, the icon set, a scroll area.
gui::AnyElement component_samples(const w::Theme& theme) {
  auto heading = [&](const char* text) {
    return div().text_size(px(12)).text_color(theme.color("muted.foreground")).child(text);
  };
  auto nothing = [](const gui::ClickEvent&, gui::Window&, gui::App&) {};
  std::vector<gui::AnyElement> icons;
  for (w::IconName name : w::all_icon_names()) icons.emplace_back(w::icon(name));
  std::vector<gui::AnyElement> rows;
  // Twelve rows of 24 px come to 288 px, while the scroll area below is 72 px high, so about three
  // rows show at once and there is something to scroll.
  for (int i = 1; i <= 12; ++i) {
    rows.emplace_back(div()
                          .h(px(24))
                          .px(px(8))
                          .flex()
                          .items_center()
                          .gap(px(8))
                          .child(w::icon(w::IconName::Image).size(px(14)))
                          .child("Photo " + std::to_string(i)));
  }
  // Below the notification at the top right.
  return div()
      .id("components")
      .absolute()
      .top(px(72))
      .left(px(380))
      .w(px(316))
      .flex()
      .flex_col()
      .gap(px(16))
      .child(heading("Buttons"))
      .child(div()
                 .flex()
                 .flex_row()
                 .gap(px(8))
                 .child(w::Button("import")
                            .label("Import")
                            .icon(w::IconName::Download)
                            .variant(w::ButtonVariant::Primary)
                            .on_click(nothing))
                 .child(w::Button("cancel").label("Cancel").on_click(nothing))
                 .child(w::Button("settings")
                            .icon(w::IconName::Settings)
                            .variant(w::ButtonVariant::Ghost)
                            .tooltip("Settings")
                            .on_click(nothing))
                 .child(w::Button("delete")
                            .icon(w::IconName::Trash)
                            .variant(w::ButtonVariant::Danger)
                            .on_click(nothing))
                 .child(w::Button("later").label("Later").disabled(true)))
      .child(heading("Dropdown button and popover"))
      .child(div()
                 .flex()
                 .flex_row()
                 .gap(px(8))
                 .child(w::DropdownButton("sort")
                            .label("Sort")
                            .icon(w::IconName::ArrowUpDown)
                            .variant(w::ButtonVariant::Plain)
                            .dropdown_menu([](w::PopupMenu m, gui::Window&, gui::App&) {
                              // The menu comes in by value and is handed on from call to call, so
                              // the chain starts from std::move(m) and its result must be
                              // returned.
                              return std::move(m)
                                  .item("Newest first", [](gui::Window&, gui::App&) {})
                                  .item("Oldest first", [](gui::Window&, gui::App&) {});
                            }))
                 .child(w::Popover("filter")
                            .trigger([](bool open, gui::Window&, gui::App&) {
                              return gui::AnyElement(w::Button("filter-button")
                                                         .label(open ? "Filter (open)" : "Filter")
                                                         .icon(w::IconName::Funnel));
                            })
                            .content([](w::PopoverClose close, gui::Window&, gui::App&) {
                              // The Done button copies close into its click handler, because this
                              // lambda has returned before a click can come.
                              return gui::AnyElement(
                                  div()
                                      .flex()
                                      .flex_col()
                                      .gap(px(8))
                                      .p(px(4))
                                      .child("Only flagged photos")
                                      .child(w::Button("done").label("Done").on_click(
                                          [close](const gui::ClickEvent&, gui::Window& win,
                                                  gui::App& a) { close(win, a); })));
                            })))
      .child(heading("Icons"))
      .child(div().flex().flex_row().flex_wrap().gap(px(8)).children(std::move(icons)))
      .child(heading("Scroll area"))
      .child(w::scrollable("photo-list", w::ScrollAxis::Vertical)
                 .h(px(72))
                 .rounded(px(6))
                 .border_1()
                 .border_color(theme.color("border"))
                 .child(div().flex().flex_col().children(std::move(rows))));
}

// The main view and the state its handlers change. A switch click or the closing of the popup
// writes a field and then calls notify; render rebuilds the element tree from the fields. The two
// inputs must stay the first two members, in this order: main fills the struct by position as
// Samples{empty, filled} and leaves the rest to their default initialisers.
struct Samples {
  gui::Entity<w::InputState> empty_input;
  gui::Entity<w::InputState> filled_input;
  // Passed to the switch in render and written back by its toggle handler. The third switch,
  // locked, is fixed as on and disabled, so it has no field.
  bool wifi = true;
  bool bluetooth = false;
  // The popup menu `--menu` shows, until it closes.
  std::optional<gui::Entity<w::PopupMenu>> menu;
  // A member so that the subscription outlives open_menu, which creates it. Opening another menu
  // overwrites it.
  gui::Subscription menu_closed;

  // The application menus as a popup: each menu a submenu, as a compact menu strip shows them.
  static w::PopupMenu fill(w::PopupMenu m, const std::vector<w::MenuItem>& items) {
    // Each branch must assign its result back to m, since the menu is moved into the call. Nested
    // menus are left to a closure that calls fill again with their items: Photo becomes a submenu
    // whose closure adds Stars, whose own closure adds the six ratings.
    for (const auto& item : items) {
      if (std::holds_alternative<w::MenuSeparator>(item)) {
        m = std::move(m).separator();
      } else if (const auto* sub = std::get_if<w::Submenu>(&item)) {
        // The item list is copied into the closure, because the vector behind items may be a local
        // of open_menu, gone by the time the submenu is built.
        m = std::move(m).submenu(
            sub->menu.name, [items = sub->menu.items](w::PopupMenu p, gui::Window&, gui::App&) {
              return fill(std::move(p), items);
            });
      } else if (const auto* a = std::get_if<w::ActionItem>(&item)) {
        m = std::move(m).entry(a->name, a->checked, a->action);
      }
    }
    return m;
  }
  void open_menu(gui::Window& window, gui::Context<Samples>& cx) {
    // Wraps each application menu in a Submenu item, since fill works on MenuItem values. The
    // sample data gives the rows File, Edit and Photo.
    auto m = w::PopupMenu::build(window, cx, [](w::PopupMenu p, gui::Window&, gui::App& a) {
      std::vector<w::MenuItem> items;
      for (const auto& menu : w::app_menus(a)) items.emplace_back(w::Submenu{menu});
      return fill(std::move(p).min_w(200), items);
    });
    // Resetting menu drops the view's handle, so the next render adds no overlay, and notify asks
    // for that render. Without this the dismissed popup would stay in the element tree.
    menu_closed =
        cx.subscribe<w::MenuDismissed>(m, [](Samples& s, gui::Entity<w::PopupMenu>,
                                             const w::MenuDismissed&, gui::Context<Samples>& c) {
          s.menu.reset();
          c.notify();
        });
    menu = m;
    cx.notify();
  }

  gui::AnyElement render(gui::Window& window, gui::Context<Samples>& cx) {
    const w::Theme& theme = w::Theme::global(cx);
    // The click handlers outlive this call, so they hold the entity and reach the state through
    // update instead of using this.
    auto self = cx.entity();
    auto label = [&](const char* text) {
      return div().text_size(px(12)).text_color(theme.color("muted.foreground")).child(text);
    };
    // Turns a pointer to a bool member into a switch handler: toggle(&Samples::wifi), called with
    // v = false, sets wifi to false and notifies. The returned lambda copies self and field,
    // because toggle and its parameter are gone by the time of a click.
    auto toggle = [self](bool Samples::*field) {
      return [self, field](bool v, gui::Window&, gui::App& a) {
        self.update(a, [&](Samples& s, gui::Context<Samples>& c) {
          s.*field = v;
          c.notify();
        });
      };
    };
    std::vector<gui::AnyElement> swatches;
    for (const char* key :
         {"primary.background", "secondary.background", "muted.background", "accent.background",
          "success.background", "danger.background", "border", "overlay"}) {
      swatches.emplace_back(div()
                                .w(px(28))
                                .h(px(28))
                                .rounded(px(4))
                                .border_1()
                                .border_color(theme.color("border"))
                                .bg(theme.color(key)));
    }
    // Stays empty while no popup is open, and children then adds nothing. The popup gets a fixed
    // position instead of a row in the flex column.
    std::vector<gui::AnyElement> overlays;
    if (menu) {
      overlays.emplace_back(gui::deferred(gui::anchored().position({380, 90}).child(
                                              div().id("app-menu").child(*menu)))
                                .priority(100));
    }
    auto menu_area = div()
                         .w(px(260))
                         .h(px(60))
                         .rounded(px(6))
                         .border_1()
                         .border_color(theme.color("border"))
                         .bg(theme.color("muted.background"))
                         .flex()
                         .items_center()
                         .justify_center()
                         .child("Right-click for a menu");
    return div()
        .id("samples")
        .size_full()
        .flex()
        .flex_col()
        .gap(px(16))
        .p(px(24))
        .bg(theme.color("background"))
        .text_color(theme.color("foreground"))
        .font_family("Noto Sans")
        .child(label("Theme colours"))
        .child(div().flex().flex_row().gap(px(8)).children(std::move(swatches)))
        .child(label("Switches"))
        .child(
            div()
                .flex()
                .flex_row()
                .gap(px(12))
                .child(w::Switch("wifi").checked(wifi).on_click(toggle(&Samples::wifi)))
                .child(
                    w::Switch("bluetooth").checked(bluetooth).on_click(toggle(&Samples::bluetooth)))
                .child(w::Switch("locked").checked(true).disabled(true)))
        .child(label("Text inputs"))
        .child(div()
                   .w(px(320))
                   .flex()
                   .flex_col()
                   .gap(px(8))
                   .child(w::text_input(empty_input, window, cx))
                   .child(w::text_input(filled_input, window, cx)))
        .child(label("Context menu"))
        .child(w::context_menu("menu-area", std::move(menu_area),
                               [](w::PopupMenu m, gui::Window&, gui::App&) {
                                 return std::move(m)
                                     .item("Copy", [](gui::Window&, gui::App&) {})
                                     .separator()
                                     .item("Paste", [](gui::Window&, gui::App&) {})
                                     .submenu("Rotate",
                                              [](w::PopupMenu sub, gui::Window&, gui::App&) {
                                                return std::move(sub)
                                                    .item("Left", [](gui::Window&, gui::App&) {})
                                                    .item("Right", [](gui::Window&, gui::App&) {});
                                              });
                               }))
        .child(component_samples(theme))
        .children(std::move(overlays));
  }
};

std::vector<w::Menu> sample_menus() {
  w::Menu stars{"Stars", {}};
  // Six entries: n = 0 gives "No stars" with Rate{0}, n = 4 gives "4 stars" with Rate{4},
  // unticked. The tick on n = 3 is fixed here; choosing another rating does not move it.
  for (int n = 0; n <= 5; ++n) {
    stars.items.emplace_back(w::ActionItem{n == 0 ? "No stars" : std::to_string(n) + " stars",
                                           gallery::Rate{n}, n == 3});
  }
  return {
      w::Menu{"File",
              {w::ActionItem{"Import photos\u2026", gallery::Import{}}, w::MenuSeparator{},
               w::ActionItem{"Quit", gallery::Quit{}}}},
      w::Menu{"Edit",
              {w::ActionItem{"Undo", gallery::Undo{}}, w::ActionItem{"Redo", gallery::Redo{}}}},
      w::Menu{"Photo", {w::Submenu{std::move(stars)}}},
  };
}

}  // namespace

// LeakSanitizer looks this function up by name and reads its suppressions, one leak:pattern per
// line, so it needs C linkage and must stay outside the anonymous namespace. A leak is ignored
// when a pattern matches a function, source file or module in its allocation stack. Adjacent
// literals are joined, so the "leak:" that ends one piece belongs to the "libX11.so" in the next.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\nleak:libQt6XcbQpa.so\nleak:libQt6DBus.so\nleak:libxcb\nleak:"
         "libX11.so\n"
         "leak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgio-2.0.so\nleak:libgobject-2.0.so\n";
}

// Parses the flags, then works inside the run callback: set up the widgets, open the window, add
// the overlays asked for and, with --screenshot, schedule the capture. The result is 2 for bad
// arguments, 1 if the window cannot open or the PNG cannot be written, otherwise 0.
int main(int argc, char** argv) {
  std::string screenshot;
  bool dark = false, dialog = false, menu = false;
  for (int i = 1; i < argc; ++i) {
    // Matches when another argument follows, which ++i then consumes as the file name, whatever it
    // looks like. As the last argument, --screenshot falls through to the usage message.
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
    } else if (std::strcmp(argv[i], "--dialog") == 0) {
      dialog = true;
    } else if (std::strcmp(argv[i], "--menu") == 0) {
      menu = true;
    } else {
      std::fprintf(stderr,
                   "usage: gui_widgets_gallery [--dark] [--dialog] [--menu] [--screenshot FILE]\n");
      return 2;
    }
  }
  // Declared outside run so that the callbacks can report a failure by reference; main returns it
  // at the end.
  int status = 0;
  gui::Application::create({"gui-widgets-gallery"})
      .with_assets(std::make_unique<w::IconAssets>())
      .run([&](gui::App& app) {
        w::init(app);
        // Menus and theme are set before the window opens, so the first render and open_menu,
        // which reads app_menus, find them in place.
        w::set_app_menus(app, sample_menus());
        if (dark) w::Theme::change(w::ThemeMode::Dark, nullptr, app);
        gui::WindowOptions options;
        options.bounds = gui::centered_bounds({720, 520}, app);
        options.title = "gui widgets gallery";
        // The window's root is w::Root, so its handle does not lead straight to the Samples view.
        // The builder stores the entity here for --menu, which needs it to call open_menu. It is
        // read after the error check, when the builder has run.
        std::optional<gui::Entity<Samples>> shown;
        auto window = app.open_window<w::Root>(options, [&shown](gui::Window& win, gui::App& a) {
          auto empty = w::InputState::create(win, a);
          empty.update(a, [](w::InputState& s, gui::Context<w::InputState>&) {
            s.placeholder("Search photos");
          });
          auto filled = w::InputState::create(win, a);
          filled.update(a, [](w::InputState& s, gui::Context<w::InputState>& c) {
            s.set_value("Holiday 2026", c);
          });
          auto samples = a.new_entity<Samples>([&](gui::Context<Samples>&) {
            return Samples{empty, filled};
          });
          shown = samples;
          return w::Root::create(gui::AnyView::from(samples), win, a);
        });
        if (!window) {
          std::fprintf(stderr, "gui_widgets_gallery: %s\n",
                       std::string(gui::message(window.error())).c_str());
          // Set before leaving, since quitting by itself would let main return 0.
          status = 1;
          app.quit();
          return;
        }
        (void)gui::AnyWindowHandle(window->window_id())
            .update(app, [&](gui::Window& win, gui::App& a) {
              if (dialog) {
                w::open_dialog(win, a, [](w::Dialog d, gui::Window&, gui::App&) {
                  return std::move(d)
                      .title("Delete 3 photos?")
                      .child("They are moved to the trash.")
                      .on_ok([](gui::Window&, gui::App&) { return true; });
                });
              }
              if (menu) {
                w::push_notification(
                    win, a, {"imported", "3 photos imported", w::NotificationKind::Success, false});
                shown->update(a,
                              [&](Samples& s, gui::Context<Samples>& cx) { s.open_menu(win, cx); });
              }
              if (screenshot.empty()) return;
              // Quits whether or not the file could be written, so an unattended run ends either
              // way and a failure shows in the exit code.
              auto shoot = [&](gui::Window& last, gui::App& a2) {
                if (!last.save_png(screenshot)) {
                  std::fprintf(stderr, "gui_widgets_gallery: cannot write %s\n",
                               screenshot.c_str());
                  status = 1;
                }
                a2.quit();
              };
              // shoot is copied because it is a local of this update callback, which returns
              // before the frame comes; the other captures refer to locals of main. The capture
              // waits for the second frame callback, or the third with --menu.
              win.on_next_frame([&, shoot](gui::Window& first, gui::App&) {
                // The menu's entries have their places now: open the first submenu as the keys
                // would.
                if (menu) {
                  // Order matters: SelectNext puts the selection on an entry, and OpenSubmenu then
                  // acts on it. The bool menu does not hide the namespace, because lookup before
                  // :: ignores variables.
                  first.dispatch_action(menu::SelectNext{});
                  first.dispatch_action(menu::OpenSubmenu{});
                }
                first.on_next_frame([&, shoot](gui::Window& second, gui::App& a2) mutable {
                  // The submenu was opened in the previous callback, so the picture is put off by
                  // one more frame to include it.
                  if (menu) {
                    second.on_next_frame(shoot);
                  } else {
                    shoot(second, a2);
                  }
                });
              });
            });
      });
  return status;
}
