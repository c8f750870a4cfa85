/*
 * Holds back the work that library operations hand over and runs it when a test asks, while other
 * requests are noted in public fields. A background work's result, a toast's action and a prompt's
 * answer all become posted updates, so they reach the Editor in a later step and not inside the
 * call that caused them. Updates run through apply, which counts them as dropped once the Editor
 * is released. One mutex covers the two update queues, the drop count, the released flag and the
 * log; the other queues and the public fields have no lock and belong to the test's thread.
 */
#include "library/testing/fake_host.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "base/version.h"

namespace photo_app::library::testing {

FakeHost::FakeHost(EditorState& editor) : editor_(&editor) {}

FakeHost::~FakeHost() = default;

void FakeHost::release_editor() {
  std::lock_guard lock(mutex_);
  released_ = true;
  // Counted before clearing: two posted updates and one after-draw update add 3. Background work
  // and jobs stay queued and can still run; what they post afterwards is counted by post_update.
  dropped_ += updates_.size() + after_draw_.size();
  updates_.clear();
  after_draw_.clear();
}

std::size_t FakeHost::dropped_updates() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::size_t FakeHost::pending_background() const {
  return background_.size();
}

std::size_t FakeHost::pending_updates() const {
  std::lock_guard lock(mutex_);
  return updates_.size();
}

std::size_t FakeHost::pending_after_draw() const {
  std::lock_guard lock(mutex_);
  return after_draw_.size();
}

bool FakeHost::run_next_background() {
  if (background_.empty()) return false;
  // Taken off the queue before it runs, so that work which queues more, or runs the queue itself,
  // does not find itself still at the front.
  BackgroundWork work = std::move(background_.front());
  background_.pop_front();
  // Work may return an empty update: nothing is posted then, yet the call still returns true
  // because work was run.
  if (EditorUpdate update = work()) post_update(std::move(update));
  return true;
}

void FakeHost::apply(EditorUpdate update) {
  bool released;
  {
    // The lock covers only the flag and the count. The update runs after it is given back, since
    // an update may post another or write to the log, and both take this same non-recursive mutex.
    std::lock_guard lock(mutex_);
    released = released_;
    if (released) ++dropped_;
  }
  if (!released && update) update(*editor_, *this);
}

bool FakeHost::run_next_update() {
  EditorUpdate update;
  {
    std::lock_guard lock(mutex_);
    if (updates_.empty()) return false;
    update = std::move(updates_.front());
    updates_.pop_front();
  }
  // Outside the block above because apply locks the mutex itself.
  apply(std::move(update));
  return true;
}

void FakeHost::run_after_draw() {
  std::deque<EditorUpdate> due;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the member queue first, so an update that calls after_draw again waits for
    // the next run_after_draw and does not change the deque being walked.
    due.swap(after_draw_);
  }
  for (auto& update : due) apply(std::move(update));
}

void FakeHost::run_until_idle() {
  // The || stops at the first step that did something, and the loop then starts again from
  // background work. With two works, a job and an update waiting, both works run, then the job,
  // then the update and whatever was posted behind it. After-draw updates are not run here, and
  // work that keeps queueing itself would keep the loop going.
  while (run_next_background() || run_next_job() || run_next_update()) {
  }
}

bool FakeHost::wait_for_update(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // Returns at once when an update is already waiting, and false when the limit passes. The update
  // stays queued for run_next_update. After release_editor the queue stays empty, so the whole
  // limit is waited out.
  return posted_.wait_for(lock, limit, [&] { return !updates_.empty(); });
}

std::size_t FakeHost::pending_jobs() const {
  return jobs_.size();
}

bool FakeHost::run_next_job() {
  if (jobs_.empty()) return false;
  auto work = std::move(jobs_.front());
  jobs_.pop_front();
  work();
  return true;
}

void FakeHost::advance(std::chrono::nanoseconds by) {
  wall_ns += by.count();
  monotonic_ns += by.count();
}

bool FakeHost::press_toast_action() {
  // The back of the list is read only while toast_showing is set; show_toast adds the toast before
  // setting it, and a test that sets the flag by hand must do the same.
  if (!toast_showing || !toasts.back().action) return false;
  toast_showing = false;
  // A copy, so the recorded toast keeps its action for later checks and the posted update does not
  // depend on the vector, which may grow before it runs.
  auto action = toasts.back().action;
  post_update([action](EditorState& editor, LibraryHost& host) { action(editor, host); });
  return true;
}

