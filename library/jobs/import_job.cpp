/*
 * Imports a list of files into the catalog as one job. run_import opens the catalog and records
 * the import, then feeds each file to an ImportRun, which hashes, decodes and describes it and
 * queues a row with its preview. Queued photos are written in batches, because a preview can be
 * stored only once its row has an id. A failing file is noted in the outcome and the run goes on;
 * only errors while opening the catalog or recording the import end it early. The queue must be
 * flushed a last time before the outcome is taken.
 */
#include "library/jobs/import_job.h"

#include <sys/stat.h>

#include <chrono>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/utf8.h"
#include "catalog/photos.h"
#include "catalog/xmp_read.h"
#include "imageio/load_image.h"
#include "imageio/picture_file.h"
#include "library/errors.h"
#include "library/jobs/import_files.h"
#include "render/colour/icc_colour_profiles.h"

namespace photo_app::library {

namespace fs = std::filesystem;
using imageio::ImageLoadError;

namespace {

// A new photo waiting for its batch, with the preview to store once it has an id.
struct PendingPhoto {
  catalog::NewPhoto row;
  std::optional<imageio::Bytes> preview;
};

ImageLoadError io_failure(base::IoError error) {
  return ImageLoadError::read_failed(std::move(error));
}

bool is_raw_refusal(const ImageLoadError& error) {
  return error.kind == ImageLoadError::Kind::CameraRaw;
}

// Part of `taken` from 0 to `length`, or "undated" when it is not there whole.
std::string date_part(std::string_view taken, std::size_t length) {
  // An empty or short text is refused rather than cut, so no folder gets half a date as its name.
  if (taken.size() < length) return "undated";
  const std::string_view part = taken.substr(0, length);
  // Cut on a character boundary only: the next byte must not continue a character.
  if (taken.size() > length && (static_cast<unsigned char>(taken[length]) & 0xC0) == 0x80) {
    return "undated";
  }
  if (!base::is_valid_utf8(part)) return "undated";
  return std::string(part);
}

// Holds references to the input and the catalog, so both must outlive the run.
class ImportRun {
 public:
  ImportRun(ImportInput& input, catalog::Catalog& catalog, std::int64_t batch)
      : input_(input), catalog_(catalog), batch_(batch) {}

  void file(const fs::path& path) {
    auto ended = import_file(path);
    if (!ended) outcome_.failures.push_back({path, ended.error().message()});
  }

  // Writes the photos waiting for their batch; also at the end and after a cancel.
  void flush() {
    if (pending_.empty()) return;
    std::vector<catalog::NewPhoto> rows;
    rows.reserve(pending_.size());
    for (const PendingPhoto& photo : pending_) rows.push_back(photo.row);
    // The ids are matched to the photos by index, so pending_ must keep its order until the loop
    // below ends.
    auto ids = catalog::insert_photo_batch(catalog_, rows);
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      std::optional<std::int64_t> id;
      if (ids) {
        id = (*ids)[i];
      } else if (auto one = catalog::insert_photo(catalog_, pending_[i].row)) {
        // The batch stored nothing: each photo on its own, so that one bad row fails alone.
        id = *one;
      } else {
        outcome_.failures.push_back(
            {pending_[i].row.path, catalog_error_text(std::move(one.error())).message()});
      }
      // No id means the row was refused and its failure is already noted, so there is nothing to
      // attach a preview to.
      if (!id) continue;
      // The preview is filed under the settings it was encoded with. Failing to store it is
      // ignored and the photo still counts as imported.
      if (pending_[i].preview) {
        (void)store_preview(catalog_, *id, settings_fingerprint(pending_[i].row.settings),
                            *pending_[i].preview, settings_json(pending_[i].row.settings));
      }
      outcome_.imported.push_back(*id);
    }
    // Both are emptied together: stored photos are now found through the catalog, and the hash of
    // a refused one must not turn a later file with the same content into a duplicate.
    pending_.clear();
    pending_hashes_.clear();
  }

  bool batch_full() const { return pending_.size() >= kImportBatch; }

  // Moves the outcome out, so it is called once, after the last flush.
  ImportOutcome take() { return std::move(outcome_); }

