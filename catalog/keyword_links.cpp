#include "catalog/keyword_links.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "catalog/dynamic_sql.h"
#include "catalog/photos.h"
#include "catalog/text.h"

namespace photo_app::catalog {

namespace {

// A JSON array of texts that are valid UTF-8.
std::string json_string_array(std::span<const std::string> texts) {
  std::string out = "[";
  for (const std::string& text : texts) {
    if (out.size() > 1) out += ',';
    out += '"';
    for (char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (byte < 0x20) {
        out += fmt::format("\\u{:04x}", byte);
      } else {
        out += c;
      }
    }
    out += '"';
  }
  out += ']';
  return out;
}

std::string json_integer_array(std::span<const std::int64_t> values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += fmt::format("{}", values[i]);
  }
  return out + "]";
}

// Makes the keyword rows of the names that have none, in list order; returns how many.
base::Result<std::int64_t, CatalogError> make_keywords(sql::Connection& connection,
                                                       const std::string& list) {
  auto insert = connection.prepare(
      "INSERT OR IGNORE INTO keywords (name) SELECT value FROM json_each(?1) ORDER BY key");
  if (!insert) return base::fail(CatalogError(std::move(insert.error())));
  auto inserted = insert->bind(1, list).execute();
  if (!inserted) return base::fail(CatalogError(std::move(inserted.error())));
  return *inserted;
}

}  // namespace

std::vector<std::string> stored_keywords(std::span<const std::string> keywords) {
  std::vector<std::string> names;
  for (const std::string& given : keywords) {
    if (names.size() == keywords_per_photo) break;
    if (std::optional<std::string> name = clean_keyword(given)) names.push_back(std::move(*name));
  }
  return names;
}

base::Result<void, CatalogError> replace_keyword_links(sql::Connection& connection, std::int64_t id,
                                                       const std::vector<std::string>& names) {
  if (auto cleared = execute_with_id(connection, "DELETE FROM photo_keywords WHERE photo = ?1", id);
      !cleared) {
    return base::fail(CatalogError(std::move(cleared.error())));
  }
  if (names.empty()) return {};

  // All names travel as one bound JSON array, so a photo's keywords cost one statement when
  // they exist already. The NOCASE collation of keywords.name makes the join ignore letter
  // case, and a repeated name adds no second link.
  const std::string list = json_string_array(names);
  const auto link = [&]() -> base::Result<std::int64_t, CatalogError> {
    auto statement = connection.prepare(
        "INSERT OR IGNORE INTO photo_keywords (photo, keyword) "
        "SELECT ?1, k.id FROM json_each(?2) AS j JOIN keywords k ON k.name = j.value");
    if (!statement) return base::fail(CatalogError(std::move(statement.error())));
    auto done = statement->bind(1, id).bind(2, list).execute();
    if (!done) return base::fail(CatalogError(std::move(done.error())));
    return *done;
  };
  auto linked = link();
  if (!linked) return base::fail(std::move(linked.error()));
  // Fewer links than names: some keyword is new (or a name was repeated). New rows are made
  // in list order, so of two spellings of a new keyword the first is kept.
  if (*linked < static_cast<std::int64_t>(names.size())) {
    auto made = make_keywords(connection, list);
    if (!made) return base::fail(std::move(made.error()));
    if (*made > 0) {
      if (auto again = link(); !again) return base::fail(std::move(again.error()));
    }
  }
  return {};
}

base::Result<void, CatalogError> replace_keyword_links(
    sql::Connection& connection, std::span<const std::int64_t> ids,
    std::span<const std::vector<std::string>> names) {
  {
    auto cleared = connection.prepare(
        "DELETE FROM photo_keywords WHERE photo IN (SELECT value FROM json_each(?1))");
    if (!cleared) return base::fail(CatalogError(std::move(cleared.error())));
    if (auto done = cleared->bind(1, json_integer_array(ids)).execute(); !done) {
      return base::fail(CatalogError(std::move(done.error())));
    }
  }

  // Each keyword once, in the spelling and the order it first comes: letter case is judged as
  // the NOCASE collation judges it.
  std::vector<std::string> distinct;
  std::unordered_map<std::string, std::size_t> index_of;
  std::vector<std::vector<std::size_t>> uses(names.size());
  for (std::size_t p = 0; p < names.size(); ++p) {
    for (const std::string& name : names[p]) {
      auto [it, added] = index_of.try_emplace(fold_ascii(name), distinct.size());
      if (added) distinct.push_back(name);
      uses[p].push_back(it->second);
    }
  }
  if (distinct.empty()) return {};
  const std::string list = json_string_array(distinct);
  if (auto made = make_keywords(connection, list); !made) {
    return base::fail(std::move(made.error()));
  }

  std::vector<std::int64_t> keyword_ids(distinct.size(), 0);
  {
    auto found = connection.prepare(
        "SELECT j.key, k.id FROM json_each(?1) AS j JOIN keywords k ON k.name = j.value");
    if (!found) return base::fail(CatalogError(std::move(found.error())));
    found->bind(1, list);
    for (;;) {
      auto row = found->step();
      if (!row) return base::fail(CatalogError(std::move(row.error())));
      if (!*row) break;
      auto at = found->column_int(0);
      auto id = found->column_int(1);
      if (!at || !id) return base::fail(CatalogError(std::move(!at ? at.error() : id.error())));
      if (*at >= 0 && static_cast<std::size_t>(*at) < keyword_ids.size()) {
        keyword_ids[static_cast<std::size_t>(*at)] = *id;
      }
    }
  }

  // By keyword, then photo: the keyword index takes each keyword's new links in one place.
  std::vector<std::pair<std::int64_t, std::int64_t>> links;  // keyword, photo
  for (std::size_t p = 0; p < names.size(); ++p) {
    for (std::size_t k : uses[p]) {
      if (keyword_ids[k] != 0) links.emplace_back(keyword_ids[k], ids[p]);
    }
  }
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end()), links.end());

  static constexpr auto full =
      sql::pair_insert_text("INSERT OR IGNORE INTO photo_keywords (photo, keyword) VALUES ");
  const sql::PairInsert insert{"INSERT OR IGNORE INTO photo_keywords (photo, keyword) VALUES ",
                               full.text};
  auto inserted = sql::insert_pairs(connection, insert, links.size(),
                                    [&](sql::Statement& s, int at, std::size_t row) {
                                      s.bind(at, links[row].second).bind(at + 1, links[row].first);
                                    });
  if (!inserted) return base::fail(CatalogError(std::move(inserted.error())));
  return {};
}

}  // namespace photo_app::catalog
