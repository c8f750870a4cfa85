// The application's side of the shell (ShellHost) and its document side (StartContent), as the
// shell calls them; the host is an app global set by the shell's run function.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/element.h"
#include "shell/core/learn.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace shell {

// One page the application adds to the settings window. Title and icon are absent together.
struct SettingsPageInfo {
  std::string_view name;
  std::function<std::string()> title;
  std::optional<std::string_view> icon;
};

// The settings pages the rows are asked for; the shell's own, or the application's by name.
struct SettingsPage {
  enum class Kind : std::uint8_t { General, Appearance, AiConnect, Models, About, Custom };
  Kind kind = Kind::General;
  std::string_view name;  // Custom only
  friend bool operator==(const SettingsPage& a, const SettingsPage& b) {
    return a.kind == b.kind && (a.kind != Kind::Custom || a.name == b.name);
  }
};

class StartContent {
 public:
  virtual ~StartContent() = default;
  // Opens the files in the application; dropped when it has no main window.
  virtual void open_paths(std::vector<std::filesystem::path> paths, gui::Window& window,
                          gui::App& app) = 0;
  virtual std::vector<learn::Guide> guides() const = 0;
  virtual bool can_open_path(const std::filesystem::path& path) const = 0;
  virtual bool offers_guides() const = 0;
};

class ShellHost {
 public:
  virtual ~ShellHost() = default;
  virtual void quit(gui::App& app) = 0;
  virtual bool keeps_recent_documents(gui::App& app) const = 0;
  virtual bool has_recent_documents(gui::App& app) const = 0;
  virtual void clear_recent_documents(gui::App& app) = 0;
  virtual std::vector<SettingsPageInfo> host_settings_pages() const = 0;
  virtual std::shared_ptr<StartContent> start_content() const = 0;
  virtual std::vector<gui::AnyElement> settings_rows(const SettingsPage& page, gui::Window& window,
                                                     gui::App& app) = 0;
};

// The neutral host used while none is installed: quit asks the platform to quit, everything
// else answers no, nothing or an empty list. Hosts that differ in a few answers derive from it.
class DefaultHost : public ShellHost {
 public:
  void quit(gui::App& app) override;
  bool keeps_recent_documents(gui::App&) const override { return false; }
  bool has_recent_documents(gui::App&) const override { return false; }
  void clear_recent_documents(gui::App&) override {}
  std::vector<SettingsPageInfo> host_settings_pages() const override { return {}; }
  std::shared_ptr<StartContent> start_content() const override { return nullptr; }
  std::vector<gui::AnyElement> settings_rows(const SettingsPage&, gui::Window&,
                                             gui::App&) override {
    return {};
  }
};

// Stores the host as the app global (the shell's run function does, before the main window).
void set_host(gui::App& app, std::shared_ptr<ShellHost> host);
// A new reference to the installed host, or a fresh default host. UI thread only.
std::shared_ptr<ShellHost> host(const gui::App& app);

}  // namespace shell
