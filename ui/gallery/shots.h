// What every gallery program shares: the start of its app (the component library, the brand
// themes, the mode), the libraries whose leaks at exit the sanitizer is told to ignore, and, for
// the screenshot checks under Xvfb (ui/tests, shell/ui/tests), pressing an element as a person
// would and writing the next frame's pixels and where each element with an id lay in it.
// Header only: each gallery program includes it.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/atomic_file.h"
#include "base/json/value.h"
#include "base/json/write.h"
#include "gui/app.h"
#include "gui/widgets/init.h"
#include "gui/window.h"
#include "ui/theme/appearance.h"
#include "ui/theme/overrides.h"

namespace ui_gallery {

// System libraries that keep caches until exit (fonts, Qt, X, GLib, the SVG renderer): each
// program's __lsan_default_suppressions returns this.
inline constexpr const char* kLeakSuppressions =
    "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\n"
    "leak:libQt6Widgets.so\nleak:libQt6XcbQpa.so\nleak:libQt6DBus.so\nleak:libxcb\n"
    "leak:libX11.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgio-2.0.so\n"
    "leak:libgobject-2.0.so\nleak:librsvg-2.so\nleak:libcairo.so\n";

// The component library and the brand themes installed, in the light or the dark mode.
inline void start_app(gui::App& app, bool dark) {
  gui::widgets::init(app);
  ui::theme::install_brand_themes(app);
  ui::theme::apply_appearance(dark ? ui::theme::Appearance::Dark : ui::theme::Appearance::Light,
                              app);
}

// Writes a JSON array of {"id", "x", "y", "w", "h"} in logical pixels.
inline bool write_element_bounds(const gui::Window& window, const std::string& path) {
  base::json::Array elements;
  for (const gui::ElementSnapshot& s : window.records()) {
    elements.emplace_back(base::json::Object{{"id", s.id.to_string()},
                                             {"x", s.bounds.origin.x},
                                             {"y", s.bounds.origin.y},
                                             {"w", s.bounds.size.width},
                                             {"h", s.bounds.size.height}});
  }
  return base::write_file_atomically(path, base::json::write_pretty(std::move(elements)))
      .has_value();
}

// The element named `name` (its id path, or the path's last part) in the last frame, or null.
inline const gui::ElementSnapshot* find_element(const gui::Window& window, std::string_view name) {
  for (const gui::ElementSnapshot& e : window.records()) {
    const std::string path = e.id.to_string();
    if (path == name || path.ends_with("/" + std::string(name))) return &e;
  }
  return nullptr;
}

// A left press and release at the middle of the element named `name` in the last frame; false,
// with a message from `program`, when none is.
inline bool press(gui::Window& window, std::string_view name, const char* program) {
  const gui::ElementSnapshot* e = find_element(window, name);
  if (!e) {
    std::fprintf(stderr, "%s: no element %s to press\n", program, std::string(name).c_str());
    return false;
  }
  const gui::Point<> at = e->bounds.center();
  window.on_input(gui::MouseMoveEvent{at, std::nullopt, {}});
  window.on_input(gui::MouseDownEvent{gui::MouseButton::Left, at, {}, 1});
  window.on_input(gui::MouseUpEvent{gui::MouseButton::Left, at, {}, 1});
  return true;
}

// Waits at least `least` of real time, then until the last frame of `window` holds every element
// of `names`, looking every 20 ms. A loaded machine draws its frames late, so a fixed wait can
// press before a button is there or shoot before a popover opened. Gives up after `most` (or
// when the window is gone), saying which element `program` still missed; false then.
inline gui::Task<bool> wait_for_elements(gui::AsyncApp cx, gui::AnyWindowHandle window,
                                         std::vector<std::string> names, gui::Duration least,
                                         gui::Duration most, const char* program) {
  co_await cx.background_executor().timer(least);
  const auto give_up = std::chrono::steady_clock::now() + (most - least);
  for (;;) {
    std::string missing;
    const auto looked = cx.update([&](gui::App& a) {
      return window.update(a, [&](gui::Window& w, gui::App&) {
        for (const std::string& name : names) {
          if (!find_element(w, name)) {
            missing = name;
            return;
          }
        }
      });
    });
    if (!looked || !*looked) co_return false;
    if (missing.empty()) co_return true;
    if (std::chrono::steady_clock::now() >= give_up) {
      std::fprintf(stderr, "%s: no element %s after %lld ms\n", program, missing.c_str(),
                   static_cast<long long>(
                       std::chrono::duration_cast<std::chrono::milliseconds>(most).count()));
      co_return false;
    }
    co_await cx.background_executor().timer(std::chrono::milliseconds(20));
  }
}

// Draws `window` once more, writes that frame to `screenshot` (and where its elements lie to
// `bounds`, unless empty) and quits; a write that fails sets `status` to 1. The strings and
// `status` must outlive the frame.
inline void save_next_frame(gui::Window& window, const std::string& screenshot,
                            const std::string& bounds, int& status, const char* program) {
  window.refresh();
  window.on_next_frame([&screenshot, &status, bounds, program](gui::Window& drawn, gui::App& app) {
    if (!drawn.save_png(screenshot)) {
      std::fprintf(stderr, "%s: cannot write %s\n", program, screenshot.c_str());
      status = 1;
    }
    if (!bounds.empty() && !write_element_bounds(drawn, bounds)) {
      std::fprintf(stderr, "%s: cannot write %s\n", program, bounds.c_str());
      status = 1;
    }
    app.quit();
  });
}

// For a gallery window just opened (`window` an open result of the app): a failure is printed and
// quits with `status` 1; otherwise the window records its frames and, when `screenshot` is set,
// the frame drawn once `settle` of real time has passed is saved as save_next_frame does.
template <class Opened>
void record_and_shoot(gui::App& app, const Opened& window, const std::string& screenshot,
                      const std::string& bounds, int& status, const char* program,
                      std::chrono::milliseconds settle) {
  if (!window) {
    std::fprintf(stderr, "%s: %s\n", program, std::string(gui::message(window.error())).c_str());
    status = 1;
    app.quit();
    return;
  }
  const gui::AnyWindowHandle handle(window->window_id());
  (void)handle.update(app, [](gui::Window& w, gui::App&) { w.set_recording(true); });
  if (screenshot.empty()) return;
  app.spawn([handle, &screenshot, &bounds, &status, program,
             settle](gui::AsyncApp cx) -> gui::Task<void> {
       co_await cx.background_executor().timer(settle);
       (void)cx.update([&](gui::App& a) {
         (void)handle.update(a, [&](gui::Window& w, gui::App&) {
           save_next_frame(w, screenshot, bounds, status, program);
         });
       });
     })
      .detach();
}

}  // namespace ui_gallery
