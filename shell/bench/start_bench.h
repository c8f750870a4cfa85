// What the start screen's benchmarks share: the application they stand for, the thread's CPU
// clock, and the plain floors' text and navigation rail.
#pragma once

#include <time.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "gui/div.h"
#include "gui/widgets/theme.h"
#include "shell/core/app.h"
#include "ui/theme/palette.h"

namespace shell_bench {

inline constexpr shell::AppInfo kBenchApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra.bench",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
    .support_email = "support@zorv.example",
};

// CPU seconds of the calling thread.
inline double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A line of text styled as the real tree styles it, nothing interactive.
inline gui::Div plain_text(std::string s, float size, float line, float weight, gui::Hsla colour) {
  return gui::div()
      .text_size(gui::px(size))
      .line_height(gui::px(line))
      .font_weight(weight)
      .text_color(colour)
      .child(std::move(s));
}

// The start screen's rail as plain styled divs: the brand, one item per label and Settings at
// the bottom.
inline gui::Div plain_rail(std::initializer_list<const char*> labels,
                           const ui::theme::AccentPalette& p, gui::App& app) {
  using gui::px;
  const gui::Hsla sidebar = gui::widgets::Theme::global(app).color("sidebar.background");
  auto rail =
      gui::div()
          .flex()
          .flex_col()
          .w(px(248))
          .h_full()
          .py(px(16))
          .px(px(12))
          .gap(px(2))
          .bg(sidebar)
          .border_r(1)
          .border_color(p.border)
          .child(gui::div()
                     .flex()
                     .items_center()
                     .gap(px(12))
                     .px(px(8))
                     .pt(px(4))
                     .pb(px(20))
                     .child(gui::div().w(px(40)).h(px(40)).rounded(px(10)).bg(p.accent))
                     .child(gui::div()
                                .flex()
                                .flex_col()
                                .child(plain_text("Zorv Vantorra", 15, 20, 600, p.text))
                                .child(plain_text("Version 1.2.1", 12, 16, 400, p.text_muted))));
  for (const char* label : labels) {
    rail = std::move(rail).child(gui::div()
                                     .flex()
                                     .items_center()
                                     .gap(px(10))
                                     .h(px(36))
                                     .px(px(8))
                                     .rounded(px(6))
                                     .child(gui::div().w(px(16)).h(px(16)).bg(p.text_muted))
                                     .child(plain_text(label, 13, 18, 500, p.text)));
  }
  return std::move(rail)
      .child(gui::div().flex_grow(1))
      .child(gui::div().h(px(36)).px(px(8)).child(plain_text("Settings", 13, 18, 500, p.text)));
}

}  // namespace shell_bench
