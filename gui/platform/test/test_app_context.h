// Headless tests of views: a fresh app on the test platform, windows rendered into images,
// elements found by id, synthetic mouse input, a virtual clock, and tasks run to a stop in
// a fixed order (foreground first, then one background job at a time, then frames).
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui/gui.h"
#include "gui/platform/test/test_platform.h"

namespace gui {

template <class V>
class TestWindow;

class TestAppContext {
 public:
  explicit TestAppContext(std::unique_ptr<AssetSource> assets = nullptr);
  ~TestAppContext();
  TestAppContext(const TestAppContext&) = delete;
  TestAppContext& operator=(const TestAppContext&) = delete;

  App& app() { return *app_; }
  TestPlatform& platform() { return *platform_; }

  // Opens a window of `size` whose root view comes from `build(Window&, App&) -> Entity<V>`,
  // and draws its first frame.
  template <class V, class F>
  TestWindow<V> open_window(Size<Pixels> size, F&& build, float scale = 1);
  // With the options given (bounds default to 800 x 600 at 0, 0).
  template <class V, class F>
  TestWindow<V> open_window(WindowOptions options, F&& build, float scale = 1);

  // Runs ready foreground tasks, background jobs inline in order, flushes and frames until
  // nothing is left. A window that stays dirty for 16 frames in a row aborts the test.
  void run_until_parked();
  // Moves the virtual clock on, firing timers in deadline order (each at its own time).
  void advance_clock(Duration d);
  // Runs until `done()` holds, waiting for real threads (jobs) up to `timeout` real time.
  bool run_until(const std::function<bool()>& done, Duration timeout);
  Instant now() const { return platform_->test_dispatcher().now(); }

  // For TestWindow.
  Window* window(WindowId id) const { return state_->window(id); }
  TestWindowState* window_state(WindowId id) const;
  void draw(WindowId id);
  void dispatch(WindowId id, const PlatformInput& input);
  void resize(WindowId id, Size<Pixels> size);
  void set_active(WindowId id, bool active);
  std::optional<ElementSnapshot> find(WindowId id, std::string_view path) const;

 private:
  void draw_dirty_windows();

  std::unique_ptr<TestPlatform> platform_;
  std::shared_ptr<detail::AppState> state_;
  std::optional<App> app_;
  std::map<std::uint64_t, int> unsettled_;
};

template <class V>
class TestWindow {
 public:
  TestWindow(TestAppContext& cx, WindowHandle<V> handle) : cx_(&cx), handle_(handle) {}

  WindowHandle<V> handle() const { return handle_; }
  Window& window() const { return *cx_->window(handle_.window_id()); }
  Entity<V> root() const { return *handle_.root(cx_->app()); }
  // Draws a frame now, dirty or not.
  void draw() { cx_->draw(handle_.window_id()); }
  std::uint64_t frame_count() const { return window().frame_count(); }
  const Scene& scene() const { return window().scene(); }
  RenderImage screenshot() const { return cx_->window_state(handle_.window_id())->screenshot(); }
  bool save_png(const std::string& path) const {
    return cx_->window_state(handle_.window_id())->save_png(path);
  }
  CursorStyle cursor() const { return window().cursor_style(); }
  // The element whose id path is `path` or ends with "/" + `path` ("undo", "title-bar/undo").
  std::optional<ElementSnapshot> find(std::string_view path) const {
    return cx_->find(handle_.window_id(), path);
  }

  template <class F>
  auto update(F&& f) {
    return handle_.update(cx_->app(), std::forward<F>(f));
  }

