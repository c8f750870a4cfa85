// The keyboard side of a window: focus, the dispatch tree, key listeners, key bindings,
// action dispatch, and text for the focused input handler (typing and input methods).
#include <algorithm>
#include <atomic>

#include "gui/focus.h"
#include "gui/window.h"

namespace gui {

namespace {

// The first keystrokes of a longer binding wait this long for the rest.
constexpr auto pending_keystroke_timeout = std::chrono::seconds(1);

// The counter starts at 1, so the first handle gets id 1. Relaxed order is enough: only the
// uniqueness of the number matters, and it guards no other memory.
std::uint64_t next_focus_id() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

FocusHandle FocusHandle::create() {
  auto s = std::make_shared<State>();
  s->id = FocusId{next_focus_id()};
  return FocusHandle(std::move(s));
}

void FocusHandle::focus(Window& window) const {
  window.focus(*this);
}

bool FocusHandle::is_focused(const Window& window) const {
  return window.is_focused(id());
}

bool FocusHandle::contains_focused(const Window& window) const {
  return window.contains_focused(id());
}

void Window::focus(const FocusHandle& handle) {
  // Focusing the handle that already has the focus must be a no-op: going on would drop a
  // half-typed key binding and ask for a needless redraw.
  if (has_focus_ && focused_.id() == handle.id() && focused_.upgrade()) return;
  // Held weakly, so the window does not keep the handle alive. Once its last strong owner is gone,
  // focused() returns nullopt although has_focus_ is still true.
  focused_ = handle.downgrade();
  has_focus_ = true;
  focus_moved_ = true;
  // Keys waiting for the rest of a binding were matched against the old focus path and its
  // contexts, so they must not complete a binding at the new place.
  pending_keys_.clear();
  refresh();
}

std::optional<FocusHandle> Window::focused() const {
  if (!has_focus_) return std::nullopt;
  return focused_.upgrade();
}

void Window::blur() {
  if (!has_focus_) return;
  has_focus_ = false;
  focused_ = {};
  pending_keys_.clear();
  refresh();
}

// Asks the frame last rendered, not the one being built: a handle can hold the focus while no
// element on screen carries it.
bool Window::focused_is_rendered() const {
  auto f = focused();
  return f && rendered_.focus_node(f->id());
}

// Listeners are keyed by the handle's id, the key fire_focus_events() emits for. They also run
// when the focus lands on a descendant, since the id then joins the focus path.
Subscription Window::on_focus_in(const FocusHandle& handle, Function<void(Window&, App&)> f) {
  return focus_in_listeners_->insert(handle.id(), [f = std::move(f)](Window& w, App& a) mutable {
    f(w, a);
    return true;
  });
}

Subscription Window::on_focus_out(const FocusHandle& handle, Function<void(Window&, App&)> f) {
  return focus_out_listeners_->insert(handle.id(), [f = std::move(f)](Window& w, App& a) mutable {
    f(w, a);
    return true;
  });
}

// Returns node indices from the root to the focused node. With parents 5→2→0 the walk collects 5,
// 2, 0 and returns 0, 2, 5. Without a focus, or with one that was not rendered, it starts at node
// 0, so listeners at the root still get keys. The walk ends at a parent of UINT32_MAX.
std::vector<std::uint32_t> Window::dispatch_path() const {
  std::vector<std::uint32_t> path;
  const auto& nodes = rendered_.dispatch_nodes;
  if (nodes.empty()) return path;
  std::uint32_t n = 0;
  if (auto f = focused()) {
    if (const std::uint32_t* node = rendered_.focus_node(f->id())) n = *node;
  }
  for (; n != UINT32_MAX; n = nodes[n].parent) path.push_back(n);
  std::reverse(path.begin(), path.end());
  return path;
}

// Unlike dispatch_path(), this lists focus ids, skips nodes that carry none, and does not fall
// back to the root. A focused handle that is not in the rendered tree yields just its own id, so
// contains_focused() still holds for the handle itself.
void Window::focus_path_into(std::vector<FocusId>& out) const {
  out.clear();
  auto f = focused();
  if (!f) return;
  const std::uint32_t* node = rendered_.focus_node(f->id());
  if (!node) {
    out.push_back(f->id());
    return;
  }
  // From the focused node up, then turned: the same path dispatch_path() walks.
  const auto& nodes = rendered_.dispatch_nodes;
  for (std::uint32_t n = *node; n != UINT32_MAX; n = nodes[n].parent) {
    if (nodes[n].focus) out.push_back(*nodes[n].focus);
  }
  std::reverse(out.begin(), out.end());
}

std::vector<FocusId> Window::focus_path() const {
  std::vector<FocusId> out;
  focus_path_into(out);
  return out;
}

bool Window::contains_focused(FocusId handle) const {
  auto path = focus_path();
  return std::find(path.begin(), path.end(), handle) != path.end();
}

// Compares the focus path with the one from the last call. Going from {1, 3} to {1, 4} tells 3 it
// lost the focus and then 4 that it gained it; 1 is on both paths and hears nothing.
void Window::fire_focus_events(App& app) {
  // Into a list kept for it: every frame asks, and the path mostly stays the same.
  focus_path_into(focus_path_scratch_);
  if (focus_path_scratch_ == last_focus_path_) return;
  std::vector<FocusId> now = focus_path_scratch_;
  // The stored path is brought up to date before the first listener runs, and the loops walk local
  // lists, so a listener that leads back here compares against the new path and does not disturb
  // the loops.
  std::vector<FocusId> before = std::exchange(last_focus_path_, now);
  auto contains = [](const std::vector<FocusId>& v, FocusId id) {
    return std::find(v.begin(), v.end(), id) != v.end();
  };
  for (FocusId id : before) {
    if (!contains(now, id)) focus_out_listeners_->emit(id, *this, app);
  }
  for (FocusId id : now) {
    if (!contains(before, id)) focus_in_listeners_->emit(id, *this, app);
  }
}

// Adds a node under the one on top of the stack and makes it the parent of those that follow,
// until the matching pop_dispatch_node().
void Window::push_dispatch_node(const FocusHandle* focus, std::optional<KeyContext>&& context,
                                DispatchListeners&& listeners) {
  const std::uint32_t parent = dispatch_stack_.empty() ? 0 : dispatch_stack_.back();
  // Made in place, from its parts: a node moved in was a second move and drop of its
  // listener lists, and one made empty and then assigned cleared it first.
  next_.dispatch_nodes.emplace_back(parent,
                                    focus ? std::optional<FocusId>(focus->id()) : std::nullopt,
                                    std::move(context), std::move(listeners));
  auto index = static_cast<std::uint32_t>(next_.dispatch_nodes.size() - 1);
  // The index from focus id to node; dispatch_path() and focus_path_into() find their starting
  // node through it once this frame is the rendered one.
  if (focus) next_.focus_nodes.emplace_back(focus->id(), index);
  dispatch_stack_.push_back(index);
}

void Window::pop_dispatch_node() {
  // The bottom entry stays, so nodes pushed later still have a parent to hang from, even after one
  // pop too many.
  if (dispatch_stack_.size() > 1) dispatch_stack_.pop_back();
}

void Window::track_focus(const FocusHandle& handle, const Hitbox& hitbox) {
  // The tab stop is the index the entry will have, so it must be taken before the push below: with
  // three targets present it stores 3.
  if (handle.is_tab_stop())
    next_.tab_stops.push_back(static_cast<std::uint32_t>(next_.focus_targets.size()));
  next_.focus_targets.push_back({hitbox.id, handle.downgrade()});
}

// Keeps one handler per focus id and frame; a second call for the same id replaces the first.
void Window::handle_input(const FocusHandle& focus, std::shared_ptr<InputHandler> handler) {
  auto& handlers = next_.input_handlers;
  const auto it = std::ranges::find(handlers, focus.id(),
                                    &std::pair<FocusId, std::shared_ptr<InputHandler>>::first);
  if (it != handlers.end()) {
    it->second = std::move(handler);
  } else {
    handlers.emplace_back(focus.id(), std::move(handler));
  }
}

// The pointer is borrowed from the rendered frame's list, which owns the handler. Null means no
// focus or no handler registered for it.
InputHandler* Window::focused_input_handler() const {
  auto f = focused();
  if (!f) return nullptr;
  const auto& handlers = rendered_.input_handlers;
  const auto it = std::ranges::find(handlers, f->id(),
                                    &std::pair<FocusId, std::shared_ptr<InputHandler>>::first);
  return it == handlers.end() ? nullptr : it->second.get();
}

void Window::focus_next() {
  focus_step(1);
}
void Window::focus_previous() {
  focus_step(-1);
}

void Window::focus_step(int direction) {
  struct Stop {
    FocusHandle handle;
    std::size_t order;
  };
  std::vector<Stop> stops;
  // Stops whose handle has died since the frame was painted are left out, so the focus cannot land
  // on them.
  for (std::uint32_t t : rendered_.tab_stops) {
    if (auto h = rendered_.focus_targets[t].handle.upgrade()) stops.push_back({*h, stops.size()});
  }
  if (stops.empty()) return;
  // The sort must be stable: stops with equal tab order then keep the order in which they were
  // tracked.
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
    return a.handle.tab_order() < b.handle.tab_order();
  });
  const auto n = static_cast<std::ptrdiff_t>(stops.size());
  // Stays -1 if nothing is focused or the focused handle is not a tab stop.
  std::ptrdiff_t at = -1;
  if (auto f = focused()) {
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      if (stops[static_cast<std::size_t>(i)].handle == *f) at = i;
    }
  }
  // Without a current stop, forward goes to the first and backward to the last. Otherwise it
  // wraps: with n = 4 and at = 0, stepping back gives -1 % 4 = -1 in C++, and adding n before the
  // second remainder makes it 3.
  std::ptrdiff_t next = at < 0 ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
  focus(stops[static_cast<std::size_t>(next)].handle);
}

