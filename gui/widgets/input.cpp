#include "gui/widgets/input.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/widgets/theme.h"

namespace gui::widgets {
namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }
bool is_word_byte(unsigned char b) { return b >= 0x80 || std::isalnum(b) || b == '_'; }

// A one-line field: line breaks in pasted or committed text become spaces.
std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') continue;
    out.push_back(c == '\n' ? ' ' : c);
  }
  return out;
}

class Handler final : public InputHandler {
 public:
  Handler(WeakEntity<InputState> state, Bounds<Pixels> field) : state_(std::move(state)), field_(field) {}
  void replace_text(std::string_view text, Window&, App& app) override {
    (void)state_.update(app, [&](InputState& s, Context<InputState>& cx) { s.replace_selection(text, cx); });
  }
  void replace_and_mark_text(std::string_view text, std::optional<std::size_t>, Window&, App& app) override {
    (void)state_.update(app, [&](InputState& s, Context<InputState>& cx) { s.set_marked(text, cx); });
  }
  // The field's left edge: the candidate window opens below the field.
  std::optional<Bounds<Pixels>> caret_bounds(Window&, App&) override {
    return Bounds<Pixels>{field_.origin, {1, field_.size.height}};
  }

 private:
  WeakEntity<InputState> state_;
  Bounds<Pixels> field_;
};

}  // namespace

Entity<InputState> InputState::create(Window& window, App& app) {
  auto state = app.new_entity<InputState>([](Context<InputState>&) { return InputState{}; });
  auto weak = state.downgrade();
  auto send = [weak](InputEvent::Kind kind) {
    return [weak, kind](Window&, App& a) {
      (void)weak.update(a, [&](InputState&, Context<InputState>& cx) { cx.emit(InputEvent{kind}); });
    };
  };
  FocusHandle focus = state.read(app).focus_;
  auto in = window.on_focus_in(focus, send(InputEvent::Kind::Focus));
  auto out = window.on_focus_out(focus, send(InputEvent::Kind::Blur));
  state.update(app, [&](InputState& s, Context<InputState>&) {
    s.subscriptions_.push_back(std::move(in));
    s.subscriptions_.push_back(std::move(out));
  });
  return state;
}

void InputState::set_value(std::string text, Context<InputState>& cx) {
  text_ = one_line(text);
  marked_.clear();
  caret_ = anchor_ = text_.size();
  cx.notify();
}

void InputState::clear(Context<InputState>& cx) {
  text_.clear();
  marked_.clear();
  caret_ = anchor_ = 0;
  cx.notify();
}

void InputState::replace_selection(std::string_view text, Context<InputState>& cx) {
  const std::string line = one_line(text);
  const std::size_t start = selection_start();
  const bool changed = !line.empty() || selection_end() > start;
  text_.replace(start, selection_end() - start, line);
  caret_ = anchor_ = start + line.size();
  marked_.clear();
  cx.notify();
  if (changed) cx.emit(InputEvent{InputEvent::Kind::Change});
}

void InputState::set_marked(std::string_view text, Context<InputState>& cx) {
  // A composition replaces the selection as it starts.
  if (marked_.empty() && selection_end() > selection_start()) {
    text_.erase(selection_start(), selection_end() - selection_start());
    caret_ = anchor_ = selection_start();
    cx.emit(InputEvent{InputEvent::Kind::Change});
  }
  marked_ = one_line(text);
  cx.notify();
}

std::size_t InputState::prev_boundary(std::size_t at, bool word) const {
  const auto* b = reinterpret_cast<const unsigned char*>(text_.data());
  if (at == 0) return 0;
  std::size_t i = at - 1;
  while (i > 0 && is_continuation(b[i])) --i;
  if (!word) return i;
  while (i > 0 && !is_word_byte(b[i])) --i;
  while (i > 0 && is_word_byte(b[i - 1])) --i;
  return i;
}

std::size_t InputState::next_boundary(std::size_t at, bool word) const {
  const auto* b = reinterpret_cast<const unsigned char*>(text_.data());
  const std::size_t n = text_.size();
  if (at >= n) return n;
  std::size_t i = at + 1;
  while (i < n && is_continuation(b[i])) ++i;
  if (!word) return i;
  while (i < n && !is_word_byte(b[i])) ++i;
  while (i < n && is_word_byte(b[i])) ++i;
  return i;
}

