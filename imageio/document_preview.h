// The preview picture of a zip document container: checks that the bytes are such a container
// (a stored "mimetype" entry first, naming the document type) and returns the raw bytes of its
// "thumbnail.png" entry within the caller's limits. Never decodes the picture itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace imageio {

// The limits of one container read. The defaults are the values the start screen passes; only
// max_entries, max_thumbnail_bytes and max_unpack_ratio are consulted here.
struct ContainerLimits {
  std::uint64_t max_entries = 200'000;
  std::uint64_t spare_2 = std::uint64_t{16} << 20;
  std::uint64_t spare_3 = std::uint64_t{256} << 20;
  std::uint64_t spare_4 = std::uint64_t{2} << 30;
  std::uint64_t max_thumbnail_bytes = std::uint64_t{16} << 20;  // declared size of the preview
  std::uint64_t spare_6 = std::uint64_t{64} << 20;
  std::uint64_t spare_7 = std::uint64_t{4} << 30;
  std::uint64_t max_unpack_ratio = 1000;  // declared size ÷ stored size, for previews over 1 MiB
};

struct ContainerError {
  enum class Kind : std::uint8_t {
    NotADocument,     // not a readable zip archive, or not one of our document containers
    EntryUnreadable,  // the preview entry cannot be opened or read (text says why)
    LimitExceeded,    // too many entries, or a preview too large or packed too tightly
  };
  Kind kind = Kind::NotADocument;
  std::string text;  // empty for NotADocument

  // The text, or "not a document" for NotADocument.
  std::string message() const;

  friend bool operator==(const ContainerError&, const ContainerError&) = default;
};

// The bytes of the container's "thumbnail.png" entry (exactly its declared size), or none when
// the container has no such entry. Fails with NotADocument, EntryUnreadable or LimitExceeded.
base::Result<std::optional<std::vector<std::uint8_t>>, ContainerError> read_document_thumbnail(
    std::span<const std::uint8_t> bytes, const ContainerLimits& limits);

}  // namespace imageio
