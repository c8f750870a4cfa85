// The shell's part of the user's preferences, the interface of the shared preferences object
// (which the application may extend), and the writer of preferences.json. The UI side (the
// global, applying a change) is shell/ui/preferences.h.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/json/write.h"

namespace shell {

// The colour scheme byte: 0 System, 1 Light, 2 Dark (the kit's Appearance).
inline constexpr std::uint8_t kAppearanceSystem = 0;
inline constexpr std::uint8_t kAppearanceLight = 1;
inline constexpr std::uint8_t kAppearanceDark = 2;
// The language byte: a Language index 0..6, or this to follow the system.
inline constexpr std::uint8_t kLanguageUnset = 255;
inline constexpr std::uint8_t kOnLaunchStartScreen = 0;
inline constexpr std::uint8_t kOnLaunchLastDocument = 1;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
// The colour picker's last six colours, newest first; a slot is empty until a colour fills it.
using RecentColours = std::array<std::optional<Rgb>, 6>;

struct ShellPreferences {
  std::uint8_t appearance = kAppearanceSystem;
  std::uint8_t language = kLanguageUnset;
  std::uint8_t on_launch = kOnLaunchStartScreen;
  std::uint64_t recent_limit = 10;
  bool check_updates = true;
  RecentColours recent_colors{};  // newest first
  bool advanced = false;
  bool welcomed = false;
  bool reduce_motion = false;
  bool show_guides = true;
  bool operator==(const ShellPreferences&) const = default;
};

// How the advanced flag is written: the shell's own file says "mode": "advanced"; the
// application's file, which adds keys of its own, says "advanced": true.
enum class AdvancedKey : std::uint8_t { Mode, Boolean };

// The key "recent_colors" and its array: [r, g, b] per filled slot, null per empty one.
void write_recent_colours(base::json::Writer& out, const RecentColours& colours);
// The shell's keys into an open object, in their fixed order; optional keys only when set.
void write_shell_keys(base::json::Writer& out, const ShellPreferences& prefs,
                      AdvancedKey advanced = AdvancedKey::Mode);
// The whole preferences.json of the shell alone: an indented object of the shell's keys.
std::string shell_preferences_json(const ShellPreferences& prefs);

class SharedPreferences {
 public:
  virtual ~SharedPreferences() = default;
  virtual ShellPreferences shell_part() const = 0;
  // A new object of the same kind, equal to this one but for its shell part.
  virtual std::shared_ptr<const SharedPreferences> with_shell(
      const ShellPreferences& shell) const = 0;
  // True only for an object of the same concrete type, equal in every field.
  virtual bool same_as(const SharedPreferences& other) const = 0;
  // The whole preferences.json text of this object.
  virtual std::string json_text() const = 0;
  // Stores the object in preferences.json in the background (through preferences_writer()).
  void save() const;

  // The application's own concrete type, or nullptr.
  template <class T>
  const T* as() const {
    return dynamic_cast<const T*>(this);
  }
};

// The preferences object when the application installs none: the shell part alone.
class ShellOnlyPreferences final : public SharedPreferences {
 public:
  explicit ShellOnlyPreferences(const ShellPreferences& value = {}) : value_(value) {}
  ShellPreferences shell_part() const override { return value_; }
  std::shared_ptr<const SharedPreferences> with_shell(const ShellPreferences& shell) const override;
  bool same_as(const SharedPreferences& other) const override;
  std::string json_text() const override { return shell_preferences_json(value_); }

 private:
  ShellPreferences value_;
};

// One serial writer, latest wins: a save hands over its text as the pending value; one
// background write runs at a time and, when it ends, takes the newest pending text. So two
// saves never share the temporary file and the newest value always lands last.
class PreferencesWriter {
 public:
  using Spawn = std::function<void(std::function<void()>)>;
  using Write = std::function<void(const std::filesystem::path& target, const std::string& text)>;
  // `spawn` runs work in the background (the UI framework's background executor; a detached
  // thread by default); `write` stores one text (save_shell_preferences by default).
  explicit PreferencesWriter(Spawn spawn = {}, Write write = {});
  ~PreferencesWriter();
  PreferencesWriter(const PreferencesWriter&) = delete;
  PreferencesWriter& operator=(const PreferencesWriter&) = delete;

  void submit(std::filesystem::path target, std::string text);
  // Waits until no write runs and none is pending.
  void wait_idle();
  void set_spawn(Spawn spawn);

 private:
  void drain();

  std::mutex mutex_;
  std::condition_variable idle_;
  Spawn spawn_;
  Write write_;
  std::optional<std::pair<std::filesystem::path, std::string>> pending_;
  bool running_ = false;
};

// The process's writer, used by SharedPreferences::save.
PreferencesWriter& preferences_writer();

// The background writer of one text: data folder (created 0700 when new), then
// preferences.json through preferences.json.tmp, flushed and renamed. Failures are dropped:
// the previous file stays.
void save_shell_preferences(const std::filesystem::path& target, const std::string& text);
// The target in the data folder; none without one.
std::optional<std::filesystem::path> preferences_path();

}  // namespace shell
