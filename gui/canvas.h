// `canvas(prepaint, paint)`: an element that draws itself with the window's paint calls.
// `prepaint(Bounds, Window&, App&) -> S` runs once bounds are known; `paint(Bounds, S&,
// Window&, App&)` then draws.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "gui/element.h"
#include "gui/function.h"
#include "gui/styled.h"
#include "gui/window.h"

namespace gui {

// Carries a value of type S from prepaint to paint: prepaint() stores its callback's result in
// state_, and paint() lends that same object to the other callback by mutable reference.
// prepaint() must therefore run first, since paint() dereferences state_ unchecked.
template <class S>
class Canvas final : public Element, public Styled<Canvas<S>> {
 public:
  using PrepaintFn = Function<S(Bounds<Pixels>, Window&, App&)>;
  using PaintFn = Function<void(Bounds<Pixels>, S&, Window&, App&)>;

  Canvas(PrepaintFn prepaint, PaintFn paint)
      : prepaint_(std::move(prepaint)), paint_(std::move(paint)) {}
  Style& style() { return style_; }

  // Neither callback has run yet, so only style_ can influence the size, not what gets drawn.
  LayoutId request_layout(Window& window, App&) override {
    return window.request_layout(style_, {});
  }
  void prepaint(Bounds<Pixels> bounds, Window& window, App& app) override {
    // emplace replaces any earlier value without requiring S to be assignable.
    state_.emplace(prepaint_(bounds, window, app));
  }
  void paint(Bounds<Pixels> bounds, Window& window, App& app) override {
    paint_(bounds, *state_, window, app);
  }

 private:
  Style style_;
  PrepaintFn prepaint_;
  PaintFn paint_;
  std::optional<S> state_;
};

template <class P, class F>
auto canvas(P prepaint, F paint) {
  using R = std::invoke_result_t<P&, Bounds<Pixels>, Window&, App&>;
  // std::optional cannot hold void, so a prepaint that returns nothing gets std::monostate as its
  // state.
  if constexpr (std::is_void_v<R>) {
    return Canvas<std::monostate>(
        [p = std::move(prepaint)](Bounds<Pixels> b, Window& w, App& a) mutable {
          p(b, w, a);
          return std::monostate{};
        },
        [f = std::move(paint)](Bounds<Pixels> b, std::monostate&, Window& w, App& a) mutable {
          // The placeholder is dropped here, so this paint callable takes three arguments, not
          // four.
          f(b, w, a);
        });
  } else {
    return Canvas<R>(std::move(prepaint), std::move(paint));
  }
}

}  // namespace gui
