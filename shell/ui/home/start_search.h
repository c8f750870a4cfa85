// The start screen's search: the field in the intro header, the results that take the page
// body's place while the query holds more than white space, and the keys of the whole screen.
// Hits are made anew at every render from that render's lists; nothing is kept.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/events.h"
#include "shell/core/home/search_lists.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/host.h"

namespace shell::home::view {

// The search box, 340 px wide at most its container's width: the magnifier, the input, the
// placeholder while the query is empty, the Ctrl+K chip, and the "start-search" tour anchor.
gui::AnyElement start_search_field(const gui::Entity<gui::widgets::InputState>& input,
                                   SearchPlaceholder placeholder, gui::Window& window,
                                   gui::App& app);

// The hits of one render, group after group (tasks, then sizes and templates as one list,
// then the files), each group by descending score and then list position.
std::vector<StartHit> start_search(std::string_view query, const std::vector<StartItem>& tasks,
                                   const std::vector<StartItem>& templates,
                                   const std::vector<std::filesystem::path>& files);

// The results body: "search-none" without hits, else the hit rows ("hit"[i] over all groups)
// under a label at the start of each group. `templates` is the sizes followed by the templates.
gui::AnyElement search_results(std::string_view query, std::vector<StartItem> tasks,
                               std::vector<StartItem> templates,
                               const std::vector<std::filesystem::path>& files, gui::Window& window,
                               gui::App& app);

// Opens exactly `path` in the application, unchecked; nothing without a document side.
StartAction open_path_action(std::filesystem::path path);

// The root's key listener: Ctrl+F and Ctrl+K go Home and focus the field, Tab and Shift+Tab
// move the focus, Escape empties the query or else ends the followed guide.
void start_screen_key_down(const gui::WeakEntity<StartScreen>& screen, const gui::KeyDownEvent& e,
                           gui::Window& window, gui::App& app);

// Enter or Space with no modifier, not a repeat: the press ends here and runs `run`.
bool is_activation_key(const gui::KeyDownEvent& e);

}  // namespace shell::home::view
