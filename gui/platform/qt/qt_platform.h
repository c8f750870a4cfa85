// The Qt platform: QApplication, a dispatcher on Qt's event loop with worker threads, and
// QWidget windows that blit the scene painter's image and forward mouse input.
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

class QApplication;

namespace gui::qt {

// Makes the process's QApplication if there is none yet (one per process).
void ensure_application();

// max(2, cores - 1) worker threads taking runnables in order.
class WorkerPool {
 public:
  WorkerPool();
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
  void wake_foreground() override;
  void wake_at(Instant deadline) override;
  void dispatch_background(detail::Runnable r) override { pool_.post(std::move(r)); }
  void set_wake_handler(Function<void()> handler) override { handler_ = std::move(handler); }

 protected:
  bool event(QEvent* e) override;

 private:
  void run_handler();
  Function<void()> handler_;
  std::atomic<bool> wake_posted_{false};
  std::mutex mutex_;
  std::optional<Instant> deadline_;
  QTimer timer_;
  WorkerPool pool_;
};

class QtWindow;

class QtPlatform final : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;
  PlatformDispatcher& dispatcher() override { return *dispatcher_; }
  TextSystem& text_system() override { return text_; }
  void run(Function<void()> on_launch) override;
  void quit() override;
  std::unique_ptr<PlatformWindow> open_window(const WindowOptions& options, PlatformWindowHandler& handler,
                                              const AssetSource* assets) override;
  Size<Pixels> primary_display_size() const override;

 private:
  std::unique_ptr<QtDispatcher> dispatcher_;
  QtTextSystem text_;
};

// The QWidget that shows a window's image.
class Surface final : public QWidget {
 public:
  Surface(QtWindow& owner);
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

 private:
  QtWindow* owner_;
};

class QtWindow final : public PlatformWindow {
 public:
  QtWindow(const WindowOptions& options, PlatformWindowHandler& handler, QtTextSystem& text, const AssetSource* assets);
  ~QtWindow() override;

  Size<Pixels> content_size() const override;
  float scale_factor() const override;
  bool is_active() const override;
  bool is_maximized() const override;
  void request_frame() override;
  void present(const Scene& scene) override;
  void drop_image(ImageId id) override { painter_.drop_image(id); }
  void set_cursor(CursorStyle cursor) override;
  void set_title(std::string_view title) override;
  void minimize() override;
  void zoom() override;
  void activate() override;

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