 private:
  // Imported, duplicate and raw are successes here; a failure comes back as its error.
  base::Result<void, ImageLoadError> import_file(const fs::path& path) {
    // The checks run from cheap to costly: extension, then hash, then decoding. Raw files and
    // duplicates thus never reach the decoder.
    if (imageio::is_camera_raw_extension(path)) {
      ++outcome_.raw_skipped;
      return {};
    }
    auto hash = hash_file(path);
    if (!hash) return base::fail(io_failure(std::move(hash.error())));
    auto known = catalog::find_photo_by_hash(catalog_, *hash);
    if (!known) return base::fail(catalog_error_text(std::move(known.error())));
    // The catalog does not yet know the photos in the queue, so their hashes are checked too;
    // otherwise two equal files in one batch would both be queued.
    if (*known || pending_hashes_.contains(*hash)) {
      ++outcome_.duplicates;
      return {};
    }

    auto bytes = imageio::read_image_bytes(path);
    if (!bytes) return raw_or_failure(std::move(bytes.error()));
    const imageio::ColourProfiles& profiles =
        input_.profiles ? *input_.profiles : render::colour::icc_colour_profiles();
    auto loaded = imageio::load_image(*bytes, imageio::lowercase_extension(path),
                                      kPreviewSourceEdge, profiles);
    // The encoded bytes are not needed after decoding, so their memory is given up before the
    // preview is made.
    bytes->clear();
    bytes->shrink_to_fit();
    if (!loaded) return raw_or_failure(std::move(loaded.error()));

    struct stat info {};
    // Taken from the source before any copy, so size and time describe the original file even when
    // the row points to its copy.
    if (::stat(path.c_str(), &info) != 0) {
      return base::fail(io_failure(base::IoError::last_system()));
    }
    // The stored time is never negative: a file dated before 1970 gets 0, while its taken text can
    // still use the real date.
    const std::int64_t modified = info.st_mtime > 0 ? static_cast<std::int64_t>(info.st_mtime) : 0;
    // A time the clock cannot hold (far before or after 1970) gives no taken text.
    std::optional<std::chrono::system_clock::time_point> modified_time;
    constexpr auto kClockSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::duration::max())
            .count();
    // Converting seconds to the clock's finer ticks multiplies them and would overflow outside
    // this range. With 64-bit nanoseconds the limit is 9,223,372,036 seconds, about 292 years
    // either side of 1970.
    if (info.st_mtime > -kClockSeconds && info.st_mtime < kClockSeconds) {
      modified_time = std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(
              std::chrono::seconds(info.st_mtime)));
    }

    // This span and the packet below point into the metadata of `loaded`, so both must be used
    // before it is moved away further down.
    std::optional<std::span<const std::uint8_t>> exif;
    if (loaded->metadata.exif) exif = std::span<const std::uint8_t>(*loaded->metadata.exif);
    std::optional<std::string_view> packet;
    if (loaded->metadata.xmp) {
      packet = std::string_view(reinterpret_cast<const char*>(loaded->metadata.xmp->data()),
                                loaded->metadata.xmp->size());
    }
    PendingPhoto photo;
    catalog::NewPhoto& row = photo.row;
    row.capture = read_photo_metadata(exif, modified_time);
    // The sidecar is looked up beside the source, not beside the copy made below.
    const auto xmp = import_sidecar_values(catalog::read_sidecar(path), packet);

    row.path = path;
    // Copying waits until the picture has been decoded, so refused and unreadable files leave no
    // copy. It also needs the taken date, which names the folder.
    if (input_.destination) {
      const fs::path folder = dated_folder(*input_.destination, row.capture.taken);
      if (auto made = base::create_folders(folder); !made) {
        return base::fail(io_failure(std::move(made.error())));
      }
      auto copied = copy_to_free_name(path, folder, file_name_text(path).value_or("photo.jpg"));
      if (!copied) return base::fail(io_failure(std::move(copied.error())));
      row.path = std::move(*copied);
    }
    row.size = static_cast<std::int64_t>(info.st_size);
    row.modified = modified;
    row.hash = *hash;
    row.width = loaded->source_width;
    row.height = loaded->source_height;
    std::string format(image_format_name(loaded->format));
    for (char& c : format) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    row.format = std::move(format);
    row.batch = batch_;
    // Values missing from the XMP fall back to no rating, flag or label, and the row's own default
    // settings stay unless the XMP brings some.
    if (xmp) {
      row.rating = xmp->rating.value_or(0);
      row.flag = xmp->flag.value_or(catalog::Flag::None);
      row.label = xmp->label.value_or(catalog::ColorLabel::None);
      row.title = xmp->title;
      row.caption = xmp->caption;
      row.keywords = xmp->keywords;
      if (xmp->settings) row.settings = *xmp->settings;
    }

