/*
 * Runs an app step by step on the calling thread. Input, a resize or a clock step changes state
 * first, then run_until_parked loops over timers, foreground tasks, effects, background jobs and
 * frames until a pass finds nothing to do. Windows are looked up by id at each use, since app code
 * may close them in between. advance_clock moves the virtual clock, while run_until measures its
 * timeout in real time.
 */
#include "gui/platform/test/test_app_context.h"

#include <thread>

namespace gui {

namespace {
constexpr int max_unsettled_frames = 16;
}

TestAppContext::TestAppContext(std::unique_ptr<AssetSource> assets)
    : platform_(std::make_unique<TestPlatform>()) {
  state_ = std::make_shared<detail::AppState>(*platform_, std::move(assets));
  state_->init();
  app_.emplace(*state_);
}

TestAppContext::~TestAppContext() {
  // tear_down runs while app_ and the platform still exist. app_ was built on *state_, so it goes
  // before the state; platform_ is declared first and so outlives both.
  state_->tear_down();
  app_.reset();
  state_.reset();
}

TestWindowState* TestAppContext::window_state(WindowId id) const {
  Window* w = window(id);
  return w ? platform_->window_state(w) : nullptr;
}

void TestAppContext::draw_dirty_windows() {
  // Ids are collected first because a draw may open or close windows, which would upset a loop
  // over state_->windows.
  std::vector<WindowId> ids;
  for (const auto& [id, w] : state_->windows) {
    if (w->is_dirty()) ids.push_back(WindowId{id});
  }
  for (WindowId id : ids) {
    Window* w = window(id);
    if (!w) continue;
    App app(*state_);
    w->draw(app);
    // A frame that leaves its window dirty at once asks for the next one by itself.
    Window* after = window(id);
    int& n = unsettled_[id.value];
    // Counts dirty frames in a row: 15 dirty draws and a clean one give 0 again, a 16th dirty one
    // is fatal. A window closed by its own draw counts as clean.
    n = after && after->is_dirty() ? n + 1 : 0;
    if (n >= max_unsettled_frames) detail::fatal("a window did not settle after 16 frames");
  }
}

void TestAppContext::run_until_parked() {
  auto& dispatcher = platform_->test_dispatcher();
  for (;;) {
    state_->executor->fire_due_timers(dispatcher.now());
    bool ran = false;
    while (state_->executor->queue()->run_one()) {
      ran = true;
      if (state_->update_depth == 0) state_->flush_effects();
    }
    state_->flush_effects();
    if (ran) continue;
    // One job only, then back to the top, so that whatever it posted to the foreground runs before
    // the next job.
    if (auto job = dispatcher.pop_background()) {
      (*job)();
      continue;
    }
    bool dirty = false;
    for (const auto& [_, w] : state_->windows) dirty |= w->is_dirty();
    if (!dirty) break;
    draw_dirty_windows();
  }
  unsettled_.clear();
}

void TestAppContext::advance_clock(Duration d) {
  auto& dispatcher = platform_->test_dispatcher();
  const Instant target = dispatcher.now() + d;
  run_until_parked();
  for (;;) {
    // Read afresh on each pass, as a fired timer may set another. With d = 100 ms and a timer at
    // 30 ms that sets one 40 ms later, the clock stops at 30, 70 and 100.
    auto next = state_->executor->next_deadline();
    if (!next || *next > target) break;
    dispatcher.set_now(*next);
    run_until_parked();
  }
  dispatcher.set_now(target);
  run_until_parked();
}

bool TestAppContext::run_until(const std::function<bool()>& done, Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    run_until_parked();
    // Checked before the deadline, so a zero timeout still gets one full run and one test of
    // done().
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Waits at most 10 ms at a time, so done() is polled even if nothing posts a wake.
    platform_->test_dispatcher().wait_for_work(
        std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)));
  }
}

void TestAppContext::draw(WindowId id) {
  if (Window* w = window(id)) w->refresh();
  run_until_parked();
}

void TestAppContext::dispatch(WindowId id, const PlatformInput& input) {
  if (Window* w = window(id)) w->on_input(input);
  run_until_parked();
}

void TestAppContext::resize(WindowId id, Size<Pixels> size) {
  Window* w = window(id);
  TestWindowState* s = window_state(id);
  if (!w || !s) return;
  // Stored before the callback, so content_size() already gives the new size inside on_resize.
  s->size = size;
  w->on_resize(size, s->scale);
  run_until_parked();
}

void TestAppContext::set_active(WindowId id, bool active) {
  Window* w = window(id);
  TestWindowState* s = window_state(id);
  if (!w || !s) return;
  s->active = active;
  w->on_active_changed(active);
  run_until_parked();
}

std::optional<ElementSnapshot> TestAppContext::find(WindowId id, std::string_view path) const {
  Window* w = window(id);
  if (!w) return std::nullopt;
  for (const ElementSnapshot& s : w->records()) {
    std::string full = s.id.to_string();
    if (full == path) return s;
    // A suffix must start at a path segment: "undo" matches "title-bar/undo", where index 14 - 4 -
    // 1 = 9 holds the slash, but not "redo-undo". The first match in record order wins.
    if (full.size() > path.size() && full.ends_with(path) &&
        full[full.size() - path.size() - 1] == '/')
      return s;
  }
  return std::nullopt;
}

}  // namespace gui

// LeakSanitizer asks for this at start-up. Qt, fontconfig and FreeType keep caches for the
// life of the process (one QApplication per process, never destroyed). oneTBB frees a
// scheduler observer's record only when a worker that last called it enters or leaves an arena
// again, so a test that drops a worker pool leaves one behind until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:tbb::detail::r1::observe\n"
         "leak:libfreetype.so\n"
         "leak:libQt6Core.so\n"
         "leak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\n"
         "leak:libglib-2.0.so\n";
}
