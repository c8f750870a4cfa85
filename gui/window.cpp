// A window's life and its frame pipeline: platform requests, refreshes, the frame itself
// (render, layout, prepaint, paint, present) and the layout calls elements make. Pointer
// input is in window_mouse.cpp, keys and focus in window_keys.cpp, painting and overlays in
// window_paint.cpp.
#include "gui/window.h"

#include <cmath>

#include <algorithm>

#include "gui/platform.h"
#include "gui/text_system.h"

namespace gui {

namespace {

using Clock = std::chrono::steady_clock;

// Limits animation to about 62 frames a second (1000 / 16).
constexpr auto animation_frame_interval = std::chrono::milliseconds(16);

}  // namespace

// Empties the frame for reuse. A list added to Frame must be cleared here too, or its old entries
// would turn up in a later frame, as draw keeps swapping the same two frames.
void Window::Frame::clear() {
  hitboxes.clear();
  mouse_listeners.clear();
  cursors.clear();
  scene.clear();
  accessed_entities.clear();
  accessed_globals.clear();
  last_global.reset();
  records.clear();
  dispatch_nodes.clear();
  focus_nodes.clear();
  focus_targets.clear();
  tab_stops.clear();
  input_handlers.clear();
  control_areas.clear();
  interactive.clear();
}

// Puts the lists in the form later lookups need: accessed_entities sorted and without duplicates,
// so 4, 2, 4 becomes 2, 4, and focus_nodes sorted with one node for each focus id. It has to run
// before focus_node is used on this frame.
void Window::Frame::finish() {
  if (!std::is_sorted(accessed_entities.begin(), accessed_entities.end()))
    std::sort(accessed_entities.begin(), accessed_entities.end());
  accessed_entities.erase(std::unique(accessed_entities.begin(), accessed_entities.end()),
                          accessed_entities.end());
  // Stable, so that of one focus's nodes the last pushed is last in its run; that one is
  // kept, as the map's last assignment was. Focus ids are handed out in order, so a tree
  // that makes its handles in drawing order is sorted already: a stable sort still merges
  // (and takes a buffer) over and over.
  auto by_id = [](const auto& a, const auto& b) { return a.first.value < b.first.value; };
  if (!std::is_sorted(focus_nodes.begin(), focus_nodes.end(), by_id))
    std::stable_sort(focus_nodes.begin(), focus_nodes.end(), by_id);
  auto out = focus_nodes.begin();
  for (auto it = focus_nodes.begin(); it != focus_nodes.end(); ++it) {
    auto next = std::next(it);
    // Skips an entry while the next has the same id: of (3, node 1) and (3, node 4) only the
    // second is kept.
    if (next != focus_nodes.end() && next->first == it->first) continue;
    *out++ = *it;
  }
  focus_nodes.erase(out, focus_nodes.end());
}

// A binary search, so it relies on the order made by finish. The pointer leads into the frame's
// own list and is good until that list changes; null means that the frame has no node for the id.
const std::uint32_t* Window::Frame::focus_node(FocusId id) const {
  auto it = std::lower_bound(focus_nodes.begin(), focus_nodes.end(), id.value,
                             [](const auto& e, std::uint64_t v) { return e.first.value < v; });
  return it != focus_nodes.end() && it->first == id ? &it->second : nullptr;
}

Window::Window(detail::AppState& app, WindowId id, const WindowOptions& options)
    : app_(app),
      id_(id),
      frameless_(options.titlebar.transparent),
      focus_in_listeners_(std::make_shared<detail::SubscriberSet<FocusId, Window&, App&>>()),
      focus_out_listeners_(std::make_shared<detail::SubscriberSet<FocusId, Window&, App&>>()),
      appearance_listeners_(std::make_shared<detail::SubscriberSet<int, Window&, App&>>()),
      activation_listeners_(std::make_shared<detail::SubscriberSet<int, Window&, App&>>()) {
  // Gives the stack a base style before the first frame; draw resets it to a single entry each
  // time.
  text_style_stack_.push_back(TextStyle{});
}

Window::~Window() = default;

// The platform window may be absent, so this and the calls below fall back to a neutral answer or
// do nothing: an empty size, a scale of 1, not active.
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
  // Outside an update the effects are flushed right here; inside one that is left to the update.
  // Flushing may destroy this window, so no member is touched afterwards.
  if (app_.update_depth == 0) app_.flush_effects();
}

// Asks the platform for one frame however often it is called before the next draw. draw clears the
// flag at its start, so a refresh made while rendering asks for a further frame.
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
  // Captures a handle and not this, because the window may be gone by the time the deferred call
  // runs.
  app.defer([handle = handle(), f = std::move(f)](App& a) mutable {
    (void)handle.update(a, [&](Window& w, App& a2) { f(w, a2); });
  });
}

void Window::request_animation_frame() {
  // One timer at a time: calls made while it is pending share the frame it will bring.
  if (animation_frame_.valid() && !animation_frame_.is_ready()) return;
  App app(app_);
  // The task is kept in a member so that the check above can see it, and it reaches the window
  // through a handle after the wait.
  animation_frame_ = app.spawn([handle = handle()](AsyncApp cx) -> Task<void> {
    co_await cx.background_executor().timer(animation_frame_interval);
    (void)cx.update([&](App& a) { (void)handle.update(a, [](Window& w, App&) { w.refresh(); }); });
  });
}

WindowAppearance Window::appearance() const {
  return App(app_).window_appearance();
}

