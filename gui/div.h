// `div()`: the container element with children, styles, state styles and mouse listeners.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gui/function.h"
#include "gui/element.h"
#include "gui/events.h"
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

  Div() = default;
  Div(Div&&) noexcept = default;
  Div& operator=(Div&&) noexcept = default;

  Style& style() { return style_; }

  // Names this element: keys its state and its children's, and lets tests find it.
  Div&& id(ElementId id) && {
    id_ = std::move(id);
    return std::move(*this);
  }
  template <IntoElement E>
  Div&& child(E&& e) && {
    children_.emplace_back(std::forward<E>(e));
    return std::move(*this);
  }
  Div&& child(AnyElement e) && {
    children_.emplace_back(std::move(e));
    return std::move(*this);
  }
  template <class Range>
  Div&& children(Range&& range) && {
    for (auto&& e : range) children_.emplace_back(std::move(e));
    return std::move(*this);
  }

  // State styles: `f(StyleRefinement) -> StyleRefinement`, paint properties only.
  template <class F>
  Div&& hover(F&& f) && {
    hover_ = f(StyleRefinement{});
    return std::move(*this);
  }
  // While the left button is held after a press on this element (needs an id).
  template <class F>
  Div&& active(F&& f) && {
    active_ = f(StyleRefinement{});
    return std::move(*this);
  }
  // Names a hover group: descendants' group_hover(name, ..) apply while this is hovered.
  Div&& group(SharedString name) && {
    group_ = std::move(name);
    return std::move(*this);
  }
  template <class F>
  Div&& group_hover(SharedString name, F&& f) && {
    group_hover_.emplace(std::move(name), f(StyleRefinement{}));
    return std::move(*this);
  }

  // Mouse listeners; element listeners run only while the pointer is over the element.
  Div&& on_mouse_down(MouseButton button, MouseDownFn f) && {
    mouse_down_.push_back({button, std::move(f)});
    return std::move(*this);
  }
  Div&& on_mouse_up(MouseButton button, MouseUpFn f) && {
    mouse_up_.push_back({button, std::move(f)});
    return std::move(*this);
  }
  Div&& on_mouse_move(MouseMoveFn f) && {
    mouse_move_.push_back(std::move(f));
    return std::move(*this);
  }
  // Any button, in the capture phase (before descendants see it).
  Div&& capture_any_mouse_down(MouseDownFn f) && {
    capture_mouse_down_.push_back(std::move(f));
    return std::move(*this);
  }
  // A left press and release on this element (needs an id).
  Div&& on_click(ClickFn f) && {
    click_.push_back(std::move(f));
    return std::move(*this);
  }
  // The pointer entered (true) or left (false) this element (needs an id).
  Div&& on_hover(HoverFn f) && {
    hover_fn_ = std::move(f);
    return std::move(*this);
  }
  Div&& on_scroll_wheel(ScrollFn f) && {
    scroll_.push_back(std::move(f));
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
    on_layout_.push_back(std::move(f));
    return std::move(*this);
  }

  LayoutId request_layout(Window& window, App& app) override;
  void prepaint(Bounds<Pixels> bounds, Window& window, App& app) override;
  void paint(Bounds<Pixels> bounds, Window& window, App& app) override;

  // Kept per element id across frames.
  struct InteractiveState {
    std::optional<MouseDownEvent> pending_down;
    bool active = false;
    bool hovered = false;
  };

 private:
  template <class Fn>
  struct ButtonListener {
    MouseButton button;
    Fn fn;
  };
  bool needs_hitbox() const;
  void register_listeners(Window& window);

  Style style_;
  std::optional<ElementId> id_;
  SmallVec<AnyElement, 2> children_;
  std::optional<StyleRefinement> hover_;
  std::optional<StyleRefinement> active_;
  std::optional<SharedString> group_;
  std::optional<std::pair<SharedString, StyleRefinement>> group_hover_;
  std::vector<ButtonListener<MouseDownFn>> mouse_down_;
  std::vector<ButtonListener<MouseUpFn>> mouse_up_;
  std::vector<MouseMoveFn> mouse_move_;
  std::vector<MouseDownFn> capture_mouse_down_;
  std::vector<ClickFn> click_;
  std::optional<HoverFn> hover_fn_;
  std::vector<ScrollFn> scroll_;
  std::vector<LayoutFn> on_layout_;
  HitboxBehavior behavior_ = HitboxBehavior::Normal;

  // This frame.
  LayoutId layout_id_;
  std::optional<Hitbox> hitbox_;
  std::shared_ptr<InteractiveState> state_;
};

inline Div div() { return Div(); }

}  // namespace gui
