/*
 * Carries out the album actions: creating, renaming, deleting, filling and editing the rules of
 * smart albums. The two click handlers only open a name sheet, and save_album_name later does the
 * work for the mode it is given. The other actions return at once without an open library, then
 * change the catalogue, reload the sources and notify the host. Where the shown source changes,
 * history is recorded first and the selection is cleared afterwards.
 */
#include "library/albums.h"

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "catalog/photos.h"
#include "catalog/text.h"
#include "library/history.h"
#include "library/photo_list.h"

namespace photo_app::library {

namespace {

// The source is a variant; get_if gives null when something other than a collection is shown.
bool shows_collection(const Library& library, std::int64_t collection) {
  const auto* shown = std::get_if<catalog::scope::Collection>(&library.source);
  return shown && shown->id == collection;
}

// Trims before cutting, so that leading white space does not use up the limit. A name of white
// space alone becomes empty.
std::string album_name(std::string_view name) {
  return catalog::truncate_chars(catalog::trim_white_space(name), catalog::collection_name_limit);
}

void create_album(EditorState& editor, LibraryHost& host, bool smart, bool add_selected,
                  std::string_view name) {
  Library& library = *editor.library;
  // Collected before the selection is cleared below; stays empty when the selected photos are not
  // wanted.
  const std::vector<std::int64_t> targets =
      add_selected ? target_ids(library) : std::vector<std::int64_t>{};
  auto created = catalog::create_collection(library.catalog, name, smart, targets);
  if (created) {
    // Must run while source and selection still describe the view being left.
    record_history(editor, host);
    library.source = catalog::scope::Collection{*created};
    library.selection.clear();
    library.current.reset();
    reload_sources(library, host);
  }
  report_step(host, "album");
}

void rename_album(Library& library, LibraryHost& host, std::int64_t collection,
                  std::string_view name) {
  // The name is bound as a parameter, so quotes in it cannot alter the statement. If the update
  // fails, the reload brings back the name that the catalogue still holds.
  if (auto statement =
          library.catalog.connection().prepare("UPDATE collections SET name = ?2 WHERE id = ?1")) {
    statement->bind(1, collection).bind(2, album_name(name));
    (void)statement->execute();
  }
  reload_sources(library, host);
}

}  // namespace

// Nothing is written yet: cancelling the sheet leaves the catalogue as it was.
void on_new_album_click(EditorState&, LibraryHost& host) {
  host.open_sheet(AlbumNameSheet{AlbumNameSheet::NewAlbum{}});
}

void on_new_smart_album_click(EditorState&, LibraryHost& host) {
  host.open_sheet(AlbumNameSheet{AlbumNameSheet::NewSmartAlbum{}});
}

// Rename ignores add_selected; any other mode creates an album, a smart one for NewSmartAlbum.
void save_album_name(EditorState& editor, LibraryHost& host, const AlbumNameMode& mode,
                     bool add_selected, std::string_view name) {
  if (!editor.library) return;
  if (const auto* rename = std::get_if<AlbumNameSheet::Rename>(&mode)) {
    rename_album(*editor.library, host, rename->collection, name);
  } else {
    create_album(editor, host, std::holds_alternative<AlbumNameSheet::NewSmartAlbum>(mode),
                 add_selected, name);
  }
  host.notify();
}

void delete_album(EditorState& editor, LibraryHost& host, std::int64_t collection) {
  if (!editor.library) return;
  Library& library = *editor.library;
  // The memberships go with the row: the connection enforces the foreign keys.
  (void)catalog::execute_with_id(library.catalog.connection(),
                                 "DELETE FROM collections WHERE id = ?1", collection);
  // The view would otherwise stay on a collection that is gone, so it falls back to all photos.
  // When another source is shown, its selection is left alone.
  if (shows_collection(library, collection)) {
    record_history(editor, host);
    library.source = catalog::scope::All{};
    library.selection.clear();
    library.current.reset();
  }
  reload_sources(library, host);
  host.notify();
}

// The one action here that shows its outcome in a toast: the number added on success, or a sticky
// message with the error.
void add_to_album(EditorState& editor, LibraryHost& host, std::int64_t collection,
                  std::string_view name) {
  if (!editor.library) return;
  Library& library = *editor.library;
  const std::vector<std::int64_t> targets = target_ids(library);
  auto added = catalog::add_to_collection(library.catalog, collection, targets);
  const Texts& texts = host.texts();
  if (added) {
    reload_sources(library, host);
    report_step(host, "album");
    const std::string n = fmt::format("{}", *added);
    host.show_toast(
        {.message = base::fill_placeholders(texts.added_to_album, {{"n", n}, {"name", name}})});
  } else {
    const std::string error = added.error().message();
    host.show_toast({.message = base::fill_placeholders(texts.not_added_to_album,
                                                        {{"name", name}, {"error", error}}),
                     .sticky = true});
  }
  host.notify();
}

// The callback edits a copy of the stored rules, which is then written back whole, so rules it
// does not touch keep their values.
void change_smart_album_rules(EditorState& editor, LibraryHost& host, std::int64_t collection,
                              const std::function<void(catalog::Rules&)>& change) {
  if (!editor.library) return;
  Library& library = *editor.library;
  auto loaded = catalog::load_collection(library.catalog, collection);
  // Two checks: the load itself may fail, or it may succeed and find no such collection.
  if (!loaded || !*loaded) return;
  catalog::Rules rules = (*loaded)->rules;
  change(rules);
  (void)catalog::set_collection_rules(library.catalog, collection, rules);
  reload_sources(library, host);
  host.notify();
}

void set_smart_album_text(EditorState& editor, LibraryHost& host, bool keyword,
                          std::string_view text) {
  if (!editor.rules_album || !editor.library) return;
  Library& library = *editor.library;
  auto loaded = catalog::load_collection(library.catalog, *editor.rules_album);
  if (!loaded || !*loaded) return;
  catalog::Collection& album = **loaded;
  // Cleaned before the comparison, so that " sunset " against a stored "sunset" counts as
  // unchanged and causes neither a write nor a reload.
  std::string entered = catalog::truncate_chars(catalog::trim_white_space(text), kRuleTextLimit);
  // A reference into album.rules: assigning to it below changes the rules that are then saved.
  std::string& stored = keyword ? album.rules.keyword : album.rules.camera;
  if (!album.smart || entered == stored) return;
  stored = std::move(entered);
  (void)catalog::set_collection_rules(library.catalog, album.id, album.rules);
  reload_sources(library, host);
  host.notify();
}

}  // namespace photo_app::library
