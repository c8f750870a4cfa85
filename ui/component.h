// What every component of the kit shares: shared callbacks, the focus handle kept per element
// id, keyboard stepping through a list, the width of a one-line label, and a probe that
// reports where it was laid out. Components are values rendered once a frame (gui::component).
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "gui/canvas.h"
#include "gui/detail/block_pool.h"
#include "gui/div.h"
#include "gui/element.h"
#include "gui/events.h"
#include "gui/focus.h"
#include "gui/function.h"
#include "gui/geometry.h"
#include "gui/style.h"

namespace ui::theme {
struct AccentPalette;
}

namespace ui {

// A callback a component hands to more than one listener (a click and a key), so it is shared.
using WindowAction = std::shared_ptr<gui::Function<void(gui::Window&, gui::App&)>>;
using ClickHandler =
    std::shared_ptr<gui::Function<void(const gui::ClickEvent&, gui::Window&, gui::App&)>>;

template <class F>
WindowAction window_action(F f) {
  // Callers make these in every render: the shared block comes from gui's pool.
  using Fn = gui::Function<void(gui::Window&, gui::App&)>;
  return std::allocate_shared<Fn>(gui::detail::PoolAllocator<Fn>(), std::move(f));
}
template <class F>
ClickHandler click_handler(F f) {
  using Fn = gui::Function<void(const gui::ClickEvent&, gui::Window&, gui::App&)>;
  return std::allocate_shared<Fn>(gui::detail::PoolAllocator<Fn>(), std::move(f));
}

// The look of a control while it holds the focus reached from the keyboard, for
// Div::focus_visible: two hard shadows, the page colour out to 2 px, then the accent ring out
// to 4 px.
struct FocusRing {
  const theme::AccentPalette& palette;
  gui::StyleRefinement operator()(gui::StyleRefinement s) const;
};

// The keyboard focus handle of the element `id` in the current view: made on first use as a
// Tab stop, kept in per-element state, the same handle for as long as the element is rendered.
gui::FocusHandle element_focus_handle(const gui::ElementId& id, gui::Window& window, gui::App& app);

// The index that `key` ("up", "left", "down", "right", "home", "end") moves to from `index`
// among `count` items; nothing when the key is another or the index would not change.
std::optional<std::size_t> step_index_for_key(std::string_view key, std::size_t index,
                                              std::size_t count);

// The width `text` needs as a one-line label in the window's current text style at
// `font_size` and `weight`: the shaped width rounded up, plus 1, plus twice `padding`.
float measure_text_width(std::string_view text, float font_size, float weight, float padding,
                         gui::Window& window);

// Where a bounds probe was last laid out (nothing before its first layout). Shared between
// the probe and its owner; UI thread only.
struct BoundsCell {
  std::optional<gui::Bounds<gui::Pixels>> bounds;
};
using SharedBoundsCell = std::shared_ptr<BoundsCell>;

// An element that draws nothing and writes its laid-out bounds into `cell` at every prepaint.
// The caller sizes and places it and reads the cell in the next render.
gui::Canvas<std::monostate> bounds_probe(SharedBoundsCell cell);

// A div that measures itself: `record(bounds, window)` runs with its bounds at each prepaint,
// before the div's own: the bounds of its padding box when the div has no border.
// One element instead of a measuring child: no element, layout node or callbacks more.
template <class F>
class Measured final : public gui::Element {
 public:
  Measured(gui::Div div, F record) : div_(std::move(div)), record_(std::move(record)) {}

  gui::LayoutId request_layout(gui::Window& window, gui::App& app) override {
    return div_.request_layout(window, app);
  }
  void prepaint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) override {
    record_(bounds, window);
    div_.prepaint(bounds, window, app);
  }
  void paint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) override {
    div_.paint(bounds, window, app);
  }

 private:
  gui::Div div_;
  F record_;
};

template <class F>
gui::AnyElement measured(gui::Div div, F record) {
  return gui::AnyElement(std::make_unique<Measured<F>>(std::move(div), std::move(record)));
}

// A component whose render gives one div (`gui::Div render(Window&, App&) &&`), as one
// element: it renders in its layout request, as gui::component would, and builds the div in
// place inside itself instead of moving it into an element of its own around it. The div
// takes the room the component had: the component moves out to render, so that the element
// holds one of the two and a page of controls (hundreds of these a frame) touches that much
// less memory.
template <class C>
class RenderedDiv final : public gui::Element {
 public:
  explicit RenderedDiv(C&& component) : component_(std::move(component)) {}
  RenderedDiv(const RenderedDiv&) = delete;
  RenderedDiv& operator=(const RenderedDiv&) = delete;
  ~RenderedDiv() override {
    if (rendered_) {
      std::destroy_at(&root_);
    } else {
      std::destroy_at(&component_);
    }
  }

  gui::LayoutId request_layout(gui::Window& window, gui::App& app) override {
    if (!rendered_) {
      C component = std::move(component_);
      std::destroy_at(&component_);
      // The render's result initializes the div in place (not through construct_at, which
      // would take it as a temporary and move it): no move of it more.
      ::new (static_cast<void*>(&root_)) gui::Div(std::move(component).render(window, app));
      rendered_ = true;
    }
    return root_.request_layout(window, app);
  }
  void prepaint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) override {
    root_.prepaint(bounds, window, app);
  }
  void paint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) override {
    root_.paint(bounds, window, app);
  }

 private:
  union {
    C component_;    // until the layout request
    gui::Div root_;  // from then on
  };
  bool rendered_ = false;
};

template <class C>
gui::AnyElement rendered_div(C&& component) {
  return gui::AnyElement(
      std::make_unique<RenderedDiv<std::remove_cvref_t<C>>>(std::move(component)));
}

}  // namespace ui
