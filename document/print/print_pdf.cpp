/*
 * Builds a PDF in memory from a list of photos. write_pdf takes the photos in groups of one page
 * of cells; encode_photo turns a photo into an sRGB JPEG, and its picture and caption go into the
 * content stream of that page. Object ids come from a single counter, so images are numbered
 * before the page that shows them. The page tree is written after the last page, because it needs
 * the ids collected on the way.
 */
#include "document/print/print_pdf.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/utf8.h"
#include "document/print/pdf_writer.h"
#include "geometry/segment.h"
#include "imageio/export_encoder.h"
#include "render/output_pixels.h"
#include "render/pipeline.h"
#include "text/layout_entry.h"
#include "text/outlines.h"
#include "text/records.h"

namespace document::print {
namespace {

// PDF lengths are in points, 72 to the inch, so one point is about 4.17 pixels at 300 pixels per
// inch.
constexpr double kPixelsPerPoint = 300.0 / 72.0;
constexpr std::uint32_t kMinRenderEdge = 64;
constexpr std::uint32_t kMaxRenderEdge = 6000;
constexpr std::uint8_t kJpegQuality = 92;
constexpr float kCaptionSize = 9.0f;
constexpr float kCaptionTop = 0.8f * kCaptionSize;  // the first baseline
constexpr double kCaptionGap = 4.0;                 // below the cell's bottom edge
constexpr std::size_t kCaptionMaxChars = 200;

// Characters that would start a new line or draw a control picture. The line and paragraph
// separators go too: a caption has a single 16 pt strip and must stay on one line.
bool dropped_from_caption(char32_t c) {
  // A tab is below 0x20 and goes without a space in its place, so "a", tab, "b" becomes "ab".
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// No exceptions; words without a locale are English.
const text::HyphenationContext& caption_hyphenation() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const text::HyphenationContext context{{}, "en"};
  return context;
}

// Appends a path's elements as PDF path operations, y measured upwards from the page bottom.
void append_path(ContentStream& content, const geometry::Path& path, double page_height) {
  // PDF measures y from the bottom of the page: on a page 842 points high, y = 100 is written as
  // 742. The current and start points are kept unflipped, in page coordinates, since the flip
  // happens as numbers are written.
  geometry::Point current{}, start{};
  for (const geometry::PathElement& e : path.elements()) {
    using Kind = geometry::PathElement::Kind;
    switch (e.kind) {
      case Kind::MoveTo:
        content.op({e.p[0].x, page_height - e.p[0].y}, "m");
        current = start = e.p[0];
        break;
      case Kind::LineTo:
        content.op({e.p[0].x, page_height - e.p[0].y}, "l");
        current = e.p[0];
        break;
      case Kind::QuadTo: {
        // PDF has no operator for quadratic curves, so the curve is raised to a cubic of the same
        // shape. That needs its start point, which the element does not hold; "c" takes the start
        // from the PDF's own current point, so p[0] is not written.
        const geometry::Segment c =
            geometry::Segment::quadratic(current, e.p[0], e.p[1]).to_cubic();
        content.op({c.p[1].x, page_height - c.p[1].y, c.p[2].x, page_height - c.p[2].y, c.p[3].x,
                    page_height - c.p[3].y},
                   "c");
        current = c.p[3];
        break;
      }
      case Kind::CubicTo:
        content.op({e.p[0].x, page_height - e.p[0].y, e.p[1].x, page_height - e.p[1].y, e.p[2].x,
                    page_height - e.p[2].y},
                   "c");
        current = e.p[2];
        break;
      case Kind::Close:
        content.op("h");
        // Closing takes the pen back to the start of the subpath. Without this, a quadratic
        // straight after a close would be converted from the wrong start point.
        current = start;
        break;
    }
  }
}

// Develops and encodes one photo for a cell; none when any step fails.
struct EncodedPhoto {
  imageio::Bytes jpeg;
  // The size in pixels of the encoded picture, which sets the proportions it is placed with.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

std::optional<EncodedPhoto> encode_photo(const PrintPhoto& photo, const PrintCell& cell,
                                         const PictureReader& read_picture) {
  // read_picture is called without a test for empty, unlike the cancel test, so it must hold a
  // callable.
  std::optional<render::SourcePixels> source = read_picture(photo.path);
  if (!source) return std::nullopt;
  render::RenderRequest request;
  request.preview = true;  // the long edge is the cell's, not the photo's full size
  request.long_edge = print_render_edge(cell);
  request.ignore_crop = false;
  request.high_quality = true;
  auto rendered = render::render_develop(*source, photo.settings, request);
  // The full-size source is released as soon as developing is over, so that it does not take up
  // memory together with the buffers that follow. The rendered picture is released before encoding
  // for the same reason.
  source.reset();
  if (!rendered) return std::nullopt;
  imageio::PixelBuffer pixels =
      render::encode_output_pixels(*rendered, render::OutputSpace::Srgb, render::OutputBits::Eight);
  rendered = {};
  imageio::EncodeOptions options;
  options.quality = kJpegQuality;
  auto jpeg = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, options);
  if (!jpeg) return std::nullopt;
  return EncodedPhoto{std::move(*jpeg), pixels.width, pixels.height};
}

}  // namespace

// The switch has no default, so a compiler can warn when a new enumerator lacks a text; the last
// return covers values outside the enumeration.
std::string_view message(PrintError error) {
  switch (error) {
    case PrintError::Cancelled:
      return "the print was cancelled";
  }
  return "the print was cancelled";
}

std::uint32_t print_render_edge(const PrintCell& cell) {
  // A cell of 240 by 180 points gives 240 * 300 / 72 = 1000 pixels.
  const double e = std::round(std::max(cell.x1 - cell.x0, cell.y1 - cell.y0) * kPixelsPerPoint);
  // Written as a negation so that a NaN also ends here and does not reach the integer cast. The
  // upper limit of 6000 is met at 1440 points.
  if (!(e >= kMinRenderEdge)) return kMinRenderEdge;
  if (e >= kMaxRenderEdge) return kMaxRenderEdge;
  return static_cast<std::uint32_t>(e);
}

std::string caption_text(std::string_view title, std::string_view file_name) {
  std::string_view source = base::trim_unicode_white_space(title);
  if (source.empty()) source = file_name;
  std::string out;
  std::size_t kept = 0;
  // The limit counts decoded characters that are kept, not bytes, and dropped characters do not
  // use it up. Stepping by the decoded length keeps a multi-byte character whole.
  for (std::size_t i = 0; i < source.size() && kept < kCaptionMaxChars;) {
    const base::Utf8Char d = base::decode_utf8_at(source, i);
    if (!dropped_from_caption(d.c)) {
      out.append(source.substr(i, d.length));
      ++kept;
    }
    i += d.length;
  }
  return out;
}

geometry::Path caption_path(std::string_view text, const PrintCell& cell,
                            text::FontRegistry& fonts) {
  geometry::Path path;
  if (text.empty()) return path;
  const text::TextStyle style = text::plain_text_style(std::string(text), kCaptionSize);
  const text::TextLayout layout =
      text::layout_text(style, kCaptionTop, fonts, caption_hyphenation());
  for (text::OutlineRun& run : text::glyph_outlines(layout.lines)) path.append(run.path);
  // Text made of spaces alone can lay out without leaving an outline, and there would be no box to
  // centre.
  if (path.empty()) return path;
  const geometry::Rect b = geometry::bounding_box(path);
  const double tw = b.x1 - b.x0;
  // Text 300 points wide over a cell 200 wide gives s = 2/3; narrower text keeps s = 1 and is not
  // enlarged. One factor serves both axes, so the letters keep their proportions.
  const double s = tw > cell.x1 - cell.x0 ? (cell.x1 - cell.x0) / tw : 1.0;
  const double cx = (cell.x0 + cell.x1) / 2.0;
  // Takes off the scaled left edge of the outlines, which need not start at 0. For a cell from 100
  // to 300, tw = 300 and b.x0 = 3: dx = 200 - 100 - 2 = 98, and the left edge lands on 2 + 98 =
  // 100.
  const double dx = cx - s * tw / 2.0 - s * b.x0;
  // The baseline offset is scaled too: at full size the first baseline is 4 + 7.2 = 11.2 points
  // below the cell, at s = 0.5 it is 7.6.
  const double dy = cell.y1 + kCaptionGap;
  for (geometry::PathElement& e : path.elements()) {
    for (int k = 0; k < e.point_count(); ++k) e.p[k] = {s * e.p[k].x + dx, s * e.p[k].y + dy};
  }
  return path;
}

base::Result<PdfOutput, PrintError> write_pdf(const settings::PrintSettings& settings,
                                              std::span<const PrintPhoto> photos,
                                              text::FontRegistry& fonts,
                                              const PictureReader& read_picture,
                                              const CancelTest& cancelled,
                                              PrintProgress& progress) {
  const std::vector<PrintCell> cells = print_page_layout(settings);
  const std::size_t k = cells.size();
  const PaperSize paper = paper_size(settings.paper);
  const double page_height = paper.height;
  const std::size_t n = std::min<std::size_t>(photos.size(), print_photo_limit(settings.per_page));
  // The photos printed, not the photos passed: a print cut to its limit still ends at 1.
  const float total = static_cast<float>(std::max<std::size_t>(n, 1));

  PdfWriter writer;
  // Ids for images, pages and contents start at 3; the page tree and the catalogue take none from
  // this counter.
  std::uint32_t next_id = 3;
  std::vector<std::uint32_t> pages;
  PdfOutput output;

  // With 4 cells and 10 photos the groups are 4, 4 and 2. The step is the number of cells, so the
  // loop relies on a layout with at least one.
  for (std::size_t first = 0, j = 0; first < n; first += k, ++j) {
    ContentStream content;
    std::vector<PageImage> images;
    const std::size_t group = std::min(k, n - first);
    for (std::size_t i = 0; i < group; ++i) {
      // The writer and the output are locals, so returning here discards the pages built so far.
      if (cancelled && cancelled()) return base::fail(PrintError::Cancelled);
      const PrintPhoto& photo = photos[first + i];
      const PrintCell& c = cells[i];
      if (std::optional<EncodedPhoto> encoded = encode_photo(photo, c, read_picture)) {
        // Names start again at Im0 on a new page and follow the cell, so a skipped photo leaves a
        // gap. The content stream and the page's image list must use the same name, as that is
        // what ties the drawing to the object id.
        const std::string name = "Im" + std::to_string(i);
        writer.write_image(next_id, encoded->width, encoded->height, std::move(encoded->jpeg));
        images.push_back({name, next_id});
        ++next_id;
        const PrintCell r = place_in_cell(c, encoded->width, encoded->height, settings.fill);
        append_picture(content, c, r, page_height, name);
      } else {
        // The cell stays blank and later photos keep their places; the caption and the progress
        // step still follow.
        ++output.skipped;
      }
      if (settings.names) {
        const geometry::Path path =
            caption_path(caption_text(photo.title, photo.file_name), c, fonts);
        if (!path.empty()) {
          // Sets black as the fill colour. It comes before the path because PDF allows no colour
          // operator between building a path and painting it.
          content.op({0}, "g");
          append_path(content, path, page_height);
          content.op("f");
        }
      }
      // Counts from 1 across pages: on the third page (j = 2) of 4 cells, the second photo is 2 *
      // 4 + 1 + 1 = 10. Relaxed order is enough for a lone counter that publishes no other data.
      const auto number = static_cast<std::uint32_t>(j * k + i + 1);
      if (progress.current) progress.current->store(number, std::memory_order_relaxed);
      if (progress.report) progress.report(static_cast<float>(number) / total);
    }
    // The page and its content take the two ids after the page's images: with images 3 and 4, the
    // page is 5, the content 6 and the next image 7.
    const std::uint32_t page_id = next_id;
    writer.write_content(page_id + 1, content.text());
    writer.write_page(page_id, page_id + 1, paper, images);
    pages.push_back(page_id);
    next_id += 2;
  }
  writer.write_page_tree(pages);
  writer.write_catalog();
  output.pages = pages.size();
  // finish() is called on the writer as an rvalue, so the writer is used up here and must not be
  // called afterwards.
  output.bytes = std::move(writer).finish();
  return output;
}

}  // namespace document::print
