/*
 * Copies a sample's bytes to disk, numbering the name when the plain one is taken. A sample
 * without companions becomes one file that carries the number itself; one with companions gets a
 * new folder that carries it, and the files inside keep their own names. In both cases creating
 * the entry is itself the test for a free name, so there is no separate existence check.
 */
#include "shell/core/samples.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include <fmt/format.h>

#include "base/utf8.h"

namespace shell {

namespace {

constexpr int kLastNumber = 999;

base::IoError text_error(std::string_view text) {
  return base::IoError::other(std::string(text));
}

struct NameParts {
  std::string file, stem;
  std::optional<std::string> extension;
};

// Splits at the last dot: "a.tar.gz" gives the stem "a.tar" and the extension "gz". A name such as
// "a." gives an empty extension, which differs from none because the dot is put back later.
std::optional<NameParts> name_parts(std::string_view file_name) {
  const std::filesystem::path name = std::filesystem::path(file_name).filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  NameParts parts;
  parts.file = name.native();
  const std::size_t dot = parts.file.rfind('.');
  // A name whose only dot is its first character is all stem.
  const bool has_dot = dot != std::string::npos && dot != 0;
  const std::string stem = has_dot ? parts.file.substr(0, dot) : parts.file;
  // Only the stem and extension are replaced or dropped when they are not UTF-8; parts.file keeps
  // the original bytes.
  parts.stem = base::is_valid_utf8(stem) ? stem : "Sample";
  if (has_dot) {
    const std::string extension = parts.file.substr(dot + 1);
    if (base::is_valid_utf8(extension)) parts.extension = extension;
  }
  return parts;
}

// Takes ownership of fd, so callers must not close it, even on failure. The result of close() is
// passed on because some write errors show up only there.
base::Result<void, base::IoError> write_new_file(int fd, std::span<const std::uint8_t> data) {
  base::UniqueFd file(fd);
  if (auto written = base::write_all(file.get(), data); !written) return written;
  return file.close();
}

base::Result<void, base::IoError> write_file(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> data) {
  auto file = base::UniqueFd::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (!file) return std::unexpected(file.error());
  return write_new_file(file->release(), data);
}

}  // namespace

base::Result<std::filesystem::path, base::IoError> write_sample(
    const SampleInfo& sample, const std::filesystem::path& folder) {
  if (auto made = base::create_folders(folder); !made) return std::unexpected(made.error());
  auto parts = name_parts(sample.file.name);
  if (!parts) return std::unexpected(text_error("a sample needs a file name"));

  if (sample.companions.empty()) {
    for (int i = 1; i <= kLastNumber; ++i) {
      std::string name = i == 1 ? parts->stem : fmt::format("{} {}", parts->stem, i);
      if (parts->extension) name += "." + *parts->extension;
      const std::filesystem::path path = folder / name;
      // O_EXCL makes check and creation one step, so a file that appears meanwhile is not
      // overwritten. Only EEXIST moves on to the next number, as from "Photo.jpg" to "Photo
      // 2.jpg".
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return std::unexpected(base::IoError::last_system());
      }
      if (auto written = write_new_file(fd, sample.file.data); !written) {
        return std::unexpected(written.error());
      }
      return path;
    }
    return std::unexpected(text_error("no free name for the sample"));
  }

  std::optional<std::filesystem::path> own;
  for (int i = 1; i <= kLastNumber && !own; ++i) {
    const std::filesystem::path candidate =
        folder / (i == 1 ? parts->stem : fmt::format("{} {}", parts->stem, i));
    // mkdir fails on an existing name, so success means a new, empty folder, and the truncating
    // write_file calls below cannot hit an earlier copy.
    if (::mkdir(candidate.c_str(), 0755) == 0) own = candidate;
  }
  if (!own) return std::unexpected(text_error("no free name for the sample"));
  for (const auto& companion : sample.companions) {
    // Folder parts are cut off: "img/a.png" lands directly in the new folder as "a.png".
    const std::filesystem::path name = std::filesystem::path(companion.name).filename();
    if (name.empty() || name == "." || name == "..") {
      return std::unexpected(text_error("a companion needs a file name"));
    }
    if (auto written = write_file(*own / name, companion.data); !written) {
      return std::unexpected(written.error());
    }
  }
  const std::filesystem::path path = *own / parts->file;
  if (auto written = write_file(path, sample.file.data); !written)
    return std::unexpected(written.error());
  return path;
}

}  // namespace shell
