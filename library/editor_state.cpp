#include "library/editor_state.h"

#include <algorithm>
#include <utility>

namespace photo_app::library {

bool Library::step_current(int step) {
  if (!current || photos.empty()) return false;
  const auto at = std::find_if(photos.begin(), photos.end(),
                               [&](const catalog::PhotoRow& row) { return row.id == *current; });
  if (at == photos.end()) return false;
  const auto last = static_cast<std::int64_t>(photos.size()) - 1;
  const std::int64_t index = std::clamp<std::int64_t>((at - photos.begin()) + step, 0, last);
  const std::int64_t id = photos[static_cast<std::size_t>(index)].id;
  current = id;
  selection = {id};
  anchor = id;
  return true;
}

Library fresh_library(catalog::Catalog catalog, SortOrder sort) {
  return Library{.catalog = std::move(catalog), .sort = sort};
}

}  // namespace photo_app::library
