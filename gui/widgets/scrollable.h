// A scroll area: its children in a viewport that scrolls along `axis` (the wheel moves 20 px
// a line) with thin scrollbars on the scrolling edges. Styles apply to the area; it needs a
// bounded size along the scrolling axis (h, max_h, flex_1 in a column ...) to scroll at all.
// The offset is kept under the area's id, or in the handle given to track_scroll.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "gui/element.h"
#include "gui/scroll.h"
#include "gui/style.h"
#include "gui/styled.h"
#include "gui/widgets/scrollbar.h"
#include "gui/window.h"

namespace gui::widgets {

class Scrollable : public Styled<Scrollable> {
 public:
  Scrollable(ElementId id, ScrollAxis axis) : id_(std::move(id)), axis_(axis) {}

  template <IntoElement E>
  Scrollable&& child(E&& e) && {
    children_.emplace_back(std::forward<E>(e));
    return std::move(*this);
  }
  template <class Range>
  Scrollable&& children(Range&& range) && {
    for (auto&& e : range) children_.emplace_back(std::move(e));
    return std::move(*this);
  }
  // The owner steers or reads the offset through `handle`.
  Scrollable&& track_scroll(ScrollHandle handle) && {
    handle_ = std::move(handle);
    return std::move(*this);
  }

  Style& style() { return style_; }
  AnyElement render(Window& window, App& app) &&;

 private:
  ElementId id_;
  ScrollAxis axis_;
  std::vector<AnyElement> children_;
  std::optional<ScrollHandle> handle_;
  Style style_;
};

inline Scrollable scrollable(ElementId id, ScrollAxis axis) {
  return Scrollable(std::move(id), axis);
}

}  // namespace gui::widgets
