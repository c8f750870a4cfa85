// The documents a window start needs before its first frame, read in one go on a thread of
// their own: the recent files, the preferences and the window state. Never fails: a missing or
// unreadable document gives its fallback, silently.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app/preferences.h"

namespace photo_app {

// window.json: the placement of the main window. Nothing writes it and the window does not
// apply it; it is read and bounded so that a later placement restore starts from sane values.
struct WindowState {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool maximized = false;
  bool operator==(const WindowState&) const = default;
};

inline constexpr float kWindowMinWidth = 600;
inline constexpr float kWindowMinHeight = 440;
inline constexpr float kWindowMaxSide = 20000;

struct StartupDocuments {
  std::vector<std::filesystem::path> recent;  // most recent first, at most 20, no two equal
  Preferences preferences;
  std::optional<WindowState> window;
};

// recent.json: {"paths": [...]} (other keys skipped) or [[...]]; none when unreadable.
std::optional<std::vector<std::filesystem::path>> read_recent_files(std::string_view text);
// window.json: all five keys required (or the array of five); none when unreadable or when a
// number is not finite or the size is outside 600..20000 by 440..20000.
std::optional<WindowState> read_window_state(std::string_view text);

// The three documents of the data folder (shell::data_dir); without one, the fallbacks.
StartupDocuments load_startup_documents();
StartupDocuments load_startup_documents(const std::optional<std::filesystem::path>& data_folder);

}  // namespace photo_app
