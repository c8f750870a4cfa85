// Catalog: the handle of one open library catalogue, through which all SQL of the system runs.
// Owns one SQLite connection and a copy of the library folder path; used by one thread at a
// time and never shared. Every other catalogue operation is a free function taking a Catalog&.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "catalog/error.h"
#include "catalog/schema.h"
#include "catalog/sqlite.h"

namespace photo_app::catalog {

inline constexpr std::string_view catalog_file_name = "catalog.sqlite";
inline constexpr std::string_view previews_folder_name = "previews";
inline constexpr std::string_view backups_folder_name = "backups";

using Clock = std::function<std::chrono::system_clock::time_point()>;

// What a connection knows of the search index (search_index.h).
enum class SearchIndexState : std::uint8_t;

struct CatalogOptions {
  sql::ConnectionOptions connection;  // busy timeout, statement cache, VFS
  Clock clock;                        // time for stamps, ages and `created`; empty: system clock
};

class Catalog {
 public:
  Catalog(Catalog&&) noexcept = default;
  Catalog& operator=(Catalog&&) noexcept = default;

  sql::Connection& connection() { return connection_; }
  const std::filesystem::path& folder() const { return folder_; }
  // The current time, from the clock given at open.
  std::chrono::system_clock::time_point now() const;
  // Whether this connection's searches may narrow through the search index; set by the open
  // or on first use (search_index.h).
  SearchIndexState& search_index() { return search_index_; }

 private:
  Catalog(sql::Connection connection, std::filesystem::path folder, Clock clock)
      : connection_(std::move(connection)), folder_(std::move(folder)), clock_(std::move(clock)) {}
  friend base::Result<Catalog, CatalogError> open_or_create_catalog(
      const std::filesystem::path& folder, const CatalogOptions& options);
  friend base::Result<Catalog, CatalogError> open_catalog(const std::filesystem::path& folder,
                                                          const CatalogOptions& options);

  sql::Connection connection_;
  std::filesystem::path folder_;
  Clock clock_;
  SearchIndexState search_index_{};
};

// The library's main connection: creates the folder, "previews", "backups" and the catalogue
// as needed, refuses newer and damaged files, backs up and migrates older ones, then purges
// removed photos, resets unreadable previews and makes the daily backup (a failure of that
// backup is logged and does not stop the open). Fails with Io, Sqlite, Damaged or NewerVersion.
base::Result<Catalog, CatalogError> open_or_create_catalog(const std::filesystem::path& folder,
                                                           const CatalogOptions& options = {});

// An extra connection for a background job, on a catalogue already at SCHEMA_VERSION; never
// migrates, checks, purges or backs up. Fails with Sqlite, NewerVersion (a later schema),
// OlderVersion (not yet upgraded) or Damaged (a negative version).
base::Result<Catalog, CatalogError> open_catalog(const std::filesystem::path& folder,
                                                 const CatalogOptions& options = {});

// SQLite's user_version of the connection's main database.
base::Result<std::int64_t, sql::SqliteFailure> read_user_version(sql::Connection& connection);

// The first row of "PRAGMA quick_check": "ok" for a sound file.
base::Result<std::string, sql::SqliteFailure> run_quick_check(sql::Connection& connection);

// Write-ahead log, synchronous NORMAL and enforced foreign keys, then the page cache and the
// checkpoint interval for large libraries. (The busy timeout is set when any connection is
// opened.)
base::Result<void, sql::SqliteFailure> configure_connection(sql::Connection& connection);

// Runs the steps of schema_steps the file lacks, each in its own transaction with its new
// user_version; a failed step is rolled back and earlier ones stay. Fails with Sqlite, or
// Damaged for a negative version.
base::Result<void, CatalogError> migrate_schema(sql::Connection& connection);

// Damaged for SQLITE_CORRUPT and SQLITE_NOTADB (by primary code), Sqlite for anything else.
CatalogError classify_open_error(sql::SqliteFailure failure);

// Prepares `statement` and runs it with `text` bound to ?1.
base::Result<void, sql::SqliteFailure> execute_with_text(sql::Connection& connection,
                                                         sql::Sql statement, std::string_view text);

// Plain decimal text, with a minus sign for negative values.
std::string to_decimal_text(std::int64_t value);

// Whole Unix seconds of a time; 0 for a time before 1970.
std::int64_t unix_seconds(std::chrono::system_clock::time_point time);

}  // namespace photo_app::catalog
