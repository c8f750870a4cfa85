#include "gui/overlay.h"

#include <algorithm>
#include <limits>

namespace gui {

LayoutId Anchored::request_layout(Window& window, App& app) {
  SmallVec<LayoutId, 4> ids;
  for (AnyElement& c : children_) ids.push_back(c.request_layout(window, app));
  // Out of the flow, at its own content size.
  Style style;
  style.position = Position::Absolute;
  style.display = Display::Flex;
  return window.request_layout(style, ids.span());
}

void Anchored::prepaint(Bounds<Pixels> bounds, Window& window, App& app) {
  if (children_.empty()) return;
  constexpr Pixels inf = std::numeric_limits<Pixels>::infinity();
  Pixels left = inf, top = inf, right = -inf, bottom = -inf;
  for (const AnyElement& c : children_) {
    Bounds<Pixels> b = window.layout_bounds(c.layout_id());
    left = std::min(left, b.left());
    top = std::min(top, b.top());
    right = std::max(right, b.right());
    bottom = std::max(bottom, b.bottom());
  }
  const Size<Pixels> size{right - left, bottom - top};
  Point<> at = position_.value_or(bounds.origin);
  if (anchor_ == Corner::TopRight || anchor_ == Corner::BottomRight) at.x -= size.width;
  if (anchor_ == Corner::BottomLeft || anchor_ == Corner::BottomRight) at.y -= size.height;
  if (snap_) {
    const Size<Pixels> viewport = window.viewport_size();
    at.x = std::max(0.0f, std::min(at.x, viewport.width - size.width));
    at.y = std::max(0.0f, std::min(at.y, viewport.height - size.height));
  }
  window.with_element_offset({at.x - left, at.y - top}, [&] {
    for (AnyElement& c : children_) c.prepaint(window, app);
  });
}

void Anchored::paint(Bounds<Pixels>, Window& window, App& app) {
  for (AnyElement& c : children_) c.paint(window, app);
}

}  // namespace gui
