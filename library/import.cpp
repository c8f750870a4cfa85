/*
 * Runs an import from the Editor's side, from chosen paths to the state and notice it leaves
 * behind. start_import collects the files, starts the background job and adds an entry to
 * running_jobs; the job's end comes back as an Editor update that calls finish_import with the
 * same job id. That id ties the steps together: it removes the running entry and picks out a
 * pending sample import. Editor state is changed in Editor updates on the UI thread, while the job
 * works from its own input and shares only an atomic progress counter with the Editor.
 */
#include "library/import.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "base/text.h"
#include "base/utf8.h"
#include "catalog/collections.h"
#include "catalog/photos.h"
#include "library/jobs/import_files.h"
#include "library/navigation.h"
#include "library/photo_list.h"
#include "library/thumbnails.h"

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEditorTarget = "photo_app::editor";

void show_notice(LibraryHost& host, std::string message, bool sticky) {
  Toast toast;
  toast.message = std::move(message);
  toast.sticky = sticky;
  host.show_toast(std::move(toast));
}

// The ids of the sample folder's photos now in the library, in collection order, and the id of
// the sample photo itself when it is one of them.
std::pair<std::vector<std::int64_t>, std::optional<std::int64_t>> sample_photos(
    catalog::Catalog& catalog, const fs::path& sample) {
  std::vector<std::int64_t> ids;
  std::optional<std::int64_t> own;
  const fs::path chosen[] = {sample};
  // Files are matched by content hash, not by path, so photos that were already in the library
  // before this import are found too. A file that cannot be hashed, or whose lookup fails or finds
  // no photo, is left out.
  for (const fs::path& file : collect_image_files(chosen).files) {
    auto hash = hash_file(file);
    if (!hash) continue;
    auto found = catalog::find_photo_by_hash(catalog, *hash);
    if (!found || !*found) continue;
    ids.push_back(**found);
    if (file == sample) own = **found;
  }
  return {std::move(ids), own};
}

// Current photo, selection and anchor are set together so that they agree on one photo. The id is
// not checked against the list, so callers reload the list first.
void make_current(Library& library, std::int64_t id) {
  library.current = id;
  library.selection = {id};
  library.anchor = id;
}

// Puts the sample photos into a plain album named in the current language, shows that album and
// enters Edit mode. It runs after failed or cancelled imports too, so each step copes with what is
// absent: without an album the source stays as it was, and without the sample photo the current
// one does.
void sample_follow_up(EditorState& editor, LibraryHost& host, PendingSampleImport pending) {
  // Leaving here also skips the mode change and the `then` callback.
  if (!editor.library || !base::is_valid_utf8(pending.path.native())) return;
  Library& library = *editor.library;
  auto [ids, own] = sample_photos(library.catalog, pending.path);
  const std::string_view name = host.texts().sample_album;
  std::optional<std::int64_t> album;
  for (const catalog::Collection& collection : library.albums) {
    // A smart album of the same name does not count; a plain one is reused, so repeated sample
    // imports do not add further albums.
    if (!collection.smart && collection.name == name) {
      album = collection.id;
      break;
    }
  }
  if (!album) {
    if (auto made = catalog::create_collection(library.catalog, name, false, {})) album = *made;
  }
  if (album && catalog::add_to_collection(library.catalog, *album, ids)) {
    library.source = catalog::scope::Collection{*album};
    // The old selection belongs to the previous source, so it is cleared before the lists are
    // reloaded.
    library.selection.clear();
    library.current.reset();
    reload_sources(library, host);
  }
  if (own) make_current(library, *own);
  set_mode(editor, host, Mode::Edit);
  if (pending.then) pending.then(editor, host);
}

}  // namespace

void show_nothing_to_import(LibraryHost& host, std::uint32_t raw_skipped) {
  const Texts& texts = host.texts();
  show_notice(host, std::string(raw_skipped > 0 ? texts.import_only_raw : texts.import_no_photos),
              false);
  host.notify();
}

