// Test support for the catalogue: library folders with catalogues in chosen states, a fixed
// clock, raw rows, and the sqlite3 command-line tool as an outside reader.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <chrono>
#include <ctime>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "catalog/catalog.h"
#include "catalog/schema.h"
#include "catalog/sqlite.h"

namespace photo_app::catalog::testing {

namespace fs = std::filesystem;
using base::testing::TempFolder;

// 2024-03-05 14:07:09 UTC.
inline constexpr std::int64_t fixed_unix_seconds = 1709647629;

inline std::chrono::system_clock::time_point at_unix(std::int64_t seconds) {
  return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

// Sets the process's time zone (TZ) for as long as it lives and puts the old one back: local
// time stamps read the zone of the process.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;
  ~LocalZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Options with a clock that stands still at `*now`, which the test may move.
inline CatalogOptions fixed_clock(std::chrono::system_clock::time_point* now) {
  CatalogOptions options;
  options.clock = [now] { return *now; };
  return options;
}

// A test with a catalogue open in a fresh library folder, on a clock standing at `now_` that the
// test may move.
class OpenCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_or_create_catalog(dir_.path(), fixed_clock(&now_));
    ASSERT_TRUE(opened) << opened.error().message();
    catalog_.emplace(std::move(*opened));
  }
  Catalog& catalog() { return *catalog_; }
  sql::Connection& db() { return catalog_->connection(); }

  std::chrono::system_clock::time_point now_ = at_unix(fixed_unix_seconds);
  TempFolder dir_;
  std::optional<Catalog> catalog_;
};

// Everything SQLite says about a file, read by the sqlite3 tool (never by our code). The SQL
// goes through a file, so that it may hold any quotes.
inline std::string sqlite_cli(const fs::path& db, const std::string& sql) {
  const char* tmp = std::getenv("TMPDIR");
  std::string script = std::string(tmp && *tmp ? tmp : "/tmp") + "/zv-sql-XXXXXX";
  int fd = ::mkstemp(script.data());
  if (fd < 0) return "mkstemp failed";
  (void)!::write(fd, sql.data(), sql.size());
  ::close(fd);
  std::string command = "sqlite3 -batch '" + db.string() + "' < '" + script + "' 2>&1";
  std::string out = base::testing::run_command(command).output;
  ::unlink(script.c_str());
  return out;
}

inline sql::Connection open_raw(const fs::path& db) {
  auto c = sql::Connection::open(db);
  EXPECT_TRUE(c) << (c ? "" : c.error().text);
  return std::move(*c);
}

// A catalogue file at schema version 1 (as an older app left it), in rollback-journal mode.
inline void make_version_1(const fs::path& folder) {
  fs::create_directories(folder);
  sql::Connection c = open_raw(folder / "catalog.sqlite");
  ASSERT_TRUE(c.execute_batch(schema_steps[0]));
  ASSERT_TRUE(c.execute_batch(schema_version_pragmas[0]));
}

inline std::int64_t query_int(sql::Connection& c, sql::Sql sql) {
  auto s = c.prepare(sql);
  EXPECT_TRUE(s) << (s ? "" : s.error().text);
  if (!s) return -1;
  auto row = s->step();
  EXPECT_TRUE(row && *row) << (row ? "no row" : row.error().text);
  if (!row || !*row) return -1;
  auto v = s->column_int(0);
  return v ? *v : -1;
}

inline std::int64_t count_photos(sql::Connection& c) {
  return query_int(c, "SELECT COUNT(*) FROM photos");
}

// One photo row, with only the columns the tests look at; returns its id.
struct RawPhoto {
  std::string path = "/pictures/a.jpg";
  std::string thumb;
  std::optional<std::int64_t> copy_of;
  bool removed = false;
  std::string settings = "{}";
};

inline std::int64_t insert_raw_photo(sql::Connection& c, const RawPhoto& p,
                                     bool has_removed_column = true) {
  EXPECT_TRUE(
      c.execute_batch("INSERT OR IGNORE INTO folders (id, path, name) "
                      "VALUES (1, '/pictures', 'pictures')"));
  auto s = has_removed_column
               ? c.prepare(
                     "INSERT INTO photos (folder, path, file_name, thumb, copy_of, settings, "
                     "removed) VALUES (1, ?1, 'a.jpg', ?2, ?3, ?4, ?5)")
               : c.prepare(
                     "INSERT INTO photos (folder, path, file_name, thumb, copy_of, settings) "
                     "VALUES (1, ?1, 'a.jpg', ?2, ?3, ?4)");
  EXPECT_TRUE(s) << (s ? "" : s.error().text);
  s->bind(1, p.path).bind(2, p.thumb).bind(3, p.copy_of).bind(4, p.settings);
  if (has_removed_column) s->bind(5, p.removed);
  auto done = s->execute();
  EXPECT_TRUE(done) << (done ? "" : done.error().text);
  return c.last_insert_rowid();
}

// PRAGMA table_info(photos) of a catalogue at version 1, as the sqlite3 tool prints it.
inline constexpr const char* photos_columns =
    "0|id|INTEGER|0||1\n"
    "1|folder|INTEGER|1||0\n"
    "2|path|TEXT|1||0\n"
    "3|file_name|TEXT|1||0\n"
    "4|size|INTEGER|1|0|0\n"
    "5|modified|INTEGER|1|0|0\n"
    "6|hash|TEXT|1|''|0\n"
    "7|width|INTEGER|1|0|0\n"
    "8|height|INTEGER|1|0|0\n"
    "9|format|TEXT|1|''|0\n"
    "10|taken|TEXT|1|''|0\n"
    "11|camera|TEXT|1|''|0\n"
    "12|lens|TEXT|1|''|0\n"
    "13|iso|INTEGER|0||0\n"
    "14|aperture|REAL|0||0\n"
    "15|shutter|TEXT|1|''|0\n"
    "16|focal|REAL|0||0\n"
    "17|lat|REAL|0||0\n"
    "18|lon|REAL|0||0\n"
    "19|imported|INTEGER|1|0|0\n"
    "20|batch|INTEGER|1|0|0\n"
    "21|rating|INTEGER|1|0|0\n"
    "22|flag|INTEGER|1|0|0\n"
    "23|label|INTEGER|1|0|0\n"
    "24|title|TEXT|1|''|0\n"
    "25|caption|TEXT|1|''|0\n"
    "26|copy_of|INTEGER|0||0\n"
    "27|copy_name|TEXT|1|''|0\n"
    "28|settings|TEXT|1|'{}'|0\n"
    "29|edited|INTEGER|1|0|0\n"
    "30|edited_at|INTEGER|1|0|0\n"
    "31|thumb|TEXT|1|''|0\n";

// integrity_check of a file as a fresh connection sees it.
inline std::string integrity(const fs::path& db) {
  sql::Connection c = open_raw(db);
  auto s = c.prepare("PRAGMA integrity_check");
  if (!s) return s.error().text;
  auto row = s->step();
  if (!row) return row.error().text;
  auto text = s->column_text(0);
  return text ? *text : text.error().text;
}

}  // namespace photo_app::catalog::testing
