/*
 * Gives the app a platform without a display: a dispatcher with a settable clock and a job queue,
 * and windows that paint scenes into a QImage. open_window moves a filled-in TestWindowState into
 * the new window, which registers the address of that member under its handler. Tests thus read
 * and change the live record through window_state, and the pointer is good until the window is
 * destroyed. One mutex guards the dispatcher's clock, queue and wake flag, because worker threads
 * may post. Path prompts take a scripted answer if one is left and otherwise wait in a queue with
 * their sender.
 */
#include "gui/platform/test/test_platform.h"

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/platform/qt/qt_platform.h"
#include "gui/platform/qt/qt_text_system.h"
#include "gui/platform/qt/scene_painter.h"

namespace gui {

namespace {
// A fixed wall clock start keeps recorded times the same on every run.
constexpr auto wall_start = std::chrono::sys_days{std::chrono::year{2024} / 1 / 1};
}  // namespace

TestDispatcher::TestDispatcher() : start_(std::chrono::hours(1)), now_(start_) {}

TestDispatcher::~TestDispatcher() = default;

// Switches over once; later calls return early. The pool is installed and the queue emptied under
// one lock, so no job can land in background_ afterwards and pop_background finds nothing from
// then on. The waiting jobs are posted in order after the unlock, so a job dispatched by another
// thread meanwhile may get ahead of them.
void TestDispatcher::run_background_on_workers() {
  std::deque<detail::Runnable> waiting;
  {
    std::lock_guard lock(mutex_);
    if (workers_) return;
    workers_ = std::make_unique<qt::WorkerPool>();
    waiting.swap(background_);
  }
  for (auto& r : waiting) workers_->post(std::move(r));
}

Instant TestDispatcher::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

// Follows the virtual clock: now_ starts equal to start_, so after advancing 90 s this gives
// wall_start plus 90 s. The one hour in start_ cancels out.
WallTime TestDispatcher::wall_now() const {
  std::lock_guard lock(mutex_);
  return WallTime(std::chrono::duration_cast<WallTime::duration>(wall_start.time_since_epoch())) +
         std::chrono::duration_cast<WallTime::duration>(now_ - start_);
}

void TestDispatcher::wake_foreground() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a waiter cannot check the flag, miss this change and then sleep
    // through the notify.
    woken_ = true;
  }
  posted_.notify_all();
}

void TestDispatcher::dispatch_background(detail::Runnable r) {
  {
    std::lock_guard lock(mutex_);
    if (workers_) {
      workers_->post(std::move(r));
      // No wake here, since the pool holds the job and the foreground has nothing to fetch yet.
      return;
    }
    background_.push_back(std::move(r));
    woken_ = true;
  }
  posted_.notify_all();
}

void TestDispatcher::set_now(Instant t) {
  std::lock_guard lock(mutex_);
  // The clock never runs backwards: an earlier time is ignored, so a deadline already past leaves
  // now_ as it is.
  if (t > now_) now_ = t;
}

std::optional<detail::Runnable> TestDispatcher::pop_background() {
  std::lock_guard lock(mutex_);
  if (background_.empty()) return std::nullopt;
  detail::Runnable r = std::move(background_.front());
  background_.pop_front();
  return r;
}

std::size_t TestDispatcher::pending_background() const {
  std::lock_guard lock(mutex_);
  return background_.size();
}

void TestDispatcher::wait_for_work(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // The flag stays set until a wait takes it, so a post made before this call ends the wait at
  // once. Several posts merge into one wake, so a caller has to drain all ready work after each
  // return, as run_until does with run_until_parked.
  posted_.wait_until(lock, deadline, [&] { return woken_; });
  woken_ = false;
}

struct TestWindowState::Impl {
  QImage image;
  std::unique_ptr<qt::ScenePainter> painter;
};

// The special members are defined here because unique_ptr needs the complete Impl to destroy it,
// and the header only declares that type.
TestWindowState::TestWindowState() : impl(std::make_unique<Impl>()) {}
TestWindowState::TestWindowState(TestWindowState&&) noexcept = default;
TestWindowState& TestWindowState::operator=(TestWindowState&&) noexcept = default;
TestWindowState::~TestWindowState() = default;

// Converts the premultiplied image to straight alpha and copies it row by row, which leaves
// out.bgra tightly packed at width * 4 bytes a row whatever the stride of the QImage.
// Format_ARGB32 pixels are 32-bit words, so the bytes lie as B, G, R, A on a little-endian
// machine. Before the first present the image is null and the result is 0 x 0 with no bytes.
RenderImage TestWindowState::screenshot() const {
  QImage straight = impl->image.convertToFormat(QImage::Format_ARGB32);
  RenderImage out;
  out.width = straight.width();
  out.height = straight.height();
  out.bgra.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.bgra.data() + static_cast<std::size_t>(y) * out.width * 4,
                straight.constScanLine(y), static_cast<std::size_t>(out.width) * 4);
  }
  return out;
}

bool TestWindowState::save_png(const std::string& path) const {
  return impl->image.save(QString::fromStdString(path), "PNG");
}

class TestPlatformWindow final : public PlatformWindow {
 public:
  TestPlatformWindow(TestPlatform& platform, const PlatformWindowHandler& handler,
                     TestWindowState state, const AssetSource* assets)
      : platform_(platform), handler_(&handler), state_(std::move(state)), assets_(assets) {
    state_.impl->painter = std::make_unique<qt::ScenePainter>(*platform.text_);
    // The map keeps the address of a member, so the window must stay where it was built;
    // open_window makes it on the heap. The destructor removes the entry through platform_, so the
    // platform has to outlive its windows.
    platform_.windows_[handler_] = &state_;
  }
  ~TestPlatformWindow() override { platform_.windows_.erase(handler_); }

