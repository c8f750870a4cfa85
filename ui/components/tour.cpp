/*
 * Runs a guided tour over a window: it finds the recorded bounds of the current step's target,
 * dims everything around them and places a bubble alongside. Views record bounds in a shared map,
 * and render looks them up; a step whose target has none is retried for a few frames and then
 * passed over. Buttons and keys go through next, back and end, which change the current step and
 * ask for a new render. While the overlay is up, a check in each frame compares the bounds used
 * with the latest recorded ones and redraws if they differ.
 */
#include "ui/components/tour.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <fmt/format.h>

#include "gui/animation.h"
#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/overlay.h"
#include "ui/components/button.h"
#include "ui/components/toast.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace ui::components::tour {
namespace {

using gui::px;

// Used both for placement and as the bubble's real width, so the two agree.
constexpr float kBubbleWidth = 300;
// The height placement assumes; the bubble itself is as tall as its texts make it.
constexpr float kBubbleHeight = 190;
// The gap separates target and bubble; the margin is the least distance between bubble and window
// edge.
constexpr float kGap = 16;
constexpr float kMargin = 8;
// How far the scrims' hole and the ring reach past the target.
constexpr float kHole = 4;
// Renders of a step without target bounds before the tour moves on.
constexpr std::uint8_t kMissesBeforeSkip = 4;
constexpr auto kAppear = std::chrono::milliseconds(160);
constexpr auto kAppearReduced = std::chrono::milliseconds(80);
// How far the bubble rises into place while it fades in.
constexpr float kRise = 8;

// A soft shadow below and a thin edge around the bubble, light in dark mode so that it stands out.
std::vector<gui::BoxShadow> bubble_shadows(bool dark) {
  if (dark) {
    return {{gui::black().opacity(0.6f), {0, 20}, 60, 0},
            {gui::white().opacity(0.08f), {0, 0}, 0, 1}};
  }
  return {{gui::black().opacity(0.18f), {0, 16}, 48, 0},
          {gui::black().opacity(0.06f), {0, 0}, 0, 1}};
}

// One dimming rectangle that also keeps the mouse from what lies under it. Sizes below zero become
// zero: a target at y = 2 would give the strip above it a height of 2 - 4 = -2.
gui::AnyElement scrim(float left, float top, float width, float height, gui::Hsla color) {
  return gui::div()
      .absolute()
      .left(px(left))
      .top(px(top))
      .w(px(std::max(width, 0.0f)))
      .h(px(std::max(height, 0.0f)))
      .bg(color)
      .occlude();
}

}  // namespace

void record_tour_target(gui::App& app, const gui::Window& window, std::string_view id,
                        gui::Bounds<gui::Pixels> bounds) {
  // The write goes through the shared map pointer, without updating the global itself. The window
  // id in the key keeps equal element ids in two windows apart.
  if (!app.has_global<TourTargets>()) app.set_global(TourTargets{});
  (*app.global<TourTargets>().bounds)[TourTargets::Key{window.id().value, std::string(id)}] =
      bounds;
}

std::optional<gui::Bounds<gui::Pixels>> tour_target_bounds(const gui::App& app,
                                                           const gui::Window& window,
                                                           std::string_view id) {
  const TourTargets* targets = app.try_global<TourTargets>();
  if (!targets) return std::nullopt;
  // Entries are never removed, so a miss means that the id has not been recorded for this window,
  // while a hit may be of an element no longer laid out.
  auto it = targets->bounds->find(TourTargets::Key{window.id().value, std::string(id)});
  if (it == targets->bounds->end()) return std::nullopt;
  return it->second;
}

