#include "catalog/collections.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/json/reader.h"
#include "base/json/write.h"
#include "catalog/text.h"

namespace photo_app::catalog {

namespace {

namespace json = base::json;

// The words of flags and labels, indexed by their codes.
constexpr std::array<std::string_view, 3> flag_words = {"none", "picked", "rejected"};
constexpr std::array<std::string_view, 6> label_words = {"none",  "red",  "yellow",
                                                         "green", "blue", "purple"};

// The JSON keys in field order; an array form gives the fields in this order too.
constexpr std::array<std::string_view, 7> rule_keys = {"min_rating", "flag",   "label", "keyword",
                                                       "camera",     "edited", "days"};

// Any failure of the rules reader: the whole text then reads as the default rules.
struct Unreadable {};
using Read = base::Result<void, Unreadable>;

template <std::size_t N>
std::optional<std::size_t> word_index(const std::array<std::string_view, N>& words,
                                      std::string_view word) {
  for (std::size_t i = 0; i < N; ++i) {
    if (words[i] == word) return i;
  }
  return std::nullopt;
}

base::Result<json::Event, Unreadable> next(json::Reader& reader) {
  auto event = reader.next();
  if (!event) return base::fail(Unreadable{});
  return *event;
}

Read expect(json::Reader& reader, json::Token token) {
  auto event = next(reader);
  if (!event || event->token != token) return base::fail(Unreadable{});
  return {};
}

// A flag or label: null (absent), the word as a string, or an object with the word as its
// only key and null as its value.
template <std::size_t N>
base::Result<std::optional<std::size_t>, Unreadable> read_word(
    json::Reader& reader, const std::array<std::string_view, N>& words) {
  auto event = next(reader);
  if (!event) return base::fail(Unreadable{});
  if (event->token == json::Token::Null) return std::optional<std::size_t>();
  if (event->token == json::Token::String) {
    std::optional<std::size_t> index = word_index(words, event->text);
    if (!index) return base::fail(Unreadable{});
    return index;
  }
  if (event->token != json::Token::BeginObject) return base::fail(Unreadable{});
  auto key = next(reader);
  if (!key || key->token != json::Token::Key) return base::fail(Unreadable{});
  std::optional<std::size_t> index = word_index(words, key->text);
  if (!index) return base::fail(Unreadable{});
  if (!expect(reader, json::Token::Null) || !expect(reader, json::Token::EndObject)) {
    return base::fail(Unreadable{});
  }
  return index;
}

template <class T>
base::Result<T, Unreadable> read_integer(json::Reader& reader) {
  auto event = next(reader);
  if (!event || event->token != json::Token::Number) return base::fail(Unreadable{});
  std::optional<T> value = json::integer_as<T>(event->number);
  if (!value) return base::fail(Unreadable{});
  return *value;
}

base::Result<std::string, Unreadable> read_string(json::Reader& reader) {
  auto event = next(reader);
  if (!event || event->token != json::Token::String) return base::fail(Unreadable{});
  return std::string(event->text);
}

bool next_is_null(json::Reader& reader) {
  auto event = reader.peek();
  return event && event->token == json::Token::Null;
}

// The value of field `field` (an index into rule_keys).
Read read_field(json::Reader& reader, std::size_t field, Rules& rules) {
  switch (field) {
    case 0: {
      auto v = read_integer<std::uint8_t>(reader);
      if (!v) return base::fail(Unreadable{});
      rules.min_rating = *v;
      return {};
    }
    case 1: {
      auto v = read_word(reader, flag_words);
      if (!v) return base::fail(Unreadable{});
      rules.flag = v->transform([](std::size_t i) { return static_cast<Flag>(i); });
      return {};
    }
    case 2: {
      auto v = read_word(reader, label_words);
      if (!v) return base::fail(Unreadable{});
      rules.label = v->transform([](std::size_t i) { return static_cast<ColorLabel>(i); });
      return {};
    }
    case 3:
    case 4: {
      auto v = read_string(reader);
      if (!v) return base::fail(Unreadable{});
      (field == 3 ? rules.keyword : rules.camera) = std::move(*v);
      return {};
    }
    case 5: {
      auto event = next(reader);
      if (!event) return base::fail(Unreadable{});
      if (event->token == json::Token::Bool) {
        rules.edited = event->boolean;
      } else if (event->token != json::Token::Null) {
        return base::fail(Unreadable{});
      }
      return {};
    }
    default: {
      if (next_is_null(reader)) return expect(reader, json::Token::Null);  // stays absent
      auto v = read_integer<std::uint32_t>(reader);
      if (!v) return base::fail(Unreadable{});
      rules.days = *v;
      return {};
    }
  }
}

Read read_object(json::Reader& reader, Rules& rules) {
  for (;;) {
    auto event = next(reader);
    if (!event) return base::fail(Unreadable{});
    if (event->token == json::Token::EndObject) return {};
    // The reader refuses a repeated key (reject_duplicate_members).
    std::optional<std::size_t> field = word_index(rule_keys, event->text);
    if (!field) {
      if (!reader.skip_value()) return base::fail(Unreadable{});
      continue;
    }
    if (!read_field(reader, *field, rules)) return base::fail(Unreadable{});
  }
}

Read read_array(json::Reader& reader, Rules& rules) {
  for (std::size_t field = 0;; ++field) {
    auto event = reader.peek();
    if (!event) return base::fail(Unreadable{});
    if (event->token == json::Token::EndArray) return expect(reader, json::Token::EndArray);
    if (field == rule_keys.size()) return base::fail(Unreadable{});
    if (!read_field(reader, field, rules)) return base::fail(Unreadable{});
  }
}

base::Result<Rules, Unreadable> parse_rules(std::string_view text) {
  json::ReaderOptions options;
  options.reject_duplicate_members = true;
  json::Reader reader(text, options);
  Rules rules;
  auto first = next(reader);
  if (!first) return base::fail(Unreadable{});
  Read body = base::fail(Unreadable{});
  if (first->token == json::Token::BeginObject) body = read_object(reader, rules);
  if (first->token == json::Token::BeginArray) body = read_array(reader, rules);
  if (!body || !expect(reader, json::Token::End)) return base::fail(Unreadable{});
  return rules;
}

base::Result<Collection, CatalogError> read_collection(const sql::Statement& row) {
  Collection c;
  auto id = row.column_int(0);
  if (!id) return base::fail(CatalogError(std::move(id.error())));
  auto name = row.column_text(1);
  if (!name) return base::fail(CatalogError(std::move(name.error())));
  auto smart = row.column_int(2);
  if (!smart) return base::fail(CatalogError(std::move(smart.error())));
  auto rules = row.column_text(3);
  if (!rules) return base::fail(CatalogError(std::move(rules.error())));
  c.id = *id;
  c.name = std::move(*name);
  c.smart = *smart != 0;
  c.rules = read_rules(*rules);
  return c;
}

std::string local_timestamp(std::int64_t seconds) {
  if (seconds < std::numeric_limits<std::time_t>::min() ||
      seconds > std::numeric_limits<std::time_t>::max()) {
    return {};
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  // tzset picks up the zone from TZ or /etc/localtime; without either, glibc uses UTC.
  ::tzset();
  std::tm tm{};
  if (::localtime_r(&t, &tm) == nullptr) return {};
  const long long year = static_cast<long long>(tm.tm_year) + 1900;
  if (year < 0 || year > 9999) return {};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// The flag and label of rules that a caller filled in with a code outside the words count as
// absent, in the JSON text and in the conditions alike.
std::optional<std::size_t> flag_code(const Rules& rules) {
  if (!rules.flag || static_cast<std::size_t>(*rules.flag) >= flag_words.size()) return {};
  return static_cast<std::size_t>(*rules.flag);
}

std::optional<std::size_t> label_code(const Rules& rules) {
  if (!rules.label || static_cast<std::size_t>(*rules.label) >= label_words.size()) return {};
  return static_cast<std::size_t>(*rules.label);
}

std::int64_t floor_seconds(std::chrono::system_clock::time_point time) {
  return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

Rules read_rules(std::string_view text) {
  auto rules = parse_rules(text);
  return rules ? std::move(*rules) : Rules{};
}

std::string write_rules(const Rules& rules) {
  std::string out;
  json::Writer w(out);
  w.begin_object();
  w.key("min_rating");
  w.unsigned_integer(rules.min_rating);
  w.key("flag");
  if (std::optional<std::size_t> code = flag_code(rules)) {
    w.string(flag_words[*code]);
  } else {
    w.null();
  }
  w.key("label");
  if (std::optional<std::size_t> code = label_code(rules)) {
    w.string(label_words[*code]);
  } else {
    w.null();
  }
  // Ill-formed UTF-8 would make the whole text unreadable, so losing every rule; it is
  // written as U+FFFD instead.
  w.key("keyword");
  w.string(to_valid_utf8(rules.keyword));
  w.key("camera");
  w.string(to_valid_utf8(rules.camera));
  w.key("edited");
  if (rules.edited) {
    w.boolean(*rules.edited);
  } else {
    w.null();
  }
  w.key("days");
  if (rules.days) {
    w.unsigned_integer(*rules.days);
  } else {
    w.null();
  }
  w.end_object();
  return out;
}

base::Result<std::optional<Collection>, CatalogError> next_collection_row(
    sql::Statement& statement) {
  auto row = statement.step();
  if (!row) return base::fail(CatalogError(std::move(row.error())));
  if (!*row) return std::optional<Collection>();
  auto collection = read_collection(statement);
  if (!collection) return base::fail(std::move(collection.error()));
  return std::optional<Collection>(std::move(*collection));
}

base::Result<std::optional<Collection>, CatalogError> load_collection(Catalog& catalog,
                                                                      std::int64_t id) {
  auto query =
      catalog.connection().prepare("SELECT id, name, smart, rules FROM collections WHERE id = ?1");
  if (!query) return base::fail(CatalogError(std::move(query.error())));
  query->bind(1, id);
  return next_collection_row(*query);
}

base::Result<std::int64_t, CatalogError> create_collection(Catalog& catalog, std::string_view name,
                                                           bool smart,
                                                           std::span<const std::int64_t> photos) {
  sql::Connection& connection = catalog.connection();
  const std::string stored = truncate_chars(trim_white_space(name), collection_name_limit);
  auto insert =
      connection.prepare("INSERT INTO collections (name, smart, rules) VALUES (?1, ?2, '{}')");
  if (!insert) return base::fail(CatalogError(std::move(insert.error())));
  if (auto done = insert->bind(1, stored).bind(2, smart).execute(); !done) {
    return base::fail(CatalogError(std::move(done.error())));
  }
  const std::int64_t id = connection.last_insert_rowid();
  if (!smart) {
    if (auto added = add_to_collection(catalog, id, photos); !added) {
      return base::fail(std::move(added.error()));
    }
  }
  return id;
}

base::Result<std::size_t, CatalogError> add_to_collection(Catalog& catalog, std::int64_t collection,
                                                          std::span<const std::int64_t> photos) {
  if (photos.empty()) return std::size_t{0};
  auto insert = catalog.connection().prepare(
      "INSERT OR IGNORE INTO collection_photos (collection, photo) VALUES (?1, ?2)");
  if (!insert) return base::fail(CatalogError(std::move(insert.error())));
  std::size_t added = 0;
  for (std::int64_t photo : photos) {
    // A statement that ran to its end takes no new bindings until it is reset.
    sqlite3_reset(insert->handle());
    auto done = insert->bind(1, collection).bind(2, photo).execute();
    if (!done) return base::fail(CatalogError(std::move(done.error())));
    added += static_cast<std::size_t>(*done);
  }
  return added;
}

base::Result<void, CatalogError> set_collection_rules(Catalog& catalog, std::int64_t collection,
                                                      const Rules& rules) {
  auto update = catalog.connection().prepare("UPDATE collections SET rules = ?2 WHERE id = ?1");
  if (!update) return base::fail(CatalogError(std::move(update.error())));
  if (auto done = update->bind(1, collection).bind(2, write_rules(rules)).execute(); !done) {
    return base::fail(CatalogError(std::move(done.error())));
  }
  return {};
}

void rule_clauses(const Rules& rules, std::chrono::system_clock::time_point now,
                  std::vector<sql::Sql>& clauses, std::vector<SqlValue>& params) {
  if (rules.min_rating > 0) {
    clauses.push_back("p.rating >= ?");
    params.emplace_back(std::int64_t{std::min<std::uint8_t>(rules.min_rating, 5)});
  }
  if (std::optional<std::size_t> code = flag_code(rules)) {
    clauses.push_back("p.flag = ?");
    params.emplace_back(stored_flag(static_cast<Flag>(*code)));
  }
  if (std::optional<std::size_t> code = label_code(rules)) {
    clauses.push_back("p.label = ?");
    params.emplace_back(static_cast<std::int64_t>(*code));
  }
  if (std::string keyword = trim_white_space(rules.keyword); !keyword.empty()) {
    clauses.push_back(keyword_rule_clause);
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
    // Whole seconds first: a time point of nanoseconds could not reach back this far from
    // every clock value.
    const std::int64_t days = std::min(*rules.days, rules_days_limit);
    clauses.push_back("p.taken >= ?");
    params.emplace_back(local_timestamp(floor_seconds(now) - days * 86'400));
  }
}

namespace {

// The keyword rule's photos of one pattern on one state of the data, as the number of the
// pattern's links each photo has: a byte per photo id up to a bound (a library's ids run from 1
// without large gaps, so the bytes stay a few hundred kilobytes and a look-up is one load, where
// a search in a sorted list of half the library mispredicts at every step), and a table for any
// id beyond it, which a file may hold but no import makes, and for a count a byte cannot hold.
// With the counts a photo's links can be counted again after a write without the others.
class KeywordRulePhotos {
 public:
  void add(std::int64_t photo) {
    if (dense(photo)) {
      const auto at = static_cast<std::size_t>(photo);
      if (at >= counts_.size()) grow(at);
      if (counts_[at] < many - 1) {
        ++counts_[at];
        ++links_;
        return;
      }
    }
    set_count(photo, count(photo) + 1);
  }
  std::int64_t count(std::int64_t photo) const {
    if (dense(photo)) {
      const auto at = static_cast<std::size_t>(photo);
      if (at >= counts_.size()) return 0;
      if (counts_[at] != many) return counts_[at];
    }
    auto it = others_.find(photo);
    return it == others_.end() ? 0 : it->second;
  }
  void set_count(std::int64_t photo, std::int64_t count) {
    links_ += count - this->count(photo);
    if (dense(photo)) {
      const auto at = static_cast<std::size_t>(photo);
      if (at >= counts_.size()) {
        if (count == 0) return;
        grow(at);
      }
      if (count < many) {
        if (counts_[at] == many) others_.erase(photo);
        counts_[at] = static_cast<std::uint8_t>(count);
        return;
      }
      counts_[at] = many;
    }
    if (count == 0) {
      others_.erase(photo);
    } else {
      others_[photo] = count;
    }
  }
  bool contains(std::int64_t photo) const {
    if (dense(photo)) {
      const auto at = static_cast<std::size_t>(photo);
      return at < counts_.size() && counts_[at] != 0;
    }
    return others_.contains(photo);
  }
  // The links to the pattern's keywords.
  std::int64_t links() const { return links_; }
  std::size_t bytes() const {
    // A node of the table: the pair, the link to the next and the hash, plus its bucket.
    return counts_.capacity() +
           others_.size() * (sizeof(std::pair<std::int64_t, std::int64_t>) + 3 * sizeof(void*));
  }

 private:
  static constexpr std::int64_t max_dense = std::int64_t{1} << 23;  // 8 MiB of counts at most
  static constexpr std::uint8_t many = 255;  // the photo's count is in the table
  static bool dense(std::int64_t photo) { return photo >= 0 && photo < max_dense; }
  void grow(std::size_t at) {
    counts_.resize(std::min(std::max(at + 1, counts_.size() * 2), std::size_t{max_dense}));
  }
  std::vector<std::uint8_t> counts_;
  std::unordered_map<std::int64_t, std::int64_t> others_;
  std::int64_t links_ = 0;
};

// The data versions of the main and the temporary database, which move with every commit of
// any connection (this one's too) to either; -1 for a temporary database not opened yet.
struct DataVersions {
  unsigned int main = 0;
  std::int64_t temp = -1;
  bool operator==(const DataVersions&) const = default;
};

std::optional<DataVersions> data_versions(sqlite3* db) {
  DataVersions versions;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &versions.main) != SQLITE_OK) {
    return std::nullopt;
  }
  unsigned int temp = 0;
  if (sqlite3_file_control(db, "temp", SQLITE_FCNTL_DATA_VERSION, &temp) == SQLITE_OK) {
    versions.temp = temp;
  }
  return versions;
}

// What a kept set depends on beyond the link rows this connection writes: the commits of other
// connections and processes (the main database's data version, which this connection's own
// commits leave where it is), and the schema (a table dropped or made again changes the rows the
// rule reads without writing a row). Read inside a statement, so under its read transaction.
struct DataStamp {
  std::int64_t version = 0;
  std::int64_t schema = 0;
  bool operator==(const DataStamp&) const = default;
};

// The first column of a one-row statement; none on a failure.
std::optional<std::int64_t> pragma_value(sqlite3* db, const char* text) {
  sqlite3_stmt* statement = nullptr;
  std::optional<std::int64_t> value;
  if (sqlite3_prepare_v2(db, text, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  return value;
}

// The schema the links were last found followable in: the main database's schema version and the
// temporary database's data version (a temporary table moves no other).
struct FollowedSchema {
  std::int64_t schema = 0;
  std::int64_t temp = 0;
  bool operator==(const FollowedSchema&) const = default;
};

// The stamp, when this connection can follow its own writes of the links at all: it learns of
// them from the preupdate hook, which reports the rows of ordinary tables with rowids only (the
// table of the catalogue's schema is one), and takes the photo from the first column. A
// temporary table of that name, which the rule would read instead, is not followed either.
std::optional<DataStamp> data_stamp(sqlite3* db, const DataVersions& versions,
                                    std::optional<FollowedSchema>& followed) {
  const std::optional<std::int64_t> version = pragma_value(db, "PRAGMA main.data_version");
  const std::optional<std::int64_t> schema = pragma_value(db, "PRAGMA main.schema_version");
  if (!version || !schema) return std::nullopt;
  const FollowedSchema now{*schema, versions.temp};
  if (followed != now) {
    followed.reset();
    const std::optional<std::int64_t> followable = pragma_value(
        db,
        "SELECT NOT EXISTS (SELECT 1 FROM pragma_table_list WHERE name = 'photo_keywords' COLLATE "
        "NOCASE AND (schema = 'temp' OR type <> 'table' OR wr <> 0)) AND (SELECT cid FROM "
        "pragma_table_info('photo_keywords') WHERE name = 'photo' COLLATE NOCASE) IS 0");
    if (followable != 1) return std::nullopt;
    followed = now;
  }
  return DataStamp{*version, *schema};
}

// The ids of the keywords whose names are LIKE the pattern, in order: the rule's keywords on the
// data the calling statement reads.
int read_rule_keywords(sqlite3* db, sqlite3_value* pattern, std::vector<std::int64_t>& ids) {
  sqlite3_stmt* statement = nullptr;
  int rc =
      sqlite3_prepare_v2(db, "SELECT id FROM keywords WHERE name LIKE ?1 ESCAPE '\\' ORDER BY id",
                         -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_bind_value(statement, 1, pattern);
  while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    ids.push_back(sqlite3_column_int64(statement, 0));
    rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The keyword rule's sets of the last patterns asked for, all read from the data of one stamp
// (their owner's) and kept up to date with this connection's own writes since. A smart album's
// list is read again at every reload of the view and every live refresh while importing, and
// most of that read is the links of the rule's keywords; after a write of other rows (a rating,
// the album's rules) or of a few photos' links (an import's batch) most of the set is the same.
// Kept only for committed data, and followed only from committed data: see keyword_rule_set.
class KeywordRuleCache {
 public:
  struct Entry {
    std::string pattern;
    // The keywords whose links the set counts; when the names that match change (a rename, a
    // keyword added), other photos' links count and the set is read again.
    std::vector<std::int64_t> keywords;
    std::shared_ptr<KeywordRulePhotos> photos;
    // The data versions when `keywords` were last found the same.
    DataVersions keywords_at;
  };

  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  std::vector<Entry>& entries() { return entries_; }

  // The pattern's entry, made the most recent (the last), or null.
  Entry* find(std::string_view pattern) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->pattern != pattern) continue;
      std::rotate(it, it + 1, entries_.end());
      return &entries_.back();
    }
    return nullptr;
  }
  void drop_most_recent() { entries_.pop_back(); }
  void keep(std::string_view pattern, std::vector<std::int64_t> keywords,
            std::shared_ptr<KeywordRulePhotos> photos, const DataVersions& version) {
    const std::size_t size = photos->bytes() + keywords.capacity() * sizeof(std::int64_t);
    if (size > max_bytes) return;
    std::size_t bytes = size;
    for (const Entry& e : entries_) {
      bytes += e.photos->bytes() + e.keywords.capacity() * sizeof(std::int64_t);
    }
    while (!entries_.empty() && (entries_.size() == max_entries || bytes > max_bytes)) {
      const Entry& oldest = entries_.front();
      bytes -= oldest.photos->bytes() + oldest.keywords.capacity() * sizeof(std::int64_t);
      entries_.erase(entries_.begin());
    }
    entries_.push_back({std::string(pattern), std::move(keywords), std::move(photos), version});
  }

 private:
  // A sidebar's smart albums at most; each set is a byte per photo id (100 KB at 100,000).
  // A file's ids may be far larger than a library's, so the sets together are bounded too.
  static constexpr std::size_t max_entries = 16;
  static constexpr std::size_t max_bytes = std::size_t{16} << 20;
  std::vector<Entry> entries_;
};

// The connection's keyword rule state, shared by the functions and the preupdate hook as their
// user data. While the list statement steps, `photos` is where photo_keyword_collect puts its
// photos; SQL text cannot reach it, and called at any other time the function adds nothing.
struct KeywordRuleCollector {
  KeywordRulePhotos* photos = nullptr;
  KeywordRuleCache cache;
  // The data the kept sets were read from, but for the links of `changed`.
  DataStamp stamp;
  // The data versions when the kept sets were last brought up to date with `stamp`; none while
  // that is not known.
  std::optional<DataVersions> checked_at;
  std::optional<FollowedSchema> followed;
  // The photos of the link rows this connection wrote since the sets were last brought up to
  // date, as far as the hook saw them (a write rolled back, a statement that failed halfway
  // leave theirs here too: a photo is counted again from the rows, never from the change).
  std::vector<std::int64_t> changed;
  // More changes than `changed` holds: every set is read again.
  bool lost = false;
};

// Changed links of one write beyond which the kept sets are read again rather than followed
// (an import's batch changes a few thousand).
constexpr std::size_t max_changed_links = std::size_t{1} << 16;

// The preupdate hook: notes the photo of each link row this connection inserts, deletes or
// updates, whichever statement or cascade writes it, while any set is kept. A photo that is not
// an integer is never a photo id, and photo_keyword_collect leaves it out.
void note_link_write(void* data, sqlite3* db, int op, const char*, const char* table, sqlite3_int64,
                     sqlite3_int64) {
  auto& collector = *static_cast<KeywordRuleCollector*>(data);
  if (collector.cache.empty() || collector.lost || sqlite3_stricmp(table, "photo_keywords") != 0) {
    return;
  }
  const auto note = [&](auto value_of) {
    sqlite3_value* photo = nullptr;
    if (value_of(db, 0, &photo) != SQLITE_OK || collector.changed.size() == max_changed_links) {
      collector.lost = true;
      collector.changed.clear();
      return;
    }
    if (sqlite3_value_type(photo) == SQLITE_INTEGER) {
      collector.changed.push_back(sqlite3_value_int64(photo));
    }
  };
  if (op != SQLITE_INSERT) note(sqlite3_preupdate_old);
  if (op != SQLITE_DELETE && !collector.lost) note(sqlite3_preupdate_new);
}

// Photos between two changed ones that are counted again with them, so that an import's new
// photos (consecutive ids) are read in one range of the link index, not one look-up each.
constexpr std::int64_t recount_gap = 16;

// Counts again, in every kept set, the links of the photos this connection's writes changed,
// on the committed data of the calling statement: the photos in ranges of consecutive ids
// (counting a photo whose links did not change again changes nothing). False on a failure, and
// when the ranges would cost more than reading the sets again.
bool recount_changed_photos(sqlite3* db, KeywordRuleCollector& collector) {
  std::vector<std::int64_t>& changed = collector.changed;
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
  for (std::int64_t photo : changed) {
    if (!ranges.empty() &&
        ranges.back().second <= std::numeric_limits<std::int64_t>::max() - recount_gap &&
        photo <= ranges.back().second + recount_gap) {
      ranges.back().second = photo;
    } else {
      ranges.emplace_back(photo, photo);
    }
  }
  // A range's look-up costs about as much as reading a few dozen links; a few are cheap anyway.
  std::int64_t links = 0;
  for (const KeywordRuleCache::Entry& e : collector.cache.entries()) links += e.photos->links();
  if (ranges.size() > 64 && static_cast<std::int64_t>(ranges.size()) * 32 > links) {
    changed.clear();
    return false;
  }
  // A set still in a statement's use stays as it is; the kept one becomes a copy.
  std::vector<KeywordRuleCache::Entry>& entries = collector.cache.entries();
  for (KeywordRuleCache::Entry& e : entries) {
    if (e.photos.use_count() > 1) e.photos = std::make_shared<KeywordRulePhotos>(*e.photos);
  }
  // Two reads of a range's links: all of them through the primary key (a few photos), or those
  // of each keyword of the sets through the keyword index (many photos, few keywords).
  sqlite3_stmt* by_photo = nullptr;
  sqlite3_stmt* by_keyword = nullptr;
  int rc = sqlite3_prepare_v2(
      db, "SELECT photo, keyword FROM photo_keywords WHERE photo BETWEEN ?1 AND ?2", -1, &by_photo,
      nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(
        db, "SELECT photo FROM photo_keywords WHERE keyword = ?1 AND photo BETWEEN ?2 AND ?3", -1,
        &by_keyword, nullptr);
  }
  std::size_t keywords = 0;
  for (const KeywordRuleCache::Entry& e : entries) keywords += e.keywords.size();
  std::vector<std::int64_t> counts;  // per photo of the range, per set
  // Runs a read of a range, counting its links in `counts` for set `entry` (or, when it is
  // entries.size(), each set whose keywords hold the row's keyword).
  const auto count_links = [&](sqlite3_stmt* statement, std::int64_t first, std::size_t entry) {
    int step = SQLITE_OK;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      // As in the rule's list: only integers equal a photo id and a keyword id (a real number
      // between two ids is in the range and equals neither).
      if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER) continue;
      const auto at = static_cast<std::size_t>(sqlite3_column_int64(statement, 0) - first);
      if (entry < entries.size()) {
        ++counts[at * entries.size() + entry];
        continue;
      }
      if (sqlite3_column_type(statement, 1) != SQLITE_INTEGER) continue;
      const std::int64_t keyword = sqlite3_column_int64(statement, 1);
      for (std::size_t e = 0; e < entries.size(); ++e) {
        if (std::binary_search(entries[e].keywords.begin(), entries[e].keywords.end(), keyword)) {
          ++counts[at * entries.size() + e];
        }
      }
    }
    return step == SQLITE_DONE ? SQLITE_OK : step;
  };
  for (std::size_t r = 0; rc == SQLITE_OK && r < ranges.size(); ++r) {
    const auto [first, last] = ranges[r];
    // Ranges join ids at most recount_gap apart, so a range spans few more ids than it has
    // changed photos.
    const auto span = static_cast<std::size_t>(last - first) + 1;
    counts.assign(span * entries.size(), 0);
    // A photo has about ten links; a keyword's look-up costs about as much as reading two.
    if (keywords * 2 < span * 10) {
      for (std::size_t e = 0; rc == SQLITE_OK && e < entries.size(); ++e) {
        for (std::size_t k = 0; rc == SQLITE_OK && k < entries[e].keywords.size(); ++k) {
          sqlite3_reset(by_keyword);
          rc = sqlite3_bind_int64(by_keyword, 1, entries[e].keywords[k]);
          if (rc == SQLITE_OK) rc = sqlite3_bind_int64(by_keyword, 2, first);
          if (rc == SQLITE_OK) rc = sqlite3_bind_int64(by_keyword, 3, last);
          if (rc == SQLITE_OK) rc = count_links(by_keyword, first, e);
        }
      }
    } else {
      sqlite3_reset(by_photo);
      rc = sqlite3_bind_int64(by_photo, 1, first);
      if (rc == SQLITE_OK) rc = sqlite3_bind_int64(by_photo, 2, last);
      if (rc == SQLITE_OK) rc = count_links(by_photo, first, entries.size());
    }
    if (rc != SQLITE_OK) break;
    for (std::size_t at = 0; at < span; ++at) {
      for (std::size_t e = 0; e < entries.size(); ++e) {
        entries[e].photos->set_count(first + static_cast<std::int64_t>(at),
                                     counts[at * entries.size() + e]);
      }
    }
  }
  sqlite3_finalize(by_photo);
  sqlite3_finalize(by_keyword);
  changed.clear();
  return rc == SQLITE_OK;
}

void delete_keyword_rule_collector(void* collector) {
  delete static_cast<KeywordRuleCollector*>(collector);
}

void delete_keyword_rule_photos(void* photos) {
  delete static_cast<std::shared_ptr<const KeywordRulePhotos>*>(photos);
}

// photo_keyword_collect(photo): adds each photo of the list statement to the set. An aggregate,
// so that SQLite hands over the rows inside one step rather than returning each to the caller
// (a third of the list's cost at 50,000 links); the set comes from the function's data, not
// from an argument that SQLite would copy and this function check for every link. A photo that
// is not an integer (a row of a file written without the foreign keys) equals no photo id under
// the column's integer affinity, so it is left out.
void collect_keyword_rule_photo(sqlite3_context* context, int, sqlite3_value** argv) {
  auto* collector = static_cast<KeywordRuleCollector*>(sqlite3_user_data(context));
  if (collector->photos != nullptr && sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    collector->photos->add(sqlite3_value_int64(argv[0]));
  }
}

void finish_keyword_rule_photos(sqlite3_context* context) {
  sqlite3_result_null(context);
}

// Runs on the connection of the statement that calls it, so inside that statement's read
// transaction: the list sees exactly the rows the statement sees.
int read_keyword_rule_photos(sqlite3* db, KeywordRuleCollector& collector, sqlite3_value* pattern,
                             KeywordRulePhotos& photos) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db,
                              "SELECT photo_keyword_collect(photo) FROM photo_keywords WHERE "
                              "keyword IN (SELECT id FROM keywords WHERE name LIKE ?1 ESCAPE '\\')",
                              -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_bind_value(statement, 1, pattern);
  if (rc == SQLITE_OK) {
    // The list statement calls nothing that reads a list, so no other set is in place.
    collector.photos = &photos;
    if ((rc = sqlite3_step(statement)) == SQLITE_ROW) rc = sqlite3_step(statement);
    collector.photos = nullptr;
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Sets the calling function's error from the connection's last failure.
void fail_with(sqlite3_context* context, sqlite3* db, int rc) {
  sqlite3_result_error(context, sqlite3_errmsg(db), -1);
  sqlite3_result_error_code(context, rc);
}

// The set of a (non-NULL) pattern for the data the calling statement reads: the kept one when
// it is still that data's, else read now (and kept when it is committed data). On a failure of
// the list's statement it sets the calling function's error and gives null.
//
// Sets are kept, used and followed only while the connection writes nothing: no transaction is
// open (in one the connection may write and roll back, and the hook has seen the writes) and the
// calling statement itself is no write. The data is then the last commit's. Until the next
// commit of any connection (the data versions) the kept sets answer as they are; after
// one, each kept set is that data's once the photos the hook noted are counted again and its
// keywords are found the same, unless the stamp moved: any other change of the links is another
// connection's commit, or a schema's change.
std::shared_ptr<const KeywordRulePhotos> keyword_rule_set(sqlite3_context* context,
                                                          sqlite3_value* pattern_value) {
  sqlite3* db = sqlite3_context_db_handle(context);
  auto& collector = *static_cast<KeywordRuleCollector*>(sqlite3_user_data(context));
  // A pattern of another type is read afresh: its text is not all that LIKE compares.
  const bool committed = sqlite3_get_autocommit(db) != 0 &&
                         sqlite3_txn_state(db, nullptr) != SQLITE_TXN_WRITE &&
                         sqlite3_value_type(pattern_value) == SQLITE_TEXT;
  std::string_view pattern;
  std::optional<DataVersions> version;
  if (committed) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(pattern_value));
    pattern = std::string_view(text != nullptr ? text : "",
                               static_cast<std::size_t>(sqlite3_value_bytes(pattern_value)));
    version = data_versions(db);
    if (!version || version != collector.checked_at) {
      collector.checked_at.reset();
      const std::optional<DataStamp> stamp =
          version ? data_stamp(db, *version, collector.followed) : std::nullopt;
      if (!stamp || collector.lost || !(*stamp == collector.stamp)) {
        collector.cache.clear();
        collector.changed.clear();
        collector.lost = false;
      } else if (!collector.changed.empty() && !recount_changed_photos(db, collector)) {
        collector.cache.clear();
      }
      if (stamp && version) {
        collector.stamp = *stamp;
        collector.checked_at = version;
      }
    }
  }
  // Kept sets serve only data they were brought up to date with.
  const bool keepable = version && version == collector.checked_at;
  std::vector<std::int64_t> keywords;
  if (keepable) {
    KeywordRuleCache::Entry* kept = collector.cache.find(pattern);
    if (kept && kept->keywords_at == *version) return kept->photos;
    if (const int rc = read_rule_keywords(db, pattern_value, keywords); rc != SQLITE_OK) {
      fail_with(context, db, rc);
      return nullptr;
    }
    if (kept) {
      if (kept->keywords == keywords) {
        kept->keywords_at = *version;
        return kept->photos;
      }
      collector.cache.drop_most_recent();
    }
  }
  auto read = std::make_shared<KeywordRulePhotos>();
  if (const int rc = read_keyword_rule_photos(db, collector, pattern_value, *read);
      rc != SQLITE_OK) {
    fail_with(context, db, rc);
    return nullptr;
  }
  if (keepable) collector.cache.keep(pattern, std::move(keywords), read, *version);
  return read;
}

void photo_keyword_like(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const std::int64_t photo = sqlite3_value_int64(argv[0]);
  // The set is kept with the (bound, so constant) pattern for the rest of the statement's run;
  // SQLite drops it when the statement is reset.
  if (const auto* kept = static_cast<const std::shared_ptr<const KeywordRulePhotos>*>(
          sqlite3_get_auxdata(context, 1))) {
    sqlite3_result_int(context, (*kept)->contains(photo) ? 1 : 0);
    return;
  }
  std::shared_ptr<const KeywordRulePhotos> photos = keyword_rule_set(context, argv[1]);
  if (!photos) return;
  // The answer comes first: SQLite may drop the set as soon as it is handed over.
  sqlite3_result_int(context, photos->contains(photo) ? 1 : 0);
  sqlite3_set_auxdata(context, 1, new std::shared_ptr<const KeywordRulePhotos>(std::move(photos)),
                      delete_keyword_rule_photos);
}

void photo_keyword_links_beyond(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const std::int64_t limit = sqlite3_value_int64(argv[1]);
  std::shared_ptr<const KeywordRulePhotos> photos = keyword_rule_set(context, argv[0]);
  if (!photos) return;
  sqlite3_result_int(context, photos->links() > limit ? 1 : 0);
}

}  // namespace

base::Result<void, sql::SqliteFailure> add_keyword_rule_function(sql::Connection& connection) {
  // The functions share the connection's collector. photo_keyword_collect owns it: SQLite
  // deletes it when the connection closes, or at once when the registration fails.
  auto* collector = new KeywordRuleCollector;
  // Direct calls only: no view, trigger or schema of a file may call them.
  int rc = sqlite3_create_function_v2(connection.handle(), "photo_keyword_collect", 1,
                                      SQLITE_UTF8 | SQLITE_DIRECTONLY, collector, nullptr,
                                      collect_keyword_rule_photo, finish_keyword_rule_photos,
                                      delete_keyword_rule_collector);
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function_v2(connection.handle(), "photo_keyword_like", 2,
                                    SQLITE_UTF8 | SQLITE_DIRECTONLY, collector, photo_keyword_like,
                                    nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function_v2(connection.handle(), "photo_keyword_links_beyond", 2,
                                    SQLITE_UTF8 | SQLITE_DIRECTONLY, collector,
                                    photo_keyword_links_beyond, nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    return base::fail(sql::SqliteFailure{rc, sqlite3_errmsg(connection.handle())});
  }
  // The kept sets follow this connection's writes of the links through its preupdate hook,
  // which is theirs alone: nothing else on a catalogue's connection may set one.
  sqlite3_preupdate_hook(connection.handle(), note_link_write, collector);
  return {};
}

std::string like_pattern(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('%');
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('%');
  return out;
}

std::string format_local_timestamp(std::chrono::system_clock::time_point time) {
  return local_timestamp(floor_seconds(time));
}

}  // namespace photo_app::catalog
