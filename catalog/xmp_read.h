// Reading XMP sidecars and packets: the values an import takes from a photo's sidecar (or the
// packet inside the picture file), and the one rule that splits keyword text into keywords.
// Namespaces are told apart by URI, never by prefix. Our own packets carry the full develop
// settings in photo:develop; packets of other applications give the XMP basic rating and
// label, the Dublin Core title, description and subject, and a subset of the camera-raw
// settings. Every property that is absent, empty or unreadable is skipped on its own; the
// rest of the packet still counts. Pure functions apart from the file reads; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "catalog/photos.h"
#include "settings/settings.h"

namespace photo_app::catalog {

inline constexpr std::string_view rdf_namespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr std::string_view xmp_namespace = "http://ns.adobe.com/xap/1.0/";
inline constexpr std::string_view dc_namespace = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view crs_namespace = "http://ns.adobe.com/camera-raw-settings/1.0/";
inline constexpr std::string_view photo_namespace = "urn:x-velko:photo:1.0/";

// Larger sidecar files are not read and larger packets not parsed.
inline constexpr std::size_t xmp_size_limit = 4'194'304;
// The XML tree stops growing here.
inline constexpr std::size_t xmp_node_limit = 200'000;
// rdf:li elements looked at per list property.
inline constexpr std::size_t xmp_list_item_limit = 1'000;

// What one packet says about a photo. Optional fields are absent when the packet does not give
// them (the import then takes the catalogue's default).
struct XmpValues {
  std::string title;                  // dc:title
  std::string caption;                // dc:description
  std::vector<std::string> keywords;  // dc:subject
  std::optional<settings::Settings> settings;
  std::optional<std::uint8_t> rating;  // 0..5
  bool rejected = false;               // a negative xmp:Rating was seen
  std::optional<Flag> flag;
  std::optional<ColorLabel> label;  // None..Purple, never Unknown

  friend bool operator==(const XmpValues&, const XmpValues&) = default;
};

enum class XmpErrorKind {
  TooLarge,   // "the packet is too large"
  Malformed,  // "the packet is malformed: {}"
};

struct XmpError {
  XmpErrorKind kind = XmpErrorKind::Malformed;
  std::string text;  // Malformed: the XML reader's message

  std::string message() const;
};

// The picture's full path followed by ".xmp" (IMG_0042.JPG.xmp): read first, and the name
// our sidecars are written under.
std::filesystem::path sidecar_path(const std::filesystem::path& picture);

// The values of the first of sidecar_path and the picture path with its extension replaced
// by "xmp" that holds a readable packet; nothing when neither does.
std::optional<XmpValues> read_sidecar(const std::filesystem::path& picture);

// The bytes of a regular file of at most xmp_size_limit bytes; nothing for anything else,
// including a file that cannot be opened or read, or that grew past the limit meanwhile.
std::optional<std::string> read_sidecar_file(const std::filesystem::path& path);

// The values of a packet. Bytes are read as UTF-8 (ill-formed sequences become U+FFFD) after
// any number of leading byte order marks. Fails with TooLarge beyond xmp_size_limit and with
// Malformed for XML that does not parse, holds a document type declaration or more than
// xmp_node_limit nodes.
base::Result<XmpValues, XmpError> parse_xmp(std::string_view bytes);

// Keywords in text cut at every "," and ";": each piece cleaned as a stored keyword
// (clean_keyword), empty ones dropped, and a keyword equal to an earlier one apart from ASCII
// letter case dropped, so the first spelling wins. Stops at keywords_per_photo keywords.
std::vector<std::string> parse_keyword_list(std::string_view text);

// A title or caption as kept: line feeds and every character from U+0020 up except U+007F to
// U+009F, at most 10,000 of them.
std::string clean_text_field(std::string_view text);

}  // namespace photo_app::catalog
