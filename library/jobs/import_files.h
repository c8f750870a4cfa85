// The per-file rules of an import: which files are taken from the chosen paths, the content
// hash that recognizes a photo already in the library, the capture facts stored for a new
// photo, the XMP values it adopts, and the name under which a copy is made. Plain functions
// without state, for the import's job thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_ops.h"
#include "base/result.h"
#include "catalog/photos.h"
#include "catalog/xmp_read.h"
#include "imageio/image_format.h"

namespace photo_app::library {

// Collection stops here; folders deeper than this below a chosen folder are not read.
inline constexpr std::size_t kMaxImportFiles = 200'000;
inline constexpr int kMaxImportDepth = 32;
// A copy's name takes numbers up to this one after its stem ("IMG-2.jpg", ...).
inline constexpr int kMaxNameNumber = 99'999;

struct FoundFiles {
  std::vector<std::filesystem::path> files;  // in collection order
  std::uint32_t raw_skipped = 0;             // camera raw files met and not taken
  bool truncated = false;                    // the cap of kMaxImportFiles was reached
};

// The picture files below the paths, in the given order: a folder's entries sorted by path with
// a sub-folder's files at its place. Entries whose name begins with a full stop or ends with
// ".tarnu", links inside folders and whatever cannot be examined are passed over; a chosen path
// that is a link is followed. Never fails.
FoundFiles collect_image_files(std::span<const std::filesystem::path> paths);
// Adds the files below one folder (depth 0 for a chosen folder) to `found`.
void walk_folder(const std::filesystem::path& folder, int depth, FoundFiles& found);
// The folder's entries as paths, unsorted; unreadable folder or entries: left out.
std::vector<std::filesystem::path> list_folder(const std::filesystem::path& folder);

// One of the twelve picture extensions (jpg jpeg jpe png tif tiff webp heic heif hif gif bmp),
// in any letter case.
bool has_image_extension(const std::filesystem::path& path);

// 32 lower-case hex digits of BLAKE3 over the size (8 bytes little endian), the first 64 KiB and,
// past 64 KiB, the last min(size − 64 KiB, 64 KiB) bytes. A file that shrank while it was read
// fails with "failed to fill whole buffer"; other errors are the system's.
base::Result<std::string, base::IoError> hash_file(const std::filesystem::path& path);

// The capture facts from an EXIF block; what cannot be read stays empty. `taken` falls back to
// the file's last-write time in local time.
catalog::CaptureInfo read_photo_metadata(
    std::optional<std::span<const std::uint8_t>> exif,
    std::optional<std::chrono::system_clock::time_point> modified);

// The sidecar's values when there are any, else the embedded packet's when it parses, else none.
std::optional<catalog::XmpValues> import_sidecar_values(
    std::optional<catalog::XmpValues> sidecar, std::optional<std::string_view> embedded_xmp);

// The first candidate name in the folder that nothing occupies: "name.ext", then "name-2.ext"
// up to "name-99999.ext"; none when every one is taken.
std::optional<std::filesystem::path> free_file_name(const std::filesystem::path& folder,
                                                    std::string_view name);

// Copies `source` into the folder under the first free candidate of free_file_name. A name is
// taken only by creating it exclusively, so that a file that appears meanwhile is never
// replaced: the copy moves on to the next candidate. The copy is flushed to the disk before it
// returns; a failed copy leaves no partial file. With no free name: Other "no free file name".
base::Result<std::filesystem::path, base::IoError> copy_to_free_name(
    const std::filesystem::path& source, const std::filesystem::path& folder,
    std::string_view name);

// The file name as text; none without one or when it is not valid UTF-8.
std::optional<std::string> file_name_text(const std::filesystem::path& path);

// "Png", "Jpeg", "Tiff", "WebP", ... (the format column stores its lower-case form).
std::string_view image_format_name(imageio::ImageFormat format);

}  // namespace photo_app::library
