// A photo's keyword links as the catalogue writes them: cleaned names, keyword rows made on
// first use (in the letter case first given), one link per keyword. Used by the photo writes;
// runs inside the caller's transaction.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "catalog/error.h"
#include "catalog/sqlite.h"

namespace photo_app::catalog {

// The names a photo stores of the keywords given: cleaned, empty ones skipped, the first 1000
// kept (duplicates counted).
std::vector<std::string> stored_keywords(std::span<const std::string> keywords);

// Replaces one photo's links by links to the keywords of these names (stored_keywords).
// Fails with Sqlite.
base::Result<void, CatalogError> replace_keyword_links(sql::Connection& connection, std::int64_t id,
                                                       const std::vector<std::string>& names);

// The same for many photos at once, each with its names (stored_keywords): missing keyword
// rows are made in the order the names first come, photo after photo, exactly as photo-by-photo
// replacing would make them; the links then go in by keyword, which keeps the keyword index's
// writes together. Fails with Sqlite.
base::Result<void, CatalogError> replace_keyword_links(
    sql::Connection& connection, std::span<const std::int64_t> ids,
    std::span<const std::vector<std::string>> names);

}  // namespace photo_app::catalog
