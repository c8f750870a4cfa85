// Scroll state shared between a scrolling element and the view that steers it. Copies share
// one state; the element writes the sizes each frame, anyone may move the offset.
// UI thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>

#include "gui/geometry.h"

namespace gui {

class ScrollHandle {
 public:
  ScrollHandle() : state_(std::make_shared<State>()) {}

  // How far the content is scrolled: 0 at the start, max_offset() at the end.
  Point<> offset() const { return state_->offset; }
  // Takes effect at the next frame, kept within 0 and max_offset() (the caller redraws).
  void set_offset(Point<> offset) { state_->offset = offset; }
  Point<> max_offset() const {
    return {std::max(0.0f, state_->content.width - state_->viewport.size.width),
            std::max(0.0f, state_->content.height - state_->viewport.size.height)};
  }
  // The visible part as the last frame laid it out (window coordinates).
  Bounds<Pixels> bounds() const { return state_->viewport; }
  Size<Pixels> content_size() const { return state_->content; }
  // Uniform lists: scrolls the least that shows row `index` whole, at the next frame.
  void scroll_to_item(std::size_t index) { state_->reveal = index; }

  // For scrolling elements.
  struct State {
    Point<> offset;
    Bounds<Pixels> viewport;
    Size<Pixels> content;
    std::optional<std::size_t> reveal;
  };
  State& state() const { return *state_; }
  friend bool operator==(const ScrollHandle& a, const ScrollHandle& b) {
    return a.state_ == b.state_;
  }

 private:
  std::shared_ptr<State> state_;
};

// Lines of a wheel that counts in lines, in pixels.
inline constexpr Pixels scroll_line_height = 20;

}  // namespace gui
