/*
 * Carries a print or a save as PDF from the chosen ids to the closing toast, with the work itself
 * done in a background job. start_print settles the output path, copies what the job needs into a
 * PrintInput and lists a RunningJob that shares its atomic counter with that input.
 * after_job_result later hands the job's value or error to finish_print, which finds the list
 * entry again by its job id.
 */
#include "library/print.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "document/print/page_layout.h"
#include "library/export.h"
#include "library/history.h"
#include "library/store.h"
#include "library/thumbnails.h"
#include "platform/runtime_folder.h"

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

void show(LibraryHost& host, std::string message, bool sticky) {
  Toast toast;
  toast.message = std::move(message);
  toast.sticky = sticky;
  host.show_toast(std::move(toast));
}

}  // namespace

base::Result<fs::path, base::IoError> print_file_path(LibraryHost& host) {
  auto folder = platform::private_runtime_folder(host.app_id());
  if (!folder) return base::fail(std::move(folder.error()));
  std::string name(host.app_name());
  // For the app name "My Photos" in process 4321 the file is "My-Photos-print-4321.pdf". Nothing
  // in the name changes between two prints of one run, so both get the same path.
  std::replace(name.begin(), name.end(), ' ', '-');
  return *folder / fmt::format("{}-print-{}.pdf", name, ::getpid());
}

void start_print(EditorState& editor, LibraryHost& host, std::span<const std::int64_t> ids,
                 const settings::PrintSettings& settings, bool to_file,
                 std::optional<fs::path> chosen) {
  if (ids.empty()) return;
  editor.store.print = settings;
  save_store(editor.store, host);
  if (!editor.library) return;
  record_history(editor, host);

  fs::path output;
  if (to_file) {
    if (!chosen || chosen->empty()) return;
    output = std::move(*chosen);
  } else {
    auto path = print_file_path(host);
    if (!path) {
      host.log(LogLevel::Warn, kLogTarget,
               "could not make the print folder: " + path.error().message());
      show(host, std::string(host.texts().print_failed), true);
      host.notify();
      return;
    }
    output = std::move(*path);
  }

  // The smaller value is taken in size_t and only then narrowed, so a huge id count cannot wrap
  // before it is capped: 500 ids under a limit of 200 give 200.
  const auto total = static_cast<std::uint32_t>(
      std::min<std::size_t>(ids.size(), document::print::print_photo_limit(settings.per_page)));
  auto done = std::make_shared<std::atomic<std::uint32_t>>(0);
  // The output path is copied, not moved, because the completion below needs it too. The ids are
  // copied out of the span, since the caller's array may be gone when the job runs.
  PrintInput input{output,
                   !to_file,
                   settings,
                   done,
                   editor.library->catalog.folder(),
                   job_catalog_options(host),
                   std::vector<std::int64_t>(ids.begin(), ids.end())};
  // The input is moved out when the job runs, so this callable is good for one run only.
  auto started =
      start_job(host, editor.jobs, "print",
                [input = std::move(input)](const std::shared_ptr<doc::jobs::Job>& job,
                                           const doc::jobs::ChangeSender& changes) mutable {
                  return run_print(std::move(input), *job, changes);
                });
  const std::uint64_t job_id = started.job->id();
  editor.running_jobs.push_back(RunningJob{done, job_id, total, JobKind::Print});
  const Texts texts = host.texts();
  after_job_result(
      host, std::move(started.result),
      [to_file, output, job_id, texts](EditorState& editor, LibraryHost& host, auto value) {
        PrintOutcome outcome;
        // An error of the job itself becomes a Failed outcome, so finish_print runs either way and
        // the list entry is removed in both cases.
        if (value) {
          outcome = std::move(*value);
        } else {
          outcome.kind = PrintOutcome::Kind::Failed;
          outcome.message = std::string(doc::jobs::message(value.error()));
        }
        finish_print(editor, host, std::move(outcome), to_file, output, job_id, texts);
      });
  host.notify();
}

void finish_print(EditorState& editor, LibraryHost& host, PrintOutcome outcome, bool to_file,
                  const fs::path& output, std::uint64_t job_id, const Texts& texts) {
  std::erase_if(editor.running_jobs, [job_id](const RunningJob& running) {
    return running.kind == JobKind::Print && running.job_id == job_id;
  });
  // Every kind other than Success ends with the same sticky toast, and last_print_file keeps its
  // former value.
  if (outcome.kind != PrintOutcome::Kind::Success) {
    show(host, std::string(texts.print_failed), true);
  } else {
    if (to_file) {
      editor.last_print_file = output;
      show(host, std::string(texts.pdf_saved), false);
    } else {
      open_in_background(host, output);
      show(host, std::string(texts.pdf_open), false);
    }
    // Last, so that the success toast does not replace it at once; it stays until closed.
    if (outcome.unreadable > 0) {
      show(host,
           base::fill_placeholders(texts.print_unread, {{"n", std::to_string(outcome.unreadable)}}),
           true);
    }
  }
  host.notify();
}

}  // namespace photo_app::library
