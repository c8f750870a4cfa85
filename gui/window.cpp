#include "gui/window.h"

#include <cmath>

#include <algorithm>

#include "gui/platform.h"
#include "gui/text_system.h"

namespace gui {

namespace {

using Clock = std::chrono::steady_clock;

// Presses closer than this in time and place count as one multi-click.
constexpr Pixels click_slop = 4;
constexpr auto double_click_interval = std::chrono::milliseconds(500);
// The band along a frameless window's edges that resizes it.
constexpr Pixels resize_band = 6;
constexpr auto animation_frame_interval = std::chrono::milliseconds(16);
// A tooltip's top left corner sits this far below and right of the pointer.
constexpr Point<> tooltip_offset{10, 20};

}  // namespace

bool Hitbox::is_hovered(const Window& window) const {
  return window.is_hovered(id);
}

void Window::Frame::clear() {
  element_states.clear();
  hitboxes.clear();
  mouse_listeners.clear();
  cursors.clear();
  scene.clear();
  accessed_entities.clear();
  accessed_globals.clear();
  records.clear();
  dispatch_nodes.clear();
  focus_nodes.clear();
  focus_targets.clear();
  tab_stops.clear();
  input_handlers.clear();
  control_areas.clear();
  interactive.clear();
}

Window::Window(detail::AppState& app, WindowId id, const WindowOptions& options)
    : app_(app),
      id_(id),
      frameless_(options.titlebar.transparent),
      focus_in_listeners_(std::make_shared<detail::SubscriberSet<FocusId, Window&, App&>>()),
      focus_out_listeners_(std::make_shared<detail::SubscriberSet<FocusId, Window&, App&>>()),
      appearance_listeners_(std::make_shared<detail::SubscriberSet<int, Window&, App&>>()),
      activation_listeners_(std::make_shared<detail::SubscriberSet<int, Window&, App&>>()) {
  text_style_stack_.push_back(TextStyle{});
}

Window::~Window() = default;

Size<Pixels> Window::viewport_size() const {
  return platform_ ? platform_->content_size() : Size<Pixels>{};
}
float Window::scale_factor() const {
  return platform_ ? platform_->scale_factor() : 1.0f;
}
bool Window::is_active() const {
  return platform_ && platform_->is_active();
}
bool Window::is_maximized() const {
  return platform_ && platform_->is_maximized();
}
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

void Window::request_animation_frame() {
  if (animation_frame_.valid() && !animation_frame_.is_ready()) return;
  App app(app_);
  animation_frame_ = app.spawn([handle = handle()](AsyncApp cx) -> Task<void> {
    co_await cx.background_executor().timer(animation_frame_interval);
    (void)cx.update([&](App& a) { (void)handle.update(a, [](Window& w, App&) { w.refresh(); }); });
  });
}

WindowAppearance Window::appearance() const {
  return App(app_).window_appearance();
}

Subscription Window::observe_appearance(Function<void(Window&, App&)> f) {
  return appearance_listeners_->insert(0, [f = std::move(f)](Window& w, App& a) mutable {
    f(w, a);
    return true;
  });
}

Subscription Window::observe_activation(Function<void(Window&, App&)> f) {
  return activation_listeners_->insert(0, [f = std::move(f)](Window& w, App& a) mutable {
    f(w, a);
    return true;
  });
}

void Window::appearance_changed(App& app) {
  refresh();
  appearance_listeners_->emit(0, *this, app);
}

OneshotReceiver<std::size_t> Window::prompt(PromptLevel level, const std::string& message,
                                            const std::string& detail,
                                            const std::vector<std::string>& answers) {
  auto [tx, rx] = oneshot<std::size_t>();
  if (platform_) platform_->prompt(level, message, detail, answers, std::move(tx));
  return std::move(rx);
}

bool Window::save_png(const std::string& path) const {
  return platform_ && platform_->save_png(path);
}

void Window::set_rem_size(Pixels size) {
  rem_size_ = size;
  refresh();
}

TextSystem& Window::text_system() const {
  return app_.platform.text_system();
}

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
  deferred_.clear();
  overlay_elements_.clear();
  // Node 0 stands for the window: the focus path starts there, and keys reach it when
  // nothing is focused.
  next_.dispatch_nodes.emplace_back();
  dispatch_stack_.assign(1, 0);
  if (tooltip_ && tooltip_->owner.expired()) tooltip_.reset();

