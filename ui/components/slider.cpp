#include "ui/components/slider.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "ui/component.h"
#include "ui/components/slider_edit.h"
#include "ui/components/slider_value.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace ui::components::slider {
namespace {

using gui::px;
using gui::relative;

// Values closer than this to the shown one are no change.
constexpr double kEpsilon = 2.220446049250313e-16;

// The value's typeface, made once: a family named by a literal is copied into a new shared
// string at each use, and every slider names it in every frame.
const gui::SharedString& value_font() {
  static const gui::SharedString family("Cascadia Mono");
  return family;
}

// Where the default and the value lie along the track, and the fill between a and b.
struct Fractions {
  float d = 0, f = 0, a = 0, b = 0;
};

Fractions fractions_of(double value, double min, double max, double default_value) {
  Fractions r;
  if (min < max) {
    const double range = max - min;
    r.d = static_cast<float>(std::clamp((default_value - min) / range, 0.0, 1.0));
    r.f = static_cast<float>(std::clamp((value - min) / range, 0.0, 1.0));
  }
  if (min < default_value && default_value < max) {
    r.a = std::min(r.d, r.f);
    r.b = std::max(r.d, r.f);
  } else {
    r.b = r.f;
  }
  return r;
}

// The value under the pointer at window x, the track's whole width mapping to the range.
double value_at(float x, const gui::Bounds<gui::Pixels>& track, double min, double max) {
  const float t = std::clamp((x - track.origin.x) / std::max(track.size.width, 1.0f), 0.0f, 1.0f);
  // min + (max - min) can miss max by a rounding step; past the right end it is max itself.
  if (t >= 1) return max;
  return min + (max - min) * static_cast<double>(t);
}

gui::Background rail_background(TrackStyle style, const theme::AccentPalette& p) {
  switch (style) {
    case TrackStyle::Temperature:
      return gui::linear_gradient(90, gui::hsla(0.58f, 0.75f, 0.55f, 1),
                                  gui::hsla(0.14f, 0.9f, 0.55f, 1));
    case TrackStyle::Tint:
      return gui::linear_gradient(90, gui::hsla(0.33f, 0.65f, 0.45f, 1),
                                  gui::hsla(0.86f, 0.7f, 0.55f, 1));
    case TrackStyle::Plain:
      break;
  }
  return p.well;
}

// The ids of a slider's children, made once: an id made from a literal copies it into a new
// shared string, four times per slider per frame.
enum class Child { Label, Reset, Value, Track };
const gui::ElementId& child_id(Child child) {
  static const gui::ElementId ids[] = {"label", "reset", "value", "track"};
  return ids[static_cast<int>(child)];
}

// "<hint>: <value>", in one allocation: every slider names its value box in every frame.
std::string value_box_label(std::string_view hint, std::string_view text) {
  std::string label;
  label.reserve(hint.size() + 2 + text.size());
  label.append(hint).append(": ").append(text);
  return label;
}

}  // namespace

void Commit::operator()(double proposed, gui::Window& window, gui::App& app) const {
  double v = proposed;
  if (step > 0) v = std::round((v - min) / step) * step + min;
  assert(min <= max && "a slider's range runs from min to max");
  if (!(min <= max)) return;
  if (!on_change) return;
  v = std::clamp(v, min, max);
  if (std::fabs(v - value) > kEpsilon) (*on_change)(v, window, app);
}

gui::AnyElement Slider::into_element() && {
  // One element: it renders in its layout request and holds the div it made.
  return ui::rendered_div(std::move(*this));
}

