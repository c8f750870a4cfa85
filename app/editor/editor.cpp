#include "app/editor/editor.h"

#include "app/editor/detect_tasks.h"
#include "app/editor/handlers.h"
#include "app/editor/listeners.h"
#include "app/editor/load_tasks.h"
#include "app/editor/red_eye_search.h"
#include "app/editor/startup.h"
#include "app/editor/tasks.h"
#include "app/editor/text_inputs.h"
#include "app/editor/thumbnail_tasks.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ai/session/session.h"
#include "app/editor/preview.h"
#include "app/looks.h"
#include "app/menus.h"
#include "app/preferences.h"
#include "app/sheets/sheets.h"
#include "app/store_loader.h"
#include "app/window/canvas_steps.h"
#include "app/window/photo_window.h"
#include "base/log.h"
#include "base/version.h"
#include "doc/jobs.h"
#include "gui/div.h"
#include "gui/widgets/theme.h"
#include "gui/window.h"
#include "library/albums.h"
#include "library/commands.h"
#include "library/navigation.h"
#include "library/periodic.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "shell/core/app.h"
#include "shell/core/recent.h"
#include "shell/ui/host.h"
#include "shell/ui/learn.h"
#include "shell/ui/ml/models.h"
#include "shell/ui/preferences.h"
#include "ui/components/toast.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

using gui::widgets::InputState;

gui::Entity<InputState> new_input(gui::Window& window, gui::App& app,
                                  std::string_view placeholder) {
  gui::Entity<InputState> input = InputState::create(window, app);
  if (!placeholder.empty()) {
    input.update(app, [&](InputState& s, gui::Context<InputState>&) {
      s.placeholder(std::string(placeholder));
    });
  }
  return input;
}

// The start screen's search placeholder, chosen once: the shorter text when the application
// offers neither document sizes nor templates; the text that names templates without a
// document side.
shell::home::view::SearchPlaceholder search_placeholder(const gui::App& app) {
  using shell::home::view::SearchPlaceholder;
  const std::shared_ptr<shell::StartContent> content = shell::host(app)->start_content();
  if (content && content->new_document_sizes().empty() && content->templates().empty()) {
    return SearchPlaceholder::TasksFiles;
  }
  return SearchPlaceholder::TasksTemplatesFiles;
}

std::string_view placeholder_text(shell::home::view::SearchPlaceholder placeholder) {
  const auto& home = ui::texts::home_texts();
  return placeholder == shell::home::view::SearchPlaceholder::TasksFiles
             ? home.search_tasks_files
             : home.search_tasks_templates_files;
}

// A loaded photo takes the new backdrop and the theme's overlay colour, and is rendered again.
void refresh_backdrop(Editor& editor, gui::Context<Editor>& cx) {
  if (!editor.state.loaded_photo) return;
  editor.canvas_source->backdrop_color = backdrop_color(cx);
  editor.state.loaded_photo->rerender = true;
  editor.with_library(nullptr, cx, [](library::EditorState& state, library::LibraryHost& host) {
    library::refresh_overlay_colour(state, host);
  });
}

// The library's levels start at Error = 0, the facade's at Error = 1.
base::LogLevel to_level(library::LogLevel level) {
  return static_cast<base::LogLevel>(static_cast<std::uint8_t>(level) + 1);
}

}  // namespace

std::optional<gui::Entity<Editor>> main_editor(const gui::App& app) {
  const MainEditor* global = app.try_global<MainEditor>();
  if (!global) return std::nullopt;
  return global->editor.upgrade();
}

std::uint32_t backdrop_color(const gui::App& app) {
  const gui::Hsla c = ui::theme::accent_palette(app).canvas;
  const gui::Rgba rgb = gui::Hsla{c.h, c.s, c.l, 1.0f}.to_rgba();
  const auto channel = [](float v) {
    const float scaled = std::clamp(std::clamp(v, 0.0f, 1.0f) * 255.0f, 0.0f, 255.0f);
    return static_cast<std::uint32_t>(scaled);
  };
  return 0xFF000000u | channel(rgb.r) << 16 | channel(rgb.g) << 8 | channel(rgb.b);
}

