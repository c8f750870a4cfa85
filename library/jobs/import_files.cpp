/*
 * Finds the pictures an import may take and works out what is stored for each one. Collection runs
 * from the chosen paths through a recursive walk into one shared FoundFiles, whose truncated flag
 * stops the walk at every level. The remaining functions each serve a single file: a content hash
 * over its size and ends, capture facts from EXIF with the file time as fallback, the choice
 * between sidecar and embedded values, and a copy under a free name. System errors come back as
 * results while hashing and copying, whereas collecting skips whatever it cannot examine.
 */
#include "library/jobs/import_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "base/hash.h"
#include "base/utf8.h"
#include "catalog/collections.h"
#include "imageio/exif.h"
#include "imageio/picture_file.h"

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

// Sets both the head and the tail that hash_file reads, so another value would change the hash of
// each non-empty file past the smaller part size and stop it matching hashes already stored.
constexpr std::size_t kHashPart = 65'536;

// The name as UTF-8 text, or none when it is not valid UTF-8.
std::optional<std::string> utf8_text(const fs::path& part) {
  std::string text = part.native();
  if (!base::is_valid_utf8(text)) return std::nullopt;
  return text;
}

// A name that is not valid UTF-8 is kept rather than passed over, since neither test can be made
// on it. Only walk_folder asks this, so a file chosen directly is taken even when its name begins
// with a full stop.
bool passed_over(const fs::path& entry) {
  const auto name = utf8_text(entry.filename());
  if (!name) return false;
  return name->starts_with('.') || name->ends_with(".tarnu");
}

void take_file(const fs::path& path, FoundFiles& found) {
  if (has_image_extension(path)) {
    // The cap is tested before adding, so exactly 200,000 pictures leave truncated false; only one
    // more picture sets it. Raw files are counted apart and never use up the cap.
    if (found.files.size() >= kMaxImportFiles) {
      found.truncated = true;
      return;
    }
    found.files.push_back(path);
  } else if (imageio::is_camera_raw_extension(path)) {
    ++found.raw_skipped;
  }
}

// Reads exactly `size` bytes at the descriptor's position, repeating short and interrupted
// reads; the end of the file before that is "failed to fill whole buffer".
base::Result<void, base::IoError> read_exact(int fd, std::uint8_t* buffer, std::size_t size) {
  while (size > 0) {
    auto got = base::file_ops().read(fd, buffer, size);
    if (!got) {
      // EINTR means a signal arrived before any byte was read, so the same read is simply
      // repeated.
      if (got.error().kind == base::IoErrorKind::System && got.error().code == EINTR) continue;
      return base::fail(std::move(got.error()));
    }
    if (*got == 0) return base::fail(base::IoError::other("failed to fill whole buffer"));
    buffer += *got;
    size -= *got;
  }
  return {};
}

// "stem.ext" for n = 1, "stem-n.ext" after.
std::string candidate_name(std::string_view stem, std::string_view extension, int n) {
  if (n == 1) return fmt::format("{}{}", stem, extension);
  return fmt::format("{}-{}{}", stem, n, extension);
}

struct NameParts {
  std::string stem;
  std::string extension;  // with its full stop, or empty
};

// Splits at the last full stop: "trip.v2.jpg" gives "trip.v2" and ".jpg", so the number later
// lands before the extension. An unusable stem becomes "photo", and an extension that is not valid
// UTF-8 is dropped.
NameParts name_parts(std::string_view name) {
  const fs::path path{std::string(name)};
  NameParts parts;
  const auto stem = utf8_text(path.stem());
  parts.stem = stem && !stem->empty() ? *stem : "photo";
  if (auto extension = utf8_text(path.extension())) parts.extension = std::move(*extension);
  return parts;
}

