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

// The parts of an element that listen to the mouse, handed from the element to the window
// when it paints. The press and click lists are made here by the element's builders, with
// room for one listener each in place; the rest is filled in at paint. The window keeps one
// listener for all of them: one listener per part made and dropped about seven listeners per button
// per frame, each with its own copy of the element's state. Each part runs where its own listener
// ran before: the element's parts were registered one after another, in the order below, so for
// each event the capture parts run in that order and the bubbling ones in reverse, and a part that
// stops propagation ends the event as it did between listeners.
struct Div::MouseParts : detail::Pooled {
  // What few elements have, in a block of its own: the parts are dropped with the frame
  // after next, and an empty list still costs its destructor.
  struct Rare : detail::Pooled {
    std::vector<MouseDownFn> capture_mouse_down;
    std::vector<ButtonListener<MouseUpFn>> mouse_up;
    std::vector<MouseMoveFn> mouse_move;
    std::vector<ScrollFn> scroll_wheel;
    std::optional<ScrollHandle> scroll;
    bool scroll_x = false, scroll_y = false;
    std::vector<PinchFn> pinch;
    std::vector<DropFn> drop;
  };
  HitboxId hitbox;
  bool clicks = false;  // the press/release pair that makes a click
  bool tracks_active = false;
  // For the hover, click and tooltip parts; borrowed like the element's own (the parts are
  // dropped with the frame after next, when the window has kept the state that long).
  InteractiveState* state = nullptr;
  SmallVec<ButtonListener<MouseDownFn>, 1> mouse_down;
  SmallVec<ClickFn, 1> click;
  std::optional<HoverFn> hover;
  std::shared_ptr<TooltipFn> tooltip;
  std::unique_ptr<Rare> rare;

  MouseEventBits events() const {
    MouseEventBits b = 0;
    if (!mouse_down.empty() || clicks || tooltip) b |= mouse_event_bit<MouseDownEvent>;
    if (clicks) b |= mouse_event_bit<MouseUpEvent>;
    if (hover || tooltip) b |= mouse_event_bit<MouseMoveEvent> | mouse_event_bit<MouseExitEvent>;
    if (rare) {
      if (!rare->capture_mouse_down.empty()) b |= mouse_event_bit<MouseDownEvent>;
      if (!rare->mouse_up.empty()) b |= mouse_event_bit<MouseUpEvent>;
      if (!rare->mouse_move.empty()) b |= mouse_event_bit<MouseMoveEvent>;
      if (!rare->scroll_wheel.empty() || rare->scroll) b |= mouse_event_bit<ScrollWheelEvent>;
      if (!rare->pinch.empty()) b |= mouse_event_bit<PinchEvent>;
      if (!rare->drop.empty()) b |= mouse_event_bit<FileDropEvent>;
    }
    return b;
  }

  void dispatch(MouseEventBits event, const void* e, DispatchPhase phase, Window& w, App& a) {
    const bool capture = phase == DispatchPhase::Capture;
    switch (event) {
      case mouse_event_bit<MouseDownEvent>:
        return capture ? capture_down(*static_cast<const MouseDownEvent*>(e), w, a)
                       : bubble_down(*static_cast<const MouseDownEvent*>(e), w, a);
      case mouse_event_bit<MouseUpEvent>:
        return capture ? capture_up(*static_cast<const MouseUpEvent*>(e), w)
                       : bubble_up(*static_cast<const MouseUpEvent*>(e), w, a);
      case mouse_event_bit<MouseMoveEvent>: {
        const auto& m = *static_cast<const MouseMoveEvent*>(e);
        if (capture) {
          if (hover) check_hover(w, a);
          if (tooltip && w.propagating()) tooltip_move(m, w, a);
        } else if (rare) {
          auto& move = rare->mouse_move;
          for (std::size_t i = move.size(); i-- > 0 && w.propagating();) {
            if (w.is_hovered(hitbox)) move[i](m, w, a);
          }
        }
        return;
      }
      case mouse_event_bit<MouseExitEvent>:
        if (capture) {
          if (hover) check_hover(w, a);
          if (tooltip && w.propagating()) leave(*state, w);
        }
        return;
      case mouse_event_bit<ScrollWheelEvent>:
        if (!capture && rare) bubble_wheel(*rare, *static_cast<const ScrollWheelEvent*>(e), w, a);
        return;
      case mouse_event_bit<PinchEvent>:
        if (!capture && rare) {
          const auto& p = *static_cast<const PinchEvent*>(e);
          auto& pinch = rare->pinch;
          for (std::size_t i = pinch.size(); i-- > 0 && w.propagating();) {
            if (w.is_hovered(hitbox)) pinch[i](p, w, a);
          }
        }
        return;
      case mouse_event_bit<FileDropEvent>: {
        const auto& d = *static_cast<const FileDropEvent*>(e);
        if (capture || !rare || d.kind != FileDropEvent::Kind::Submit || !w.is_hovered(hitbox))
          return;
        for (auto& f : rare->drop) f(d.paths, w, a);
        // The innermost drop target takes the files.
        w.stop_propagation();
        return;
      }
      default:
        return;
    }
  }

