// A window: renders its root view every dirty frame (render, layout, prepaint, paint into a
// Scene), keeps per-element state, dispatches mouse input and routes keys along the focus
// path to listeners, bindings and actions. Owned by the app; UI thread only.
//
// One class, defined by seam: its life and frame pipeline in window.cpp, pointer input in
// window_mouse.cpp, keys and focus in window_keys.cpp, painting and overlays in
// window_paint.cpp. The types it trades with elements are in hitbox.h, input_handler.h,
// element_snapshot.h and view.h; templates that need the whole class follow it in
// window_handle.h and detail/view_element.h.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/accessibility.h"
#include "gui/action.h"
#include "gui/app.h"
#include "gui/detail/element_state_table.h"
#include "gui/detail/type_key.h"
#include "gui/element.h"
#include "gui/element_snapshot.h"
#include "gui/events.h"
#include "gui/focus.h"
#include "gui/function.h"
#include "gui/hitbox.h"
#include "gui/input_handler.h"
#include "gui/key_binding.h"
#include "gui/layout.h"
#include "gui/platform.h"
#include "gui/scene.h"
#include "gui/small_vec.h"
#include "gui/style.h"
#include "gui/text_system.h"
#include "gui/view.h"

namespace gui {

// A tooltip's builder. Room inline for a builder that keeps a title, a description, a key
// binding and an alias: every element with a tooltip makes one each frame.
using TooltipBuilder = Function<AnyView(Window&, App&), 16 * sizeof(void*)>;

struct FrameTimings {
  Duration layout{};  // render, request layout, compute
  Duration prepaint{};
  Duration paint{};    // building the scene
  Duration present{};  // drawing the scene into the window's image
};

class Window final : public PlatformWindowHandler {
 public:
  Window(detail::AppState& app, WindowId id, const WindowOptions& options);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowId id() const { return id_; }
  AnyWindowHandle handle() const { return AnyWindowHandle(id_); }
  Size<Pixels> viewport_size() const;
  float scale_factor() const;
  bool is_active() const;
  bool is_maximized() const;
  void set_window_title(std::string_view title);
  void minimize();
  void zoom();
  void activate();
  // Closes the window once the current effects are flushed.
  void close();
  // Draws another frame.
  void refresh();
  // Runs `f(Window&, App&)` right after the next frame.
  void on_next_frame(Function<void(Window&, App&)> f);
  // Runs `f(Window&, App&)` after the current effects, if the window still exists.
  void defer(App& app, Function<void(Window&, App&)> f);
  Pixels rem_size() const { return rem_size_; }
  void set_rem_size(Pixels size);
  // The text style in effect where an element is being built.
  const TextStyle& text_style() const { return text_style_stack_.back(); }
  TextSystem& text_system() const;
  // Forgets the painter's copy of an image.
  void drop_image(ImageId id);

  // Appearance and activation.
  WindowAppearance appearance() const;
  // `f(Window&, App&)` after each change of appearance() (system or forced).
  Subscription observe_appearance(Function<void(Window&, App&)> f);
  // `f(Window&, App&)` after the window became active or inactive.
  Subscription observe_activation(Function<void(Window&, App&)> f);
  // A message box: the receiver gets the index of the answer chosen, or nothing when the
  // box was dismissed.
  OneshotReceiver<std::size_t> prompt(PromptLevel level, const std::string& message,
                                      const std::string& detail,
                                      const std::vector<std::string>& answers);
  // Writes the last frame as PNG; false when it cannot.
  bool save_png(const std::string& path) const;