Subscription Window::observe_appearance(Function<void(Window&, App&)> f) {
  // The event concerns the whole window, so all listeners share the key 0, unlike the focus
  // listeners, which are keyed by FocusId.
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
  // The redraw is requested before the listeners run; their own refresh calls then add no second
  // request.
  refresh();
  appearance_listeners_->emit(0, *this, app);
}

OneshotReceiver<std::size_t> Window::prompt(PromptLevel level, const std::string& message,
                                            const std::string& detail,
                                            const std::vector<std::string>& answers) {
  auto [tx, rx] = oneshot<std::size_t>();
  if (platform_) platform_->prompt(level, message, detail, answers, std::move(tx));
  // The move is needed: rx is a structured binding, which a plain return would not move
  // implicitly.
  return std::move(rx);
}

bool Window::save_png(const std::string& path) const {
  return platform_ && platform_->save_png(path);
}

void Window::set_rem_size(Pixels size) {
  rem_size_ = size;
  // Sizes given in rems are resolved during layout, so a new rem size takes a new frame to show.
  refresh();
}

TextSystem& Window::text_system() const {
  return app_.platform.text_system();
}

void Window::drop_image(ImageId id) {
  if (platform_) platform_->drop_image(id);
}

// Produces one frame: render, layout, prepaint, paint, then swap and present. The order matters,
// as prepaint needs the computed layout and paint needs the hover state found from prepaint's
// hitboxes. The work is built in next_, while rendered_ stays the last complete frame until the
// swap.
void Window::draw(App& app) {
  if (drawing_) detail::fatal("a window cannot draw while it draws");
  app_.start_update();
  drawing_ = true;
  // Cleared before rendering and not after it, so that a refresh requested during this frame is
  // not lost.
  dirty_ = false;
  ++frame_count_;
  // Taken out up front, so callbacks added during this draw wait for the frame after it. The clear
  // then makes the moved-from list surely empty.
  auto callbacks = std::move(next_frame_callbacks_);
  next_frame_callbacks_.clear();
  next_.clear();
  // Remembered and put back at the end, in case another window is in the middle of drawing.
  Window* previous = app_.drawing;
  app_.drawing = this;
  // From here on the state left by the previous frame is reset, so that ids, styles, offset, mask
  // and opacity begin the same way in each frame.
  layout_.clear();
  next_hitbox_ = 1;
  id_stack_.clear();
  id_hashes_.clear();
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
  // A tooltip whose owner no longer exists must not be drawn again.
  if (tooltip_ && tooltip_->owner.expired()) tooltip_.reset();

  auto t0 = Clock::now();
  Clock::time_point t1, t2, t3;
  {
    // The element tree lives only inside this block and is destroyed before the frames are
    // swapped.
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
      // With nothing to render, the prepaint and paint times come out as zero.
      t1 = t2 = t3 = Clock::now();
    }
  }
  deferred_.clear();
  overlay_elements_.clear();
  next_.finish();
  // The finished frame becomes the one to present, and the old one becomes the buffer for the next
  // draw.
  std::swap(rendered_, next_);
  // Where last frame's states went when each frame kept its own: before the rest of it.
  drop_unused_states();
  // Emptied now and not just at the next draw, so the old frame's listeners and handlers are not
  // held in the meantime.
  next_.clear();
  focus_moved_ = false;
  app_.drawing = previous;
  drawing_ = false;
  update_cursor();
  if (platform_) platform_->present(rendered_.scene);
  auto t4 = Clock::now();
  // In order: render with layout, prepaint, paint, and the finishing work with present.
  timings_ = {t1 - t0, t2 - t1, t3 - t2, t4 - t3};
  // Runs after the drawing flag is down and the frame is presented, so callbacks see the new frame
  // in rendered_ and a refresh from them leads to another one.
  for (auto& cb : callbacks) cb(*this, app);
  fire_focus_events(app);
  // Last: flushing may close (and destroy) this window.
  app_.finish_update();
}

void Window::drop_unused_states() {
  element_states_.drop_unused(frame_count_);
}

LayoutId Window::request_layout(const Style& style, std::span<const LayoutId> children) {
  return layout_.request_layout(style, rem_size_, children);
}

LayoutId Window::request_measured_layout(const Style& style, MeasureFn measure, MeasureRoom reads) {
  return layout_.request_measured_layout(style, rem_size_, std::move(measure), reads);
}

void Window::compute_layout(LayoutId id, Size<AvailableSpace> available, App& app) {
  layout_.compute_layout(id, available, *this, app);
}

Bounds<Pixels> Window::layout_bounds(LayoutId id) const {
  // Layout knows nothing of the offset in force while elements are placed, so it is added here.
  return layout_.layout_bounds(id).offset(element_offset_);
}

void Window::on_frame_requested() {
  // A frame request with nothing changed since the last draw costs no work.
  if (!dirty_) return;
  App app(app_);
  draw(app);
}

void Window::on_resize(Size<Pixels>, float) {
  refresh();
}

bool Window::on_should_close() {
  // The window may already be destroyed when this returns, so nothing but the constant result
  // follows.
  close();
  return false;
}

void Window::on_active_changed(bool active) {
  // Set on activation only; losing activation leaves the app's record as it is.
  if (active) app_.active_window = id_;
  refresh();
  App app(app_);
  // The listeners run inside an app update, after the redraw has been requested.
  app.update([&](App& a) { activation_listeners_->emit(0, *this, a); });
}

}  // namespace gui
