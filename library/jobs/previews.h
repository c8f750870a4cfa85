// Previews: rendering and encoding a photo's small JPEG, its key from the settings, storing it
// only while those settings are still the photo's, and the backfill job that makes missing ones,
// newest photos first, a few per run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"
#include "doc/jobs.h"
#include "imageio/metadata.h"
#include "render/image.h"
#include "settings/settings.h"

namespace photo_app::library {

inline constexpr std::uint32_t kPreviewLongEdge = 512;
inline constexpr std::uint32_t kPreviewSourceEdge = 1024;  // the picture a preview is made from
inline constexpr std::uint8_t kPreviewQuality = 82;
inline constexpr std::int64_t kBackfillBatch = 8;
// Photos whose render failed that the backfill remembers (and leaves out of its query).
inline constexpr std::size_t kMaxFailedPreviews = 16'384;

// Render at a long edge of 512, 8-bit sRGB, JPEG at quality 82 without EXIF, XMP or profile.
// Fails with the render's or the encoder's text.
base::Result<imageio::Bytes, std::string> encode_preview(const render::SourcePixels& picture,
                                                         const settings::Settings& settings);

// The compact text the settings column holds: the settings clamped, then written.
std::string settings_json(const settings::Settings& settings);
// The thumb key: the first 12 hex digits of BLAKE3 of settings_json.
std::string settings_fingerprint(const settings::Settings& settings);

// Writes the preview file and records `key` while the photo's settings text is still
// `settings_text`. False, with no file left, when writing failed or the settings changed.
bool store_preview(catalog::Catalog& catalog, std::int64_t id, std::string_view key,
                   std::span<const std::uint8_t> jpeg, std::string_view settings_text);

// What a failed render is remembered by: the settings text it was rendered from.
using FailedPreviews = std::unordered_map<std::int64_t, std::string>;

using PreviewEncoder = std::function<base::Result<imageio::Bytes, std::string>(
    const render::SourcePixels&, const settings::Settings&)>;

struct BackfillInput {
  std::filesystem::path library_folder;
  catalog::CatalogOptions options;
  // Photos whose render failed with these settings: left out while their settings stay.
  FailedPreviews failed;
  PreviewEncoder encode = encode_preview;  // tests put a failing encoder here
};

struct BackfillOutcome {
  std::vector<std::int64_t> handled;  // in order, whatever became of each
  FailedPreviews failed;              // the input's, less changed photos, plus new failures
};

// The job's failure: a text, or none when the job was cancelled before it began.
struct JobFailure {
  std::optional<std::string> message;
  friend bool operator==(const JobFailure&, const JobFailure&) = default;
};

using BackfillResult = base::Result<BackfillOutcome, JobFailure>;

// The body of the job "thumbnails", on its own thread and its own catalogue connection.
BackfillResult run_thumbnail_backfill(BackfillInput input, doc::jobs::Job& job,
                                      const doc::jobs::ChangeSender& changes);

// The start every job body shares: a job cancelled before it began ends cancelled and fails
// without a text; otherwise the library's catalogue on a connection of the job's own, or the
// job ends failed with the catalogue error's text.
base::Result<catalog::Catalog, JobFailure> begin_job(doc::jobs::Job& job,
                                                     const doc::jobs::ChangeSender& changes,
                                                     const std::filesystem::path& library_folder,
                                                     const catalog::CatalogOptions& options);
// Ends the job failed with the catalogue error's text, and that failure.
JobFailure fail_job(doc::jobs::Job& job, const doc::jobs::ChangeSender& changes,
                    const catalog::CatalogError& error);

// Marks the job with its end (status, progress 1 when finished) and tells the change channel.
void end_job(doc::jobs::Job& job, const doc::jobs::ChangeSender& changes,
             doc::jobs::JobStatus status);

}  // namespace photo_app::library