    // Moving the pixels out empties `loaded`, so its dimensions, format and metadata are read
    // above this line.
    const render::SourcePixels picture = imageio::into_shared_pixels(std::move(*loaded));
    // Runs after the XMP settings are adopted, so that the preview shows them.
    if (auto jpeg = input_.encode(picture, row.settings)) photo.preview = std::move(*jpeg);
    // Recorded only once everything has succeeded; a failed file does not make a later equal one a
    // duplicate.
    pending_hashes_.insert(*hash);
    pending_.push_back(std::move(photo));
    return {};
  }

  // The decoder can recognise camera raw data under another extension; that counts as skipped,
  // like the extension check in import_file.
  base::Result<void, ImageLoadError> raw_or_failure(ImageLoadError error) {
    if (is_raw_refusal(error)) {
      ++outcome_.raw_skipped;
      return {};
    }
    return base::fail(std::move(error));
  }

  ImportInput& input_;
  catalog::Catalog& catalog_;
  std::int64_t batch_;
  ImportOutcome outcome_;
  std::vector<PendingPhoto> pending_;
  std::unordered_set<std::string> pending_hashes_;  // of the photos waiting in pending_
};

}  // namespace

// "2024-05-17T09:30:12" gives "2024/2024-05-17" below the destination; an empty text gives
// "undated/undated".
fs::path dated_folder(const fs::path& destination, std::string_view taken) {
  return destination / date_part(taken, 4) / date_part(taken, 10);
}

ImportResult run_import(ImportInput input, doc::jobs::Job& job,
                        const doc::jobs::ChangeSender& changes) {
  auto opened = begin_job(job, changes, input.library_folder, input.options);
  if (!opened) return base::fail(std::move(opened.error()));
  catalog::Catalog& catalog = *opened;
  const auto failed_with = [&](const catalog::CatalogError& error) {
    return base::fail(fail_job(job, changes, error));
  };

  const auto now = input.options.clock ? input.options.clock() : std::chrono::system_clock::now();
  // A clock set before 1970 is stored as 0.
  const std::int64_t seconds = std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
  auto insert = catalog.connection().prepare("INSERT INTO imports (at) VALUES (?1)");
  if (!insert) return failed_with(catalog::CatalogError(std::move(insert.error())));
  if (auto done = insert->bind(1, seconds).execute(); !done) {
    return failed_with(catalog::CatalogError(std::move(done.error())));
  }
  // Must be read before anything else is inserted on this connection, as it returns the id of the
  // latest insert. Each photo row of this run carries it.
  const std::int64_t batch = catalog.connection().last_insert_rowid();

  ImportRun run(input, catalog, batch);
  const std::size_t n = input.files.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Cancelling takes effect between files, so the one in progress is finished and queued photos
    // are still written below.
    if (doc::jobs::is_job_cancelled(job)) break;
    run.file(input.files[i]);
    if (run.batch_full()) run.flush();
    if (input.progress) input.progress->store(static_cast<std::uint32_t>(i + 1));
    // Counts files dealt with, including failed and skipped ones: the second of four gives 0.5.
    // With no files the loop never runs, so nothing is divided by zero.
    doc::jobs::set_job_progress(job, changes, static_cast<float>(i + 1) / static_cast<float>(n));
  }
  // Writes the last, partly filled batch before the job is reported as ended, so its photos are in
  // the catalog by then.
  run.flush();
  end_job(job, changes, doc::jobs::JobStatus::done());
  return run.take();
}

}  // namespace photo_app::library
