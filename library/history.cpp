/*
 * Keeps the undo and redo stacks of photo changes, writes history rows for them and brings the
 * in-memory photo rows back in line with the catalogue. A saved change enters through
 * add_change_group, which merges it into the top group or pushes a new one; record_history later
 * flushes that group, be it for the next group, an idle spell or an undo. undo_redo writes a
 * group's values back and moves it across, then has the rows refreshed and the loaded photo's
 * settings renewed. A per-thread memo holds the last saved settings with their text.
 */
#include "library/history.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/text.h"
#include "catalog/text.h"
#include "library/photo_list.h"
#include "settings/compare.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace photo_app::library {

// A field missing from this chain would make a change to it count as no change.
bool edits_equal(const catalog::PhotoEdits& a, const catalog::PhotoEdits& b) {
  return a.rating == b.rating && a.flag == b.flag && a.label == b.label && a.title == b.title &&
         a.caption == b.caption && a.keywords == b.keywords && a.settings == b.settings;
}

void record_history(EditorState& editor, LibraryHost& host) {
  if (!editor.library || editor.library->undo_stack.empty()) return;
  Library& library = *editor.library;
  ChangeGroup& top = library.undo_stack.back();
  // Cleared before the rows are written, so a second call writes nothing twice and a row that
  // fails is not tried again. The group is closed to merges even when nothing was pending.
  const bool pending = std::exchange(top.history_pending, false);
  top.mergeable = false;
  if (!pending || top.kind == ChangeKind::Removal) return;

  const std::string label = catalog::truncate_chars(top.label, kHistoryLabelLimit);
  // The time of writing, not of the change.
  const std::int64_t at = catalog::unix_seconds(host.wall_now());
  catalog::sql::Connection& connection = library.catalog.connection();
  for (const ChangeEntry& entry : top.entries) {
    // A photo whose rating or keywords alone changed gets no history row.
    if (entry.before.settings == entry.after.settings) continue;
    const std::string settings =
        settings::settings_to_json(settings::sanitized_copy(entry.after.settings));
    auto insert = connection.prepare(
        "INSERT INTO history (photo, label, settings, at) VALUES (?1, ?2, ?3, ?4)");
    if (!insert) continue;
    (void)insert->bind(1, entry.photo).bind(2, label).bind(3, settings).bind(4, at).execute();
  }
}

void add_change_group(EditorState& editor, LibraryHost& host, std::vector<ChangeEntry> entries,
                      std::string_view label, std::optional<std::string_view> merge_key,
                      Mode mode_at_start, std::chrono::steady_clock::time_point now) {
  if (!editor.library || entries.empty()) return;
  Library& library = *editor.library;
  auto& undo = library.undo_stack;
  // The window slides, since a merge renews the stamp: presses at 0, 400 and 900 ms form one group
  // (gaps 400 and 500), and one at 1500 ms starts a new group because 600 is not below the window.
  // A group that record_history has closed takes no more changes, however recent.
  if (merge_key && !undo.empty()) {
    ChangeGroup& top = undo.back();
    if (top.mergeable && top.kind == ChangeKind::Edit && top.merge_key &&
        *top.merge_key == *merge_key && elapsed_since(top.stamp, now) < kMergeWindow &&
        top.entries.size() == 1 && top.entries.front().photo == entries.front().photo) {
      // The first press's `before` stays, so one undo goes back past the whole drag.
      top.entries.front().after = std::move(entries.front().after);
      top.stamp = now;
      library.redo_stack.clear();
      return;
    }
  }
  record_history(editor, host);
  // Dropping the oldest at 200, before the push, keeps the stack at 200 after it.
  if (undo.size() >= kUndoLimit) undo.pop_front();
  ChangeGroup group;
  group.kind = ChangeKind::Edit;
  group.entries = std::move(entries);
  group.label = std::string(label);
  if (merge_key) group.merge_key = std::string(*merge_key);
  group.stamp = now;
  group.history_pending = mode_at_start == Mode::Edit;
  group.serial = editor.next_group_serial++;
  undo.push_back(std::move(group));
  library.redo_stack.clear();
}

void close_idle_group(EditorState& editor, LibraryHost& host) {
  if (!editor.library || editor.library->undo_stack.empty()) return;
  const ChangeGroup& top = editor.library->undo_stack.back();
  // Counterpart of the merge test: at exactly 600 ms a group no longer merges and is due for
  // flushing.
  if (top.history_pending && elapsed_since(top.stamp, host.monotonic_now()) >= kMergeWindow) {
    record_history(editor, host);
  }
}

base::Result<void, catalog::CatalogError> set_removed_together(catalog::Catalog& catalog,
                                                               std::span<const std::int64_t> ids,
                                                               bool removed) {
  // set_removed commits each id by itself; one transaction makes the group all or nothing.
  return catalog::sql::with_transaction(
      catalog.connection(), [&] { return catalog::set_removed(catalog, ids, removed); });
}

