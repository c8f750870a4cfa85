// The common frame of the kit's tests: an app with the component library, the brand themes and
// the icon set, windows that render whatever tree a test builds, and colour texts.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gui/tests/tree_view.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"

namespace ui_test {

using Window = gui::TestWindow<gui_test::TreeView>;

struct Kit {
  Kit() : cx(std::make_unique<gui::widgets::IconAssets>()) {
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
  }

  template <class F>
  Window open(gui::Size<> size, F build) {
    return gui_test::open_tree(cx, size, std::move(build));
  }
  void settle() { cx.run_until_parked(); }
  // Rests the pointer at `p` until the framework's tooltip delay has passed.
  void rest_at(Window& w, gui::Point<> p) {
    w.mouse_move(p);
    settle();
    cx.advance_clock(std::chrono::milliseconds(600));
    settle();
  }

  gui::TestAppContext cx;
};

// The text field "field", 200 px wide, of the tests that check a control leaves the keyboard
// focus where it was; its state is made on the first render and kept in `input`.
inline gui::AnyElement text_field(std::optional<gui::Entity<gui::widgets::InputState>>& input,
                                  gui::Window& window, gui::App& app) {
  if (!input) input = gui::widgets::InputState::create(window, app);
  return gui::div()
      .id("field")
      .w(gui::px(200))
      .child(gui::widgets::text_input(*input, window, app));
}

// "#rrggbb", with the alpha byte when the colour is not opaque.
inline std::string hex(const gui::Hsla& c) {
  const gui::Rgba r = c.to_rgba();
  auto b = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  char buf[16];
  if (b(r.a) == 255) {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(r.r), b(r.g), b(r.b));
  } else {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(r.r), b(r.g), b(r.b), b(r.a));
  }
  return buf;
}

inline std::string hex(const std::optional<gui::Background>& b) {
  return b ? hex(b->color) : std::string("none");
}

// The primitives of type P the window drew last, in paint order.
template <class P>
std::vector<P> drawn(const Window& w) {
  std::vector<P> out;
  for (const gui::Primitive& p : w.scene().primitives()) {
    if (const P* q = std::get_if<P>(&p)) out.push_back(*q);
  }
  return out;
}

// The first text primitive that reads `text`.
inline std::optional<gui::TextPrimitive> drawn_text(const Window& w, std::string_view text) {
  for (const auto& t : drawn<gui::TextPrimitive>(w)) {
    if (t.text == text) return t;
  }
  return std::nullopt;
}

}  // namespace ui_test