  void capture_down(const MouseDownEvent& e, Window& w, App& a) {
    if (rare) {
      for (auto& f : rare->capture_mouse_down) {
        if (!w.propagating()) return;
        if (w.is_hovered(hitbox)) f(e, w, a);
      }
    }
    if (tooltip && w.propagating()) {
      state->tooltip_delay = {};
      if (w.is_hovered(hitbox)) state->tooltip_suppressed = true;
      w.hide_tooltip(state);
    }
  }
  void bubble_down(const MouseDownEvent& e, Window& w, App& a) {
    if (clicks && e.button == MouseButton::Left && w.is_hovered(hitbox)) {
      state->pending_down = e;
      if (tracks_active) {
        state->active = true;
        w.refresh();
      }
    }
    for (std::size_t i = mouse_down.size(); i-- > 0 && w.propagating();) {
      if (e.button == mouse_down[i].button && w.is_hovered(hitbox)) mouse_down[i].fn(e, w, a);
    }
  }
  void capture_up(const MouseUpEvent& e, Window& w) {
    if (!clicks || e.button != MouseButton::Left) return;
    if (state->active) {
      state->active = false;
      w.refresh();
    }
    if (state->pending_down && !w.is_hovered(hitbox)) state->pending_down.reset();
  }
  void bubble_up(const MouseUpEvent& e, Window& w, App& a) {
    if (!click.empty() && e.button == MouseButton::Left && w.is_hovered(hitbox) &&
        state->pending_down) {
      ClickEvent c{*state->pending_down, e};
      state->pending_down.reset();
      for (auto& f : click) f(c, w, a);
    }
    if (!rare) return;
    auto& up = rare->mouse_up;
    for (std::size_t i = up.size(); i-- > 0 && w.propagating();) {
      if (e.button == up[i].button && w.is_hovered(hitbox)) up[i].fn(e, w, a);
    }
  }
  void bubble_wheel(Rare& r, const ScrollWheelEvent& e, Window& w, App& a) {
    const std::optional<ScrollHandle>& scroll = r.scroll;
    const bool scroll_x = r.scroll_x, scroll_y = r.scroll_y;
    if (scroll && w.is_hovered(hitbox)) {
      Point<> d = e.delta.value;
      if (e.delta.kind == ScrollDelta::Kind::Lines)
        d = {d.x * scroll_line_height, d.y * scroll_line_height};
      // A plain wheel scrolls a container that only scrolls sideways.
      if (scroll_x && !scroll_y && d.x == 0) d.x = d.y;
      ScrollHandle::State& st = scroll->state();
      Point<> max = scroll->max_offset();
      Point<> next = st.offset;
      if (scroll_x) next.x = std::clamp(st.offset.x - d.x, 0.0f, max.x);
      if (scroll_y) next.y = std::clamp(st.offset.y - d.y, 0.0f, max.y);
      // At its end a container lets the wheel go on to the one around it.
      if (next != st.offset) {
        st.offset = next;
        w.refresh();
        w.stop_propagation();
      }
    }
    for (std::size_t i = r.scroll_wheel.size(); i-- > 0 && w.propagating();) {
      if (w.is_hovered(hitbox)) r.scroll_wheel[i](e, w, a);
    }
  }
  void check_hover(Window& w, App& a) {
    const bool now = w.is_hovered(hitbox);
    if (now != state->hovered) {
      state->hovered = now;
      (*hover)(now, w, a);
    }
  }
  static void leave(InteractiveState& s, Window& w) {
    s.tooltip_delay = {};
    s.tooltip_suppressed = false;
    w.hide_tooltip(&s);
  }
  void tooltip_move(const MouseMoveEvent& e, Window& w, App& a) {
    if (!w.is_hovered(hitbox)) {
      leave(*state, w);
      return;
    }
    if (state->tooltip_suppressed || e.pressed_button || w.tooltip_shown_by(state)) return;
    // The pointer must rest: each move starts the delay again.
    std::weak_ptr<InteractiveState> weak = state->weak_from_this();
    state->tooltip_delay =
        a.spawn([handle = w.handle(), weak, builder = tooltip](AsyncApp cx) -> Task<void> {
          co_await cx.background_executor().timer(tooltip_delay);
          (void)cx.update([&](App& app) {
            (void)handle.update(app, [&](Window& win, App&) {
              if (auto s = weak.lock()) win.show_tooltip(*builder, s);
            });
          });
        });
  }
};

