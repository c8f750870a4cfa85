// The photo application's preferences: the shell's ten fields followed by seven of its own,
// the object the shell keeps installed, preferences.json in the photo form (all seventeen keys)
// and its strict reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "settings/documents/enums.h"
#include "shell/core/preferences.h"

namespace gui {
class App;
}

namespace photo_app {

// A value read from the file is lowered to this (the recent list never holds more).
inline constexpr std::uint64_t kRecentLimitMax = 20;

class Preferences final : public shell::SharedPreferences {
 public:
  // The shell's part, in its order.
  std::uint8_t appearance = shell::kAppearanceSystem;
  std::uint8_t language = shell::kLanguageUnset;
  std::uint8_t on_launch = shell::kOnLaunchLastDocument;
  std::uint64_t recent_limit = 10;
  bool check_updates = true;
  shell::RecentColours recent_colors{};
  bool advanced = false;
  bool welcomed = false;
  bool reduce_motion = false;
  bool show_guides = true;
  // The application's own.
  std::uint32_t thumb_size = 180;
  settings::SortOrder sort = settings::SortOrder::TakenNewest;
  bool filmstrip = true;
  bool pro_names = false;
  bool sidecars = false;
  bool import_copy = false;
  bool confirm_remove = false;

  shell::ShellPreferences shell_part() const override;
  // A copy whose first ten fields come from `shell`; the application's seven are kept.
  std::shared_ptr<const shell::SharedPreferences> with_shell(
      const shell::ShellPreferences& shell) const override;
  bool same_as(const shell::SharedPreferences& other) const override;
  // The photo form of preferences.json.
  std::string json_text() const override;

  bool operator==(const Preferences& other) const;
};

// preferences.json read strictly: an object (unknown keys skipped, a key twice refused) or an
// array of the fields in order; wrong types, unknown spellings, numbers out of range and
// trailing text refuse the whole document. recent_limit is then lowered to kRecentLimitMax.
std::optional<Preferences> read_preferences(std::string_view text);

// preferences.json of `data_folder`: the defaults when it is missing or cannot be read; a file
// that is there but unreadable as preferences is first set aside as
// "preferences.broken-<stamp>.json", so that the next save does not erase it.
Preferences load_preferences(const std::filesystem::path& data_folder);

// A copy of the installed photo preferences; the defaults while none (or the shell's own) is
// installed.
Preferences current_preferences(const gui::App& app);

// Stores the value as preferences.json in the background through the shell's one writer,
// newest value last; failures leave the previous file and go nowhere.
void save_preferences(const Preferences& value);

}  // namespace photo_app
