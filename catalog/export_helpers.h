// Small pure helpers shared by the export, the inspector, the sidecar reader and the
// assistant tools: format and colour-label words, the one-line capture summary of a photo,
// and keeping file names and export options within their limits. None touches the database
// or the file system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "catalog/export_options.h"
#include "catalog/photos.h"

namespace photo_app::catalog {

// "jpg"/"jpeg", "png", "tif"/"tiff", "heic", "webp" with ASCII letters in any case; anything
// else (untrimmed, empty) is Unknown.
ExportFormat export_format_from_name(std::string_view word);

// "none", "red", "yellow", "green", "blue", "purple" after trimming white space, ASCII
// letters in any case; anything else is Unknown.
ColorLabel color_label_from_name(std::string_view word);

// "1/250 s, f/2.8, ISO 400, 50 mm" from the capture fields that are present (numbers to one
// decimal, a trailing ".0" dropped); empty when none is.
std::string exposure_summary(const Photo& photo);

// Drops control characters and the nine characters file names cannot hold ("*/:<>?\|),
// keeps the first `limit` characters, trims white space, then removes dots at both ends.
std::string sanitize_file_name(std::string_view text, std::size_t limit);

// Quality into 10..100, a long edge into 16..30000, suffix and numbered name made safe for
// file names (60 and 100 characters), the watermark text without control characters and at
// most 200 characters, its size into 1..30 (4 when not finite) and opacity into 5..100 (70
// when not finite); a watermark whose text is blank is dropped. Everything else is kept.
Options sanitize_export_options(Options options);

}  // namespace photo_app::catalog
