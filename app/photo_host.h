// The photo application's side of the shell. Quitting goes through the main window's Editor
// first, so the change group still open reaches the history and photo.json is written before
// the platform quits. The document side is the stateless DocumentHost. The host adds two
// pages to the settings window, "Library" and "Editing": the application's own preferences
// and the library's maintenance. Every call reads the preferences and the main window's Editor
// as they are at that moment; the host keeps nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/editor/menus_chips.h"
#include "shell/ui/host.h"

namespace photo_app {

// The sizes the "thumb-size" menu offers, in order.
inline constexpr std::array<std::uint32_t, 5> kThumbnailSizes{120, 150, 180, 240, 320};
// The same with their labels ("180 px").
std::vector<editor::ThumbSizeChoice> thumbnail_size_choices();

class PhotoHost final : public shell::DefaultHost {
 public:
  void quit(gui::App& app) override;
  // The recent libraries are the main window's Editor's; clearing them rewrites recent.json.
  bool keeps_recent_documents(gui::App& app) const override;
  bool has_recent_documents(gui::App& app) const override;
  void clear_recent_documents(gui::App& app) override;
  std::shared_ptr<shell::StartContent> start_content() const override;
  // "Library" and "Editing", titled in the current language.
  std::vector<shell::SettingsPageInfo> host_settings_pages() const override;
  // The rows of "Library" or "Editing" (the name compared whole); none for any other page.
  std::vector<gui::AnyElement> settings_rows(const shell::SettingsPage& page, gui::Window& window,
                                             gui::App& app) override;
};

}  // namespace photo_app