  // Focus.
  void focus(const FocusHandle& handle);
  std::optional<FocusHandle> focused() const;
  // focused() is the handle `id` names, without making a handle: every focusable element
  // asks in every paint.
  bool is_focused(FocusId id) const {
    return has_focus_ && focused_.id() == id && !focused_.expired();
  }
  void blur();
  // The focused handle was tracked by an element of the last frame.
  bool focused_is_rendered() const;
  // The focus moved after the last frame was drawn (so the element that tracks it, a menu
  // just opened for one, has not been drawn yet).
  bool focus_moved_since_frame() const { return focus_moved_; }
  // Focus came from the keyboard (a key was pressed since the last mouse press).
  bool is_focus_visible() const { return focus_visible_; }
  // `f(Window&, App&)` once focus enters `handle` or an element inside it (after a frame).
  Subscription on_focus_in(const FocusHandle& handle, Function<void(Window&, App&)> f);
  // `f(Window&, App&)` once focus has left `handle` and everything inside it.
  Subscription on_focus_out(const FocusHandle& handle, Function<void(Window&, App&)> f);
  // Tab stops of the last frame by tab index, then layout order; wraps around.
  void focus_next();
  void focus_previous();
  bool contains_focused(FocusId handle) const;

  // Actions and key bindings.
  // Dispatches `action` along the focus path once the current effects are flushed: capture
  // listeners outside in, bubble listeners inside out (the first one handles it unless it
  // calls propagate()), then the window's own (focus moves), then the app's handlers.
  void dispatch_action(BoxedAction action);
  // Dispatches now; true when something handled it. Not inside an update of an entity
  // that a listener may update.
  bool dispatch_action_now(const BoxedAction& action, App& app);
  // The app's bindings of `action` that apply at the focus now, the strongest last.
  std::vector<KeyBinding> bindings_for_action(const BoxedAction& action) const;
  // The key contexts on the focus path, outermost first.
  std::vector<KeyContext> context_stack() const;
  // In an action listener: let the action go on to the next listener.
  void propagate() { propagate_ = true; }

  // Animation frames: a frame about 16 ms after the last.
  void request_animation_frame();

  // The frame pipeline.
  void draw(App& app);
  bool is_dirty() const { return dirty_; }
  std::uint64_t frame_count() const { return frame_count_; }
  const FrameTimings& last_frame_timings() const { return timings_; }
  const Scene& scene() const { return rendered_.scene; }
  const AnyView& root_view() const { return root_; }
  void set_root(AnyView root) { root_ = std::move(root); }

  // Element ids and per-element state.
  template <class F>
  decltype(auto) with_id(const ElementId& id, F&& f) {
    push_id(id);
    struct Pop {
      Window& w;
      ~Pop() {
        w.id_stack_.pop_back();
        w.id_hashes_.pop_back();
      }
    } pop{*this};
    return f();
  }
  GlobalElementId global_id() const {
    GlobalElementId id;
    id.path.reserve(id_stack_.size());
    for (const ElementId* e : id_stack_) id.path.push_back(*e);
    return id;
  }
  // Runs `f(std::optional<S>, Window&) -> std::pair<R, S>` with the state kept under `id`
  // since the last frame, and keeps the returned state for the next one.
  template <class S, class F>
  auto with_element_state(const GlobalElementId& id, F&& f);
  // The same under the current id path (global_id()), without copying the path unless the
  // state is new: most elements with an id look their state up in every frame.
  template <class S, class F>
  auto with_element_state(F&& f);
  // An entity kept under `id` inside the current id path, made by `init(Window&, App&)` on
  // first use; its notify redraws the window.
  template <class T, class Init>
  Entity<T> use_keyed_state(const ElementId& id, App& app, Init&& init);

  // Layout.
  LayoutId request_layout(const Style& style, std::span<const LayoutId> children);
  LayoutId request_measured_layout(const Style& style, MeasureFn measure,
                                   MeasureRoom reads = MeasureRoom::Both);
  void compute_layout(LayoutId id, Size<AvailableSpace> available, App& app);
  Bounds<Pixels> layout_bounds(LayoutId id) const;
  Point<> element_offset() const { return element_offset_; }
  template <class F>
  decltype(auto) with_element_offset(Point<> offset, F&& f) {
    Point<> saved = element_offset_;
    element_offset_ = saved + offset;
    struct Restore {
      Point<>& o;
      Point<> v;
      ~Restore() { o = v; }
    } restore{element_offset_, saved};
    return f();
  }