bool FakeHost::answer_path_prompt(std::optional<std::vector<std::filesystem::path>> paths) {
  if (prompts_.empty()) return false;
  PathAnswer answer = std::move(prompts_.front());
  prompts_.pop_front();
  // The closure owns both the answer and the paths, and is mutable because it moves the paths out
  // when it runs. An empty optional is passed on as it is, which is how a cancelled prompt reaches
  // the answer.
  post_update([answer = std::move(answer), paths = std::move(paths)](EditorState& editor,
                                                                     LibraryHost& host) mutable {
    answer(editor, host, std::move(paths));
  });
  return true;
}

std::size_t FakeHost::waiting_prompts() const {
  return prompts_.size();
}

std::vector<LogRecord> FakeHost::logs() const {
  std::lock_guard lock(mutex_);
  return logs_;
}

void FakeHost::notify() {
  ++notifications;
}

void FakeHost::focus() {
  ++focus_calls;
}

void FakeHost::show_toast(Toast toast) {
  toasts.push_back(std::move(toast));
  toast_showing = true;
}

void FakeHost::prompt_for_paths(PathPrompt prompt, PathAnswer answer) {
  path_prompts.push_back(std::move(prompt));
  // Queued before the script is looked at, because answer_path_prompt takes the oldest waiting
  // answer, which is this one when no earlier prompt waits.
  prompts_.push_back(std::move(answer));
  if (!scripted_paths.empty()) {
    auto paths = std::move(scripted_paths.front());
    scripted_paths.pop_front();
    answer_path_prompt(std::move(paths));
  }
}

void FakeHost::open_sheet(Sheet sheet) {
  sheets.push_back(std::move(sheet));
}

void FakeHost::rebuild_app_menus() {
  ++menu_rebuilds;
}

void FakeHost::run_in_background(BackgroundWork work) {
  background_.push_back(std::move(work));
}

void FakeHost::post_update(EditorUpdate update) {
  {
    std::lock_guard lock(mutex_);
    // Checked under the same lock as the push, so no thread can add an update after release_editor
    // has emptied the queue.
    if (released_) {
      ++dropped_;
      return;
    }
    updates_.push_back(std::move(update));
  }
  // Signalled after the lock is given back, so a woken wait_for_update need not block on it.
  posted_.notify_all();
}

void FakeHost::after_draw(EditorUpdate update) {
  std::lock_guard lock(mutex_);
  after_draw_.push_back(std::move(update));
}

void FakeHost::run_job_thread(const doc::jobs::Job& job, std::move_only_function<void()> work) {
  // Recorded before the switch, so a job that fails to start is listed too.
  started_jobs.push_back(job.name());
  switch (job_start) {
    case JobStart::TestThread:
      jobs_.push_back(std::move(work));
      return;
    case JobStart::RealThread:
      doc::jobs::detail::run_job_thread(job, std::move(work));
      return;
    case JobStart::Fail:
      // As the job runner does when the system refuses a thread: the work goes unrun, so its
      // result channel closes empty.
      log(LogLevel::Error, "doc::jobs",
          "could not start a job thread: " + std::system_category().message(EAGAIN));
      return;
  }
}

// The cast fits nanoseconds to the clock's own tick, which is coarser on some platforms; the part
// below one tick is then cut off.
std::chrono::system_clock::time_point FakeHost::wall_now() {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::nanoseconds(wall_ns)));
}

std::chrono::steady_clock::time_point FakeHost::monotonic_now() {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::nanoseconds(monotonic_ns)));
}

Preferences FakeHost::preferences() {
  return prefs;
}

void FakeHost::set_preferences(Preferences preferences) {
  prefs = std::move(preferences);
  ++preference_saves;
}

std::string_view FakeHost::app_name() {
  return base::kAppName;
}

std::string_view FakeHost::app_id() {
  return app_id_text;
}

std::optional<std::filesystem::path> FakeHost::data_folder() {
  return data;
}

