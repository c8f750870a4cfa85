// `uniform_list(id, count, render)`: a scrolling list of rows of one height (that of row 0,
// or the one `row_height` gives), which builds only the rows in view. `render(Range, Window&,
// App&)` returns the rows of the range asked, in order.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "gui/element.h"
#include "gui/function.h"
#include "gui/scroll.h"
#include "gui/styled.h"
#include "gui/window.h"

namespace gui {

// Rows [start, end).
struct Range {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t size() const { return end > start ? end - start : 0; }
  friend bool operator==(const Range&, const Range&) = default;
};

class UniformList final : public Element, public Styled<UniformList> {
 public:
  using RenderFn = Function<std::vector<AnyElement>(Range, Window&, App&)>;

  UniformList(ElementId id, std::size_t count, RenderFn render)
      : id_(std::move(id)), count_(count), render_(std::move(render)) {}
  Style& style() { return style_; }
  // The scroll offset lives in `handle` (else in the list's own state).
  UniformList&& track_scroll(const ScrollHandle& handle) && {
    handle_ = handle;
    return std::move(*this);
  }
  // Every row is `height` tall: no row is built and laid out only to learn its height (row 0
  // is still built to learn the width when neither the style nor the room gives one).
  UniformList&& row_height(Pixels height) && {
    row_height_ = height;
    return std::move(*this);
  }

  LayoutId request_layout(Window& window, App& app) override;
  void prepaint(Bounds<Pixels> bounds, Window& window, App& app) override;
  void paint(Bounds<Pixels> bounds, Window& window, App& app) override;

 private:
  // The size of row 0 laid out in `width` (or at its own width).
  Size<Pixels> measure_row(AvailableSpace width, Window& window, App& app);

  Style style_;
  ElementId id_;
  std::size_t count_;
  RenderFn render_;
  std::optional<ScrollHandle> handle_;
  std::optional<Pixels> row_height_;
  // This frame.
  ScrollHandle active_;
  std::vector<AnyElement> rows_;
  std::optional<Hitbox> hitbox_;
  Bounds<Pixels> viewport_;
};

inline UniformList uniform_list(ElementId id, std::size_t count, UniformList::RenderFn render) {
  return UniformList(std::move(id), count, std::move(render));
}

}  // namespace gui
