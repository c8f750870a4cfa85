/*
 * Translates between IconName values, file names and "icons/<name>.svg" paths, serves the embedded
 * icons as assets, and manages the two forms of an Icon. The position of a name in kNames is its
 * IconName value, and the lookups in both directions rest on that. An Icon holds either a path or
 * a built svg; built_ tells which of the two members is alive, and the move, the destructor and
 * build() must keep it true.
 */
#include "gui/widgets/icon.h"

#include <algorithm>
#include <memory>
#include <new>

#include "gui/svg.h"

namespace gui::widgets {
namespace {

// In the order of IconName.
constexpr std::string_view kNames[] = {
    "aperture",
    "arrow-up-down",
    "book-open",
    "camera",
    "check",
    "chevron-down",
    "chevron-left",
    "chevron-right",
    "chevron-up",
    "chevrons-up-down",
    "circle",
    "circle-alert",
    "circle-check",
    "circle-dot",
    "circle-question-mark",
    "clock",
    "contrast",
    "copy",
    "crop",
    "download",
    "ellipsis",
    "external-link",
    "eye",
    "eye-off",
    "file-text",
    "flag",
    "folder",
    "folder-open",
    "folder-plus",
    "funnel",
    "house",
    "image",
    "image-plus",
    "images",
    "inbox",
    "info",
    "layout-grid",
    "layout-template",
    "lock",
    "lock-open",
    "map-pin",
    "maximize-2",
    "menu",
    "minus",
    "monitor",
    "moon",
    "palette",
    "pause",
    "play",
    "plus",
    "redo-2",
    "rotate-ccw",
    "rotate-cw",
    "search",
    "settings",
    "sliders-horizontal",
    "square",
    "star",
    "sun",
    "tag",
    "trash",
    "triangle-alert",
    "undo-2",
    "x",
    "zoom-in",
    "zoom-out",
};

constexpr std::string_view kPrefix = "icons/", kSuffix = ".svg";

// Null when no embedded icon has exactly this name.
const detail::EmbeddedIcon* find_embedded(std::string_view name) {
  auto icons = detail::embedded_icons();
  auto it = std::find_if(icons.begin(), icons.end(),
                         [&](const detail::EmbeddedIcon& e) { return e.name == name; });
  return it != icons.end() ? &*it : nullptr;
}

// "icons/x.svg" -> "x"; nothing for any other form (exact and case-sensitive).
std::optional<std::string_view> name_of_path(std::string_view path) {
  // The <= demands a name of at least one character, so "icons/.svg" fails, and it keeps the
  // subtraction below from wrapping around.
  if (path.size() <= kPrefix.size() + kSuffix.size() || !path.starts_with(kPrefix) ||
      !path.ends_with(kSuffix)) {
    return std::nullopt;
  }
  // "icons/eye.svg" has 13 characters; taking off 6 and 4 leaves 3, "eye".
  std::string_view name =
      path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
  // Names are flat: "icons/a/b.svg" is refused.
  if (name.find('/') != std::string_view::npos) return std::nullopt;
  return name;
}

}  // namespace

std::span<const IconName> all_icon_names() {
  static const std::vector<IconName> names = [] {
    std::vector<IconName> v;
    for (std::size_t i = 0; i < std::size(kNames); ++i) v.push_back(static_cast<IconName>(i));
    return v;
  }();
  // The span points into the static vector, so callers may keep it.
  return names;
}

std::string_view icon_file_name(IconName name) {
  const auto i = static_cast<std::size_t>(name);
  // A value beyond the list gives an empty name instead of reading past the array.
  return i < std::size(kNames) ? kNames[i] : std::string_view{};
}

SharedString icon_asset_path(IconName name) {
  // Made once: every icon of every frame asks for its path, and a shared copy costs no
  // allocation. A name outside the list keeps the empty file name.
  static const std::vector<SharedString> paths = [] {
    std::vector<SharedString> v;
    v.reserve(std::size(kNames) + 1);
    for (std::string_view file : kNames) {
      std::string path(kPrefix);
      path += file;
      path += kSuffix;
      v.emplace_back(std::move(path));
    }
    // The extra last entry, "icons/.svg", serves values outside the list; name_of_path rejects it,
    // so it never matches an embedded icon.
    v.emplace_back(std::string(kPrefix) + std::string(kSuffix));
    return v;
  }();
  const auto i = static_cast<std::size_t>(name);
  // Any value past the names is clamped to that extra entry's index.
  return paths[std::min(i, std::size(kNames))];
}

std::optional<IconName> icon_name_from_path(std::string_view path) {
  auto name = name_of_path(path);
  if (!name) return std::nullopt;
  auto it = std::find(std::begin(kNames), std::end(kNames), *name);
  if (it == std::end(kNames)) return std::nullopt;
  // The position is the value: "icons/camera.svg" is found at index 3, the fourth name.
  return static_cast<IconName>(it - std::begin(kNames));
}

std::optional<std::string> IconAssets::load(std::string_view path) const {
  // An embedded icon wins over the fallback's asset of the same path; an "icons/" path that is not
  // embedded still reaches the fallback.
  if (auto name = name_of_path(path)) {
    if (const detail::EmbeddedIcon* icon = find_embedded(*name)) return std::string(icon->svg);
  }
  return fallback_ ? fallback_->load(path) : std::nullopt;
}

std::vector<std::string> IconAssets::list(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const detail::EmbeddedIcon& icon : detail::embedded_icons()) {
    std::string path(kPrefix);
    path += icon.name;
    path += kSuffix;
    if (path.starts_with(prefix)) out.push_back(std::move(path));
  }
  if (fallback_) {
    for (std::string& p : fallback_->list(prefix)) out.push_back(std::move(p));
  }
  // std::unique drops only adjacent duplicates, so the sort must come first; a path known to both
  // sources is then listed once.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Constructs the same member that is alive in other. other.built_ stays unchanged, so its
// destructor still destroys the right, moved-from member.
Icon::Icon(Icon&& other) noexcept : built_(other.built_) {
  if (built_) {
    ::new (static_cast<void*>(&svg_)) Svg(std::move(other.svg_));
  } else {
    ::new (static_cast<void*>(&path_)) SharedString(std::move(other.path_));
  }
}

Icon& Icon::operator=(Icon&& other) noexcept {
  if (this != &other) {
    // The two sides may hold different members, so the target is destroyed and constructed anew;
    // without the self test it would move from a destroyed object.
    std::destroy_at(this);
    std::construct_at(this, std::move(other));
  }
  return *this;
}

Icon::~Icon() {
  // Destroys the live member only; the other was never constructed or has already been destroyed.
  if (built_) {
    std::destroy_at(&svg_);
  } else {
    std::destroy_at(&path_);
  }
}

void Icon::build() {
  // Requires built_ to be false. The path is moved to a local first, because path_ is destroyed
  // before the svg is constructed.
  SharedString path = std::move(path_);
  std::destroy_at(&path_);
  // Made in place: a finished svg moved in would be copied once more.
  ::new (static_cast<void*>(&svg_)) Svg();
  built_ = true;
  (void)std::move(svg_).path(std::move(path));
  // The default look is 16 by 16 pixels, and zero shrink keeps a crowded flex row from squeezing
  // it.
  Style& style = svg_.style();
  style.size = {gui::px(16), gui::px(16)};
  style.flex_shrink = 0;
}

AnyElement Icon::render(Window&, App&) && {
  return AnyElement(std::move(svg()));
}

}  // namespace gui::widgets
