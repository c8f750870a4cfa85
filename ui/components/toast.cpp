/*
 * Keeps one toast in an app-wide state and draws it as a card that fades in near the bottom of a
 * window. show_toast stores the toast, raises a counter and, unless the toast is sticky, starts a
 * timer that remembers that counter. The timer, the action button and the close button all hide
 * the toast through dismiss_toast, which empties the slot but leaves the counter alone. toast_view
 * reads the state at each call and builds the elements anew, so a change shows up through the
 * window refresh that follows it.
 */
#include "ui/components/toast.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "gui/animation.h"
#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace ui::components::toast {
namespace {

constexpr auto kShownFor = std::chrono::seconds(8);
constexpr auto kAppear = std::chrono::milliseconds(160);
// With reduced motion the card fades in over this shorter time and does not rise.
constexpr auto kAppearReduced = std::chrono::milliseconds(80);
// How far the card rises into place while it fades in.
constexpr float kRise = 12;

// Enter or space with a modifier held does not count, so such a combination is left for other key
// handlers.
bool is_plain_activation(const gui::KeyDownEvent& e) {
  return !e.keystroke.modifiers.any() && (e.keystroke.key == "enter" || e.keystroke.key == "space");
}

// Two layers: a wide, soft shadow below the card and an unblurred one without offset that draws a
// thin edge around it. The edge is white in dark mode, where a black one would hardly show.
std::vector<gui::BoxShadow> card_shadows(bool dark) {
  if (dark) {
    return {{gui::black().opacity(0.6f), {0, 20}, 60, 0},
            {gui::white().opacity(0.08f), {0, 0}, 0, 1}};
  }
  return {{gui::black().opacity(0.18f), {0, 16}, 48, 0},
          {gui::black().opacity(0.06f), {0, 0}, 0, 1}};
}

}  // namespace

// The x curve rises strictly over 0..1 (its slope 0.6 - 2.4t + 4.8t² has no zero), so bisection
// finds the one t for each x, and the y curve at that t is the result. For x = 0.2 it closes in on
// t = 0.5, since bx(0.5) = 0.075 + 0.125 = 0.2, and by(0.5) = 0.375 + 0.125 gives 0.5: half the
// change is done after a fifth of the time.
float ease_appear(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  auto bx = [](float t) { return 0.6f * t * (1 - t) * (1 - t) + t * t * t; };
  auto by = [](float t) { return 3 * t * t * (1 - t) + t * t * t; };
  float lo = 0, hi = 1;
  // Each pass halves the interval, so 24 of them leave a width of 2^-24, about the precision of a
  // float near 1.
  for (int i = 0; i < 24; ++i) {
    const float t = (lo + hi) / 2;
    if (bx(t) < x) {
      lo = t;
    } else {
      hi = t;
    }
  }
  return by((lo + hi) / 2);
}

void show_toast(Toast toast, gui::App& app) {
  if (!app.has_global<ToastState>()) app.set_global(ToastState{});
  // Read before the toast is moved into the state; the parameter must not be relied on afterwards.
  const bool sticky = toast.sticky;
  const std::uint64_t n = app.update_global<ToastState>([&](ToastState& s, gui::App&) {
    ++s.counter;
    // The toast it replaces goes, and its action with it: a dropped action never runs.
    s.current = std::move(toast);
    // The number of this toast, which the timer below compares with the latest one.
    return s.counter;
  });
  app.refresh_windows();
  if (sticky) return;
  // Never cancelled: a newer toast or the user's close leaves it nothing to hide.
  app.spawn([n](gui::AsyncApp cx) -> gui::Task<void> {
       co_await cx.background_executor().timer(kShownFor);
       (void)cx.update([n](gui::App& a) {
         // The state is looked up again after the wait, as it may have changed meanwhile. If toast
         // 3 is replaced by toast 4 after 5 s, the timer of 3 wakes at 8 s, finds 4 and does
         // nothing; toast 4 goes at 13 s by its own timer. If toast 3 was closed by hand, the
         // counter still matches, but dismiss_toast finds the slot empty.
         const ToastState* s = a.try_global<ToastState>();
         if (s && s->counter == n) dismiss_toast(a);
       });
     })
      .detach();
}

void dismiss_toast(gui::App& app) {
  const ToastState* s = app.try_global<ToastState>();
  // Covers both an app that has never shown a toast and a slot already emptied, so a second
  // dismissal is harmless.
  if (!s || !s->current) return;
  app.update_global<ToastState>([](ToastState& state, gui::App&) { state.current.reset(); });
  app.refresh_windows();
}

