#include "catalog/search.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "base/overload.h"
#include "catalog/collections.h"
#include "catalog/search_index.h"
#include "catalog/text.h"

namespace photo_app::catalog {

namespace {

constexpr std::array<std::string_view, 6> sort_names = {"taken_newest", "taken_oldest", "name",
                                                        "edited",       "rating",       "label"};

// Photos the keyword rule may find before it stops leading the statement: beyond one in eight
// of the library, reading each of them costs more than testing the other rules on the ordered
// index first (100,000 photos: a keyword on half of them 390 against 170 ms, one on 1 % 19
// against 108 ms).
constexpr std::int64_t keyword_lead_share = 8;

// With other rules beside it, the keyword rule stops leading when its list is long. The list's
// length is counted up to the limit only, through the keyword index.
base::Result<void, CatalogError> choose_keyword_rule_form(Catalog& catalog, const Rules& rules,
                                                          std::vector<sql::Sql>& clauses,
                                                          std::size_t first) {
  auto keyword = std::find_if(clauses.begin() + static_cast<std::ptrdiff_t>(first), clauses.end(),
                              [](sql::Sql c) { return c.text() == keyword_rule_clause.text(); });
  if (keyword == clauses.end() || clauses.size() - first < 2) return {};
  sql::Connection& connection = catalog.connection();
  auto size = connection.prepare("SELECT COALESCE(MAX(id), 0) FROM photos");
  if (!size) return base::fail(CatalogError(std::move(size.error())));
  auto row = size->step();
  if (!row) return base::fail(CatalogError(std::move(row.error())));
  auto photos = size->column_int(0);
  if (!photos) return base::fail(CatalogError(std::move(photos.error())));
  const std::int64_t limit = std::max<std::int64_t>(*photos / keyword_lead_share, 0);
  // The rule's own list counts the links, so the statement that follows finds it already read
  // when the data is still the same.
  auto beyond = connection.prepare("SELECT photo_keyword_links_beyond(?1, ?2)");
  if (!beyond) return base::fail(CatalogError(std::move(beyond.error())));
  row = beyond->bind(1, like_pattern(trim_white_space(rules.keyword))).bind(2, limit).step();
  if (!row) return base::fail(CatalogError(std::move(row.error())));
  auto more = beyond->column_int(0);
  if (!more) return base::fail(CatalogError(std::move(more.error())));
  if (*more != 0) *keyword = keyword_rule_test_clause;
  return {};
}

base::Result<void, CatalogError> collection_clauses(Catalog& catalog, std::int64_t id,
                                                    std::vector<sql::Sql>& clauses,
                                                    std::vector<SqlValue>& params) {
  auto collection = load_collection(catalog, id);
  if (!collection) return base::fail(std::move(collection.error()));
  if (!*collection) {
    clauses.push_back("0");
  } else if ((*collection)->smart) {
    const std::size_t first = clauses.size();
    rule_clauses((*collection)->rules, catalog.now(), clauses, params);
    if (auto chosen = choose_keyword_rule_form(catalog, (*collection)->rules, clauses, first);
        !chosen) {
      return chosen;
    }
  } else {
    clauses.push_back(
        "EXISTS (SELECT 1 FROM collection_photos cp WHERE cp.photo = p.id AND cp.collection = ?)");
    params.emplace_back(id);
  }
  return {};
}

// Each word must occur in the file name, camera, lens, title, caption or a keyword name. LIKE
// folds ASCII letters only; the pattern's wildcards are escaped, so every character of the
// word stands for itself. A keyword matches through the list of photos of the keyword ids
// whose names match, made once per statement.
//
// Words long enough for the search index first narrow the candidates through it in one
// full-text query; the LIKE clauses stay and decide, so the rows are those of the clauses
// alone. The index is left out when this connection cannot trust it, and when a word's pattern
// is too long for LIKE: that failure must still come from the rows LIKE would have seen.
base::Result<void, CatalogError> text_clauses(Catalog& catalog, std::string_view text,
                                              std::vector<sql::Sql>& clauses,
                                              std::vector<SqlValue>& params) {
  const std::vector<std::string_view> words = search_words(text);
  if (words.empty()) return {};
  auto state = search_index_state(catalog);
  if (!state) return base::fail(std::move(state.error()));
  if (*state == SearchIndexState::Ready) {
    const auto pattern_limit = static_cast<std::size_t>(
        sqlite3_limit(catalog.connection().handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
    const bool patterns_fit = std::all_of(words.begin(), words.end(), [&](std::string_view w) {
      return like_pattern(w).size() <= pattern_limit;
    });
    std::optional<std::string> match = search_match_query(words);
    if (match && patterns_fit) {
      clauses.push_back(search_index_clause);
      params.emplace_back(std::move(*match));
    }
  }
  for (std::string_view word : words) {
    clauses.push_back(search_word_clause);
    const std::string pattern = like_pattern(word);
    for (int i = 0; i < 6; ++i) params.emplace_back(pattern);
  }
  return {};
}

}  // namespace

std::vector<std::string_view> search_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size() && words.size() < max_search_words;) {
    const std::size_t at = pos;
    if (is_unicode_white_space(decode_utf8(text, pos))) {
      if (at > start) words.push_back(text.substr(start, at - start));
      start = pos;
    }
  }
  if (start < text.size() && words.size() < max_search_words) words.push_back(text.substr(start));
  return words;
}

std::string_view photo_sort_name(PhotoSort sort) {
  const auto index = static_cast<std::size_t>(sort);
  return index < sort_names.size() ? sort_names[index] : sort_names[0];
}

std::optional<PhotoSort> photo_sort_from_name(std::string_view name) {
  for (std::size_t i = 0; i < sort_names.size(); ++i) {
    if (sort_names[i] == name) return static_cast<PhotoSort>(i);
  }
  return std::nullopt;
}

sql::Sql photo_sort_order(PhotoSort sort) {
  switch (sort) {
    case PhotoSort::TakenOldest:
      return "p.taken ASC, p.file_name COLLATE NOCASE, p.id";
    case PhotoSort::Name:
      return "p.file_name COLLATE NOCASE, p.id";
    case PhotoSort::Edited:
      return "p.edited_at DESC, p.taken DESC, p.id";
    case PhotoSort::Rating:
      return "p.rating DESC, p.taken DESC, p.id";
    case PhotoSort::Label:
      // Unlabelled photos (0) after purple (5).
      return "CASE p.label WHEN 0 THEN 9 ELSE p.label END, p.taken DESC, p.id";
    case PhotoSort::TakenNewest:
      break;
  }
  return "p.taken DESC, p.file_name COLLATE NOCASE, p.id";
}

base::Result<void, CatalogError> scope_clauses(Catalog& catalog, const PhotoScope& scope,
                                               std::vector<sql::Sql>& clauses,
                                               std::vector<SqlValue>& params) {
  return std::visit(
      base::Overload{
          [](const scope::All&) -> base::Result<void, CatalogError> { return {}; },
          [&](const scope::LastImport&) -> base::Result<void, CatalogError> {
            clauses.push_back("p.batch = (SELECT MAX(id) FROM imports)");
            return {};
          },
          [&](const scope::Picked&) -> base::Result<void, CatalogError> {
            clauses.push_back("p.flag = 1");
            return {};
          },
          [&](const scope::Edited&) -> base::Result<void, CatalogError> {
            clauses.push_back("p.edited = 1");
            return {};
          },
          [&](const scope::VirtualCopies&) -> base::Result<void, CatalogError> {
            clauses.push_back("p.copy_of IS NOT NULL");
            return {};
          },
          [&](const scope::Folder& folder) -> base::Result<void, CatalogError> {
            clauses.push_back("p.folder = ?");
            params.emplace_back(folder.id);
            return {};
          },
          [&](const scope::Collection& collection) -> base::Result<void, CatalogError> {
            return collection_clauses(catalog, collection.id, clauses, params);
          },
          [&](const scope::Keyword& keyword) -> base::Result<void, CatalogError> {
            // The name compares under the column's NOCASE collation, as a join on it would.
            clauses.push_back(keyword_scope_clause);
            params.emplace_back(keyword.name);
            return {};
          },
      },
      scope);
}

base::Result<PhotoFilter, CatalogError> build_photo_filter(Catalog& catalog,
                                                           const PhotoScope& scope,
                                                           const PhotoQuery& query,
                                                           PhotoSort sort) {
  PhotoFilter filter;
  filter.clauses.push_back(not_removed_clause);
  if (auto added = scope_clauses(catalog, scope, filter.clauses, filter.params); !added) {
    return base::fail(std::move(added.error()));
  }
  if (auto searched = text_clauses(catalog, query.text, filter.clauses, filter.params); !searched) {
    return base::fail(std::move(searched.error()));
  }
  if (query.min_rating != 0) {
    filter.clauses.push_back("p.rating >= ?");
    filter.params.emplace_back(std::int64_t{query.min_rating});
  }
  switch (query.flag) {
    case FlagFilter::Picked:
      filter.clauses.push_back("p.flag = 1");
      break;
    case FlagFilter::Rejected:
      filter.clauses.push_back("p.flag = -1");
      break;
    case FlagFilter::NotRejected:
      filter.clauses.push_back("p.flag <> -1");
      break;
    case FlagFilter::Any:
      break;
  }
  if (query.label != 255) {
    filter.clauses.push_back("p.label = ?");
    filter.params.emplace_back(std::int64_t{query.label});
  }
  if (query.edited) filter.clauses.push_back("p.edited = 1");
  filter.order = photo_sort_order(sort);
  return filter;
}

base::Result<std::vector<PhotoRow>, CatalogError> select_photo_rows(
    Catalog& catalog, std::span<const sql::Sql> clauses, std::span<const SqlValue> params,
    sql::Sql order) {
  sql::SqlBuilder text(
      "SELECT p.id, p.path, p.file_name, p.width, p.height, p.rating, p.flag, p.label, "
      "p.edited,\n"
      "                    p.taken, p.copy_name, p.thumb\n"
      "             FROM photos p WHERE ");
  text.append_joined(clauses, " AND ").append(" ORDER BY ").append(order);
  auto statement = catalog.connection().prepare_uncached(text);
  if (!statement) return base::fail(CatalogError(std::move(statement.error())));
  if (auto bound = bind_dynamic_params(*statement, params); !bound) {
    return base::fail(CatalogError(std::move(bound.error())));
  }
  return read_photo_rows(*statement);
}

base::Result<std::vector<PhotoRow>, CatalogError> query_photos(Catalog& catalog,
                                                               const PhotoScope& scope,
                                                               const PhotoQuery& query,
                                                               PhotoSort sort) {
  auto filter = build_photo_filter(catalog, scope, query, sort);
  if (!filter) return base::fail(std::move(filter.error()));
  return select_photo_rows(catalog, filter->clauses, filter->params, filter->order);
}

base::Result<std::uint32_t, CatalogError> count_photos(Catalog& catalog, const PhotoScope& scope) {
  std::vector<sql::Sql> clauses{not_removed_clause};
  std::vector<SqlValue> params;
  if (auto added = scope_clauses(catalog, scope, clauses, params); !added) {
    return base::fail(std::move(added.error()));
  }
  return count_photo_rows(catalog, clauses, params);
}

base::Result<std::uint32_t, CatalogError> count_photo_rows(Catalog& catalog,
                                                           std::span<const sql::Sql> clauses,
                                                           std::span<const SqlValue> params) {
  sql::SqlBuilder text("SELECT COUNT(*) FROM photos p WHERE ");
  text.append_joined(clauses, " AND ");
  auto statement = catalog.connection().prepare_uncached(text);
  if (!statement) return base::fail(CatalogError(std::move(statement.error())));
  if (auto bound = bind_dynamic_params(*statement, params); !bound) {
    return base::fail(CatalogError(std::move(bound.error())));
  }
  auto row = statement->step();
  if (!row) return base::fail(CatalogError(std::move(row.error())));
  if (!*row) {
    return base::fail(CatalogError(sql::SqliteFailure{SQLITE_MISMATCH, "the count gave no row"}));
  }
  auto count = statement->column_int(0);
  if (!count) return base::fail(CatalogError(std::move(count.error())));
  if (*count < 0 || *count > std::numeric_limits<std::uint32_t>::max()) {
    return base::fail(CatalogError(sql::SqliteFailure{
        SQLITE_MISMATCH, fmt::format("the count {} does not fit 32 bits unsigned", *count)}));
  }
  return static_cast<std::uint32_t>(*count);
}

}  // namespace photo_app::catalog