Editor Editor::create(std::vector<std::filesystem::path> recent_files, gui::Window& window,
                      gui::Context<Editor>& cx) {
  Editor e;
  const auto& texts = ui::texts::texts();

  // The canvas has no tile source until the photo's tiles are rendered from canvas_source.
  e.canvas_source = std::make_shared<CanvasSource>();
  e.canvas = cx.new_entity<canvas::view::TileCanvas>([](gui::Context<canvas::view::TileCanvas>& c) {
    return canvas::view::TileCanvas(c, nullptr);
  });

  // The start screen: its search field, tour and learn panel first, then the screen, which
  // subscribes to them and applies the reduced motion once.
  const shell::home::view::SearchPlaceholder placeholder = search_placeholder(cx);
  gui::Entity<InputState> search = new_input(window, cx, placeholder_text(placeholder));
  auto start_tour = cx.new_entity<ui::components::tour::Tour>(
      [](gui::Context<ui::components::tour::Tour>& c) { return ui::components::tour::Tour(c); });
  auto start_learn =
      cx.new_entity<shell::learn::LearnPanel>([&](gui::Context<shell::learn::LearnPanel>& c) {
        shell::learn::LearnPanel panel(window, c);
        panel.full_page = true;
        return panel;
      });
  e.start_screen = cx.new_entity<shell::home::view::StartScreen>(
      [&](gui::Context<shell::home::view::StartScreen>& c) {
        return shell::home::view::StartScreen(search, start_tour, start_learn, placeholder, window,
                                              c);
      });

  e.learn_panel =
      cx.new_entity<shell::learn::LearnPanel>([&](gui::Context<shell::learn::LearnPanel>& c) {
        return shell::learn::LearnPanel(window, c);
      });
  e.tour = cx.new_entity<ui::components::tour::Tour>(
      [](gui::Context<ui::components::tour::Tour>& c) { return ui::components::tour::Tour(c); });

  // Observers, in this order: canvas, preferences, the window's appearance, the session.
  e.subscriptions.push_back(cx.observe(e.canvas, [](Editor&, gui::Entity<canvas::view::TileCanvas>,
                                                    gui::Context<Editor>& c) { c.notify(); }));
  e.subscriptions.push_back(
      cx.template observe_global<shell::PreferencesGlobal>([](Editor& ed, gui::Context<Editor>& c) {
        app_menus(c);
        refresh_backdrop(ed, c);
        c.notify();
      }));
  e.subscriptions.push_back(
      window.observe_appearance([weak = cx.weak_entity()](gui::Window& w, gui::App& app) {
        ui::theme::reapply_appearance(w.appearance(), app);
        (void)weak.update(app, [](Editor& ed, gui::Context<Editor>& c) {
          if (!ed.state.loaded_photo) return;
          refresh_backdrop(ed, c);
          c.notify();
        });
      }));
  if (std::optional<gui::Entity<shell::ai::Session>> session = shell::ai::session(cx)) {
    e.subscriptions.push_back(
        cx.observe(*session, [](Editor&, gui::Entity<shell::ai::Session>, gui::Context<Editor>& c) {
          app_menus(c);
          c.notify();
        }));
  }

  // The sample observer: files the start screen hands over wait in pending_samples until the
  // Editor's next notification, which opens them in this window.
  e.sample_observer = cx.observe(
      cx.entity(),
      [handle = window.handle()](Editor& ed, gui::Entity<Editor>, gui::Context<Editor>& c) {
        (void)handle.update(
            c, [&](gui::Window& w, gui::App&) { open_sample_library_from_window(ed, w, c); });
      });

  // The periodic update, and the receiver of updates posted from any thread: an update for
  // an Editor that is gone (or has no window) is dropped unrun and ends the receiver.
  e.tasks.push_back(cx.spawn([](gui::WeakEntity<Editor> weak, gui::AsyncApp acx) {
    return editor_tick_task(std::move(weak), std::move(acx));
  }));
  auto [tx, rx] = gui::channel<library::EditorUpdate>();
  e.host = std::make_shared<EditorHost>(std::move(tx));
  e.host->self = e.host;
  e.tasks.push_back(cx.spawn([rx = std::make_shared<gui::Receiver<library::EditorUpdate>>(
                                  std::move(rx))](gui::WeakEntity<Editor> weak, gui::AsyncApp acx) {
    return notification_task(rx, [weak, acx](library::EditorUpdate update) {
      return run_library_update(weak, acx, update);
    });
  }));

  // The six inputs, then their subscriptions in the same order.
  const library::Texts& lib = texts.library;
  e.search_input = new_input(window, cx, {});
  e.title_input = new_input(window, cx, lib.title);
  e.caption_input = new_input(window, cx, lib.caption);
  e.keyword_input = new_input(window, cx, {});
  e.rule_keyword_input = new_input(window, cx, texts.rule_keyword_placeholder);
  e.rule_camera_input = new_input(window, cx, texts.rule_camera_placeholder);
  subscribe_text_inputs(e, window, cx);

  window.focus(e.start_screen.read(cx).focus_handle);

  const gui::Instant now = cx.now();
  e.state.last_list_poll = now;
  e.state.last_change = now;
  e.state.store = load_store_at_start();
  e.state.slideshow_advanced_at = now;
  e.state.recent_libraries = std::move(recent_files);
  return e;
}

