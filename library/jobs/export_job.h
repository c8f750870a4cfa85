// The body of the job "export": for each photo a free file name reserved in the target folder
// and the file made by export_photo, with the count of photos that came out smaller than the
// long side asked for. Runs on its own thread with its own catalogue connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_ops.h"
#include "base/result.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "doc/jobs.h"
#include "settings/documents/export_options.h"

namespace photo_app::library {

// The log target of per-photo export failures.
inline constexpr std::string_view kExportLogTarget = "photo_app::editor::sheets";

struct ExportOutcome {
  enum class Kind : std::uint8_t { Success, Cancelled, Failed };
  Kind kind = Kind::Success;
  std::vector<std::filesystem::path> written;  // Success: in photo order
  std::uint32_t failed = 0;                    // Success: photos not exported
  std::uint32_t smaller = 0;  // Success: exported smaller than the long side asked for
  std::uint32_t largest = 0;  // Success: the largest long side of those; 0 when none
  std::string message;        // Failed
  // "could not export {path}: {error}" for every photo that failed in export_photo, logged at
  // warn when the outcome is applied (the job thread never calls into the window's host).
  std::vector<std::string> warnings;
};

struct ExportInput {
  std::filesystem::path library_folder;
  catalog::CatalogOptions catalog_options;
  std::vector<std::int64_t> ids;  // in the caller's order
  settings::Options options;
  std::shared_ptr<std::atomic<std::uint32_t>> done;  // photos handled, read by the views
};

ExportOutcome run_export(ExportInput input, doc::jobs::Job& job,
                         const doc::jobs::ChangeSender& changes);

// The file name of the photo at `index` in the list (before the extension and the reserving
// number): its base name by `naming`, then the suffix, made safe for a file name.
std::string export_file_name(const catalog::Photo& photo, const settings::Options& options,
                             std::size_t index);

// Creates the first free one of "name.ext", "name 2.ext" … "name 99999.ext" in the folder
// exclusively and closes it empty. Fails with the system's error, or Other "no free file name".
base::Result<std::filesystem::path, base::IoError> reserve_export_file(
    const std::filesystem::path& folder, std::string_view name, std::string_view extension);

// The long side an export of the photo at `long_edge` comes out with: the renderer's clamp
// (at most twice the photo's size and 100 million pixels), worked out from its geometry alone.
std::uint32_t export_long_edge(const catalog::Photo& photo, std::uint32_t long_edge);

}  // namespace photo_app::library