  // The inherited text style.
  template <class F>
  decltype(auto) with_text_style(const TextStyleRefinement& refinement, F&& f) {
    if (refinement.is_empty()) return f();
    TextStyle next = text_style_stack_.back();
    refinement.apply_to(next, rem_size_);
    text_style_stack_.push_back(std::move(next));
    struct Pop {
      std::vector<TextStyle>& s;
      ~Pop() { s.pop_back(); }
    } pop{text_style_stack_};
    return f();
  }

  // Hitboxes and mouse listeners (prepaint inserts hitboxes, paint registers listeners).
  Hitbox insert_hitbox(Bounds<Pixels> bounds, HitboxBehavior behavior);
  bool is_hovered(HitboxId id) const;
  // `f(const E&, DispatchPhase, Window&, App&)` for each event E of the next frame.
  template <class E, class F>
  void on_mouse_event(F&& f) {
    next_.mouse_listeners.emplace_back(
        mouse_event_bit<E>,
        [f = std::forward<F>(f)](MouseEventBits, const void* e, DispatchPhase phase, Window& w,
                                 App& a) mutable { f(*static_cast<const E*>(e), phase, w, a); });
  }
  // One listener for the events whose bits are in `events`:
  // `f(MouseEventBits event, const void* e, DispatchPhase, Window&, App&)`, `event` the bit of
  // the type `e` points to. For an element with several parts that listen: it runs them in
  // the order their own listeners would have run, and stops once propagation stops.
  template <class F>
  void on_mouse_events(MouseEventBits events, F&& f) {
    // Made in place: a listener moved in was a call to move its callable and one to drop
    // what was left.
    next_.mouse_listeners.emplace_back(events, std::forward<F>(f));
  }
  // False once a listener of the event being dispatched stopped its propagation.
  bool propagating() const { return propagate_; }
  void set_cursor_style(CursorStyle style, const Hitbox& hitbox);
  CursorStyle cursor_style() const { return cursor_; }
  void stop_propagation() { propagate_ = false; }
  void prevent_default() { default_prevented_ = true; }
  bool default_prevented() const { return default_prevented_; }
  std::optional<Point<>> mouse_position() const { return mouse_position_; }
  Modifiers modifiers() const { return modifiers_; }
  template <class F>
  decltype(auto) with_group(const SharedString& name, HitboxId hitbox, F&& f) {
    groups_.push_back({name, hitbox});
    struct Pop {
      std::vector<std::pair<SharedString, HitboxId>>& s;
      ~Pop() { s.pop_back(); }
    } pop{groups_};
    return f();
  }
  // The hitbox of the innermost enclosing group named `name`.
  std::optional<HitboxId> group_hitbox(const SharedString& name) const;
  // Marks a hitbox as having mouse listeners: it is client area, never a window control.
  void mark_interactive(const Hitbox& hitbox);
  void set_window_control_area(const Hitbox& hitbox, WindowControlArea area);
  // Files dragged over the window from outside, while a drag is on.
  const ExternalPaths* dragged_paths() const { return dragged_paths_ ? &*dragged_paths_ : nullptr; }

  // Dispatch nodes (prepaint): elements with key contexts, focus or key and action listeners
  // form the tree that keys travel along.
  // The node takes `context` and `listeners` over: the element pushes its node once a frame.
  void push_dispatch_node(const FocusHandle* focus, std::optional<KeyContext>&& context,
                          DispatchListeners&& listeners);
  void pop_dispatch_node();
  // Prepaint: `handle` takes tab stops (when it is one) and presses on `hitbox`.
  void track_focus(const FocusHandle& handle, const Hitbox& hitbox);
  // Paint: typed text for `focus` goes to `handler` this frame.
  void handle_input(const FocusHandle& focus, std::shared_ptr<InputHandler> handler);

