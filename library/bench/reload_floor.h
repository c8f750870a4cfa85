// The catalogue calls a full reload of the photo list makes, run back to back: the floor that
// reload_sources (and the opening of a library, which ends with one) is measured against.
#pragma once

#include <benchmark/benchmark.h>

#include "catalog/catalog.h"
#include "catalog/lists.h"
#include "catalog/search.h"
#include "library/editor_state.h"
#include "library/photo_list.h"

namespace photo_app::library::bench {

inline void query_list(Library& l) {
  auto rows = catalog::query_photos(l.catalog, l.source, l.filter, photo_sort(l.sort));
  benchmark::DoNotOptimize(rows);
}
inline void query_folders(Library& l) {
  auto folders = catalog::folder_counts(l.catalog);
  benchmark::DoNotOptimize(folders);
}
inline void query_albums(Library& l) {
  auto albums = list_albums(l.catalog);
  benchmark::DoNotOptimize(albums);
}
inline void query_keywords(Library& l) {
  auto keywords = catalog::keyword_counts(l.catalog);
  benchmark::DoNotOptimize(keywords);
}
inline void query_counts(Library& l) {
  for (const Source& source : {Source(catalog::scope::All{}), Source(catalog::scope::LastImport{}),
                               Source(catalog::scope::Picked{}), Source(catalog::scope::Edited{}),
                               Source(catalog::scope::VirtualCopies{})}) {
    auto count = catalog::count_photos(l.catalog, source);
    benchmark::DoNotOptimize(count);
  }
}

inline void reload_floor(Library& l) {
  query_list(l);
  query_folders(l);
  query_albums(l);
  query_keywords(l);
  query_counts(l);
}

}  // namespace photo_app::library::bench
