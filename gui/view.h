// Views as windows and trees hold them. The elements that render a view or a component
// inside a tree are in detail/view_element.h.
#pragma once

#include "gui/app.h"
#include "gui/element.h"
#include "gui/function.h"

namespace gui {

// A view as a window holds it: an entity and how to render it.
struct AnyView {
  AnyEntity entity;
  Function<AnyElement(Window&, App&)> render;
  template <class V>
  static AnyView from(Entity<V> view);
};

template <class V>
AnyView AnyView::from(Entity<V> view) {
  AnyView v;
  v.entity = view;
  v.render = [view = std::move(view)](Window&, App&) -> AnyElement {
    return AnyElement(detail::make_view_element(view));
  };
  return v;
}

}  // namespace gui
