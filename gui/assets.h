// Where icons and other bundled files come from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // The bytes of `path`, or nothing when there is no such asset.
  virtual std::optional<std::string> load(std::string_view path) const = 0;
  // The paths that start with `prefix`.
  virtual std::vector<std::string> list(std::string_view prefix) const = 0;
};

}  // namespace gui
