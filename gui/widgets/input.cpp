/*
 * Edits one line of UTF-8 text and builds the elements that show it. Keys, the input method and
 * the mouse reach the state through weak handles, and what they insert goes through one_line
 * first. The shared View carries geometry from drawing to events: layout writes the text's box,
 * text_input writes the scroll, caret x and text size, and the callbacks read them to turn window
 * positions into byte offsets. Uncommitted input-method text stays outside the value until
 * replace_selection commits it; while there is some, the selection is empty and moving, erasing
 * and pressing do nothing.
 */
#include "gui/widgets/input.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "base/utf8.h"
#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/text_system.h"
#include "gui/widgets/bindings.h"
#include "gui/widgets/theme.h"

namespace gui::widgets {
namespace {

// The field's text: one font and size, so that offsets and pixels convert both ways.
const Font& input_font() {
  // text_input sets this same family and weight on the field, so widths measured here match the
  // text as drawn. Changing the font in one place only would put the caret and mouse hits beside
  // the letters.
  static const Font font{"Noto Sans", 400};
  return font;
}
constexpr Pixels caret_height = 16;
constexpr Pixels caret_width = 1;

// True for the bytes 10xxxxxx that follow the first byte of a multi-byte character. For "é" (C3
// A9), C3 gives C0 and starts a character, while A9 gives 80 and continues it.
bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}
// Every byte of a non-ASCII character counts as part of a word, so the loops that walk a word byte
// by byte cannot stop inside such a character. The test on b >= 0x80 comes first, which leaves
// only ASCII to isalnum.
bool is_word_byte(unsigned char b) {
  return b >= 0x80 || std::isalnum(b) || b == '_';
}

// A one-line field: line breaks in pasted or committed text become spaces. A malformed UTF-8
// sequence becomes U+FFFD, so that the caret's steps, the shaper and the value agree on where
// each character starts.
std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const base::Utf8Char d = base::decode_utf8_at(text, i);
    // A carriage return is dropped and only the line feed turns into a space, so "a\r\nb" becomes
    // "a b" with one space rather than two.
    if (d.c == '\n') {
      out.push_back(' ');
    } else if (d.c != '\r') {
      // Re-encoding a well-formed character gives back its own bytes.
      base::append_utf8(out, d.c);
    }
    i += d.length;
  }
  return out;
}

Pixels text_width(std::string_view text, Pixels size, App& app) {
  if (text.empty()) return 0;
  return app.text_system().shape_line(text, input_font(), size).width;
}

// Connects the window's text input to one field. It holds the state weakly and shares the View, so
// it can answer for the caret's place without reading the state or measuring text.
class Handler final : public InputHandler {
 public:
  Handler(WeakEntity<InputState> state, std::shared_ptr<InputState::View> view)
      : state_(std::move(state)), view_(std::move(view)) {}
  void replace_text(std::string_view text, Window&, App& app) override {
    (void)state_.update(
        app, [&](InputState& s, Context<InputState>& cx) { s.replace_selection(text, cx); });
  }
  void replace_and_mark_text(std::string_view text, std::optional<std::size_t>, Window&,
                             App& app) override {
    (void)state_.update(app,
                        [&](InputState& s, Context<InputState>& cx) { s.set_marked(text, cx); });
  }
  // The caret as drawn: the input method's candidate window opens beside it.
  std::optional<Bounds<Pixels>> caret_bounds(Window&, App&) override {
    // The caret's x is kept from the start of the text, so the scroll is taken off to get its
    // place in the box: origin 100, caret at 180 and scroll 80 give window x 200. The vertical
    // centring matches that of the caret element in text_input.
    const Bounds<Pixels>& a = view_->area;
    return Bounds<Pixels>{{a.origin.x + view_->caret_x - view_->scroll,
                           a.origin.y + (a.size.height - caret_height) / 2},
                          {caret_width, caret_height}};
  }

 private:
  WeakEntity<InputState> state_;
  std::shared_ptr<InputState::View> view_;
};

// `f(InputState&, Context<InputState>&)` as the listener of action A.
template <class A, class F>
auto edit(WeakEntity<InputState> weak, F f) {
  // The listener owns its copies of the handle and of f, since it outlives this call. It is not
  // mutable, so f must be callable as const.
  return [weak = std::move(weak), f = std::move(f)](const A& action, Window&, App& a) {
    (void)weak.update(a, [&](InputState& s, Context<InputState>& cx) { f(s, action, cx); });
  };
}

