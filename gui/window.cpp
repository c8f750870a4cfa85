#include "gui/window.h"

#include <cmath>

#include "gui/platform.h"
#include "gui/text_system.h"

namespace gui {

namespace {

using Clock = std::chrono::steady_clock;

// Presses closer than this in time and place count as one multi-click.
constexpr Pixels click_slop = 4;
constexpr auto double_click_interval = std::chrono::milliseconds(500);

}  // namespace

bool Hitbox::is_hovered(const Window& window) const { return window.is_hovered(id); }

void Window::Frame::clear() {
  element_states.clear();
  hitboxes.clear();
  mouse_listeners.clear();
  cursors.clear();
  scene.clear();
  accessed_entities.clear();
  accessed_globals.clear();
  records.clear();
}

Window::Window(detail::AppState& app, WindowId id, const WindowOptions&) : app_(app), id_(id) {
  text_style_stack_.push_back(TextStyle{});
}

Window::~Window() = default;

Size<Pixels> Window::viewport_size() const { return platform_ ? platform_->content_size() : Size<Pixels>{}; }
float Window::scale_factor() const { return platform_ ? platform_->scale_factor() : 1.0f; }
bool Window::is_active() const { return platform_ && platform_->is_active(); }
bool Window::is_maximized() const { return platform_ && platform_->is_maximized(); }
void Window::set_window_title(std::string_view title) {
  if (platform_) platform_->set_title(title);
}
void Window::minimize() {
  if (platform_) platform_->minimize();
}
void Window::zoom() {
  if (platform_) platform_->zoom();
}
void Window::activate() {
  if (platform_) platform_->activate();
}

void Window::close() {
  app_.close_window(id_);
  if (app_.update_depth == 0) app_.flush_effects();
}

void Window::refresh() {
  if (dirty_) return;
  dirty_ = true;
  if (platform_) platform_->request_frame();
}

void Window::on_next_frame(Function<void(Window&, App&)> f) {
  next_frame_callbacks_.push_back(std::move(f));
  refresh();
}

void Window::defer(App& app, Function<void(Window&, App&)> f) {
  app.defer([handle = handle(), f = std::move(f)](App& a) mutable {
    (void)handle.update(a, [&](Window& w, App& a2) { f(w, a2); });
  });
}

void Window::set_rem_size(Pixels size) {
  rem_size_ = size;
  refresh();
}

TextSystem& Window::text_system() const { return app_.platform.text_system(); }

void Window::drop_image(ImageId id) {
  if (platform_) platform_->drop_image(id);
}

void Window::draw(App& app) {
  if (drawing_) detail::fatal("a window cannot draw while it draws");
  app_.start_update();
  drawing_ = true;
  dirty_ = false;
  ++frame_count_;
  auto callbacks = std::move(next_frame_callbacks_);
  next_frame_callbacks_.clear();
  next_.clear();
  Window* previous = app_.drawing;
  app_.drawing = this;
  layout_.clear();
  next_hitbox_ = 1;
  id_stack_.clear();
  TextStyle base;
  base.size = rem_size_;
  text_style_stack_.assign(1, base);
  element_offset_ = {};
  Size<Pixels> viewport = viewport_size();
  content_mask_ = {{0, 0}, viewport};
  opacity_ = 1;
  groups_.clear();
  record_stack_.clear();

  auto t0 = Clock::now();
  Clock::time_point t1, t2, t3;
  {
    AnyElement root = root_.render ? root_.render(*this, app) : AnyElement();
    if (root) {
      LayoutId id = root.request_layout(*this, app);
      layout_.compute_layout(id, {AvailableSpace::definite(viewport.width), AvailableSpace::definite(viewport.height)},
                             *this, app);
      t1 = Clock::now();
      root.prepaint(*this, app);
      // Hover for this frame's paint comes from this frame's hitboxes.
      hovered_ = hit_test(next_.hitboxes, mouse_position_);
      t2 = Clock::now();
      root.paint(*this, app);
      t3 = Clock::now();
    } else {
      t1 = t2 = t3 = Clock::now();
    }
  }
  std::swap(rendered_, next_);
  next_.clear();
  app_.drawing = previous;
  drawing_ = false;
  update_cursor();
  if (platform_) platform_->present(rendered_.scene);
  auto t4 = Clock::now();
  timings_ = {t1 - t0, t2 - t1, t3 - t2, t4 - t3};
  for (auto& cb : callbacks) cb(*this, app);
  // Last: flushing may close (and destroy) this window.
  app_.finish_update();
}

LayoutId Window::request_layout(const Style& style, std::span<const LayoutId> children) {
  return layout_.request_layout(style, rem_size_, children);
}

LayoutId Window::request_measured_layout(const Style& style, MeasureFn measure) {
  return layout_.request_measured_layout(style, rem_size_, std::move(measure));
}

void Window::compute_layout(LayoutId id, Size<AvailableSpace> available, App& app) {
  layout_.compute_layout(id, available, *this, app);
}

Bounds<Pixels> Window::layout_bounds(LayoutId id) const { return layout_.layout_bounds(id).offset(element_offset_); }

Hitbox Window::insert_hitbox(Bounds<Pixels> bounds, HitboxBehavior behavior) {
  Hitbox h{HitboxId{next_hitbox_++}, bounds.intersect(content_mask_), behavior};
  next_.hitboxes.push_back(h);
  return h;
}

bool Window::is_hovered(HitboxId id) const {
  std::size_t n = dispatching_scroll_ ? hovered_.ids.size() : hovered_.hover_count;
  for (std::size_t i = 0; i < n; ++i) {
    if (hovered_.ids[i] == id) return true;
  }
  return false;
}

Window::HitTest Window::hit_test(const std::vector<Hitbox>& hitboxes, std::optional<Point<>> position) const {
  HitTest r;
  if (!position) return r;
  bool hover_done = false;
  for (std::size_t i = hitboxes.size(); i-- > 0;) {
    const Hitbox& h = hitboxes[i];
    if (!h.bounds.contains(*position)) continue;
    r.ids.push_back(h.id);
    if (!hover_done) r.hover_count = r.ids.size();
    if (h.behavior == HitboxBehavior::BlockMouse) break;
    if (h.behavior == HitboxBehavior::BlockMouseExceptScroll) hover_done = true;
  }
  return r;
}

void Window::update_hover() {
  HitTest now = hit_test(rendered_.hitboxes, mouse_position_);
  if (now.ids != hovered_.ids || now.hover_count != hovered_.hover_count) {
    hovered_ = std::move(now);
    refresh();
  }
}

void Window::set_cursor_style(CursorStyle style, const Hitbox& hitbox) { next_.cursors.push_back({hitbox.id, style}); }

void Window::update_cursor() {
  CursorStyle style = CursorStyle::Arrow;
  for (std::size_t i = rendered_.cursors.size(); i-- > 0;) {
    if (is_hovered(rendered_.cursors[i].hitbox)) {
      style = rendered_.cursors[i].style;
      break;
    }
  }
  if (style != cursor_) {
    cursor_ = style;
    if (platform_) platform_->set_cursor(style);
  }
}

std::optional<HitboxId> Window::group_hitbox(const SharedString& name) const {
  for (std::size_t i = groups_.size(); i-- > 0;) {
    if (groups_[i].first == name) return groups_[i].second;
  }
  return std::nullopt;
}

void Window::paint_quad(const PaintQuad& q) {
  if (opacity_ <= 0) return;
  const Edges<Pixels>& b = q.border_widths;
  bool has_border = (b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0) && !q.border_color.is_transparent();
  if (q.background.is_transparent() && !has_border) return;
  if (q.bounds.intersect(content_mask_).is_empty()) return;
  next_.scene.push(QuadPrimitive{q, content_mask_, opacity_});
}

void Window::paint_shadows(Bounds<Pixels> bounds, Corners<Pixels> radii, std::span<const BoxShadow> shadows) {
  if (opacity_ <= 0 || shadows.empty()) return;
  ShadowPrimitive p{bounds, radii, {}, content_mask_, opacity_};
  for (const BoxShadow& s : shadows) {
    if (!s.color.is_transparent()) p.shadows.push_back(s);
  }
  if (!p.shadows.empty()) next_.scene.push(std::move(p));
}

void Window::paint_path(Path path, Hsla color) {
  if (opacity_ <= 0 || color.is_transparent()) return;
  next_.scene.push(PathPrimitive{std::move(path), color, content_mask_, opacity_});
}

Result<void> Window::paint_image(Bounds<Pixels> bounds, Corners<Pixels> radii, std::shared_ptr<const RenderImage> image,
                                 ObjectFit fit) {
  if (!image || !image->is_valid()) return base::fail(Error::InvalidImage);
  if (opacity_ > 0 && !bounds.intersect(content_mask_).is_empty()) {
    next_.scene.push(ImagePrimitive{bounds, radii, std::move(image), fit, content_mask_, opacity_});
  }
  return {};
}

void Window::paint_svg(Bounds<Pixels> bounds, SharedString path, Hsla color) {
  if (opacity_ <= 0 || color.is_transparent() || bounds.intersect(content_mask_).is_empty()) return;
  next_.scene.push(SvgPrimitive{bounds, std::move(path), color, content_mask_, opacity_});
}

void Window::paint_text_line(Point<> origin, Pixels line_height, std::string text, const TextStyle& style,
                             std::vector<TextHighlight> highlights) {
  if (opacity_ <= 0 || text.empty()) return;
  next_.scene.push(TextPrimitive{origin, line_height, std::move(text), Font{style.family, style.weight}, style.size,
                                 style.color, std::move(highlights), content_mask_, opacity_});
}

void Window::begin_record(ElementSnapshot snapshot) {
  snapshot.id = global_id();
  next_.records.push_back(std::move(snapshot));
  record_stack_.push_back(next_.records.size() - 1);
}

void Window::record_text(std::string_view text) {
  for (std::size_t i : record_stack_) next_.records[i].text += text;
}

void Window::end_record() {
  if (!record_stack_.empty()) record_stack_.pop_back();
}

void Window::on_frame_requested() {
  if (!dirty_) return;
  App app(app_);
  draw(app);
}

void Window::dispatch_mouse(std::type_index type, const void* event, App& app) {
  propagate_ = true;
  default_prevented_ = false;
  auto& listeners = rendered_.mouse_listeners;
  // Paint adds listeners to the next frame only, so these stay put while they run.
  const std::size_t n = listeners.size();
  for (std::size_t i = 0; i < n && propagate_; ++i) {
    if (listeners[i].type == type) listeners[i].fn(event, DispatchPhase::Capture, *this, app);
  }
  for (std::size_t i = n; i-- > 0 && propagate_;) {
    if (listeners[i].type == type) listeners[i].fn(event, DispatchPhase::Bubble, *this, app);
  }
}

void Window::on_input(const PlatformInput& input) {
  App app(app_);
  app.update([&](App& a) {
    if (const auto* move = std::get_if<MouseMoveEvent>(&input)) {
      mouse_position_ = move->position;
      modifiers_ = move->modifiers;
      update_hover();
      dispatch_mouse(typeid(MouseMoveEvent), move, a);
    } else if (const auto* down = std::get_if<MouseDownEvent>(&input)) {
      MouseDownEvent e = *down;
      Instant now = app_.executor->now();
      int count = 1;
      if (last_press_ && last_press_->button == e.button && now - last_press_->time <= double_click_interval &&
          std::fabs(e.position.x - last_press_->position.x) <= click_slop &&
          std::fabs(e.position.y - last_press_->position.y) <= click_slop) {
        count = last_press_->count + 1;
      }
      e.click_count = count;
      last_press_ = LastPress{e.button, e.position, now, count};
      mouse_position_ = e.position;
      modifiers_ = e.modifiers;
      pressed_button_ = e.button;
      update_hover();
      dispatch_mouse(typeid(MouseDownEvent), &e, a);
    } else if (const auto* up = std::get_if<MouseUpEvent>(&input)) {
      MouseUpEvent e = *up;
      e.click_count = last_press_ && last_press_->button == e.button ? last_press_->count : 1;
      mouse_position_ = e.position;
      modifiers_ = e.modifiers;
      pressed_button_.reset();
      update_hover();
      dispatch_mouse(typeid(MouseUpEvent), &e, a);
    } else if (const auto* exit = std::get_if<MouseExitEvent>(&input)) {
      mouse_position_.reset();
      modifiers_ = exit->modifiers;
      update_hover();
      dispatch_mouse(typeid(MouseExitEvent), exit, a);
    } else if (const auto* scroll = std::get_if<ScrollWheelEvent>(&input)) {
      mouse_position_ = scroll->position;
      modifiers_ = scroll->modifiers;
      update_hover();
      dispatching_scroll_ = true;
      dispatch_mouse(typeid(ScrollWheelEvent), scroll, a);
      dispatching_scroll_ = false;
    }
    update_cursor();
  });
}

void Window::on_resize(Size<Pixels>, float) { refresh(); }

bool Window::on_should_close() {
  close();
  return false;
}

void Window::on_active_changed(bool active) {
  if (active) app_.active_window = id_;
  refresh();
}

}  // namespace gui
