// The settings window: a window of its own listing the settings pages beside the chosen
// page's rows, and the row every page is made of. The pages are the host application's
// (`ShellHost::host_settings_pages`); the rows of each come from the host's `settings_rows`.
// At most one settings window is open; opening it again brings it forward. UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/element.h"
#include "gui/geometry.h"
#include "gui/subscription.h"
#include "gui/widgets/root.h"
#include "gui/window.h"
#include "shell/ui/host.h"

namespace gui {
class App;
}

namespace shell::settings {

inline constexpr std::string_view log_target = "shell::settings";
inline constexpr SettingsPage kAiConnectPage{SettingsPage::Kind::AiConnect};

inline constexpr gui::Size<gui::Pixels> kSettingsWindowSize{760, 540};
inline constexpr gui::Size<gui::Pixels> kSettingsWindowMinSize{480, 400};

// One row of a settings page: the title (and the description below it, when there is one)
// on the left, growing, at least 180 px wide; `control` at the end. Wraps to a second line
// when narrow.
gui::AnyElement settings_item(std::string title, std::optional<std::string> description,
                              gui::AnyElement control);

// The title of the host page `page` among `pages`, from its title operation; none for a page
// the list does not hold or one without a title.
std::optional<std::string> settings_page_title(const SettingsPage& page,
                                               std::span<const SettingsPageInfo> pages);

// One entry of the window's page list: the page, its label in the navigation and the rows
// the body shows for it.
struct SettingsEntry {
  SettingsPage page;
  std::function<std::string()> title;
  std::string icon;  // the navigation icon's asset path
  std::function<std::vector<gui::AnyElement>(gui::Window&, gui::App&)> rows;
  // Whether `rows` are whole blocks, placed as they are, rather than the rows of one block.
  bool blocks = false;
};

// The pages the window lists, in order: each host page (its rows from the host), then AI
// Connect while the application has a session (its blocks through the AI Connect hook).
std::vector<SettingsEntry> settings_entries(std::span<const SettingsPageInfo> host_pages,
                                            gui::App& app);

// The view of the settings window. Re-renders on every change of the preferences.
class Settings {
 public:
  Settings(std::vector<SettingsPageInfo> host_pages, gui::Context<Settings>& cx);

  gui::AnyElement render(gui::Window& window, gui::Context<Settings>& cx);

  const SettingsPage& page() const { return page_; }
  // Shows `page` when the list holds it; false (and nothing changes) otherwise.
  bool show(const SettingsPage& page, gui::App& app);

 private:
  SettingsPage page_;
  std::vector<SettingsPageInfo> host_pages_;
  std::vector<gui::Subscription> subscriptions_;
};

// Opens the settings window, or brings it forward when it is open; the shown page stays.
void open_settings_window(gui::App& app);
// Opens (or brings forward) the settings window and shows `page` when the window lists it.
void open_settings_page(const SettingsPage& page, gui::App& app);

// The open settings window, or none.
std::optional<gui::WindowHandle<gui::widgets::Root>> settings_window(gui::App& app);

}  // namespace shell::settings
