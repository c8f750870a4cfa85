#include "catalog/catalog.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include "base/file_ops.h"
#include "catalog/backups.h"
#include "catalog/collections.h"
#include "catalog/derived_schema.h"
#include "catalog/log.h"
#include "catalog/previews.h"

namespace photo_app::catalog {

namespace {

Clock clock_or_system(const Clock& clock) {
  if (clock) return clock;
  return [] { return std::chrono::system_clock::now(); };
}

bool is_regular_file_not_link(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

CatalogError negative_version(std::int64_t version) {
  return CatalogError::damaged(
      fmt::format("the schema version {} is not one this app has ever written", version));
}

}  // namespace

std::chrono::system_clock::time_point Catalog::now() const {
  return clock_ ? clock_() : std::chrono::system_clock::now();
}

base::Result<std::int64_t, sql::SqliteFailure> read_user_version(sql::Connection& connection) {
  auto statement = connection.prepare("PRAGMA user_version");
  if (!statement) return base::fail(std::move(statement.error()));
  auto row = statement->step();
  if (!row) return base::fail(std::move(row.error()));
  if (!*row) return base::fail(sql::SqliteFailure{SQLITE_ERROR, "no user_version"});
  return statement->column_int(0);
}

base::Result<std::string, sql::SqliteFailure> run_quick_check(sql::Connection& connection) {
  auto statement = connection.prepare("PRAGMA quick_check");
  if (!statement) return base::fail(std::move(statement.error()));
  auto row = statement->step();
  if (!row) return base::fail(std::move(row.error()));
  if (!*row) return base::fail(sql::SqliteFailure{SQLITE_ERROR, "quick_check gave no answer"});
  return statement->column_text(0);
}

base::Result<void, sql::SqliteFailure> configure_connection(sql::Connection& connection) {
  if (auto configured = connection.execute_batch(
          "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;");
      !configured) {
    return configured;
  }
  // Sized for libraries of 100,000 photos: a page cache that holds the indexes a list or an
  // import works through (SQLite's default of 2 MiB holds a tenth of the keyword index alone,
  // so an import rereads its pages), and a checkpoint every 40 MB of log rather than every 4
  // MB, each of which waits for two syncs; the log is cut back to 64 MB after a checkpoint.
  if (auto sized = connection.execute_batch(
          "PRAGMA cache_size = -65536; PRAGMA wal_autocheckpoint = 10000; PRAGMA "
          "journal_size_limit = 67108864;");
      !sized) {
    return sized;
  }
  return add_keyword_rule_function(connection);
}

base::Result<void, CatalogError> migrate_schema(sql::Connection& connection) {
  auto version = read_user_version(connection);
  if (!version) return base::fail(CatalogError(std::move(version.error())));
  if (*version < 0) return base::fail(negative_version(*version));
  for (std::int64_t i = *version; i < SCHEMA_VERSION; ++i) {
    auto step = sql::with_transaction(connection, [&]() -> base::Result<void, sql::SqliteFailure> {
      if (auto r = connection.execute_batch(schema_steps[i]); !r) return r;
      return connection.execute_batch(schema_version_pragmas[i]);
    });
    if (!step) return base::fail(CatalogError(std::move(step.error())));
  }
  return {};
}

CatalogError classify_open_error(sql::SqliteFailure failure) {
  int primary = failure.primary_code();
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    CatalogError error = CatalogError::damaged(failure.text);
    error.sqlite = std::move(failure);
    return error;
  }
  return CatalogError(std::move(failure));
}

base::Result<void, sql::SqliteFailure> execute_with_text(sql::Connection& connection,
                                                         sql::Sql statement,
                                                         std::string_view text) {
  auto prepared = connection.prepare(statement);
  if (!prepared) return base::fail(std::move(prepared.error()));
  auto run = prepared->bind(1, text).execute();
  if (!run) return base::fail(std::move(run.error()));
  return {};
}

std::string to_decimal_text(std::int64_t value) {
  return fmt::format("{}", value);
}

std::int64_t unix_seconds(std::chrono::system_clock::time_point time) {
  auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
  return seconds < 0 ? 0 : seconds;
}

base::Result<Catalog, CatalogError> open_or_create_catalog(const std::filesystem::path& folder,
                                                           const CatalogOptions& options) {
  // A missing library folder is created together with its sub-folders.
  for (std::string_view sub : {previews_folder_name, backups_folder_name}) {
    if (auto made = base::create_folders(folder / sub); !made) {
      return base::fail(CatalogError::from_io(made.error()));
    }
  }
  const std::filesystem::path file = folder / catalog_file_name;
  const bool existed = is_regular_file_not_link(file);

  auto opened = sql::Connection::open(file, options.connection);
  if (!opened) return base::fail(CatalogError(std::move(opened.error())));
  Catalog catalog(std::move(*opened), folder, clock_or_system(options.clock));
  sql::Connection& connection = catalog.connection();

  // Nothing may be written before the version is known: a newer file stays as it is.
  auto version = read_user_version(connection);
  if (!version) return base::fail(classify_open_error(std::move(version.error())));
  if (*version > SCHEMA_VERSION) return base::fail(CatalogError::newer_version(*version));
  if (*version < 0) return base::fail(negative_version(*version));

  auto check = run_quick_check(connection);
  if (!check) return base::fail(classify_open_error(std::move(check.error())));
  if (*check != "ok") return base::fail(CatalogError::damaged(*check));

  if (auto configured = configure_connection(connection); !configured) {
    return base::fail(CatalogError(std::move(configured.error())));
  }

  // An older catalogue is copied aside before its schema changes.
  if (existed && *version != SCHEMA_VERSION) {
    if (auto backup = backup_catalog(catalog); !backup) return base::fail(backup.error());
  }
  if (auto migrated = migrate_schema(connection); !migrated) {
    return base::fail(migrated.error());
  }
  if (*version == 0) {
    auto created = execute_with_text(
        connection, "INSERT OR REPLACE INTO meta (key, value) VALUES ('created', ?1)",
        to_decimal_text(unix_seconds(catalog.now())));
    if (!created) return base::fail(CatalogError(std::move(created.error())));
  }

  // Before the clean-ups, which delete through the derived indexes and keep the search index
  // current through its triggers.
  if (auto derived = prepare_derived_schema(catalog); !derived) return base::fail(derived.error());

  if (auto purged = purge_removed_photos(catalog); !purged) return base::fail(purged.error());
  if (auto reset = reset_unreadable_thumbs(catalog); !reset) return base::fail(reset.error());
  // The daily backup is a safety net, not a condition of opening: a full disk or a locked
  // backups folder must not lock the user out of the library.
  if (auto due = backup_if_due(catalog); !due) {
    log_warning(
        fmt::format("the daily backup of {} failed: {}", folder.string(), due.error().message()));
  }
  return catalog;
}

base::Result<Catalog, CatalogError> open_catalog(const std::filesystem::path& folder,
                                                 const CatalogOptions& options) {
  auto opened = sql::Connection::open(folder / catalog_file_name, options.connection);
  if (!opened) return base::fail(CatalogError(std::move(opened.error())));
  Catalog catalog(std::move(*opened), folder, clock_or_system(options.clock));
  // The version comes first so that a file this connection must not use is left as it is.
  auto version = read_user_version(catalog.connection());
  if (!version) return base::fail(CatalogError(std::move(version.error())));
  if (*version > SCHEMA_VERSION) return base::fail(CatalogError::newer_version(*version));
  if (*version < 0) return base::fail(negative_version(*version));
  // A catalogue the main connection has not brought up to date yet: a job must not work on
  // it, and it is no newer version either.
  if (*version < SCHEMA_VERSION) return base::fail(CatalogError::older_version(*version));
  if (auto configured = configure_connection(catalog.connection()); !configured) {
    return base::fail(CatalogError(std::move(configured.error())));
  }
  return catalog;
}

}  // namespace photo_app::catalog
