// `div()`: the container element with children, styles, state styles, mouse, key and action
// listeners, focus, scrolling, tooltips, drops and window control areas.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gui/accessibility.h"
#include "gui/action.h"
#include "gui/element.h"
#include "gui/events.h"
#include "gui/focus.h"
#include "gui/function.h"
#include "gui/key_binding.h"
#include "gui/scroll.h"
#include "gui/small_vec.h"
#include "gui/style.h"
#include "gui/styled.h"
#include "gui/window.h"

namespace gui {

class Div final : public Element, public Styled<Div> {
 public:
  using MouseDownFn = Function<void(const MouseDownEvent&, Window&, App&)>;
  using MouseUpFn = Function<void(const MouseUpEvent&, Window&, App&)>;
  using MouseMoveFn = Function<void(const MouseMoveEvent&, Window&, App&)>;
  using ScrollFn = Function<void(const ScrollWheelEvent&, Window&, App&)>;
  using ClickFn = Function<void(const ClickEvent&, Window&, App&)>;
  using HoverFn = Function<void(bool, Window&, App&)>;
  using LayoutFn = Function<void(Bounds<Pixels>, Window&, App&)>;
  using PinchFn = Function<void(const PinchEvent&, Window&, App&)>;
  using KeyDownFn = Function<void(const KeyDownEvent&, Window&, App&)>;
  using KeyUpFn = Function<void(const KeyUpEvent&, Window&, App&)>;
  using DropFn = Function<void(const ExternalPaths&, Window&, App&)>;
  using TooltipFn = TooltipBuilder;

  // Making, moving (into its element block) and dropping a div are out of line: a div's
  // initializers and its move are some hundred stores each, and a component that builds
  // five divs would otherwise carry five copies of them, each run once a frame from a cold
  // cache. The same goes for the builders below that fill a listener list or a part block.
  Div() noexcept;
  ~Div() override;
  Div(Div&&) noexcept;
  // Builders return the div itself, so `d = std::move(d).child(...)` assigns a div to itself:
  // that must keep everything it holds (a defaulted move would empty the listener lists).
  Div& operator=(Div&& other) noexcept;

  Style& style() { return style_; }

  // Names this element: keys its state and its children's, and lets tests find it.
  Div&& id(ElementId id) &&;
  template <IntoElement E>
  Div&& child(E&& e) && {
    return std::move(*this).child(AnyElement(std::forward<E>(e)));
  }
  Div&& child(AnyElement e) &&;
  template <class Range>
  Div&& children(Range&& range) && {
    for (auto&& e : range) children_.emplace_back(std::move(e));
    return std::move(*this);
  }

  // State styles: `f(StyleRefinement) -> StyleRefinement`, paint properties only.
  template <class F>
  Div&& hover(F&& f) && {
    kept_styles().hover = f(StyleRefinement{});
    return std::move(*this);
  }
  // While the left button is held after a press on this element (needs an id).
  template <class F>
  Div&& active(F&& f) && {
    kept_styles().active = f(StyleRefinement{});
    return std::move(*this);
  }
  // The same state styles, made only at a paint where they apply: `f(StyleRefinement) ->
  // StyleRefinement` is kept until then, so it holds by value what it reads. For controls
  // shown by the hundred, of which one at a time is hovered, pressed or focused.
  using StateStyleFn = Function<StyleRefinement(StyleRefinement), 32>;
  Div&& hover_deferred(StateStyleFn f) &&;
  Div&& active_deferred(StateStyleFn f) &&;
  Div&& focus_visible_deferred(StateStyleFn f) &&;
  // Names a hover group: descendants' group_hover(name, ..) apply while this is hovered.
  Div&& group(SharedString name) && {
    rare().group = std::move(name);
    return std::move(*this);
  }
  template <class F>
  Div&& group_hover(SharedString name, F&& f) && {
    rare().group_hover.emplace(std::move(name), f(StyleRefinement{}));
    return std::move(*this);
  }

  // Mouse listeners; element listeners run only while the pointer is over the element.
  Div&& on_mouse_down(MouseButton button, MouseDownFn f) &&;
  // A left press on this element leaves the focus where it was (Window::prevent_default): a
  // left press listener that does only that, without a listener to make and drop each frame.
  Div&& keep_focus_on_press() &&;
  Div&& on_mouse_up(MouseButton button, MouseUpFn f) && {
    rare().mouse_up.emplace_back(button, std::move(f));
    return std::move(*this);
  }
  Div&& on_mouse_move(MouseMoveFn f) && {
    rare().mouse_move.push_back(std::move(f));
    return std::move(*this);
  }
  // Any button, in the capture phase (before descendants see it).
  Div&& capture_any_mouse_down(MouseDownFn f) && {
    rare().capture_mouse_down.push_back(std::move(f));
    return std::move(*this);
  }
  // A left press and release on this element (needs an id).
  Div&& on_click(ClickFn f) &&;
  // The pointer entered (true) or left (false) this element (needs an id).
  Div&& on_hover(HoverFn f) && {
    rare().hover_fn = std::move(f);
    return std::move(*this);
  }
  Div&& on_scroll_wheel(ScrollFn f) && {
    rare().scroll_wheel.push_back(std::move(f));
    return std::move(*this);
  }
  // Hides what lies beneath this element from the mouse.
  Div&& occlude() && {
    behavior_ = HitboxBehavior::BlockMouse;
    return std::move(*this);
  }
  Div&& block_mouse_except_scroll() && {
    behavior_ = HitboxBehavior::BlockMouseExceptScroll;
    return std::move(*this);
  }
  // `f(Bounds, Window&, App&)` with the bounds of each layout.
  Div&& on_layout(LayoutFn f) && {
    rare().on_layout.push_back(std::move(f));
    return std::move(*this);
  }
  Div&& on_pinch(PinchFn f) && {
    rare().pinch.push_back(std::move(f));
    return std::move(*this);
  }

