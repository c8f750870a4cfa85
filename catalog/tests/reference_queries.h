// The plain statements the catalogue's list queries are defined by, written out as text and
// kept apart from the code that runs the faster forms: a correlated keyword look-up per photo,
// every LIKE over every row, folders left-joined to their photos. Tests and benchmarks run both
// on one catalogue and expect the same rows in the same order.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/overload.h"
#include "catalog/collections.h"
#include "catalog/dynamic_sql.h"
#include "catalog/lists.h"
#include "catalog/search.h"
#include "catalog/text.h"

namespace photo_app::catalog::testing {

// The words of a search text as the plain statement takes them.
inline std::vector<std::string_view> reference_words(std::string_view text) {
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

inline void reference_rule_clauses(const Rules& rules, std::chrono::system_clock::time_point now,
                                   std::vector<sql::Sql>& clauses, std::vector<SqlValue>& params) {
  if (rules.min_rating > 0) {
    clauses.push_back("p.rating >= ?");
    params.emplace_back(std::int64_t{std::min<std::uint8_t>(rules.min_rating, 5)});
  }
  if (rules.flag && static_cast<int>(*rules.flag) <= 2) {
    clauses.push_back("p.flag = ?");
    params.emplace_back(stored_flag(*rules.flag));
  }
  if (rules.label && static_cast<int>(*rules.label) <= 5) {
    clauses.push_back("p.label = ?");
    params.emplace_back(static_cast<std::int64_t>(*rules.label));
  }
  if (std::string keyword = trim_white_space(rules.keyword); !keyword.empty()) {
    clauses.push_back(
        "EXISTS (SELECT 1 FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword\n"
        "             WHERE pk.photo = p.id AND k.name LIKE ? ESCAPE '\\')");
    params.emplace_back(like_pattern(keyword));
  }
  if (std::string camera = trim_white_space(rules.camera); !camera.empty()) {
    clauses.push_back("p.camera LIKE ? ESCAPE '\\'");
    params.emplace_back(like_pattern(camera));
  }
  if (rules.edited) {
    clauses.push_back("p.edited = ?");
    params.emplace_back(std::int64_t{*rules.edited ? 1 : 0});
  }
  if (rules.days) {
    const std::int64_t days = std::min(*rules.days, rules_days_limit);
    clauses.push_back("p.taken >= ?");
    params.emplace_back(format_local_timestamp(now - std::chrono::seconds(days * 86'400)));
  }
}

// The conditions of the scope as the plain statement words them.
inline base::Result<void, CatalogError> reference_scope_clauses(Catalog& catalog,
                                                                const PhotoScope& scope,
                                                                std::vector<sql::Sql>& clauses,
                                                                std::vector<SqlValue>& params) {
  using R = base::Result<void, CatalogError>;
  return std::visit(
      base::Overload{
          [](const scope::All&) -> R { return {}; },
          [&](const scope::LastImport&) -> R {
            clauses.push_back("p.batch = (SELECT MAX(id) FROM imports)");
            return {};
          },
          [&](const scope::Picked&) -> R {
            clauses.push_back("p.flag = 1");
            return {};
          },
          [&](const scope::Edited&) -> R {
            clauses.push_back("p.edited = 1");
            return {};
          },
          [&](const scope::VirtualCopies&) -> R {
            clauses.push_back("p.copy_of IS NOT NULL");
            return {};
          },
          [&](const scope::Folder& folder) -> R {
            clauses.push_back("p.folder = ?");
            params.emplace_back(folder.id);
            return {};
          },
          [&](const scope::Collection& c) -> R {
            auto collection = load_collection(catalog, c.id);
            if (!collection) return base::fail(std::move(collection.error()));
            if (!*collection) {
              clauses.push_back("0");
            } else if ((*collection)->smart) {
              reference_rule_clauses((*collection)->rules, catalog.now(), clauses, params);
            } else {
              clauses.push_back(
                  "EXISTS (SELECT 1 FROM collection_photos cp WHERE cp.photo = p.id AND "
                  "cp.collection = ?)");
              params.emplace_back(c.id);
            }
            return {};
          },
          [&](const scope::Keyword& keyword) -> R {
            clauses.push_back(
                "EXISTS (SELECT 1 FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword\n"
                "                     WHERE pk.photo = p.id AND k.name = ?)");
            params.emplace_back(keyword.name);
            return {};
          },
      },
      scope);
}

inline base::Result<PhotoFilter, CatalogError> reference_filter(Catalog& catalog,
                                                                const PhotoScope& scope,
                                                                const PhotoQuery& query,
                                                                PhotoSort sort) {
  PhotoFilter filter;
  filter.clauses.push_back("p.removed = 0");
  if (auto added = reference_scope_clauses(catalog, scope, filter.clauses, filter.params); !added) {
    return base::fail(std::move(added.error()));
  }
  for (std::string_view word : reference_words(query.text)) {
    filter.clauses.push_back(
        "(p.file_name LIKE ? ESCAPE '\\' OR p.camera LIKE ? ESCAPE '\\' OR p.lens LIKE ? ESCAPE "
        "'\\'\n"
        "              OR p.title LIKE ? ESCAPE '\\' OR p.caption LIKE ? ESCAPE '\\'\n"
        "              OR EXISTS (SELECT 1 FROM photo_keywords pk JOIN keywords k ON k.id = "
        "pk.keyword\n"
        "                         WHERE pk.photo = p.id AND k.name LIKE ? ESCAPE '\\'))");
    const std::string pattern = like_pattern(word);
    for (int i = 0; i < 6; ++i) filter.params.emplace_back(pattern);
  }
  if (query.min_rating != 0) {
    filter.clauses.push_back("p.rating >= ?");
    filter.params.emplace_back(std::int64_t{query.min_rating});
  }
  if (query.flag == FlagFilter::Picked) filter.clauses.push_back("p.flag = 1");
  if (query.flag == FlagFilter::Rejected) filter.clauses.push_back("p.flag = -1");
  if (query.flag == FlagFilter::NotRejected) filter.clauses.push_back("p.flag <> -1");
  if (query.label != 255) {
    filter.clauses.push_back("p.label = ?");
    filter.params.emplace_back(std::int64_t{query.label});
  }
  if (query.edited) filter.clauses.push_back("p.edited = 1");
  filter.order = photo_sort_order(sort);
  return filter;
}

// The photo list of the plain statement.
inline base::Result<std::vector<PhotoRow>, CatalogError> reference_query(Catalog& catalog,
                                                                         const PhotoScope& scope,
                                                                         const PhotoQuery& query,
                                                                         PhotoSort sort) {
  auto filter = reference_filter(catalog, scope, query, sort);
  if (!filter) return base::fail(std::move(filter.error()));
  return select_photo_rows(catalog, filter->clauses, filter->params, filter->order);
}

// The count of the plain statement.
inline base::Result<std::int64_t, CatalogError> reference_count(Catalog& catalog,
                                                                const PhotoScope& scope) {
  std::vector<sql::Sql> clauses{"p.removed = 0"};
  std::vector<SqlValue> params;
  if (auto added = reference_scope_clauses(catalog, scope, clauses, params); !added) {
    return base::fail(std::move(added.error()));
  }
  sql::SqlBuilder text("SELECT COUNT(*) FROM photos p WHERE ");
  text.append_joined(clauses, " AND ");
  auto statement = catalog.connection().prepare_uncached(text);
  if (!statement) return base::fail(CatalogError(std::move(statement.error())));
  if (auto bound = bind_dynamic_params(*statement, params); !bound) {
    return base::fail(CatalogError(std::move(bound.error())));
  }
  auto row = statement->step();
  if (!row) return base::fail(CatalogError(std::move(row.error())));
  auto count = statement->column_int(0);
  if (!count) return base::fail(CatalogError(std::move(count.error())));
  return *count;
}

inline constexpr sql::Sql reference_keyword_counts_sql =
    "SELECT k.name, COUNT(p.id) FROM keywords k\n"
    "             JOIN photo_keywords pk ON pk.keyword = k.id\n"
    "             JOIN photos p ON p.id = pk.photo AND p.removed = 0\n"
    "             GROUP BY k.id ORDER BY k.name COLLATE NOCASE";

inline constexpr sql::Sql reference_folder_counts_sql =
    "SELECT f.id, f.path, f.name, COUNT(p.id) FROM folders f\n"
    "             LEFT JOIN photos p ON p.folder = f.id AND p.removed = 0\n"
    "             GROUP BY f.id HAVING COUNT(p.id) > 0 ORDER BY f.name COLLATE NOCASE, f.path";

// Every row of a statement, each column as text ("NULL" for null), one line per row: for
// comparing the rows of two statements whatever their columns.
inline base::Result<std::vector<std::string>, sql::SqliteFailure> rows_as_text(
    sql::Statement& statement) {
  std::vector<std::string> rows;
  for (;;) {
    auto row = statement.step();
    if (!row) return base::fail(std::move(row.error()));
    if (!*row) return rows;
    std::string line;
    for (int c = 0; c < statement.column_count(); ++c) {
      if (c > 0) line += '|';
      auto text = statement.column_text(c);
      if (text) {
        line += *text;
      } else if (auto number = statement.column_int(c)) {
        line += std::to_string(*number);
      } else {
        line += "NULL";
      }
    }
    rows.push_back(std::move(line));
  }
}

}  // namespace photo_app::catalog::testing