  auto t0 = Clock::now();
  Clock::time_point t1, t2, t3;
  {
    AnyElement root = root_.render ? root_.render(*this, app) : AnyElement();
    if (root) {
      LayoutId id = root.request_layout(*this, app);
      layout_.compute_layout(
          id, {AvailableSpace::definite(viewport.width), AvailableSpace::definite(viewport.height)},
          *this, app);
      t1 = Clock::now();
      root.prepaint(*this, app);
      prepaint_overlays(app);
      // Hover for this frame's paint comes from this frame's hitboxes.
      hovered_ = hit_test(next_.hitboxes, mouse_position_);
      t2 = Clock::now();
      root.paint(*this, app);
      paint_overlays(app);
      t3 = Clock::now();
    } else {
      t1 = t2 = t3 = Clock::now();
    }
  }
  deferred_.clear();
  overlay_elements_.clear();
  std::swap(rendered_, next_);
  next_.clear();
  app_.drawing = previous;
  drawing_ = false;
  update_cursor();
  if (platform_) platform_->present(rendered_.scene);
  auto t4 = Clock::now();
  timings_ = {t1 - t0, t2 - t1, t3 - t2, t4 - t3};
  for (auto& cb : callbacks) cb(*this, app);
  fire_focus_events(app);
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

Bounds<Pixels> Window::layout_bounds(LayoutId id) const {
  return layout_.layout_bounds(id).offset(element_offset_);
}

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

Window::HitTest Window::hit_test(const std::vector<Hitbox>& hitboxes,
                                 std::optional<Point<>> position) const {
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

void Window::set_cursor_style(CursorStyle style, const Hitbox& hitbox) {
  next_.cursors.push_back({hitbox.id, style});
}

void Window::update_cursor() {
  CursorStyle style = CursorStyle::Arrow;
  for (std::size_t i = rendered_.cursors.size(); i-- > 0;) {
    if (is_hovered(rendered_.cursors[i].hitbox)) {
      style = rendered_.cursors[i].style;
      break;
    }
  }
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

void Window::mark_interactive(const Hitbox& hitbox) {
  next_.interactive.insert(hitbox.id.value);
}

void Window::set_window_control_area(const Hitbox& hitbox, WindowControlArea area) {
  next_.control_areas[hitbox.id.value] = area;
}

void Window::defer_draw(AnyElement element, int priority) {
  std::uint32_t parent = dispatch_stack_.empty() ? 0 : dispatch_stack_.back();
  deferred_.push_back(
      DeferredDraw{std::move(element), priority, id_stack_, element_offset_, text_style(), parent});
}

void Window::show_tooltip(Function<AnyView(Window&, App&)>& build,
                          std::weak_ptr<const void> owner) {
  App app(app_);
  tooltip_ = Tooltip{build(*this, app), mouse_position_.value_or(Point<>{}), std::move(owner)};
  refresh();
}

void Window::hide_tooltip(const void* owner) {
  if (tooltip_shown_by(owner)) {
    tooltip_.reset();
    refresh();
  }
}

bool Window::tooltip_shown_by(const void* owner) const {
  if (!tooltip_) return false;
  auto o = tooltip_->owner.lock();
  return o && o.get() == owner;
}

void Window::prepaint_overlays(App& app) {
  const Bounds<Pixels> viewport{{0, 0}, viewport_size()};
  // Lowest priority first, each above what came before; overlays that overlays add go
  // above their own.
  std::size_t done = 0;
  while (done < deferred_.size()) {
    std::stable_sort(
        deferred_.begin() + static_cast<std::ptrdiff_t>(done), deferred_.end(),
        [](const DeferredDraw& a, const DeferredDraw& b) { return a.priority < b.priority; });
    const std::size_t end = deferred_.size();
    for (std::size_t i = done; i < end; ++i) {
      // Moved out: prepainting may add overlays, which moves the vector.
      AnyElement element = std::move(deferred_[i].element);
      id_stack_ = deferred_[i].id_stack;
      text_style_stack_.push_back(deferred_[i].text_style);
      dispatch_stack_.assign(1, deferred_[i].dispatch_parent);
      element_offset_ = deferred_[i].offset;
      content_mask_ = viewport;
      element.prepaint(*this, app);
      text_style_stack_.pop_back();
      deferred_[i].element = std::move(element);
    }
    done = end;
  }
  id_stack_.clear();
  dispatch_stack_.assign(1, 0);
  element_offset_ = {};
  content_mask_ = viewport;
  if (tooltip_) {
    AnyElement el = tooltip_->view.render ? tooltip_->view.render(*this, app) : AnyElement();
    if (el) {
      Size<Pixels> size = el.layout_as_root(
          {AvailableSpace::max_content(), AvailableSpace::max_content()}, *this, app);
      Point<> origin = tooltip_->position + tooltip_offset;
      origin.x = std::max(0.0f, std::min(origin.x, viewport.size.width - size.width));
      origin.y = std::max(0.0f, std::min(origin.y, viewport.size.height - size.height));
      el.prepaint_at(origin, *this, app);
      overlay_elements_.push_back(std::move(el));
    }
  }
}

void Window::paint_overlays(App& app) {
  const Bounds<Pixels> viewport{{0, 0}, viewport_size()};
  for (DeferredDraw& d : deferred_) {
    id_stack_ = d.id_stack;
    text_style_stack_.push_back(d.text_style);
    content_mask_ = viewport;
    d.element.paint(*this, app);
    text_style_stack_.pop_back();
  }
  id_stack_.clear();
  content_mask_ = viewport;
  for (AnyElement& el : overlay_elements_) el.paint(*this, app);
}

void Window::paint_quad(const PaintQuad& q) {
  if (opacity_ <= 0) return;
  const Edges<Pixels>& b = q.border_widths;
  bool has_border =
      (b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0) && !q.border_color.is_transparent();
  if (q.background.is_transparent() && !has_border) return;
  if (q.bounds.intersect(content_mask_).is_empty()) return;
  next_.scene.push(QuadPrimitive{q, content_mask_, opacity_});
}

void Window::paint_shadows(Bounds<Pixels> bounds, Corners<Pixels> radii,
                           std::span<const BoxShadow> shadows) {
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

Result<void> Window::paint_image(Bounds<Pixels> bounds, Corners<Pixels> radii,
                                 std::shared_ptr<const RenderImage> image, ObjectFit fit) {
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

void Window::paint_text_line(Point<> origin, Pixels line_height, std::string text,
                             const TextStyle& style, std::vector<TextHighlight> highlights) {
  if (opacity_ <= 0 || text.empty()) return;
  next_.scene.push(TextPrimitive{origin, line_height, std::move(text),
                                 Font{style.family, style.weight}, style.size, style.color,
                                 std::move(highlights), content_mask_, opacity_});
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
      handle_mouse_down(*down, a);
    } else if (const auto* up = std::get_if<MouseUpEvent>(&input)) {
      handle_mouse_up(*up, a);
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
    } else if (const auto* pinch = std::get_if<PinchEvent>(&input)) {
      mouse_position_ = pinch->position;
      modifiers_ = pinch->modifiers;
      update_hover();
      dispatch_mouse(typeid(PinchEvent), pinch, a);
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
    update_cursor();
  });
}

void Window::handle_mouse_down(MouseDownEvent e, App& app) {
  Instant now = app_.executor->now();
  int count = 1;
  if (last_press_ && last_press_->button == e.button &&
      now - last_press_->time <= double_click_interval &&
      std::fabs(e.position.x - last_press_->position.x) <= click_slop &&
      std::fabs(e.position.y - last_press_->position.y) <= click_slop) {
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
    if (auto edge = resize_edge_at(e.position)) {
      pressed_button_.reset();
      if (platform_) platform_->start_window_resize(*edge);
      return;
    }
  }
  std::optional<WindowControlArea> area =
      frameless_ && left ? control_area_at(e.position) : std::nullopt;
  dispatch_mouse(typeid(MouseDownEvent), &e, app);
  if (left && !default_prevented_) {
    // The innermost element under the pointer that tracks a focus handle takes the focus.
    for (std::size_t i = rendered_.focus_targets.size(); i-- > 0;) {
      const FocusTarget& t = rendered_.focus_targets[i];
      if (!is_hovered(t.hitbox)) continue;
      if (auto h = t.handle.upgrade()) focus(*h);
      break;
    }
  }
  if (area == WindowControlArea::Drag) {
    pressed_button_.reset();
    if (count == 2) {
      zoom();
    } else if (platform_) {
      platform_->start_window_move();
    }
  } else {
    pressed_area_ = area;
  }
}

void Window::handle_mouse_up(MouseUpEvent e, App& app) {
  e.click_count = last_press_ && last_press_->button == e.button ? last_press_->count : 1;
  mouse_position_ = e.position;
  modifiers_ = e.modifiers;
  pressed_button_.reset();
  update_hover();
  std::optional<WindowControlArea> pressed = std::exchange(pressed_area_, std::nullopt);
  dispatch_mouse(typeid(MouseUpEvent), &e, app);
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
    case WindowControlArea::Drag:
      break;
  }
}

std::optional<ResizeEdge> Window::resize_edge_at(Point<> p) const {
  if (!frameless_ || is_maximized()) return std::nullopt;
  const Size<Pixels> s = viewport_size();
  const bool left = p.x < resize_band, right = p.x >= s.width - resize_band;
  const bool top = p.y < resize_band, bottom = p.y >= s.height - resize_band;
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
    if (auto it = rendered_.control_areas.find(h.id.value); it != rendered_.control_areas.end())
      return it->second;
    if (h.behavior != HitboxBehavior::Normal || rendered_.interactive.contains(h.id.value))
      return std::nullopt;
  }
  return std::nullopt;
}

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
    dispatch_mouse(typeid(FileDropEvent), &submit, app);
    dragged_paths_.reset();
    refresh();
  }
}

void Window::handle_ime(const ImeInputEvent& e, App& app) {
  InputHandler* h = focused_input_handler();
  if (!h) return;
  if (!e.commit.empty()) h->replace_text(e.commit, *this, app);
  // A composition that ends without a commit is emptied too.
  if (!e.preedit.empty() || e.commit.empty())
    h->replace_and_mark_text(e.preedit, e.preedit_caret, *this, app);
}

bool Window::accepts_text_input() const {
  return focused_input_handler() != nullptr;
}

std::optional<Bounds<Pixels>> Window::text_caret_bounds() {
  InputHandler* h = focused_input_handler();
  if (!h) return std::nullopt;
  App app(app_);
  return h->caret_bounds(*this, app);
}

void Window::on_resize(Size<Pixels>, float) {
  refresh();
}

bool Window::on_should_close() {
  close();
  return false;
}

void Window::on_active_changed(bool active) {
  if (active) app_.active_window = id_;
  refresh();
  App app(app_);
  app.update([&](App& a) { activation_listeners_->emit(0, *this, a); });
}

}  // namespace gui