void InputState::move_to(std::size_t offset, bool select) {
  caret_ = offset;
  if (!select) anchor_ = offset;
}

bool InputState::key_down(const Keystroke& k, Window& window, Context<InputState>& cx) {
  const Modifiers& m = k.modifiers;
  if (m.alt || m.platform) return false;
  const bool ctrl = m.control, shift = m.shift;
  const bool has_selection = selection_end() > selection_start();
  auto& app = static_cast<App&>(cx);
  if (k.key == "enter") {
    cx.emit(InputEvent{InputEvent::Kind::PressEnter, ctrl, shift});
    return true;
  }
  if (!marked_.empty()) return false;  // the input method owns the keys while composing
  if (k.key == "left" || k.key == "right") {
    const bool left = k.key == "left";
    if (has_selection && !shift) {
      move_to(left ? selection_start() : selection_end(), false);
    } else {
      move_to(left ? prev_boundary(caret_, ctrl) : next_boundary(caret_, ctrl), shift);
    }
  } else if (k.key == "home" && !ctrl) {
    move_to(0, shift);
  } else if (k.key == "end" && !ctrl) {
    move_to(text_.size(), shift);
  } else if (k.key == "backspace" || k.key == "delete") {
    if (!has_selection) {
      anchor_ = k.key == "backspace" ? prev_boundary(caret_, ctrl) : next_boundary(caret_, ctrl);
    }
    replace_selection("", cx);
    return true;
  } else if (ctrl && !shift && k.key == "a") {
    anchor_ = 0;
    caret_ = text_.size();
  } else if (ctrl && !shift && (k.key == "c" || k.key == "x")) {
    if (has_selection) {
      app.write_to_clipboard(selected_text());
      if (k.key == "x") replace_selection("", cx);
    }
    return true;
  } else if (ctrl && !shift && k.key == "v") {
    if (auto text = app.read_from_clipboard()) replace_selection(*text, cx);
    return true;
  } else {
    return false;
  }
  (void)window;
  cx.notify();
  return true;
}

AnyElement text_input(const Entity<InputState>& state, Window& window, App& app) {
  const Theme& theme = Theme::global(app);
  const InputState& s = state.read(app);
  const FocusHandle focus = s.focus_handle();
  const bool focused = focus.is_focused(window);
  auto weak = state.downgrade();

  auto line = div().flex().flex_row().items_center().whitespace_nowrap().overflow_hidden().h_full();
  if (s.value().empty() && s.marked_text().empty()) {
    if (focused) line = std::move(line).child(div().w(px(1)).h(px(16)).bg(theme.color("caret")));
    line = std::move(line).child(div().id("placeholder").text_color(theme.color("muted.foreground")).child(s.placeholder_text()));
  } else {
    const std::string& t = s.value();
    const std::size_t a = s.selection_start(), b = s.selection_end();
    auto run = [](std::string text) { return div().child(std::move(text)); };
    if (a > 0) line = std::move(line).child(run(t.substr(0, a)));
    if (b > a) {
      line = std::move(line).child(run(t.substr(a, b - a)).bg(theme.color("selection.background")));
    } else {
      if (!s.marked_text().empty()) {
        line = std::move(line).child(div().id("marked").border_b(1).border_color(theme.color("foreground")).child(s.marked_text()));
      }
      if (focused) line = std::move(line).child(div().w(px(1)).h(px(16)).bg(theme.color("caret")));
    }
    if (b < t.size()) line = std::move(line).child(run(t.substr(b)));
  }

  return div()
      .id("input")
      .relative().h(px(28)).px(px(8)).w_full().rounded(px(6)).border_1().border_color(focused ? theme.color("ring") : theme.color("input.border"))
      .bg(theme.color("background")).text_color(theme.color("foreground")).cursor(CursorStyle::IBeam)
      .aria_value(s.value())
      .track_focus(focus)
      .on_key_down([weak](const KeyDownEvent& e, Window& w, App& a) {
        auto handled = weak.update(a, [&](InputState& st, Context<InputState>& cx) { return st.key_down(e.keystroke, w, cx); });
        if (handled && *handled) w.stop_propagation();
      })
      .child(std::move(line))
      .child(canvas([](Bounds<Pixels>, Window&, App&) {},
                    [focus, weak](Bounds<Pixels> b, Window& w, App&) {
                      w.handle_input(focus, std::make_shared<Handler>(weak, b));
                    })
                    .absolute().inset_0());
}

}  // namespace gui::widgets
