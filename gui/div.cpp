#include "gui/div.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "gui/executor.h"

namespace gui {

namespace {

constexpr auto tooltip_delay = std::chrono::milliseconds(500);

// The clip of children: the padding box, per clipping axis.
std::optional<Bounds<Pixels>> child_mask(const Style& style, Bounds<Pixels> bounds) {
  if (style.overflow.x == Overflow::Visible && style.overflow.y == Overflow::Visible)
    return std::nullopt;
  constexpr Pixels far = 1e9f;
  const Edges<Pixels>& b = style.border_widths;
  Bounds<Pixels> m{{-far, -far}, {2 * far, 2 * far}};
  if (style.overflow.x != Overflow::Visible) {
    m.origin.x = bounds.left() + b.left;
    m.size.width = std::max(0.0f, bounds.size.width - b.left - b.right);
  }
  if (style.overflow.y != Overflow::Visible) {
    m.origin.y = bounds.top() + b.top;
    m.size.height = std::max(0.0f, bounds.size.height - b.top - b.bottom);
  }
  return m;
}

}  // namespace

Div::~Div() = default;

Div& Div::operator=(Div&& other) noexcept {
  if (this != &other) {
    std::destroy_at(this);
    std::construct_at(this, std::move(other));
  }
  return *this;
}

Div&& Div::key_context(std::string_view context) && {
  auto c = KeyContext::parse(context);
  if (!c) detail::fatal("invalid key context");
  extras().context = std::move(*c);
  return std::move(*this);
}

bool Div::has_mouse_listeners() const {
  if (!mouse_down_.empty() || !click_.empty()) return true;
  if (!extras_) return false;
  const Extras& x = *extras_;
  return !x.mouse_up.empty() || !x.mouse_move.empty() || !x.capture_mouse_down.empty() || x.focus;
}

bool Div::is_scroll_container() const {
  return style_.overflow.x == Overflow::Scroll || style_.overflow.y == Overflow::Scroll;
}

bool Div::needs_hitbox() const {
  if (has_mouse_listeners() || style_.cursor || behavior_ != HitboxBehavior::Normal ||
      is_scroll_container()) {
    return true;
  }
  if (!extras_) return false;
  const Extras& x = *extras_;
  return x.hover_fn || !x.scroll_wheel.empty() || x.hover || x.active || x.group || x.tooltip ||
         !x.drop.empty() || x.drag_over || !x.pinch.empty() || x.control_area;
}

LayoutId Div::request_layout(Window& window, App& app) {
  if (!id_ && (!click_.empty() ||
               (extras_ && (extras_->active || extras_->hover_fn || extras_->tooltip)))) {
    detail::fatal("on_click, active, on_hover and tooltip need an element id");
  }
  if (!id_ && is_scroll_container() && !(extras_ && extras_->scroll)) {
    detail::fatal("a scrolling element needs an element id or a tracked scroll handle");
  }
  auto body = [&] {
    SmallVec<LayoutId, 8> ids;
    window.with_text_style(style_.text, [&] {
      for (AnyElement& c : children_) ids.push_back(c.request_layout(window, app));
    });
    layout_id_ = window.request_layout(style_, ids.span());
  };
  if (id_) {
    window.with_id(*id_, body);
  } else {
    body();
  }
  return layout_id_;
}

Point<> Div::scroll_children(Bounds<Pixels> bounds, Window& window) {
  ScrollHandle handle = extras_ && extras_->scroll ? *extras_->scroll : state_->scroll;
  ScrollHandle::State& st = handle.state();
  const Edges<Pixels>& b = style_.border_widths;
  const Bounds<Pixels> viewport{{bounds.left() + b.left, bounds.top() + b.top},
                                {std::max(0.0f, bounds.size.width - b.left - b.right),
                                 std::max(0.0f, bounds.size.height - b.top - b.bottom)}};
  const Pixels rem = window.rem_size();
  const Pixels pad_right = resolve_px(style_.padding.right, viewport.size.width, rem);
  const Pixels pad_bottom = resolve_px(style_.padding.bottom, viewport.size.width, rem);
  Size<Pixels> content = viewport.size;
  for (const AnyElement& c : children_) {
    Bounds<Pixels> cb = window.layout_bounds(c.layout_id());
    content.width = std::max(content.width, cb.right() - viewport.left() + pad_right);
    content.height = std::max(content.height, cb.bottom() - viewport.top() + pad_bottom);
  }
  st.viewport = viewport;
  st.content = content;
  Point<> max = handle.max_offset();
  st.offset.x = style_.overflow.x == Overflow::Scroll ? std::clamp(st.offset.x, 0.0f, max.x) : 0;
  st.offset.y = style_.overflow.y == Overflow::Scroll ? std::clamp(st.offset.y, 0.0f, max.y) : 0;
  active_scroll_ = handle;
  return st.offset;
}

void Div::prepaint(Bounds<Pixels> bounds, Window& window, App& app) {
  auto body = [&] {
    if (id_) {
      state_ = window.with_element_state<std::shared_ptr<InteractiveState>>(
          [](std::optional<std::shared_ptr<InteractiveState>> s, Window&) {
            auto state = s ? std::move(*s) : std::make_shared<InteractiveState>();
            return std::pair{state, state};
          });
    }
    if (needs_hitbox()) {
      hitbox_ = window.insert_hitbox(bounds, behavior_);
      if (has_mouse_listeners()) window.mark_interactive(*hitbox_);
      if (extras_ && extras_->control_area)
        window.set_window_control_area(*hitbox_, *extras_->control_area);
      if (extras_ && extras_->focus) window.track_focus(*extras_->focus, *hitbox_);
    }
    if (extras_) {
      for (auto& f : extras_->on_layout) f(bounds, window, app);
    }

    std::optional<Bounds<Pixels>> mask = child_mask(style_, bounds);
    Point<> scroll;
    if (is_scroll_container()) scroll = scroll_children(bounds, window);
    const bool node =
        extras_ && (extras_->focus || extras_->context || !extras_->listeners.empty());
    if (node) {
      window.push_dispatch_node(extras_->focus ? &*extras_->focus : nullptr,
                                extras_->context ? &*extras_->context : nullptr,
                                std::move(extras_->listeners));
    }
    auto children = [&] {
      window.with_text_style(style_.text, [&] {
        window.with_content_mask(mask, [&] {
          window.with_element_offset({-scroll.x, -scroll.y}, [&] {
            for (AnyElement& c : children_) c.prepaint(window, app);
          });
        });
      });
    };
    if (extras_ && extras_->group && hitbox_) {
      window.with_group(*extras_->group, hitbox_->id, children);
    } else {
      children();
    }
    if (node) window.pop_dispatch_node();
  };
  if (id_) {
    window.with_id(*id_, body);
  } else {
    body();
  }
}

void Div::paint(Bounds<Pixels> bounds, Window& window, App& app) {
  auto body = [&] {
    const bool hovered = hitbox_ && hitbox_->is_hovered(window);
    const bool active = state_ && state_->active;
    const Extras* x = extras_.get();
    const auto* group_hover = x && x->group_hover ? &*x->group_hover : nullptr;
    const StyleRefinement* hover = x && x->hover ? &*x->hover : nullptr;
    const StyleRefinement* active_style = x && x->active ? &*x->active : nullptr;
    bool group_hovered = false;
    if (group_hover) {
      if (auto g = window.group_hitbox(group_hover->first)) group_hovered = window.is_hovered(*g);
    }
    const bool focused = extras_ && extras_->focus && extras_->focus->is_focused(window);
    const bool focus_visible = focused && extras_->focus_visible && window.is_focus_visible();
    const bool drag_over = extras_ && extras_->drag_over && hovered && window.dragged_paths();
    const Style* style = &style_;
    // Made only when a state style applies: most divs paint with their own style.
    std::optional<Style> refined;
    if ((hovered && hover) || (active && active_style) || group_hovered || focus_visible ||
        drag_over) {
      refined.emplace(style_);
      if (group_hovered) group_hover->second.apply_to(*refined);
      if (hovered && hover) hover->apply_to(*refined);
      if (drag_over) x->drag_over->apply_to(*refined);
      if (focus_visible) x->focus_visible->apply_to(*refined);
      if (active && active_style) active_style->apply_to(*refined);
      style = &*refined;
    }
    if (style->visibility == Visibility::Hidden) return;

    const bool recording = window.recording() && id_;
    if (recording) {
      ElementSnapshot snap;
      snap.bounds = bounds;
      snap.background = style->background;
      snap.border_color = style->border_color;
      TextStyle t = window.text_style();
      style->text.apply_to(t, window.rem_size());
      snap.text_color = t.color;
      snap.shadows = style->box_shadow;
      snap.opacity = style->opacity * window.element_opacity();
      snap.hovered = hovered;
      snap.active = active;
      snap.focused = focused;
      if (extras_) snap.a11y = extras_->a11y;
      window.begin_record(std::move(snap));
    }

    // Before the children: capture runs in paint order and bubbling in reverse, so an
    // element's listeners must come before its descendants'.
    register_listeners(window);

    std::optional<float> opacity;
    if (style->opacity != 1) opacity = style->opacity;
    window.with_element_opacity(opacity, [&] {
      Corners<Pixels> radii =
          resolve_corner_radii(style->corner_radii, bounds.size, window.rem_size());
      if (!style->box_shadow.empty()) window.paint_shadows(bounds, radii, style->box_shadow);
      window.paint_quad(PaintQuad{bounds, radii, style->background.value_or(Background{}),
                                  style->border_widths, style->border_color});
      std::optional<Bounds<Pixels>> mask = child_mask(*style, bounds);
      auto children = [&] {
        window.with_text_style(style->text, [&] {
          window.with_content_mask(mask, [&] {
            for (AnyElement& c : children_) c.paint(window, app);
          });
        });
      };
      if (x && x->group && hitbox_) {
        window.with_group(*x->group, hitbox_->id, children);
      } else {
        children();
      }
    });
    if (recording) window.end_record();
  };
  if (id_) {
    window.with_id(*id_, body);
  } else {
    body();
  }
}

void Div::register_listeners(Window& window) {
  if (!hitbox_) return;
  if (style_.cursor) window.set_cursor_style(*style_.cursor, *hitbox_);
  // The listeners keep the hitbox's id alone, all that hover needs: it keeps most of them
  // within the listener's inline room, with no allocation per listener per frame.
  const HitboxId hitbox = hitbox_->id;
  Extras* x = extras_.get();
  // Capture listeners run in registration order: capture, press, release, move, wheel, hover
  // and click, whether a listener is kept inline or among the extras.
  if (x) {
    for (auto& f : x->capture_mouse_down) {
      window.on_mouse_event<MouseDownEvent>([hitbox, f = std::move(f)](const MouseDownEvent& e,
                                                                       DispatchPhase phase,
                                                                       Window& w, App& a) mutable {
        if (phase == DispatchPhase::Capture && w.is_hovered(hitbox)) f(e, w, a);
      });
    }
  }
  for (auto& l : mouse_down_) {
    window.on_mouse_event<MouseDownEvent>(
        [hitbox, button = l.button, f = std::move(l.fn)](
            const MouseDownEvent& e, DispatchPhase phase, Window& w, App& a) mutable {
          if (phase == DispatchPhase::Bubble && e.button == button && w.is_hovered(hitbox))
            f(e, w, a);
        });
  }
  if (x) {
    for (auto& l : x->mouse_up) {
      window.on_mouse_event<MouseUpEvent>(
          [hitbox, button = l.button, f = std::move(l.fn)](
              const MouseUpEvent& e, DispatchPhase phase, Window& w, App& a) mutable {
            if (phase == DispatchPhase::Bubble && e.button == button && w.is_hovered(hitbox))
              f(e, w, a);
          });
    }
    for (auto& f : x->mouse_move) {
      window.on_mouse_event<MouseMoveEvent>([hitbox, f = std::move(f)](const MouseMoveEvent& e,
                                                                       DispatchPhase phase,
                                                                       Window& w, App& a) mutable {
        if (phase == DispatchPhase::Bubble && w.is_hovered(hitbox)) f(e, w, a);
      });
    }
    for (auto& f : x->scroll_wheel) {
      window.on_mouse_event<ScrollWheelEvent>(
          [hitbox, f = std::move(f)](const ScrollWheelEvent& e, DispatchPhase phase, Window& w,
                                     App& a) mutable {
            if (phase == DispatchPhase::Bubble && w.is_hovered(hitbox)) f(e, w, a);
          });
    }
    if (x->hover_fn && state_) {
      auto shared =
          std::allocate_shared<HoverFn>(detail::PoolAllocator<HoverFn>(), std::move(*x->hover_fn));
      auto check = [hitbox, state = state_, shared](DispatchPhase phase, Window& w, App& a) {
        if (phase != DispatchPhase::Capture) return;
        bool now = w.is_hovered(hitbox);
        if (now != state->hovered) {
          state->hovered = now;
          (*shared)(now, w, a);
        }
      };
      window.on_mouse_event<MouseMoveEvent>([check](const MouseMoveEvent&, DispatchPhase phase,
                                                    Window& w,
                                                    App& a) mutable { check(phase, w, a); });
      window.on_mouse_event<MouseExitEvent>([check](const MouseExitEvent&, DispatchPhase phase,
                                                    Window& w,
                                                    App& a) mutable { check(phase, w, a); });
    }
  }
  const bool tracks_active = x && x->active;
  if ((!click_.empty() || tracks_active) && state_) {
    auto state = state_;
    window.on_mouse_event<MouseDownEvent>([hitbox, state, tracks_active](const MouseDownEvent& e,
                                                                         DispatchPhase phase,
                                                                         Window& w, App&) {
      if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !w.is_hovered(hitbox))
        return;
      state->pending_down = e;
      if (tracks_active) {
        state->active = true;
        w.refresh();
      }
    });
    window.on_mouse_event<MouseUpEvent>(
        [hitbox, state](const MouseUpEvent& e, DispatchPhase phase, Window& w, App&) {
          if (phase != DispatchPhase::Capture || e.button != MouseButton::Left) return;
          if (state->active) {
            state->active = false;
            w.refresh();
          }
          if (state->pending_down && !w.is_hovered(hitbox)) state->pending_down.reset();
        });
    if (!click_.empty()) {
      // The list moves into the listener (within its inline room): no allocation.
      window.on_mouse_event<MouseUpEvent>(
          [hitbox, state, listeners = std::move(click_)](const MouseUpEvent& e, DispatchPhase phase,
                                                         Window& w, App& a) mutable {
            if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left ||
                !w.is_hovered(hitbox))
              return;
            if (!state->pending_down) return;
            ClickEvent click{*state->pending_down, e};
            state->pending_down.reset();
            for (auto& f : listeners) f(click, w, a);
          });
    }
  }
  register_extra_listeners(window, hitbox);
}