void Window::dispatch_key_down(const KeyDownEvent& e, App& app) {
  // A key press turns visible focus on; handle_mouse_down() turns it off again.
  if (!focus_visible_) {
    focus_visible_ = true;
    refresh();
  }
  // Taken once, so a listener that moves the focus does not change which nodes see the rest of
  // this event. The bindings tried afterwards do use the new focus.
  const std::vector<std::uint32_t> path = dispatch_path();
  propagate_ = true;
  // Listeners see the key before any binding: capture outside in, then bubble inside out.
  for (std::uint32_t n : path) {
    for (auto& l : rendered_.dispatch_nodes[n].listeners.key_down_capture) {
      l(e, *this, app);
      if (!propagate_) return;
    }
  }
  for (std::size_t i = path.size(); i-- > 0;) {
    for (auto& l : rendered_.dispatch_nodes[path[i]].listeners.key_down) {
      l(e, *this, app);
      if (!propagate_) return;
    }
  }
  // Reached only if no listener stopped the event: stopping it also keeps the key from bindings
  // and from the text input.
  handle_keystroke(e.keystroke, app);
}

void Window::dispatch_key_up(const KeyUpEvent& e, App& app) {
  const std::vector<std::uint32_t> path = dispatch_path();
  propagate_ = true;
  for (std::size_t i = path.size(); i-- > 0;) {
    for (auto& l : rendered_.dispatch_nodes[path[i]].listeners.key_up) {
      l(e, *this, app);
      if (!propagate_) return;
    }
  }
}

