/*
 * Runs the commands that change photos' settings, catalogue rows or files, in two layers: cores
 * that work on the state and a host, and handlers that pass them on through run_library_op.
 * Changes to settings go through edit_step, so one command is one step over its targets, and its
 * success toast waits for that step. The copy and the album removal write to the catalogue in a
 * transaction and reload the lists only once it has succeeded; on an error they show a sticky
 * toast and leave the state alone. Without an open library a core does nothing, except that
 * black_white still reports.
 */
#include "app/editor/photo_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/editor/action_handlers.h"
#include "app/editor/job_tasks.h"
#include "app/preferences.h"
#include "base/text.h"
#include "catalog/sqlite.h"
#include "gui/window.h"
#include "library/copy_edits.h"
#include "library/edits.h"
#include "library/export.h"
#include "library/history.h"
#include "library/import.h"
#include "library/navigation.h"
#include "library/photo_list.h"
#include "library/sidecars.h"
#include "settings/copy_groups.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

namespace {

using library::EditorState;
using library::LibraryHost;
namespace sql = catalog::sql;

std::string with_count(std::string_view text, std::uint64_t n) {
  return base::fill_placeholders(text, {{"n", std::to_string(n)}});
}

// One step of the edit template over the targets, made in this language's `label`.
bool edit_step(EditorState& s, LibraryHost& h, std::string_view label,
               const library::EditChange& change) {
  const library::Edit edit{.label = std::string(label), .targets = library::SelectedPhotos{}};
  return library::edit_photos(s, h, edit, change);
}

// Whole Unix seconds of `t`, 0 before 1970.
std::int64_t unix_seconds(std::chrono::system_clock::time_point t) {
  // The cast drops the fraction, so 12.9 s gives 12. A time before 1970 comes out negative or
  // zero, and the max below lifts it to 0.
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  return std::max<std::int64_t>(s, 0);
}

// The copies already made of `photo`'s original (a copy counts its parent's copies).
std::int64_t copies_of_original(sql::Connection& db, std::int64_t photo) {
  // COALESCE turns a copy into its parent and leaves an original as itself. If photo 7 has the
  // copies 8 and 9, asking about 7 or about 9 gives 2.
  auto count = db.prepare(
      "SELECT COUNT(*) FROM photos WHERE copy_of = (SELECT COALESCE(copy_of, id) FROM photos "
      "WHERE id = ?1)");
  // A failed query gives -1, which keeps it apart from a true count of 0.
  if (!count) return -1;
  count->bind(1, photo);
  auto row = count->step();
  if (!row || !*row) return -1;
  auto n = count->column_int(0);
  return n ? *n : -1;
}

// The new row and its keywords; the caller's transaction makes them one.
base::Result<std::int64_t, catalog::CatalogError> insert_copy(sql::Connection& db,
                                                              std::int64_t photo, std::int64_t now,
                                                              const std::string& name) {
  // The parent is resolved first so that copies stay one level deep: a copy of copy 9, whose
  // copy_of is 7, also gets 7. copies_of_original counts on this, as it looks up one level only.
  auto parent_query = db.prepare("SELECT COALESCE(copy_of, id) FROM photos WHERE id = ?1");
  if (!parent_query) return std::unexpected(parent_query.error());
  parent_query->bind(1, photo);
  auto found = parent_query->step();
  if (!found) return std::unexpected(found.error());
  // Without this check an unknown id would pass as success: the INSERT below would select no row,
  // and last_insert_rowid would return the id of some earlier insert.
  if (!*found) return std::unexpected(catalog::CatalogError::no_such_photo());
  auto parent = parent_query->column_int(0);
  if (!parent) return std::unexpected(parent.error());

  // Everything comes from the row of ?1, not from the parent, so a copy of a copy starts with that
  // copy's settings, rating and caption. Only the import time, the thumbnail, copy_of and
  // copy_name are not carried over. The path is the same, so both rows stand for one file.
  auto insert = db.prepare(
      "INSERT INTO photos (folder, path, file_name, size, modified, hash, width, height, format, "
      "taken,\n"
      "          camera, lens, iso, aperture, shutter, focal, lat, lon, imported, batch, rating, "
      "flag, label,\n"
      "          title, caption, settings, edited, edited_at, thumb, copy_of, copy_name)\n"
      "       SELECT folder, path, file_name, size, modified, hash, width, height, format, taken,\n"
      "          camera, lens, iso, aperture, shutter, focal, lat, lon, ?3, batch, rating, flag, "
      "label,\n"
      "          title, caption, settings, edited, edited_at, '', ?2, ?4\n"
      "       FROM photos WHERE id = ?1");
  if (!insert) return std::unexpected(insert.error());
  insert->bind(1, photo).bind(2, *parent).bind(3, now).bind(4, name);
  if (auto done = insert->execute(); !done) return std::unexpected(done.error());
  // Read before the keywords are inserted, since that statement can move the connection's last row
  // id.
  const std::int64_t copy = db.last_insert_rowid();

  // A photo without keywords selects no rows here, which still counts as success.
  auto keywords = db.prepare(
      "INSERT INTO photo_keywords (photo, keyword) SELECT ?2, keyword FROM photo_keywords WHERE "
      "photo = ?1");
  if (!keywords) return std::unexpected(keywords.error());
  keywords->bind(1, photo).bind(2, copy);
  if (auto done = keywords->execute(); !done) return std::unexpected(done.error());
  return copy;
}

// Shared by the commands whose transaction can fail; the toast carries the catalogue's own
// message.
void sticky_error(LibraryHost& h, const catalog::CatalogError& error) {
  h.show_toast(library::Toast{.message = error.message(), .sticky = true});
  h.notify();
}

}  // namespace

