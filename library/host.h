// LibraryHost: everything library operations need from the window, the shell and the process
// around them, as one interface, so that every operation runs headless in tests (FakeHost in
// library/testing/) and in the application (the Editor's host). Owns nothing of the Editor.
// Hooks are called on the UI thread unless their comment says otherwise.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"
#include "doc/jobs.h"
#include "library/editor_state.h"
#include "library/texts.h"
#include "render/image.h"
#include "settings/documents/print_settings.h"
#include "settings/groups.h"
#include "settings/settings.h"

namespace photo_app::library {

class LibraryHost;

// A change of the Editor run on the UI thread, as every operation is.
using EditorUpdate = std::move_only_function<void(EditorState&, LibraryHost&)>;
// Work for the background executor; what it returns runs afterwards as an Editor update (an
// empty update: nothing comes back).
using BackgroundWork = std::move_only_function<EditorUpdate()>;
// Registers a waker with a job's result channel (its on_ready): the waker is called once, when
// the result can be taken without waiting, at once or later on the job's thread.
using JobReady = std::move_only_function<void(std::function<void()>)>;

enum class LogLevel : std::uint8_t { Error, Warn, Info, Debug, Trace };

// A toast: replaces the one shown; one that is not sticky hides itself after 8 s. Pressing its
// action closes it.
struct Toast {
  std::string message;
  std::optional<std::string> action_label;
  std::function<void(EditorState&, LibraryHost&)> action;  // run as an Editor update
  bool sticky = false;
};

// The framework's path prompt.
struct PathPrompt {
  std::string prompt;
  bool files = false;
  bool folders = true;
  bool multiple = false;
};
// The answer: the chosen paths, or none when the prompt was cancelled.
using PathAnswer = std::move_only_function<void(EditorState&, LibraryHost&,
                                                std::optional<std::vector<std::filesystem::path>>)>;

// The sheets library operations open; their confirmations call back into library operations.
struct AlbumNameSheet {
  struct NewAlbum {};
  struct NewSmartAlbum {};
  struct Rename {
    std::int64_t collection = 0;
    std::string name;  // the name the sheet's input starts with
  };
  std::variant<NewAlbum, NewSmartAlbum, Rename> mode;
};
struct ImportSheet {
  std::vector<std::filesystem::path> paths;
  std::uint32_t found = 0;  // "Photos found: {n}"
  std::uint32_t raw = 0;
  std::optional<std::filesystem::path> destination;
  bool copy = false;
};
struct GroupsSheet {
  enum class Purpose : std::uint8_t { Copy = 0, Sync = 1, SaveLook = 2 };
  Purpose purpose = Purpose::Copy;
  std::vector<settings::SettingsGroup> ticked;
};
// The album picker over the plain albums (id, name) in their order.
struct AlbumPickerSheet {
  std::vector<std::pair<std::int64_t, std::string>> albums;
};
struct ShortcutsSheet {};
struct ExportSheet {};
// The print sheet for these photos, with the stored print settings brought into range.
struct PrintSheet {
  std::vector<std::int64_t> photos;
  settings::PrintSettings settings;
};
using Sheet = std::variant<AlbumNameSheet, ImportSheet, GroupsSheet, AlbumPickerSheet,
                           ShortcutsSheet, ExportSheet, PrintSheet>;
// The width in pixels of the dialog a sheet is shown in; none where the sheet sizes itself.
std::optional<float> sheet_dialog_width(const Sheet& sheet);

// The photo application's preferences as library operations read them.
struct Preferences {
  bool sidecars = false;                    // write XMP sidecars after changes
  SortOrder sort = SortOrder::TakenNewest;  // of new libraries
  bool import_copy = false;                 // the last import copied
  bool advanced = false;                    // the history panel's "Versions" tab
  bool confirm_remove = true;               // ask before taking photos out of the library
  std::uint32_t recent_limit = 10;          // recent libraries kept
};

// One red eye found in a photo: centre in fractions of the picture's width and height, radius
// in fractions of its longer side, the units of a spot.
struct RedEyeFinding {
  float x = 0;
  float y = 0;
  float radius = 0;
  friend bool operator==(const RedEyeFinding&, const RedEyeFinding&) = default;
};

// A colour of the component library's theme in the active appearance: hue in turns,
// saturation, lightness and alpha in 0..1.
struct ThemeColour {
  float h = 0, s = 0, l = 0, a = 1;
};

class LibraryHost {
 public:
  virtual ~LibraryHost() = default;

  // Window.
  virtual void notify() = 0;  // the Editor changed: render the window again
  virtual void focus() = 0;   // keyboard focus to the Editor's focus handle
  virtual void show_toast(Toast toast) = 0;
  virtual void prompt_for_paths(PathPrompt prompt, PathAnswer answer) = 0;
  virtual void open_sheet(Sheet sheet) = 0;
  virtual void rebuild_app_menus() = 0;

  // Executors. `run_in_background` queues work off the UI thread; `post_update` may be called
  // from any thread; `after_draw` runs once the frame being drawn is done. Every update is
  // dropped without running once the Editor is gone.
  virtual void run_in_background(BackgroundWork work) = 0;
  virtual void post_update(EditorUpdate update) = 0;
  virtual void after_draw(EditorUpdate update) = 0;
  // Starts a job's work on a thread of its own (the product names it "job: " + the name), or
  // drops it unrun when no thread can be had. Use start_job below rather than this.
  virtual void run_job_thread(const doc::jobs::Job& job, std::move_only_function<void()> work) = 0;
  // Runs `update` as an Editor update once `ready` reports the job's result there (or the job's
  // thread ended without one); the update takes the result. Dropped with the Editor. The
  // default posts it from the thread that wakes it.
  virtual void after_job(JobReady ready, EditorUpdate update);

