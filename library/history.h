// Change groups: every change a library operation makes to photos becomes one ChangeGroup on
// the library's undo stack, with each photo's editable values before and after. Keyed changes
// of one control on one photo less than 600 ms apart merge into one group; groups made in the
// Edit mode leave one history row per photo whose settings changed, written lazily when the
// group stops being the open one. Undo and redo move groups between the two stacks and write
// the values back. UI thread only, inside Editor updates; catalogue calls are synchronous.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/photos.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "settings/settings.h"

namespace photo_app::library {

// Groups kept by add_change_group; a push beyond this drops the oldest one.
inline constexpr std::size_t kUndoLimit = 200;
// Keyed changes closer than this merge; a group resting this long is flushed.
inline constexpr std::chrono::nanoseconds kMergeWindow = std::chrono::milliseconds(600);
// History row labels keep this many characters.
inline constexpr std::size_t kHistoryLabelLimit = 200;

// Equal as a change sees it: rating, flag and colour label, title and caption byte for byte,
// the keyword lists element by element in order (case counts), the settings under Settings
// equality (a NaN is never equal).
bool edits_equal(const catalog::PhotoEdits& a, const catalog::PhotoEdits& b);

// `later - earlier`, with a stamp later than now counting as no time. Inline: the periodic
// update compares several stamps on every pass.
inline std::chrono::nanoseconds elapsed_since(std::chrono::steady_clock::time_point earlier,
                                              std::chrono::steady_clock::time_point later) {
  if (later <= earlier) return std::chrono::nanoseconds::zero();
  return later - earlier;
}

// Writes the history rows of the top undo group if they are pending, and closes that group to
// merges. Failing statements are dropped (the catalogue waits 10 s for a busy file first).
void record_history(EditorState& editor, LibraryHost& host);

// Records a change whose entries (not empty, in processing order) are already saved: merges
// into the top group when the key, the photo and the 600 ms window allow it, else flushes the
// top group and pushes a new one (history pending when `mode_at_start` was Edit), dropping
// the oldest above kUndoLimit. Empties the redo stack. `now` is a monotonic reading taken
// after the saves. The assistant tools record their own steps through this.
void add_change_group(EditorState& editor, LibraryHost& host, std::vector<ChangeEntry> entries,
                      std::string_view label, std::optional<std::string_view> merge_key,
                      Mode mode_at_start, std::chrono::steady_clock::time_point now);

// The periodic update's rule: a pending top group that has rested kMergeWindow is flushed.
void close_idle_group(EditorState& editor, LibraryHost& host);

// Undoes (true) or redoes (false) one group: writes its values back, moves it to the other
// stack, refreshes the rows (reloads the list around a removal), reloads the loaded photo's
// settings and sets "Undone: {step}" / "Redone: {step}". A write that fails is logged and the
// group moves all the same; when none of its writes succeeded the message is not set.
void undo_redo(EditorState& editor, LibraryHost& host, bool undo);

// Puts the removal group's photos back (false) or takes them out again (true) in one
// transaction. Fails with the catalogue's error, nothing changed.
base::Result<void, catalog::CatalogError> set_removed_together(catalog::Catalog& catalog,
                                                               std::span<const std::int64_t> ids,
                                                               bool removed);

// Brings the listed rows of these photos up to date with the catalogue (rating, flag, label,
// edited mark, thumb key); photos that cannot be read or are not listed are skipped. Bumps
// view_revision once.
void refresh_photos(Library& library, std::span<const std::int64_t> ids);

// A photo's settings as a change has just saved them, with the text the row holds since
// (catalog::save_photo_text); `value` lives as long as the refresh that is handed it.
struct SavedSettings {
  std::int64_t photo = 0;
  std::string text;
  const settings::Settings* value = nullptr;
};

// The settings a change last saved on this thread, with the text the row holds since: the next
// step of a drag loads that row again, and a photo with many masks holds hundreds of kilobytes
// of settings text. Held as a catalog::KnownSettings it stands for that text byte for byte
// only, so any other text (another writer's, an undo's) is parsed as ever.
catalog::KnownSettings last_saved_settings();
void remember_saved_settings(SavedSettings saved);

// refresh_photos that also hands back the stored settings of `keep` (listed or not) from the
// same read, so that the loaded photo catches up without its row being read and parsed again:
// a drag on a slider sends a step every 30 ms, and a photo with many masks and spots holds
// tens of kilobytes of settings. None when `keep` is none or its row could not be read.
// A photo in `saved` (in the order of `ids`) whose row still holds the text saved takes the
// value saved instead of its text parsed again. `on_read` sees each record read, before its
// settings are handed back (the sidecars are written from the same read), with the settings
// text its row holds when the record took the value saved for that text (none otherwise).
std::optional<settings::Settings> refresh_photos_keeping(
    Library& library, std::span<const std::int64_t> ids, std::optional<std::int64_t> keep,
    const std::function<void(const catalog::Photo&, std::optional<std::string_view>)>& on_read = {},
    std::span<const SavedSettings> saved = {});

// The loaded photo's id when it is among `ids`.
std::optional<std::int64_t> loaded_among(const EditorState& editor,
                                         std::span<const std::int64_t> ids);

// The loaded photo shows the stored settings (`kept`, else read now, else the defaults) and
// renders again.
void reload_loaded_settings(EditorState& editor, std::optional<settings::Settings> kept);

// The photo's stored settings, or the defaults when it cannot be loaded.
settings::Settings load_settings_or_default(Library& library, std::int64_t id);

// The selection when there is one, else the current photo alone, else nothing.
std::vector<std::int64_t> target_ids(const Library& library);

}  // namespace photo_app::library
