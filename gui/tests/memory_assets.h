// An asset source held in memory, for tests that hand the application its own files.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/assets.h"

namespace gui_test {

class MemoryAssets final : public gui::AssetSource {
 public:
  std::map<std::string, std::string, std::less<>> files;

  std::optional<std::string> load(std::string_view path) const override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::string> list(std::string_view prefix) const override {
    std::vector<std::string> out;
    for (const auto& [path, _] : files) {
      if (path.starts_with(prefix)) out.push_back(path);
    }
    return out;
  }
};

}  // namespace gui_test