// Looks at the entry itself without following it, so a link whose target is gone still counts as
// occupied. A missing entry sets the error and therefore reads as free, as does one that cannot be
// examined; copy_to_free_name lets the exclusive create decide.
bool occupied(const fs::path& path) {
  std::error_code error;
  (void)fs::symlink_status(path, error);
  return !error;
}

// Copies the open source into the new, exclusively created target and flushes it.
base::Result<void, base::IoError> copy_contents(int from, int to) {
  std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
  while (true) {
    auto got = base::file_ops().read(from, buffer.data(), buffer.size());
    if (!got) {
      if (got.error().kind == base::IoErrorKind::System && got.error().code == EINTR) continue;
      return base::fail(std::move(got.error()));
    }
    if (*got == 0) break;
    if (auto written = base::write_all(to, std::span(buffer.data(), *got)); !written) {
      return written;
    }
  }
  // Written data may still sit in the system's cache, so success is reported only once the flush
  // has succeeded.
  return base::file_ops().fsync(to);
}

}  // namespace

// A folder that cannot be opened gives an empty list, and an error midway keeps the entries
// gathered so far. The order is whatever the file system yields, which is why walk_folder sorts.
std::vector<fs::path> list_folder(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return entries;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    entries.push_back(it->path());
  }
  return entries;
}

// The chosen folder has depth 0, so folders down to depth 32 are read and one at depth 33 is left
// alone.
void walk_folder(const fs::path& folder, int depth, FoundFiles& found) {
  if (depth > kMaxImportDepth || found.truncated) return;
  std::vector<fs::path> entries = list_folder(folder);
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    // A deeper call may have hit the cap, so the flag is tested again before each entry.
    if (found.truncated) return;
    if (passed_over(entry)) continue;
    std::error_code error;
    // The status of the link itself is needed here: following links could lead back to a parent
    // folder and collect the same files repeatedly.
    const fs::file_status status = fs::symlink_status(entry, error);
    if (error || fs::is_symlink(status)) continue;
    if (fs::is_directory(status)) {
      walk_folder(entry, depth + 1, found);
    } else if (fs::is_regular_file(status)) {
      take_file(entry, found);
    }
  }
}

FoundFiles collect_image_files(std::span<const fs::path> paths) {
  FoundFiles found;
  for (const fs::path& path : paths) {
    std::error_code error;
    // Unlike the walk, this follows links, because the path was chosen explicitly.
    const fs::file_status status = fs::status(path, error);
    if (error) continue;
    if (fs::is_directory(status)) {
      walk_folder(path, 0, found);
    } else if (fs::is_regular_file(status)) {
      take_file(path, found);
    }
  }
  return found;
}

// The list must stay in lower case, as it is compared with the already lowered extension.
bool has_image_extension(const fs::path& path) {
  static constexpr std::array<std::string_view, 12> kPictures = {
      "jpg", "jpeg", "jpe", "png", "tif", "tiff", "webp", "heic", "heif", "hif", "gif", "bmp"};
  const std::string extension = imageio::lowercase_extension(path);
  return std::find(kPictures.begin(), kPictures.end(), extension) != kPictures.end();
}

