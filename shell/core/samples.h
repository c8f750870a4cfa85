// Built-in samples: choosing one copies it into the samples folder under a name still free
// (with its companions, into a folder of its own), so the built-in sample never changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_ops.h"
#include "base/result.h"

namespace shell {

// A file name (its last component is used) and the file's content, both static.
struct SampleFile {
  std::string_view name;
  std::span<const std::uint8_t> data;
};

enum class SampleKind : std::uint8_t { Photo, Document };

struct SampleInfo {
  std::string key;    // names the sample in the log
  std::string title;  // what the start screen shows
  std::string caption;
  std::string size_text;
  SampleKind kind = SampleKind::Photo;
  SampleFile file;                     // what is copied and opened
  std::vector<SampleFile> companions;  // copied with it, into a folder of their own
  std::optional<std::span<const std::uint8_t>> preview;  // a small picture for the card
};

// Copies the sample into `folder` (created with its ancestors) and returns the copy's path.
// Fails with "a sample needs a file name", "a companion needs a file name", "no free name for
// the sample" (the plain name and 2 … 999 all taken) or the system's error; what was written
// before a failure stays.
base::Result<std::filesystem::path, base::IoError> write_sample(
    const SampleInfo& sample, const std::filesystem::path& folder);

}  // namespace shell
