// Why a photo's file could not be loaded into pixels: reading the file, decoding it, or
// converting its colours. Owns the carried I/O or picture error.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_ops.h"
#include "imageio/image_error.h"

namespace imageio {

struct ImageLoadError {
  enum class Kind : std::uint8_t {
    NotFound,      // "the file is not there"
    FileTooLarge,  // "the file is too large"
    CameraRaw,     // "camera raw files cannot be opened yet"
    ReadFailed,    // "the file could not be read: {io}"
    DecodeFailed,  // "the picture could not be read: {image}"
    ColourFailed,  // "the picture's colours could not be read"
  };

  Kind kind = Kind::NotFound;
  base::IoError io;  // ReadFailed only
  ImageError image;  // DecodeFailed only

  static ImageLoadError of(Kind kind) { return {kind, {}, {}}; }
  static ImageLoadError read_failed(base::IoError io) { return {Kind::ReadFailed, io, {}}; }
  static ImageLoadError decode_failed(ImageError image) {
    return {Kind::DecodeFailed, {}, std::move(image)};
  }

  // The English message, with the carried error's own text in place of "{}".
  std::string message() const;

  friend bool operator==(const ImageLoadError&, const ImageLoadError&) = default;
};

}  // namespace imageio
