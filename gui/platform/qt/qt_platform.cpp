#include "gui/platform/qt/qt_platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScreen>
#include <QThreadPool>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

#include "gui/app.h"
#include "platform/appearance.h"

namespace gui {

std::unique_ptr<Platform> make_qt_platform(const ApplicationOptions& options) {
  if (!options.app_id.empty()) {
    qt::ensure_application();
    QGuiApplication::setDesktopFileName(QString::fromStdString(options.app_id));
  }
  return std::make_unique<qt::QtPlatform>(options.app_id);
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
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    case Qt::BackButton:
      return MouseButton::Back;
    case Qt::ForwardButton:
      return MouseButton::Forward;
    default:
      return std::nullopt;
  }
}

Point<> point_of(const QPointF& p) {
  return {static_cast<Pixels>(p.x()), static_cast<Pixels>(p.y())};
}

std::string utf8(const QString& s) {
  QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Our key name for a Qt key, or nothing for keys that only modify others.
std::optional<std::string> key_name(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return "enter";
    case Qt::Key_Escape:
      return "escape";
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return "tab";
    case Qt::Key_Space:
      return "space";
    case Qt::Key_Backspace:
      return "backspace";
    case Qt::Key_Delete:
      return "delete";
    case Qt::Key_Insert:
      return "insert";
    case Qt::Key_Up:
      return "up";
    case Qt::Key_Down:
      return "down";
    case Qt::Key_Left:
      return "left";
    case Qt::Key_Right:
      return "right";
    case Qt::Key_Home:
      return "home";
    case Qt::Key_End:
      return "end";
    case Qt::Key_PageUp:
      return "pageup";
    case Qt::Key_PageDown:
      return "pagedown";
    default:
      break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    char name[4] = {'f', 0, 0, 0};
    const int n = key - Qt::Key_F1 + 1;
    if (n >= 10) {
      name[1] = static_cast<char>('0' + n / 10);
      name[2] = static_cast<char>('0' + n % 10);
    } else {
      name[1] = static_cast<char>('0' + n);
    }
    return std::string(name);
  }
  // Qt's codes below its special keys are the Unicode characters the keys carry (upper case
  // for letters); special keys without a name here (modifiers, media keys) are no keys.
  if (key <= 0 || key >= Qt::Key_Escape) return std::nullopt;
  const char32_t code = static_cast<char32_t>(key);
  QString ch = QString::fromUcs4(&code, 1).toLower();
  if (ch.isEmpty() || !ch.at(0).isPrint()) return std::nullopt;
  return utf8(ch);
}

std::optional<Keystroke> keystroke_of(QKeyEvent* e) {
  auto name = key_name(e->key());
  if (!name) return std::nullopt;
  Keystroke k;
  k.key = std::move(*name);
  k.modifiers = modifiers_of(e->modifiers());
  // Backtab is how X11 reports shift-tab; keep it that way whatever the modifiers say.
  if (e->key() == Qt::Key_Backtab) k.modifiers.shift = true;
  const QString text = e->text();
  bool printable = !text.isEmpty();
  for (QChar c : text) printable = printable && c.isPrint();
  if (printable && !k.modifiers.control && !k.modifiers.platform) k.key_char = utf8(text);
  return k;
}

// The files of a drag: file URLs of this machine (no host, or "localhost"), each path the
// URL path's percent-decoded bytes, so a name that is not UTF-8 arrives as it is on disk. A
// file URL naming another host ("file://nas/x.jpg") is no local file.
ExternalPaths local_paths(const QMimeData* data) {
  ExternalPaths out;
  if (!data || !data->hasUrls()) return out;
  for (const QUrl& url : data->urls()) {
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) continue;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
      continue;
    }
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty()) continue;
    out.paths.emplace_back(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  return out;
}

// Byte offset in `s` of UTF-16 index `i`.
std::size_t utf8_offset(const QString& s, int i) {
  return static_cast<std::size_t>(
      s.left(std::clamp(i, 0, static_cast<int>(s.size()))).toUtf8().size());
}

}  // namespace

void ensure_application() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "zorv-vantorra";
  static char* argv[] = {name, nullptr};
  // Lives for the rest of the process: Qt does not support a second QApplication.
  new QApplication(argc, argv);
  // Qt's painting splits some of its work (strokes, scaling, conversions) over its global
  // pool, waking a thread per piece: for the strokes and pictures of a window's frame the
  // wake-ups cost the drawing thread more than they save (a crop frame's four guide lines
  // and frame took about a millisecond of it). Its painting runs on the drawing thread alone;
  // the painter's own batches of copies have a pool of their own.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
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

