// What the desktop says about look and language: the colour scheme (XDG desktop portal),
// whether animations are on (GSettings), and the user's interface languages (environment).
// Without a session bus or the schema the documented defaults apply; nothing fails.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class ColorScheme : std::uint8_t { NoPreference, PreferDark, PreferLight };

// The portal's org.freedesktop.appearance color-scheme; NoPreference without a portal.
ColorScheme color_scheme();

// Calls `on_change` with each colour scheme the portal announces, on the thread that runs
// GLib's default main context (Qt's UI thread). Nothing is watched without a session bus.
class ColorSchemeWatch {
 public:
  explicit ColorSchemeWatch(std::function<void(ColorScheme)> on_change);
  ~ColorSchemeWatch();
  ColorSchemeWatch(const ColorSchemeWatch&) = delete;
  ColorSchemeWatch& operator=(const ColorSchemeWatch&) = delete;
  bool is_watching() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// GSettings org.gnome.desktop.interface enable-animations; true when that schema is missing.
bool animations_enabled();

// The user's interface languages, most preferred first, as language tags ("de-DE", "en"):
// LANGUAGE's list, then the locale of LC_ALL, LC_MESSAGES or LANG (the first set); encodings
// and modifiers cut off; "C" and "POSIX" skipped; each once.
std::vector<std::string> preferred_languages();
// The same, reading variables through `getenv`.
std::vector<std::string> preferred_languages_from(
    const std::function<const char*(const char*)>& getenv);

}  // namespace platform