void black_white(EditorState& s, LibraryHost& h) {
  if (s.library) {
    // Each photo swaps on its own: a mixed selection stays mixed, the other way round.
    edit_step(s, h, h.texts().colour_or_bw,
              [](catalog::PhotoEdits& e) { e.settings.black_white = !e.settings.black_white; });
  }
  // Reached with or without a library, and whatever edit_step returned.
  library::report_step(h, "bw");
}

void paste_settings(EditorState& s, LibraryHost& h) {
  if (!s.library) return;
  if (!s.store.copied) {
    h.show_toast(library::Toast{.message = std::string(h.texts().copy_edits_first)});
    h.notify();
    return;
  }
  // Taken by value, so the step reads one fixed set of settings and groups for all its targets.
  const settings::CopiedSettings copied = *s.store.copied;
  const bool stepped = edit_step(s, h, h.texts().pasted_edits, [&](catalog::PhotoEdits& e) {
    // The copied settings are the source and the target's own are the base: groups not listed in
    // copied.groups keep what the target had.
    e.settings = settings::copy_settings_groups(copied.settings, e.settings, copied.groups);
  });
  if (!stepped) return;
  h.show_toast(library::Toast{.message = std::string(h.texts().edits_pasted)});
  h.notify();
}

void paste_previous(EditorState& s, LibraryHost& h) {
  if (!s.library || !s.library->current) return;
  library::Library& l = *s.library;
  // "Previous" means the place in the list as it is shown, not the id. With the list 12, 15, 9 and
  // 9 as the current photo, the source is 15.
  const auto at = std::find_if(l.photos.begin(), l.photos.end(),
                               [&](const catalog::PhotoRow& r) { return r.id == *l.current; });
  // The first photo has nothing before it, and a current photo that is not listed has no place at
  // all. Both must return here, before std::prev steps back from `at`.
  if (at == l.photos.end() || at == l.photos.begin()) return;
  // Loaded once, before the step. Every target gets the settings of this one photo, not of its own
  // neighbour, and they stay the same even if that photo is itself a target.
  const settings::Settings source = library::load_settings_or_default(l, std::prev(at)->id);
  const bool stepped = edit_step(s, h, h.texts().previous_edits, [&](catalog::PhotoEdits& e) {
    e.settings = settings::copy_settings_groups(source, e.settings, library::kDevelopGroups);
  });
  if (!stepped) return;
  h.show_toast(library::Toast{.message = std::string(h.texts().edits_pasted)});
  h.notify();
}

void virtual_copy(EditorState& s, LibraryHost& h) {
  if (!s.library || !s.library->current) return;
  library::Library& l = *s.library;
  const std::int64_t photo = *l.current;
  sql::Connection& db = l.catalog.connection();
  const std::int64_t existing = copies_of_original(db, photo);
  // Two existing copies make this one number 3. A failed count falls back to 1 instead of stopping
  // the copy, and n is therefore at least 1 when it is cast to unsigned.
  const std::int64_t n = existing < 0 ? 1 : existing + 1;
  const std::string name = with_count(h.texts().version_n, static_cast<std::uint64_t>(n));
  const std::int64_t now = unix_seconds(h.wall_now());

  // The row and its keywords go in together: an error from either insert fails the whole
  // transaction.
  auto made = sql::with_transaction(db, [&]() -> base::Result<std::int64_t, catalog::CatalogError> {
    return insert_copy(db, photo, now, name);
  });
  if (!made) {
    sticky_error(h, made.error());
    return;
  }
  library::reload_sources(l, h);
  // Current, selection and anchor all move to the copy, so a selection of five shrinks to this one
  // photo and the next command works on the copy, not on its source.
  l.current = *made;
  l.selection = {*made};
  l.anchor = *made;
  // In Edit mode the photo being edited has to follow the new current id, so this comes after the
  // assignment above.
  if (s.mode == library::Mode::Edit) library::load_current_photo_for_edit(s, h);
  s.last_change = h.monotonic_now();
  h.show_toast(library::Toast{.message = std::string(h.texts().version_made)});
  h.notify();
}

