// FakeHost: a LibraryHost for headless tests and benchmarks. It records what operations ask of
// the window (notifications, focus, toasts, prompts, sheets, menus, canvas calls, guide steps,
// logs), answers from what the test set up (preferences, folders, theme, scripted prompt
// answers), keeps fake clocks in nanoseconds, and runs background work, Editor updates and job
// bodies only when the test says, in the order they were queued. Nothing in it sleeps.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library::testing {

// How the job seam starts a job's work.
enum class JobStart : std::uint8_t {
  TestThread,  // queued; run_next_job (or run_until_idle) runs it on the test's thread
  RealThread,  // on a thread of its own, as the product does
  Fail,        // no thread: the work is dropped unrun and the failure logged under doc::jobs
};

struct LogRecord {
  LogLevel level = LogLevel::Error;
  std::string target;
  std::string message;
  friend bool operator==(const LogRecord&, const LogRecord&) = default;
};

class FakeHost final : public LibraryHost {
 public:
  // 2024-03-05 14:07:09 UTC, the wall clock's start.
  static constexpr std::int64_t kStartWallNs = 1'709'647'629'000'000'000;

  // `editor` is the Editor whose updates run, until release_editor.
  explicit FakeHost(EditorState& editor);
  ~FakeHost() override;

  // The Editor is gone: updates waiting and those still to come are dropped, each counted.
  void release_editor();
  std::size_t dropped_updates() const;

  // --- Executor (the test's thread; only post_update and the log are for any thread) --------
  std::size_t pending_background() const;
  std::size_t pending_updates() const;  // posted updates and background results
  std::size_t pending_after_draw() const;
  // Runs the oldest background work on this thread and queues what it returns. False when
  // nothing waits.
  bool run_next_background();
  // Runs the oldest Editor update. False when nothing waits.
  bool run_next_update();
  // Runs the updates asked for after the frame drawn so far.
  void run_after_draw();
  // Waiting background work, then test-thread jobs, then updates, each oldest first, again
  // until none is left.
  void run_until_idle();
  // Waits (without polling) until an update has been posted, e.g. by a job on a real thread.
  bool wait_for_update(std::chrono::milliseconds limit);

  // --- Jobs --------------------------------------------------------------------------------
  JobStart job_start = JobStart::TestThread;
  std::vector<std::string> started_jobs;  // job names, in the order started
  std::size_t pending_jobs() const;
  bool run_next_job();

  // --- Clocks, in nanoseconds since 1970 (wall) and since an arbitrary start (monotonic) -------
  std::int64_t wall_ns = kStartWallNs;
  std::int64_t monotonic_ns = 0;
  void advance(std::chrono::nanoseconds by);  // both clocks

  // --- Window ------------------------------------------------------------------------------
  int notifications = 0;
  int focus_calls = 0;
  int menu_rebuilds = 0;
  std::vector<Toast> toasts;   // in the order shown; the last is the one showing
  bool toast_showing = false;  // the last toast is still up (pressing its action closes it)
  // Presses the action of the toast shown (the last one): the toast closes and the action
  // runs as an Editor update. False when no toast is up or it has no action.
  bool press_toast_action();
  std::vector<PathPrompt> path_prompts;  // every prompt shown
  // Answers for path prompts, used in order as prompts come; a prompt that finds none waits
  // for answer_path_prompt.
  std::deque<std::optional<std::vector<std::filesystem::path>>> scripted_paths;
  // Answers the oldest waiting prompt (none: cancelled); its answer runs as an Editor update.
  bool answer_path_prompt(std::optional<std::vector<std::filesystem::path>> paths);
  std::size_t waiting_prompts() const;
  std::vector<Sheet> sheets;  // every sheet opened

  // --- Shell -------------------------------------------------------------------------------
  Preferences prefs;
  int preference_saves = 0;
  std::string app_id_text = "zorv-vantorra";
  std::optional<std::filesystem::path> data;
  std::optional<std::filesystem::path> samples;
  std::optional<std::filesystem::path> pictures;
  std::vector<std::filesystem::path> recent_documents;
  std::vector<std::vector<std::filesystem::path>> saved_recent;
  // Desktop calls: "reveal <path>" and "open <path>", in order; they fail while
  // `desktop_fails` is set.
  std::vector<std::string> desktop_calls;
  bool desktop_fails = false;
  std::optional<std::string> guide;  // the guide being followed
  std::vector<std::string> steps;    // "guide/step" for each step reported
  std::uint8_t language_index = 0;
  std::map<std::string, ThemeColour, std::less<>> theme;  // colours by key; black otherwise

