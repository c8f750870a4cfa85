/*
 * Binds a list of typed values to a prepared statement, choosing the SQLite call by the type each
 * value holds, and stops at the first refusal.
 */
#include "catalog/dynamic_sql.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "base/overload.h"

namespace photo_app::catalog {

base::Result<void, sql::SqliteFailure> bind_dynamic_params(sql::Statement& statement,
                                                           std::span<const SqlValue> values) {
  sqlite3_stmt* stmt = statement.handle();
  const int expected = sqlite3_bind_parameter_count(stmt);
  // Checked before anything is bound, because SQLite reads a parameter that was never bound as
  // NULL: too short a list would otherwise run with wrong conditions instead of failing.
  if (values.size() != static_cast<std::size_t>(expected)) {
    return base::fail(sql::SqliteFailure{
        SQLITE_RANGE, fmt::format("the statement takes {} parameters but {} were given", expected,
                                  values.size())});
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
    const int index = static_cast<int>(i) + 1;
    const int rc = std::visit(
        base::Overload{
            [&](std::monostate) { return sqlite3_bind_null(stmt, index); },
            [&](std::int64_t v) { return sqlite3_bind_int64(stmt, index, v); },
            [&](double v) { return sqlite3_bind_double(stmt, index, v); },
            [&](const std::string& v) {
              // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the values need
              // not outlive it.
              return sqlite3_bind_text64(stmt, index, v.data(), v.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            },
            [&](const SqlBlob& v) {
              // A null data pointer would bind NULL, which an empty blob is not.
              if (v.empty()) return sqlite3_bind_zeroblob(stmt, index, 0);
              return sqlite3_bind_blob64(stmt, index, v.data(), v.size(), SQLITE_TRANSIENT);
            },
        },
        values[i]);
    if (rc != SQLITE_OK) {
      // The connection's message describes its latest failure, so it is read before any other call
      // on it.
      sqlite3* db = sqlite3_db_handle(stmt);
      return base::fail(
          sql::SqliteFailure{rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)});
    }
  }
  return {};
}

}  // namespace photo_app::catalog
