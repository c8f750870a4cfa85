// CatalogError: the failure of every catalogue operation, shown to users and to assistants.
// Owns its texts; carries the SQLite or file-system failure it came from.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_ops.h"
#include "catalog/sqlite.h"

namespace photo_app::catalog {

enum class CatalogErrorKind {
  Sqlite,        // "the library could not be read: {}"
  Io,            // "the library could not be written: {}"
  Damaged,       // "the library is damaged: {}"
  NewerVersion,  // "the library was made by a newer version of the app (version {})"
  OlderVersion,  // "the library has not been upgraded to this version of the app yet (version {})"
  NoSuchPhoto,   // "no such photo"
};

struct CatalogError {
  CatalogErrorKind kind = CatalogErrorKind::Sqlite;
  sql::SqliteFailure sqlite;  // Sqlite (and Damaged when it came from SQLite)
  base::IoError io;           // Io
  std::string text;           // Damaged
  std::int64_t version = 0;   // NewerVersion, OlderVersion

  // An SQLite failure is the default way a catalogue operation fails.
  CatalogError(sql::SqliteFailure failure)  // NOLINT: implicit on purpose
      : kind(CatalogErrorKind::Sqlite), sqlite(std::move(failure)) {}

  static CatalogError from_io(base::IoError error);
  static CatalogError damaged(std::string text);
  static CatalogError newer_version(std::int64_t version);
  static CatalogError older_version(std::int64_t version);
  static CatalogError no_such_photo();

  // The user-facing text.
  std::string message() const;

 private:
  explicit CatalogError(CatalogErrorKind k) : kind(k) {}
};

// True when a failed open means the file itself is broken (Damaged, or an SQLite failure whose
// primary code is SQLITE_CORRUPT or SQLITE_NOTADB): the cases in which the caller moves the file
// aside and falls back to a backup.
bool is_damage(const CatalogError& error);

}  // namespace photo_app::catalog
