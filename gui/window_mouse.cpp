// The pointer side of a window: platform input as it arrives, hitboxes and hover, cursors,
// mouse listeners in capture and bubble order, multi-clicks, the resize band and control
// areas of a frameless window, and files dropped from other programs.
#include <cmath>

#include <algorithm>

#include "gui/window.h"

namespace gui {

namespace {

// Presses closer than this in time and place count as one multi-click.
constexpr Pixels click_slop = 4;
// Measured from the previous press, not from the first of the series, so a third press has a fresh
// 500 ms. A gap of exactly 500 ms still counts.
constexpr auto double_click_interval = std::chrono::milliseconds(500);
// The band along a frameless window's edges that resizes it.
constexpr Pixels resize_band = 6;

}  // namespace

bool Hitbox::is_hovered(const Window& window) const {
  return window.is_hovered(id);
}

// The bounds are cut to the content mask, so a part clipped away cannot be hit. Ids grow with each
// insertion, which is what lets mark_interactive() and set_window_control_area() usually just
// append to their sorted lists.
Hitbox Window::insert_hitbox(Bounds<Pixels> bounds, HitboxBehavior behavior) {
  Hitbox h{HitboxId{next_hitbox_++}, bounds.intersect(content_mask_), behavior};
  next_.hitboxes.push_back(h);
  return h;
}

bool Window::is_hovered(HitboxId id) const {
  // While a wheel event is dispatched, the elements behind a BlockMouseExceptScroll hitbox count
  // as hovered too; otherwise only the first hover_count ids do.
  std::size_t n = dispatching_scroll_ ? hovered_.ids.size() : hovered_.hover_count;
  for (std::size_t i = 0; i < n; ++i) {
    if (hovered_.ids[i] == id) return true;
  }
  return false;
}

// Walks from the last inserted hitbox, the topmost, down. Take A over B over C, all under the
// pointer. If B is BlockMouseExceptScroll, ids is {A, B, C} and hover_count 2; if B is BlockMouse,
// the walk stops and C is not listed at all.
Window::HitTest Window::hit_test(const std::vector<Hitbox>& hitboxes,
                                 std::optional<Point<>> position) const {
  HitTest r;
  if (!position) return r;
  bool hover_done = false;
  for (std::size_t i = hitboxes.size(); i-- > 0;) {
    const Hitbox& h = hitboxes[i];
    if (!h.bounds.contains(*position)) continue;
    r.ids.push_back(h.id);
    // Counted before the behavior is looked at, so a blocking hitbox is itself hovered.
    if (!hover_done) r.hover_count = r.ids.size();
    if (h.behavior == HitboxBehavior::BlockMouse) break;
    if (h.behavior == HitboxBehavior::BlockMouseExceptScroll) hover_done = true;
  }
  return r;
}

void Window::update_hover() {
  HitTest now = hit_test(rendered_.hitboxes, mouse_position_);
  // Moving within the same set of hitboxes asks for no redraw; only a change in what is hovered
  // does.
  if (now.ids != hovered_.ids || now.hover_count != hovered_.hover_count) {
    hovered_ = std::move(now);
    refresh();
  }
}

void Window::set_cursor_style(CursorStyle style, const Hitbox& hitbox) {
  next_.cursors.push_back({hitbox.id, style});
}

void Window::update_cursor() {
  CursorStyle style = CursorStyle::Arrow;
  // Searched from the end, so of several hovered hitboxes the one whose style was set last
  // decides.
  for (std::size_t i = rendered_.cursors.size(); i-- > 0;) {
    if (is_hovered(rendered_.cursors[i].hitbox)) {
      style = rendered_.cursors[i].style;
      break;
    }
  }
  // A resize edge overrides the elements' cursors, but not while a button is held, so a drag that
  // crosses the band keeps its cursor.
  if (mouse_position_ && !pressed_button_) {
    if (auto edge = resize_edge_at(*mouse_position_)) {
      switch (*edge) {
        case ResizeEdge::Left:
        case ResizeEdge::Right:
          style = CursorStyle::ResizeX;
          break;
        case ResizeEdge::Top:
        case ResizeEdge::Bottom:
          style = CursorStyle::ResizeY;
          break;
        case ResizeEdge::TopLeft:
        case ResizeEdge::BottomRight:
          style = CursorStyle::ResizeUpLeftDownRight;
          break;
        case ResizeEdge::TopRight:
        case ResizeEdge::BottomLeft:
          style = CursorStyle::ResizeUpRightDownLeft;
          break;
      }
    }
  }
  // The platform is called only when the style differs from the last one chosen, since this runs
  // after every input event.
  if (style != cursor_) {
    cursor_ = style;
    if (platform_) platform_->set_cursor(style);
  }
}

// Searched from the end, so with nested groups of the same name the most recently opened one is
// found.
std::optional<HitboxId> Window::group_hitbox(const SharedString& name) const {
  for (std::size_t i = groups_.size(); i-- > 0;) {
    if (groups_[i].first == name) return groups_[i].second;
  }
  return std::nullopt;
}

// Keeps the ids sorted and free of duplicates, because control_area_at() does a binary search on
// them. With {3, 7}, marking 5 inserts it in the middle and marking 7 again changes nothing.
void Window::mark_interactive(const Hitbox& hitbox) {
  std::vector<std::uint64_t>& ids = next_.interactive;
  const std::uint64_t id = hitbox.id.value;
  if (ids.empty() || ids.back() < id) {
    ids.push_back(id);
    return;
  }
  auto it = std::lower_bound(ids.begin(), ids.end(), id);
  if (it == ids.end() || *it != id) ids.insert(it, id);
}

// Sorted by hitbox id for the same search, with one entry per hitbox: a second call for it
// replaces the area.
void Window::set_window_control_area(const Hitbox& hitbox, WindowControlArea area) {
  auto& areas = next_.control_areas;
  const std::uint64_t id = hitbox.id.value;
  if (areas.empty() || areas.back().first < id) {
    areas.emplace_back(id, area);
    return;
  }
  auto it =
      std::ranges::lower_bound(areas, id, {}, &std::pair<std::uint64_t, WindowControlArea>::first);
  if (it != areas.end() && it->first == id) {
    it->second = area;
  } else {
    areas.emplace(it, id, area);
  }
}

// Runs the listeners in the order they were added, then in reverse. Stopping propagation during
// capture skips the bubble pass as well. No hit test is done here: a listener gets the event
// wherever the pointer is and can ask is_hovered() itself.
void Window::dispatch_mouse(MouseEventBits event_bit, const void* event, App& app) {
  propagate_ = true;
  default_prevented_ = false;
  auto& listeners = rendered_.mouse_listeners;
  // Paint adds listeners to the next frame only, so these stay put while they run.
  const std::size_t n = listeners.size();
  for (std::size_t i = 0; i < n && propagate_; ++i) {
    if (listeners[i].events & event_bit)
      listeners[i].fn(event_bit, event, DispatchPhase::Capture, *this, app);
  }
  for (std::size_t i = n; i-- > 0 && propagate_;) {
    if (listeners[i].events & event_bit)
      listeners[i].fn(event_bit, event, DispatchPhase::Bubble, *this, app);
  }
}

void Window::on_input(const PlatformInput& input) {
  App app(app_);
  app.update([&](App& a) {
    if (const auto* move = std::get_if<MouseMoveEvent>(&input)) {
      mouse_position_ = move->position;
      modifiers_ = move->modifiers;
      // Hover is brought up to date before the listeners run, so is_hovered() answers for this
      // event's position and not the last one's.
      update_hover();
      dispatch_mouse(mouse_event_bit<MouseMoveEvent>, move, a);
    } else if (const auto* down = std::get_if<MouseDownEvent>(&input)) {
      handle_mouse_down(*down, a);
    } else if (const auto* up = std::get_if<MouseUpEvent>(&input)) {
      handle_mouse_up(*up, a);
    } else if (const auto* exit = std::get_if<MouseExitEvent>(&input)) {
      // Without a position hit_test() finds nothing, so leaving the window ends every hover.
      mouse_position_.reset();
      modifiers_ = exit->modifiers;
      update_hover();
      dispatch_mouse(mouse_event_bit<MouseExitEvent>, exit, a);
    } else if (const auto* scroll = std::get_if<ScrollWheelEvent>(&input)) {
      mouse_position_ = scroll->position;
      modifiers_ = scroll->modifiers;
      update_hover();
      // Set only around the dispatch: update_cursor() below must go by the ordinary hover rules
      // again.
      dispatching_scroll_ = true;
      dispatch_mouse(mouse_event_bit<ScrollWheelEvent>, scroll, a);
      dispatching_scroll_ = false;
    } else if (const auto* pinch = std::get_if<PinchEvent>(&input)) {
      mouse_position_ = pinch->position;
      modifiers_ = pinch->modifiers;
      update_hover();
      dispatch_mouse(mouse_event_bit<PinchEvent>, pinch, a);
    } else if (const auto* key = std::get_if<KeyDownEvent>(&input)) {
      modifiers_ = key->keystroke.modifiers;
      dispatch_key_down(*key, a);
    } else if (const auto* key_up = std::get_if<KeyUpEvent>(&input)) {
      modifiers_ = key_up->keystroke.modifiers;
      dispatch_key_up(*key_up, a);
    } else if (const auto* drop = std::get_if<FileDropEvent>(&input)) {
      handle_file_drop(*drop, a);
    } else if (const auto* ime = std::get_if<ImeInputEvent>(&input)) {
      handle_ime(*ime, a);
    }
    // Runs after every kind of input, since listeners and button state can change the cursor even
    // when the pointer has not moved.
    update_cursor();
  });
}

// Takes its event by value because the click count is filled in here, before listeners see it.
void Window::handle_mouse_down(MouseDownEvent e, App& app) {
  Instant now = app_.executor->now();
  int count = 1;
  if (last_press_ && last_press_->button == e.button &&
      now - last_press_->time <= double_click_interval &&
      std::fabs(e.position.x - last_press_->position.x) <= click_slop &&
      std::fabs(e.position.y - last_press_->position.y) <= click_slop) {
    // A press with the same button, soon enough and near enough, carries the count on: 1, 2, 3 and
    // so forth. Each press is compared with the one just before it.
    count = last_press_->count + 1;
  }
  e.click_count = count;
  last_press_ = LastPress{e.button, e.position, now, count};
  mouse_position_ = e.position;
  modifiers_ = e.modifiers;
  pressed_button_ = e.button;
  if (focus_visible_) {
    focus_visible_ = false;
    refresh();
  }
  update_hover();
  const bool left = e.button == MouseButton::Left;
  if (frameless_ && left) {
    // A press in the resize band goes to the platform alone: listeners do not see it and the focus
    // stays. The button is forgotten so that update_cursor() does not take it as held.
    if (auto edge = resize_edge_at(e.position)) {
      pressed_button_.reset();
      if (platform_) platform_->start_window_resize(*edge);
      return;
    }
  }
  // Looked up before the listeners run, so nothing they do changes which area this press belongs
  // to.
  std::optional<WindowControlArea> area =
      frameless_ && left ? control_area_at(e.position) : std::nullopt;
  dispatch_mouse(mouse_event_bit<MouseDownEvent>, &e, app);
  // A listener that prevents the default keeps the focus where it is.
  if (left && !default_prevented_) {
    // The innermost element under the pointer that tracks a focus handle takes the focus.
    for (std::size_t i = rendered_.focus_targets.size(); i-- > 0;) {
      const FocusTarget& t = rendered_.focus_targets[i];
      if (!is_hovered(t.hitbox)) continue;
      if (auto h = t.handle.upgrade()) focus(*h);
      // The search ends at the first hovered target even if its handle is gone, so an outer
      // element does not take the focus in its place. A press that hits no target leaves the focus
      // alone.
      break;
    }
  }
  if (area == WindowControlArea::Drag) {
    pressed_button_.reset();
    // Only the second press of a series zooms; a first or third starts moving the window.
    if (count == 2) {
      zoom();
    } else if (platform_) {
      platform_->start_window_move();
    }
  } else {
    // Remembered until the release, which decides whether the control acts. A press outside any
    // area stores nullopt and so clears an older one.
    pressed_area_ = area;
  }
}

void Window::handle_mouse_up(MouseUpEvent e, App& app) {
  // The release reports the count of the press it belongs to, or 1 if the last press was with
  // another button.
  e.click_count = last_press_ && last_press_->button == e.button ? last_press_->count : 1;
  mouse_position_ = e.position;
  modifiers_ = e.modifiers;
  pressed_button_.reset();
  update_hover();
  // Taken and cleared before the listeners run, so the press is over whatever they do.
  std::optional<WindowControlArea> pressed = std::exchange(pressed_area_, std::nullopt);
  dispatch_mouse(mouse_event_bit<MouseUpEvent>, &e, app);
  // The control acts only if the left button is released over the same kind of area it was pressed
  // on; pressing Close and sliding off it cancels.
  if (!pressed || e.button != MouseButton::Left || control_area_at(e.position) != pressed) return;
  switch (*pressed) {
    case WindowControlArea::Minimize:
      minimize();
      break;
    case WindowControlArea::Maximize:
      zoom();
      break;
    case WindowControlArea::Close:
      close();
      break;
    // handle_mouse_down() acts on Drag at once and does not store it, so there is nothing left to
    // do on release.
    case WindowControlArea::Drag:
      break;
  }
}

// In a viewport 800 wide, x below 6 is the left band and x from 794 up is the right one. A
// maximized window has no bands.
std::optional<ResizeEdge> Window::resize_edge_at(Point<> p) const {
  if (!frameless_ || is_maximized()) return std::nullopt;
  const Size<Pixels> s = viewport_size();
  const bool left = p.x < resize_band, right = p.x >= s.width - resize_band;
  const bool top = p.y < resize_band, bottom = p.y >= s.height - resize_band;
  // Corners are tested before sides, since a point in a corner lies in two bands and would
  // otherwise resize in one direction only.
  if (top && left) return ResizeEdge::TopLeft;
  if (top && right) return ResizeEdge::TopRight;
  if (bottom && left) return ResizeEdge::BottomLeft;
  if (bottom && right) return ResizeEdge::BottomRight;
  if (top) return ResizeEdge::Top;
  if (bottom) return ResizeEdge::Bottom;
  if (left) return ResizeEdge::Left;
  if (right) return ResizeEdge::Right;
  return std::nullopt;
}

std::optional<WindowControlArea> Window::control_area_at(Point<> p) const {
  // Top-down: the first control area found wins, unless an element that blocks the mouse
  // or listens to it lies above (client area).
  for (std::size_t i = rendered_.hitboxes.size(); i-- > 0;) {
    const Hitbox& h = rendered_.hitboxes[i];
    if (!h.bounds.contains(p)) continue;
    const auto& areas = rendered_.control_areas;
    auto it = std::ranges::lower_bound(areas, h.id.value, {},
                                       &std::pair<std::uint64_t, WindowControlArea>::first);
    // Checked before the blocking test, so a control area that also listens to the mouse or blocks
    // it still counts as that area.
    if (it != areas.end() && it->first == h.id.value) return it->second;
    if (h.behavior != HitboxBehavior::Normal ||
        std::binary_search(rendered_.interactive.begin(), rendered_.interactive.end(), h.id.value))
      return std::nullopt;
  }
  return std::nullopt;
}

// The paths from Entered are kept for the whole drag, and the drop is delivered with them. Pending
// only moves the pointer and the hover.
void Window::handle_file_drop(const FileDropEvent& e, App& app) {
  if (e.kind != FileDropEvent::Kind::Exited) mouse_position_ = e.position;
  switch (e.kind) {
    case FileDropEvent::Kind::Entered:
      dragged_paths_ = e.paths;
      refresh();
      break;
    case FileDropEvent::Kind::Pending:
      break;
    case FileDropEvent::Kind::Submit:
      // Covers a drop that comes without an Entered before it; paths already stored win over those
      // in this event.
      if (!dragged_paths_) dragged_paths_ = e.paths;
      break;
    case FileDropEvent::Kind::Exited:
      dragged_paths_.reset();
      refresh();
      break;
  }
  update_hover();
  if (e.kind == FileDropEvent::Kind::Submit) {
    FileDropEvent submit = e;
    submit.paths = *dragged_paths_;
    dispatch_mouse(mouse_event_bit<FileDropEvent>, &submit, app);
    // Cleared only after the dispatch, so the drag state still exists while the listeners handle
    // the drop.
    dragged_paths_.reset();
    refresh();
  }
}

}  // namespace gui