  // --- Canvas ------------------------------------------------------------------------------
  std::vector<std::string> canvas_calls;  // "refresh_preview", "show_on_canvas", "pan 3 -4"
  std::uint32_t long_edge = 512;
  // Off: refresh_preview only records its call. On: it also keeps the canvas's render
  // bookkeeping, as the application's does: while a render is in flight it marks another one
  // wanted; otherwise it starts one (in flight, no longer wanted), counted in renders_started.
  bool render_bookkeeping = false;
  int renders_started = 0;

  // --- Local models and the red-eye search ------------------------------------------------
  std::vector<settings::DetectedKind> ai_mask_starts;  // each start_ai_mask, in order
  // Models found damaged and not yet reported; taking one shows the sticky damage notice.
  std::vector<std::string> damaged_models;
  std::vector<RedEyeFinding> red_eye_findings;  // what every search finds
  int red_eye_searches = 0;                     // searches run
  // Every picture the thumbnail cache let go, in order (addresses, compared only).
  std::vector<const imageio::Rgba8Picture*> dropped_thumbnails;

  // --- Log (any thread) --------------------------------------------------------------------
  std::vector<LogRecord> logs() const;

  // LibraryHost.
  void notify() override;
  void focus() override;
  void show_toast(Toast toast) override;
  void prompt_for_paths(PathPrompt prompt, PathAnswer answer) override;
  void open_sheet(Sheet sheet) override;
  void rebuild_app_menus() override;
  void run_in_background(BackgroundWork work) override;
  void post_update(EditorUpdate update) override;
  void after_draw(EditorUpdate update) override;
  void run_job_thread(const doc::jobs::Job& job, std::move_only_function<void()> work) override;
  std::chrono::system_clock::time_point wall_now() override;
  std::chrono::steady_clock::time_point monotonic_now() override;
  Preferences preferences() override;
  void set_preferences(Preferences preferences) override;
  std::string_view app_name() override;
  std::string_view app_id() override;
  std::optional<std::filesystem::path> data_folder() override;
  std::optional<std::filesystem::path> samples_folder() override;
  std::optional<std::filesystem::path> pictures_folder() override;
  void add_recent_document(const std::filesystem::path& path) override;
  void save_recent_files(std::span<const std::filesystem::path> paths) override;
  base::Result<void, std::string> reveal_path(const std::filesystem::path& path) override;
  base::Result<void, std::string> open_path(const std::filesystem::path& path) override;
  std::optional<std::string> active_guide() override;
  void step_done(std::string_view guide, std::string_view step) override;
  const Texts& texts() override;
  std::uint8_t language() override;
  std::string look_label(std::string_view look_id) override;
  ThemeColour theme_colour(std::string_view key) override;
  void refresh_preview(EditorState& editor) override;
  void show_on_canvas(EditorState& editor) override;
  std::uint32_t preview_long_edge(const LoadedPhoto& photo) override;
  std::pair<double, double> screen_to_image(double x, double y) override;
  void pan_canvas(float dx, float dy) override;
  void start_ai_mask(EditorState& editor, settings::DetectedKind kind) override;
  bool take_damaged_model_notice(std::string_view model) override;
  std::vector<RedEyeFinding> find_red_eyes_task(const render::SourcePixels& picture) override;
  void thumbnail_dropped(const imageio::Rgba8Picture& picture) override;
  void log(LogLevel level, std::string_view target, std::string_view message) override;

 private:
  void apply(EditorUpdate update);

  EditorState* editor_;
  mutable std::mutex mutex_;  // guards what other threads reach: updates, logs, drop count
  std::condition_variable posted_;
  std::deque<BackgroundWork> background_;
  std::deque<EditorUpdate> updates_;
  std::deque<EditorUpdate> after_draw_;
  std::deque<std::move_only_function<void()>> jobs_;
  std::deque<PathAnswer> prompts_;
  std::vector<LogRecord> logs_;
  std::size_t dropped_ = 0;
  bool released_ = false;
};

}  // namespace photo_app::library::testing