std::optional<gui::AnyElement> toast_view(gui::Window& window, gui::App& app) {
  const ToastState* state = app.try_global<ToastState>();
  if (!state || !state->current) return std::nullopt;
  const Toast& toast = *state->current;
  const std::uint64_t counter = state->counter;
  const bool sticky = toast.sticky;
  // The message and action are copied out of the global, because the elements and handlers built
  // from them can outlive the toast stored there.
  const gui::SharedString message = toast.message;
  const std::optional<ToastAction> action = toast.action;
  const theme::AccentPalette& p = theme::accent_palette(app);
  const gui::FocusHandle action_focus = element_focus_handle("toast-action", window, app);
  const gui::FocusHandle close_focus = element_focus_handle("toast-close", window, app);
  const auto dismiss_text = texts::component_texts().dismiss;

  const FocusRing focus_ring{p};

  gui::Div card = gui::div();
  // The counter in the id makes a replacing toast a different element from the one before it. The
  // card may shrink below its content's width, which lets the message wrap in a narrow window.
  card = std::move(card)
             .id(gui::ElementId("toast", counter))
             .occlude()
             .max_w(gui::px(560))
             .min_w(gui::px(0))
             .flex()
             .flex_row()
             .items_center()
             .gap(gui::px(12))
             .pt(gui::px(8))
             .pr(gui::px(8))
             .pb(gui::px(8))
             .pl(gui::px(sticky ? 12 : 14))
             .rounded(gui::px(12))
             .bg(p.toast_background)
             .text_color(p.toast_text)
             .text_size(gui::px(13))
             .line_height(gui::px(18))
             .font_weight(400)
             .shadow(card_shadows(p.dark));
  // The border and the icon share the danger color; the icon keeps its size however long the
  // message is.
  if (sticky) {
    card =
        std::move(card)
            .border(1)
            .border_color(p.toast_danger)
            .child(
                gui::div()
                    .flex_shrink_0()
                    .text_color(p.toast_danger)
                    .child(
                        gui::widgets::icon(gui::widgets::IconName::CircleAlert).size(gui::px(16))));
  }
  // The message takes the width left over by the icon and buttons, and wraps within it. One line
  // is 18 + 2 * 4 = 26 px tall, less than the 28 px buttons, so an ordinary one-line card is 28 +
  // 2 * 8 = 44 px tall.
  card = std::move(card).child(gui::div().flex_1().min_w(gui::px(0)).py(gui::px(4)).child(message));

  if (action) {
    // Each handler captures its own copy: dismiss_toast destroys the stored action before the
    // callback is called.
    WindowAction run = action->run;
    card = std::move(card).child(
        gui::div()
            .id("toast-action")
            .role(gui::Role::Button)
            .aria_label(action->label.str())
            .track_focus(action_focus)
            .focus_visible(focus_ring)
            .h(gui::px(28))
            .px(gui::px(10))
            .flex_shrink_0()
            .whitespace_nowrap()
            .flex()
            .flex_row()
            .items_center()
            .rounded(gui::px(6))
            .text_size(gui::px(13))
            .line_height(gui::px(18))
            .font_weight(500)
            .text_color(p.toast_text)
            .bg(p.toast_button)
            .hover([&](gui::StyleRefinement s) { return std::move(s).bg(p.toast_button_hover); })
            .cursor(gui::CursorStyle::PointingHand)
            // Hidden before the callback runs, so a toast the callback shows stays.
            .on_click([run](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
              dismiss_toast(a);
              if (run) (*run)(w, a);
            })
            .on_key_down([run](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
              if (!is_plain_activation(e)) return;
              // Stops the key so that handlers further up do not act on the same enter or space.
              w.stop_propagation();
              // The same order as for a click: hiding after the callback would remove a toast that
              // the callback had just shown.
              dismiss_toast(a);
              if (run) (*run)(w, a);
            })
            .child(action->label));
  }

  // Added whether or not there is an action; for a sticky toast without one this is the user's way
  // to close it.
  card = std::move(card).child(
      gui::div()
          .id("toast-close")
          .role(gui::Role::Button)
          .aria_label(std::string(dismiss_text))
          .track_focus(close_focus)
          .focus_visible(focus_ring)
          .w(gui::px(28))
          .h(gui::px(28))
          .flex_shrink_0()
          .flex()
          .items_center()
          .justify_center()
          .rounded(gui::px(6))
          .hover([&](gui::StyleRefinement s) { return std::move(s).bg(p.toast_button_hover); })
          .cursor(gui::CursorStyle::PointingHand)
          .tooltip(tooltip::Tip::builder({.title = dismiss_text}))
          .on_click([](const gui::ClickEvent&, gui::Window&, gui::App& a) { dismiss_toast(a); })
          .on_key_down([](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
            if (!is_plain_activation(e)) return;
            w.stop_propagation();
            dismiss_toast(a);
          })
          .child(gui::widgets::icon(gui::widgets::IconName::X).size(gui::px(14))));

  const bool reduced = app.reduced_motion();
  // Keyed by the counter, so a new toast runs its own appearance while redraws of the same toast
  // carry on with the one under way.
  auto animated = std::move(card).with_animation(
      gui::ElementId("toast", counter),
      gui::Animation(reduced ? kAppearReduced : kAppear).with_easing(ease_appear),
      [reduced](gui::Div d, float progress) {
        // The progress is already eased: with the 160 ms duration it reaches 0.5 after about 32
        // ms.
        d = std::move(d).opacity(progress);
        if (!reduced) {
          // The strip is held at the window's bottom and grows with the card's margins: the
          // bottom margin gives back what the top margin takes, so the top margin moves the
          // card down instead of the strip up.
          const float lowered = (1 - progress) * kRise;
          // At progress 0 the margins are 12 and -12, at 0.5 they are 6 and -6, at 1 both are 0;
          // their sum stays 0, so the strip's height does not change.
          d = std::move(d).mt(gui::px(lowered)).mb(gui::px(-lowered));
        }
        return d;
      });

  // A strip across the full width of its parent, 20 px above the bottom, centers the card; its
  // side padding keeps a wide card 16 px off the edges.
  return gui::AnyElement(gui::div()
                             .absolute()
                             .left(gui::px(0))
                             .right(gui::px(0))
                             .bottom(gui::px(20))
                             .px(gui::px(16))
                             .flex()
                             .flex_row()
                             .justify_center()
                             .child(std::move(animated)));
}

}  // namespace ui::components::toast
