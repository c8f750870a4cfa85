// The start screen: the photo window's body while no library is open. A navigation rail
// (Home, Templates, Samples, Learn, Settings) beside a scrolling page column. Everything it
// lists comes from the host's StartContent at every render; the entity keeps only its page,
// its flags, its caches, its search field, its own coach-mark tour and learn panel, and the
// focus handle the window gives the keyboard at start. UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/focus.h"
#include "gui/image.h"
#include "gui/scroll.h"
#include "gui/subscription.h"
#include "gui/widgets/input.h"
#include "shell/core/file_check.h"
#include "shell/ui/home/recent.h"
#include "shell/ui/learn/learn_panel.h"
#include "ui/components/tour.h"

namespace gui {
class Window;
}

namespace shell::home::view {

enum class Page : std::uint8_t { Home = 0, Templates = 1, Samples = 2, Learn = 3 };

// Which of the two search placeholders the field shows, in the language of each render.
enum class SearchPlaceholder : std::uint8_t {
  TasksTemplatesFiles,  // the application offers sizes or templates
  TasksFiles,
};

class StartScreen {
 public:
  // Wires the screen: follows its search field, re-applies the effective reduced motion when
  // the window's activation changes (and once now), redraws when the preferences change,
  // follows its learn panel.
  StartScreen(gui::Entity<gui::widgets::InputState> search_input,
              gui::Entity<ui::components::tour::Tour> tour,
              gui::Entity<learn::LearnPanel> learn_panel, SearchPlaceholder placeholder,
              gui::Window& window, gui::Context<StartScreen>& cx);

  gui::Entity<gui::widgets::InputState> search_input;
  gui::Entity<ui::components::tour::Tour> tour;
  gui::Entity<learn::LearnPanel> learn_panel;
  std::vector<gui::Subscription> subscriptions;  // search field, window, preferences, panel
  // When the listed files were last checked again.
  std::optional<gui::Instant> last_status_check;
  // What the file system last said of each listed recent file (start_checks.h).
  FileChecks file_checks;
  // Card pictures of the recent files, kept for the files still listed (recent.h).
  std::unordered_map<std::filesystem::path, RecentThumbnail, PathHash> thumbnails;
  gui::ScrollHandle scroll;
  // The sample cards' pictures by sample key, kept for the screen's life; none while one is
  // decoded and for good when it cannot be made.
  std::unordered_map<std::string, std::shared_ptr<const gui::RenderImage>> sample_pictures;
  SearchPlaceholder search_placeholder = SearchPlaceholder::TasksTemplatesFiles;
  // The laid-out width of the whole screen; written by its measuring layer.
  std::shared_ptr<float> width = std::make_shared<float>(1200.0f);
  gui::FocusHandle focus_handle;
  std::optional<std::string> open_article;  // the learn panel's guide at its last change
  bool show_all_tasks = false;
  bool recent_expanded = false;
  bool welcome_advanced = false;
  Page page = Page::Home;

  gui::AnyElement render(gui::Window& window, gui::Context<StartScreen>& cx);

  // The file's cached state; a path not seen before gets an entry and a check, and answers
  // Unchecked.
  FileState file_status(const std::filesystem::path& path, gui::Context<StartScreen>& cx);
  // Clears the search; a different page scrolls to the top; then redraws.
  void select_page(Page to, gui::Context<StartScreen>& cx);
};

// A start screen with a search field, tour and page-wide learn panel of its own, the field with
// no placeholder text (the photo window makes its own field with one). For the windows that
// show the screen alone: screenshots, benchmarks, tests.
gui::Entity<StartScreen> new_start_screen(gui::Window& window, gui::App& app,
                                          SearchPlaceholder placeholder);

// The width of the page column's content for a screen `width` wide: the rail (248) and the
// column's padding (80) taken off a column of 320 to 1080 px.
float content_width(float width);

// The column counts of the grids for a content width: tasks, templates and tools take 2, 3 or 4
// columns, the New row 2, 4 or 5 (thresholds 520 and 760).
std::uint16_t grid_columns(float content_width);
std::uint16_t new_row_columns(float content_width);

}  // namespace shell::home::view