// Adds the key to those already waiting and tries them as one sequence. The outcome is one of
// four: an action runs, the keys wait for more, the earlier keys are replayed, or a lone key is
// typed as text.
void Window::handle_keystroke(const Keystroke& keystroke, App& app) {
  std::vector<Keystroke> keys = pending_keys_;
  keys.push_back(keystroke);
  pending_keys_.clear();
  pending_keys_timeout_ = {};
  if (dispatch_bindings(keys, true, app)) return;
  // dispatch_bindings() also returns false when it put the keys on hold; the refilled
  // pending_keys_ is what tells that case from a plain miss.
  if (!pending_keys_.empty()) return;
  if (keys.size() > 1) {
    // The keys typed so far began no binding after all: each counts on its own.
    keys.pop_back();
    replay_keystrokes(keys, app);
    // With "a b" waiting and "c" matching nothing, a and b are replayed singly, then c starts
    // afresh with nothing pending, so it can itself begin a longer binding.
    handle_keystroke(keystroke, app);
    return;
  }
  type_key_char(keystroke, app);
}

// Waiting is not allowed here. Otherwise a replayed key that begins a longer binding would be put
// on hold again instead of being settled.
void Window::replay_keystrokes(const std::vector<Keystroke>& keys, App& app) {
  for (const Keystroke& k : keys) {
    if (!dispatch_bindings({k}, false, app)) type_key_char(k, app);
  }
}

