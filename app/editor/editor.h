// The main window's Editor: the state entity every view of the photo window renders from and
// every command of the window changes. It owns the library's EditorState (the open library,
// the loaded photo, what the window shows, photo.json, the recent libraries) and the window's
// sub-entities (photo canvas, start screen, learn panel, tour, text inputs), and it is the
// library's host: library operations run inside an Editor update with an EditorHost made for
// that update. UI thread only, except EditorHost::post_update and log.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/editor/load_results.h"
#include "app/views/map/map_groups.h"
#include "canvas/tile_canvas.h"
#include "gui/app.h"
#include "gui/channel.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/executor.h"
#include "gui/focus.h"
#include "gui/image.h"
#include "gui/scroll.h"
#include "gui/subscription.h"
#include "gui/widgets/input.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "render/output_pixels.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/learn/learn_panel.h"
#include "ui/components/tour.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

class Editor;
class EditorHost;

// What the photo canvas shows, shared by the Editor and the canvas: the picture with its
// extent, the compare split and the colour behind the picture (0xAARRGGBB).
struct CanvasSource {
  std::shared_ptr<const render::DisplayPixels> picture;
  double width = 1;
  double height = 1;
  bool compare = false;
  float split = 0.5f;
  std::uint32_t backdrop_color = 0xFF000000;
};

// A thumbnail in the painter's byte order, made once per cached picture (thumbnail_tasks.h).
struct ThumbnailImage {
  std::weak_ptr<const imageio::Rgba8Picture> from;
  std::shared_ptr<const gui::RenderImage> image;
};

// The app global through which code outside the main window's own listeners reaches its
// Editor (main_editor); the main window sets it when it builds the Editor.
struct MainEditor {
  gui::WeakEntity<Editor> editor;
};

// The main window's Editor, or none when no main window set the global or its Editor is gone.
std::optional<gui::Entity<Editor>> main_editor(const gui::App& app);

// The colour behind a loaded photo on the canvas: the palette's backdrop of the current theme
// mode, as 0xFFRRGGBB.
std::uint32_t backdrop_color(const gui::App& app);

class Editor {
 public:
  // Builds the Editor inside the window being opened: canvas, start screen (with its own tour
  // and learn panel), the window's learn panel and tour, observers, the 0.5 s periodic task,
  // the six text inputs, focus on the start screen, photo.json. Opens no library, cannot fail.
  static Editor create(std::vector<std::filesystem::path> recent_files, gui::Window& window,
                       gui::Context<Editor>& cx);

  Editor(Editor&&) noexcept = default;
  Editor& operator=(Editor&&) noexcept = default;

  // The library's state. Its fields keep the library's names; the accessors below give the
  // Editor's names to those the window reads.
  library::EditorState state;

  std::optional<library::Library>& library() { return state.library; }
  const std::optional<library::Library>& library() const { return state.library; }
  std::optional<library::LoadedPhoto>& edit_session() { return state.loaded_photo; }
  library::Mode mode() const { return state.mode; }
  library::LibraryView library_view_mode() const { return state.view; }
  library::EditTool tool() const { return state.tool; }
  std::uint8_t& left_panel_tab() { return state.edit_left_tab; }
  std::vector<std::filesystem::path>& recent_files() { return state.recent_libraries; }
  library::Store& store() { return state.store; }

  // View flags.
  bool panels_visible = true;
  bool help_open = false;  // the help panel (the learn panel column) is shown

  // Sub-entities and focus.
  std::shared_ptr<CanvasSource> canvas_source;
  gui::Entity<canvas::view::TileCanvas> canvas;
  gui::Entity<shell::home::view::StartScreen> start_screen;
  gui::Entity<shell::learn::LearnPanel> learn_panel;
  gui::Entity<ui::components::tour::Tour> tour;
  gui::FocusHandle window_focus = gui::FocusHandle::create();
  gui::FocusHandle photos_focus =
      gui::FocusHandle::create();  // the photos area ("Photos" key context)
  gui::ScrollHandle grid_scroll;
  gui::Entity<gui::widgets::InputState> search_input;  // the library search field
  gui::Entity<gui::widgets::InputState> title_input;
  gui::Entity<gui::widgets::InputState> caption_input;
  gui::Entity<gui::widgets::InputState> keyword_input;
  gui::Entity<gui::widgets::InputState> rule_keyword_input;
  gui::Entity<gui::widgets::InputState> rule_camera_input;

  // Background work and timing (the library's jobs, clocks and slideshow live in `state`).
  std::vector<gui::Task<void>> tasks;                  // the periodic task, the update receiver
  std::vector<gui::Subscription> subscriptions;        // canvas, preferences, appearance, session
  std::vector<gui::Subscription> input_subscriptions;  // the six inputs
  gui::Subscription sample_observer;  // the Editor's own notifications, in the window
  std::optional<std::filesystem::path> last_export_folder;
  std::optional<std::filesystem::path> last_print_path;
  // Files the start screen handed over, waiting for the window's sample observer to open them
  // (open_sample_library_from_window, startup.h).
  std::vector<std::filesystem::path> pending_samples;

