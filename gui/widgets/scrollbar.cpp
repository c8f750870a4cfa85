/*
 * Lays a bar along one edge of its parent, derives the thumb from the sizes and offset held by the
 * scroll handle, and turns presses and drags back into offsets. Within a frame prepaint works out
 * the thumb, its travel and the largest offset; paint draws them and copies them into the mouse
 * handlers it registers. The drag outlives the frame in element state kept under the bar's id, so
 * a press handled in one frame is followed by move and release handlers registered in the next.
 */
#include "gui/widgets/scrollbar.h"

#include <algorithm>

#include "gui/widgets/theme.h"

namespace gui::widgets {
namespace {

using DragState = std::shared_ptr<std::optional<Scrollbar::Drag>>;

Pixels along(Point<> p, bool vertical) {
  return vertical ? p.y : p.x;
}

}  // namespace

Scrollbar::Scrollbar(ElementId id, ScrollHandle handle, ScrollAxis axis)
    : id_(std::move(id)), handle_(std::move(handle)), vertical_(axis != ScrollAxis::Horizontal) {}

LayoutId Scrollbar::request_layout(Window& window, App&) {
  Style s;
  s.position = Position::Absolute;
  const Length end = gui::px(leave_corner_ ? thickness : 0);
  if (vertical_) {
    // The auto side leaves the fixed thickness to decide: a vertical bar is pinned at top, right
    // and bottom, a horizontal one at right, bottom and left.
    s.inset = {gui::px(0), gui::px(0), end, auto_len()};
    s.size.width = gui::px(thickness);
  } else {
    s.inset = {auto_len(), end, gui::px(0), gui::px(0)};
    s.size.height = gui::px(thickness);
  }
  return window.request_layout(s, {});
}

void Scrollbar::prepaint(Bounds<Pixels> bounds, Window& window, App&) {
  window.with_id(id_, [&] {
    // The same pointer is returned and stored, so handlers from the last frame and from this one
    // see a single drag.
    drag_ = window.with_element_state<DragState>(
        window.global_id(), [](std::optional<DragState> s, Window&) {
          DragState d = s ? std::move(*s) : std::make_shared<std::optional<Drag>>();
          return std::pair{d, d};
        });
  });
  // The container ahead of this element in the tree has set this frame's sizes already.
  const ScrollHandle::State& st = handle_.state();
  const Pixels viewport = vertical_ ? st.viewport.size.height : st.viewport.size.width;
  const Pixels content = vertical_ ? st.content.height : st.content.width;
  max_offset_ = std::max(0.0f, content - viewport);
  hitbox_.reset();
  // Leaving hitbox_ empty tells paint to draw nothing, and a drag under way ends with its thumb.
  // Past this point content and max_offset_ are above zero, which the divisions below need.
  if (max_offset_ <= 0 || content <= 0) {
    drag_->reset();
    return;
  }
  track_ = bounds;
  const Pixels track_len = vertical_ ? bounds.size.height : bounds.size.width;
  // With a 200 px track and viewport over 1000 px of content, the thumb is 40 px, travel_ 160 and
  // max_offset_ 800; an offset of 400 then puts the thumb 80 px along. The outer min keeps the
  // thumb within a track shorter than min_thumb.
  const Pixels thumb_len = std::min(track_len, std::max(min_thumb, track_len * viewport / content));
  travel_ = std::max(0.0f, track_len - thumb_len);
  const Pixels offset = std::clamp(vertical_ ? st.offset.y : st.offset.x, 0.0f, max_offset_);
  const Pixels at = travel_ * offset / max_offset_;
  thumb_ =
      vertical_
          ? Bounds<Pixels>{{bounds.left(), bounds.top() + at}, {bounds.size.width, thumb_len}}
          : Bounds<Pixels>{{bounds.left() + at, bounds.top()}, {thumb_len, bounds.size.height}};
  hitbox_ = window.insert_hitbox(bounds, HitboxBehavior::BlockMouse);
  window.mark_interactive(*hitbox_);
}

void Scrollbar::paint(Bounds<Pixels>, Window& window, App& app) {
  if (!hitbox_) return;
  // The thumb is inset from the track's sides and rounded at its ends.
  constexpr Pixels inset = 1;
  Bounds<Pixels> drawn = vertical_
                             ? Bounds<Pixels>{{thumb_.left() + inset, thumb_.top()},
                                              {thumb_.size.width - 2 * inset, thumb_.size.height}}
                             : Bounds<Pixels>{{thumb_.left(), thumb_.top() + inset},
                                              {thumb_.size.width, thumb_.size.height - 2 * inset}};
  const Pixels r = (thickness - 2 * inset) / 2;
  window.paint_quad(PaintQuad{drawn, Corners<Pixels>::all(r),
                              Background(Theme::global(app).color("scrollbar.thumb")),
                              Edges<Pixels>::all(0), transparent_black()});

  // The handlers run after paint has returned, so they capture these copies; naming the members
  // inside the lambdas would capture `this` instead.
  const Hitbox hitbox = *hitbox_;
  const bool vertical = vertical_;
  const ScrollHandle handle = handle_;
  const Pixels travel = travel_, max_offset = max_offset_;
  const Bounds<Pixels> thumb = thumb_;
  const DragState drag = drag_;
  auto move_to = [handle, vertical, travel, max_offset](Pixels offset, Window& w) {
    Point<> o = handle.offset();
    (vertical ? o.y : o.x) = std::clamp(offset, 0.0f, max_offset);
    // An unchanged offset, as when dragging on past either end, asks for no redraw.
    if (o == handle.offset()) return;
    handle.state().offset = o;
    w.refresh();
  };
  window.on_mouse_event<MouseDownEvent>([=](const MouseDownEvent& e, DispatchPhase phase, Window& w,
                                            App&) {
    if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !hitbox.is_hovered(w))
      return;
    const Pixels p = along(e.position, vertical);
    const Pixels thumb_start = along(thumb.origin, vertical);
    const Pixels thumb_len = vertical ? thumb.size.height : thumb.size.width;
    Pixels offset = vertical ? handle.offset().y : handle.offset().x;
    if (p < thumb_start || p >= thumb_start + thumb_len) {
      // On the track: the thumb's middle jumps to the pointer.
      const Pixels track_start = along(hitbox.bounds.origin, vertical);
      // With the numbers from prepaint, a press 150 px along the track gives at = 130 and an
      // offset of 130 / 160 * 800 = 650. The drag then starts from that offset, so the thumb
      // doesn't jump again on the first move.
      const Pixels at = std::clamp(p - track_start - thumb_len / 2, 0.0f, travel);
      offset = travel > 0 ? at / travel * max_offset : 0;
      move_to(offset, w);
    }
    *drag = Drag{p, std::clamp(offset, 0.0f, max_offset)};
    // The next frame listens for the drag.
    w.refresh();
    w.stop_propagation();
    w.prevent_default();
  });
  if (*drag) {
    // While dragging, the pointer may leave the track: listen window-wide.
    window.on_mouse_event<MouseMoveEvent>(
        [=](const MouseMoveEvent& e, DispatchPhase phase, Window& w, App&) {
          // The drag is checked again because a release or a prepaint may have ended it since this
          // handler was registered.
          if (phase != DispatchPhase::Capture || !*drag) return;
          if (travel <= 0) return;
          // Movement is measured from the press, not from the last event, so nothing is lost when
          // events are skipped or the offset is clamped: 16 px of 160 px travel is always 80 of
          // 800 from offset_start.
          const Pixels moved = along(e.position, vertical) - (*drag)->pointer_start;
          move_to((*drag)->offset_start + moved / travel * max_offset, w);
          w.stop_propagation();
        });
    window.on_mouse_event<MouseUpEvent>(
        [=](const MouseUpEvent& e, DispatchPhase phase, Window& w, App&) {
          if (phase != DispatchPhase::Capture || e.button != MouseButton::Left) return;
          drag->reset();
          w.refresh();
        });
  }
}

}  // namespace gui::widgets
