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

#include "gui/color.h"
#include "gui/element.h"
#include "gui/image.h"
#include "shell/core/learn.h"
#include "shell/core/samples.h"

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

// What activating a start entry, a tool or the custom size does; called on the UI thread, and
// possibly after the list that carried it is gone.
using StartAction = std::function<void(gui::Window&, gui::App&)>;

// One entry of the task, size and template lists. Keys are unique within their list (they name
// the cards: "task-import", "preset-a4"); icons are asset paths ("icons/image-plus.svg").
struct StartItem {
  std::string key;
  std::string title;
  std::string summary;
  std::string words;  // further search words, never shown
  StartAction action;
  std::string icon;
};

// What a recent file's card shows in place of its thumbnail.
struct FilePicture {
  enum class Kind : std::uint8_t { Image = 0, Locked = 1, Generic = 2 };
  Kind kind = Kind::Generic;
  std::shared_ptr<const gui::RenderImage> image;  // Image only
};

struct Tool {
  std::string key;  // unique across all groups
  std::string title;
  std::string summary;
  StartAction action;
  std::string icon;
};

struct ToolGroup {
  std::string title;
  std::vector<Tool> tools;
};

// Reads a recent file's picture bytes; runs on the background executor, so it touches no UI
// state.
using ThumbnailReader = std::optional<std::vector<std::uint8_t>> (*)(const std::filesystem::path&);

// The application's content of the start screen, the learn panel and the welcome sheet. Every
// answer is a new value, asked again at each render; nothing here fails. A side that offers
// less keeps the neutral answers (an empty list, none, false).
class StartContent {
 public:
  virtual ~StartContent() = default;
  virtual std::string icon() const { return {}; }
  virtual gui::Hsla accent_color() const { return {}; }
  // What the application is for, in the current language ("photo editing").
  virtual std::string craft_name() const { return {}; }
  virtual std::vector<StartItem> tasks() const { return {}; }
  virtual std::vector<StartItem> new_document_sizes() const { return {}; }
  virtual std::optional<StartAction> custom_size_action() const { return std::nullopt; }
  virtual std::optional<std::string> custom_size_label() const { return std::nullopt; }
  virtual std::vector<StartItem> templates() const { return {}; }
  virtual std::vector<SampleInfo> samples() const { return {}; }
  // Never null.
  virtual learn::GuideList guides() const = 0;
  // Shown in a guide's article in place of its picture.
  virtual std::optional<gui::AnyElement> guide_extra(std::string_view /*guide_id*/, gui::Window&,
                                                     gui::App&) const {
    return std::nullopt;
  }
  // Most recently opened first.
  virtual std::vector<std::filesystem::path> recent_files(const gui::App&) const { return {}; }
  virtual void remove_recent(const std::filesystem::path&, gui::App&) const {}
  // Opens the files in the application; dropped when it has no main window.
  virtual void open_paths(std::vector<std::filesystem::path> paths, gui::Window& window,
                          gui::App& app) = 0;
  virtual ThumbnailReader thumbnail_reader() const { return nullptr; }
  virtual std::optional<FilePicture> file_picture(const std::filesystem::path&) const {
    return std::nullopt;
  }
  virtual bool can_open_path(const std::filesystem::path& path) const = 0;
  virtual bool wants_welcome() const { return false; }
  // Replaces the Home page's subtitle.
  virtual std::optional<std::string> start_subtitle() const { return std::nullopt; }
  virtual bool shows_brand_logo() const { return false; }
  virtual std::vector<ToolGroup> tool_groups() const { return {}; }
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