  // Overlays. Prepaint: `element` (laid out in place) is prepainted and painted after the
  // rest of the frame, above it; higher priorities above lower ones.
  void defer_draw(AnyElement element, int priority);
  // Shows the view `build(Window&, App&)` makes (once) as a tooltip at the pointer while
  // `owner` lives; replaces any tooltip shown.
  void show_tooltip(TooltipBuilder& build, std::weak_ptr<const void> owner);
  void hide_tooltip(const void* owner);
  bool tooltip_shown_by(const void* owner) const;

  // Painting.
  void paint_quad(const PaintQuad& quad);
  void paint_shadows(Bounds<Pixels> bounds, Corners<Pixels> radii,
                     std::span<const BoxShadow> shadows);
  void paint_path(Path path, Hsla color);
  // Fails with InvalidImage when the pixels do not match the image's size.
  Result<void> paint_image(Bounds<Pixels> bounds, Corners<Pixels> radii,
                           std::shared_ptr<const RenderImage> image, ObjectFit fit);
  void paint_svg(Bounds<Pixels> bounds, SharedString path, Hsla color);
  void paint_text_line(Point<> origin, Pixels line_height, std::string text, const TextStyle& style,
                       std::vector<TextHighlight> highlights = {});
  Bounds<Pixels> content_mask() const { return content_mask_; }
  template <class F>
  decltype(auto) with_content_mask(std::optional<Bounds<Pixels>> mask, F&& f) {
    Bounds<Pixels> saved = content_mask_;
    if (mask) content_mask_ = saved.intersect(*mask);
    struct Restore {
      Bounds<Pixels>& m;
      Bounds<Pixels> v;
      ~Restore() { m = v; }
    } restore{content_mask_, saved};
    return f();
  }
  float element_opacity() const { return opacity_; }
  template <class F>
  decltype(auto) with_element_opacity(std::optional<float> opacity, F&& f) {
    float saved = opacity_;
    if (opacity) opacity_ = saved * *opacity;
    struct Restore {
      float& o;
      float v;
      ~Restore() { o = v; }
    } restore{opacity_, saved};
    return f();
  }

  // Recording of elements with ids, for tests.
  void set_recording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }
  void begin_record(ElementSnapshot snapshot);
  void record_text(std::string_view text);
  void end_record();
  const std::vector<ElementSnapshot>& records() const { return rendered_.records; }

  // PlatformWindowHandler.
  void on_frame_requested() override;
  void on_input(const PlatformInput& input) override;
  void on_resize(Size<Pixels> size, float scale_factor) override;
  bool on_should_close() override;
  void on_active_changed(bool active) override;
  bool accepts_text_input() const override;
  std::optional<Bounds<Pixels>> text_caret_bounds() override;
  // The app's appearance changed: redraw and tell observers.
  void appearance_changed(App& app);

  // Set by App::open_window.
  void attach(std::unique_ptr<PlatformWindow> platform_window) {
    platform_ = std::move(platform_window);
  }
  PlatformWindow* platform_window() const { return platform_.get(); }
  void record_entity_access(EntityId id) {
    // Reads of one entity come in runs (a view reading its model); the rest is sorted out
    // when the frame is done.
    std::vector<EntityId>& ids = next_.accessed_entities;
    if (ids.empty() || ids.back() != id) ids.push_back(id);
  }
  void record_global_access(std::type_index type) { record_global_access(detail::TypeKey(type)); }
  void record_global_access(const detail::TypeKey& type) {
    // Reads of a global come in runs as well (a row of controls reading the theme): the set
    // is only asked when the type changes.
    Frame& f = next_;
    if (f.last_global && f.last_global->hash == type.hash && *f.last_global == type) return;
    if (!f.read_global(type)) f.accessed_globals.push_back(type);
    f.last_global = type;
  }
  bool depends_on(EntityId id) const {
    return std::binary_search(rendered_.accessed_entities.begin(),
                              rendered_.accessed_entities.end(), id);
  }
  bool depends_on(std::type_index type) const {
    return rendered_.read_global(detail::TypeKey(type));
  }

