/*
 * Steps the current photo through the list, finds rows by id through an index rebuilt on demand,
 * and keeps previews within a byte budget. In the cache a map holds the entries and a list their
 * order, each entry storing its own list position. Both `ask` and `put` move an id to the back,
 * and eviction takes from the front.
 */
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
  // Signed arithmetic lets a step back pass below zero before the clamp: from row 1 of 5, -3 gives
  // -2 and lands on 0, while +9 gives 10 and lands on 4.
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
    // An id already present is left alone, so a duplicate keeps its first row.
    for (std::size_t i = 0; i < photos.size(); ++i) row_index.at.try_emplace(photos[i].id, i);
    row_index.revision = list_revision;
    row_index.rows = photos.size();
    row_index.data = photos.data();
    row_index.built = true;
  };
  // The row count must match for the stored positions to stay within `photos` when they are used
  // below.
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

const CachedThumbnail* ThumbnailCache::ask(std::int64_t id) {
  const auto found = entries_.find(id);
  if (found == entries_.end()) return nullptr;
  // Splicing relinks the node without invalidating iterators, so the stored `at` stays good.
  order_.splice(order_.end(), order_, found->second.at);
  return &found->second.thumb;
}

std::vector<ThumbnailCache::Picture> ThumbnailCache::put(std::int64_t id, CachedThumbnail thumb) {
  std::vector<Picture> left;
  // Measured before `thumb` is moved from; an entry without a picture counts as 0 bytes.
  const std::size_t bytes = thumb.image ? thumb.image->pixels.size() : 0;
  auto [at, added] = entries_.try_emplace(id);
  if (added) {
    at->second.at = order_.insert(order_.end(), id);
  } else {
    order_.splice(order_.end(), order_, at->second.at);
    if (const Picture& old = at->second.thumb.image) {
      bytes_ -= old->pixels.size();
      // Putting the same picture again is not reported as leaving, since the cache still holds it.
      if (old != thumb.image) left.push_back(old);
    }
  }
  at->second.thumb = std::move(thumb);
  bytes_ += bytes;
  // The newest entry stays even alone over the budget: it is the one being shown.
  while (bytes_ > budget_ && order_.front() != id) {
    // With a budget of 100 and pictures of 60 and 30, adding 40 makes 130; the 60 goes and 70
    // remain.
    const auto oldest = entries_.find(order_.front());
    if (Picture& image = oldest->second.thumb.image) {
      bytes_ -= image->pixels.size();
      left.push_back(std::move(image));
    }
    order_.pop_front();
    entries_.erase(oldest);
  }
  return left;
}

}  // namespace photo_app::library