QtPlatform::QtPlatform(std::string app_id) : app_id_(std::move(app_id)) {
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
void QtPlatform::quit() {
  QCoreApplication::exit(0);
}

std::unique_ptr<PlatformWindow> QtPlatform::open_window(const WindowOptions& options,
                                                        PlatformWindowHandler& handler,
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
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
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
  if (owner_ && b)
    owner_->handler().on_input(
        MouseDownEvent{*b, point_of(e->position()), modifiers_of(e->modifiers()), 1});
}

void Surface::mouseReleaseEvent(QMouseEvent* e) {
  auto b = button_of(e->button());
  if (owner_ && b)
    owner_->handler().on_input(
        MouseUpEvent{*b, point_of(e->position()), modifiers_of(e->modifiers()), 1});
}

void Surface::mouseMoveEvent(QMouseEvent* e) {
  if (!owner_) return;
  std::optional<MouseButton> pressed;
  if (e->buttons() & Qt::LeftButton)
    pressed = MouseButton::Left;
  else if (e->buttons() & Qt::RightButton)
    pressed = MouseButton::Right;
  else if (e->buttons() & Qt::MiddleButton)
    pressed = MouseButton::Middle;
  owner_->handler().on_input(
      MouseMoveEvent{point_of(e->position()), pressed, modifiers_of(e->modifiers())});
}

void Surface::leaveEvent(QEvent*) {
  if (owner_)
    owner_->handler().on_input(
        MouseExitEvent{{}, modifiers_of(QGuiApplication::keyboardModifiers())});
}

void Surface::wheelEvent(QWheelEvent* e) {
  if (!owner_) return;
  ScrollDelta delta;
  if (!e->pixelDelta().isNull()) {
    delta = {ScrollDelta::Kind::Pixels, point_of(QPointF(e->pixelDelta()))};
  } else {
    // One notch is 120 eighths of a degree.
    delta = {ScrollDelta::Kind::Lines,
             {e->angleDelta().x() / 120.0f, e->angleDelta().y() / 120.0f}};
  }
  owner_->handler().on_input(
      ScrollWheelEvent{point_of(e->position()), delta, modifiers_of(e->modifiers())});
}

void Surface::closeEvent(QCloseEvent* e) {
  // The window closes through the app (which destroys this widget), never on its own.
  e->ignore();
  if (owner_) owner_->handler().on_should_close();
}

void Surface::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && owner_)
    owner_->handler().on_active_changed(isActiveWindow());
  QWidget::changeEvent(e);
}

void Surface::keyPressEvent(QKeyEvent* e) {
  if (!owner_) return;
  if (auto k = keystroke_of(e))
    owner_->handler().on_input(KeyDownEvent{std::move(*k), e->isAutoRepeat()});
}

void Surface::keyReleaseEvent(QKeyEvent* e) {
  if (!owner_ || e->isAutoRepeat()) return;
  if (auto k = keystroke_of(e)) owner_->handler().on_input(KeyUpEvent{std::move(*k)});
}

void Surface::inputMethodEvent(QInputMethodEvent* e) {
  if (!owner_) return;
  ImeInputEvent ime;
  ime.commit = utf8(e->commitString());
  ime.preedit = utf8(e->preeditString());
  for (const QInputMethodEvent::Attribute& a : e->attributes()) {
    if (a.type == QInputMethodEvent::Cursor)
      ime.preedit_caret = utf8_offset(e->preeditString(), a.start);
  }
  owner_->handler().on_input(ime);
  e->accept();
}

QVariant Surface::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (!owner_) return QWidget::inputMethodQuery(query);
  switch (query) {
    case Qt::ImEnabled:
      return owner_->handler().accepts_text_input();
    case Qt::ImCursorRectangle: {
      auto b = owner_->handler().text_caret_bounds();
      if (!b) return QRectF();
      return QRectF(b->left(), b->top(), b->size.width, b->size.height);
    }
    default:
      return QWidget::inputMethodQuery(query);
  }
}

void Surface::dragEnterEvent(QDragEnterEvent* e) {
  ExternalPaths paths = local_paths(e->mimeData());
  if (!owner_ || paths.paths.empty()) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  owner_->handler().on_input(
      FileDropEvent{FileDropEvent::Kind::Entered, point_of(e->position()), std::move(paths)});
}

void Surface::dragMoveEvent(QDragMoveEvent* e) {
  if (!owner_) return;
  e->acceptProposedAction();
  owner_->handler().on_input(
      FileDropEvent{FileDropEvent::Kind::Pending, point_of(e->position()), {}});
}

void Surface::dragLeaveEvent(QDragLeaveEvent*) {
  if (owner_) owner_->handler().on_input(FileDropEvent{FileDropEvent::Kind::Exited, {}, {}});
}

void Surface::dropEvent(QDropEvent* e) {
  if (!owner_) return;
  e->acceptProposedAction();
  owner_->handler().on_input(FileDropEvent{FileDropEvent::Kind::Submit, point_of(e->position()),
                                           local_paths(e->mimeData())});
}

bool Surface::event(QEvent* e) {
  if (e->type() == QEvent::NativeGesture && owner_) {
    auto* g = static_cast<QNativeGestureEvent*>(e);
    if (g->gestureType() == Qt::ZoomNativeGesture) {
      owner_->handler().on_input(PinchEvent{point_of(g->position()), static_cast<float>(g->value()),
                                            modifiers_of(g->modifiers())});
      return true;
    }
  }
  return QWidget::event(e);
}

