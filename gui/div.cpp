#include "gui/div.h"

#include <algorithm>
#include <limits>

#include "gui/executor.h"

namespace gui {


bool Div::needs_hitbox() const {
  return !mouse_down_.empty() || !mouse_up_.empty() || !mouse_move_.empty() || !capture_mouse_down_.empty() ||
         !click_.empty() || hover_fn_ || !scroll_.empty() || hover_ || active_ || group_ || style_.cursor ||
         behavior_ != HitboxBehavior::Normal;
}

LayoutId Div::request_layout(Window& window, App& app) {
  if (!id_ && (!click_.empty() || active_ || hover_fn_)) {
    detail::fatal("on_click, active and on_hover need an element id");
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

void Div::prepaint(Bounds<Pixels> bounds, Window& window, App& app) {
  auto body = [&] {
    if (id_) {
      state_ = window.with_element_state<std::shared_ptr<InteractiveState>>(
          window.global_id(), [](std::optional<std::shared_ptr<InteractiveState>> s, Window&) {
            auto state = s ? std::move(*s) : std::make_shared<InteractiveState>();
            return std::pair{state, state};
          });
    }
    if (needs_hitbox()) hitbox_ = window.insert_hitbox(bounds, behavior_);
    for (auto& f : on_layout_) f(bounds, window, app);

    std::optional<Bounds<Pixels>> mask;
    if (style_.overflow.x == Overflow::Hidden || style_.overflow.y == Overflow::Hidden) {
      // Children are clipped to the padding box, per axis.
      constexpr Pixels far = 1e9f;
      const Edges<Pixels>& b = style_.border_widths;
      Bounds<Pixels> m{{-far, -far}, {2 * far, 2 * far}};
      if (style_.overflow.x == Overflow::Hidden) {
        m.origin.x = bounds.left() + b.left;
        m.size.width = std::max(0.0f, bounds.size.width - b.left - b.right);
      }
      if (style_.overflow.y == Overflow::Hidden) {
        m.origin.y = bounds.top() + b.top;
        m.size.height = std::max(0.0f, bounds.size.height - b.top - b.bottom);
      }
      mask = m;
    }
    auto children = [&] {
      window.with_text_style(style_.text, [&] {
        window.with_content_mask(mask, [&] {
          for (AnyElement& c : children_) c.prepaint(window, app);
        });
      });
    };
    if (group_ && hitbox_) {
      window.with_group(*group_, hitbox_->id, children);
    } else {
      children();
    }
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
    bool group_hovered = false;
    if (group_hover_) {
      if (auto g = window.group_hitbox(group_hover_->first)) group_hovered = window.is_hovered(*g);
    }
    const Style* style = &style_;
    Style refined;
    if ((hovered && hover_) || (active && active_) || (group_hovered && group_hover_)) {
      refined = style_;
      if (group_hovered) group_hover_->second.apply_to(refined);
      if (hovered && hover_) hover_->apply_to(refined);
      if (active && active_) active_->apply_to(refined);
      style = &refined;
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
      window.begin_record(std::move(snap));
    }

    // Before the children: capture runs in paint order and bubbling in reverse, so an
    // element's listeners must come before its descendants'.
    register_listeners(window);

    std::optional<float> opacity;
    if (style->opacity != 1) opacity = style->opacity;
    window.with_element_opacity(opacity, [&] {
      Corners<Pixels> radii = resolve_corner_radii(style->corner_radii, bounds.size, window.rem_size());
      if (!style->box_shadow.empty()) window.paint_shadows(bounds, radii, style->box_shadow);
      window.paint_quad(PaintQuad{bounds, radii, style->background.value_or(Background{}), style->border_widths,
                                  style->border_color});
      std::optional<Bounds<Pixels>> mask;
      if (style->overflow.x == Overflow::Hidden || style->overflow.y == Overflow::Hidden) {
        constexpr Pixels far = 1e9f;
        const Edges<Pixels>& b = style->border_widths;
        Bounds<Pixels> m{{-far, -far}, {2 * far, 2 * far}};
        if (style->overflow.x == Overflow::Hidden) {
          m.origin.x = bounds.left() + b.left;
          m.size.width = std::max(0.0f, bounds.size.width - b.left - b.right);
        }
        if (style->overflow.y == Overflow::Hidden) {
          m.origin.y = bounds.top() + b.top;
          m.size.height = std::max(0.0f, bounds.size.height - b.top - b.bottom);
        }
        mask = m;
      }
      auto children = [&] {
        window.with_text_style(style->text, [&] {
          window.with_content_mask(mask, [&] {
            for (AnyElement& c : children_) c.paint(window, app);
          });
        });
      };
      if (group_ && hitbox_) {
        window.with_group(*group_, hitbox_->id, children);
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
  const Hitbox hitbox = *hitbox_;
  if (style_.cursor) window.set_cursor_style(*style_.cursor, hitbox);

  for (auto& f : capture_mouse_down_) {
    window.on_mouse_event<MouseDownEvent>(
        [hitbox, f = std::move(f)](const MouseDownEvent& e, DispatchPhase phase, Window& w, App& a) mutable {
          if (phase == DispatchPhase::Capture && hitbox.is_hovered(w)) f(e, w, a);
        });
  }
  for (auto& l : mouse_down_) {
    window.on_mouse_event<MouseDownEvent>([hitbox, button = l.button, f = std::move(l.fn)](
                                              const MouseDownEvent& e, DispatchPhase phase, Window& w, App& a) mutable {
      if (phase == DispatchPhase::Bubble && e.button == button && hitbox.is_hovered(w)) f(e, w, a);
    });
  }
  for (auto& l : mouse_up_) {
    window.on_mouse_event<MouseUpEvent>([hitbox, button = l.button, f = std::move(l.fn)](
                                            const MouseUpEvent& e, DispatchPhase phase, Window& w, App& a) mutable {
      if (phase == DispatchPhase::Bubble && e.button == button && hitbox.is_hovered(w)) f(e, w, a);
    });
  }
  for (auto& f : mouse_move_) {
    window.on_mouse_event<MouseMoveEvent>(
        [hitbox, f = std::move(f)](const MouseMoveEvent& e, DispatchPhase phase, Window& w, App& a) mutable {
          if (phase == DispatchPhase::Bubble && hitbox.is_hovered(w)) f(e, w, a);
        });
  }
  for (auto& f : scroll_) {
    window.on_mouse_event<ScrollWheelEvent>(
        [hitbox, f = std::move(f)](const ScrollWheelEvent& e, DispatchPhase phase, Window& w, App& a) mutable {
          if (phase == DispatchPhase::Bubble && hitbox.is_hovered(w)) f(e, w, a);
        });
  }
  if (hover_fn_ && state_) {
    auto shared = std::make_shared<HoverFn>(std::move(*hover_fn_));
    auto check = [hitbox, state = state_, shared](DispatchPhase phase, Window& w, App& a) {
      if (phase != DispatchPhase::Capture) return;
      bool now = hitbox.is_hovered(w);
      if (now != state->hovered) {
        state->hovered = now;
        (*shared)(now, w, a);
      }
    };
    window.on_mouse_event<MouseMoveEvent>(
        [check](const MouseMoveEvent&, DispatchPhase phase, Window& w, App& a) mutable { check(phase, w, a); });
    window.on_mouse_event<MouseExitEvent>(
        [check](const MouseExitEvent&, DispatchPhase phase, Window& w, App& a) mutable { check(phase, w, a); });
  }
  if ((!click_.empty() || active_) && state_) {
    auto state = state_;
    const bool tracks_active = active_.has_value();
    window.on_mouse_event<MouseDownEvent>(
        [hitbox, state, tracks_active](const MouseDownEvent& e, DispatchPhase phase, Window& w, App&) {
          if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !hitbox.is_hovered(w)) return;
          state->pending_down = e;
          if (tracks_active) {
            state->active = true;
            w.refresh();
          }
        });
    window.on_mouse_event<MouseUpEvent>([hitbox, state](const MouseUpEvent& e, DispatchPhase phase, Window& w, App&) {
      if (phase != DispatchPhase::Capture || e.button != MouseButton::Left) return;
      if (state->active) {
        state->active = false;
        w.refresh();
      }
      if (state->pending_down && !hitbox.is_hovered(w)) state->pending_down.reset();
    });
    if (!click_.empty()) {
      auto listeners = std::make_shared<std::vector<ClickFn>>(std::move(click_));
      window.on_mouse_event<MouseUpEvent>(
          [hitbox, state, listeners](const MouseUpEvent& e, DispatchPhase phase, Window& w, App& a) {
            if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !hitbox.is_hovered(w)) return;
            if (!state->pending_down) return;
            ClickEvent click{*state->pending_down, e};
            state->pending_down.reset();
            for (auto& f : *listeners) f(click, w, a);
          });
    }
  }
}

}  // namespace gui