// Returns how many of the outermost contexts the predicate needs to see, taking the longest run
// that satisfies it. If it fails on all three contexts but holds on the first two, the depth is 2.
// A binding without a context gets 0, the weakest match; -1 means it does not apply here.
int Window::binding_depth(const KeyBinding& binding,
                          const std::vector<KeyContext>& contexts) const {
  if (!binding.context) return 0;
  for (std::size_t i = contexts.size(); i > 0; --i) {
    if (binding.context->eval(std::span<const KeyContext>(contexts.data(), i)))
      return static_cast<int>(i);
  }
  return -1;
}

std::vector<KeyContext> Window::context_stack() const {
  std::vector<KeyContext> out;
  for (std::uint32_t n : dispatch_path()) {
    if (rendered_.dispatch_nodes[n].context) out.push_back(*rendered_.dispatch_nodes[n].context);
  }
  return out;
}

bool Window::dispatch_bindings(const std::vector<Keystroke>& keys, bool allow_pending, App& app) {
  const std::vector<KeyContext> contexts = context_stack();
  std::vector<BindingMatch> full;
  bool prefix = false;
  const std::vector<KeyBinding>& keymap = app_.keymap;
  for (std::size_t j = 0; j < keymap.size(); ++j) {
    const KeyBinding& b = keymap[j];
    // Equal length is a full match and greater length a possible prefix; a shorter binding can be
    // neither.
    if (b.keystrokes.size() < keys.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < keys.size() && same; ++i) same = keys[i].matches(b.keystrokes[i]);
    if (!same) continue;
    int depth = binding_depth(b, contexts);
    if (depth < 0) continue;
    if (b.keystrokes.size() == keys.size()) {
      full.push_back({&b, depth, j});
    } else {
      prefix = true;
    }
  }
  // A longer binding takes precedence over a full match. With "g" and "g g" both bound, the first
  // g waits; if the second does not come in time, the replay runs the action for g alone.
  if (prefix && allow_pending) {
    pending_keys_ = keys;
    App a(app_);
    pending_keys_timeout_ = a.spawn([handle = handle()](AsyncApp cx) -> Task<void> {
      co_await cx.background_executor().timer(pending_keystroke_timeout);
      (void)cx.update([&](App& app2) {
        (void)handle.update(app2, [](Window& w, App& a2) {
          // The pending keys are emptied before the replay, so action handlers run by it do not
          // find them still waiting.
          auto keys2 = std::exchange(w.pending_keys_, {});
          w.replay_keystrokes(keys2, a2);
        });
      });
    });
    return false;
  }
  // Deepest context first; among equals, the binding made last.
  std::sort(full.begin(), full.end(), [](const BindingMatch& a, const BindingMatch& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.index > b.index;
  });
  // Copies: a handler may change the keymap.
  std::vector<BoxedAction> actions;
  for (const BindingMatch& m : full) actions.push_back(m.binding->action);
  for (const BoxedAction& a : actions) {
    // An action that nobody handles does not use up the keys; the next best match gets its turn.
    if (dispatch_action_now(a, app)) return true;
  }
  return false;
}

