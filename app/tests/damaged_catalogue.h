// A catalogue damaged the way a full check finds and the open's quick check does not, and the
// first line of SQLite's own report on it: for the tests of the library's check.
#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalog/catalog.h"

namespace photo_app::editor::testing {

// The first row of SQLite's own integrity report on the file, read on a connection of its own.
inline std::string first_integrity_row(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string row;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    row = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return row;
}

// An index whose entries no longer match its table in the library folder `library`: the quick
// check at open passes, the full check reports one line per photo and one for the count.
inline void break_an_index(const std::filesystem::path& library) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((library / catalog::catalog_file_name).c_str(), &db), SQLITE_OK);
  const char* sql =
      "CREATE INDEX test_broken ON photos(file_name);"
      "PRAGMA writable_schema = ON;"
      "UPDATE sqlite_schema SET sql = 'CREATE INDEX test_broken ON photos(path)' "
      "WHERE name = 'test_broken';"
      "PRAGMA writable_schema = OFF;";
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

}  // namespace photo_app::editor::testing