gui::AnyElement Editor::render(gui::Window& window, gui::Context<Editor>& cx) {
  return window::render_photo_window(*this, window, cx);
}

// --- EditorHost ---------------------------------------------------------------------------

void EditorHost::notify() {
  if (cx_) cx_->notify();
}

void EditorHost::focus() {
  // The photos area is drawn only while a library is open; a focus on it otherwise would leave
  // the start screen without the keyboard, and actions would find no listener on their path.
  if (window_ && editor_ && editor_->state.library) window_->focus(editor_->photos_focus);
}

void EditorHost::show_toast(library::Toast toast) {
  if (!cx_) return;
  ui::components::toast::Toast shown;
  shown.message = toast.message;
  shown.sticky = toast.sticky;
  if (toast.action_label && toast.action) {
    auto action = toast.action;
    gui::Sender<library::EditorUpdate> updates = updates_;
    shown.action = ui::components::toast::ToastAction{
        *toast.action_label,
        std::make_shared<gui::Function<void(gui::Window&, gui::App&)>>(
            [action, updates](gui::Window&, gui::App&) mutable {
              updates.send(
                  [action](library::EditorState& s, library::LibraryHost& h) { action(s, h); });
            })};
  }
  ui::components::toast::show_toast(std::move(shown), *cx_);
}

void EditorHost::prompt_for_paths(library::PathPrompt prompt, library::PathAnswer answer) {
  if (!cx_) return;
  gui::PathPromptOptions options;
  options.files = prompt.files;
  options.directories = prompt.folders;
  options.multiple = prompt.multiple;
  options.prompt = prompt.prompt;
  cx_->spawn([reply = cx_->prompt_for_paths(options), answer = std::move(answer)](
                 gui::WeakEntity<Editor> weak, gui::AsyncApp acx) mutable -> gui::Task<void> {
       std::optional<std::vector<std::filesystem::path>> paths =
           co_await path_prompt_answer(std::move(reply));
       if (!paths) co_return;  // nothing chosen: nothing is handed back
       library::EditorUpdate chosen = [&answer, &paths](library::EditorState& s,
                                                        library::LibraryHost& h) {
         answer(s, h, std::move(paths));
       };
       (void)run_library_update(weak, acx, chosen);
     })
      .detach();
}

void EditorHost::open_sheet(library::Sheet sheet) {
  if (!editor_ || !window_ || !cx_) return;  // outside an Editor update there is no window
  sheets::open_library_sheet(*editor_, *window_, *cx_, std::move(sheet));
}

void EditorHost::rebuild_app_menus() {
  if (cx_) app_menus(*cx_);
}

