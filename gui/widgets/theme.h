// The component library's theme: a light and a dark colour table by key ("primary.background"),
// one of them current. Views read colours at render time, so a mode change shows at the next frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/color.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace gui::widgets {

enum class ThemeMode : unsigned char { Light, Dark };

// A theme as texts: key -> "#rrggbb" or "#rrggbbaa".
struct ThemeConfig {
  std::string name;
  ThemeMode mode = ThemeMode::Light;
  std::map<std::string, std::string, std::less<>> colors;

  // Sets each pair's key to its colour, later pairs winning. A pair whose key is not a theme key
  // or whose colour text does not parse is left out, so a bad entry never blanks a colour.
  ThemeConfig& apply_overrides(
      const std::vector<std::pair<std::string_view, std::string_view>>& pairs);

  // Our grey defaults.
  static ThemeConfig default_light();
  static ThemeConfig default_dark();
};

// The keys every theme defines.
const std::vector<std::string_view>& theme_keys();

// The app's theme, kept as a global. Set up by widgets::init.
class Theme {
 public:
  Theme();

  // Aborts when widgets::init has not run.
  static const Theme& global(const App& app);

  ThemeMode mode() const { return mode_; }
  bool is_dark() const { return mode_ == ThemeMode::Dark; }
  // The current mode's colour for `key`; transparent for a key no theme has.
  Hsla color(std::string_view key) const;
  // color("foreground") and color("muted.foreground"), looked up once per change of colours:
  // every icon button of a toolbar reads both in every frame.
  Hsla foreground() const { return foreground_; }
  Hsla muted_foreground() const { return muted_foreground_; }
  const ThemeConfig& config(ThemeMode mode) const {
    return mode == ThemeMode::Dark ? dark_ : light_;
  }

  // Makes `mode` current and redraws every window (`window` too, when it is not yet listed).
  static void change(ThemeMode mode, Window* window, App& app);
  // Replaces a mode's colours: the default table with `config`'s colours over it. Windows redraw.
  static void set_colors(ThemeMode mode, const ThemeConfig& config, App& app);

 private:
  void rebuild();

  ThemeMode mode_ = ThemeMode::Light;
  ThemeConfig light_;
  ThemeConfig dark_;
  // The current mode's colours in an open-addressed table on a hash of a few of the name's
  // bytes: views look colours up by name many times a frame, and hashing the whole name cost
  // more than the rest of a lookup. A slot holds its entry's index + 1, 0 when free.
  static constexpr std::size_t kSlots = 128;
  struct KeyColor {
    std::string key;
    Hsla color;
  };
  std::vector<KeyColor> entries_;
  std::array<std::uint8_t, kSlots> slots_{};
  Hsla foreground_;
  Hsla muted_foreground_;
};

}  // namespace gui::widgets