void Div::register_extra_listeners(Window& window, HitboxId hitbox) {
  if (active_scroll_) {
    const bool scroll_x = style_.overflow.x == Overflow::Scroll,
               scroll_y = style_.overflow.y == Overflow::Scroll;
    window.on_mouse_event<ScrollWheelEvent>(
        [hitbox, handle = *active_scroll_, scroll_x, scroll_y](
            const ScrollWheelEvent& e, DispatchPhase phase, Window& w, App&) {
          if (phase != DispatchPhase::Bubble || !w.is_hovered(hitbox)) return;
          Point<> d = e.delta.value;
          if (e.delta.kind == ScrollDelta::Kind::Lines)
            d = {d.x * scroll_line_height, d.y * scroll_line_height};
          // A plain wheel scrolls a container that only scrolls sideways.
          if (scroll_x && !scroll_y && d.x == 0) d.x = d.y;
          ScrollHandle::State& st = handle.state();
          Point<> max = handle.max_offset();
          Point<> next = st.offset;
          if (scroll_x) next.x = std::clamp(st.offset.x - d.x, 0.0f, max.x);
          if (scroll_y) next.y = std::clamp(st.offset.y - d.y, 0.0f, max.y);
          // At its end a container lets the wheel go on to the one around it.
          if (next == st.offset) return;
          st.offset = next;
          w.refresh();
          w.stop_propagation();
        });
  }
  if (!extras_) return;
  for (auto& f : extras_->pinch) {
    window.on_mouse_event<PinchEvent>([hitbox, f = std::move(f)](const PinchEvent& e,
                                                                 DispatchPhase phase, Window& w,
                                                                 App& a) mutable {
      if (phase == DispatchPhase::Bubble && w.is_hovered(hitbox)) f(e, w, a);
    });
  }
  if (!extras_->drop.empty()) {
    auto listeners = std::make_shared<std::vector<DropFn>>(std::move(extras_->drop));
    window.on_mouse_event<FileDropEvent>(
        [hitbox, listeners](const FileDropEvent& e, DispatchPhase phase, Window& w, App& a) {
          if (phase != DispatchPhase::Bubble || e.kind != FileDropEvent::Kind::Submit ||
              !w.is_hovered(hitbox))
            return;
          for (auto& f : *listeners) f(e.paths, w, a);
          // The innermost drop target takes the files.
          w.stop_propagation();
        });
  }
  if (extras_->tooltip && state_) {
    auto builder = extras_->tooltip;
    auto leave = [](InteractiveState& s, Window& w) {
      s.tooltip_delay = {};
      s.tooltip_suppressed = false;
      w.hide_tooltip(&s);
    };
    window.on_mouse_event<MouseMoveEvent>(
        [hitbox, builder, state = state_, leave](const MouseMoveEvent& e, DispatchPhase phase,
                                                 Window& w, App& a) {
          if (phase != DispatchPhase::Capture) return;
          if (!w.is_hovered(hitbox)) {
            leave(*state, w);
            return;
          }
          if (state->tooltip_suppressed || e.pressed_button || w.tooltip_shown_by(state.get()))
            return;
          // The pointer must rest: each move starts the delay again.
          std::weak_ptr<InteractiveState> weak = state;
          state->tooltip_delay =
              a.spawn([handle = w.handle(), weak, builder](AsyncApp cx) -> Task<void> {
                co_await cx.background_executor().timer(tooltip_delay);
                (void)cx.update([&](App& app) {
                  (void)handle.update(app, [&](Window& win, App&) {
                    if (auto s = weak.lock()) win.show_tooltip(*builder, s);
                  });
                });
              });
        });
    window.on_mouse_event<MouseDownEvent>(
        [hitbox, state = state_](const MouseDownEvent&, DispatchPhase phase, Window& w, App&) {
          if (phase != DispatchPhase::Capture) return;
          state->tooltip_delay = {};
          if (w.is_hovered(hitbox)) state->tooltip_suppressed = true;
          w.hide_tooltip(state.get());
        });
    window.on_mouse_event<MouseExitEvent>(
        [state = state_, leave](const MouseExitEvent&, DispatchPhase phase, Window& w, App&) {
          if (phase == DispatchPhase::Capture) leave(*state, w);
        });
  }
}

}  // namespace gui