Div with_editing_actions(Div el, const WeakEntity<InputState>& weak) {
  using M = InputState::Motion;
  // The returned lambda takes the action as const auto&, so one mover or eraser serves every
  // action type that carries no data of interest here.
  auto mover = [](M m, bool select) {
    return
        [m, select](InputState& s, const auto&, Context<InputState>& cx) { s.move(m, select, cx); };
  };
  auto eraser = [](M m) {
    return [m](InputState& s, const auto&, Context<InputState>& cx) { s.erase(m, cx); };
  };
  return std::move(el)
      .on_action<input::Left>(edit<input::Left>(weak, mover(M::CharLeft, false)))
      .on_action<input::Right>(edit<input::Right>(weak, mover(M::CharRight, false)))
      .on_action<input::SelectLeft>(edit<input::SelectLeft>(weak, mover(M::CharLeft, true)))
      .on_action<input::SelectRight>(edit<input::SelectRight>(weak, mover(M::CharRight, true)))
      .on_action<input::WordLeft>(edit<input::WordLeft>(weak, mover(M::WordLeft, false)))
      .on_action<input::WordRight>(edit<input::WordRight>(weak, mover(M::WordRight, false)))
      .on_action<input::SelectWordLeft>(edit<input::SelectWordLeft>(weak, mover(M::WordLeft, true)))
      .on_action<input::SelectWordRight>(
          edit<input::SelectWordRight>(weak, mover(M::WordRight, true)))
      .on_action<input::Home>(edit<input::Home>(weak, mover(M::Home, false)))
      .on_action<input::End>(edit<input::End>(weak, mover(M::End, false)))
      .on_action<input::SelectToHome>(edit<input::SelectToHome>(weak, mover(M::Home, true)))
      .on_action<input::SelectToEnd>(edit<input::SelectToEnd>(weak, mover(M::End, true)))
      .on_action<input::Backspace>(edit<input::Backspace>(weak, eraser(M::CharLeft)))
      .on_action<input::Delete>(edit<input::Delete>(weak, eraser(M::CharRight)))
      .on_action<input::DeleteWordLeft>(edit<input::DeleteWordLeft>(weak, eraser(M::WordLeft)))
      .on_action<input::DeleteWordRight>(edit<input::DeleteWordRight>(weak, eraser(M::WordRight)))
      .on_action<input::SelectAll>(
          edit<input::SelectAll>(weak, [](InputState& s, const input::SelectAll&,
                                          Context<InputState>& cx) { s.select_all(cx); }))
      .on_action<input::Copy>(edit<input::Copy>(
          weak, [](InputState& s, const input::Copy&, Context<InputState>& cx) { s.copy(cx); }))
      .on_action<input::Cut>(edit<input::Cut>(
          weak, [](InputState& s, const input::Cut&, Context<InputState>& cx) { s.cut(cx); }))
      .on_action<input::Paste>(edit<input::Paste>(
          weak, [](InputState& s, const input::Paste&, Context<InputState>& cx) { s.paste(cx); }))
      .on_action<input::Enter>(edit<input::Enter>(
          weak, [](InputState& s, const input::Enter& e, Context<InputState>& cx) {
            s.press_enter(e.secondary, e.shift, cx);
          }));
}

}  // namespace

Entity<InputState> InputState::create(Window& window, App& app) {
  // The state is created first and wired up afterwards, because the focus listeners need a handle
  // to it.
  auto state = app.new_entity<InputState>([](Context<InputState>&) { return InputState{}; });
  auto weak = state.downgrade();
  // The listeners hold the state weakly: it owns their subscriptions, so a strong handle here
  // would form a cycle and keep it alive for good.
  auto send = [weak](InputEvent::Kind kind) {
    return [weak, kind](Window&, App& a) {
      (void)weak.update(a, [&](InputState& s, Context<InputState>& cx) {
        // Losing focus ends a drag even if the button's release is not seen, so later pointer
        // moves do not go on selecting.
        if (kind == InputEvent::Kind::Blur) s.selecting_ = false;
        cx.emit(InputEvent{kind});
      });
    };
  };
  FocusHandle focus = state.read(app).focus_;
  auto in = window.on_focus_in(focus, send(InputEvent::Kind::Focus));
  auto out = window.on_focus_out(focus, send(InputEvent::Kind::Blur));
  state.update(app, [&](InputState& s, Context<InputState>&) {
    // The subscriptions live in the state, which ties the focus listeners to its lifetime.
    s.subscriptions_.push_back(std::move(in));
    s.subscriptions_.push_back(std::move(out));
  });
  return state;
}

