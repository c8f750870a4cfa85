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

catalog::PhotoRow* Library::find_row(std::int64_t id) {
  const auto rebuild = [this] {
    row_index.at.clear();
    row_index.at.reserve(photos.size());
    for (std::size_t i = 0; i < photos.size(); ++i) row_index.at.try_emplace(photos[i].id, i);
    row_index.revision = list_revision;
    row_index.rows = photos.size();
    row_index.data = photos.data();
    row_index.built = true;
  };
  if (!row_index.built || row_index.revision != list_revision || row_index.rows != photos.size() ||
      row_index.data != photos.data()) {
    rebuild();
  }
  auto found = row_index.at.find(id);
  if (found != row_index.at.end() && photos[found->second].id != id) {
    // The rows moved without a new revision: never trust a stale index.
    rebuild();
    found = row_index.at.find(id);
  }
  return found == row_index.at.end() ? nullptr : &photos[found->second];
}

Library fresh_library(catalog::Catalog catalog, SortOrder sort) {
  return Library{.catalog = std::move(catalog), .sort = sort};
}

}  // namespace photo_app::library
