/*
 * Carries out a confirmed choice of settings groups: keep them for a later paste, give them to the
 * other selected photos, or save them as a look. Control enters at confirm_groups, which picks the
 * path. Copying and matching both read the current photo's settings from the library and do
 * nothing, not even a toast, when no library is open or no photo is current.
 */
#include "library/copy_edits.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "catalog/photos.h"
#include "library/edits.h"
#include "library/history.h"
#include "library/looks.h"
#include "library/store.h"
#include "settings/copy_groups.h"

namespace photo_app::library {

namespace {

// Replaces the previous copy. The settings are kept whole beside the list of groups, so the groups
// still have to be applied when the copy is used.
void copy_edits(EditorState& editor, LibraryHost& host,
                std::span<const settings::SettingsGroup> groups) {
  if (!editor.library || !editor.library->current) return;
  editor.store.copied = settings::CopiedSettings{
      .settings = load_settings_or_default(*editor.library, *editor.library->current),
      .groups = {groups.begin(), groups.end()},
  };
  save_store(editor.store, host);
  host.show_toast(Toast{.message = std::string(host.texts().edits_copied)});
  host.notify();
}

void match_edits(EditorState& editor, LibraryHost& host,
                 std::span<const settings::SettingsGroup> groups) {
  if (!editor.library || !editor.library->current) return;
  Library& library = *editor.library;
  const std::int64_t current = *library.current;
  std::vector<std::int64_t> others;
  for (const std::int64_t id : library.selection) {
    // The current photo is the source, so it is no target: with 7, 8 and 9 selected and 8 current,
    // others holds 7 and 9.
    if (id != current) others.push_back(id);
  }
  const Texts& texts = host.texts();
  if (others.empty()) {
    host.show_toast(Toast{.message = std::string(texts.select_two_first)});
    host.notify();
    return;
  }
  // The stored settings give, not the editor's working copy.
  auto source = catalog::load_photo(library.catalog, current);
  if (!source) return;
  // Counted before others is moved into the Edit. With three targets and one failed save, the
  // toast reports 2.
  const std::size_t given = others.size();
  std::size_t failed = 0;
  const bool changed = edit_photos(editor, host,
                                   Edit{.label = std::string(texts.matched_edits),
                                        .targets = std::move(others),
                                        .failed_saves = &failed},
                                   [&](catalog::PhotoEdits& e) {
                                     // Both photos' settings go in, since only the chosen groups
                                     // are to come from the source.
                                     e.settings = settings::copy_settings_groups(
                                         source->settings, e.settings, groups);
                                   });
  if (!changed) return;
  // A photo whose save failed was given nothing; one that already matched was.
  host.show_toast(Toast{.message = base::fill_placeholders(
                            texts.edits_given, {{"n", fmt::format("{}", given - failed)}})});
  host.notify();
}

}  // namespace

void confirm_groups(EditorState& editor, LibraryHost& host, GroupsSheet::Purpose purpose,
                    std::span<const settings::SettingsGroup> groups, std::string_view name) {
  switch (purpose) {
    case GroupsSheet::Purpose::Copy:
      copy_edits(editor, host, groups);
      return;
    case GroupsSheet::Purpose::Sync:
      match_edits(editor, host, groups);
      return;
    // Takes any purpose but Copy and Sync, so a new enumerator would save a look until it has its
    // own case. Only this path uses name.
    default:
      save_user_look(editor, host, name, groups);
      return;
  }
}

}  // namespace photo_app::library
