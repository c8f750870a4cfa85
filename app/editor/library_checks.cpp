/*
 * Backs up the open library's catalogue or has SQLite check it, and tells the user how that went.
 * Both commands hand with_library a null window and rule out a missing library before they touch
 * the catalogue. The check takes its text from first_integrity_row, which keeps two outcomes
 * apart: an error when the check could not run, and a row of text when it did, whatever that row
 * says.
 */
#include "app/editor/library_checks.h"

#include <optional>
#include <string>
#include <utility>

#include "catalog/backups.h"
#include "catalog/dynamic_sql.h"
#include "catalog/error.h"
#include "catalog/sqlite.h"

namespace photo_app::editor {

namespace {

// The first row of the integrity check's report; SQLite stops at no row only when it failed.
base::Result<std::string, catalog::CatalogError> first_integrity_row(catalog::Catalog& catalog) {
  // Prepared apart from the statement cache: the check is rare and its statement is done with
  // once the first row has been read.
  auto statement = catalog.connection().prepare_uncached(
      catalog::sql::SqlBuilder(catalog::sql::Sql("PRAGMA integrity_check")));
  if (!statement) return base::fail(catalog::CatalogError(std::move(statement.error())));
  auto row = statement->step();
  if (!row) return base::fail(catalog::CatalogError(std::move(row.error())));
  // A step can succeed and still give no row. That becomes an error, because there is no text to
  // compare with "ok".
  if (!*row) {
    return base::fail(catalog::CatalogError(
        catalog::sql::SqliteFailure{.code = 1, .text = "the check returned no row"}));
  }
  auto text = statement->column_text(0);
  if (!text) return base::fail(catalog::CatalogError(std::move(text.error())));
  return std::move(*text);
}

}  // namespace

void back_up_library(Editor& editor, gui::Context<Editor>& cx) {
  editor.with_library(nullptr, cx, [](library::EditorState& s, library::LibraryHost& h) {
    const library::Texts& texts = h.texts();
    if (!s.library) {
      h.show_toast({.message = std::string(texts.no_library_open)});
    } else if (auto backup = catalog::backup_catalog(s.library->catalog); backup) {
      h.show_toast({.message = std::string(texts.library_backed_up)});
    } else {
      h.show_toast({.message = backup.error().message(), .sticky = true});
    }
    h.notify();
  });
}

void check_library(Editor& editor, gui::Context<Editor>& cx) {
  editor.with_library(nullptr, cx, [](library::EditorState& s, library::LibraryHost& h) {
    const library::Texts& texts = h.texts();
    if (!s.library) {
      h.show_toast({.message = std::string(texts.no_library_open)});
    } else if (auto row = first_integrity_row(s.library->catalog); !row) {
      // The check itself did not run here, so the toast carries that error and says nothing about
      // damage.
      h.show_toast({.message = row.error().message(), .sticky = true});
    } else if (*row == "ok") {
      h.show_toast({.message = std::string(texts.library_in_order)});
    } else {
      // Any text other than exactly "ok" is a finding; the row becomes the detail of the damaged
      // error.
      h.show_toast(
          {.message = catalog::CatalogError::damaged(std::move(*row)).message(), .sticky = true});
    }
    h.notify();
  });
}

}  // namespace photo_app::editor
