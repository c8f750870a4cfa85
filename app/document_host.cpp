/*
 * Answers the shell's questions about photo files, start tasks, guides and recent libraries, and
 * turns a picked task into a checklist and a prepared Editor. A task is known by its index alone,
 * which selects a row in the task table, the step table and the current language's texts, so these
 * must keep one order. A pick runs through task_search_pick, which installs the checklist first
 * and then prepares the Editor. Methods that need the Editor look it up on each call and do
 * nothing without one. The guide list is the one thing cached, per language and behind a mutex.
 */
#include "app/document_host.h"

#include <iterator>
#include <utility>

#include "app/editor/access.h"
#include "app/editor/editor.h"
#include "app/editor/handlers.h"
#include "app/editor/startup.h"
#include "app/guide_texts.h"
#include "app/guides.h"
#include "app/samples/samples.h"
#include "base/utf8.h"
#include "gui/app.h"
#include "library/guided_tasks.h"
#include "library/thumbnails.h"
#include "shell/core/learn.h"
#include "shell/ui/learn.h"
#include "shell/ui/preferences.h"

namespace photo_app {

namespace {

using gui::widgets::IconName;

// guided_task_prepare casts a task index straight to a TaskTopic. Only the counts are compared
// here: a reordering on either side still compiles and prepares the wrong topic.
static_assert(kStartTaskCount == library::kTaskTopicCount);

struct TaskRow {
  std::string_view id;
  std::string_view keywords;
  IconName icon;
};

// Row i goes with texts.tasks[i] and kSteps[i]. Too few rows would still compile and leave blank
// tasks at the end.
constexpr std::array<TaskRow, kStartTaskCount> kTaskRows{{
    {"import", "add bring in folder camera card copy", IconName::ImagePlus},
    {"pop", "auto enhance vivid colour look preset one click", IconName::Palette},
    {"dark", "underexposed brighten exposure shadows lift", IconName::Sun},
    {"straighten", "crop level horizon rotate tilt", IconName::Crop},
    {"black-white", "monochrome grey sepia grayscale", IconName::Contrast},
    {"instagram", "social share export square small", IconName::Square},
    {"best", "rate stars pick flag compare cull select", IconName::Star},
}};

// A checklist step: the key commands report and the label's field in GuideTexts.
struct TaskStep {
  // A key can recur under different labels: "crop" is step_crop when straightening but
  // step_crop_4_5 for "instagram".
  std::string_view key;
  // A member pointer instead of the text itself lets one static table serve every language.
  std::string_view GuideTexts::*label;
};

// The index is not checked here; task_search_pick rejects anything from kStartTaskCount up before
// calling.
std::vector<shell::learn::GuideStep> task_steps(std::size_t index, const GuideTexts& t) {
  using T = GuideTexts;
  static const std::array<std::vector<TaskStep>, kStartTaskCount> kSteps{{
      {{"import", &T::step_import},
       {"rate", &T::step_rate},
       {"keywords", &T::step_keywords},
       {"album", &T::step_album}},
      {{"open", &T::step_open},
       {"auto", &T::step_auto},
       {"look", &T::step_look},
       {"compare", &T::step_compare},
       {"export", &T::step_export}},
      {{"open", &T::step_open},
       {"brighten", &T::step_brighten},
       {"compare", &T::step_compare},
       {"export", &T::step_export}},
      {{"open", &T::step_open},
       {"straighten", &T::step_straighten},
       {"crop", &T::step_crop},
       {"export", &T::step_export}},
      {{"open", &T::step_open},
       {"bw", &T::step_bw},
       {"look", &T::step_look},
       {"export", &T::step_export}},
      {{"open", &T::step_open}, {"crop", &T::step_crop_4_5}, {"export", &T::step_export_instagram}},
      {{"rate", &T::step_rate},
       {"pick", &T::step_pick},
       {"compare", &T::step_compare_two},
       {"album", &T::step_album}},
  }};
  std::vector<shell::learn::GuideStep> steps;
  steps.reserve(kSteps[index].size());
  for (const TaskStep& step : kSteps[index]) {
    // Member access binds tighter than .*, so this reads t.*(step.label).
    steps.push_back({std::string(step.key), std::string(t.*step.label)});
  }
  return steps;
}

// ASCII only and independent of the locale; bytes of multi-byte characters pass through unchanged.
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Only the part after the last dot counts: "a.JPG" gives "JPG" and matches, "a.jpg.bak" gives
// "bak" and does not, and "a." gives an empty extension that matches no entry.
bool supported_photo_file(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "..") return false;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string_view extension = std::string_view(name).substr(dot + 1);
  if (!base::is_valid_utf8(extension)) return false;
  for (std::string_view known : SUPPORTED_EXTENSIONS) {
    // Equal lengths also keep extension[i] in range in the loop below.
    if (known.size() != extension.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < known.size() && same; ++i) {
      // Only the file's side is folded, so an entry with a capital in SUPPORTED_EXTENSIONS would
      // never match.
      same = ascii_lower(extension[i]) == known[i];
    }
    if (same) return true;
  }
  return false;
}

std::vector<StartTask> start_tasks() {
  const GuideTexts& texts = guide_texts();
  std::vector<StartTask> tasks;
  tasks.reserve(kStartTaskCount);
  for (std::size_t i = 0; i < kStartTaskCount; ++i) {
    // The strings stay in the language in force now, while the action captures just the index and
    // reads the texts again when it runs.
    tasks.push_back(StartTask{
        .id = std::string(kTaskRows[i].id),
        .title = std::string(texts.tasks[i].title),
        .subtitle = std::string(texts.tasks[i].subtitle),
        .keywords = std::string(kTaskRows[i].keywords),
        .action = [i](gui::Window& window, gui::App& app) { task_search_pick(i, window, app); },
        .icon = kTaskRows[i].icon,
    });
  }
  return tasks;
}

void guided_task_prepare(library::EditorState& editor, library::LibraryHost& host,
                         std::size_t index) {
  if (index >= kStartTaskCount) return;
  library::prepare_guided_task(editor, host, static_cast<library::TaskTopic>(index));
}

void task_search_pick(std::size_t index, gui::Window& window, gui::App& app) {
  if (index >= kStartTaskCount) return;
  const GuideTexts& texts = guide_texts();
  shell::learn::GuideRun run{
      .steps = task_steps(index, texts),
      .id = std::string(kTaskRows[index].id),
      .title = std::string(texts.tasks[index].title),
      .done = {},
  };
  // Guides turned off in the preferences: the window is still prepared, with no checklist.
  if (shell::preferences(app)->shell_part().show_guides) {
    shell::learn::set_guide_run(app, std::move(run));
    app.refresh_windows();
  }
  // Looked up after the checklist is installed, so the guide appears even without a main window.
  std::optional<gui::Entity<editor::Editor>> main = editor::main_editor(app);
  if (!main) return;
  // Must not be reached from inside a running update of the Editor, because the framework aborts
  // on a nested one.
  editor::with_editor_update(
      main->downgrade(), app, window,
      [index](editor::Editor& e, gui::Window& w, gui::Context<editor::Editor>& cx) {
        e.with_library(&w, cx, [index](library::EditorState& s, library::LibraryHost& h) {
          guided_task_prepare(s, h, index);
        });
      });
}

// The start screen shows in the main window, whose sample observer opens the paths there.
void DocumentHost::open_paths(std::vector<std::filesystem::path> paths, gui::Window&,
                              gui::App& app) {
  std::optional<gui::Entity<editor::Editor>> main = editor::main_editor(app);
  if (!main) return;
  main->update(app, [&](editor::Editor& e, gui::Context<editor::Editor>& cx) {
    // Appended, so paths still waiting keep their place ahead of the new ones.
    e.pending_samples.insert(e.pending_samples.end(), std::make_move_iterator(paths.begin()),
                             std::make_move_iterator(paths.end()));
    cx.notify();
  });
}

shell::learn::GuideList DocumentHost::guides() const {
  const GuideTexts* language = &guide_texts();
  std::lock_guard lock(guides_mutex_);
  // The address of the texts stands for the language, so a switch shows up as a different pointer
  // and rebuilds the list.
  if (!guides_ || guides_language_ != language) {
    // A new list replaces the shared pointer, so callers still holding the previous one are
    // undisturbed.
    guides_ = std::make_shared<const std::vector<shell::learn::Guide>>(guide_list());
    guides_language_ = language;
  }
  return guides_;
}

bool DocumentHost::can_open_path(const std::filesystem::path& path) const {
  return photo_app::supported_photo_file(path);
}

std::string DocumentHost::craft_name() const {
  return std::string(guide_texts().craft);
}

std::vector<shell::SampleInfo> DocumentHost::sample_list() const {
  return samples::sample_photos();
}

std::vector<std::string> DocumentHost::supported_extensions() const {
  // The braces select the iterator-pair constructor, which builds a string from each view.
  return {SUPPORTED_EXTENSIONS.begin(), SUPPORTED_EXTENSIONS.end()};
}

std::vector<std::filesystem::path> DocumentHost::recent_documents(const gui::App& app) const {
  std::optional<gui::Entity<editor::Editor>> main = editor::main_editor(app);
  if (!main) return {};
  return main->read(app).state.recent_libraries;
}

void DocumentHost::forget_recent_document(const std::filesystem::path& path, gui::App& app) const {
  std::optional<gui::Entity<editor::Editor>> main = editor::main_editor(app);
  if (!main) return;
  main->update(app, [&](editor::Editor& e, gui::Context<editor::Editor>& cx) {
    editor::remove_recent_file(e, path, cx);
  });
}

DocumentHost::ThumbnailReader DocumentHost::thumbnail_reader() const {
  return &library::library_picture;
}

}  // namespace photo_app
