// The headless platform of tests: a virtual clock, background work run inline in order,
// windows that render into an image with no display (Qt's offscreen platform), and
// services that are scripted (prompts, appearance, languages) or recorded (URLs, reveals).
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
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
class WorkerPool;
}  // namespace qt

class TestDispatcher final : public PlatformDispatcher {
 public:
  TestDispatcher();
  ~TestDispatcher() override;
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
  // From now on background work runs at once on worker threads, as on the window platform,
  // instead of inline in order; their results reach the UI thread as posts that wake
  // wait_for_work. Measurements use it where concurrent jobs overlap in the real program.
  void run_background_on_workers();

 private:
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  bool woken_ = false;
  Instant start_;
  Instant now_;
  std::deque<detail::Runnable> background_;
  Function<void()> handler_;
  std::unique_ptr<qt::WorkerPool> workers_;  // last: joined before the rest goes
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
  std::unique_ptr<PlatformWindow> open_window(const WindowOptions& options,
                                              PlatformWindowHandler& handler,
                                              const AssetSource* assets) override;
  Size<Pixels> primary_display_size() const override { return {1920, 1080}; }

  void write_to_clipboard(const std::string& text) override { clipboard_ = text; }
  std::optional<std::string> read_from_clipboard() override { return clipboard_; }
  void prompt_for_paths(const PathPromptOptions& options,
                        OneshotSender<PathPrompt> answer) override;
  void prompt_for_new_path(const std::filesystem::path& folder, const std::string& name,
                           OneshotSender<PathPrompt> answer) override;
  void open_url(const std::string& url) override { opened_urls_.push_back(url); }
  void open_with_system(const std::filesystem::path& path) override {
    opened_paths_.push_back(path);
  }
  void reveal_path(const std::filesystem::path& path) override { revealed_paths_.push_back(path); }
  void add_recent_document(const std::filesystem::path& path) override {
    recent_documents_.push_back(path);
  }
  bool system_animations_enabled() override { return animations_enabled_; }
  std::vector<std::string> preferred_languages() override { return languages_; }
  WindowAppearance window_appearance() override { return appearance_; }
  void set_appearance_handler(Function<void()> on_change) override {
    appearance_handler_ = std::move(on_change);
  }

  // Scripting the services.
  // A system appearance change, as the desktop would announce it.
  void set_appearance(WindowAppearance a);
  void set_languages(std::vector<std::string> languages) { languages_ = std::move(languages); }
  void set_animations_enabled(bool on) { animations_enabled_ = on; }
  // The next path prompts are answered with these at once, in order.
  void script_path_prompt(PathPrompt answer) {
    scripted_path_prompts_.push_back(std::move(answer));
  }
  struct PendingPathPrompt {
    PathPromptOptions options;
    bool new_path = false;
    std::filesystem::path folder;  // new paths only
    std::string name;              // new paths only
    OneshotSender<PathPrompt> answer;
  };
  // Path prompts waiting for an answer, oldest first (answer or drop their senders).
  std::deque<PendingPathPrompt>& pending_path_prompts() { return pending_path_prompts_; }
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }
  const std::vector<std::filesystem::path>& opened_paths() const { return opened_paths_; }
  const std::vector<std::filesystem::path>& revealed_paths() const { return revealed_paths_; }
  const std::vector<std::filesystem::path>& recent_documents() const { return recent_documents_; }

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
  std::optional<std::string> clipboard_;
  std::vector<std::string> opened_urls_;
  std::vector<std::filesystem::path> opened_paths_, revealed_paths_, recent_documents_;
  bool animations_enabled_ = true;
  std::vector<std::string> languages_{"en-US"};
  WindowAppearance appearance_ = WindowAppearance::Light;
  Function<void()> appearance_handler_;
  std::deque<PathPrompt> scripted_path_prompts_;
  std::deque<PendingPathPrompt> pending_path_prompts_;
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
  bool frameless = false;
  CursorStyle cursor = CursorStyle::Arrow;
  std::uint64_t presented = 0;
  // What the window asked of the windowing system.
  int moves_started = 0;
  std::vector<ResizeEdge> resizes_started;
  // The images whose painter's copy the window let go, in order.
  std::vector<ImageId> dropped_images;
  struct PendingPrompt {
    PromptLevel level;
    std::string message, detail;
    std::vector<std::string> answers;
    OneshotSender<std::size_t> answer;
  };
  // Message prompts waiting for an answer, oldest first.
  std::deque<PendingPrompt> prompts;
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
