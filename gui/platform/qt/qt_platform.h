// The Qt platform: QApplication, a dispatcher on Qt's event loop with worker threads,
// QWidget windows that blit the scene painter's image and forward mouse, key, input-method
// and drop input, and the services (clipboard, dialogs, desktop integration).
#pragma once

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "gui/platform.h"
#include "gui/platform/qt/qt_text_system.h"
#include "gui/platform/qt/scene_painter.h"

// Ties Qt's event loop to the gui's platform interfaces. QtPlatform owns the dispatcher and text
// system, and open_window pairs the caller's handler with a Surface widget inside a QtWindow.
// Surface turns Qt events into handler calls; a paint first asks the handler for a frame, then
// draws the image present() last filled. Wake requests become events posted to QtDispatcher, so
// its handler runs on the UI thread, while background runnables go to WorkerPool.
class QApplication;

namespace platform {
class ColorSchemeWatch;
}

namespace gui::qt {

// Makes the process's QApplication if there is none yet (one per process).
void ensure_application();

// max(2, cores - 1) worker threads taking runnables in order.
class WorkerPool {
 public:
  WorkerPool();
  // Sets stopping_ and wakes all workers before joining, or idle ones would sleep on and the join
  // would hang. Queued runnables are swapped out and destroyed after the lock is released, since
  // destroying one could call post(), which takes the same mutex. A runnable already started is
  // waited for.
  ~WorkerPool();
  void post(detail::Runnable r);

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<detail::Runnable> queue_;
  bool stopping_ = false;
  std::vector<std::jthread> threads_;
};

class QtDispatcher final : public QObject, public PlatformDispatcher {
 public:
  QtDispatcher();
  ~QtDispatcher() override;
  Instant now() const override { return std::chrono::steady_clock::now(); }
  WallTime wall_now() const override { return std::chrono::system_clock::now(); }
  // The flag folds repeated wakes into one posted event. It is cleared before the handler runs, so
  // a wake asked for meanwhile posts another instead of getting lost.
  void wake_foreground() override;
  // Keeps only the earliest deadline: with 50 ms pending, a request for 80 ms returns at once and
  // one for 20 ms replaces it.
  void wake_at(Instant deadline) override;
  void dispatch_background(detail::Runnable r) override { pool_.post(std::move(r)); }
  void set_wake_handler(Function<void()> handler) override { handler_ = std::move(handler); }

 protected:
  // Rounds the timer's wait up to whole milliseconds, 2.3 ms to 3, so as not to wake short of the
  // deadline; one already past gives 0.
  bool event(QEvent* e) override;

 private:
  // Clears a passed deadline first and frees the mutex before calling the handler, which can then
  // call wake_at without deadlock.
  void run_handler();
  Function<void()> handler_;
  std::atomic<bool> wake_posted_{false};
  std::mutex mutex_;
  std::optional<Instant> deadline_;
  QTimer timer_;
  // Last, so destroyed first: workers are joined while the mutex and flag that a running runnable
  // may reach through the wake calls still exist.
  WorkerPool pool_;
};

class QtWindow;

class QtPlatform final : public Platform {
 public:
  explicit QtPlatform(std::string app_id);
  ~QtPlatform() override;
  PlatformDispatcher& dispatcher() override { return *dispatcher_; }
  TextSystem& text_system() override { return text_; }
  void run(Function<void()> on_launch) override;
  void quit() override;
  std::unique_ptr<PlatformWindow> open_window(const WindowOptions& options,
                                              PlatformWindowHandler& handler,
                                              const AssetSource* assets) override;
  Size<Pixels> primary_display_size() const override;

  void write_to_clipboard(const std::string& text) override;
  std::optional<std::string> read_from_clipboard() override;
  void prompt_for_paths(const PathPromptOptions& options,
                        OneshotSender<PathPrompt> answer) override;
  void prompt_for_new_path(const std::filesystem::path& folder, const std::string& name,
                           OneshotSender<PathPrompt> answer) override;
  void open_url(const std::string& url) override;
  void open_with_system(const std::filesystem::path& path) override;
  void reveal_path(const std::filesystem::path& path) override;
  void add_recent_document(const std::filesystem::path& path) override;
  bool system_animations_enabled() override;
  std::vector<std::string> preferred_languages() override;
  WindowAppearance window_appearance() override { return appearance_; }
  void set_appearance_handler(Function<void()> on_change) override;

 private:
  std::string app_id_;
  // A pointer because the dispatcher must be made after ensure_application() has run in the
  // constructor body.
  std::unique_ptr<QtDispatcher> dispatcher_;
  QtTextSystem text_;
  WindowAppearance appearance_ = WindowAppearance::Light;
  std::shared_ptr<Function<void()>> appearance_handler_;
  std::unique_ptr<platform::ColorSchemeWatch> scheme_watch_;
};

// The QWidget that shows a window's image.
class Surface final : public QWidget {
 public:
  Surface(QtWindow& owner);
  // Must run before the QtWindow goes away: the widget lives on until deleteLater takes effect,
  // and its event handlers test owner_ for null.
  void detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  // Keys without a name are dropped. Shift+A gives key "a" with key_char "A"; with Control or the
  // platform modifier held, key_char stays unset.
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  // Tab is a key like any other: the app moves its own focus.
  bool focusNextPrevChild(bool) override { return false; }
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool event(QEvent* e) override;

 private:
  QtWindow* owner_;
};

class QtWindow final : public PlatformWindow {
 public:
  QtWindow(const WindowOptions& options, PlatformWindowHandler& handler, QtTextSystem& text,
           const AssetSource* assets);
  ~QtWindow() override;

  Size<Pixels> content_size() const override;
  float scale_factor() const override;
  bool is_active() const override;
  bool is_maximized() const override;
  void request_frame() override;
  // Sizes the image in device pixels, so 800x600 at scale 1.5 gives 1200x900, and reallocates only
  // when that size changes.
  void present(const Scene& scene) override;
  void drop_image(ImageId id) override { painter_.drop_image(id); }
  void set_cursor(CursorStyle cursor) override;
  void set_title(std::string_view title) override;
  void minimize() override;
  void zoom() override;
  void activate() override;
  void start_window_move() override;
  void start_window_resize(ResizeEdge edge) override;
  void prompt(PromptLevel level, const std::string& message, const std::string& detail,
              const std::vector<std::string>& answers, OneshotSender<std::size_t> answer) override;
  bool save_png(const std::string& path) const override;

  PlatformWindowHandler& handler() { return handler_; }
  const QImage& image() const { return image_; }

 private:
  PlatformWindowHandler& handler_;
  ScenePainter painter_;
  const AssetSource* assets_;
  QImage image_;
  Surface* surface_;
};

}  // namespace gui::qt
