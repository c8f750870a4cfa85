// The elements that render a view (an entity, in its own update) or a component (a value,
// once) where a tree holds them. Included by gui/window.h after Window, which they call.
#pragma once

#include <memory>
#include <optional>

#include "gui/window.h"

namespace gui {

namespace detail {

// Renders the view anew in each request_layout and keeps the resulting tree for prepaint and
// paint, which therefore have to come after it. All three passes enter the same id, made from the
// entity's, so the child's elements see the same id path in each.
template <class V>
class ViewElement final : public Element {
 public:
  explicit ViewElement(Entity<V> view) : view_(std::move(view)) {}
  LayoutId request_layout(Window& window, App& app) override {
    app.internal().view_windows[view_.id()] = window.id();
    return window.with_id(ElementId::view(view_.id().value), [&] {
      // Only render runs inside the view's update; the child is laid out after the update has
      // returned.
      child_ = view_.update(
          app, [&](V& v, Context<V>& cx) -> AnyElement { return v.render(window, cx); });
      return child_.request_layout(window, app);
    });
  }
  void prepaint(Bounds<Pixels>, Window& window, App& app) override {
    window.with_id(ElementId::view(view_.id().value), [&] { child_.prepaint(window, app); });
  }
  void paint(Bounds<Pixels>, Window& window, App& app) override {
    window.with_id(ElementId::view(view_.id().value), [&] { child_.paint(window, app); });
  }

 private:
  Entity<V> view_;
  AnyElement child_;
};

// Holds the component by value until request_layout turns it into a child tree, which the later
// passes use.
template <class C>
class ComponentElement final : public Element {
 public:
  template <class A>
  explicit ComponentElement(A&& c) : component_(std::in_place, std::forward<A>(c)) {}
  LayoutId request_layout(Window& window, App& app) override {
    // Render is called on an rvalue and may consume the component, so request_layout can run only
    // once per element; the reset then destroys what is left.
    child_ = AnyElement(std::move(*component_).render(window, app));
    component_.reset();
    return child_.request_layout(window, app);
  }
  void prepaint(Bounds<Pixels>, Window& window, App& app) override { child_.prepaint(window, app); }
  void paint(Bounds<Pixels>, Window& window, App& app) override { child_.paint(window, app); }

 private:
  std::optional<C> component_;
  AnyElement child_;
};

template <class V>
std::unique_ptr<Element> make_view_element(Entity<V> view) {
  return std::make_unique<ViewElement<V>>(std::move(view));
}

template <class C>
std::unique_ptr<Element> make_component_element(C&& component) {
  // For an lvalue argument C deduces to a reference; stripping it makes the element own a copy,
  // while an rvalue is moved in.
  return std::make_unique<ComponentElement<std::remove_cvref_t<C>>>(std::forward<C>(component));
}

}  // namespace detail

}  // namespace gui