void Window::type_key_char(const Keystroke& keystroke, App& app) {
  if (!keystroke.key_char) return;
  if (InputHandler* h = focused_input_handler()) h->replace_text(*keystroke.key_char, *this, app);
}

// The action is moved into the deferred call, and the window is found again through its handle
// instead of a captured pointer.
void Window::dispatch_action(BoxedAction action) {
  App app(app_);
  app.defer([handle = handle(), action = std::move(action)](App& a) {
    (void)handle.update(a, [&](Window& w, App& a2) { (void)w.dispatch_action_now(action, a2); });
  });
}

// Tries the focused path first, then the built-in focus actions, then the app's handlers. Returns
// false if none took the action, which lets dispatch_bindings() try another binding.
bool Window::dispatch_action_now(const BoxedAction& action, App& app) {
  if (!action) return false;
  const std::vector<std::uint32_t> path = dispatch_path();
  const std::type_index type = action.type();
  propagate_ = true;
  for (std::uint32_t n : path) {
    for (auto& l : rendered_.dispatch_nodes[n].listeners.actions) {
      if (l.type != type || l.phase != DispatchPhase::Capture) continue;
      l.fn(action, *this, app);
      if (!propagate_) return true;
    }
  }
  for (std::size_t i = path.size(); i-- > 0;) {
    for (auto& l : rendered_.dispatch_nodes[path[i]].listeners.actions) {
      if (l.type != type || l.phase != DispatchPhase::Bubble) continue;
      // A listener handles its action unless it asks to propagate.
      propagate_ = false;
      // The flag is cleared before each call, so a listener that sets it again passes the action
      // on to the next one outwards.
      l.fn(action, *this, app);
      if (!propagate_) return true;
    }
  }
  // Comes after the tree, so an element can give Tab-like movement its own meaning by handling the
  // action.
  if (type == typeid(FocusNext)) {
    focus_next();
    return true;
  }
  if (type == typeid(FocusPrevious)) {
    focus_previous();
    return true;
  }
  auto it = app_.action_handlers.find(type);
  if (it == app_.action_handlers.end() || it->second.empty()) return false;
  // Handlers may add handlers: run the ones there now.
  auto handlers = it->second;
  for (auto& h : handlers) (*h)(action, app);
  return true;
}

// Only bindings that apply at the current focus are listed, sorted the opposite way from
// dispatch_bindings(): the strongest one comes last.
std::vector<KeyBinding> Window::bindings_for_action(const BoxedAction& action) const {
  const std::vector<KeyContext> contexts = context_stack();
  std::vector<BindingMatch> found;
  for (std::size_t j = 0; j < app_.keymap.size(); ++j) {
    const KeyBinding& b = app_.keymap[j];
    if (!(b.action == action)) continue;
    int depth = binding_depth(b, contexts);
    if (depth >= 0) found.push_back({&b, depth, j});
  }
  std::sort(found.begin(), found.end(), [](const BindingMatch& a, const BindingMatch& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
  });
  std::vector<KeyBinding> out;
  for (const BindingMatch& m : found) out.push_back(*m.binding);
  return out;
}

void Window::handle_ime(const ImeInputEvent& e, App& app) {
  InputHandler* h = focused_input_handler();
  if (!h) return;
  // The commit goes in before the new composition. An event carrying both inserts the finished
  // text first, then marks the preedit after that; one with only a commit leaves the marking call
  // out.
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

}  // namespace gui
