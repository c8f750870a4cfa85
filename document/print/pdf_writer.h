// The PDF 1.7 serialiser of print output: header, image objects, page content streams, page
// objects, the page tree, the catalog, the cross-reference table and the trailer, byte for
// byte in one fixed layout. The caller hands out object ids and writes objects in file order;
// the writer keeps their offsets and builds the file in memory. It never touches the disk.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/print/page_layout.h"

namespace document::print {

// A number as PDF text: rounded to a 32-bit float; a whole value in the signed 32-bit range as
// an integer (612, 0 for −0); anything else as the shortest text that reads back as the same
// float, in positional notation with a digit on each side of the point (595.276, 0.0000001,
// 1000000000000.0). A value that is not finite, or beyond the float range, is written as 0 or
// the largest float of its sign.
void append_pdf_number(std::string& out, double value);
std::string pdf_number(double value);

// A name: a solidus and its bytes, with "#" and two upper-case hex digits for a byte outside
// "!".."~" or one of # % ( ) / < > [ ] { }.
void append_pdf_name(std::string& out, std::string_view name);

// The operations of one page's content stream, one per line, no line break after the last.
class ContentStream {
 public:
  // An operation: each operand followed by one space, then the operator.
  void op(std::initializer_list<double> operands, std::string_view op);
  void op(std::string_view op) {
    op_begin();
    text_.append(op);
  }
  // An operation whose operand is a name ("/Im0 Do").
  void name_op(std::string_view name, std::string_view op);

  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  void op_begin() {
    if (!text_.empty()) text_.push_back('\n');
  }
  std::string text_;
};

// One image of a page: its resource name (Im0 … Im3) and its object id.
// The picture operations of a print page: clip to the cell, then map the image's unit square
// onto the placed rectangle (both in top-down points on a page `page_height` high).
void append_picture(ContentStream& content, const PrintCell& cell, const PrintCell& placed,
                    double page_height, std::string_view name);

struct PageImage {
  std::string name;
  std::uint32_t id = 0;
};

class PdfWriter {
 public:
  // Starts the file with its header.
  PdfWriter();

  // An image stream of JPEG bytes, embedded unchanged as DCTDecode, 8-bit DeviceRGB. The
  // rvalue form keeps the buffer instead of copying it.
  void write_image(std::uint32_t id, std::uint32_t width, std::uint32_t height,
                   std::vector<std::uint8_t>&& jpeg);
  void write_image(std::uint32_t id, std::uint32_t width, std::uint32_t height,
                   std::span<const std::uint8_t> jpeg);
  // A content stream; one trailing line feed, if present, is dropped.
  void write_content(std::uint32_t id, std::string_view operations);
  // A page of the page tree (id 2) with its media box, contents and image resources.
  void write_page(std::uint32_t id, std::uint32_t contents_id, PaperSize media,
                  std::span<const PageImage> images);
  // The page tree, id 2.
  void write_page_tree(std::span<const std::uint32_t> pages);
  // The document catalog, id 1.
  void write_catalog();

  // The cross-reference table and the trailer; returns the whole file. Ids are expected to
  // run from 1 without gaps; an id never written gets a free entry.
  std::vector<std::uint8_t> finish() &&;

 private:
  void begin_object(std::uint32_t id);
  void end_object();
  void begin_stream(std::uint32_t id, std::size_t length);
  void end_stream();
  void push_text();
  std::uint64_t position() const { return flushed_ + text_.size(); }

  // The file as pieces: text, and image bytes kept as given, joined once by finish().
  std::vector<std::vector<std::uint8_t>> pieces_;
  std::string text_;
  std::uint64_t flushed_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint64_t>> offsets_;
};

}  // namespace document::print