QtWindow::QtWindow(const WindowOptions& options, PlatformWindowHandler& handler, QtTextSystem& text,
                   const AssetSource* assets)
    : handler_(handler), painter_(text), assets_(assets), surface_(new Surface(*this)) {
  surface_->setWindowTitle(QString::fromStdString(options.title));
  // The app draws the title bar and reports its control areas; the edges resize.
  if (options.titlebar.transparent) surface_->setWindowFlag(Qt::FramelessWindowHint, true);
  if (options.min_size.width > 0 || options.min_size.height > 0) {
    surface_->setMinimumSize(static_cast<int>(options.min_size.width),
                             static_cast<int>(options.min_size.height));
  }
  if (options.bounds) {
    const Bounds<Pixels>& b = *options.bounds;
    surface_->setGeometry(static_cast<int>(b.left()), static_cast<int>(b.top()),
                          static_cast<int>(b.size.width), static_cast<int>(b.size.height));
  } else {
    surface_->resize(1024, 768);
  }
  surface_->show();
  // Keys go to the focus widget: the window is the only one.
  surface_->setFocus(Qt::ActiveWindowFocusReason);
  // Moving to a screen of another scale redraws at that scale.
  if (QWindow* w = surface_->windowHandle()) {
    QObject::connect(w, &QWindow::screenChanged, surface_,
                     [this](QScreen*) { handler_.on_resize(content_size(), scale_factor()); });
  }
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

float QtWindow::scale_factor() const {
  return static_cast<float>(surface_->devicePixelRatioF());
}
bool QtWindow::is_active() const {
  return surface_->isActiveWindow();
}
bool QtWindow::is_maximized() const {
  return surface_->isMaximized();
}
void QtWindow::request_frame() {
  surface_->update();
}

void QtWindow::present(const Scene& scene) {
  float scale = scale_factor();
  QSize device(static_cast<int>(std::lround(surface_->width() * scale)),
               static_cast<int>(std::lround(surface_->height() * scale)));
  if (image_.size() != device) image_ = QImage(device, QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(scale);
  painter_.paint(scene, image_, scale, assets_);
  if (surface_->hasFocus())
    QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle);
}

void QtWindow::set_cursor(CursorStyle cursor) {
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (cursor) {
    case CursorStyle::Arrow:
      shape = Qt::ArrowCursor;
      break;
    case CursorStyle::PointingHand:
      shape = Qt::PointingHandCursor;
      break;
    case CursorStyle::OpenHand:
      shape = Qt::OpenHandCursor;
      break;
    case CursorStyle::ClosedHand:
      shape = Qt::ClosedHandCursor;
      break;
    case CursorStyle::Crosshair:
      shape = Qt::CrossCursor;
      break;
    case CursorStyle::IBeam:
      shape = Qt::IBeamCursor;
      break;
    case CursorStyle::ResizeX:
      shape = Qt::SizeHorCursor;
      break;
    case CursorStyle::ResizeY:
      shape = Qt::SizeVerCursor;
      break;
    case CursorStyle::ResizeUpLeftDownRight:
      shape = Qt::SizeFDiagCursor;
      break;
    case CursorStyle::ResizeUpRightDownLeft:
      shape = Qt::SizeBDiagCursor;
      break;
  }
  surface_->setCursor(QCursor(shape));
}

void QtWindow::set_title(std::string_view title) {
  surface_->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}
void QtWindow::minimize() {
  surface_->showMinimized();
}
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

void QtWindow::start_window_move() {
  if (QWindow* w = surface_->windowHandle()) w->startSystemMove();
}

void QtWindow::start_window_resize(ResizeEdge edge) {
  QWindow* w = surface_->windowHandle();
  if (!w) return;
  Qt::Edges edges;
  switch (edge) {
    case ResizeEdge::Top:
      edges = Qt::TopEdge;
      break;
    case ResizeEdge::Bottom:
      edges = Qt::BottomEdge;
      break;
    case ResizeEdge::Left:
      edges = Qt::LeftEdge;
      break;
    case ResizeEdge::Right:
      edges = Qt::RightEdge;
      break;
    case ResizeEdge::TopLeft:
      edges = Qt::TopEdge | Qt::LeftEdge;
      break;
    case ResizeEdge::TopRight:
      edges = Qt::TopEdge | Qt::RightEdge;
      break;
    case ResizeEdge::BottomLeft:
      edges = Qt::BottomEdge | Qt::LeftEdge;
      break;
    case ResizeEdge::BottomRight:
      edges = Qt::BottomEdge | Qt::RightEdge;
      break;
  }
  w->startSystemResize(edges);
}

bool QtWindow::save_png(const std::string& path) const {
  return !image_.isNull() && image_.save(QString::fromStdString(path), "PNG");
}

}  // namespace qt
}  // namespace gui
