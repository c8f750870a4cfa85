// A thin scrollbar for a scroll container that tracks `handle`: the thumb's length is the
// visible share of the content, its place the scroll offset. Dragging the thumb scrolls;
// a press on the track beside the thumb moves the thumb's middle there and drags from
// there. Nothing is drawn while the content fits. Laid out out of flow along the right
// (vertical) or bottom (horizontal) edge of the element it is built in, which should be
// the container's positioned parent.
#pragma once

#include <memory>
#include <optional>

#include "gui/element.h"
#include "gui/scroll.h"
#include "gui/window.h"

namespace gui::widgets {

enum class ScrollAxis : unsigned char { Vertical, Horizontal, Both };

class Scrollbar final : public Element {
 public:
  // The track's thickness and the shortest thumb.
  static constexpr Pixels thickness = 8, min_thumb = 20;

  // `id` keys the drag state; `axis` is Vertical or Horizontal.
  Scrollbar(ElementId id, ScrollHandle handle, ScrollAxis axis);
  // Stops short of the far end by the thickness, leaving the corner to a bar across.
  Scrollbar&& leave_corner() && {
    leave_corner_ = true;
    return std::move(*this);
  }

  LayoutId request_layout(Window& window, App& app) override;
  void prepaint(Bounds<Pixels> bounds, Window& window, App& app) override;
  void paint(Bounds<Pixels> bounds, Window& window, App& app) override;

  struct Drag {
    Pixels pointer_start = 0;  // along the axis
    Pixels offset_start = 0;
  };

 private:
  ElementId id_;
  ScrollHandle handle_;
  bool vertical_;
  bool leave_corner_ = false;
  // This frame.
  std::shared_ptr<std::optional<Drag>> drag_;
  std::optional<Hitbox> hitbox_;
  Bounds<Pixels> track_, thumb_;
  Pixels travel_ = 0;  // how far the thumb can move
  Pixels max_offset_ = 0;
};

}  // namespace gui::widgets