 private:
  struct MouseListener {
    // The events it listens to: a bit test per listener per event, where comparing type
    // names compared strings whenever the types differed.
    MouseEventBits events;
    // Room for an element's listener with its hitbox id and the callback it wraps: an
    // element registers its listeners anew in every frame.
    Function<void(MouseEventBits, const void*, DispatchPhase, Window&, App&), 8 * sizeof(void*)> fn;
  };
  struct CursorRequest {
    HitboxId hitbox;
    CursorStyle style;
  };
  // A state's key hash: its path's with its type's.
  static std::uint64_t state_hash(std::size_t path_hash, std::size_t type_hash) noexcept {
    return path_hash ^ (type_hash * 0x9e3779b97f4a7c15ull);
  }
  // Drops the states the frame just drawn did not look up.
  void drop_unused_states();
  template <class S, class F>
  auto with_element_state_at(std::span<const ElementId* const> path, std::size_t path_hash, F&& f);
  // The id is borrowed, not copied: it outlives its with_id, and copying it (a shared name
  // counted up and down) three times a frame for every element with an id was most of what
  // an id cost.
  void push_id(const ElementId& id) {
    id_hashes_.push_back(
        GlobalElementIdHash::extend(id_hashes_.empty() ? 0 : id_hashes_.back(), id));
    id_stack_.push_back(&id);
  }
  // Replaces the id path (a deferred element's), with its running hashes. `ids` is borrowed
  // until the path is replaced again.
  void set_id_stack(const std::vector<ElementId>& ids);
  struct DispatchNode {
    std::uint32_t parent = UINT32_MAX;
    std::optional<FocusId> focus;
    std::optional<KeyContext> context;
    DispatchListeners listeners;
  };
  struct FocusTarget {
    HitboxId hitbox;
    WeakFocusHandle handle;
  };
  struct Frame {
    std::vector<Hitbox> hitboxes;
    std::vector<MouseListener> mouse_listeners;
    std::vector<CursorRequest> cursors;
    Scene scene;
    // Sorted and without repeats once the frame is drawn: a set's node per entity read
    // was an allocation per component per frame.
    std::vector<EntityId> accessed_entities;
    // Each global read once, in the order first read: a frame reads a few kinds of global,
    // and a set's node per kind was an allocation per kind per frame.
    std::vector<detail::TypeKey> accessed_globals;
    std::optional<detail::TypeKey> last_global;  // the one recorded last
    bool read_global(const detail::TypeKey& type) const {
      return std::ranges::any_of(accessed_globals, [&](const detail::TypeKey& k) {
        return k.hash == type.hash && k == type;
      });
    }
    std::vector<ElementSnapshot> records;
    // Keys: the dispatch tree (node 0 is the window), focus targets and tab stops.
    std::vector<DispatchNode> dispatch_nodes;
    // (focus, dispatch node) by focus id once the frame is drawn, the last node of a focus
    // kept: a map's node per focusable element was an allocation per element per frame.
    std::vector<std::pair<FocusId, std::uint32_t>> focus_nodes;
    std::vector<FocusTarget> focus_targets;
    // Tab stops as indexes into focus_targets: a second weak handle per focusable element
    // was two more atomic counts per frame.
    std::vector<std::uint32_t> tab_stops;
    // Lists, not maps: a frame has a few of each, and a map's node was an allocation per
    // entry per frame. One handler per focus, the last given kept.
    std::vector<std::pair<FocusId, std::shared_ptr<InputHandler>>> input_handlers;
    // By hitbox id, ascending (ids are handed out in order); the last area given kept.
    std::vector<std::pair<std::uint64_t, WindowControlArea>> control_areas;
    // Hitbox ids, ascending: ids are handed out in order, so marking appends.
    std::vector<std::uint64_t> interactive;
    void clear();
    // Sorts what was recorded in drawing order for the lookups below.
    void finish();
    const std::uint32_t* focus_node(FocusId id) const;
  };
  struct DeferredDraw {
    AnyElement element;
    int priority = 0;
    std::vector<ElementId> id_stack;
    Point<> offset;
    TextStyle text_style;
    std::uint32_t dispatch_parent = 0;
  };
  struct Tooltip {
    AnyView view;
    Point<> position;
    std::weak_ptr<const void> owner;
  };
  struct BindingMatch {
    const KeyBinding* binding;
    int depth;
    std::size_t index;
  };
  struct HitTest {
    std::vector<HitboxId> ids;    // top-down
    std::size_t hover_count = 0;  // ids[0, hover_count) are hovered for the mouse
  };