base::Result<std::string, base::IoError> hash_file(const fs::path& path) {
  auto fd = base::UniqueFd::open(path, O_RDONLY | O_CLOEXEC);
  if (!fd) return base::fail(std::move(fd.error()));
  struct stat info {};
  // The size is taken from the open descriptor, so it belongs to the same file that is read below
  // even if the path is replaced meanwhile.
  if (::fstat(fd->get(), &info) != 0) return base::fail(base::IoError::last_system());
  const auto size = static_cast<std::uint64_t>(info.st_size);

  // The whole stream (size, head, tail) in one buffer and one update: BLAKE3 hashes whole
  // subtrees of chunks in parallel only while the input it is given stays chunk-aligned.
  std::array<std::uint8_t, 8 + 2 * kHashPart> stream;
  // Shifting writes the lowest byte first on any machine: a size of 65,537 gives 1, 0, 1 and five
  // zeros. An empty file hashes just these eight bytes.
  for (std::size_t i = 0; i < 8; ++i) stream[i] = static_cast<std::uint8_t>(size >> (8 * i));
  std::size_t length = 8;
  const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(size, kHashPart));
  if (auto read = read_exact(fd->get(), stream.data() + length, head); !read) {
    return base::fail(std::move(read.error()));
  }
  length += head;
  // The tail never overlaps the head. For 100,000 bytes it is the remaining 34,464; for 200,000 it
  // is the last 65,536, and the 68,928 bytes between are not read.
  if (size > kHashPart) {
    const auto tail =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - kHashPart, kHashPart));
    if (::lseek(fd->get(), -static_cast<off_t>(tail), SEEK_END) < 0) {
      return base::fail(base::IoError::last_system());
    }
    if (auto read = read_exact(fd->get(), stream.data() + length, tail); !read) {
      return base::fail(std::move(read.error()));
    }
    length += tail;
  }
  base::Blake3 hasher;
  // Only the filled part is hashed, since the rest of the array was never initialised.
  hasher.update(std::span(stream.data(), length));
  const base::Digest digest = hasher.finish();
  // Half of the 32-byte digest is kept, which makes 32 hex digits.
  return base::to_hex(std::span(digest.data(), 16));
}

catalog::CaptureInfo read_photo_metadata(
    std::optional<std::span<const std::uint8_t>> exif,
    std::optional<std::chrono::system_clock::time_point> modified) {
  catalog::CaptureInfo info;
  const std::string file_time = modified ? catalog::format_local_timestamp(*modified) : "";
  // Set first, so that each early return and each rejected EXIF date below leaves the file time in
  // place. It is empty when no time was given.
  info.taken = file_time;
  if (!exif) return info;
  auto parsed = imageio::parse_exif(*exif);
  if (!parsed) return info;

  if (parsed->date_time) {
    const std::string& d = *parsed->date_time;
    // EXIF writes "2024:05:17 09:30:12", which becomes "2024-05-17T09:30:12". The length test
    // comes first because the indexing and the cuts rely on 19 characters.
    if (d.size() >= 19 && d[4] == ':' && d[10] == ' ') {
      std::string taken =
          d.substr(0, 4) + '-' + d.substr(5, 2) + '-' + d.substr(8, 2) + 'T' + d.substr(11, 8);
      // A date with blanks or other characters in place of digits is dropped in favour of the file
      // time.
      const bool clean = std::all_of(taken.begin(), taken.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == ':' || c == 'T';
      });
      if (clean) info.taken = std::move(taken);
    }
  }

  const auto present = [](const std::optional<std::string>& text) {
    return text && !text->empty();
  };
  const auto lower = [](std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  };
  if (present(parsed->make) && present(parsed->model)) {
    // Avoids naming the maker twice: make "Acme" with model "ACME X1" gives "ACME X1", while model
    // "X1" gives "Acme X1". Only the comparison is lowered; the stored text keeps its case.
    info.camera = lower(*parsed->model).starts_with(lower(*parsed->make))
                      ? *parsed->model
                      : *parsed->make + ' ' + *parsed->model;
  } else if (present(parsed->make)) {
    info.camera = *parsed->make;
  } else if (present(parsed->model)) {
    info.camera = *parsed->model;
  }
  info.lens = parsed->lens_model.value_or("");

  // A zero denominator has no meaning as a time, so the shutter stays empty.
  if (parsed->exposure_time && parsed->exposure_time->second != 0) {
    const auto [numerator, denominator] = *parsed->exposure_time;
    // One second or longer is written as a decimal: 5/2 gives "2.5" and 2/1 gives "2". Shorter
    // times become a rounded fraction, so 10/2500 gives "1/250".
    if (numerator >= denominator) {
      std::string text = fmt::format("{:.1f}", double(numerator) / double(denominator));
      if (text.ends_with(".0")) text.resize(text.size() - 2);
      info.shutter = std::move(text);
    } else {
      // The floor of 1 keeps a zero numerator from dividing by zero.
      const double ratio = double(denominator) / double(std::max<std::uint32_t>(numerator, 1));
      info.shutter = fmt::format("1/{}", static_cast<std::uint64_t>(std::llround(ratio)));
    }
  }
  info.iso = parsed->iso;
  info.aperture = parsed->f_number;
  info.focal = parsed->focal_length;
  info.position = parsed->position;
  return info;
}