  // Keyboard. A press on this element focuses `handle` (unless a listener prevented the
  // default); keys then travel from the window to here and back.
  Div&& track_focus(const FocusHandle& handle) && {
    extras().focus = handle;
    return std::move(*this);
  }
  // Tracks a handle this element keeps itself, with its other state under its id (needs an
  // id): a tab stop, made the first frame the element shows. Spares a component a kept state
  // of its own for it.
  Div&& track_own_focus() && {
    extras().own_focus = true;
    return std::move(*this);
  }
  // Names this element's part of the focus path for key bindings ("Photos"). Aborts on a
  // text that is not a key context (they are literals of the program).
  Div&& key_context(std::string_view context) &&;
  // While the focus is here or inside; outside in, before bubbling listeners.
  Div&& capture_key_down(KeyDownFn f) && {
    extras().listeners.list.emplace_back(DispatchListeners::Kind::KeyDownCapture, std::move(f));
    return std::move(*this);
  }
  // While the focus is here or inside; inside out. window.stop_propagation() ends the key.
  Div&& on_key_down(KeyDownFn f) && {
    extras().listeners.list.emplace_back(DispatchListeners::Kind::KeyDown, std::move(f));
    return std::move(*this);
  }
  Div&& on_key_up(KeyUpFn f) && {
    extras().listeners.list.emplace_back(std::move(f));
    return std::move(*this);
  }
  // `f(const A&, Window&, App&)` for action A dispatched with the focus here or inside.
  template <Action A, class F>
  Div&& on_action(F f) && {
    return std::move(*this).add_action_listener<A>(DispatchPhase::Bubble, std::move(f));
  }
  template <Action A, class F>
  Div&& capture_action(F f) && {
    return std::move(*this).add_action_listener<A>(DispatchPhase::Capture, std::move(f));
  }
  // A state style while the tracked handle is focused from the keyboard.
  template <class F>
  Div&& focus_visible(F&& f) && {
    kept_styles().focus_visible = f(StyleRefinement{});
    return std::move(*this);
  }

  // Scrolling (with overflow_x/y_scroll): the offset lives in `handle` instead of this
  // element's own state.
  Div&& track_scroll(const ScrollHandle& handle) && {
    rare().scroll = handle;
    return std::move(*this);
  }
  // The view `build(Window&, App&) -> AnyView` shows as a tooltip after the pointer rested
  // here for half a second; gone when the pointer leaves or presses (needs an id).
  Div&& tooltip(TooltipFn build) &&;
  // The same, with a builder shared between frames (one made once).
  Div&& tooltip(std::shared_ptr<TooltipFn> build) &&;
  // Files dropped here from another program.
  template <class T>
    requires std::same_as<T, ExternalPaths>
  Div&& on_drop(DropFn f) && {
    rare().drop.push_back(std::move(f));
    return std::move(*this);
  }
  // A state style while files from another program are dragged over this element.
  template <class T, class F>
    requires std::same_as<T, ExternalPaths>
  Div&& drag_over(F&& f) && {
    rare().drag_over = f(StyleRefinement{});
    return std::move(*this);
  }
  // In a window with a transparent title bar.
  Div&& window_control_area(WindowControlArea area) && {
    rare().control_area = area;
    return std::move(*this);
  }

  // Accessibility.
  Div&& role(Role r) && {
    extras().a11y.role = r;
    return std::move(*this);
  }
  Div&& aria_label(std::string text) && {
    extras().a11y.label = std::move(text);
    return std::move(*this);
  }
  Div&& aria_description(std::string text) && {
    extras().a11y.description = std::move(text);
    return std::move(*this);
  }
  Div&& aria_selected(bool on) && {
    extras().a11y.selected = on;
    return std::move(*this);
  }
  Div&& aria_checked(bool on) && {
    extras().a11y.checked = on;
    return std::move(*this);
  }
  Div&& aria_expanded(bool on) && {
    extras().a11y.expanded = on;
    return std::move(*this);
  }
  Div&& aria_value(std::string value) && {
    extras().a11y.value = std::move(value);
    return std::move(*this);
  }
  Div&& aria_numeric_value(double value) && {
    extras().a11y.numeric_value = value;
    return std::move(*this);
  }

  LayoutId request_layout(Window& window, App& app) override;
  void prepaint(Bounds<Pixels> bounds, Window& window, App& app) override;
  void paint(Bounds<Pixels> bounds, Window& window, App& app) override;

