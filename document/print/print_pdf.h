// Print to PDF: the photos of a print, developed at 300 pixels per inch, encoded as JPEG and
// placed page by page in the cells of the page layout, with an optional caption under each
// photo drawn as filled glyph outlines. The whole file is built in memory; nothing is written
// to disk. The caller supplies the picture reader, the cancel test and the progress sink, so
// that this layer knows nothing of the catalogue or of background jobs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "document/print/page_layout.h"
#include "geometry/path.h"
#include "render/image.h"
#include "settings/documents/print_settings.h"
#include "settings/settings.h"
#include "text/font_registry.h"

namespace document::print {

// What the writer reads of one photo to print.
struct PrintPhoto {
  std::string path;       // the picture file
  std::string file_name;  // shown when the title is blank
  std::string title;      // empty when the photo has none
  settings::Settings settings;
};

// Reads, decodes and converts the picture at a path, full size; none when it cannot.
using PictureReader = std::function<std::optional<render::SourcePixels>(const std::string& path)>;
// Asked before every photo; true stops the print.
using CancelTest = std::function<bool()>;

struct PrintProgress {
  // The number of photos handled so far, read by the interface; may be null.
  std::atomic<std::uint32_t>* current = nullptr;
  // Receives the fraction done, 0..1, after every photo; may be empty.
  std::function<void(float)> report;
};

struct PdfOutput {
  std::vector<std::uint8_t> bytes;
  std::uint64_t pages = 0;
  std::uint64_t skipped = 0;  // photos that could not be read, developed or encoded
};

enum class PrintError : std::uint8_t { Cancelled };
std::string_view message(PrintError error);

// Builds the PDF of the photos, in order, up to the photo limit of the page layout. Fails
// only when the cancel test answers true before a photo; then nothing is returned.
base::Result<PdfOutput, PrintError> write_pdf(const settings::PrintSettings& settings,
                                              std::span<const PrintPhoto> photos,
                                              text::FontRegistry& fonts,
                                              const PictureReader& read_picture,
                                              const CancelTest& cancelled, PrintProgress& progress);

// The long edge a photo is rendered at for its cell: 300 pixels per inch, 64 to 6000 pixels.
std::uint32_t print_render_edge(const PrintCell& cell);

// The caption's text: the title without surrounding white space, or the file name when that
// leaves nothing; without control characters and line or paragraph separators; at most 200
// characters.
std::string caption_text(std::string_view title, std::string_view file_name);

// The caption as one path in page coordinates, centred under the cell and shrunk to its width
// when too wide; empty when the text draws nothing.
geometry::Path caption_path(std::string_view text, const PrintCell& cell,
                            text::FontRegistry& fonts);

}  // namespace document::print
