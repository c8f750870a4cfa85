/*
 * Bridges background work and the editor's state: preview backfill and preview reads run off the
 * editor and hand their results back through completion functions. Each completion carries the
 * library folder it was started for and drops its result when another library, or none, is open by
 * then. A view calls thumbnail, which answers from the cache and starts a read if needed;
 * photo_load_task then fills the cache and asks for a redraw. library_picture stands apart, using
 * no editor state, but shares the bounded file reader with the preview loader.
 */
#include "library/thumbnails.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "catalog/previews.h"
#include "library/history.h"

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPictureFolders = 100;
constexpr std::size_t kPictureEntries = 2'000;

// A regular file's bytes when it holds at most `limit` of them.
std::optional<std::vector<std::uint8_t>> read_bounded(const fs::path& path, std::uint64_t limit,
                                                      int extra_flags = 0) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the S_ISREG test then
  // turns such a file away.
  auto file =
      base::UniqueFd::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | extra_flags);
  if (!file) return std::nullopt;
  struct stat info {};
  // The check is made on the open descriptor, so it describes the very file that is read even if
  // the path is replaced meanwhile.
  if (::fstat(file->get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) > limit) {
    return std::nullopt;
  }
  // With a limit of 10, a 10-byte file gets an 11-byte buffer: the reads give 10, then 0, and it
  // passes. If it has grown by then, have reaches 11 and it is refused. An empty file gives an
  // empty vector, not none.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t have = 0;
  while (have < bytes.size()) {
    auto got = base::file_ops().read(file->get(), bytes.data() + have, bytes.size() - have);
    if (!got) {
      if (got.error().code == EINTR) continue;
      return std::nullopt;
    }
    if (*got == 0) break;
    have += *got;
  }
  // One byte more than the size was asked for: a file that grew past the limit is refused.
  if (have > limit) return std::nullopt;
  bytes.resize(have);
  return bytes;
}

}  // namespace

catalog::CatalogOptions job_catalog_options(LibraryHost& host) {
  catalog::CatalogOptions options;
  // wall_now is called here, once, in the capture; the clock then returns that same instant
  // however long the job runs.
  options.clock = [now = host.wall_now()] { return now; };
  return options;
}

bool start_thumbnail_backfill(EditorState& editor, LibraryHost& host, PreviewEncoder encode) {
  if (editor.thumbnails_running || !editor.library) return false;
  editor.thumbnails_running = true;
  // Copied because the open library may change before the job ends; the folder is how
  // finish_thumbnail_jobs recognises the library.
  const fs::path folder = editor.library->catalog.folder();
  BackfillInput input{folder, job_catalog_options(host), editor.library->failed_previews,
                      std::move(encode)};
  auto started =
      start_job(host, editor.jobs, "thumbnails",
                [input = std::move(input)](const std::shared_ptr<doc::jobs::Job>& job,
                                           const doc::jobs::ChangeSender& changes) mutable {
                  // The job runs once: its input moves to it.
                  return run_thumbnail_backfill(std::move(input), *job, changes);
                });
  // A job that ends without a value is turned into a failed BackfillResult, so
  // finish_thumbnail_jobs still runs and clears thumbnails_running. Otherwise no later backfill
  // could start.
  after_job_result(host, std::move(started.result),
                   [folder](EditorState& editor, LibraryHost& host, auto value) {
                     finish_thumbnail_jobs(editor, host, folder,
                                           value ? std::move(*value)
                                                 : BackfillResult(base::fail(JobFailure{std::string(
                                                       doc::jobs::message(value.error()))})));
                   });
  return true;
}

void finish_thumbnail_jobs(EditorState& editor, LibraryHost& host, const fs::path& library_folder,
                           BackfillResult result) {
  // Cleared before any early return: a run that failed or whose library was closed must still let
  // the next one start.
  editor.thumbnails_running = false;
  doc::jobs::forget_finished_jobs(editor.jobs);
  if (!result || !editor.library || editor.library->catalog.folder() != library_folder) return;
  // Replaces the whole record, which the job was given as input at its start. A failed run returns
  // above and leaves the earlier record in place.
  editor.library->failed_previews = std::move(result->failed);
  if (result->handled.empty()) return;
  refresh_photos(*editor.library, result->handled);
  host.notify();
}

