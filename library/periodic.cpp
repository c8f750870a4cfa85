/*
 * One pass reads the clock once and runs its checks in a fixed order, each guarded by a time, a
 * revision number or a running flag kept in EditorState. The missing-file scan spans passes: the
 * file paths are copied here, checked in the background, and the result comes back as an update
 * that ends in apply_missing_files. The scanning_files flag is set at the start and cleared there,
 * so a second scan cannot start in between.
 */
#include "library/periodic.h"

#include <algorithm>
#include <system_error>

#include "library/history.h"
#include "library/housekeeping.h"
#include "library/navigation.h"
#include "library/photo_list.h"
#include "library/thumbnails.h"

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

void advance_slideshow(EditorState& editor, LibraryHost& host,
                       std::chrono::steady_clock::time_point now) {
  if (editor.mode != Mode::Slideshow || !editor.slideshow_playing) return;
  // A NaN length fails the comparison and takes the shortest slide.
  const double seconds =
      editor.slideshow_seconds > 0.5f ? static_cast<double>(editor.slideshow_seconds) : 0.5;
  // A set length of 0.2 gives 0.5 s. With passes 500 ms apart, a slide of 1.2 s ends at the first
  // pass after that, at about 1.5 s.
  const auto interval = std::chrono::duration<double>(seconds);
  if (elapsed_since(editor.slideshow_advanced_at, now) < interval) return;

  bool moved = false;
  if (editor.library && editor.library->current) {
    const Library& library = *editor.library;
    const std::int64_t current = *library.current;
    const auto at = std::find_if(library.photos.begin(), library.photos.end(),
                                 [current](const catalog::PhotoRow& r) { return r.id == current; });
    // The first test guards the second, as the end iterator must not be advanced. With photos 4,
    // 7, 9 and 9 current there is no next one, so the show stops; so does a current photo that is
    // no longer in the list.
    if (at != library.photos.end() && at + 1 != library.photos.end()) {
      editor.library->step_current(+1);
      // Counted from this pass rather than from when the slide was due, so a late pass does not
      // make the next slides hurry to catch up.
      editor.slideshow_advanced_at = now;
      load_current_photo(editor, host);
      moved = true;
    }
  }
  if (!moved) editor.slideshow_playing = false;
  host.notify();
}

bool import_running(const EditorState& editor) {
  return std::any_of(editor.running_jobs.begin(), editor.running_jobs.end(),
                     [](const RunningJob& job) { return job.kind == JobKind::Import; });
}

// The caller must have checked that a library is open. The list revision is noted before the paths
// are copied, so a list that changes during the scan differs from it and gets a new scan once this
// one ends.
void start_missing_file_scan(EditorState& editor, LibraryHost& host,
                             std::chrono::steady_clock::time_point now) {
  Library& library = *editor.library;
  editor.scanning_files = true;
  editor.scan_revision = library.list_revision;
  editor.scan_started_at = now;
  std::vector<std::pair<std::int64_t, fs::path>> photos;
  photos.reserve(library.photos.size());
  for (const catalog::PhotoRow& row : library.photos) photos.emplace_back(row.id, row.path);
  // The outer lambda works on its own copies only; the editor is touched in the update it returns.
  // The folder travels along so that the result can be matched to the library it was made for.
  host.run_in_background(
      [photos = std::move(photos), folder = library.catalog.folder()]() mutable -> EditorUpdate {
        auto missing = check_missing_files_task(photos);
        return [folder = std::move(folder), missing = std::move(missing)](
                   EditorState& editor, LibraryHost& host) mutable {
          apply_missing_files(editor, host, folder, std::move(missing));
        };
      });
}

}  // namespace

void reload_photos(EditorState& editor, LibraryHost& host) {
  const auto now = host.monotonic_now();
  // Runs before the library check, so that a show still playing without a library is stopped.
  advance_slideshow(editor, host, now);
  if (!editor.library) return;

  // Looked at here first: most passes find no group waiting for its history.
  const std::deque<ChangeGroup>& undo = editor.library->undo_stack;
  if (!undo.empty() && undo.back().history_pending) close_idle_group(editor, host);

  // refresh_photo_list stamps last_list_poll itself, even when its query fails.
  if (import_running(editor) && elapsed_since(editor.last_list_poll, now) >= kListPollInterval) {
    refresh_photo_list(editor, host);
    host.notify();
  }

  // Placed after the refresh: rows it has just added raise list_revision and are scanned in this
  // same pass.
  if (!editor.scanning_files && (editor.library->list_revision != editor.scan_revision ||
                                 elapsed_since(editor.scan_started_at, now) >= kScanInterval)) {
    start_missing_file_scan(editor, host, now);
  }

  if (!editor.running_jobs.empty()) host.notify();

  // Only a need for more pixels renders again; a canvas that shrinks keeps the larger preview.
  if (editor.loaded_photo && editor.loaded_photo->preview &&
      !editor.loaded_photo->render_in_flight &&
      host.preview_long_edge(*editor.loaded_photo) > editor.loaded_photo->preview->long_edge) {
    host.refresh_preview(editor);
  }

  if (!editor.thumbnails_running && elapsed_since(editor.last_change, now) > kThumbnailRest) {
    start_thumbnail_backfill(editor, host);
  }
}

// Compares text only and never reads the disk: "/a/b/" and "/a//b" both match "/a/b", but a link
// to that folder does not.
bool same_folder(const fs::path& a, const fs::path& b) {
  // Element by element, so that doubled separators match; a trailing separator leaves an empty
  // last element, which is dropped first.
  const auto trimmed = [](const fs::path& p) { return p.has_filename() ? p : p.parent_path(); };
  return trimmed(a) == trimmed(b);
}

void apply_missing_files(EditorState& editor, LibraryHost& host, const fs::path& library_folder,
                         std::unordered_set<std::int64_t> missing) {
  // Cleared before the early return, or a discarded result would block every later scan.
  editor.scanning_files = false;
  // A result for a library closed meanwhile, or the set already shown, draws no frame.
  if (!editor.library || !same_folder(editor.library->catalog.folder(), library_folder) ||
      missing == editor.library->missing) {
    return;
  }
  Library& library = *editor.library;
  library.missing = std::move(missing);
  for (catalog::PhotoRow& row : library.photos) row.missing = library.missing.contains(row.id);
  // Only view_revision goes up. Raising list_revision would make the next pass start another scan
  // at once.
  ++library.view_revision;
  host.notify();
}

}  // namespace photo_app::library
