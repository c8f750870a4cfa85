/*
 * Turns a list of photo ids into exported files, one photo after another, inside a cancellable
 * job. For each id, run_export reads the photo from the catalogue, builds a name from the naming
 * options, reserves it on disk as an empty file and hands that path to export_photo to fill. A
 * photo that fails is counted and skipped, so it doesn't stop the rest. The outcome gathers what
 * was written, what failed and what came out smaller than asked.
 */
#include "library/jobs/export_job.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "base/utf8.h"
#include "catalog/export_helpers.h"
#include "library/jobs/export_photo.h"
#include "library/jobs/previews.h"
#include "render/context.h"
#include "render/pipeline.h"
#include "settings/geometry.h"
#include "text/font_registry.h"

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFallbackName = "photo";
constexpr std::size_t kNameLimit = 200;
constexpr std::uint32_t kLastCandidate = 99'999;

// Picks the unsanitised name by kind; a missing piece gives the fallback, so the result is
// non-empty.
std::string base_name(const catalog::Photo& photo, const settings::Naming& naming,
                      std::size_t index) {
  switch (naming.kind) {
    case settings::NamingKind::Numbered:
      if (naming.name.empty()) return std::string(kFallbackName);
      // The number counts from 1 and is padded to at least three digits: index 0 gives "-001",
      // index 1233 gives "-1234".
      return fmt::format("{}-{:03}", naming.name, index + 1);
    case settings::NamingKind::Taken: {
      if (photo.taken.empty()) return std::string(kFallbackName);
      std::string name = photo.taken;
      // A time such as "2024-05-01T10:20:30" becomes "2024-05-01 10-20-30".
      for (char& c : name) {
        if (c == ':') c = '-';
        if (c == 'T') c = ' ';
      }
      return name;
    }
    case settings::NamingKind::Original:
      break;
  }
  // The last component without its last extension; ".name" and ".." stay whole, as
  // path::stem keeps them.
  const std::string stem = fs::path(photo.file_name).filename().stem().string();
  // The fallback here also drops the copy name.
  if (stem.empty() || !base::is_valid_utf8(stem)) return std::string(kFallbackName);
  return photo.copy_name.empty() ? stem : stem + " " + photo.copy_name;
}

// Closes the reserved file; it stays empty until export_photo's rename replaces it.
base::Result<bool, base::IoError> try_reserve(const fs::path& path) {
  // O_EXCL makes the test for a free name and its creation one step, so two exports running at
  // once can't both get the same name.
  auto fd = base::file_ops().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (!fd) {
    // Only a taken name is worth another try; any other error, such as a full disk, ends the
    // search in reserve_export_file.
    if (fd.error().kind == base::IoErrorKind::System && fd.error().code == EEXIST) return false;
    return base::fail(std::move(fd.error()));
  }
  (void)base::file_ops().close(*fd);
  return true;
}

}  // namespace

std::string export_file_name(const catalog::Photo& photo, const settings::Options& options,
                             std::size_t index) {
  // The suffix is joined before sanitising, so the name limit covers it too; the extension and the
  // reserving number come later and are not counted.
  std::string name = catalog::sanitize_file_name(
      base_name(photo, options.naming, index) + options.suffix, kNameLimit);
  if (name.empty()) return std::string(kFallbackName);
  return name;
}

base::Result<fs::path, base::IoError> reserve_export_file(const fs::path& folder,
                                                          std::string_view name,
                                                          std::string_view extension) {
  for (std::uint32_t n = 1; n <= kLastCandidate; ++n) {
    // The first try carries no number, so a second "a.jpg" becomes "a 2.jpg".
    const std::string file = n == 1 ? fmt::format("{}.{}", name, extension)
                                    : fmt::format("{} {}.{}", name, n, extension);
    const fs::path path = folder / file;
    auto reserved = try_reserve(path);
    if (!reserved) return base::fail(std::move(reserved.error()));
    if (*reserved) return path;
  }
  return base::fail(base::IoError::other("no free file name"));
}

std::uint32_t export_long_edge(const catalog::Photo& photo, std::uint32_t long_edge) {
  const settings::Geometry geometry =
      settings::transform_geometry(photo.settings, photo.width, photo.height);
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = long_edge;
  return render::choose_render_size(geometry, request).long_edge;
}

ExportOutcome run_export(ExportInput input, doc::jobs::Job& job,
                         const doc::jobs::ChangeSender& changes) {
  ExportOutcome outcome;
  auto opened = begin_job(job, changes, input.library_folder, input.catalog_options);
  if (!opened) {
    // An error without a message means the job was cancelled before it began, not that it failed.
    if (opened.error().message) {
      outcome.kind = ExportOutcome::Kind::Failed;
      outcome.message = *opened.error().message;
    } else {
      outcome.kind = ExportOutcome::Kind::Cancelled;
    }
    return outcome;
  }
  catalog::Catalog& catalog = *opened;
  text::FontRegistry fonts = text::load_system_fonts();
  const settings::Options& options = input.options;
  const fs::path folder = options.folder.value_or(fs::path());
  const std::string_view extension = export_extension(options.file_type);

  const std::size_t n = input.ids.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Cancelling takes effect between photos; files already finished stay on disk and in the
    // outcome's list.
    if (doc::jobs::is_job_cancelled(job)) {
      end_job(job, changes, doc::jobs::JobStatus::cancelled());
      outcome.kind = ExportOutcome::Kind::Cancelled;
      return outcome;
    }
    // Must run on every path that finishes a photo, failures included, or the count and progress
    // would fall behind.
    const auto handled = [&] {
      if (input.done) input.done->store(static_cast<std::uint32_t>(i + 1));
      doc::jobs::set_job_progress(job, changes, static_cast<float>(i + 1) / static_cast<float>(n));
    };
    auto photo = catalog::read_photo(catalog, input.ids[i]);
    if (!photo) {
      ++outcome.failed;
      handled();
      continue;
    }
    std::optional<fs::path> target;
    if (base::create_folders(folder)) {
      // Names use the position in the list, so a failed photo leaves a gap: if the second of three
      // fails, numbered files end in 001 and 003.
      if (auto reserved =
              reserve_export_file(folder, export_file_name(*photo, options, i), extension)) {
        target = std::move(*reserved);
      }
    }
    if (!target) {
      ++outcome.failed;
      handled();
      continue;
    }
    // On failure the reserved file is removed, otherwise an empty file would remain and keep the
    // name taken.
    if (auto made = export_photo(*photo, options, *target, fonts); !made) {
      outcome.warnings.push_back(
          fmt::format("could not export {}: {}", photo->path, made.error().message()));
      (void)base::file_ops().unlink(target->c_str());
      ++outcome.failed;
      handled();
      continue;
    }
    if (options.long_edge) {
      const std::uint32_t asked = *options.long_edge;
      const std::uint32_t edge = export_long_edge(*photo, asked);
      // Asked for 6000 and given 4000, the photo counts as smaller and raises the largest to at
      // least 4000.
      if (edge < asked) {
        ++outcome.smaller;
        outcome.largest = std::max(outcome.largest, edge);
      }
    }
    outcome.written.push_back(std::move(*target));
    handled();
  }
  // The job ends as done even when photos failed; the failed count tells the caller.
  end_job(job, changes, doc::jobs::JobStatus::done());
  return outcome;
}

}  // namespace photo_app::library
