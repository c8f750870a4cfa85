/*
 * Turns a list of photo ids into a PDF file on a job's own catalogue connection. The ids are first
 * resolved to paths, titles and settings; the print writer then calls back into this function for
 * pictures, cancellation and progress, and the finished bytes are written to the output in one
 * step. Every way out leaves the job ended and returns an outcome that agrees with its status.
 */
#include "library/jobs/print_job.h"

#include <system_error>
#include <utility>

#include "base/atomic_file.h"
#include "catalog/photos.h"
#include "document/print/print_pdf.h"
#include "library/errors.h"
#include "library/jobs/previews.h"
#include "text/font_registry.h"

namespace photo_app::library {

namespace fs = std::filesystem;

PrintOutcome run_print(PrintInput input, doc::jobs::Job& job,
                       const doc::jobs::ChangeSender& changes) {
  PrintOutcome outcome;
  auto opened = begin_job(job, changes, input.library_folder, input.catalog_options);
  if (!opened) {
    // begin_job has already ended the job, so only the outcome is filled in. A failure with a text
    // is a catalogue error; one without means the job was cancelled before it began.
    if (opened.error().message) {
      outcome.kind = PrintOutcome::Kind::Failed;
      outcome.message = *opened.error().message;
    } else {
      outcome.kind = PrintOutcome::Kind::Cancelled;
    }
    return outcome;
  }
  catalog::Catalog& catalog = *opened;

  std::vector<document::print::PrintPhoto> photos;
  photos.reserve(input.ids.size());
  for (std::int64_t id : input.ids) {
    auto photo = catalog::read_photo(catalog, id);
    if (!photo) continue;  // gone from the library since it was chosen
    photos.push_back(
        document::print::PrintPhoto{std::move(photo->path), std::move(photo->file_name),
                                    std::move(photo->title), std::move(photo->settings)});
  }
  if (photos.empty()) {
    // An empty PDF would open as a blank document; nothing is written or opened.
    end_job(job, changes, doc::jobs::JobStatus::failed(std::string(kNothingToPrint)));
    outcome.kind = PrintOutcome::Kind::Failed;
    outcome.message = std::string(kNothingToPrint);
    return outcome;
  }

  text::FontRegistry fonts = text::load_system_fonts();
  // A picture that cannot be loaded comes back as none instead of an error, so one bad file need
  // not end the print.
  const document::print::PictureReader reader =
      [](const std::string& path) -> std::optional<render::SourcePixels> {
    auto picture = load_image_file(path, false, 0);
    if (!picture) return std::nullopt;
    return std::move(*picture);
  };
  const document::print::CancelTest cancelled = [&job] { return doc::jobs::is_job_cancelled(job); };
  document::print::PrintProgress progress;
  // A plain pointer is enough, since `input` belongs to this function and keeps the shared counter
  // alive until after write_pdf returns.
  progress.current = input.done.get();
  progress.report = [&](float fraction) { doc::jobs::set_job_progress(job, changes, fraction); };
  auto pdf = document::print::write_pdf(input.settings, photos, fonts, reader, cancelled, progress);
  // The writer giving no PDF is treated as a cancellation, and no output file is written.
  if (!pdf) {
    end_job(job, changes, doc::jobs::JobStatus::cancelled());
    outcome.kind = PrintOutcome::Kind::Cancelled;
    return outcome;
  }

  auto written = base::write_file_atomically(input.output, pdf->bytes);
  std::error_code error;
  if (written && input.private_file) {
    fs::permissions(input.output, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, error);
    if (error) written = base::fail(base::IoError::system(error.value()));
  }
  if (!written) {
    outcome.kind = PrintOutcome::Kind::Failed;
    // Filled in before end_job, which takes the job's failure text from it.
    outcome.message = written.error().message();
    end_job(job, changes, doc::jobs::JobStatus::failed(outcome.message));
    return outcome;
  }
  end_job(job, changes, doc::jobs::JobStatus::done());
  outcome.unreadable = pdf->skipped;
  return outcome;
}

}  // namespace photo_app::library