  // Background results of the library views and the map (load_results.h).
  std::unordered_map<std::int64_t, KeyedPicture> preview_cache;  // at most kPreviewCacheLimit
  std::deque<std::int64_t> preview_order;                        // eviction order, oldest first
  std::unordered_set<std::int64_t> previews_pending;
  std::unordered_map<std::int64_t, std::string> previews_failed;  // the key each failed for
  std::optional<MapPicture> map_picture;
  bool map_render_pending = false;
  PinGroupsCache map_groups;  // the map's pin groups for its pins and scale
  // Folders of the sources sidebar shown folded, by folder id (browser_controls.h).
  std::unordered_set<std::int64_t> folded_folders;
  // The window's copies of cached thumbnails, by picture (thumbnail_tasks.h).
  std::unordered_map<const imageio::Rgba8Picture*, ThumbnailImage> thumbnail_images;
  std::size_t thumbnail_images_swept = 0;  // the map's size after its last sweep
  // The filmstrip's scroll: it asks thumbnails only around what it shows (status_bar.h).
  gui::ScrollHandle filmstrip_scroll;
  // The library's host. Library operations hand it to background work by reference, so it
  // lives on its own, as long as the Editor or any of that work.
  std::shared_ptr<EditorHost> host;
  // The painter's pictures of the loaded photo's look previews, by look id (thumbnail_tasks.h).
  std::unordered_map<std::string, ThumbnailImage> look_preview_images;
  // The base settings the look previews' key was last worked out for, with that key: the left
  // column works it out again only for settings that differ (history_panel.cpp).
  struct LookPreviewsBase {
    settings::Settings base;
    std::uint64_t key = 0;
  };
  std::optional<LookPreviewsBase> look_previews_base;
  // Background work waiting for the loaded photo's render to be shown: each is answered once
  // no render runs or is wanted (preview.h).
  std::vector<gui::OneshotSender<bool>> waiting_for_render;
  // The settings of the history steps the left column listed last, by step id, with the text
  // each was read from: a step is parsed again only when its text differs (history_rows.h).
  struct ReadHistoryStep {
    std::string text;
    std::shared_ptr<const settings::Settings> settings;
  };
  std::unordered_map<std::int64_t, ReadHistoryStep> history_steps_read;

  // Runs `f(EditorState&, LibraryHost&)` with a host for this update (window may be null
  // outside a window; focus and window-bound hooks then do nothing).
  template <class F>
  decltype(auto) with_library(gui::Window* window, gui::Context<Editor>& cx, F&& f);

  gui::AnyElement render(gui::Window& window, gui::Context<Editor>& cx);

 private:
  Editor() = default;
};

// The library's host. Hooks that need the window or the Editor act within the Editor update
// that with_library runs (outside one they do nothing); post_update, run_in_background,
// run_job_thread, the clocks, add_recent_document and log may be called from any thread.
class EditorHost final : public library::LibraryHost {
 public:
  explicit EditorHost(gui::Sender<library::EditorUpdate> updates) : updates_(std::move(updates)) {}

  // The Editor update a library operation runs in; nests, restoring the outer one at its end.
  class Scope {
   public:
    Scope(EditorHost& host, Editor& editor, gui::Window* window, gui::Context<Editor>& cx)
        : host_(host), editor_(host.editor_), window_(host.window_), cx_(host.cx_) {
      host.editor_ = &editor;
      host.window_ = window;
      host.cx_ = &cx;
    }
    ~Scope() {
      host_.editor_ = editor_;
      host_.window_ = window_;
      host_.cx_ = cx_;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    EditorHost& host_;
    Editor* editor_;
    gui::Window* window_;
    gui::Context<Editor>* cx_;
  };

  void notify() override;
  void focus() override;
  void show_toast(library::Toast toast) override;
  void prompt_for_paths(library::PathPrompt prompt, library::PathAnswer answer) override;
  void open_sheet(library::Sheet sheet) override;
  void rebuild_app_menus() override;
  void run_in_background(library::BackgroundWork work) override;
  void post_update(library::EditorUpdate update) override;
  void after_draw(library::EditorUpdate update) override;
  void after_job(library::JobReady ready, library::EditorUpdate update) override;
  void run_job_thread(const doc::jobs::Job& job, std::move_only_function<void()> work) override;
  std::chrono::system_clock::time_point wall_now() override;
  std::chrono::steady_clock::time_point monotonic_now() override;
  library::Preferences preferences() override;
  void set_preferences(library::Preferences preferences) override;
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
  const library::Texts& texts() override;
  std::uint8_t language() override;
  std::string look_label(std::string_view look_id) override;
  library::ThemeColour theme_colour(std::string_view key) override;
  void refresh_preview(library::EditorState& editor) override;
  void show_on_canvas(library::EditorState& editor) override;
  std::uint32_t preview_long_edge(const library::LoadedPhoto& photo) override;
  std::pair<double, double> screen_to_image(double x, double y) override;
  void pan_canvas(float dx, float dy) override;
  void start_ai_mask(library::EditorState& editor, settings::DetectedKind kind) override;
  bool take_damaged_model_notice(std::string_view model) override;
  std::vector<library::RedEyeFinding> find_red_eyes_task(
      const render::SourcePixels& picture) override;
  void thumbnail_dropped(const imageio::Rgba8Picture& picture) override;
  void log(library::LogLevel level, std::string_view target, std::string_view message) override;

  std::weak_ptr<EditorHost> self;  // set by its maker; background work keeps the host alive
  // The window of the update running now, or null outside one.
  gui::Window* window() const { return window_; }

  // The Editor update running now (null outside one), for a follow-up step that works on the
  // Editor itself rather than on the library's state.
  Editor* current_editor() const { return editor_; }
  gui::Window* current_window() const { return window_; }
  gui::Context<Editor>* current_context() const { return cx_; }

 private:
  gui::Sender<library::EditorUpdate> updates_;
  Editor* editor_ = nullptr;
  gui::Window* window_ = nullptr;
  gui::Context<Editor>* cx_ = nullptr;
};

template <class F>
decltype(auto) Editor::with_library(gui::Window* window, gui::Context<Editor>& cx, F&& f) {
  EditorHost::Scope scope(*host, *this, window, cx);
  return std::forward<F>(f)(state, static_cast<library::LibraryHost&>(*host));
}

}  // namespace photo_app::editor