void remove_from_album(EditorState& s, LibraryHost& h) {
  if (!s.library) return;
  library::Library& l = *s.library;
  // Any source other than an album gives null, and the command ends without a message.
  const auto* album = std::get_if<catalog::scope::Collection>(&l.source);
  if (!album) return;
  const std::int64_t collection = album->id;
  const std::vector<std::int64_t> targets = library::target_ids(l);
  sql::Connection& db = l.catalog.connection();
  // All or nothing: a membership that cannot go leaves every one of them in the album.
  auto removed = sql::with_transaction(db, [&]() -> base::Result<void, catalog::CatalogError> {
    for (const std::int64_t id : targets) {
      // Deleting a membership that does not exist removes no row and is no error, so a target
      // outside the album does not undo the others.
      auto del = db.prepare("DELETE FROM collection_photos WHERE collection = ?1 AND photo = ?2");
      if (!del) return std::unexpected(del.error());
      del->bind(1, collection).bind(2, id);
      if (auto done = del->execute(); !done) return std::unexpected(done.error());
    }
    return {};
  });
  if (!removed) {
    sticky_error(h, removed.error());
    return;
  }
  library::reload_sources(l, h);
  h.notify();
}

void write_sidecars_command(EditorState& s, LibraryHost& h) {
  if (!s.library) return;
  const std::vector<std::int64_t> targets = library::target_ids(*s.library);
  const library::SidecarCounts counts = library::write_sidecars(s, h, targets);
  // One failure is enough to replace the success toast: with eight written and two failed, only
  // the two are reported.
  if (counts.failed > 0) {
    library::report_sidecar_failures(h, counts.failed);
    return;
  }
  h.show_toast(library::Toast{.message = with_count(h.texts().sidecars_written, counts.written)});
  h.notify();
}

void sync_folder_command(EditorState& s, LibraryHost& h) {
  if (!s.library) return;
  library::Library& l = *s.library;
  std::filesystem::path folder;
  // A shown folder wins over the current photo, even when that photo lies in a subfolder.
  if (const auto* shown = std::get_if<catalog::scope::Folder>(&l.source)) {
    // The scope is matched by id, and the path comes from the loaded folder list; an id that is
    // not in the list ends the command.
    const auto it = std::find_if(l.folders.begin(), l.folders.end(),
                                 [&](const catalog::FolderCount& f) { return f.id == shown->id; });
    if (it == l.folders.end()) return;
    folder = it->path;
  } else if (l.current) {
    const catalog::PhotoRow* row = l.find_row(*l.current);
    if (!row) return;
    // "/photos/a/b.jpg" gives "/photos/a". A bare file name has no parent, and the empty path is
    // stopped below.
    folder = std::filesystem::path(row->path).parent_path();
    if (folder.empty()) return;
  } else {
    return;
  }
  library::sync_folder(s, h, folder);
}

void export_again(EditorState& s, LibraryHost& h) {
  if (!s.library) return;
  const std::vector<std::int64_t> targets = library::target_ids(*s.library);
  const settings::Options options = s.store.export_options;
  // The folder is what tells whether the stored options can be used as they are; without one, the
  // sheet has to ask.
  if (options.folder) {
    library::start_export(s, h, targets, options);
  } else {
    export_sheet(s, h);
  }
}

std::size_t removal_count(const EditorState& s) {
  if (!s.library) return 0;
  // The current photo is not added to a selection: five selected photos give 5, whether or not it
  // is among them.
  if (!s.library->selection.empty()) return s.library->selection.size();
  return s.library->current ? 1 : 0;
}

// --- the handlers ------------------------------------------------------------------------

void on_black_white(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  // The core is a template argument, so all these handlers share one signature and differ only in
  // the function they name.
  run_library_op<black_white>(e, w, cx);
}
void on_paste_settings(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<paste_settings>(e, w, cx);
}
void on_paste_previous(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<paste_previous>(e, w, cx);
}
void on_virtual_copy(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<virtual_copy>(e, w, cx);
}
void on_remove_from_album(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<remove_from_album>(e, w, cx);
}
void on_write_sidecars(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<write_sidecars_command>(e, w, cx);
}
void on_sync_folder(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<sync_folder_command>(e, w, cx);
}
void on_export_again(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<export_again>(e, w, cx);
}

void on_remove_from_library(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  // Read on each call, so a changed preference applies to the very next removal.
  if (!current_preferences(cx).confirm_remove) {
    remove_confirmed_photos(e, w, cx);
    return;
  }
  const library::Texts& texts = ui::texts::texts().library;
  // The count only words the question. It is taken when the prompt opens and is not passed on to
  // the task that handles the answer.
  const std::string message = with_count(texts.remove_question, removal_count(e.state));
  // The confirming answer comes first: the task counts only index 0.
  remove_photos_task(w.prompt(gui::PromptLevel::Warning, message, std::string(texts.remove_detail),
                              {std::string(texts.remove_confirm),
                               std::string(ui::texts::shell_texts().ui.cancel)}),
                     cx);
}

}  // namespace photo_app::editor
