// Writing XMP packets: a photo's values as the packet text of its sidecar or of an exported
// JPEG, the packet's insertion into JPEG bytes, and the sidecar file itself. Our own
// properties carry the exact state, which read_sidecar takes back whole; the camera-raw
// properties carry a readable subset of the develop settings for other applications. The
// packet layout is fixed line by line, so that equal values always give equal bytes.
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
#include "catalog/xmp_read.h"

namespace photo_app::catalog {

// The longest packet one JPEG APP1 segment holds after its length and the XMP identifier.
inline constexpr std::size_t jpeg_xmp_packet_limit = 65'504;

// Develop settings as the catalogue stored them: `value` sanitized (a stored value reads back
// sanitized) and `text` the compact text its row holds, as catalog::save_photo_text answers it.
// A photo with many masks holds hundreds of kilobytes of that text, and a drag on a slider
// rewrites the sidecar every step: the text goes into the packet as it is.
struct StoredDevelop {
  const settings::Settings* value = nullptr;
  std::string_view text;
};

// The packet text: the present values only (no rating, label, flag, settings, or empty title,
// caption or keyword list write nothing), all five namespaces always declared. The settings
// are written sanitized; `stored`, when given, stands in for `values.settings` (which is then
// not read) and gives the same packet. Never fails.
std::string write_sidecar(const XmpValues& values, const StoredDevelop* stored = nullptr);

// Text for XML attribute values and element content: a line feed as "&#10;", the five markup
// characters as entities, other characters below U+0020 and U+007F to U+009F dropped.
std::string escape_xml(std::string_view text);

// The JPEG with the packet in a new APP1 segment after the leading APPn segments. Nothing for
// input that is not a JPEG, a damaged APPn segment, or a packet above jpeg_xmp_packet_limit
// bytes; the caller then keeps the JPEG without XMP.
std::optional<std::vector<std::uint8_t>> embed_xmp_in_jpeg(std::span<const std::uint8_t> jpeg,
                                                           std::string_view packet);

enum class SidecarWriteErrorKind {
  NotOurs,  // "the sidecar was made by another application"
  Io,       // "the sidecar could not be written: {}"
};

struct SidecarWriteError {
  SidecarWriteErrorKind kind = SidecarWriteErrorKind::Io;
  base::IoError io;  // Io

  std::string message() const;
};

// Writes the packet of `values` (and `stored`, as write_sidecar takes it) to the picture's
// sidecar_path through an atomic replacement. A file already there is replaced only when it
// reads (read_sidecar_file) and holds our own namespace URI; any other one is left untouched
// and gives NotOurs.
base::Result<void, SidecarWriteError> store_sidecar(const std::filesystem::path& picture,
                                                    const XmpValues& values,
                                                    const StoredDevelop* stored = nullptr);

}  // namespace photo_app::catalog
