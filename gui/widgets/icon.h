// Icons by name: the library's own outline icons (24-unit grid, drawn in "currentColor"),
// embedded in the program and served to the window as "icons/<name>.svg". An icon element
// is 16 px square and drawn in the text colour of its place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/assets.h"
#include "gui/element.h"
#include "gui/shared_string.h"
#include "gui/style.h"
#include "gui/styled.h"
#include "gui/svg.h"

namespace gui::widgets {

enum class IconName : std::uint8_t {
  Aperture,
  ArrowUpDown,
  BookOpen,
  Camera,
  Check,
  ChevronDown,
  ChevronLeft,
  ChevronRight,
  ChevronUp,
  ChevronsUpDown,
  Circle,
  CircleAlert,
  CircleCheck,
  CircleDot,
  CircleQuestionMark,
  Clock,
  Contrast,
  Copy,
  Crop,
  Download,
  Ellipsis,
  ExternalLink,
  Eye,
  EyeOff,
  FileText,
  Flag,
  Folder,
  FolderOpen,
  FolderPlus,
  Funnel,
  House,
  Image,
  ImagePlus,
  Images,
  Inbox,
  Info,
  LayoutGrid,
  LayoutTemplate,
  Lock,
  LockOpen,
  MapPin,
  Maximize2,
  Menu,
  Minus,
  Monitor,
  Moon,
  Palette,
  Pause,
  Play,
  Plus,
  Redo2,
  RotateCcw,
  RotateCw,
  Search,
  Settings,
  SlidersHorizontal,
  Square,
  Star,
  Sun,
  Tag,
  Trash,
  TriangleAlert,
  Undo2,
  X,
  ZoomIn,
  ZoomOut,
};

// Every name, in the order of the enumeration.
std::span<const IconName> all_icon_names();
// "chevron-down".
std::string_view icon_file_name(IconName name);
// "icons/chevron-down.svg", the asset path the window draws it from.
SharedString icon_asset_path(IconName name);
// The name whose asset path is `path`, if the set has one.
std::optional<IconName> icon_name_from_path(std::string_view path);

// The embedded icon set as an asset source. `fallback`, when given, answers every path the
// set does not have (the application's own assets), and its listings are merged in.
class IconAssets final : public AssetSource {
 public:
  explicit IconAssets(std::unique_ptr<AssetSource> fallback = nullptr)
      : fallback_(std::move(fallback)) {}
  std::optional<std::string> load(std::string_view path) const override;
  std::vector<std::string> list(std::string_view prefix) const override;

 private:
  std::unique_ptr<AssetSource> fallback_;
};

// `icon(IconName::X)` or `icon_path("icons/x.svg")`, a 16 px square unless sized otherwise.
// An icon is its svg element itself: a child icon adds no component around it, and pages
// draw dozens a frame. The svg element is made at the first style set on the icon, or when
// it is laid out: until then an icon is its path alone, cheap to make, move and drop (a
// control that takes an icon and sizes it itself keeps only the path).
class Icon final : public Element, public Styled<Icon> {
 public:
  explicit Icon(SharedString path) noexcept : path_(std::move(path)) {}
  Icon(Icon&& other) noexcept;
  Icon& operator=(Icon&& other) noexcept;
  ~Icon() override;

  Style& style() { return svg().style(); }
  // The svg element alone.
  AnyElement render(Window& window, App& app) &&;
  // The asset path, while no style has been set on this icon (nothing after).
  const SharedString* unstyled_path() const { return built_ ? nullptr : &path_; }

  LayoutId request_layout(Window& window, App& app) override {
    return svg().request_layout(window, app);
  }
  void prepaint(Bounds<Pixels> bounds, Window& window, App& app) override {
    svg().prepaint(bounds, window, app);
  }
  void paint(Bounds<Pixels> bounds, Window& window, App& app) override {
    svg().paint(bounds, window, app);
  }

 private:
  Svg& svg() {
    if (!built_) build();
    return svg_;
  }
  // The svg element of the path: 16 px square, not shrinking.
  void build();

  union {
    SharedString path_;  // until built
    Svg svg_;            // from then on
  };
  bool built_ = false;
};

inline Icon icon(IconName name) {
  return Icon(icon_asset_path(name));
}
inline Icon icon_path(SharedString path) {
  return Icon(std::move(path));
}

namespace detail {
struct EmbeddedIcon {
  std::string_view name;
  std::string_view svg;
};
// One per file of gui/widgets/icons, generated at build time.
std::span<const EmbeddedIcon> embedded_icons();
}  // namespace detail

}  // namespace gui::widgets