std::pair<bool, std::uint64_t> start_import(EditorState& editor, LibraryHost& host,
                                            std::span<const fs::path> paths,
                                            std::optional<fs::path> destination) {
  if (!editor.library) return {false, 0};
  // The job is given the folder and catalogue options instead of the Library, which belongs to the
  // UI thread and may be closed while the job runs.
  const fs::path folder = editor.library->catalog.folder();
  FoundFiles found = collect_image_files(paths);
  if (found.files.empty()) {
    show_nothing_to_import(host, found.raw_skipped);
    return {false, 0};
  }
  // Shared by the job, which gets it in its input, and the running entry; it lives until both have
  // let go of it.
  auto progress = std::make_shared<std::atomic<std::uint32_t>>(0);
  const auto total = static_cast<std::uint32_t>(found.files.size());
  ImportInput input{folder,
                    job_catalog_options(host),
                    std::move(found.files),
                    destination,
                    progress,
                    nullptr,
                    encode_preview};
  auto started =
      start_job(host, editor.jobs, "import",
                [input = std::move(input)](const std::shared_ptr<doc::jobs::Job>& job,
                                           const doc::jobs::ChangeSender& changes) mutable {
                  // The job runs once: its input moves to it.
                  return run_import(std::move(input), *job, changes);
                });
  const std::uint64_t job_id = started.job->id();
  editor.running_jobs.push_back(RunningJob{progress, job_id, total, JobKind::Import});
  const std::uint32_t raw = found.raw_skipped;
  after_job_result(host, std::move(started.result),
                   [job_id, raw](EditorState& editor, LibraryHost& host, auto value) {
                     // A job that ended without a result is turned into a failure with a message,
                     // so finish_import still removes the running entry and shows an error.
                     finish_import(editor, host, job_id, raw,
                                   value ? std::move(*value)
                                         : ImportResult(base::fail(JobFailure{
                                               std::string(doc::jobs::message(value.error()))})));
                   });
  host.notify();
  return {true, job_id};
}

// The returned pair can be ignored: start_import shows its own notice when the folder holds
// nothing to import.
void sync_folder(EditorState& editor, LibraryHost& host, const fs::path& folder) {
  const fs::path paths[] = {folder};
  start_import(editor, host, paths, std::nullopt);
}

std::string import_notice(const Texts& texts, std::uint8_t language, const ImportOutcome& outcome,
                          std::uint32_t raw_from_collection) {
  std::vector<std::string> pieces;
  const std::size_t imported = outcome.imported.size();
  // With 0 imported and 3 duplicates only the "all known" text is used; with 5 and 2 both counts
  // appear; with 0 and 0 the plural text reports zero imported.
  if (imported == 0 && outcome.duplicates > 0) {
    pieces.emplace_back(texts.import_all_known);
  } else {
    pieces.push_back(base::plural(texts.imported, imported, language));
    if (imported > 0 && outcome.duplicates > 0) {
      pieces.push_back(base::plural(texts.already_there, outcome.duplicates, language));
    }
  }
  // Widened to 64 bits before adding, so the sum of the two counts does not wrap at 32 bits.
  const std::uint64_t raw = std::uint64_t{raw_from_collection} + outcome.raw_skipped;
  if (raw > 0) pieces.push_back(base::plural(texts.raw_skipped, raw, language));
  if (!outcome.failures.empty()) {
    pieces.push_back(base::plural(texts.not_read, outcome.failures.size(), language));
  }
  std::string notice;
  for (const std::string& piece : pieces) {
    if (!notice.empty()) notice.push_back(' ');
    notice += piece;
  }
  return notice;
}

void finish_import(EditorState& editor, LibraryHost& host, std::uint64_t job_id,
                   std::uint32_t raw_from_collection, ImportResult result) {
  // Done before the result is looked at, so the entry goes on success, failure and cancellation
  // alike.
  std::erase_if(editor.running_jobs, [job_id](const RunningJob& running) {
    return running.kind == JobKind::Import && running.job_id == job_id;
  });
  if (!result) {
    // Cancelled before it began: nothing to report (the follow-up below still runs).
    if (result.error().message) {
      show_notice(host,
                  base::fill_placeholders(host.texts().library_not_opened,
                                          {{"error", *result.error().message}}),
                  true);
    }
  } else {
    const ImportOutcome& outcome = *result;
    // The library may have been closed while the job ran; the notice and the log lines below still
    // appear.
    if (editor.library) {
      Library& library = *editor.library;
      if (!outcome.imported.empty()) {
        library.source = catalog::scope::LastImport{};
        library.selection.clear();
        library.current.reset();
        reload_sources(library, host);
        // Must follow the reload, as the new photo is made current in the list of the last import.
        make_current(library, outcome.imported.front());
      } else {
        // Nothing new arrived, so the source, selection and current photo are not reset here.
        reload_sources(library, host);
      }
    }
    const std::string notice =
        import_notice(host.texts(), host.language(), outcome, raw_from_collection);
    for (const ImportFailure& failure : outcome.failures) {
      host.log(LogLevel::Warn, kEditorTarget,
               "could not import " + failure.path.string() + ": " + failure.message);
    }
    if (!outcome.imported.empty()) report_step(host, "import");
    // With failures the notice stays up instead of hiding itself after the usual delay.
    show_notice(host, notice, !outcome.failures.empty());
  }
  // Another import finishing first has a different id and leaves the pending entry in place. The
  // entry is moved out and reset before the follow-up runs, so one registered by its callback is
  // not wiped afterwards.
  if (editor.pending_sample_import && editor.pending_sample_import->job_id == job_id) {
    PendingSampleImport pending = std::move(*editor.pending_sample_import);
    editor.pending_sample_import.reset();
    sample_follow_up(editor, host, std::move(pending));
  }
  host.notify();
}

}  // namespace photo_app::library