  // Pointer (window_mouse.cpp).
  HitTest hit_test(const std::vector<Hitbox>& hitboxes, std::optional<Point<>> position) const;
  void update_hover();
  void update_cursor();
  void dispatch_mouse(MouseEventBits event_bit, const void* event, App& app);
  void handle_mouse_down(MouseDownEvent e, App& app);
  void handle_mouse_up(MouseUpEvent e, App& app);
  void handle_file_drop(const FileDropEvent& e, App& app);
  std::optional<ResizeEdge> resize_edge_at(Point<> p) const;
  std::optional<WindowControlArea> control_area_at(Point<> p) const;

  // Overlays (window_paint.cpp).
  void prepaint_overlays(App& app);
  void paint_overlays(App& app);

  // Keys (window_keys.cpp).
  void handle_ime(const ImeInputEvent& e, App& app);
  void fire_focus_events(App& app);
  std::vector<std::uint32_t> dispatch_path() const;
  std::vector<FocusId> focus_path() const;
  void focus_path_into(std::vector<FocusId>& out) const;
  void dispatch_key_down(const KeyDownEvent& e, App& app);
  void dispatch_key_up(const KeyUpEvent& e, App& app);
  void handle_keystroke(const Keystroke& keystroke, App& app);
  void replay_keystrokes(const std::vector<Keystroke>& keys, App& app);
  bool dispatch_bindings(const std::vector<Keystroke>& keys, bool allow_pending, App& app);
  // The depth (1 + index into the context stack) at which `binding` applies; 0 without a
  // context, -1 when it does not apply.
  int binding_depth(const KeyBinding& binding, const std::vector<KeyContext>& contexts) const;
  void type_key_char(const Keystroke& keystroke, App& app);
  InputHandler* focused_input_handler() const;
  void focus_step(int direction);

  detail::AppState& app_;
  WindowId id_;
  std::unique_ptr<PlatformWindow> platform_;
  AnyView root_;
  LayoutEngine layout_;
  detail::ElementStateTable element_states_;
  Frame rendered_;
  Frame next_;
  bool dirty_ = true;
  bool drawing_ = false;
  std::uint64_t frame_count_ = 0;
  bool focus_moved_ = false;
  std::uint64_t next_hitbox_ = 1;
  FrameTimings timings_;
  std::vector<Function<void(Window&, App&)>> next_frame_callbacks_;

  Pixels rem_size_ = 16;
  // The ids of the elements being laid out, prepainted or painted, outermost first.
  std::vector<const ElementId*> id_stack_;
  // id_hashes_[i]: GlobalElementIdHash of id_stack_[0..i], so that state under the current
  // path is found without hashing the whole path again.
  std::vector<std::size_t> id_hashes_;
  std::vector<TextStyle> text_style_stack_;
  Point<> element_offset_;
  Bounds<Pixels> content_mask_;
  float opacity_ = 1;
  std::vector<std::pair<SharedString, HitboxId>> groups_;
  std::vector<std::size_t> record_stack_;
  bool recording_ = false;

