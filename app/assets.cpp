/*
 * Serves the application's own SVG icons by path and lists them for directory queries. Loading
 * strips the fixed prefix and suffix from the path and looks the name up among the embedded icons,
 * while listing works from a separate hand-kept table. The source handed to the framework wraps
 * this one in the component library's icon source. A third table, the names the interface draws,
 * is only reported to callers and plays no part in loading or listing.
 */
#include "app/assets.h"

#include <algorithm>
#include <array>
#include <string>

namespace photo_app {
namespace {

constexpr std::string_view kPrefix = "icons/", kSuffix = ".svg";

// Adding a name here does not make it loadable; the icon must also exist in the embedded set or
// the component library. The array length has to follow the entries, since a larger one would
// append empty names.
constexpr std::array<std::string_view, 101> kServed{
    "aperture", "arrow-up-down", "bandage", "blend", "calendar", "camera", "check", "chevron-down",
    "chevron-left", "chevron-right", "circle", "circle-alert", "circle-dot", "circle-question-mark",
    "clipboard-paste", "clock", "columns-2", "compass", "contrast", "copy", "crop", "download",
    "droplet", "eraser", "eye", "eye-off", "file-image", "film", "flag", "flip-horizontal-2",
    "focus", "folder", "folder-plus", "folder-sync", "funnel", "gauge", "graduation-cap",
    "hard-drive-download", "house", "image", "image-plus", "images", "import", "info", "key-round",
    "keyboard", "layout-grid", "layout-template", "library", "lightbulb", "link-2", "list-ordered",
    "lock", "lock-keyhole", "lock-open", "mail", "map-pin", "maximize-2", "minus", "monitor",
    "moon", "mountain", "package", "paintbrush", "palette", "pause", "play", "plus", "printer",
    "redo-2", "refresh-cw", "rotate-ccw", "rotate-cw", "ruler", "save", "scan-face", "search",
    "settings-2", "shopping-cart", "skip-back", "skip-forward", "sliders-horizontal", "spline",
    "square", "square-split-horizontal", "star", "sun", "sun-dim", "sun-moon", "tag", "trash",
    "triangle-alert", "undo-2", "unlink", "user", "users", "wand-sparkles", "x", "zoom-in",
    "zoom-out",
    // The photo window's AI Connect chip.
    "bot"};

// The application's entries of the directory list, after the component library's own; the
// list has lock-keyhole twice, and a listing names it once.
constexpr std::array<std::string_view, 26> kListed{"key-round",
                                                   "shopping-cart",
                                                   "sun-moon",
                                                   "mail",
                                                   "sliders-horizontal",
                                                   "monitor",
                                                   "link-2",
                                                   "unlink",
                                                   "lock",
                                                   "lock-keyhole",
                                                   "lock-open",
                                                   "rotate-ccw",
                                                   "x",
                                                   "graduation-cap",
                                                   "house",
                                                   "layout-template",
                                                   "package",
                                                   "blend",
                                                   "compass",
                                                   "circle-alert",
                                                   "lock-keyhole",
                                                   "hard-drive-download",
                                                   "circle",
                                                   "clock",
                                                   "lightbulb",
                                                   "list-ordered"};

// The application's own icons; the component library's set answers the rest.
class AppIcons final : public gui::AssetSource {
 public:
  std::optional<std::string> load(std::string_view path) const override {
    // The length test uses <= to refuse an empty name: "icons/.svg" is exactly 6 + 4 = 10
    // characters and is turned away, while "icons/x.svg" with 11 passes. It also keeps the
    // subtraction below from wrapping.
    if (path.size() <= kPrefix.size() + kSuffix.size() || !path.starts_with(kPrefix) ||
        !path.ends_with(kSuffix)) {
      return std::nullopt;
    }
    // For "icons/bot.svg" this takes 13 - 6 - 4 = 3 characters from position 6, giving "bot".
    const std::string_view name =
        path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
    // Searches the embedded icons one by one for an exact name, and copies the SVG text into a
    // string the caller owns. The listed names are not consulted, so an icon can load without
    // appearing in a listing.
    for (const auto& icon : detail::app_icons()) {
      if (icon.name == name) return std::string(icon.svg);
    }
    return std::nullopt;
  }
  // Results keep the table's order and its repeated entry, so sorting and removing duplicates are
  // left to the source that wraps this one.
  std::vector<std::string> list(std::string_view prefix) const override {
    std::vector<std::string> out;
    for (std::string_view name : kListed) {
      std::string path = std::string(kPrefix) + std::string(name) + std::string(kSuffix);
      // The prefix is matched against the whole path as plain text, not by directory, so it may
      // end inside a name: "icons/lock" yields four entries here, lock, lock-open and lock-keyhole
      // twice. An empty prefix yields all 26.
      if (path.starts_with(prefix)) out.push_back(std::move(path));
    }
    return out;
  }
};

}  // namespace

std::span<const std::string_view> served_icon_names() {
  return kServed;
}

// Ownership nests: the returned source owns the application's icons, which stay reachable only
// through it.
std::unique_ptr<gui::AssetSource> app_asset_source() {
  return std::make_unique<gui::widgets::IconAssets>(std::make_unique<AppIcons>());
}

}  // namespace photo_app
