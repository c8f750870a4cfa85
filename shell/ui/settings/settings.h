// The settings window: a window of its own with a title bar, the column of settings pages and
// the chosen page's body. The shell's pages (General, Appearance, On-device models, About)
// stand around the host application's (`ShellHost::host_settings_pages`) and, while there is a
// session, AI Connect's. At most one settings window is open; opening it again brings it
// forward. UI thread only.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/element.h"
#include "gui/focus.h"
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
// Content narrower than this is compact: the page column shows icons only.
inline constexpr float kCompactBelow = 640;

// One row of a settings page: the title (and the description below it, when there is one)
// on the left, growing, at least 180 px wide; `control` at the end. Wraps to a second line
// when narrow.
gui::AnyElement settings_item(std::string title, std::optional<std::string> description,
                              gui::AnyElement control);

// The page's title in the current language: the shell's own pages by their text; a host page
// by the title operation of the first entry of its name in `pages`, empty without one.
std::string settings_page_title(const SettingsPage& page, std::span<const SettingsPageInfo> pages);

// The pages the column lists, in order: General, Appearance, each host page, AI Connect while
// there is a session, On-device models while the application uses a model, About.
std::vector<SettingsPage> settings_pages(std::span<const SettingsPageInfo> host_pages,
                                         gui::App& app);

// The view of the settings window. Re-renders on every change of the preferences, of the
// update check and of the AI Connect session.
class Settings {
 public:
  Settings(std::vector<SettingsPageInfo> host_pages, gui::Window& window,
           gui::Context<Settings>& cx);

  gui::AnyElement render(gui::Window& window, gui::Context<Settings>& cx);

  const SettingsPage& page() const { return page_; }
  std::span<const SettingsPageInfo> host_pages() const { return host_pages_; }
  const gui::FocusHandle& focus_handle() const { return focus_; }
  void set_page(const SettingsPage& page) { page_ = page; }

 private:
  SettingsPage page_;
  std::vector<SettingsPageInfo> host_pages_;
  std::vector<gui::Subscription> subscriptions_;
  gui::FocusHandle focus_;
};

// The window's content: title bar, page column and the page body; compact below 640 px.
gui::AnyElement render_settings_window(Settings& settings, gui::Window& window,
                                       gui::Context<Settings>& cx);

// Opens the settings window, or brings it forward when it is open; the shown page stays.
void open_settings_window(gui::App& app);
// Opens (or brings forward) the settings window and shows `page` there.
void open_settings_page(const SettingsPage& page, gui::App& app);

// The open settings window, or none.
std::optional<gui::WindowHandle<gui::widgets::Root>> settings_window(gui::App& app);

// For other windows: a click that shows the AI Connect page.
void open_ai_connect_on_click(const gui::ClickEvent& event, gui::Window& window, gui::App& app);
// For other windows: a click handler that opens `address` with the system, when it is an
// "https://" or "mailto:" address (anything else is logged and dropped).
gui::Function<void(const gui::ClickEvent&, gui::Window&, gui::App&)> open_address_on_click(
    std::string address);
// Hands `address` to the system when it starts with "https://" or "mailto:"; logs and drops
// any other. True when it was handed on.
bool open_address(std::string_view address, gui::App& app);

}  // namespace shell::settings