void undo_redo(EditorState& editor, LibraryHost& host, bool undo) {
  editor.last_change = host.monotonic_now();
  if (!editor.library) return;
  // Flushed before anything moves, so a change undone straight away still leaves its history rows.
  record_history(editor, host);
  Library& library = *editor.library;
  auto& from = undo ? library.undo_stack : library.redo_stack;
  auto& to = undo ? library.redo_stack : library.undo_stack;
  if (from.empty()) return;
  ChangeGroup group = std::move(from.back());
  from.pop_back();

  const std::string_view what = undo ? "could not undo a change: " : "could not redo a change: ";
  std::vector<std::int64_t> photos;
  std::size_t written = 0;
  if (group.kind == ChangeKind::Edit) {
    for (const ChangeEntry& entry : group.entries) {
      photos.push_back(entry.photo);
      auto saved =
          catalog::save_photo(library.catalog, entry.photo, undo ? entry.before : entry.after);
      if (saved) {
        ++written;
      } else {
        // A photo deleted meanwhile must not pin the group on its stack.
        host.log(LogLevel::Warn, kLogTarget, std::string(what) + saved.error().message());
      }
    }
  } else {
    photos = group.photos;
    // Undoing a removal passes false and redoing it true. One transaction covers all the photos,
    // hence written is either 0 or 1 here.
    if (auto done = set_removed_together(library.catalog, group.photos, !undo)) {
      written = 1;
    } else {
      host.log(LogLevel::Error, kLogTarget, std::string(what) + done.error().message());
    }
  }
  const std::string label = group.label;
  to.push_back(std::move(group));

  // Checked after the move and on both stacks, as an undone removal now tops the redo stack. An
  // edit undone from just above an older removal reloads the list too. In that case kept stays
  // empty and reload_loaded_settings reads the settings itself.
  const auto removal_on_top = [](const std::deque<ChangeGroup>& stack) {
    return !stack.empty() && stack.back().kind == ChangeKind::Removal;
  };
  const std::optional<std::int64_t> loaded = loaded_among(editor, photos);
  std::optional<settings::Settings> kept;
  if (removal_on_top(library.undo_stack) || removal_on_top(library.redo_stack)) {
    reload_sources(library, host);
  } else {
    kept = refresh_photos_keeping(library, photos, loaded);
  }
  if (loaded) reload_loaded_settings(editor, std::move(kept));
  if (written > 0) {
    editor.status_message = base::fill_placeholders(
        undo ? host.texts().undone : host.texts().redone, {{"step", label}});
  }
  host.notify();
}

namespace {

struct SavedMemo {
  std::string text;
  std::optional<settings::Settings> value;
};

SavedMemo& saved_memo() {
  thread_local SavedMemo memo;
  return memo;
}

}  // namespace

// The value pointer leads into this thread's memo, so it holds only until the next
// remember_saved_settings call on the same thread.
catalog::KnownSettings last_saved_settings() {
  const SavedMemo& memo = saved_memo();
  if (!memo.value) return {};
  return {.text = memo.text, .value = &*memo.value};
}

void remember_saved_settings(SavedSettings saved) {
  SavedMemo& memo = saved_memo();
  // Cleared first, so a call without a value leaves the memo unused, whatever text it still holds.
  // The value is cloned because the caller's pointer may not outlive its refresh.
  memo.value.reset();
  if (saved.value == nullptr) return;
  memo.text = std::move(saved.text);
  memo.value = settings::clone_settings(*saved.value);
}

void refresh_photos(Library& library, std::span<const std::int64_t> ids) {
  (void)refresh_photos_keeping(library, ids, std::nullopt);
}

std::optional<settings::Settings> refresh_photos_keeping(
    Library& library, std::span<const std::int64_t> ids, std::optional<std::int64_t> keep,
    const std::function<void(const catalog::Photo&, std::optional<std::string_view>)>& on_read,
    std::span<const SavedSettings> saved) {
  std::optional<settings::Settings> kept;
  std::size_t next_saved = 0;
  for (const std::int64_t id : ids) {
    catalog::KnownSettings known;
    bool taken = false;
    // One cursor walks saved alongside ids: with ids 4, 7, 9 and saved 4, 9 it matches at 4, waits
    // at 7 and matches at 9. An entry out of that order would hold the cursor and hide those after
    // it.
    if (next_saved < saved.size() && saved[next_saved].photo == id) {
      known = {.text = saved[next_saved].text, .value = saved[next_saved].value, .taken = &taken};
      ++next_saved;
    }
    catalog::PhotoRow* row = library.find_row(id);
    // The first successful read of keep is enough, so a duplicate id is not taken again. An
    // unlisted photo is read only when it is keep.
    const bool wanted = keep && id == *keep && !kept;
    if (row == nullptr && !wanted) continue;
    auto record = catalog::read_photo(library.catalog, id, known);
    if (!record) continue;
    if (row != nullptr) {
      row->rating = record->rating;
      row->flag = record->flag;
      row->label = record->label;
      row->edited = settings::is_edited(record->settings);
      row->thumb = record->thumb;  // empty after a settings change: the preview is made again
    }
    if (on_read) on_read(*record, taken ? std::optional(known.text) : std::nullopt);
    // Moved out last, since the row's edited mark and on_read still need the record's settings.
    if (wanted) kept = std::move(record->settings);
  }
  ++library.view_revision;
  return kept;
}

std::optional<std::int64_t> loaded_among(const EditorState& editor,
                                         std::span<const std::int64_t> ids) {
  if (!editor.loaded_photo) return std::nullopt;
  const std::int64_t id = editor.loaded_photo->photo_id;
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) return std::nullopt;
  return id;
}

void reload_loaded_settings(EditorState& editor, std::optional<settings::Settings> kept) {
  if (!editor.loaded_photo || !editor.library) return;
  LoadedPhoto& loaded = *editor.loaded_photo;
  // Without kept the catalogue is read again, and a failed read shows the default settings rather
  // than the old ones.
  loaded.settings =
      kept ? std::move(*kept) : load_settings_or_default(*editor.library, loaded.photo_id);
  loaded.rerender = true;
}

settings::Settings load_settings_or_default(Library& library, std::int64_t id) {
  auto edits = catalog::load_photo(library.catalog, id);
  if (!edits) return settings::default_settings();
  return std::move(edits->settings);
}

std::vector<std::int64_t> target_ids(const Library& library) {
  // A selection wins even when the current photo is not part of it.
  if (!library.selection.empty()) return library.selection;
  if (library.current) return {*library.current};
  return {};
}

}  // namespace photo_app::library
