// The failures of library operations that the catalogue and imageio do not already name: why a
// sidecar was not written, a catalogue failure worded as a file's, and the one way the library
// opens a photo's file. Their texts are English literals, never interface texts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/file_ops.h"
#include "base/result.h"
#include "catalog/error.h"
#include "imageio/image_load_error.h"
#include "imageio/metadata.h"
#include "render/image.h"

namespace photo_app::library {

struct SidecarError {
  enum class Kind : std::uint8_t {
    VirtualCopy,  // "a virtual copy shares its original's file and writes no sidecar"
    Foreign,      // "{path} was written by another app and is left as it is"
    Io,           // the error's own text
  };
  Kind kind = Kind::Io;
  std::filesystem::path path;  // Foreign
  base::IoError io;            // Io

  static SidecarError virtual_copy() { return {Kind::VirtualCopy, {}, {}}; }
  static SidecarError foreign(std::filesystem::path path) {
    return {Kind::Foreign, std::move(path), {}};
  }
  static SidecarError io_error(base::IoError io) { return {Kind::Io, {}, std::move(io)}; }

  std::string message() const;
  friend bool operator==(const SidecarError&, const SidecarError&) = default;
};

// A catalogue failure as a file's read failure: "the file could not be read: " followed by the
// catalogue error's text (the import's per-file message).
imageio::ImageLoadError catalog_error_text(catalog::CatalogError error);

// Reads and decodes a photo's file into the picture a render takes: with `reduce`, at a long
// edge of at most `max_long_edge` pixels. Fails with CameraRaw (by the name, before the file is
// touched), NotFound, FileTooLarge (above 1 GiB), ReadFailed, DecodeFailed or ColourFailed.
base::Result<render::SourcePixels, imageio::ImageLoadError> load_image_file(
    const std::filesystem::path& path, bool reduce, std::uint32_t max_long_edge);

// load_image_file at full size that also keeps the file's EXIF block (none when it had none).
struct PictureWithExif {
  render::SourcePixels pixels;
  std::optional<imageio::Bytes> exif;
};
base::Result<PictureWithExif, imageio::ImageLoadError> load_full_image_with_exif(
    const std::filesystem::path& path);

}  // namespace photo_app::library