void InputState::set_value(std::string text, Context<InputState>& cx) {
  // The stored value can differ from the argument: "a\nb" is kept as "a b". The caret is set from
  // the length after this conversion, not from the length passed in.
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

// The single path by which typing, pasting, cutting and erasing change the text. With "hello",
// anchor 1 and caret 3, inserting "XY" replaces "el" and gives "hXYlo" with the caret at 3. With
// no selection it is a plain insertion at the caret.
void InputState::replace_selection(std::string_view text, Context<InputState>& cx) {
  const std::string line = one_line(text);
  const std::size_t start = selection_start();
  // Decided before the text and offsets change, as selection_end() means something else
  // afterwards. Inserting nothing over an empty selection, such as a backspace at offset 0,
  // redraws but emits no Change.
  const bool changed = !line.empty() || selection_end() > start;
  text_.replace(start, selection_end() - start, line);
  caret_ = anchor_ = start + line.size();
  // Committed text takes the place of the composition, which would otherwise be drawn a second
  // time after it.
  marked_.clear();
  cx.notify();
  if (changed) cx.emit(InputEvent{InputEvent::Kind::Change});
}

void InputState::set_marked(std::string_view text, Context<InputState>& cx) {
  // A composition replaces the selection as it starts; an empty one (the input method
  // cancelling, or ending without a commit) starts nothing and keeps the selection.
  if (marked_.empty() && text.empty()) {
    cx.notify();
    return;
  }
  // Only the first piece of a composition removes the selection; later pieces just replace
  // marked_. From here until the composition ends the selection stays empty, which text_input
  // relies on when it draws.
  if (marked_.empty() && selection_end() > selection_start()) {
    text_.erase(selection_start(), selection_end() - selection_start());
    caret_ = anchor_ = selection_start();
    cx.emit(InputEvent{InputEvent::Kind::Change});
  }
  // Kept out of text_, so value() and its byte offsets do not move while composing, and no Change
  // is emitted for it.
  marked_ = one_line(text);
  cx.notify();
}

// Expects `at` to be a character start no greater than the text's size. It steps back one byte,
// then over continuation bytes: in "aé", 3 goes to 2 and then to 1.
std::size_t InputState::prev_boundary(std::size_t at, bool word) const {
  const auto* b = reinterpret_cast<const unsigned char*>(text_.data());
  if (at == 0) return 0;
  std::size_t i = at - 1;
  while (i > 0 && is_continuation(b[i])) --i;
  // For a word, first back over separators, then to the start of the word before them. In "foo
  // bar" from 4, the step lands on the space at 3, the next loop on 2, and the last one on 0.
  if (!word) return i;
  while (i > 0 && !is_word_byte(b[i])) --i;
  while (i > 0 && is_word_byte(b[i - 1])) --i;
  return i;
}

// The character step mirrors prev_boundary: in "éa", 0 goes to 1, a continuation byte, and then to
// 2. At the end of the text it stays there.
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

// Motions start from the caret, not from the selection's edges. The result is a character start,
// so move and erase can use it without further checks.
std::size_t InputState::target(Motion motion) const {
  switch (motion) {
    case Motion::CharLeft:
      return prev_boundary(caret_, false);
    case Motion::CharRight:
      return next_boundary(caret_, false);
    case Motion::WordLeft:
      return prev_boundary(caret_, true);
    case Motion::WordRight:
      return next_boundary(caret_, true);
    case Motion::Home:
      return 0;
    case Motion::End:
      return text_.size();
  }
  return caret_;
}

// Leaving the anchor in place is what extends a selection; moving it along collapses the
// selection. It does not ask for a redraw, so callers must notify.
void InputState::move_to(std::size_t offset, bool select) {
  caret_ = offset;
  if (!select) anchor_ = offset;
}

void InputState::move(Motion motion, bool select, Context<InputState>& cx) {
  if (!marked_.empty()) return;  // the input method owns the keys while composing
  const bool has_selection = selection_end() > selection_start();
  // Collapsing takes the place of the step: with the selection 2 to 5, left goes to 2 and right to
  // 5, whichever end the caret is at. Word, Home and End motions still go by the caret.
  if (has_selection && !select && (motion == Motion::CharLeft || motion == Motion::CharRight)) {
    move_to(motion == Motion::CharLeft ? selection_start() : selection_end(), false);
  } else {
    move_to(target(motion), select);
  }
  cx.notify();
}

void InputState::erase(Motion motion, Context<InputState>& cx) {
  if (!marked_.empty()) return;
  // Turns the span to delete into a selection and lets replace_selection remove it. In "héllo"
  // with the caret at 3, backspace puts the anchor at 1, both bytes of "é" go, and the caret ends
  // at 1.
  if (selection_end() == selection_start()) anchor_ = target(motion);
  replace_selection("", cx);
}

void InputState::select_all(Context<InputState>& cx) {
  if (!marked_.empty()) return;
  anchor_ = 0;
  caret_ = text_.size();
  cx.notify();
}

void InputState::copy(App& app) const {
  // With nothing selected the clipboard keeps what it holds.
  if (selection_end() > selection_start()) app.write_to_clipboard(selected_text());
}

void InputState::cut(Context<InputState>& cx) {
  if (!marked_.empty() || selection_end() == selection_start()) return;
  // Must come before the replacement, which empties the selection that copy reads.
  copy(cx);
  replace_selection("", cx);
}

void InputState::paste(Context<InputState>& cx) {
  if (!marked_.empty()) return;
  // With no text on the clipboard the selection is kept. Line breaks in the pasted text are
  // handled by replace_selection.
  if (auto text = cx.read_from_clipboard()) replace_selection(*text, cx);
}

void InputState::press_enter(bool secondary, bool shift, Context<InputState>& cx) {
  cx.emit(InputEvent{InputEvent::Kind::PressEnter, secondary, shift});
}

// Measures the committed text only, without a composition, at the size text_input last drew with.
// Offsets past the end are clamped to it.
Pixels InputState::x_of(std::size_t offset, App& app) const {
  return text_width(std::string_view(text_).substr(0, std::min(offset, text_.size())),
                    view_->text_size, app);
}

std::size_t InputState::offset_at(Pixels x, App& app) const {
  if (x <= 0 || text_.empty()) return 0;
  // Widths of prefixes grow with their length: a binary search over character starts finds
  // the last one at or before x, then the nearer of it and the next.
  std::size_t lo = 0, hi = text_.size();
  // Past the last character the end is the answer, so the search below starts with x left of hi.
  if (x >= x_of(hi, app)) return hi;
  while (true) {
    // Throughout, lo is a character start whose x is not beyond the pointer, and hi one whose x
    // is. Moving mid back to a character start keeps the text from being measured with a character
    // cut in two.
    std::size_t mid = lo + (hi - lo) / 2;
    while (mid > lo && is_continuation(static_cast<unsigned char>(text_[mid]))) --mid;
    if (mid == lo) break;
    if (x_of(mid, app) <= x) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const std::size_t next = next_boundary(lo, false);
  // The midpoint of a character decides, and a tie goes left: between starts at 10 and 20 px, x =
  // 15 gives the first and 16 the second.
  return x - x_of(lo, app) <= x_of(next, app) - x ? lo : next;
}

void InputState::press_at(Pixels x, int click_count, bool shift, Context<InputState>& cx) {
  if (!marked_.empty()) return;
  const std::size_t at = offset_at(x, cx);
  if (click_count >= 2) {
    // The word under the pointer, else the character there.
    const auto* b = reinterpret_cast<const unsigned char*>(text_.data());
    std::size_t start = at, end = at;
    // Looking at the byte before as well lets a press just after a word's last letter select that
    // word, as at the end of "foo bar". A double press at the very end after a separator selects
    // nothing.
    if ((at < text_.size() && is_word_byte(b[at])) || (at > 0 && is_word_byte(b[at - 1]))) {
      while (start > 0 && is_word_byte(b[start - 1])) --start;
      while (end < text_.size() && is_word_byte(b[end])) ++end;
    } else if (at < text_.size()) {
      end = next_boundary(at, false);
    }
    // The anchor goes to the start and the caret to the end, so a drag that follows a double press
    // moves the caret and keeps the word's start fixed. Shift is ignored here.
    anchor_ = start;
    caret_ = end;
  } else {
    // With shift the anchor stays, so the selection stretches from it to the press.
    move_to(at, shift);
  }
  selecting_ = true;
  cx.notify();
}

void InputState::drag_to(Pixels x, Context<InputState>& cx) {
  if (!selecting_ || !marked_.empty()) return;
  const std::size_t at = offset_at(x, cx);
  // Most small pointer moves stay nearest to the same boundary, and these need no redraw.
  if (at == caret_) return;
  caret_ = at;
  cx.notify();
}

AnyElement text_input(const Entity<InputState>& state, Window& window, App& app, InputLook look) {
  const Theme& theme = Theme::global(app);
  // This reference and the strings taken from it below point into the entity, so they serve only
  // while the elements are being built. The callbacks, which run later, capture the weak handle
  // and the shared View instead.
  const InputState& s = state.read(app);
  const FocusHandle focus = s.focus_handle();
  const bool focused = focus.is_focused(window);
  const auto weak = state.downgrade();
  const std::shared_ptr<InputState::View> view = s.view();
  // Set on each draw so that offset_at and x_of measure at the size shown; with a stale size,
  // presses would land on the wrong character.
  view->text_size = look.text_size;
  auto width = [&](const std::string& text) { return text_width(text, look.text_size, app); };

  // Scroll so that the caret (at the end of a composition) stays inside the text's box,
  // and no further than the text's end needs.
  const std::string& t = s.value();
  const std::size_t caret = s.caret();
  const std::string& marked = s.marked_text();
  // The caret is drawn after the composition, so its x includes the marked text although caret()
  // does not.
  const Pixels caret_x = width(t.substr(0, caret) + marked);
  // One caret width is held back so that a caret at the very end of the text is not clipped by the
  // box.
  const Pixels room = view->area.size.width - caret_width;
  Pixels scroll = view->scroll;
  if (room > 0) {
    const Pixels total =
        marked.empty() ? width(t) : width(t.substr(0, caret) + marked + t.substr(caret));
    // With room 100, a total of 250, scroll 0 and the caret at 180, the scroll becomes 80 and the
    // caret sits at the right edge. If the text then shrinks to 120 with the caret at 90, the
    // clamp lowers the scroll to 20, so no gap opens after the text.
    if (caret_x - scroll > room) scroll = caret_x - room;
    if (caret_x < scroll) scroll = caret_x;
    scroll = std::clamp(scroll, Pixels{0}, std::max(Pixels{0}, total - room));
  } else {
    scroll = 0;
  }
  view->scroll = scroll;
  view->caret_x = caret_x;

  // Builders change a named element in place: assigning their result back to it would be a
  // self-move, which empties the element's listener lists.
  auto line = div()
                  .absolute()
                  .top(px(0))
                  .bottom(px(0))
                  .left(px(-scroll))
                  .flex()
                  .flex_row()
                  .items_center()
                  .whitespace_nowrap();
  // A composition hides the placeholder even though the value is still empty.
  if (t.empty() && marked.empty()) {
    std::move(line).child(div()
                              .id("placeholder")
                              .text_color(theme.color("muted.foreground"))
                              .child(s.placeholder_text()));
  } else {
    // The text is cut into runs at the selection's ends, or at the caret when there is no
    // selection. The selection branch has no marked run because a composition and a selection
    // never exist together. The runs do not shrink, so long text overflows and is scrolled
    // instead.
    const std::size_t a = s.selection_start(), b = s.selection_end();
    auto run = [](std::string text) { return div().flex_none().child(std::move(text)); };
    if (b > a) {
      if (a > 0) std::move(line).child(run(t.substr(0, a)));
      std::move(line).child(
          run(t.substr(a, b - a)).id("selection").bg(theme.color("selection.background")));
      if (b < t.size()) std::move(line).child(run(t.substr(b)));
    } else {
      if (caret > 0) std::move(line).child(run(t.substr(0, caret)));
      if (!marked.empty()) {
        std::move(line).child(
            run(marked).id("marked").border_b(1).border_color(theme.color("foreground")));
      }
      if (caret < t.size()) std::move(line).child(run(t.substr(caret)));
    }
  }

  auto area = div()
                  .id("text")
                  .relative()
                  .flex_1()
                  .h_full()
                  .overflow_hidden()
                  .on_layout([view](Bounds<Pixels> b, Window& w, App&) {
                    // A new width can change the scroll, a new height the caret's place:
                    // draw again with them.
                    const bool resized = b.size != view->area.size;
                    // Stored even when the size is unchanged, since a field that only moved has a
                    // new origin, and pointer positions and the input method's caret box are
                    // worked out from it.
                    view->area = b;
                    if (resized) w.refresh();
                  })
                  .child(std::move(line));
  // The caret is a child of the box and not of the scrolled line, so the scroll is subtracted by
  // hand. During a composition the selection is empty, so the caret shows at its end.
  if (focused && s.selection_end() == s.selection_start()) {
    std::move(area).child(div()
                              .id("caret")
                              .absolute()
                              .left(px(caret_x - scroll))
                              .top(px((view->area.size.height - caret_height) / 2))
                              .w(px(caret_width))
                              .h(px(caret_height))
                              .bg(theme.color("caret")));
  }
  std::move(area).child(
      canvas([](Bounds<Pixels>, Window&, App&) {},
             [focus, weak, view](Bounds<Pixels>, Window& w, App&) {
               // Registered when the canvas paints, which is where the window is at hand to take
               // the input handler and the mouse listeners.
               w.handle_input(focus, std::make_shared<Handler>(weak, view));
               // A drag that began in the field goes on wherever the pointer goes.
               w.on_mouse_event<MouseMoveEvent>(
                   [weak, view](const MouseMoveEvent& e, DispatchPhase phase, Window&, App& a) {
                     if (phase != DispatchPhase::Bubble || e.pressed_button != MouseButton::Left)
                       return;
                     auto st = weak.upgrade(a);
                     // Checked with a plain read before any update, because this listener also
                     // hears pointer moves that have nothing to do with this field.
                     if (!st || !st->read(a).is_selecting()) return;
                     st->update(a, [&](InputState& s2, Context<InputState>& cx) {
                       // From window to text coordinates: a pointer at 130 with the box at 100 and
                       // a scroll of 40 is 70 px into the text.
                       s2.drag_to(e.position.x - view->area.origin.x + view->scroll, cx);
                     });
                   });
               w.on_mouse_event<MouseUpEvent>([weak](const MouseUpEvent& e, DispatchPhase phase,
                                                     Window&, App& a) {
                 // Heard in the capture phase, ahead of the bubble phase in which elements usually
                 // handle events. No redraw is requested, as nothing drawn depends on the drag
                 // flag.
                 if (phase != DispatchPhase::Capture || e.button != MouseButton::Left) return;
                 (void)weak.update(a, [](InputState& s2, Context<InputState>&) { s2.release(); });
               });
             })
          .absolute()
          .inset_0());

  auto field =
      div()
          .id(s.element_id())
          .relative()
          .flex()
          .flex_row()
          .items_center()
          .w_full()
          .font_family(input_font().family)
          .text_size(px(look.text_size))
          .font_weight(input_font().weight)
          .cursor(CursorStyle::IBeam)
          .aria_value(s.value())
          .track_focus(focus)
          .key_context("Input")
          .on_mouse_down(MouseButton::Left,
                         [weak, view](const MouseDownEvent& e, Window&, App& a) {
                           (void)weak.update(a, [&](InputState& s2, Context<InputState>& cx) {
                             // The listener is on the whole field, so a press in the left padding
                             // gives an x below 0 when the text is not scrolled, and offset_at
                             // turns that into offset 0.
                             s2.press_at(e.position.x - view->area.origin.x + view->scroll,
                                         e.click_count, e.modifiers.shift, cx);
                           });
                         })
          .child(std::move(area));
  if (look.bare) {
    std::move(field).h_full();
  } else {
    std::move(field)
        .h(px(28))
        .px(px(8))
        .rounded(px(6))
        .border_1()
        .border_color(focused ? theme.color("ring") : theme.color("input.border"))
        .bg(theme.color("background"))
        .text_color(theme.color("foreground"));
  }
  // The listeners go on the outer element, the one that tracks focus and carries the "Input" key
  // context.
  return with_editing_actions(std::move(field), weak);
}

}  // namespace gui::widgets