gui::Div Slider::render(gui::Window& window, gui::App& app) && {
  // One state, kept under the slider's own id and made at its first render: the render looks
  // it up every frame, so the rest of what the slider keeps lives in it rather than in
  // states of their own, and no key is spelled out anew each time.
  const gui::Entity<State> state =
      window.use_keyed_state<State>(id, app, [this](gui::Window&, gui::App& a) {
        return State{.focus = a.focus_handle().tab_stop(true),
                     .track_bounds = std::make_shared<BoundsCell>(),
                     .group = gui::SharedString("slider-" + id.to_string())};
      });
  // This render's commit operation, with what the handlers read besides, in one block.
  const SharedRender shared = std::allocate_shared<const RenderShared>(
      gui::detail::PoolAllocator<RenderShared>(),
      RenderShared{.commit = Commit{std::move(on_change), min, max, step, value},
                   .state = state,
                   .default_value = default_value,
                   .decimals = decimals});
  // The commit alone, for the edit field's handlers (a pointer into the same block).
  const SharedCommit commit_value(shared, &shared->commit);

  const theme::AccentPalette& p = theme::accent_palette(app);
  close_value_edit_on_focus_loss(state, commit_value, unit, window, app);
  const State& st = state.read(app);
  std::optional<std::string_view> unit_text;
  if (unit) unit_text = unit->view();
  std::string text = slider_value_text(value, decimals, unit_text);
  gui::SharedString group = st.group;

  gui::Div header = gui::div();
  // Styled in place: a div assigned to itself at each step pays for a move of its whole
  // style each time.
  std::move(header).flex().flex_row().items_center().gap(px(6));
  gui::Div label_element = gui::div();
  std::move(label_element)
      .id(child_id(Child::Label))
      .flex_1()
      .min_w(px(0))
      .text_size(px(13))
      .line_height(px(18))
      .font_weight(400)
      .text_color(p.text)
      .child(label);
  if (tip) std::move(label_element).tooltip(tooltip::Tip::builder(std::move(*tip)));
  std::move(header).child(std::move(label_element));

  // A press on the reset button or the value text leaves the focus where it is.
  auto keep_focus = [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) {
    w.prevent_default();
  };
  if (std::fabs(value - default_value) > kEpsilon) {
    const texts::ComponentTexts& t = texts::component_texts();
    std::move(header).child(
        gui::div()
            .id(child_id(Child::Reset))
            .w(px(22))
            .h(px(22))
            .flex()
            .items_center()
            .justify_center()
            .rounded(px(4))
            .text_color(p.text_subtle)
            .invisible()
            .group_hover(group, [](gui::StyleRefinement s) { return std::move(s).visible(); })
            .cursor(gui::CursorStyle::PointingHand)
            .hover_deferred([text = p.text, bg = p.hover_overlay](gui::StyleRefinement s) {
              return std::move(s).text_color(text).bg(bg);
            })
            .role(gui::Role::Button)
            .aria_label(std::string(t.reset))
            .tooltip(reset_tooltip())
            .on_mouse_down(gui::MouseButton::Left, keep_focus)
            .on_click([shared](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
              shared->commit(shared->default_value, w, a);
            })
            // The icon's own element, without a component around it: an icon renders
            // from its path and style alone.
            .child(gui::widgets::icon(gui::widgets::IconName::RotateCcw)
                       .size(px(14))
                       .render(window, app)));
  }

  if (st.editor) {
    header =
        std::move(header).child(gui::div()
                                    .w(px(64))
                                    .h(px(24))
                                    .px(px(6))
                                    .flex()
                                    .items_center()
                                    .rounded(px(4))
                                    .border_1()
                                    .border_color(p.accent)
                                    .bg(p.surface)
                                    .text_size(px(12))
                                    .line_height(px(16))
                                    .font_weight(400)
                                    .capture_key_down(on_edit_key(unit, state, commit_value, value))
                                    .child(gui::widgets::text_input(*st.editor, window, app)));
  } else {
    std::move(header).child(
        gui::div()
            .id(child_id(Child::Value))
            .min_w(px(42))
            .h(px(22))
            .px(px(6))
            .flex()
            .items_center()
            .justify_end()
            .rounded(px(4))
            .text_size(px(12))
            .line_height(px(16))
            .font_weight(400)
            .font_family(value_font())
            .text_color(p.text_muted)
            .cursor(gui::CursorStyle::PointingHand)
            .hover_deferred([text = p.text, bg = p.well](gui::StyleRefinement s) {
              return std::move(s).text_color(text).bg(bg);
            })
            .role(gui::Role::Button)
            .aria_label(value_box_label(texts::component_texts().typed_value_hint, text))
            .tooltip(typed_value_hint_tooltip())
            .on_mouse_down(gui::MouseButton::Left, keep_focus)
            .on_click(begin_value_edit(shared))
            .child(text));
  }

  const Fractions fr = fractions_of(value, min, max, default_value);
  gui::Div track = gui::div();
  std::move(track)
      .id(child_id(Child::Track))
      .relative()
      .h(px(18))
      .w_full()
      .rounded(px(4))
      .cursor(gui::CursorStyle::PointingHand)
      .track_focus(st.focus)
      .focus_visible_deferred(
          [ring = FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); })
      .role(gui::Role::Slider)
      .aria_label(label.str())
      .aria_value(std::move(text))
      .aria_numeric_value(value)
      .on_mouse_down(
          gui::MouseButton::Left,
          [shared](const gui::MouseDownEvent& e, gui::Window& w, gui::App& a) {
            const Commit& commit = shared->commit;
            // The state's handle and cell, made with it and the same in every render.
            const State& s = shared->state.read(a);
            const gui::FocusHandle focus = s.focus;
            const SharedBoundsCell track_bounds = s.track_bounds;
            w.prevent_default();
            w.focus(focus);
            if (e.click_count >= 2) {
              commit(shared->default_value, w, a);
              return;
            }
            if (track_bounds->bounds) {
              commit(value_at(e.position.x, *track_bounds->bounds, commit.min, commit.max), w, a);
            }
            shared->state.update(a, [](State& st, gui::Context<State>& cx) {
              st.dragging = true;
              cx.notify();
            });
          })
      .on_key_down([shared](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
        const Commit& commit = shared->commit;
        const std::string& key = e.keystroke.key;
        const double s = e.keystroke.modifiers.shift ? 10 * commit.step : commit.step;
        double next;
        if (key == "right" || key == "up") {
          next = commit.value + s;
        } else if (key == "left" || key == "down") {
          next = commit.value - s;
        } else if (key == "home") {
          next = commit.min;
        } else if (key == "end") {
          next = commit.max;
        } else {
          return;
        }
        w.stop_propagation();
        commit(next, w, a);
      })
      .child(gui::div().absolute().left(px(0)).right(px(0)).top(px(7)).h(px(4)).rounded(px(4)).bg(
          rail_background(track_style, p)));
  if (min < default_value && default_value < max) {
    std::move(track).child(gui::div()
                               .absolute()
                               .left(relative(fr.d))
                               .top(px(4))
                               .w(px(1))
                               .h(px(10))
                               .bg(p.border_strong));
  }
  if (track_style == TrackStyle::Plain) {
    std::move(track).child(gui::div()
                               .absolute()
                               .left(relative(fr.a))
                               .w(relative(fr.b - fr.a))
                               .top(px(7))
                               .h(px(4))
                               .rounded(px(4))
                               .bg(p.text_muted));
  }
  std::move(track).child(
      gui::div()
          .absolute()
          .left(relative(fr.f))
          .ml(px(-8))
          .top(px(1))
          .w(px(16))
          .h(px(16))
          .rounded(px(9999))
          .bg(p.thumb)
          .shadow({{p.thumb_border, {0, 0}, 0, 1}, {p.thumb_shadow, {0, 1}, 3, 0}}));
  // While a drag is on, this frame's pointer moves and the release anywhere in the window
  // come here first, whatever lies under the pointer. An idle slider has no catcher at all, so
  // a column of them costs nothing per pointer movement and lays out one element less each.
  if (st.dragging) {
    std::move(track).child(
        gui::canvas([](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {},
                    [state, commit_value, track_bounds = st.track_bounds](
                        gui::Bounds<gui::Pixels>, gui::Window& w, gui::App&) {
                      w.on_mouse_event<gui::MouseMoveEvent>(
                          [commit_value, track_bounds](const gui::MouseMoveEvent& e,
                                                       gui::DispatchPhase phase, gui::Window& win,
                                                       gui::App& a) {
                            if (phase != gui::DispatchPhase::Capture ||
                                e.pressed_button != gui::MouseButton::Left || !track_bounds->bounds)
                              return;
                            (*commit_value)(value_at(e.position.x, *track_bounds->bounds,
                                                     commit_value->min, commit_value->max),
                                            win, a);
                          });
                      w.on_mouse_event<gui::MouseUpEvent>([state](const gui::MouseUpEvent& e,
                                                                  gui::DispatchPhase phase,
                                                                  gui::Window&, gui::App& a) {
                        if (phase != gui::DispatchPhase::Capture ||
                            e.button != gui::MouseButton::Left)
                          return;
                        state.update(a, [](State& s, gui::Context<State>& cx) {
                          s.dragging = false;
                          cx.notify();
                        });
                      });
                    })
            .absolute()
            .size_full());
  }

  return gui::div()
      .id(id)
      .flex()
      .flex_col()
      .w_full()
      .gap(px(2))
      .group(std::move(group))
      .child(std::move(header))
      // The track records where it was laid out, for the next press and drag step to read.
      .child(measured(std::move(track),
                      [cell = st.track_bounds](gui::Bounds<gui::Pixels> bounds, gui::Window&) {
                        cell->bounds = bounds;
                      }));
}

}  // namespace ui::components::slider