std::optional<std::filesystem::path> FakeHost::samples_folder() {
  return samples;
}

std::optional<std::filesystem::path> FakeHost::pictures_folder() {
  return pictures;
}

void FakeHost::add_recent_document(const std::filesystem::path& path) {
  recent_documents.push_back(path);
}

void FakeHost::save_recent_files(std::span<const std::filesystem::path> paths) {
  // Each call becomes its own list of copied paths, since a span owns nothing and may not be valid
  // after the call.
  saved_recent.emplace_back(paths.begin(), paths.end());
}

base::Result<void, std::string> FakeHost::reveal_path(const std::filesystem::path& path) {
  // Noted before the failure check, so refused calls appear in desktop_calls as well.
  desktop_calls.push_back("reveal " + path.string());
  if (desktop_fails) return base::fail(std::string("no file manager"));
  return {};
}

base::Result<void, std::string> FakeHost::open_path(const std::filesystem::path& path) {
  desktop_calls.push_back("open " + path.string());
  if (desktop_fails) return base::fail(std::string("no program for it"));
  return {};
}

std::optional<std::string> FakeHost::active_guide() {
  return guide;
}

void FakeHost::step_done(std::string_view guide_id, std::string_view step) {
  steps.push_back(fmt::format("{}/{}", guide_id, step));
}

const Texts& FakeHost::texts() {
  return english_texts();
}

std::uint8_t FakeHost::language() {
  return language_index;
}

std::string FakeHost::look_label(std::string_view look_id) {
  return fmt::format("look {}", look_id);
}

ThemeColour FakeHost::theme_colour(std::string_view key) {
  // The map's transparent comparison finds a string_view key without building a string. An unknown
  // key gives a default colour and adds no entry.
  auto at = theme.find(key);
  return at == theme.end() ? ThemeColour{} : at->second;
}

void FakeHost::refresh_preview(EditorState& editor) {
  canvas_calls.emplace_back("refresh_preview");
  if (!render_bookkeeping || !editor.loaded_photo) return;
  LoadedPhoto& photo = *editor.loaded_photo;
  // Nothing in this class clears render_in_flight, so the test has to end a render itself. Two
  // calls in a row leave renders_started at 1 and rerender set.
  if (photo.render_in_flight) {
    photo.rerender = true;
    return;
  }
  photo.render_in_flight = true;
  photo.rerender = false;
  ++renders_started;
}

void FakeHost::show_on_canvas(EditorState& /*editor*/) {
  canvas_calls.emplace_back("show_on_canvas");
}

std::uint32_t FakeHost::preview_long_edge(const LoadedPhoto& /*photo*/) {
  return long_edge;
}

std::pair<double, double> FakeHost::screen_to_image(double x, double y) {
  // Screen and image coordinates are the same here, so a test can give image positions directly:
  // (12, 7) stays (12, 7).
  return {x, y};
}

void FakeHost::pan_canvas(float dx, float dy) {
  canvas_calls.push_back(fmt::format("pan {} {}", dx, dy));
}

void FakeHost::start_ai_mask(EditorState&, settings::DetectedKind kind) {
  ai_mask_starts.push_back(kind);
}

bool FakeHost::take_damaged_model_notice(std::string_view model) {
  const auto found = std::find(damaged_models.begin(), damaged_models.end(), model);
  if (found == damaged_models.end()) return false;
  // Erasing makes the notice a one-time thing: a second call for the same model returns false
  // unless it was listed twice.
  damaged_models.erase(found);
  // The models' own notice, as the application shows it.
  show_toast(Toast{.message = std::string(texts().model_damaged), .sticky = true});
  return true;
}

std::vector<RedEyeFinding> FakeHost::find_red_eyes_task(const render::SourcePixels&) {
  ++red_eye_searches;
  return red_eye_findings;
}

void FakeHost::thumbnail_dropped(const imageio::Rgba8Picture& picture) {
  dropped_thumbnails.push_back(&picture);
}

void FakeHost::log(LogLevel level, std::string_view target, std::string_view message) {
  // Takes the mutex, so code in this class must not log while holding it.
  std::lock_guard lock(mutex_);
  logs_.push_back({level, std::string(target), std::string(message)});
}

}  // namespace photo_app::library::testing
