// Reading the application's small JSON documents whole, and setting a broken one aside so that
// the next save cannot replace the user's only copy.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace photo_app {

enum class DocumentStatus : std::uint8_t {
  Missing,   // no file of that name
  Failed,    // present, but it could not be opened or read (the bytes may be fine)
  TooLarge,  // larger than the caller's limit: not a document this program wrote
  Read,
};

struct DocumentBytes {
  DocumentStatus status = DocumentStatus::Missing;
  std::string bytes;
};

// The whole file when it is a regular file of at most `max_bytes`.
DocumentBytes read_small_document(const std::filesystem::path& path, std::size_t max_bytes);

// Renames "name.json" to "name.broken-YYYYMMDD-HHMMSS.json" beside it (local time; "-2", "-3"
// ... when that name is taken). Returns the new path, or none when the rename failed.
std::optional<std::filesystem::path> set_aside_broken(
    const std::filesystem::path& file,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace photo_app