  // Kept per element id across frames.
  // What every frame reads (the press and the kept focus handle) first.
  struct InteractiveState : std::enable_shared_from_this<InteractiveState> {
    bool active = false;
    bool hovered = false;
    bool tooltip_suppressed = false;       // after a press, until the pointer leaves
    std::optional<FocusHandle> own_focus;  // track_own_focus
    std::optional<MouseDownEvent> pending_down;
    Task<void> tooltip_delay;
    ScrollHandle scroll;
  };

 private:
  template <class Fn>
  struct ButtonListener {
    MouseButton button;
    Fn fn;
  };
  // What few divs use, kept out of line so that the common div stays small: a frame makes,
  // moves and drops every div of its tree, and most are plain boxes and texts. The parts of
  // a focusable control (its focus style, focus, keys, accessibility) are in one block, what
  // fewer elements have in a second, state styles kept as made in a third.
  struct Rare : detail::Pooled {
    std::optional<SharedString> group;
    std::optional<std::pair<SharedString, StyleRefinement>> group_hover;
    std::vector<ButtonListener<MouseUpFn>> mouse_up;
    std::vector<MouseMoveFn> mouse_move;
    std::vector<MouseDownFn> capture_mouse_down;
    std::optional<HoverFn> hover_fn;
    std::vector<ScrollFn> scroll_wheel;
    std::vector<LayoutFn> on_layout;
    std::optional<KeyContext> context;
    std::optional<ScrollHandle> scroll;
    std::vector<DropFn> drop;
    std::optional<StyleRefinement> drag_over;
    std::vector<PinchFn> pinch;
    std::optional<WindowControlArea> control_area;
  };
  // The state styles kept as made (hover, active, focus_visible), apart: they are large, and
  // most controls defer theirs, so that the block every control has stays small.
  struct KeptStyles : detail::Pooled {
    std::optional<StyleRefinement> hover;
    std::optional<StyleRefinement> active;
    std::optional<StyleRefinement> focus_visible;
  };
  // What prepaint and paint read of a focusable control (the deferred focus style, focus,
  // key listeners) comes first.
  struct Extras : detail::Pooled {
    std::unique_ptr<Rare> rare;
    std::unique_ptr<KeptStyles> kept;
    // This frame: the handle kept in the element's state, for track_own_focus.
    const FocusHandle* kept_focus = nullptr;
    bool own_focus = false;
    StateStyleFn focus_visible_deferred;
    std::optional<FocusHandle> focus;
    DispatchListeners listeners;
    Accessibility a11y;

    bool has_focus_visible() const {
      return (kept && kept->focus_visible) || focus_visible_deferred;
    }
  };
  Extras& extras() { return extras_ ? *extras_ : make_extras(); }
  Rare& rare() {
    Extras& x = extras();
    return x.rare ? *x.rare : make_rare(x);
  }
  Extras& make_extras();
  KeptStyles& kept_styles();
  static Rare& make_rare(Extras& x);
  const Rare* rare_part() const { return extras_ ? extras_->rare.get() : nullptr; }
  template <Action A, class F>
  Div&& add_action_listener(DispatchPhase phase, F f) && {
    extras().listeners.list.emplace_back(
        typeid(A), phase, [f = std::move(f)](const BoxedAction& a, Window& w, App& app) mutable {
          if (const A* action = a.template as<A>()) f(*action, w, app);
        });
    return std::move(*this);
  }
  bool needs_hitbox() const;
  bool has_mouse_listeners() const;
  bool is_scroll_container() const;
  bool needs_state() const;
  // The handle this element tracks this frame: its own (track_own_focus) over a given one.
  const FocusHandle* tracked_focus() const {
    if (!extras_) return nullptr;
    if (extras_->kept_focus) return extras_->kept_focus;
    return extras_->focus ? &*extras_->focus : nullptr;
  }
  // This frame's mouse listeners, in one block behind one window listener (div.cpp).
  struct MouseParts;
  void register_listeners(Window& window);
  Point<> scroll_children(Bounds<Pixels> bounds, Window& window);

  // The block of mouse parts the window gets at paint, made by the first press, click,
  // tooltip or deferred hover or press style: what a control has lives in the block from the
  // start, one made per element instead of a list for each kind and the block.
  MouseParts& mouse_parts();
  bool has_press_or_click() const;
  bool has_tooltip() const;
  // A hover or press style, kept as made or deferred.
  bool has_hover() const;
  bool has_active() const;

  Style style_;
  std::optional<ElementId> id_;
  SmallVec<AnyElement, 2> children_;
  std::unique_ptr<MouseParts> parts_;
  HitboxBehavior behavior_ = HitboxBehavior::Normal;
  std::unique_ptr<Extras> extras_;

  // This frame.
  LayoutId layout_id_;
  std::optional<Hitbox> hitbox_;
  // Borrowed from the window's kept state for this frame.
  InteractiveState* state_ = nullptr;
  std::optional<ScrollHandle> active_scroll_;
};

inline Div div() {
  return Div();
}

}  // namespace gui

#include "gui/animation.h"
