/*
 * Builds the switch as a rounded track with a knob placed left or right by the value, and attaches
 * input handlers only when it is enabled and has a callback. The value is never changed here: both
 * handlers pass the opposite of the value drawn to the one callback, and the picture changes only
 * when the owner renders again with a new value.
 */
#include "gui/widgets/switch.h"

#include <memory>

#include "gui/div.h"
#include "gui/widgets/theme.h"

namespace gui::widgets {
namespace {

// The switch's focus target, kept from frame to frame under its id.
struct SwitchFocus {
  FocusHandle handle;
};

// The height is the knob plus an inset on both sides, 16 + 2 * 2 = 20. The knob's left edge is at
// 2 when off and at 36 - 16 - 2 = 18 when on.
constexpr float kWidth = 36, kHeight = 20, kKnob = 16, kInset = 2;

}  // namespace

AnyElement Switch::render(Window& window, App& app) && {
  const Theme& theme = Theme::global(app);
  auto focus = window.use_keyed_state<SwitchFocus>(
      id_, app, [](Window&, App& a) { return SwitchFocus{a.focus_handle().tab_stop(true)}; });
  FocusHandle handle = focus.read(app).handle;
  const bool on = checked_;
  const Hsla track = on ? theme.color("primary.background") : theme.color("input.border");
  auto knob = div()
                  .absolute()
                  .top(px(kInset))
                  .left(px(on ? kWidth - kKnob - kInset : kInset))
                  .w(px(kKnob))
                  .h(px(kKnob))
                  .rounded(px(kKnob / 2))
                  .bg(theme.color("background"));
  auto el = div()
                .id(id_)
                .relative()
                .flex_none()
                .w(px(kWidth))
                .h(px(kHeight))
                .rounded(px(kHeight / 2))
                .bg(track)
                .role(Role::Switch)
                .aria_checked(on)
                .opacity(disabled_ ? 0.5f : 1.0f)
                .child(std::move(knob));
  // Returning here leaves out focus tracking as well as the handlers, so such a switch still shows
  // its value but takes no clicks or keys.
  if (disabled_ || !on_click_) return el;
  // The click and key handlers each need the callback, so they share ownership of it.
  auto toggle = std::make_shared<ClickFn>(std::move(*on_click_));
  return std::move(el)
      .track_focus(handle)
      .cursor(CursorStyle::PointingHand)
      .focus_visible(
          [&](StyleRefinement s) { return std::move(s).border_color(theme.color("ring")); })
      .on_click([toggle, on](const ClickEvent&, Window& w, App& a) { (*toggle)(!on, w, a); })
      .on_key_down([toggle, on](const KeyDownEvent& e, Window& w, App& a) {
        const auto& m = e.keystroke.modifiers;
        // Chords with a modifier and keys other than these two return before stop_propagation, so
        // they stay available to handlers further out.
        if (m.control || m.alt || m.platform || m.shift) return;
        if (e.keystroke.key != "space" && e.keystroke.key != "enter") return;
        w.stop_propagation();
        (*toggle)(!on, w, a);
      });
}

}  // namespace gui::widgets
