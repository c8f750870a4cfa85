#include "gui/platform/qt/qt_platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>

#include "gui/app.h"

namespace gui {

std::unique_ptr<Platform> make_qt_platform(const ApplicationOptions& options) {
  if (!options.app_id.empty()) {
    qt::ensure_application();
    QGuiApplication::setDesktopFileName(QString::fromStdString(options.app_id));
  }
  return std::make_unique<qt::QtPlatform>();
}

namespace qt {

namespace {

const QEvent::Type wake_event = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type timer_event = static_cast<QEvent::Type>(QEvent::registerEventType());

Modifiers modifiers_of(Qt::KeyboardModifiers m) {
  Modifiers out;
  out.control = m & Qt::ControlModifier;
  out.alt = m & Qt::AltModifier;
  out.shift = m & Qt::ShiftModifier;
  out.platform = m & Qt::MetaModifier;
  return out;
}

std::optional<MouseButton> button_of(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    case Qt::BackButton: return MouseButton::Back;
    case Qt::ForwardButton: return MouseButton::Forward;
    default: return std::nullopt;
  }
}

Point<> point_of(const QPointF& p) { return {static_cast<Pixels>(p.x()), static_cast<Pixels>(p.y())}; }

}  // namespace

void ensure_application() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "zorv-vantorra";
  static char* argv[] = {name, nullptr};
  // Lives for the rest of the process: Qt does not support a second QApplication.
  new QApplication(argc, argv);
  // Families the interface names that Linux does not have.
  QFont::insertSubstitution("Cascadia Mono", "DejaVu Sans Mono");
  QFont::insertSubstitution("Segoe UI", "Noto Sans");
}

WorkerPool::WorkerPool() {
  unsigned cores = std::thread::hardware_concurrency();
  unsigned n = std::max(2u, cores > 1 ? cores - 1 : 1u);
  for (unsigned i = 0; i < n; ++i) {
    threads_.emplace_back([this] {
      for (;;) {
        detail::Runnable r;
        {
          std::unique_lock lock(mutex_);
          ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
          if (queue_.empty()) return;
          r = std::move(queue_.front());
          queue_.pop_front();
        }
        r();
      }
    });
  }
}

WorkerPool::~WorkerPool() {
  std::deque<detail::Runnable> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Work not started yet is dropped; its tasks are gone with the app.
    dropped.swap(queue_);
  }
  ready_.notify_all();
  threads_.clear();
}

void WorkerPool::post(detail::Runnable r) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(r));
  }
  ready_.notify_one();
}

QtDispatcher::QtDispatcher() {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { run_handler(); });
}

QtDispatcher::~QtDispatcher() = default;

void QtDispatcher::wake_foreground() {
  if (!wake_posted_.exchange(true)) QCoreApplication::postEvent(this, new QEvent(wake_event));
}

void QtDispatcher::wake_at(Instant deadline) {
  {
    std::lock_guard lock(mutex_);
    if (deadline_ && *deadline_ <= deadline) return;
    deadline_ = deadline;
  }
  // The QTimer belongs to the UI thread; any thread may ask, so go through an event.
  QCoreApplication::postEvent(this, new QEvent(timer_event));
}

bool QtDispatcher::event(QEvent* e) {
  if (e->type() == wake_event) {
    wake_posted_ = false;
    run_handler();
    return true;
  }
  if (e->type() == timer_event) {
    std::optional<Instant> d;
    {
      std::lock_guard lock(mutex_);
      d = deadline_;
    }
    if (d) {
      auto wait = std::chrono::ceil<std::chrono::milliseconds>(*d - now()).count();
      timer_.start(static_cast<int>(std::clamp<long long>(wait, 0, 1LL << 30)));
    }
    return true;
  }
  return QObject::event(e);
}

void QtDispatcher::run_handler() {
  {
    std::lock_guard lock(mutex_);
    if (deadline_ && *deadline_ <= now()) deadline_.reset();
  }
  if (handler_) handler_();
}

QtPlatform::QtPlatform() {
  ensure_application();
  dispatcher_ = std::make_unique<QtDispatcher>();
}

QtPlatform::~QtPlatform() {
  // Windows closed after the loop ended were only scheduled for deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtPlatform::run(Function<void()> on_launch) {
  QTimer::singleShot(0, [&on_launch] { on_launch(); });
  QApplication::exec();
}

// Not QCoreApplication::quit(): in Qt 6 that first asks every window to close, and our
// windows refuse (the app closes them itself), so the loop would keep running.
void QtPlatform::quit() { QCoreApplication::exit(0); }

std::unique_ptr<PlatformWindow> QtPlatform::open_window(const WindowOptions& options, PlatformWindowHandler& handler,
                                                        const AssetSource* assets) {
  return std::make_unique<QtWindow>(options, handler, text_, assets);
}

Size<Pixels> QtPlatform::primary_display_size() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {1920, 1080};
  QRect r = screen->availableGeometry();
  return {static_cast<Pixels>(r.width()), static_cast<Pixels>(r.height())};
}

Surface::Surface(QtWindow& owner) : owner_(&owner) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void Surface::paintEvent(QPaintEvent*) {
  if (owner_) owner_->handler().on_frame_requested();
  // The handler may have closed the window; then there is nothing to show.
  if (!owner_) return;
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  p.drawImage(QPointF(0, 0), owner_->image());
}

