/*
 * Builds catalogue errors in which the kind decides which other field carries the details, and
 * turns them into user texts. Code that reads a detail field has to look at the kind first, as
 * message() and is_damage() do.
 */
#include "catalog/error.h"

#include <sqlite3.h>

#include <fmt/format.h>

namespace photo_app::catalog {

CatalogError CatalogError::from_io(base::IoError error) {
  CatalogError e(CatalogErrorKind::Io);
  e.io = error;
  return e;
}

CatalogError CatalogError::damaged(std::string text) {
  CatalogError e(CatalogErrorKind::Damaged);
  e.text = std::move(text);
  return e;
}

CatalogError CatalogError::newer_version(std::int64_t version) {
  CatalogError e(CatalogErrorKind::NewerVersion);
  e.version = version;
  return e;
}

CatalogError CatalogError::older_version(std::int64_t version) {
  CatalogError e(CatalogErrorKind::OlderVersion);
  e.version = version;
  return e;
}

CatalogError CatalogError::no_such_photo() {
  return CatalogError(CatalogErrorKind::NoSuchPhoto);
}

std::string CatalogError::message() const {
  // Each case reads just the field that its factory or the SQLite constructor filled; the others
  // still hold their defaults.
  switch (kind) {
    case CatalogErrorKind::Sqlite:
      return fmt::format("the library could not be read: {}", sqlite.text);
    case CatalogErrorKind::Io:
      return fmt::format("the library could not be written: {}", io.message());
    case CatalogErrorKind::Damaged:
      return fmt::format("the library is damaged: {}", text);
    case CatalogErrorKind::NewerVersion:
      return fmt::format("the library was made by a newer version of the app (version {})",
                         version);
    case CatalogErrorKind::OlderVersion:
      return fmt::format(
          "the library has not been upgraded to this version of the app yet (version {})", version);
    case CatalogErrorKind::NoSuchPhoto:
      return "no such photo";
  }
  // Reached only when kind holds a value outside the enumerators.
  return "the library could not be read";
}

bool is_damage(const CatalogError& error) {
  if (error.kind == CatalogErrorKind::Damaged) return true;
  // A version mismatch or a failed write says nothing against the file's content, so those kinds
  // must not count as damage.
  if (error.kind != CatalogErrorKind::Sqlite) return false;
  // Extended codes keep the primary one in their low byte: SQLITE_CORRUPT_VTAB, 267, is 11 + 256,
  // and 11 is SQLITE_CORRUPT. Comparing primary codes covers such variants too.
  int primary = error.sqlite.primary_code();
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace photo_app::catalog
