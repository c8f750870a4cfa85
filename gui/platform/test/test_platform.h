// The headless platform of tests: a virtual clock, background work run inline in order,
// and windows that render into an image with no display (Qt's offscreen platform).
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gui/function.h"
#include "gui/platform.h"

namespace gui {

namespace qt {
class QtTextSystem;
}

class TestDispatcher final : public PlatformDispatcher {
 public:
  TestDispatcher();
  Instant now() const override;
  WallTime wall_now() const override;
  void wake_foreground() override;
  void wake_at(Instant) override {}
  void dispatch_background(detail::Runnable r) override;
  void set_wake_handler(Function<void()> handler) override { handler_ = std::move(handler); }

  void set_now(Instant t);
  std::optional<detail::Runnable> pop_background();
  std::size_t pending_background() const;
  // Waits (real time) until something is posted or `deadline` passes.
  void wait_for_work(std::chrono::steady_clock::time_point deadline);

 private:
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  bool woken_ = false;
  Instant start_;
  Instant now_;
  std::deque<detail::Runnable> background_;
  Function<void()> handler_;
};

struct TestWindowState;

class TestPlatform final : public Platform {
 public:
  TestPlatform();
  ~TestPlatform() override;
  PlatformDispatcher& dispatcher() override { return dispatcher_; }
  TestDispatcher& test_dispatcher() { return dispatcher_; }
  TextSystem& text_system() override;
  void run(Function<void()> on_launch) override { on_launch(); }
  void quit() override { quit_requested_ = true; }
  std::unique_ptr<PlatformWindow> open_window(const WindowOptions& options, PlatformWindowHandler& handler,
                                              const AssetSource* assets) override;
  Size<Pixels> primary_display_size() const override { return {1920, 1080}; }

  bool quit_requested() const { return quit_requested_; }
  // The scale factor of the next window opened.
  void set_next_scale_factor(float s) { next_scale_ = s; }
  // The test window state behind `handler` (the Window), if it has one.
  TestWindowState* window_state(const PlatformWindowHandler* handler) const;

 private:
  friend class TestPlatformWindow;
  TestDispatcher dispatcher_;
  std::unique_ptr<qt::QtTextSystem> text_;
  float next_scale_ = 1;
  bool quit_requested_ = false;
  std::map<const PlatformWindowHandler*, TestWindowState*> windows_;
};

// What a test window records about itself.
struct TestWindowState {
  Size<Pixels> size;
  float scale = 1;
  bool active = true;
  bool maximized = false;
  bool minimized = false;
  bool frame_requested = false;
  std::string title;
  CursorStyle cursor = CursorStyle::Arrow;
  std::uint64_t presented = 0;
  // The last presented image, as straight-alpha BGRA (filled on request).
  RenderImage screenshot() const;
  bool save_png(const std::string& path) const;
  struct Impl;
  std::unique_ptr<Impl> impl;
  TestWindowState();
  TestWindowState(TestWindowState&&) noexcept;
  TestWindowState& operator=(TestWindowState&&) noexcept;
  ~TestWindowState();
};

}  // namespace gui
