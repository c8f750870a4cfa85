/*
 * Builds a PDF in memory by appending text to one pending string and setting image bytes aside as
 * separate pieces. Each object records its byte offset as it begins, so objects have to be written
 * one after another, and finish() comes last to turn the offsets into the cross-reference table
 * and join the pieces. Ids 1 and 2 are fixed for the catalog and the page tree, which pages name
 * as their parent. Page content is composed separately in a ContentStream and handed over as
 * finished text.
 */
#include "document/print/pdf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace document::print {
namespace {

void append_integer(std::string& out, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void append_reference(std::string& out, std::uint32_t id) {
  append_integer(out, id);
  out.append(" 0 R");
}

// A dictionary laid out one entry per line, indented two spaces per level.
class Dict {
 public:
  // Writes straight into the caller's string, so a nested dictionary must be opened right after
  // its key and ended before the outer one continues. `indent` is the column of the entries; the
  // closing brackets sit two columns to the left.
  Dict(std::string& out, int indent) : out_(out), indent_(indent) { out_.append("<<"); }
  // Starts an entry; the caller writes the value.
  std::string& key(std::string_view k) {
    out_.push_back('\n');
    out_.append(static_cast<std::size_t>(indent_), ' ');
    append_pdf_name(out_, k);
    out_.push_back(' ');
    any_ = true;
    return out_;
  }
  void end() {
    // A dictionary without entries stays on one line as "<<>>", as XObject does for a page with no
    // images.
    if (any_) {
      out_.push_back('\n');
      out_.append(static_cast<std::size_t>(indent_ - 2), ' ');
    }
    out_.append(">>");
  }

 private:
  std::string& out_;
  int indent_;
  bool any_ = false;
};

}  // namespace

void append_pdf_number(std::string& out, double value) {
  // NaN has to go first because clamp would let it through to the integer cast. The clamp in turn
  // comes before the narrowing, since converting a double beyond the float range is undefined.
  if (std::isnan(value)) value = 0.0;
  constexpr double kMax = std::numeric_limits<float>::max();
  const float f = static_cast<float>(std::clamp(value, -kMax, kMax));
  // The upper bound is strict because 2^31 is exact as a float while 2^31 − 1 is not. Negative
  // zero passes this test and loses its sign in the integer cast.
  if (f == std::trunc(f) && f >= -2147483648.0f && f < 2147483648.0f) {
    append_integer(out, static_cast<std::int64_t>(f));
    return;
  }
  // The shortest digits that read back as the same float, then written out positionally:
  // to_chars in fixed notation would print every digit of the float's exact value instead
  // (999999995904 for 1e12), so the digits come from the scientific form.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e_at = sci.find('e');
  std::string_view mantissa = sci.substr(0, e_at);
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so the plus of "1e+12" is stepped over.
  std::from_chars(sci.data() + e_at + 1 + (sci[e_at + 1] == '+'), sci.data() + sci.size(),
                  exponent);
  if (!mantissa.empty() && mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (const char ch : mantissa) {
    if (ch != '.') digits.push_back(ch);
  }
  // The value is 0.d1d2d3… × 10^(exponent + 1).
  if (exponent >= 0) {
    // For 595.276 the digits are 595276 and the exponent is 2, so three digits go before the
    // point. For 1e12 the single digit is padded with twelve zeros and gets ".0".
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out.append(digits);
      out.append(whole - digits.size(), '0');
      out.append(".0");
    } else {
      out.append(digits, 0, whole);
      out.push_back('.');
      out.append(digits, whole, std::string::npos);
    }
  } else {
    out.append("0.");
    // 1e-07 has exponent −7, which puts six zeros between the point and the digit 1.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
  }
}

std::string pdf_number(double value) {
  std::string s;
  append_pdf_number(s, value);
  return s;
}

void append_pdf_name(std::string& out, std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kDelimiters = "#%()/<>[]{}";
  out.push_back('/');
  for (const char ch : name) {
    // The byte must be unsigned: where char is signed, one from 0x80 up would be negative and
    // index outside kHex. A space comes out as "#20".
    const auto b = static_cast<unsigned char>(ch);
    if (b < '!' || b > '~' || kDelimiters.find(ch) != std::string_view::npos) {
      out.push_back('#');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    } else {
      out.push_back(ch);
    }
  }
}

void ContentStream::op(std::initializer_list<double> operands, std::string_view op) {
  op_begin();
  for (const double v : operands) {
    append_pdf_number(text_, v);
    text_.push_back(' ');
  }
  text_.append(op);
}

void ContentStream::name_op(std::string_view name, std::string_view op) {
  op_begin();
  append_pdf_name(text_, name);
  text_.push_back(' ');
  text_.append(op);
}

// The header goes through text_ so that position() counts it; the first object therefore starts at
// byte 16.
PdfWriter::PdfWriter() {
  // The second line's high-bit bytes mark the file as holding binary data.
  text_.append("%PDF-1.7\n%\x80\x80\x80\x80\n\n");
}

void append_picture(ContentStream& content, const PrintCell& cell, const PrintCell& placed,
                    double page_height, std::string_view name) {
  // q and Q bracket the clip and the matrix, so neither carries over to the next picture.
  content.op("q");
  // PDF's y axis grows upwards, so the rectangle starts at the cell's bottom edge. On a page 792
  // high, a cell from y 100 to 300 starts at 492 and is 200 high.
  content.op({cell.x0, page_height - cell.y1, cell.x1 - cell.x0, cell.y1 - cell.y0}, "re");
  // W only marks the path as a clip; n then ends the path without painting it, and the clip takes
  // effect.
  content.op("W");
  content.op("n");
  const double w = placed.x1 - placed.x0, h = placed.y1 - placed.y0;
  content.op({w, 0, 0, h, placed.x0, page_height - placed.y1}, "cm");
  content.name_op(name, "Do");
  content.op("Q");
}

void PdfWriter::push_text() {
  if (text_.empty()) return;
  // flushed_ grows by exactly what text_ loses, so position() is the same before and after.
  flushed_ += text_.size();
  pieces_.emplace_back(text_.begin(), text_.end());
  text_.clear();
}

void PdfWriter::begin_object(std::uint32_t id) {
  // The offset is taken before the header is appended, because the cross-reference entry must
  // point at the first digit of the id.
  offsets_.emplace_back(id, position());
  append_integer(text_, id);
  text_.append(" 0 obj\n");
}

void PdfWriter::end_object() {
  text_.append("\nendobj\n\n");
}

// `length` must equal the bytes appended before end_stream(). The line feed that end_stream() puts
// ahead of "endstream" is not counted.
void PdfWriter::begin_stream(std::uint32_t id, std::size_t length) {
  begin_object(id);
  Dict d(text_, 2);
  append_integer(d.key("Length"), static_cast<std::int64_t>(length));
  d.end();
  text_.append("\nstream\n");
}

void PdfWriter::end_stream() {
  text_.append("\nendstream");
  end_object();
}

void PdfWriter::write_image(std::uint32_t id, std::uint32_t width, std::uint32_t height,
                            std::vector<std::uint8_t>&& jpeg) {
  begin_object(id);
  Dict d(text_, 2);
  append_integer(d.key("Length"), static_cast<std::int64_t>(jpeg.size()));
  append_pdf_name(d.key("Type"), "XObject");
  append_pdf_name(d.key("Subtype"), "Image");
  append_pdf_name(d.key("Filter"), "DCTDecode");
  append_integer(d.key("Width"), width);
  append_integer(d.key("Height"), height);
  append_integer(d.key("BitsPerComponent"), 8);
  append_pdf_name(d.key("ColorSpace"), "DeviceRGB");
  d.end();
  text_.append("\nstream\n");
  // Pending text must become a piece before the image does, or finish() would place the picture
  // ahead of its own dictionary.
  push_text();
  // Counted before the move, which leaves `jpeg` empty.
  flushed_ += jpeg.size();
  pieces_.push_back(std::move(jpeg));
  end_stream();
}

void PdfWriter::write_image(std::uint32_t id, std::uint32_t width, std::uint32_t height,
                            std::span<const std::uint8_t> jpeg) {
  write_image(id, width, height, std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
}

void PdfWriter::write_content(std::uint32_t id, std::string_view operations) {
  // Dropped before the length is taken, so that Length matches the bytes written.
  if (!operations.empty() && operations.back() == '\n') operations.remove_suffix(1);
  begin_stream(id, operations.size());
  text_.append(operations);
  end_stream();
}

void PdfWriter::write_page(std::uint32_t id, std::uint32_t contents_id, PaperSize media,
                           std::span<const PageImage> images) {
  begin_object(id);
  Dict d(text_, 2);
  append_pdf_name(d.key("Type"), "Page");
  // key() returns text_ itself, so the value is built in place and must be complete before the
  // next key.
  std::string& box = d.key("MediaBox");
  box.append("[0 0 ");
  append_pdf_number(box, media.width);
  box.push_back(' ');
  append_pdf_number(box, media.height);
  box.push_back(']');
  append_reference(d.key("Parent"), 2);
  append_reference(d.key("Contents"), contents_id);
  // The nested dictionary's opening brackets become this entry's value.
  d.key("Resources");
  Dict resources(text_, 4);
  resources.key("XObject");
  Dict xobjects(text_, 6);
  for (const PageImage& image : images) append_reference(xobjects.key(image.name), image.id);
  xobjects.end();
  resources.end();
  d.end();
  end_object();
}

void PdfWriter::write_page_tree(std::span<const std::uint32_t> pages) {
  begin_object(2);
  Dict d(text_, 2);
  append_pdf_name(d.key("Type"), "Pages");
  std::string& kids = d.key("Kids");
  kids.push_back('[');
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i) kids.push_back(' ');
    append_reference(kids, pages[i]);
  }
  kids.push_back(']');
  // The tree is flat, so the number of direct kids is also the number of pages.
  append_integer(d.key("Count"), static_cast<std::int64_t>(pages.size()));
  d.end();
  end_object();
}