  // Clocks: wall time for stamps stored in files and the catalogue, monotonic for intervals.
  virtual std::chrono::system_clock::time_point wall_now() = 0;
  virtual std::chrono::steady_clock::time_point monotonic_now() = 0;

  // Preferences, shared with the shell; set_preferences installs and saves them.
  virtual Preferences preferences() = 0;
  virtual void set_preferences(Preferences preferences) = 0;

  // The shell's facts.
  virtual std::string_view app_name() = 0;  // the display name (base::kAppName)
  virtual std::string_view app_id() = 0;
  virtual std::optional<std::filesystem::path> data_folder() = 0;
  virtual std::optional<std::filesystem::path> samples_folder() = 0;
  virtual std::optional<std::filesystem::path> pictures_folder() = 0;
  // The system's recent documents (called on the background executor: the system's list may
  // block on its own file), and the shell's "recent.json" (failures ignored).
  virtual void add_recent_document(const std::filesystem::path& path) = 0;
  virtual void save_recent_files(std::span<const std::filesystem::path> paths) = 0;

  // The desktop, called on the background executor only (a launch or a D-Bus call may
  // block): show a file or folder in the file manager, open a file with its default program.
  // Each gives the failure's text.
  virtual base::Result<void, std::string> reveal_path(const std::filesystem::path& path) = 0;
  virtual base::Result<void, std::string> open_path(const std::filesystem::path& path) = 0;

  // Guides: the guide being followed, and a step of it done.
  virtual std::optional<std::string> active_guide() = 0;
  virtual void step_done(std::string_view guide, std::string_view step) = 0;

  // Texts of the current language, its index (0..6) for plural choice, and look names.
  virtual const Texts& texts() = 0;
  virtual std::uint8_t language() = 0;
  virtual std::string look_label(std::string_view look_id) = 0;
  virtual ThemeColour theme_colour(std::string_view key) = 0;

  // The photo canvas: render a new preview of the loaded photo (or mark one wanted while a
  // render runs), hand the current preview to the canvas, the long edge a preview needs now,
  // a canvas point in preview pixels (unchanged when the view cannot be inverted), and a pan
  // by a pointer movement in window pixels.
  virtual void refresh_preview(EditorState& editor) = 0;
  virtual void show_on_canvas(EditorState& editor) = 0;
  virtual std::uint32_t preview_long_edge(const LoadedPhoto& photo) = 0;
  virtual std::pair<double, double> screen_to_image(double x, double y) = 0;
  virtual void pan_canvas(float dx, float dy) = 0;

  // Local models and the red-eye search. `start_ai_mask` hands a "Subject" or "People" entry
  // of the add-mask menu to the masks panel, which checks the model, marks the detection as
  // running, runs it off the UI thread and delivers its result to `apply_detected_mask`
  // (masks.h). `take_damaged_model_notice` tells whether the model of that name ("subject",
  // "people") was just found damaged, in which case the host has shown its own notice.
  // `find_red_eyes_task` is the search itself: any thread, touches no Editor state, cannot
  // fail (a picture it cannot use gives an empty list).
  virtual void start_ai_mask(EditorState& editor, settings::DetectedKind kind) = 0;
  virtual bool take_damaged_model_notice(std::string_view model) = 0;
  virtual std::vector<RedEyeFinding> find_red_eyes_task(const render::SourcePixels& picture) = 0;

  // A picture left the thumbnail cache (evicted or replaced by a newer read): whatever the
  // window made of it for drawing goes too, or the window would keep every picture it drew.
  virtual void thumbnail_dropped(const imageio::Rgba8Picture& picture) = 0;

  // The log; any thread. `target` is the module path ("photo_app::library").
  virtual void log(LogLevel level, std::string_view target, std::string_view message) = 0;
};

inline constexpr std::string_view kLogTarget = "photo_app::library";

// Reports a step of the guide being followed, when one is.
void report_step(LibraryHost& host, std::string_view step);

// Catalogue options whose clock is the host's wall clock; the host must outlive the catalogue.
catalog::CatalogOptions catalog_options(LibraryHost& host);

// Hands a started job's end to the host's after_job: `then(EditorState&, LibraryHost&,
// Result<T, JobError>)` runs as an Editor update once the result arrived or the job's thread
// ended without one (NoResult).
template <class T, class Then>
void after_job_result(LibraryHost& host, doc::jobs::ResultReceiver<T> result, Then then) {
  host.after_job(
      [result](std::function<void()> waker) mutable { result.on_ready(std::move(waker)); },
      [result, then = std::move(then)](EditorState& editor, LibraryHost& host) mutable {
        then(editor, host, doc::jobs::job_result(result));
      });
}

// Registers a job in `jobs` and runs `body(job, changes)` through the host's job thread; its
// value arrives on the returned result channel (none when the thread could not start).
template <class Body>
auto start_job(LibraryHost& host, const doc::jobs::Jobs& jobs, std::string name, Body body) {
  return doc::jobs::start_job_with(
      jobs, std::move(name), std::move(body),
      [&host](const doc::jobs::Job& job, std::move_only_function<void()> work) {
        host.run_job_thread(job, std::move(work));
      });
}

}  // namespace photo_app::library