void EditorHost::run_in_background(library::BackgroundWork work) {
  if (!cx_) return;
  // The work may hold this host by reference: it stays alive until the work is done.
  cx_->spawn([work = std::move(work), keep = self.lock()](
                 gui::WeakEntity<Editor> weak, gui::AsyncApp acx) mutable -> gui::Task<void> {
       library::EditorUpdate back = co_await acx.background_executor().spawn(std::move(work));
       if (back) (void)run_library_update(weak, acx, back);
     })
      .detach();
}

void EditorHost::post_update(library::EditorUpdate update) {
  updates_.send(std::move(update));
}

void EditorHost::after_draw(library::EditorUpdate update) {
  if (!window_ || !cx_) {
    post_update(std::move(update));
    return;
  }
  // Deferred to the end of the current effects: during a draw that is right after the frame
  // being drawn (a next-frame callback would wait for the frame after it, one frame late).
  window_->defer(*cx_, [editor = cx_->weak_entity(), update = std::move(update)](
                           gui::Window& w, gui::App& app) mutable {
    with_editor_update(editor, app, w, [&](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
      e.with_library(&win, cx, update);
    });
  });
}

void EditorHost::after_job(library::JobReady ready, library::EditorUpdate update) {
  if (!cx_) {
    LibraryHost::after_job(std::move(ready), std::move(update));
    return;
  }
  cx_->spawn([ready = std::move(ready), update = std::move(update)](
                 gui::WeakEntity<Editor> weak, gui::AsyncApp acx) mutable -> gui::Task<void> {
       co_await job_ready(std::move(ready));
       (void)run_library_update(weak, acx, update);
     })
      .detach();
}

void EditorHost::run_job_thread(const doc::jobs::Job& job, std::move_only_function<void()> work) {
  doc::jobs::detail::run_job_thread(
      job, [work = std::move(work), keep = self.lock()]() mutable { work(); });
}

std::chrono::system_clock::time_point EditorHost::wall_now() {
  return cx_ ? cx_->wall_now() : std::chrono::system_clock::now();
}
std::chrono::steady_clock::time_point EditorHost::monotonic_now() {
  return cx_ ? cx_->now() : std::chrono::steady_clock::now();
}

library::Preferences EditorHost::preferences() {
  const Preferences p = cx_ ? current_preferences(*cx_) : Preferences{};
  library::Preferences out;
  out.sidecars = p.sidecars;
  out.sort = p.sort;
  out.import_copy = p.import_copy;
  out.advanced = p.advanced;
  out.confirm_remove = p.confirm_remove;
  out.recent_limit = static_cast<std::uint32_t>(p.recent_limit);
  return out;
}

void EditorHost::set_preferences(library::Preferences preferences) {
  if (!cx_) return;
  const std::shared_ptr<const shell::SharedPreferences> previous = shell::preferences(*cx_);
  auto next = std::make_shared<Preferences>(current_preferences(*cx_));
  next->sidecars = preferences.sidecars;
  next->sort = preferences.sort;
  next->import_copy = preferences.import_copy;
  next->advanced = preferences.advanced;
  next->confirm_remove = preferences.confirm_remove;
  next->recent_limit = preferences.recent_limit;
  shell::set_preferences(previous, std::move(next), *cx_);
}

std::string_view EditorHost::app_name() {
  return shell::app_installed() ? shell::app().name : base::kAppName;
}
std::string_view EditorHost::app_id() {
  return shell::app_installed() ? shell::app().app_id : std::string_view("org.zorv.vantorra");
}
std::optional<std::filesystem::path> EditorHost::data_folder() {
  return shell::data_dir();
}
std::optional<std::filesystem::path> EditorHost::samples_folder() {
  return shell::samples_dir();
}
std::optional<std::filesystem::path> EditorHost::pictures_folder() {
  return platform::pictures_folder();
}

// The library calls these two on the background executor only: the desktop calls may block.
base::Result<void, std::string> EditorHost::reveal_path(const std::filesystem::path& path) {
  if (auto shown = platform::reveal_path(path); !shown)
    return std::unexpected(shown.error().message());
  return {};
}

// Through the app's platform services, on the UI thread (which launch off it again), so that
// the program is always started the same way, from an argument list.
base::Result<void, std::string> EditorHost::open_path(const std::filesystem::path& path) {
  updates_.send([path](library::EditorState&, library::LibraryHost& h) {
    auto& host = static_cast<EditorHost&>(h);
    if (host.cx_) host.cx_->open_with_system(path);
  });
  return {};
}