// Written out, not defaulted: `Div()` would otherwise zero the whole element before its
// members' own initializers run, for every div of every frame. Every member initializes
// itself.
Div::Div() noexcept {}  // NOLINT(modernize-use-equals-default)
Div::~Div() = default;
Div::Div(Div&&) noexcept = default;

Div& Div::operator=(Div&& other) noexcept {
  if (this != &other) {
    std::destroy_at(this);
    std::construct_at(this, std::move(other));
  }
  return *this;
}

Div::Extras& Div::make_extras() {
  // Not value-initialized (that zeroes the whole block first): every member initializes
  // itself.
  extras_ = std::make_unique_for_overwrite<Extras>();
  return *extras_;
}

Div::KeptStyles& Div::kept_styles() {
  Extras& x = extras();
  if (!x.kept) x.kept = std::make_unique<KeptStyles>();
  return *x.kept;
}

Div::Rare& Div::make_rare(Extras& x) {
  x.rare = std::make_unique_for_overwrite<Rare>();
  return *x.rare;
}

Div&& Div::id(ElementId id) && {
  id_ = std::move(id);
  return std::move(*this);
}

Div&& Div::child(AnyElement e) && {
  children_.emplace_back(std::move(e));
  return std::move(*this);
}

Div&& Div::hover_deferred(StateStyleFn f) && {
  extras().hover_deferred = std::move(f);
  return std::move(*this);
}

Div&& Div::active_deferred(StateStyleFn f) && {
  extras().active_deferred = std::move(f);
  return std::move(*this);
}

Div&& Div::focus_visible_deferred(StateStyleFn f) && {
  extras().focus_visible_deferred = std::move(f);
  return std::move(*this);
}

Div::MouseParts& Div::mouse_parts() {
  // Not value-initialized (that zeroes the block first): every member initializes itself.
  if (!parts_) parts_ = std::make_unique_for_overwrite<MouseParts>();
  return *parts_;
}

inline bool Div::has_press_or_click() const {
  return parts_ && (!parts_->mouse_down.empty() || !parts_->click.empty());
}

Div&& Div::on_mouse_down(MouseButton button, MouseDownFn f) && {
  mouse_parts().mouse_down.emplace_back(button, std::move(f));
  return std::move(*this);
}

Div&& Div::on_click(ClickFn f) && {
  mouse_parts().click.emplace_back(std::move(f));
  return std::move(*this);
}

Div&& Div::tooltip(TooltipFn build) && {
  extras().tooltip =
      std::allocate_shared<TooltipFn>(detail::PoolAllocator<TooltipFn>(), std::move(build));
  return std::move(*this);
}

Div&& Div::key_context(std::string_view context) && {
  auto c = KeyContext::parse(context);
  if (!c) detail::fatal("invalid key context");
  rare().context = std::move(*c);
  return std::move(*this);
}

