// The plain statements the catalogue's list queries are defined by, kept apart from the code
// that runs the faster forms: a correlated keyword look-up per photo, every LIKE over every row,
// folders left-joined to their photos, no search index. Each plain statement is the faster one
// with every faster condition replaced by its plain text (all others are the same in both).
// Tests and benchmarks run both on one catalogue and expect the same rows in the same order.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/collections.h"
#include "catalog/dynamic_sql.h"
#include "catalog/lists.h"
#include "catalog/search.h"

namespace photo_app::catalog::testing {

struct PlainForm {
  std::string_view faster;
  sql::Sql plain;
};

// Conditions that name photo_keywords or the search index, and the planner's hint on `removed`:
// each has its plain form here.
inline const std::array<PlainForm, 5> plain_forms = {{
    {not_removed_clause.text(), "p.removed = 0"},
    {keyword_scope_clause.text(),
     "EXISTS (SELECT 1 FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword\n"
     "                     WHERE pk.photo = p.id AND k.name = ?)"},
    {search_word_clause.text(),
     "(p.file_name LIKE ? ESCAPE '\\' OR p.camera LIKE ? ESCAPE '\\' OR p.lens LIKE ? ESCAPE '\\'\n"
     "              OR p.title LIKE ? ESCAPE '\\' OR p.caption LIKE ? ESCAPE '\\'\n"
     "              OR EXISTS (SELECT 1 FROM photo_keywords pk JOIN keywords k ON k.id = "
     "pk.keyword\n"
     "                         WHERE pk.photo = p.id AND k.name LIKE ? ESCAPE '\\'))"},
    {keyword_rule_clause.text(),
     "EXISTS (SELECT 1 FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword\n"
     "             WHERE pk.photo = p.id AND k.name LIKE ? ESCAPE '\\')"},
    {keyword_rule_test_clause.text(),
     "EXISTS (SELECT 1 FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword\n"
     "             WHERE pk.photo = p.id AND k.name LIKE ? ESCAPE '\\')"},
}};

// The conditions and parameters with the search index's condition left out and every other
// faster condition in its plain form. Fails when a condition names the keyword links (or their
// rule function) or the search index but has no plain form: the comparison would otherwise set a
// faster form beside itself.
inline base::Result<void, CatalogError> make_plain(std::vector<sql::Sql>& clauses,
                                                   std::vector<SqlValue>& params) {
  std::vector<sql::Sql> plain_clauses;
  std::vector<SqlValue> plain_params;
  std::size_t param = 0;
  for (sql::Sql clause : clauses) {
    const std::string_view text = clause.text();
    const auto marks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '?'));
    if (text == search_index_clause.text()) {
      param += marks;
      continue;
    }
    auto form = std::find_if(plain_forms.begin(), plain_forms.end(),
                             [&](const PlainForm& f) { return f.faster == text; });
    if (form != plain_forms.end()) {
      plain_clauses.push_back(form->plain);
    } else if (text.find("photo_keyword") != std::string_view::npos ||
               text.find("photo_search") != std::string_view::npos) {
      return base::fail(CatalogError(sql::SqliteFailure{1, "no plain form for a condition"}));
    } else {
      plain_clauses.push_back(clause);
    }
    for (std::size_t i = 0; i < marks; ++i) plain_params.push_back(params[param++]);
  }
  clauses = std::move(plain_clauses);
  params = std::move(plain_params);
  return {};
}

// The photo list of the plain statement.
inline base::Result<std::vector<PhotoRow>, CatalogError> reference_query(Catalog& catalog,
                                                                         const PhotoScope& scope,
                                                                         const PhotoQuery& query,
                                                                         PhotoSort sort) {
  auto filter = build_photo_filter(catalog, scope, query, sort);
  if (!filter) return base::fail(std::move(filter.error()));
  if (auto plain = make_plain(filter->clauses, filter->params); !plain) {
    return base::fail(std::move(plain.error()));
  }
  return select_photo_rows(catalog, filter->clauses, filter->params, filter->order);
}

// The count of the plain statement.
inline base::Result<std::uint32_t, CatalogError> reference_count(Catalog& catalog,
                                                                 const PhotoScope& scope) {
  std::vector<sql::Sql> clauses{"p.removed = 0"};
  std::vector<SqlValue> params;
  if (auto added = scope_clauses(catalog, scope, clauses, params); !added) {
    return base::fail(std::move(added.error()));
  }
  if (auto plain = make_plain(clauses, params); !plain) return base::fail(std::move(plain.error()));
  return count_photo_rows(catalog, clauses, params);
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
