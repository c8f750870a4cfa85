// The photo list of the current source, filter and sort order, and the sources list beside it
// (folders, albums with counts, keywords, the fixed entries' counts): the full reload, the live
// refresh while an import adds photos, the selection repair, and the commands of the filter
// buttons, colour chips, sort menu and the compare and survey views. UI thread only; failures
// to read browsing data are logged or dropped, never shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/lists.h"
#include "catalog/search.h"
#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library {

// New rows of a live refresh are read at most this many ids per statement.
inline constexpr std::size_t kRefreshChunk = 500;

// The catalogue's order for a sort order.
catalog::PhotoSort photo_sort(SortOrder sort);

// Rebuilds the list, folders, albums, keywords and counts, then repairs the selection and the
// current photo. A failed list query is logged and keeps the previous list.
void reload_sources(Library& library, LibraryHost& host);

// The live refresh: one id query; new rows read in chunks, rows in memory reused.
void refresh_photo_list(EditorState& editor, LibraryHost& host);

// The ids of the list query, in list order. Fails with Sqlite.
base::Result<std::vector<std::int64_t>, catalog::CatalogError> query_photo_ids(
    catalog::Catalog& catalog, const Source& source, const PhotoFilter& filter, SortOrder sort);

// The rows of the ids (not removed ones), read kRefreshChunk ids per statement, by id. A failed
// chunk fails the whole read. Fails with Sqlite.
base::Result<std::vector<catalog::PhotoRow>, catalog::CatalogError> read_rows_by_id(
    catalog::Catalog& catalog, std::span<const std::int64_t> ids);

// The photos of a source without filters; 0 when the catalogue fails.
std::uint32_t search_count_query(catalog::Catalog& catalog, const Source& source);

// Albums and smart albums by name (letter case ignored), then id, each with its count; empty
// when any read fails.
std::vector<catalog::Collection> list_albums(catalog::Catalog& catalog);

// The five filter buttons of the library view.
enum class FilterButton : std::uint8_t {
  All,       // "f-all": every filter off, the search text kept
  Picked,    // "f-picked"
  Three,     // "f-three": 3 stars and up
  Edited,    // "f-edited"
  Rejected,  // "f-rejected": not used
};
void apply_filter_button(EditorState& editor, LibraryHost& host, FilterButton button);
// A colour-label chip: that label only, or every label again when it was the one shown.
void toggle_label_filter(EditorState& editor, LibraryHost& host, std::uint8_t label);
// A sort menu entry: the library's order (when one is open) and the preference for the next.
void choose_sort(EditorState& editor, LibraryHost& host, SortOrder sort);
// "Take out of this view" on a tile of the compare or survey view.
void take_out_of_view(EditorState& editor, LibraryHost& host, std::int64_t photo);
// A scroll over the zoomed compare view, in pixels of a tile of width × height.
void pan_compare_zoom(EditorState& editor, LibraryHost& host, float dx, float width, float dy,
                      float height);

// Indices into `folders` in path order, component by component, so that each folder comes
// directly before the folders inside it.
std::vector<std::size_t> folder_order(std::span<const catalog::FolderCount> folders);

}  // namespace photo_app::library