bool Div::has_mouse_listeners() const {
  if (has_press_or_click()) return true;
  if (!extras_) return false;
  if (extras_->focus || extras_->kept_focus) return true;
  const Rare* r = extras_->rare.get();
  return r && (!r->mouse_up.empty() || !r->mouse_move.empty() || !r->capture_mouse_down.empty());
}

// Only these parts keep anything across frames: a div with an id and none of them (a name
// for tests, or for its children's state) looks nothing up.
bool Div::needs_state() const {
  if (parts_ && !parts_->click.empty()) return true;
  const Rare* r = rare_part();
  if (is_scroll_container() && !(r && r->scroll)) return true;
  return extras_ &&
         (extras_->has_active() || extras_->tooltip || extras_->own_focus || (r && r->hover_fn));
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
  if (x.has_hover() || x.has_active() || x.tooltip) return true;
  const Rare* r = x.rare.get();
  return r && (r->hover_fn || !r->scroll_wheel.empty() || r->group || !r->drop.empty() ||
               r->drag_over || !r->pinch.empty() || r->control_area);
}

LayoutId Div::request_layout(Window& window, App& app) {
  if (!id_) {
    const Rare* r = rare_part();
    if ((parts_ && !parts_->click.empty()) ||
        (extras_ && (extras_->has_active() || extras_->tooltip)) || (r && r->hover_fn)) {
      detail::fatal("on_click, active, on_hover and tooltip need an element id");
    }
    if (is_scroll_container() && !(r && r->scroll)) {
      detail::fatal("a scrolling element needs an element id or a tracked scroll handle");
    }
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
  const Rare* r = rare_part();
  ScrollHandle handle = r && r->scroll ? *r->scroll : state_->scroll;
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
    Rare* rare = extras_ ? extras_->rare.get() : nullptr;
    if (id_ && needs_state()) {
      // Borrowed from the window's kept state, which lives at least until this frame's
      // listeners are dropped: no count up and down per element per frame.
      state_ = window.with_element_state<std::shared_ptr<InteractiveState>>(
          [](std::optional<std::shared_ptr<InteractiveState>> s, Window&) {
            auto state = s ? std::move(*s) : std::make_shared<InteractiveState>();
            InteractiveState* borrowed = state.get();
            return std::pair<InteractiveState*, std::shared_ptr<InteractiveState>>{
                borrowed, std::move(state)};
          });
      if (extras_ && extras_->own_focus) {
        if (!state_->own_focus) state_->own_focus = app.focus_handle().tab_stop(true);
        extras_->kept_focus = &*state_->own_focus;
      }
    }
    if (needs_hitbox()) {
      hitbox_ = window.insert_hitbox(bounds, behavior_);
      if (has_mouse_listeners()) window.mark_interactive(*hitbox_);
      if (rare && rare->control_area) window.set_window_control_area(*hitbox_, *rare->control_area);
      if (const FocusHandle* focus = tracked_focus()) window.track_focus(*focus, *hitbox_);
    }
    if (rare) {
      for (auto& f : rare->on_layout) f(bounds, window, app);
    }

    std::optional<Bounds<Pixels>> mask = child_mask(style_, bounds);
    Point<> scroll;
    if (is_scroll_container()) scroll = scroll_children(bounds, window);
    const FocusHandle* focus = tracked_focus();
    const bool node = extras_ && (focus || (rare && rare->context) || !extras_->listeners.empty());
    if (node) {
      // Each element prepaints once a frame: its context and listeners go to the node.
      std::optional<KeyContext> context;
      if (rare) context = std::move(rare->context);
      window.push_dispatch_node(focus, std::move(context), std::move(extras_->listeners));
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
    if (rare && rare->group && hitbox_) {
      window.with_group(*rare->group, hitbox_->id, children);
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
    Extras* x = extras_.get();
    const Rare* rare = x ? x->rare.get() : nullptr;
    const auto* group_hover = rare && rare->group_hover ? &*rare->group_hover : nullptr;
    const bool has_hover = x && x->has_hover();
    const bool has_active = x && x->has_active();
    bool group_hovered = false;
    if (group_hover) {
      if (auto g = window.group_hitbox(group_hover->first)) group_hovered = window.is_hovered(*g);
    }
    const FocusHandle* focus = tracked_focus();
    const bool focused = focus && focus->is_focused(window);
    const bool focus_visible = focused && x->has_focus_visible() && window.is_focus_visible();
    const bool drag_over = rare && rare->drag_over && hovered && window.dragged_paths();
    const Style* style = &style_;
    // Made only when a state style applies: most divs paint with their own style.
    // On the heap: an empty optional of a style still costs its whole size in zeroing, for
    // every div of every frame, and a state style applies to one or two divs at a time.
    std::unique_ptr<Style> refined;
    if ((hovered && has_hover) || (active && has_active) || group_hovered || focus_visible ||
        drag_over) {
      refined = std::make_unique<Style>(style_);
      // Each kind in its place in the order, the kept refinement before the deferred one.
      const KeptStyles* kept = x ? x->kept.get() : nullptr;
      auto apply = [&](const std::optional<StyleRefinement>* made, StateStyleFn& deferred) {
        if (made && *made) (*made)->apply_to(*refined);
        if (deferred) deferred(StyleRefinement{}).apply_to(*refined);
      };
      if (group_hovered) group_hover->second.apply_to(*refined);
      if (hovered && has_hover) apply(kept ? &kept->hover : nullptr, x->hover_deferred);
      if (drag_over) rare->drag_over->apply_to(*refined);
      if (focus_visible) apply(kept ? &kept->focus_visible : nullptr, x->focus_visible_deferred);
      if (active && has_active) apply(kept ? &kept->active : nullptr, x->active_deferred);
      style = refined.get();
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
      if (rare && rare->group && hitbox_) {
        window.with_group(*rare->group, hitbox_->id, children);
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
  Extras* x = extras_.get();
  Rare* r = x ? x->rare.get() : nullptr;
  const bool rare_listens =
      r && (!r->capture_mouse_down.empty() || !r->mouse_up.empty() || !r->mouse_move.empty() ||
            !r->scroll_wheel.empty() || !r->pinch.empty() || !r->drop.empty());
  // Most hitboxes without listeners are there for a cursor, a hover style or a group.
  const bool listens = has_press_or_click() || active_scroll_ || rare_listens ||
                       (x && state_ && ((r && r->hover_fn) || x->has_active() || x->tooltip));
  if (!listens) return;
  mouse_parts();
  std::unique_ptr<MouseParts> parts = std::move(parts_);
  parts->hitbox = hitbox_->id;
  if (active_scroll_ || rare_listens) {
    auto rare = std::make_unique_for_overwrite<MouseParts::Rare>();
    if (r) {
      rare->capture_mouse_down = std::move(r->capture_mouse_down);
      rare->mouse_up = std::move(r->mouse_up);
      rare->mouse_move = std::move(r->mouse_move);
      rare->scroll_wheel = std::move(r->scroll_wheel);
      rare->pinch = std::move(r->pinch);
      rare->drop = std::move(r->drop);
    }
    if (active_scroll_) {
      rare->scroll = active_scroll_;
      rare->scroll_x = style_.overflow.x == Overflow::Scroll;
      rare->scroll_y = style_.overflow.y == Overflow::Scroll;
    }
    parts->rare = std::move(rare);
  }
  if (state_) {
    if (r && r->hover_fn) parts->hover = std::move(r->hover_fn);
    parts->tracks_active = x && x->has_active();
    parts->clicks = !parts->click.empty() || parts->tracks_active;
    if (x) parts->tooltip = std::move(x->tooltip);
    // The element is done with its state once it has painted: the parts keep it.
    if (parts->hover || parts->clicks || parts->tooltip) parts->state = state_;
  }
  const MouseEventBits events = parts->events();
  if (events == 0) return;
  window.on_mouse_events(
      events,
      [parts = std::move(parts)](MouseEventBits event, const void* e, DispatchPhase phase,
                                 Window& w, App& a) { parts->dispatch(event, e, phase, w, a); });
}

}  // namespace gui
