#include "gui/overlay.h"

#include <algorithm>

namespace gui {

LayoutId Anchored::request_layout(Window& window, App& app) {
  SmallVec<LayoutId, 4> ids;
  for (AnyElement& c : children_) ids.push_back(c.request_layout(window, app));
  // The children are not part of the surrounding tree: as its children they would get the
  // room of the element the overlay sits in (a menu in a narrow button would wrap to the
  // button's width). They form a tree of their own, laid out at its own size in prepaint;
  // the surrounding tree only holds an empty, out-of-flow placeholder that marks where the
  // overlay lies.
  Style row;
  row.display = Display::Flex;
  container_ = window.request_layout(row, ids.span());
  Style placeholder;
  placeholder.position = Position::Absolute;
  return window.request_layout(placeholder, {});
}

void Anchored::prepaint(Bounds<Pixels> bounds, Window& window, App& app) {
  if (children_.empty()) return;
  window.compute_layout(container_, {AvailableSpace::max_content(), AvailableSpace::max_content()},
                        app);
  const Bounds<Pixels> laid = window.layout_bounds(container_);
  const Size<Pixels> size = laid.size;
  Point<> at = position_.value_or(bounds.origin);
  if (anchor_ == Corner::TopRight || anchor_ == Corner::BottomRight) at.x -= size.width;
  if (anchor_ == Corner::BottomLeft || anchor_ == Corner::BottomRight) at.y -= size.height;
  if (snap_) {
    const Size<Pixels> viewport = window.viewport_size();
    at.x = std::max(0.0f, std::min(at.x, viewport.width - size.width));
    at.y = std::max(0.0f, std::min(at.y, viewport.height - size.height));
  }
  window.with_element_offset({at.x - laid.left(), at.y - laid.top()}, [&] {
    for (AnyElement& c : children_) c.prepaint(window, app);
  });
}

void Anchored::paint(Bounds<Pixels>, Window& window, App& app) {
  for (AnyElement& c : children_) c.paint(window, app);
}

}  // namespace gui