void PdfWriter::write_catalog() {
  begin_object(1);
  Dict d(text_, 2);
  append_pdf_name(d.key("Type"), "Catalog");
  append_reference(d.key("Pages"), 2);
  d.end();
  end_object();
}

std::vector<std::uint8_t> PdfWriter::finish() && {
  std::uint32_t highest = 0;
  for (const auto& [id, offset] : offsets_) highest = std::max(highest, id);
  std::vector<std::uint64_t> by_id(static_cast<std::size_t>(highest) + 1, UINT64_MAX);
  for (const auto& [id, offset] : offsets_) {
    // UINT64_MAX marks an id with no offset yet; if an id was begun twice, the first offset is
    // kept.
    if (by_id[id] == UINT64_MAX) by_id[id] = offset;
  }
  const std::uint64_t xref = position();
  // Entry 0 heads the table, so a highest id of 5 makes six entries, and Size is 6.
  const std::uint64_t n = static_cast<std::uint64_t>(highest) + 1;
  text_.append("xref\n0 ");
  append_integer(text_, static_cast<std::int64_t>(n));
  text_.push_back('\n');
  text_.append("0000000000 65535 f\r\n");
  for (std::uint64_t id = 1; id < n; ++id) {
    const std::uint64_t offset = by_id[id];
    if (offset == UINT64_MAX) {
      text_.append("0000000000 65535 f\r\n");
      continue;
    }
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, offset);
    // Entries are a fixed 20 bytes so that readers can seek by id: ten offset digits, a space,
    // five generation digits, a space, a letter and CR LF. Offset 16 becomes "0000000016".
    text_.append(static_cast<std::size_t>(10 - std::min<std::ptrdiff_t>(r.ptr - buf, 10)), '0');
    text_.append(buf, r.ptr);
    text_.append(" 00000 n\r\n");
  }
  text_.append("trailer\n");
  Dict t(text_, 2);
  append_integer(t.key("Size"), static_cast<std::int64_t>(n));
  append_reference(t.key("Root"), 1);
  t.end();
  text_.append("\nstartxref\n");
  append_integer(text_, static_cast<std::int64_t>(xref));
  text_.append("\n%%EOF");

  // One allocation and one copy of every byte.
  std::vector<std::uint8_t> out;
  out.reserve(position());
  for (const auto& piece : pieces_) out.insert(out.end(), piece.begin(), piece.end());
  out.insert(out.end(), text_.begin(), text_.end());
  return out;
}

}  // namespace document::print