std::shared_ptr<const imageio::Rgba8Picture> thumbnail(EditorState& editor, LibraryHost& host,
                                                       std::int64_t id, std::string_view key) {
  if (!editor.library) return nullptr;
  Library& library = *editor.library;
  const CachedThumbnail* cached = library.thumbnails.ask(id);
  const bool no_file = key.empty() || key == catalog::unreadable_thumb;
  if (cached && (cached->key == key || no_file)) return cached->image;
  if (no_file) return nullptr;
  std::shared_ptr<const imageio::Rgba8Picture> older = cached ? cached->image : nullptr;
  // A key becomes part of a file name only in the form the library writes.
  if (library.thumbnails_reading.contains(id) || !catalog::is_preview_key(key)) return older;

  // Marks the read as under way, so that redraws meanwhile do not queue the same photo again. If
  // the key changes during the read, the old picture is stored under its old key, and the next
  // call sees the mismatch and reads anew.
  library.thumbnails_reading.insert(id);
  const fs::path folder = library.catalog.folder();
  // The task captures copies only, since the caller's key view and the library may be gone when it
  // runs. Editor state is touched only in the returned update.
  host.run_in_background([folder, id, key = std::string(key)]() -> EditorUpdate {
    auto image = load_thumbnail_task(catalog::preview_path(folder, id, key));
    return [folder, id, key, image = std::move(image)](EditorState& editor,
                                                       LibraryHost& host) mutable {
      photo_load_task(editor, host, folder, id, key, std::move(image));
    };
  });
  return older;
}

std::shared_ptr<const imageio::Rgba8Picture> load_thumbnail_task(const fs::path& path) {
  auto bytes = read_bounded(path, imageio::kDisplayInputLimit);
  if (!bytes) return nullptr;
  auto decoded = imageio::decode_image_bytes(*bytes);
  if (!decoded) return nullptr;
  return std::make_shared<const imageio::Rgba8Picture>(std::move(*decoded));
}

void photo_load_task(EditorState& editor, LibraryHost& host, const fs::path& library_folder,
                     std::int64_t id, const std::string& key,
                     std::shared_ptr<const imageio::Rgba8Picture> image) {
  if (!editor.library || editor.library->catalog.folder() != library_folder) return;
  // Comes before the test for a picture, because an id left in the set would never be read again
  // in this library.
  editor.library->thumbnails_reading.erase(id);
  if (!image) return;
  // Pictures that the cache hands back on insertion are reported to the host one by one.
  for (const auto& left :
       editor.library->thumbnails.put(id, CachedThumbnail{key, std::move(image)}))
    host.thumbnail_dropped(*left);
  host.notify();
}

std::optional<std::vector<std::uint8_t>> library_picture(const fs::path& folder) {
  // The folder may come from a drop or another program: links are never followed, neither
  // for "previews", its groups nor the picture itself, so nothing outside it is read.
  std::error_code error;
  const fs::path previews = folder / catalog::previews_folder_name;
  if (fs::symlink_status(previews, error).type() != fs::file_type::directory) return std::nullopt;
  fs::directory_iterator groups(previews, error);
  if (error) return std::nullopt;
  std::optional<fs::path> newest;
  fs::file_time_type newest_time;
  std::size_t looked = 0;
  // looked counts each entry of "previews", also those passed over as no folder. With the inner
  // limit, at most 100 × 2,000 = 200,000 files are examined. An error while stepping ends the walk
  // but keeps the newest file found so far.
  for (const fs::directory_iterator end; groups != end && looked < kPictureFolders;
       groups.increment(error), ++looked) {
    if (error) break;
    std::error_code inner;
    if (groups->symlink_status(inner).type() != fs::file_type::directory) continue;
    fs::directory_iterator files(groups->path(), inner);
    std::size_t seen = 0;
    // A group that cannot be opened or read further ends only this inner loop; the walk goes on
    // with the next group.
    for (; !inner && files != end && seen < kPictureEntries; files.increment(inner), ++seen) {
      std::error_code time_error;
      if (files->symlink_status(time_error).type() != fs::file_type::regular) continue;
      const fs::file_time_type time = files->last_write_time(time_error);
      if (time_error) continue;
      // newest_time counts only once newest is set. On equal times the file met first stays.
      if (!newest || time > newest_time) {
        newest = files->path();
        newest_time = time;
      }
    }
  }
  if (!newest) return std::nullopt;
  return read_bounded(*newest, kLibraryPictureLimit, O_NOFOLLOW);
}

}  // namespace photo_app::library