gui::Point<> place_bubble(gui::Bounds<gui::Pixels> target, gui::Size<gui::Pixels> viewport) {
  const float x = target.origin.x, y = target.origin.y;
  const float w = target.size.width, h = target.size.height;
  const float W = viewport.width, H = viewport.height;
  float left = 0, top = 0;
  // In a 1000 x 700 window a target at (100, 50) of 80 x 30 needs 100 + 80 + 16 + 300 = 496,
  // within 992, so the bubble goes to (196, 50).
  if (W - kMargin >= x + w + kGap + kBubbleWidth) {
    left = x + w + kGap;
    top = y;
  } else if (x - kGap - kBubbleWidth >= kMargin) {
    // With the same target at x = 800 the right side would need 1196, so the bubble goes left, to
    // 800 - 316 = 484.
    left = x - kGap - kBubbleWidth;
    top = y;
  } else if (H >= y + h + kGap + kBubbleHeight) {
    // Centered under the target: in a window 600 wide, a target at x = 200 of width 200 leaves no
    // room at either side, and left becomes 200 + 100 - 150 = 150.
    left = x + w / 2 - kBubbleWidth / 2;
    top = y + h + kGap;
  } else {
    // The last resort is taken without a test; the clamps below bring the result back into the
    // window.
    left = x + w / 2 - kBubbleWidth / 2;
    top = y - kGap - kBubbleHeight;
  }
  // std::clamp needs lo <= hi: the upper bound is never below the margin.
  left = std::clamp(left, kMargin, std::max(W - kBubbleWidth - kMargin, kMargin));
  // In a window 300 tall the upper bound is 300 - 190 - 8 = 102, so a top of -106 becomes 8. In
  // one too short for the bubble both bounds are 8, and the bubble runs past the bottom.
  top = std::clamp(top, kMargin, std::max(H - kBubbleHeight - kMargin, kMargin));
  return {left, top};
}

Tour::Tour(gui::Context<Tour>& cx) : focus_handle(cx.focus_handle()) {}

void Tour::start(std::vector<TourStep> new_steps, gui::Window& window, gui::Context<Tour>& cx) {
  // A tour already running goes on untouched.
  if (new_steps.empty()) return;
  steps = std::move(new_steps);
  current = 0;
  missed_frames = 0;
  // A restart while the tour holds the focus keeps where the focus was before the first
  // start: recording the tour's own handle would leave the focus on the hidden overlay at
  // the end, where no key reaches anything.
  std::optional<gui::FocusHandle> focused = window.focused();
  if (!(focused && *focused == focus_handle)) {
    // Cleared first, so that when nothing has the focus an older handle is not given it at the
    // end.
    previous_focus.reset();
    // Held weakly, so the tour does not keep the handle of a view that goes away meanwhile.
    if (focused) previous_focus = focused->downgrade();
  }
  // Must follow the reading of the old focus above, which it replaces.
  window.focus(focus_handle);
  cx.notify();
}

void Tour::end(TourOutcome outcome, gui::Window& window, gui::Context<Tour>& cx) {
  if (!current) return;
  // Cleared before anything else happens, so a repeated call returns at the check above and each
  // run emits TourEnded once.
  current.reset();
  if (std::optional<gui::WeakFocusHandle> back = std::exchange(previous_focus, std::nullopt)) {
    // If the earlier holder has been released, the focus is not moved. The exchange above has
    // already emptied previous_focus, ready for the next start.
    if (std::optional<gui::FocusHandle> handle = back->upgrade()) window.focus(*handle);
  }
  cx.emit(TourEnded{outcome});
  cx.notify();
}

void Tour::next(gui::Window& window, gui::Context<Tour>& cx) {
  if (!current) return;
  if (*current + 1 < steps.size()) {
    current = *current + 1;
    // Each step gets the full number of tries to find its target.
    missed_frames = 0;
    cx.notify();
  } else {
    end(TourOutcome::Finished, window, cx);
  }
}

// The check for step 0 matters for the left key, which works even where no Back button is shown.
void Tour::back(gui::Context<Tour>& cx) {
  if (!current || *current == 0) return;
  current = *current - 1;
  missed_frames = 0;
  cx.notify();
}

void Tour::on_key_down(const gui::KeyDownEvent& event, gui::Window& window,
                       gui::Context<Tour>& cx) {
  const std::string& key = event.keystroke.key;
  if (key == "left") {
    back(cx);
  } else if (key == "right" || key == "enter") {
    next(window, cx);
  } else if (key == "escape") {
    end(TourOutcome::Skipped, window, cx);
  } else {
    // Returns before the key is stopped, so other handlers still see it.
    return;
  }
  window.stop_propagation();
}