void EditorHost::add_recent_document(const std::filesystem::path& path) {
  // Called off the UI thread; the platform's list is the UI thread's.
  updates_.send([path](library::EditorState&, library::LibraryHost& h) {
    auto& host = static_cast<EditorHost&>(h);
    if (host.cx_) host.cx_->add_recent_document(path);
  });
}

void EditorHost::save_recent_files(std::span<const std::filesystem::path> paths) {
  const std::optional<std::filesystem::path> folder = shell::data_dir();
  if (!folder) return;
  (void)shell::save_recent_files(std::vector<std::filesystem::path>(paths.begin(), paths.end()),
                                 *folder);
}

std::optional<std::string> EditorHost::active_guide() {
  return cx_ ? shell::learn::active_guide(*cx_) : std::nullopt;
}
void EditorHost::step_done(std::string_view guide, std::string_view step) {
  if (cx_) shell::learn::step_done(guide, step, *cx_);
}

const library::Texts& EditorHost::texts() {
  return ui::texts::texts().library;
}
std::uint8_t EditorHost::language() {
  return static_cast<std::uint8_t>(ui::texts::current_index());
}
std::string EditorHost::look_label(std::string_view look_id) {
  return std::string(photo_app::look_label(look_id));
}

library::ThemeColour EditorHost::theme_colour(std::string_view key) {
  const gui::widgets::Theme* theme = cx_ ? cx_->try_global<gui::widgets::Theme>() : nullptr;
  if (!theme) return {};
  const gui::Hsla c = theme->color(key);
  return {c.h, c.s, c.l, c.a};
}

// The canvas hooks run the preview's operations on the Editor of this update.
void EditorHost::refresh_preview(library::EditorState&) {
  if (!editor_ || !cx_) return;
  editor::refresh_preview(*editor_, *cx_);
}
void EditorHost::show_on_canvas(library::EditorState&) {
  if (!editor_ || !cx_) return;
  editor::show_on_canvas(*editor_, *cx_);
}

// The periodic upgrade asks with the crop display of the preview last rendered.
std::uint32_t EditorHost::preview_long_edge(const library::LoadedPhoto& photo) {
  if (!editor_ || !cx_) return photo.preview ? photo.preview->long_edge : 1;
  const bool whole = photo.preview && photo.preview->whole_frame;
  return editor::preview_long_edge(photo, editor_->canvas, whole, *cx_);
}

std::pair<double, double> EditorHost::screen_to_image(double x, double y) {
  if (!editor_ || !cx_) return {x, y};
  const canvas::view::ViewPoint p =
      canvas::view::screen_to_image(editor_->canvas.read(*cx_).view, x, y);
  return {p.x, p.y};
}

void EditorHost::pan_canvas(float dx, float dy) {
  if (!editor_ || !cx_) return;
  editor_->canvas.update(
      *cx_, [&](canvas::view::TileCanvas& c, gui::Context<canvas::view::TileCanvas>& ccx) {
        window::canvas_pan_by(c, dx, dy, ccx);
      });
}

void EditorHost::start_ai_mask(library::EditorState&, settings::DetectedKind kind) {
  if (!editor_ || !window_ || !cx_) return;
  editor::start_ai_mask(*editor_, kind, *window_, *cx_);
}

bool EditorHost::take_damaged_model_notice(std::string_view model) {
  return cx_ && shell::ml::take_damaged_model_notice(model, *cx_);
}

std::vector<library::RedEyeFinding> EditorHost::find_red_eyes_task(
    const render::SourcePixels& picture) {
  return editor::find_red_eyes_task(picture);
}

void EditorHost::thumbnail_dropped(const imageio::Rgba8Picture& picture) {
  if (editor_) drop_thumbnail_image(*editor_, window_, picture);
}

void EditorHost::log(library::LogLevel level, std::string_view target, std::string_view message) {
  base::log(to_level(level), target, message);
}

}  // namespace photo_app::editor
