// Overlays: `deferred(el)` draws an element after the rest of the window (above it, by
// priority), and `anchored()` places its children at a point of the window by one of their
// corners, pushed back inside the window when asked.
#pragma once

#include <optional>
#include <utility>

#include "gui/element.h"
#include "gui/small_vec.h"
#include "gui/window.h"

namespace gui {

enum class Corner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };

class Deferred final : public Element {
 public:
  explicit Deferred(AnyElement child) : child_(std::move(child)) {}
  // Higher priorities draw above lower ones; equal ones in the order they were built.
  Deferred&& priority(int p) && {
    priority_ = p;
    return std::move(*this);
  }

  LayoutId request_layout(Window& window, App& app) override {
    return child_.request_layout(window, app);
  }
  void prepaint(Bounds<Pixels>, Window& window, App&) override {
    window.defer_draw(std::move(child_), priority_);
  }
  void paint(Bounds<Pixels>, Window&, App&) override {}

 private:
  AnyElement child_;
  int priority_ = 0;
};

template <IntoElement E>
Deferred deferred(E&& element) {
  return Deferred(AnyElement(std::forward<E>(element)));
}

class Anchored final : public Element {
 public:
  // Where the anchor corner goes, in window coordinates (else where the element lies).
  Anchored&& position(Point<> p) && {
    position_ = p;
    return std::move(*this);
  }
  // The children's corner that sits at the position (top left by default).
  Anchored&& anchor(Corner c) && {
    anchor_ = c;
    return std::move(*this);
  }
  // Moves the children back inside the window where they would stick out.
  Anchored&& snap_to_window() && {
    snap_ = true;
    return std::move(*this);
  }
  template <IntoElement E>
  Anchored&& child(E&& e) && {
    children_.emplace_back(std::forward<E>(e));
    return std::move(*this);
  }

  LayoutId request_layout(Window& window, App& app) override;
  void prepaint(Bounds<Pixels> bounds, Window& window, App& app) override;
  void paint(Bounds<Pixels> bounds, Window& window, App& app) override;

 private:
  std::optional<Point<>> position_;
  Corner anchor_ = Corner::TopLeft;
  bool snap_ = false;
  SmallVec<AnyElement, 2> children_;
  // The children's own flex row: a layout root of its own, so that the element the overlay
  // is built in does not bound its width.
  LayoutId container_;
};

inline Anchored anchored() {
  return Anchored();
}

}  // namespace gui
