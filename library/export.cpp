/*
 * Starts a photo export as a background job and turns its result into a toast, log lines and a
 * reply. start_export stores the options, starts the job and lists it as running; when the result
 * arrives, finish_export takes that entry out again by the job's id. The folder is copied at the
 * start and carried to the end, so later changes to the stored options don't affect where the
 * toast's action leads.
 */
#include "library/export.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "library/history.h"
#include "library/store.h"
#include "library/thumbnails.h"

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDesktopTarget = "photo_app::editor";

// The host is captured by reference and must outlive the background task, while the path is moved
// into it. The empty EditorUpdate returned leaves the editor as it is; a failure ends in the log.
void desktop_call(LibraryHost& host, fs::path path, bool reveal) {
  host.run_in_background([&host, path = std::move(path), reveal]() -> EditorUpdate {
    auto done = reveal ? host.reveal_path(path) : host.open_path(path);
    if (!done) {
      host.log(LogLevel::Warn, kDesktopTarget,
               fmt::format("could not {} {}: {}", reveal ? "show" : "open", path.string(),
                           done.error()));
    }
    return {};
  });
}

}  // namespace

void reveal_in_background(LibraryHost& host, fs::path path) {
  desktop_call(host, std::move(path), true);
}

void open_in_background(LibraryHost& host, fs::path path) {
  desktop_call(host, std::move(path), false);
}

void start_export(EditorState& editor, LibraryHost& host, std::span<const std::int64_t> ids,
                  const settings::Options& options, SharedToolReply reply) {
  if (!options.folder || options.folder->empty() || !editor.library) return;
  // Writes the open change group's pending history rows before the job starts, and closes the
  // group so that a later change can't merge into it.
  record_history(editor, host);
  editor.store.export_options = options;
  save_store(editor.store, host);
  const fs::path folder = *options.folder;
  editor.last_export_folder = folder;

  // One counter held by both the job's input and the RunningJob entry; shared ownership keeps it
  // alive for whichever of them goes last.
  auto done = std::make_shared<std::atomic<std::uint32_t>>(0);
  ExportInput input{editor.library->catalog.folder(), job_catalog_options(host),
                    std::vector<std::int64_t>(ids.begin(), ids.end()), options, done};
  auto started =
      start_job(host, editor.jobs, "export",
                [input = std::move(input)](const std::shared_ptr<doc::jobs::Job>& job,
                                           const doc::jobs::ChangeSender& changes) mutable {
                  return run_export(std::move(input), *job, changes);
                });
  const std::uint64_t job_id = started.job->id();
  editor.running_jobs.push_back(
      RunningJob{done, job_id, static_cast<std::uint32_t>(ids.size()), JobKind::Export});
  after_job_result(host, std::move(started.result),
                   [folder, job_id, reply = std::move(reply)](
                       EditorState& editor, LibraryHost& host, auto value) mutable {
                     // A job that ended in an error becomes a Failed outcome, so finish_export
                     // handles both ends through one type.
                     ExportOutcome outcome;
                     if (value) {
                       outcome = std::move(*value);
                     } else {
                       outcome.kind = ExportOutcome::Kind::Failed;
                       outcome.message = std::string(doc::jobs::message(value.error()));
                     }
                     finish_export(editor, host, std::move(outcome), folder, job_id,
                                   std::move(reply));
                   });
  host.notify();
}

std::string export_answer(const ExportOutcome& outcome, const fs::path& folder) {
  std::string text =
      fmt::format("Exported {} photo(s) to {}.", outcome.written.size(), folder.string());
  // With smaller 2 and largest 4000 the added sentence begins "2 came out smaller" and names 4000
  // px; with smaller 0 it is left out.
  if (outcome.smaller > 0) {
    text += fmt::format(
        " {} came out smaller than the long side asked for (the largest of them {} px): a photo "
        "is enlarged at most to twice its own size and to {} million pixels.",
        outcome.smaller, outcome.largest, 100);
  }
  return text;
}

void finish_export(EditorState& editor, LibraryHost& host, ExportOutcome outcome,
                   const fs::path& folder, std::uint64_t job_id, SharedToolReply reply) {
  // Done whatever the outcome, cancelled and failed included, or the export would stay listed as
  // running.
  std::erase_if(editor.running_jobs, [job_id](const RunningJob& running) {
    return running.kind == JobKind::Export && running.job_id == job_id;
  });
  for (const std::string& warning : outcome.warnings) {
    host.log(LogLevel::Warn, kExportLogTarget, warning);
  }
  const Texts& texts = host.texts();
  const bool success = outcome.kind == ExportOutcome::Kind::Success;
  if (success) {
    // With 8 files written and 2 failed, n is 8 and total is 10.
    const std::size_t n = outcome.written.size();
    Toast toast;
    toast.message = outcome.failed == 0
                        ? base::fill_placeholders(texts.photos_exported, {{"n", std::to_string(n)}})
                        : base::fill_placeholders(texts.exported_some,
                                                  {{"n", std::to_string(n)},
                                                   {"total", std::to_string(n + outcome.failed)}});
    toast.action_label = std::string(texts.show_in_folder);
    // The folder is captured by value, since the action can run after this function and its
    // reference parameter are gone.
    toast.action = [folder](EditorState&, LibraryHost& host) {
      reveal_in_background(host, folder);
    };
    host.show_toast(std::move(toast));
    report_step(host, "export");
  } else if (outcome.kind == ExportOutcome::Kind::Failed) {
    Toast toast;
    toast.message = base::fill_placeholders(texts.library_not_opened, {{"error", outcome.message}});
    toast.sticky = true;
    host.show_toast(std::move(toast));
  }
  // A cancelled export shows nothing: the user asked for it, and the files written stay.
  if (reply) {
    // An export that succeeded without writing a file is answered as unfinished, although its
    // toast is shown.
    if (success && !outcome.written.empty()) {
      send_tool_reply(*reply, ToolOutput{export_answer(outcome, folder)});
    } else {
      send_tool_reply(*reply, ToolError{ToolErrorCode::Failed, std::string(kExportUnfinished)});
    }
  }
  host.notify();
}

}  // namespace photo_app::library
