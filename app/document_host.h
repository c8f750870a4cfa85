// The photo application's document side as the shell sees it (the start screen, the learn
// panel, the settings window and file opening ask it): a stateless object whose every answer
// reads the current language, the main window's Editor or a fixed table when it is asked.
// UI thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/color.h"
#include "gui/element.h"
#include "gui/widgets/icon.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "shell/core/samples.h"
#include "shell/ui/host.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace photo_app {

struct GuideTexts;

// The file-name extensions of the photos the application opens, lower case, without the dot.
inline constexpr std::array<std::string_view, 12> SUPPORTED_EXTENSIONS{
    "jpg", "jpeg", "jpe", "png", "tif", "tiff", "webp", "heic", "heif", "hif", "gif", "bmp"};

// True when the path's file name has an extension of SUPPORTED_EXTENSIONS (ASCII letters in
// any case). No file name, "..", no dot, a dot only in first place or an extension that is not
// valid UTF-8 give false; the folder part plays no role.
bool supported_photo_file(const std::filesystem::path& path);

// One offer of the start screen's task list.
struct StartTask {
  std::string id;
  std::string title;
  std::string subtitle;
  std::string keywords;  // search words, never shown; the same in every language
  std::function<void(gui::Window&, gui::App&)> action;
  gui::widgets::IconName icon = gui::widgets::IconName::Image;
};

// The seven start tasks in index order, with the texts of the current language; task i's
// action runs task_search_pick(i).
std::vector<StartTask> start_tasks();

// The guided run of start task `index` (0 to 6; others do nothing): its checklist, labelled in
// the current language, becomes the followed guide (replacing any) unless the preferences turn
// guides off; then the main window's Editor, when there is one, is prepared for the task.
void task_search_pick(std::size_t index, gui::Window& window, gui::App& app);

// Prepares the Editor for start task `index` (library::prepare_guided_task; others do nothing).
void guided_task_prepare(library::EditorState& editor, library::LibraryHost& host,
                         std::size_t index);

class DocumentHost final : public shell::StartContent {
 public:
  // The shell's four: open_paths puts the paths into the main window's Editor's
  // pending_samples, which its sample observer opens there (dropped without one), guides is
  // guide_list (made once per language and shared), can_open_path is supported_photo_file and
  // offers_guides is true.
  void open_paths(std::vector<std::filesystem::path> paths, gui::Window& window,
                  gui::App& app) override;
  shell::learn::GuideList guides() const override;
  bool can_open_path(const std::filesystem::path& path) const override;
  bool offers_guides() const override { return true; }

  // What the start screen and the settings window ask besides.
  gui::widgets::IconName app_icon() const { return gui::widgets::IconName::Aperture; }
  // Hue 45°, full saturation, lightness 112/255.
  gui::Hsla accent_colour() const { return {0.125f, 1.0f, 112.0f / 255.0f, 1.0f}; }
  std::string craft_name() const override;
  std::vector<StartTask> start_tasks() const { return photo_app::start_tasks(); }
  std::optional<gui::AnyElement> start_extra(gui::App&) const { return std::nullopt; }
  std::optional<std::string> start_custom_entry() const { return std::nullopt; }
  std::vector<StartTask> more_templates() const { return {}; }
  std::vector<shell::SampleInfo> sample_list() const;
  std::optional<gui::AnyElement> guide_extra(std::string_view) const { return std::nullopt; }
  std::vector<std::string> supported_extensions() const;
  // A copy of the main window's recent libraries, newest first; empty without a main window.
  std::vector<std::filesystem::path> recent_documents(const gui::App& app) const;
  // The library's recent entry removed in an update of the main window's Editor; nothing
  // without one.
  void forget_recent_document(const std::filesystem::path& path, gui::App& app) const;
  using ThumbnailReader =
      std::optional<std::vector<std::uint8_t>> (*)(const std::filesystem::path&);
  // Reads one preview picture of a library folder (at most 4 MiB), following no link.
  ThumbnailReader thumbnail_reader() const override;
  bool supported_photo_file(const std::filesystem::path& path) const {
    return photo_app::supported_photo_file(path);
  }
  std::optional<std::string> start_heading() const { return std::nullopt; }
  bool show_brand_logo() const { return false; }

  // The start screen's questions, answered from the ones above: the seven start tasks, the
  // seven samples, the recent libraries; no sizes, templates or tools; the welcome is wanted.
  std::string icon() const override;
  gui::Hsla accent_color() const override { return accent_colour(); }
  std::vector<shell::StartItem> tasks() const override;
  std::vector<shell::SampleInfo> samples() const override { return sample_list(); }
  std::vector<std::filesystem::path> recent_files(const gui::App& app) const override {
    return recent_documents(app);
  }
  void remove_recent(const std::filesystem::path& path, gui::App& app) const override {
    forget_recent_document(path, app);
  }
  std::optional<gui::AnyElement> guide_extra(std::string_view, gui::Window&,
                                             gui::App&) const override {
    return std::nullopt;
  }
  bool wants_welcome() const override { return true; }

 private:
  // The guides in the language whose texts made them.
  mutable std::mutex guides_mutex_;
  mutable const GuideTexts* guides_language_ = nullptr;
  mutable shell::learn::GuideList guides_;
};

}  // namespace photo_app
