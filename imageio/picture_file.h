// Reading a photo's file into memory for decoding, and the file-name tests that come first.
// Reads through the replaceable base::FileOps table; holds nothing between calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "imageio/image_load_error.h"

namespace imageio {

// Files longer than this are refused unread; a file of exactly this size is read.
inline constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{1} << 30;

// The text after the last dot of the file name with ASCII letters lowered; empty when the name
// has no extension, starts with its only dot, is "." or "..", ends in a dot, or when the
// extension is not valid UTF-8.
std::string lowercase_extension(const std::filesystem::path& path);

// True when the lower-case extension is one of the three-letter camera raw extensions.
bool is_camera_raw_extension(const std::filesystem::path& path);

// The whole file. Fails with CameraRaw (by the name alone, the file untouched), NotFound,
// FileTooLarge (above kMaxPictureFileBytes, or when the memory is not there) or ReadFailed.
base::Result<std::vector<std::uint8_t>, ImageLoadError> read_image_bytes(
    const std::filesystem::path& path);

}  // namespace imageio
