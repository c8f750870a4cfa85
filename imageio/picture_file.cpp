/*
 * Turns a path into the bytes of its file, refusing early what can be refused cheaply. The name is
 * tested first, then the size from stat, and after the open a memory check comes before the buffer
 * is made. That size is only a starting guess: the read loop runs until a read returns 0 bytes, so
 * a file that grows meanwhile is read to its end or refused by the same limit.
 */
#include "imageio/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <string_view>

#include "imageio/detail/codec.h"

namespace imageio {

namespace {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The lead byte counts in what remains, so n continuation bytes need more than n left: 0xC3 as
    // the last byte leaves 1 and fails.
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    // Two-byte overlong forms are already out, since leads 0xC0 and 0xC1 are refused above. Here
    // E0 80 80 gives cp 0, under 0x800, and fails.
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

constexpr std::array<std::string_view, 23> kCameraRaw = {
    "dng", "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "raf", "orf", "rw2",
    "pef", "srw", "3fr", "erf", "kdc", "mrw", "raw", "rwl", "iiq", "x3f", "mos"};

}  // namespace

std::string lowercase_extension(const std::filesystem::path& path) {
  std::string_view s = path.native();
  // A trailing separator (or "/.") does not start a new name.
  for (;;) {
    while (s.size() > 1 && s.back() == '/') s.remove_suffix(1);
    // Loops because one strip can bare another: "a.JPG/./" loses the slash, then the "/.", and
    // leaves "a.JPG".
    if (s.size() > 2 && s.ends_with("/.")) {
      s.remove_suffix(2);
      continue;
    }
    break;
  }
  const std::size_t slash = s.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? s : s.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  const std::size_t dot = name.rfind('.');
  // Position 0 is a hidden file such as ".png", which has a name and no extension.
  if (dot == std::string_view::npos || dot == 0) return {};
  const std::string_view extension = name.substr(dot + 1);
  if (!is_utf8(extension)) return {};
  std::string lowered(extension);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool is_camera_raw_extension(const std::filesystem::path& path) {
  const std::string extension = lowercase_extension(path);
  return extension.size() == 3 &&
         std::find(kCameraRaw.begin(), kCameraRaw.end(), extension) != kCameraRaw.end();
}

base::Result<std::vector<std::uint8_t>, ImageLoadError> read_image_bytes(
    const std::filesystem::path& path) {
  using Kind = ImageLoadError::Kind;
  if (is_camera_raw_extension(path)) return base::fail(ImageLoadError::of(Kind::CameraRaw));

  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    if (error == ENOENT) return base::fail(ImageLoadError::of(Kind::NotFound));
    return base::fail(ImageLoadError::read_failed(base::IoError::system(error)));
  }
  // A file reported as 0 bytes is still read: the buffer starts at 1 byte and doubles as data
  // arrives.
  const auto size = static_cast<std::uint64_t>(st.st_size < 0 ? 0 : st.st_size);
  if (size > kMaxPictureFileBytes) return base::fail(ImageLoadError::of(Kind::FileTooLarge));

  auto fd = base::UniqueFd::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (!fd) return base::fail(ImageLoadError::read_failed(fd.error()));

  if (!detail::check_memory(size)) return base::fail(ImageLoadError::of(Kind::FileTooLarge));
  std::vector<std::uint8_t> bytes;
  try {
    // One byte more than the size, so that a file that grew since is noticed without a resize.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t filled = 0;
    for (;;) {
      if (filled == bytes.size()) {
        // A full buffer above the limit means at least one byte too many was read. Growth stops at
        // the limit plus one, just enough to tell.
        if (bytes.size() > kMaxPictureFileBytes)
          return base::fail(ImageLoadError::of(Kind::FileTooLarge));
        bytes.resize(std::min<std::size_t>(bytes.size() * 2, kMaxPictureFileBytes + 1));
      }
      auto n = base::file_ops().read(fd->get(), bytes.data() + filled, bytes.size() - filled);
      if (!n) {
        // Interrupted by a signal before any data came: filled is unchanged, so the same read is
        // tried again.
        if (n.error().kind == base::IoErrorKind::System && n.error().code == EINTR) continue;
        return base::fail(ImageLoadError::read_failed(n.error()));
      }
      if (*n == 0) break;
      filled += *n;
    }
    if (filled > kMaxPictureFileBytes) return base::fail(ImageLoadError::of(Kind::FileTooLarge));
    bytes.resize(filled);
  } catch (const std::bad_alloc&) {
    return base::fail(ImageLoadError::of(Kind::FileTooLarge));
  }
  return bytes;
}

}  // namespace imageio