gui::AnyElement Tour::render(gui::Window& window, gui::Context<Tour>& cx) {
  // While idle an empty element takes the overlay's place, so the host can render the tour in
  // every frame.
  if (!current || *current >= steps.size()) return gui::div();
  const std::size_t index = *current;
  const TourStep& step = steps[index];

  const std::optional<gui::Bounds<gui::Pixels>> found =
      tour_target_bounds(cx, window, step.target.view());
  if (!found) {
    // The target may not have been laid out yet: wait a few frames, then move on.
    if (++missed_frames < kMissesBeforeSkip) {
      // Renders 1 to 3 without bounds ask for another frame, since nothing else may cause one; the
      // fourth moves on.
      window.request_animation_frame();
    } else {
      missed_frames = 0;
      // Put off until after this render, because next changes the tour and may end it, moving the
      // focus and emitting an event. On the last step this ends the tour as Finished. The weak
      // handle covers a tour released before the callback runs.
      window.defer(cx, [weak = cx.weak_entity()](gui::Window& w, gui::App& a) {
        update_entity(
            weak, [&](Tour& t, gui::Context<Tour>& c) { t.next(w, c); }, a);
      });
    }
    return gui::div();
  }
  const gui::Bounds<gui::Pixels> target = *found;
  const float x = target.origin.x, y = target.origin.y;
  const float w = target.size.width, h = target.size.height;
  const gui::Size<gui::Pixels> viewport = window.viewport_size();
  const float W = viewport.width, H = viewport.height;
  const gui::Point<> at = place_bubble(target, viewport);

  const theme::AccentPalette& p = theme::accent_palette(cx);
  const texts::ComponentTexts& t = texts::component_texts();
  const gui::Entity<Tour> self = cx.entity();
  const gui::WeakEntity<Tour> weak = cx.weak_entity();
  const bool last = index + 1 == steps.size();

  // Follows a target that moves or resizes: the next frame places everything again.
  auto recheck_target = gui::canvas(
      [weak, id = step.target, target](gui::Bounds<gui::Pixels>, gui::Window& win, gui::App& a) {
        const auto now = tour_target_bounds(a, win, id.view());
        // Compares with the bounds this render used, since the views may have recorded newer ones
        // after it. Missing bounds count as a change too.
        if (now && now->origin.x == target.origin.x && now->origin.y == target.origin.y &&
            now->size.width == target.size.width && now->size.height == target.size.height) {
          return;
        }
        // Deferred so that the tour is not updated in the middle of drawing; the frame requested
        // below then shows the new place.
        a.defer([weak](gui::App& app) {
          update_entity(
              weak, [](Tour&, gui::Context<Tour>& c) { c.notify(); }, app);
        });
        win.request_animation_frame();
      },
      [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {});

  // Turns a function on the Tour into a button action: the click brings a window and an app, and
  // the update supplies the Tour and its context.
  auto run = [self](auto step_fn) {
    return window_action([self, step_fn](gui::Window& w, gui::App& a) {
      self.update(a, [&](Tour& tour, gui::Context<Tour>& c) { step_fn(tour, w, c); });
    });
  };
  // The empty growing element after Skip takes up the free width and pushes the other buttons to
  // the right.
  gui::Div buttons = gui::div();
  buttons = std::move(buttons)
                .mt(px(14))
                .flex()
                .flex_row()
                .items_center()
                .gap(px(8))
                .child(button::Button{
                    .id = "tour-skip",
                    .label = t.skip_tour,
                    .variant = button::ButtonVariant::Ghost,
                    .size = button::ButtonSize::Small,
                    .on_click = run([](Tour& tour, gui::Window& w, gui::Context<Tour>& c) {
                      tour.end(TourOutcome::Skipped, w, c);
                    })}.into_element())
                .child(gui::div().flex_grow(1).flex_shrink(1).flex_basis(px(0)));
  if (index > 0) {
    buttons = std::move(buttons).child(button::Button{
        .id = "tour-back",
        .label = t.back,
        .variant = button::ButtonVariant::Ghost,
        .size = button::ButtonSize::Small,
        .on_click = run([](Tour& tour, gui::Window&, gui::Context<Tour>& c) {
          tour.back(c);
        })}.into_element());
  }
  // The label changes to Done on the last step, but the action is the same: next ends the tour
  // there as Finished.
  buttons = std::move(buttons).child(button::Button{
      .id = "tour-next",
      .label = last ? t.done : t.next,
      .variant = button::ButtonVariant::Primary,
      .size = button::ButtonSize::Small,
      .on_click = run([](Tour& tour, gui::Window& w, gui::Context<Tour>& c) {
        tour.next(w, c);
      })}.into_element());

  // Counts from 1 for the reader: index 0 of 5 steps fills in 1 and 5.
  const std::string counter = texts::fill_placeholders(
      t.step_counter,
      {{"current", fmt::format("{}", index + 1)}, {"total", fmt::format("{}", steps.size())}});
  gui::Div bubble = gui::div();
  bubble = std::move(bubble)
               .id("coach")
               .absolute()
               .left(px(at.x))
               .top(px(at.y))
               .w(px(kBubbleWidth))
               .p(px(16))
               .rounded(px(12))
               .bg(p.surface)
               .shadow(bubble_shadows(p.dark))
               .occlude()
               .flex()
               .flex_col()
               .child(gui::div()
                          .text_size(px(12))
                          .line_height(px(16))
                          .font_weight(600)
                          .text_color(p.text_subtle)
                          .child(counter))
               .child(gui::div()
                          .mt(px(4))
                          .text_size(px(15))
                          .line_height(px(20))
                          .font_weight(600)
                          .text_color(p.text)
                          .child(step.title))
               .child(gui::div()
                          .mt(px(6))
                          .text_size(px(13))
                          .line_height(px(18))
                          .font_weight(400)
                          .text_color(p.text_muted)
                          .child(step.text))
               .child(std::move(buttons));
  const bool reduced = cx.reduced_motion();
  // Keyed by the step's index, so moving to another step fades its bubble in, while redraws within
  // a step do not start over.
  auto appearing = std::move(bubble).with_animation(
      gui::ElementId("coach", index),
      gui::Animation(reduced ? kAppearReduced : kAppear).with_easing(toast::ease_appear),
      [reduced](gui::Div d, float progress) {
        d = std::move(d).opacity(progress);
        // The bubble is placed by its top edge, so a top margin alone shifts it: 8 px lower at
        // progress 0, 4 at 0.5, in place at 1.
        if (!reduced) d = std::move(d).mt(px((1 - progress) * kRise));
        return d;
      });

  // The four scrims meet around the hole without overlapping, so no part is dimmed twice. For a
  // target at (100, 50) of 80 x 30 in a 1000 x 700 window, the top strip is 46 tall, the bottom
  // one starts at 84, and between them the left one is 96 wide and the right one starts at 184.
  // The ring and then the bubble are added after the scrims and so lie over them.
  auto overlay =
      gui::div()
          .id("tour")
          .relative()
          .w(px(W))
          .h(px(H))
          .track_focus(focus_handle)
          .on_key_down([weak](const gui::KeyDownEvent& e, gui::Window& win, gui::App& a) {
            update_entity(
                weak, [&](Tour& tour, gui::Context<Tour>& c) { tour.on_key_down(e, win, c); }, a);
          })
          .child(std::move(recheck_target))
          .child(scrim(0, 0, W, y - kHole, p.scrim))
          .child(scrim(0, y + h + kHole, W, H - (y + h + kHole), p.scrim))
          .child(scrim(0, y - kHole, x - kHole, h + 2 * kHole, p.scrim))
          .child(scrim(x + w + kHole, y - kHole, W - (x + w + kHole), h + 2 * kHole, p.scrim))
          .child(gui::div()
                     .absolute()
                     .left(px(x - kHole))
                     .top(px(y - kHole))
                     .w(px(w + 2 * kHole))
                     .h(px(h + 2 * kHole))
                     .border(2)
                     .border_color(p.accent)
                     .rounded(px(12)))
          .child(std::move(appearing));
  // Anchored at the window's origin, so that the target's window coordinates hold wherever the
  // host places the tour among its children.
  return gui::AnyElement(
      gui::deferred(gui::anchored().position({0, 0}).child(std::move(overlay))).priority(1));
}

}  // namespace ui::components::tour