  Size<Pixels> content_size() const override { return state_.size; }
  float scale_factor() const override { return state_.scale; }
  bool is_active() const override { return state_.active; }
  bool is_maximized() const override { return state_.maximized; }
  void request_frame() override { state_.frame_requested = true; }
  void present(const Scene& scene) override {
    // Logical size times scale, rounded to the nearest device pixel with halves away from zero:
    // 333 wide at scale 1.5 is 499.5 and becomes 500.
    QSize device(static_cast<int>(std::lround(state_.size.width * state_.scale)),
                 static_cast<int>(std::lround(state_.size.height * state_.scale)));
    QImage& image = state_.impl->image;
    // Reallocated only when the device size changes. The painter is therefore handed either the
    // last frame's pixels or a new image with undefined contents.
    if (image.size() != device) image = QImage(device, QImage::Format_ARGB32_Premultiplied);
    state_.impl->painter->paint(scene, image, state_.scale, assets_);
    state_.frame_requested = false;
    ++state_.presented;
  }
  void drop_image(ImageId id) override {
    state_.dropped_images.push_back(id);
    state_.impl->painter->drop_image(id);
  }
  void set_cursor(CursorStyle cursor) override { state_.cursor = cursor; }
  void set_title(std::string_view title) override { state_.title = title; }
  void minimize() override { state_.minimized = true; }
  void zoom() override { state_.maximized = !state_.maximized; }
  // Only sets the flag. TestAppContext::set_active is the path that also tells the window, through
  // on_active_changed.
  void activate() override { state_.active = true; }
  void start_window_move() override { ++state_.moves_started; }
  void start_window_resize(ResizeEdge edge) override { state_.resizes_started.push_back(edge); }
  void prompt(PromptLevel level, const std::string& message, const std::string& detail,
              const std::vector<std::string>& answers, OneshotSender<std::size_t> answer) override {
    state_.prompts.push_back({level, message, detail, answers, std::move(answer)});
  }
  bool save_png(const std::string& path) const override { return state_.save_png(path); }

 private:
  TestPlatform& platform_;
  const PlatformWindowHandler* handler_;
  TestWindowState state_;
  const AssetSource* assets_;
};

TestPlatform::TestPlatform() {
  // Headless everywhere: without a display name Qt would look for one.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Comes after the setenv because Qt chooses its platform plugin when the application object is
  // built. A value already in the environment is kept.
  qt::ensure_application();
  text_ = std::make_unique<qt::QtTextSystem>();
  // Pixel checks rely on the pinned fonts; a machine without them must fail loudly.
  if (text_->resolve_family("Noto Sans") != "Noto Sans") {
    std::fprintf(stderr,
                 "gui: the pinned test font \"Noto Sans\" is not installed (fonts-noto-core)\n");
    std::abort();
  }
}

TestPlatform::~TestPlatform() = default;

TextSystem& TestPlatform::text_system() {
  return *text_;
}

std::unique_ptr<PlatformWindow> TestPlatform::open_window(const WindowOptions& options,
                                                          PlatformWindowHandler& handler,
                                                          const AssetSource* assets) {
  TestWindowState state;
  state.size = options.bounds ? options.bounds->size : Size<Pixels>{800, 600};
  state.scale = next_scale_;
  state.title = options.title;
  state.frameless = options.titlebar.transparent;
  // The scale serves one window only; the next one opens at 1 unless it is set again.
  next_scale_ = 1;
  return std::make_unique<TestPlatformWindow>(*this, handler, std::move(state), assets);
}

void TestPlatform::prompt_for_paths(const PathPromptOptions& options,
                                    OneshotSender<PathPrompt> answer) {
  if (!scripted_path_prompts_.empty()) {
    answer.send(std::move(scripted_path_prompts_.front()));
    scripted_path_prompts_.pop_front();
    return;
  }
  // Field by field: GCC 12 at -O3 sees uninitialised strings in a braced temporary here.
  PendingPathPrompt p;
  p.options = options;
  p.answer = std::move(answer);
  pending_path_prompts_.push_back(std::move(p));
}

void TestPlatform::prompt_for_new_path(const std::filesystem::path& folder, const std::string& name,
                                       OneshotSender<PathPrompt> answer) {
  // Draws on the same queue as prompt_for_paths, so scripted answers are used up in the order in
  // which prompts of both kinds appear.
  if (!scripted_path_prompts_.empty()) {
    answer.send(std::move(scripted_path_prompts_.front()));
    scripted_path_prompts_.pop_front();
    return;
  }
  PendingPathPrompt p;
  p.new_path = true;
  p.folder = folder;
  p.name = name;
  p.answer = std::move(answer);
  pending_path_prompts_.push_back(std::move(p));
}

void TestPlatform::set_appearance(WindowAppearance a) {
  appearance_ = a;
  // Runs at once on the caller's stack, after appearance_ is stored, so the handler reads the new
  // value from window_appearance().
  if (appearance_handler_) appearance_handler_();
}

TestWindowState* TestPlatform::window_state(const PlatformWindowHandler* handler) const {
  auto it = windows_.find(handler);
  return it == windows_.end() ? nullptr : it->second;
}

}  // namespace gui
