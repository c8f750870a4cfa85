// Thumbnails for the views: the backfill job's start and end on the Editor's side, the display
// cache of preview files read in the background, and a library folder's picture for the shell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imageio/decode_image_bytes.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "library/jobs/previews.h"

namespace photo_app::library {

// Preview files above this size are no library's picture.
inline constexpr std::uint64_t kLibraryPictureLimit = 4'194'304;

// Catalogue options for a job's own connection: the host's wall time taken when the job
// starts, so that the job thread never calls into the host.
catalog::CatalogOptions job_catalog_options(LibraryHost& host);

// Starts the job "thumbnails" for the open library unless one runs; its end comes back as
// finish_thumbnail_jobs. False when nothing was started.
bool start_thumbnail_backfill(EditorState& editor, LibraryHost& host,
                              PreviewEncoder encode = encode_preview);

// The end of a backfill run: clears the running mark, drops finished jobs from the registry,
// keeps the run's record of failed renders (when the same library is open) and refreshes the
// rows of the photos handled. A failed or cancelled run hands no photos.
void finish_thumbnail_jobs(EditorState& editor, LibraryHost& host,
                           const std::filesystem::path& library_folder, BackfillResult result);

// The picture to show for a photo whose `thumb` is `key`: the cached one while it was read
// under that key (or the key says there is no file), else none or the older cached picture
// while the file is read in the background (load_thumbnail_task, then photo_load_task); the
// window redraws when it arrives. Every answer from the cache makes it the most recently
// asked; a photo evicted meanwhile shows nothing until it is read again.
std::shared_ptr<const imageio::Rgba8Picture> thumbnail(EditorState& editor, LibraryHost& host,
                                                       std::int64_t id, std::string_view key);

// Any thread: the preview file at `path` decoded for display, or none when it cannot be read
// (missing, not a regular file, larger than the display reader takes) or decoded.
std::shared_ptr<const imageio::Rgba8Picture> load_thumbnail_task(const std::filesystem::path& path);

// A thumbnail read's completion for the library in `library_folder`: no longer read; a picture
// replaces the cached one of `id` with its key and redraws. A failed read (none) changes
// nothing else and draws no frame, so the next render that asks reads again instead of a
// failure redrawing the window, which asks again, without end.
void photo_load_task(EditorState& editor, LibraryHost& host,
                     const std::filesystem::path& library_folder, std::int64_t id,
                     const std::string& key, std::shared_ptr<const imageio::Rgba8Picture> image);

// The bytes of the newest preview file below the folder, or none (no previews, or the newest
// is larger than 4 MiB). Looks at no more than 100 sub-folders of 2,000 entries each and
// follows no link: a linked "previews", group folder or file is passed over.
std::optional<std::vector<std::uint8_t>> library_picture(const std::filesystem::path& folder);

}  // namespace photo_app::library
