// Decoded embedded images by key, shared by every render given the cache, and the decoding of
// an embedded image. The cache remembers failures too; its lock is held only for a lookup or an
// insertion, never while decoding.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "document/renderer/pixmap.h"

namespace document {

class ImageCache {
 public:
  // Nothing when the key was never stored; a null pixmap when it is known to have no image.
  std::optional<std::shared_ptr<const Pixmap>> lookup(std::string_view key) const;
  // Stores the pixmap, or a null one for "no image", replacing what the key held.
  void insert(std::string key, std::shared_ptr<const Pixmap> image);
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Pixmap>, std::less<>> entries_;
};

struct EmbeddedImageError {
  enum class Kind : std::uint8_t {
    Codec,  // the image codecs' message
    Empty,  // "empty image"
  };
  Kind kind = Kind::Codec;
  std::string codec_message;

  std::string message() const { return kind == Kind::Empty ? "empty image" : codec_message; }
};

// Largest decode of an embedded image: the codecs' memory, the pixel count and each side.
inline constexpr std::uint64_t kEmbeddedImageBytes = 512ull * 1024 * 1024;
inline constexpr std::uint64_t kEmbeddedImagePixels = 1ull << 28;
inline constexpr std::uint32_t kEmbeddedImageSide = 65535;

// Decodes the bytes, their format recognised from the content, into a premultiplied pixmap.
// Sizes are checked against the limits above before any pixel buffer is allocated. Fails with
// the codecs' message (also for the limits and for Lab pictures, which have no RGB reading
// here) or "empty image".
base::Result<Pixmap, EmbeddedImageError> decode_embedded_image(std::span<const std::uint8_t> bytes);

}  // namespace document
