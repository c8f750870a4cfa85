// The import job's body: each collected file recognized by its content hash, decoded at 1,024,
// recorded with its capture facts and XMP values (copied first into a dated folder when a
// destination is given), and given a first preview.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"
#include "doc/jobs.h"
#include "imageio/colour_profiles.h"
#include "library/jobs/previews.h"

namespace photo_app::library {

struct ImportFailure {
  std::filesystem::path path;
  std::string message;
  friend bool operator==(const ImportFailure&, const ImportFailure&) = default;
};

struct ImportOutcome {
  std::vector<std::int64_t> imported;  // new photos, in processing order
  std::vector<ImportFailure> failures;
  std::uint32_t duplicates = 0;
  std::uint32_t raw_skipped = 0;
};

// An outcome, or the job's failure (no text: cancelled before it began).
using ImportResult = base::Result<ImportOutcome, JobFailure>;

struct ImportInput {
  std::filesystem::path library_folder;
  catalog::CatalogOptions options;  // its clock gives the batch's time
  std::vector<std::filesystem::path> files;
  std::optional<std::filesystem::path> destination;      // none: the photos stay where they are
  std::shared_ptr<std::atomic<std::uint32_t>> progress;  // files handled, read by the views
  const imageio::ColourProfiles* profiles = nullptr;     // none: the program's ICC profiles
  PreviewEncoder encode = encode_preview;
};

// New photos are written to the catalogue in batches of at most this many.
inline constexpr std::size_t kImportBatch = 16;

// The body of the job "import", on its own thread and catalogue connection.
ImportResult run_import(ImportInput input, doc::jobs::Job& job,
                        const doc::jobs::ChangeSender& changes);

// The folder below `destination` for a photo taken at `taken`: year and day
// ("2024/2024-07-14"), "undated" for a part that `taken` cannot give.
std::filesystem::path dated_folder(const std::filesystem::path& destination,
                                   std::string_view taken);

}  // namespace photo_app::library