void Surface::resizeEvent(QResizeEvent*) {
  if (owner_) owner_->handler().on_resize(owner_->content_size(), owner_->scale_factor());
}

void Surface::mousePressEvent(QMouseEvent* e) {
  auto b = button_of(e->button());
  if (owner_ && b) owner_->handler().on_input(MouseDownEvent{*b, point_of(e->position()), modifiers_of(e->modifiers()), 1});
}

void Surface::mouseReleaseEvent(QMouseEvent* e) {
  auto b = button_of(e->button());
  if (owner_ && b) owner_->handler().on_input(MouseUpEvent{*b, point_of(e->position()), modifiers_of(e->modifiers()), 1});
}

void Surface::mouseMoveEvent(QMouseEvent* e) {
  if (!owner_) return;
  std::optional<MouseButton> pressed;
  if (e->buttons() & Qt::LeftButton) pressed = MouseButton::Left;
  else if (e->buttons() & Qt::RightButton) pressed = MouseButton::Right;
  else if (e->buttons() & Qt::MiddleButton) pressed = MouseButton::Middle;
  owner_->handler().on_input(MouseMoveEvent{point_of(e->position()), pressed, modifiers_of(e->modifiers())});
}

void Surface::leaveEvent(QEvent*) {
  if (owner_) owner_->handler().on_input(MouseExitEvent{{}, modifiers_of(QGuiApplication::keyboardModifiers())});
}

void Surface::wheelEvent(QWheelEvent* e) {
  if (!owner_) return;
  ScrollDelta delta;
  if (!e->pixelDelta().isNull()) {
    delta = {ScrollDelta::Kind::Pixels, point_of(QPointF(e->pixelDelta()))};
  } else {
    // One notch is 120 eighths of a degree.
    delta = {ScrollDelta::Kind::Lines, {e->angleDelta().x() / 120.0f, e->angleDelta().y() / 120.0f}};
  }
  owner_->handler().on_input(ScrollWheelEvent{point_of(e->position()), delta, modifiers_of(e->modifiers())});
}

void Surface::closeEvent(QCloseEvent* e) {
  // The window closes through the app (which destroys this widget), never on its own.
  e->ignore();
  if (owner_) owner_->handler().on_should_close();
}

void Surface::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && owner_) owner_->handler().on_active_changed(isActiveWindow());
  QWidget::changeEvent(e);
}

QtWindow::QtWindow(const WindowOptions& options, PlatformWindowHandler& handler, QtTextSystem& text,
                   const AssetSource* assets)
    : handler_(handler), painter_(text), assets_(assets), surface_(new Surface(*this)) {
  surface_->setWindowTitle(QString::fromStdString(options.title));
  if (options.min_size.width > 0 || options.min_size.height > 0) {
    surface_->setMinimumSize(static_cast<int>(options.min_size.width), static_cast<int>(options.min_size.height));
  }
  if (options.bounds) {
    const Bounds<Pixels>& b = *options.bounds;
    surface_->setGeometry(static_cast<int>(b.left()), static_cast<int>(b.top()), static_cast<int>(b.size.width),
                          static_cast<int>(b.size.height));
  } else {
    surface_->resize(1024, 768);
  }
  surface_->show();
}

QtWindow::~QtWindow() {
  surface_->detach();
  surface_->hide();
  // Destroying a window can happen inside one of its own event handlers.
  surface_->deleteLater();
}

Size<Pixels> QtWindow::content_size() const {
  return {static_cast<Pixels>(surface_->width()), static_cast<Pixels>(surface_->height())};
}

float QtWindow::scale_factor() const { return static_cast<float>(surface_->devicePixelRatioF()); }
bool QtWindow::is_active() const { return surface_->isActiveWindow(); }
bool QtWindow::is_maximized() const { return surface_->isMaximized(); }
void QtWindow::request_frame() { surface_->update(); }

void QtWindow::present(const Scene& scene) {
  float scale = scale_factor();
  QSize device(static_cast<int>(std::lround(surface_->width() * scale)), static_cast<int>(std::lround(surface_->height() * scale)));
  if (image_.size() != device) image_ = QImage(device, QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(scale);
  painter_.paint(scene, image_, scale, assets_);
}

void QtWindow::set_cursor(CursorStyle cursor) {
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (cursor) {
    case CursorStyle::Arrow: shape = Qt::ArrowCursor; break;
    case CursorStyle::PointingHand: shape = Qt::PointingHandCursor; break;
    case CursorStyle::OpenHand: shape = Qt::OpenHandCursor; break;
    case CursorStyle::ClosedHand: shape = Qt::ClosedHandCursor; break;
    case CursorStyle::Crosshair: shape = Qt::CrossCursor; break;
    case CursorStyle::IBeam: shape = Qt::IBeamCursor; break;
    case CursorStyle::ResizeX: shape = Qt::SizeHorCursor; break;
    case CursorStyle::ResizeY: shape = Qt::SizeVerCursor; break;
  }
  surface_->setCursor(QCursor(shape));
}

void QtWindow::set_title(std::string_view title) {
  surface_->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}
void QtWindow::minimize() { surface_->showMinimized(); }
void QtWindow::zoom() {
  if (surface_->isMaximized()) {
    surface_->showNormal();
  } else {
    surface_->showMaximized();
  }
}
void QtWindow::activate() {
  surface_->raise();
  surface_->activateWindow();
}

}  // namespace qt
}  // namespace gui