  HitTest hovered_;
  bool dispatching_scroll_ = false;
  std::optional<Point<>> mouse_position_;
  Modifiers modifiers_;
  std::optional<MouseButton> pressed_button_;
  struct LastPress {
    MouseButton button;
    Point<> position;
    Instant time;
    int count;
  };
  std::optional<LastPress> last_press_;
  CursorStyle cursor_ = CursorStyle::Arrow;
  bool propagate_ = true;
  bool default_prevented_ = false;

  bool frameless_ = false;
  std::optional<WindowControlArea> pressed_area_;
  std::optional<ExternalPaths> dragged_paths_;
  std::vector<std::uint32_t> dispatch_stack_;
  std::vector<DeferredDraw> deferred_;
  std::optional<Tooltip> tooltip_;
  std::vector<AnyElement> overlay_elements_;  // this frame's tooltip element
  Task<void> animation_frame_;

  WeakFocusHandle focused_;
  bool has_focus_ = false;
  bool focus_visible_ = false;
  std::vector<FocusId> last_focus_path_;
  std::vector<FocusId> focus_path_scratch_;  // fire_focus_events' path of this frame
  std::shared_ptr<detail::SubscriberSet<FocusId, Window&, App&>> focus_in_listeners_;
  std::shared_ptr<detail::SubscriberSet<FocusId, Window&, App&>> focus_out_listeners_;
  std::shared_ptr<detail::SubscriberSet<int, Window&, App&>> appearance_listeners_;
  std::shared_ptr<detail::SubscriberSet<int, Window&, App&>> activation_listeners_;
  std::vector<Keystroke> pending_keys_;
  Task<void> pending_keys_timeout_;
};

template <class S, class F>
auto Window::with_element_state(const GlobalElementId& id, F&& f) {
  SmallVec<const ElementId*, 8> path;
  for (const ElementId& e : id.path) path.push_back(&e);
  return with_element_state_at<S>(path.span(), GlobalElementIdHash::of(id.path),
                                  std::forward<F>(f));
}

template <class S, class F>
auto Window::with_element_state(F&& f) {
  return with_element_state_at<S>(id_stack_, id_hashes_.empty() ? 0 : id_hashes_.back(),
                                  std::forward<F>(f));
}

template <class S, class F>
auto Window::with_element_state_at(std::span<const ElementId* const> path, std::size_t path_hash,
                                   F&& f) {
  // type_index::hash_code hashes the type's name on every call: once per type is enough.
  static const std::size_t type_hash = std::type_index(typeid(S)).hash_code();
  const std::uint64_t hash = state_hash(path_hash, type_hash);
  std::optional<S> previous;
  // The entry is held by index, which stays valid while `f` adds states of its own.
  const auto kept = element_states_.find<S>(path, hash, frame_count_);
  // A new entry's path is copied before `f` runs: `path` may be the id stack, which `f` may
  // push to and so move.
  detail::ElementStateTable::StashedPath new_path;
  if (kept != detail::ElementStateTable::npos) {
    previous.emplace(std::move(element_states_.value<S>(kept)));
  } else {
    new_path = element_states_.stash_path(path);
  }
  auto [result, state] = f(std::move(previous), *this);
  if (kept != detail::ElementStateTable::npos) {
    element_states_.value<S>(kept) = std::move(state);
  } else {
    element_states_.insert<S>(new_path, hash, frame_count_, std::move(state));
  }
  // A binding is not moved from on its own: a kept shared state would be counted up and down.
  return std::move(result);
}

template <class T, class Init>
Entity<T> Window::use_keyed_state(const ElementId& id, App& app, Init&& init) {
  return with_id(id, [&] {
    return with_element_state<Entity<T>>([&](std::optional<Entity<T>> existing, Window& window) {
      Entity<T> e = existing ? std::move(*existing)
                             : app.new_entity<T>([&](Context<T>&) { return init(window, app); });
      window.record_entity_access(e.id());
      return std::pair<Entity<T>, Entity<T>>{e, e};
    });
  });
}

}  // namespace gui

// After Window: these call into it.
#include "gui/detail/view_element.h"
#include "gui/window_handle.h"