  void mouse_move(Point<> p, Modifiers m = {}) { send(MouseMoveEvent{p, std::nullopt, m}); }
  void mouse_down(Point<> p, MouseButton b = MouseButton::Left, Modifiers m = {}) {
    send(MouseDownEvent{b, p, m, 1});
  }
  void mouse_up(Point<> p, MouseButton b = MouseButton::Left, Modifiers m = {}) {
    send(MouseUpEvent{b, p, m, 1});
  }
  void mouse_exit() { send(MouseExitEvent{}); }
  void scroll(Point<> p, ScrollDelta delta, Modifiers m = {}) {
    send(ScrollWheelEvent{p, delta, m});
  }
  void pinch(Point<> p, float delta, Modifiers m = {}) { send(PinchEvent{p, delta, m}); }
  // Drags `paths` in from outside to `p` and drops them there.
  void drop_files(std::vector<std::filesystem::path> paths, Point<> p) {
    send(FileDropEvent{FileDropEvent::Kind::Entered, p, ExternalPaths{std::move(paths)}});
    send(FileDropEvent{FileDropEvent::Kind::Pending, p, {}});
    send(FileDropEvent{FileDropEvent::Kind::Submit, p, {}});
  }
  // Drags `paths` in from outside to `p` and holds them there (end with drop or leave).
  void drag_files(std::vector<std::filesystem::path> paths, Point<> p) {
    send(FileDropEvent{FileDropEvent::Kind::Entered, p, ExternalPaths{std::move(paths)}});
  }
  void drag_leave() { send(FileDropEvent{FileDropEvent::Kind::Exited, {}, {}}); }
  // Presses and releases each keystroke of `keys` ("ctrl-z tab", as bindings write them);
  // false (and nothing sent) when one does not parse.
  [[nodiscard]] bool keystrokes(std::string_view keys) {
    auto binding = KeyBinding::parse(keys, BoxedAction());
    if (!binding) return false;
    for (Keystroke k : binding->keystrokes) {
      if (!k.modifiers.control && !k.modifiers.alt && !k.modifiers.platform) {
        if (k.key == "space") {
          k.key_char = " ";
        } else if (k.key.size() == 1 ||
                   (k.key.size() > 1 && static_cast<unsigned char>(k.key[0]) >= 0x80)) {
          k.key_char = k.key;
          if (k.modifiers.shift && k.key.size() == 1 && k.key[0] >= 'a' && k.key[0] <= 'z') {
            k.key_char = std::string(1, static_cast<char>(k.key[0] - 'a' + 'A'));
          }
        }
      }
      send(KeyDownEvent{k, false});
      send(KeyUpEvent{k});
    }
    return true;
  }
  // Types `text` one character at a time, as keys that carry the characters.
  void type_text(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      auto b = static_cast<unsigned char>(text[i]);
      std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : 4;
      n = std::min(n, text.size() - i);
      Keystroke k;
      std::string ch(text.substr(i, n));
      k.key_char = ch;
      if (ch == " ") {
        k.key = "space";
      } else if (ch.size() == 1 && ch[0] >= 'A' && ch[0] <= 'Z') {
        k.key = std::string(1, static_cast<char>(ch[0] - 'A' + 'a'));
        k.modifiers.shift = true;
      } else {
        k.key = ch;
      }
      send(KeyDownEvent{k, false});
      send(KeyUpEvent{k});
      i += n;
    }
  }
  // The input method shows `text` uncommitted, caret at byte `caret`.
  void ime_preedit(std::string text, std::optional<std::size_t> caret = std::nullopt) {
    send(ImeInputEvent{{}, std::move(text), caret});
  }
  // The input method commits `text`.
  void ime_commit(std::string text) { send(ImeInputEvent{std::move(text), {}, std::nullopt}); }
  // Dispatches along the focus path, as a menu or a button would.
  void dispatch_action(BoxedAction action) {
    window().dispatch_action(std::move(action));
    cx_->run_until_parked();
  }
  void set_active(bool active) { cx_->set_active(handle_.window_id(), active); }
  TestWindowState& state() const { return *cx_->window_state(handle_.window_id()); }
  // Moves to the centre of the element and presses and releases there; false if not found.
  [[nodiscard]] bool click(std::string_view path, Modifiers m = {}) {
    return press(path, MouseButton::Left, m);
  }
  [[nodiscard]] bool right_click(std::string_view path, Modifiers m = {}) {
    return press(path, MouseButton::Right, m);
  }
  void resize(Size<Pixels> size) { cx_->resize(handle_.window_id(), size); }

 private:
  void send(const PlatformInput& input) { cx_->dispatch(handle_.window_id(), input); }
  bool press(std::string_view path, MouseButton b, Modifiers m) {
    auto e = find(path);
    if (!e) return false;
    Point<> c = e->bounds.center();
    mouse_move(c, m);
    mouse_down(c, b, m);
    mouse_up(c, b, m);
    return true;
  }

  TestAppContext* cx_;
  WindowHandle<V> handle_;
};

template <class V, class F>
TestWindow<V> TestAppContext::open_window(Size<Pixels> size, F&& build, float scale) {
  WindowOptions options;
  options.bounds = Bounds<Pixels>{{0, 0}, size};
  return open_window<V>(std::move(options), std::forward<F>(build), scale);
}

template <class V, class F>
TestWindow<V> TestAppContext::open_window(WindowOptions options, F&& build, float scale) {
  platform_->set_next_scale_factor(scale);
  if (!options.bounds) options.bounds = Bounds<Pixels>{{0, 0}, {800, 600}};
  auto handle = app().open_window<V>(options, std::forward<F>(build));
  if (!handle) detail::fatal("the test platform could not open a window");
  window(handle->window_id())->set_recording(true);
  run_until_parked();
  return TestWindow<V>(*this, *handle);
}

}  // namespace gui