std::optional<catalog::XmpValues> import_sidecar_values(
    std::optional<catalog::XmpValues> sidecar, std::optional<std::string_view> embedded_xmp) {
  // One source is taken whole; the embedded packet never fills gaps that the sidecar leaves.
  if (sidecar) return sidecar;
  if (!embedded_xmp) return std::nullopt;
  auto parsed = catalog::parse_xmp(*embedded_xmp);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

// The answer is only a look at the folder and reserves nothing, so the name can be taken before
// the caller uses it.
std::optional<fs::path> free_file_name(const fs::path& folder, std::string_view name) {
  const NameParts parts = name_parts(name);
  for (int n = 1; n <= kMaxNameNumber; ++n) {
    fs::path candidate = folder / candidate_name(parts.stem, parts.extension, n);
    if (!occupied(candidate)) return candidate;
  }
  return std::nullopt;
}

base::Result<fs::path, base::IoError> copy_to_free_name(const fs::path& source,
                                                        const fs::path& folder,
                                                        std::string_view name) {
  // Opened before any target is created, so an unreadable source leaves nothing behind in the
  // folder.
  auto from = base::UniqueFd::open(source, O_RDONLY | O_CLOEXEC);
  if (!from) return base::fail(std::move(from.error()));
  const NameParts parts = name_parts(name);
  for (int n = 1; n <= kMaxNameNumber; ++n) {
    fs::path target = folder / candidate_name(parts.stem, parts.extension, n);
    if (occupied(target)) continue;
    // O_EXCL: the name is ours only if we create it; a file (or link) made there since the
    // look above stays as it is and the next candidate is tried.
    auto to = base::UniqueFd::open(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (!to) {
      if (to.error().kind == base::IoErrorKind::System && to.error().code == EEXIST) continue;
      return base::fail(std::move(to.error()));
    }
    auto copied = copy_contents(from->get(), to->get());
    // Closing can still report a write error, so it belongs to the copy's success. Any failure up
    // to here removes the target, which this call created itself.
    if (copied) copied = to->close();
    if (!copied) {
      (void)to->close();
      (void)base::file_ops().unlink(target.c_str());
      return base::fail(std::move(copied.error()));
    }
    (void)base::sync_folder(folder);
    return target;
  }
  return base::fail(base::IoError::other("no free file name"));
}

std::optional<std::string> file_name_text(const fs::path& path) {
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return utf8_text(name);
}

std::string_view image_format_name(imageio::ImageFormat format) {
  switch (format) {
    case imageio::ImageFormat::Png:
      return "Png";
    case imageio::ImageFormat::Jpeg:
      return "Jpeg";
    case imageio::ImageFormat::Tiff:
      return "Tiff";
    case imageio::ImageFormat::WebP:
      return "WebP";
    case imageio::ImageFormat::Gif:
      return "Gif";
    case imageio::ImageFormat::Bmp:
      return "Bmp";
    case imageio::ImageFormat::Tga:
      return "Tga";
    case imageio::ImageFormat::Exr:
      return "Exr";
    case imageio::ImageFormat::Hdr:
      return "Hdr";
    case imageio::ImageFormat::Heif:
      return "Heif";
    case imageio::ImageFormat::Psd:
      return "Psd";
  }
  // Reached only for a value outside the listed formats.
  return "Png";
}

}  // namespace photo_app::library
