/*
 * Checks the PDF text and file structure byte for byte, then has outside tools read the results.
 * Numbers and names are tested first, then content streams, then whole files made by PdfWriter. A
 * caller picks the object ids itself, writes images, contents and pages, then the page tree and
 * the catalog, and takes the bytes with finish. Ids 1 and 2 belong to the catalog and the page
 * tree, so callers start at 3. Finished files go to a temporary folder, where check_pdf runs qpdf
 * and pdftoppm on them, and pixel samples a rendered page.
 */
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "document/print/page_layout.h"
#include "document/print/pdf_writer.h"

namespace document::print {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string as_text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// A file that can't be opened gives an empty vector rather than an error. Callers use that: an
// empty result means the file is missing, both for fixtures and for rendered pages.
Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream is closed when the function returns, so the bytes are flushed before a tool is
// started on the file.
void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ZV_TEST_DIR has to be defined by the build as a string.
std::string fixture(const char* name) {
  return std::string(ZV_TEST_DIR) + "/data/" + name;
}

using TempDir = base::testing::TempFolder;

// Runs a command of the test's own making; returns its exit status and its output.
int run(const std::string& command, std::string* output = nullptr) {
  // Standard error is merged into the output, so that what a tool complains about reaches the
  // caller's failure message.
  base::testing::CommandResult result = base::testing::run_command(command + " 2>&1");
  if (output) *output = std::move(result.output);
  return result.status;
}

// The outside checks every written file gets: qpdf finds nothing wrong, and pdftoppm renders
// each page without complaint. Returns the rendered pages' file names.
std::vector<std::string> check_pdf(const std::string& pdf, int pages, const std::string& dir,
                                   std::string* qpdf_says = nullptr) {
  std::string said;
  EXPECT_EQ(run("qpdf --check '" + pdf + "'", &said), 0) << said;
  if (qpdf_says) *qpdf_says = said;
  std::vector<std::string> rendered;
  if (pages == 0) return rendered;
  std::string complaints;
  EXPECT_EQ(run("pdftoppm -r 20 -png '" + pdf + "' '" + dir + "/page'", &complaints), 0)
      << complaints;
  // Checked apart from the exit status, so a warning printed by a run that ends with status 0
  // still fails the test.
  EXPECT_EQ(complaints, "");
  for (int i = 1; i <= pages; ++i) {
    // pdftoppm pads page numbers to the width of the last one, so these names hold for files of up
    // to nine pages.
    const std::string png = dir + "/page-" + std::to_string(i) + ".png";
    EXPECT_FALSE(read_file(png).empty()) << png;
    rendered.push_back(png);
  }
  // Looks for one page past the expected end; a file with too many pages fails here.
  EXPECT_TRUE(read_file(dir + "/page-" + std::to_string(pages + 1) + ".png").empty());
  return rendered;
}

// A final line feed does not add an extra empty line, but a blank line before the end is kept:
// "endobj\n\n" gives "endobj" and "".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A value is narrowed to a float before it is written, so 16777217 comes out as 16777216. Whole
// floats in the 32-bit integer range have no decimal point; others get their shortest round-trip
// digits, with ".0" added to large whole ones. PDF has no exponent notation, hence the long zeros
// for 1e-45. NaN and negative zero become 0, and infinity becomes the largest float.
TEST(PdfNumber, Texts) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {612.0, "612"},
      {595.276, "595.276"},
      {841.89, "841.89"},
      {0.0, "0"},
      {-0.0, "0"},
      {0.5, "0.5"},
      {-12.75, "-12.75"},
      {-3.0, "-3"},
      {1e-7, "0.0000001"},
      {1e12, "1000000000000.0"},
      // 2^31 is no longer an i32; its shortest round-trip digits are 21474836 (the float
      // between 2147483584 and 2147483776 that reads back as 2^31).
      {2147483648.0, "2147483600.0"},
      {-16777216.5, "-16777216"},
      {123456.789, "123456.79"},
      {0.1, "0.1"},
      {1e-45, "0.000000000000000000000000000000000000000000001"},
      {2147483520.0, "2147483520"},  // the largest float below 2^31
      {-2147483648.0, "-2147483648"},
      {28.34645669291339, "28.346457"},
      {16777217.0, "16777216"},  // rounded to a float first
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {1e300, "340282350000000000000000000000000000000.0"},
      {-1e300, "-340282350000000000000000000000000000000.0"},
      {std::numeric_limits<double>::infinity(), "340282350000000000000000000000000000000.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(pdf_number(c.value), c.text) << c.value;
}

TEST(PdfName, EscapesDelimitersAndOddBytes) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Bytes outside "!" to "~", the PDF delimiters and "#" itself are written as "#" and two hex
  // digits. The bytes 80 and FF also guard against sign extension where char is signed.
  const Case cases[] = {
      {"Im0", "/Im0"},
      {"DeviceRGB", "/DeviceRGB"},
      {"a b", "/a#20b"},
      {"#()/<>[]{}%", "/#23#28#29#2F#3C#3E#5B#5D#7B#7D#25"},
      {"\x7f\x80\xff", "/#7F#80#FF"},
      {"~!", "/~!"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_pdf_name(out, c.name);
    EXPECT_EQ(out, c.text);
  }
}

TEST(ContentStream, OnePhotoPageMatchesThePrintLayout) {
  // A4, 10 mm, fit, a rendered picture of 3272 × 2181 pixels.
  const settings::PrintSettings s;
  // A copy, not a reference: the vector returned by print_page_layout is gone at the end of this
  // statement.
  const PrintCell cell = print_page_layout(s).front();
  const PrintCell r = place_in_cell(cell, 3272, 2181, false);
  ContentStream cs;
  // The layout measures y from the top and PDF from the bottom, so append_picture needs the page
  // height to flip it. The picture is 538.58307 wide and 538.58307 * 2181 / 3272 = 359.00052 high,
  // and its lower edge lies 241.44473 above the bottom of the page. The clip is set before the
  // matrix, while coordinates are still in points.
  append_picture(cs, cell, r, paper_size(s.paper).height, "Im0");
  EXPECT_EQ(cs.text(),
            "q\n"
            "28.346457 28.346457 538.58307 785.1971 re\n"
            "W\n"
            "n\n"
            "538.58307 0 0 359.00052 28.346457 241.44473 cm\n"
            "/Im0 Do\n"
            "Q");
}

// The offsets can be counted by hand. The header takes 16 bytes, so object 2 starts at 16; it is
// 59 bytes long, which puts object 1 at 75, and its 54 bytes put the table at 129. The table is in
// id order although object 2 is written first.
TEST(PdfWriter, ZeroPageFileIsGolden) {
  PdfWriter w;
  w.write_page_tree({});
  w.write_catalog();
  const Bytes file = std::move(w).finish();
  const std::string expected =
      "%PDF-1.7\n%\x80\x80\x80\x80\n\n"
      "2 0 obj\n<<\n  /Type /Pages\n  /Kids []\n  /Count 0\n>>\nendobj\n\n"
      "1 0 obj\n<<\n  /Type /Catalog\n  /Pages 2 0 R\n>>\nendobj\n\n"
      "xref\n0 3\n"
      "0000000000 65535 f\r\n"
      "0000000075 00000 n\r\n"
      "0000000016 00000 n\r\n"
      "trailer\n<<\n  /Size 3\n  /Root 1 0 R\n>>\n"
      "startxref\n129\n%%EOF";
  EXPECT_EQ(as_text(file), expected);

  TempDir dir;
  const std::string pdf = dir.path().string() + "/zero.pdf";
  write_file(pdf, file);
  std::string qpdf_says;
  check_pdf(pdf, 0, dir.path().string(), &qpdf_says);
  // There is no page to render; this is what qpdf makes of the file.
  RecordProperty("qpdf_check", qpdf_says);
  std::printf("qpdf --check on the zero-page file:\n%s", qpdf_says.c_str());
  EXPECT_NE(qpdf_says.find("No syntax or stream encoding errors found"), std::string::npos);
}

// Two pages: photos 0 and 1 (red, blue) on the first, photo 2 (red) on the second, A4 at two
// per page, every picture 8 × 8 pixels.
Bytes write_two_pages() {
  const Bytes red = read_file(fixture("red8.jpg")), blue = read_file(fixture("blue8.jpg"));
  settings::PrintSettings s;
  s.per_page = 2;
  const auto cells = print_page_layout(s);
  const PaperSize paper = paper_size(s.paper);
  PdfWriter w;
  ContentStream first;
  // Images are passed as a span here and as a vector further down, so both forms of write_image
  // end up in the golden file.
  w.write_image(3, 8, 8, std::span<const std::uint8_t>(red));
  append_picture(first, cells[0], place_in_cell(cells[0], 8, 8, false), paper.height, "Im0");
  w.write_image(4, 8, 8, std::span<const std::uint8_t>(blue));
  append_picture(first, cells[1], place_in_cell(cells[1], 8, 8, false), paper.height, "Im1");
  // The contents are written before their page although the page has the lower id. References go
  // by id through the cross-reference table, so file order is free.
  w.write_content(6, first.text());
  const PageImage page1[] = {{"Im0", 3}, {"Im1", 4}};
  w.write_page(5, 6, paper, page1);
  // Image names start again at Im0, because each page has its own resource dictionary.
  ContentStream second;
  w.write_image(7, 8, 8, Bytes(red));
  append_picture(second, cells[0], place_in_cell(cells[0], 8, 8, false), paper.height, "Im0");
  w.write_content(9, second.text() + "\n");  // a trailing line feed is dropped
  const PageImage page2[] = {{"Im0", 7}};
  w.write_page(8, 9, paper, page2);
  const std::uint32_t pages[] = {5, 8};
  w.write_page_tree(pages);
  w.write_catalog();
  return std::move(w).finish();
}

TEST(PdfWriter, TwoPagesWithThreeImagesMatchTheGoldenFile) {
  const Bytes file = write_two_pages();
  const Bytes golden = read_file(fixture("two_pages.pdf"));
  // Stops here when the fixture can't be read, since read_file would hand back an empty vector.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(as_text(file), as_text(golden));

  // Objects in file order 3, 4, 6, 5, 7, 9, 8, 2, 1.
  const std::string text = as_text(file);
  std::vector<int> order;
  // Finds each object header by its tail and walks back over the digits to get the id.
  for (std::size_t at = text.find(" 0 obj\n"); at != std::string::npos;
       at = text.find(" 0 obj\n", at + 1)) {
    std::size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    order.push_back(std::stoi(text.substr(start, at - start)));
  }
  EXPECT_EQ(order, (std::vector<int>{3, 4, 6, 5, 7, 9, 8, 2, 1}));

  // Ten cross-reference lines of 20 bytes; each offset points at the first digit of "N 0 obj",
  // and startxref points at "xref".
  const std::size_t xref = text.rfind("xref\n0 10\n");
  ASSERT_NE(xref, std::string::npos);
  const std::size_t table = xref + std::string("xref\n0 10\n").size();
  EXPECT_EQ(text.substr(table, 20), "0000000000 65535 f\r\n");
  for (int id = 1; id < 10; ++id) {
    const std::string entry = text.substr(table + 20 * std::size_t(id), 20);
    ASSERT_EQ(entry.size(), 20u);
    EXPECT_EQ(entry.substr(10), " 00000 n\r\n");
    const std::size_t offset = std::stoul(entry.substr(0, 10));
    const std::string head = std::to_string(id) + " 0 obj\n";
    EXPECT_EQ(text.substr(offset, head.size()), head) << id;
    // The text at the offset could also match in the middle of a longer id, so the byte before it
    // has to be a line feed.
    EXPECT_TRUE(offset == 0 || text[offset - 1] == '\n');
  }
  EXPECT_EQ(text.substr(table + 200, 8), "trailer\n");
  const std::size_t sx = text.rfind("startxref\n");
  EXPECT_EQ(std::stoul(text.substr(sx + 10)), xref);
  EXPECT_EQ(text.substr(text.size() - 5), "%%EOF");

  TempDir dir;
  const std::string pdf = dir.path().string() + "/two.pdf";
  write_file(pdf, file);
  check_pdf(pdf, 2, dir.path().string());
}

TEST(PdfWriter, PageObjectLineByLine) {
  PdfWriter w;
  const PageImage images[] = {{"Im0", 3}, {"Im1", 4}};
  w.write_page(5, 6, paper_size(settings::Paper::A4), images);
  const std::string text = as_text(std::move(w).finish());
  const std::size_t at = text.find("5 0 obj\n");
  ASSERT_NE(at, std::string::npos);
  // The first "xref" in the file is the table, as "startxref" comes after it. The slice ends with
  // the blank line that follows "endobj", which is why the expected list closes with an empty
  // entry.
  const auto lines = lines_of(text.substr(at, text.find("xref") - at));
  struct Line {
    int spaces;
    const char* text;
  };
  const Line want[] = {
      {0, "5 0 obj"},
      {0, "<<"},
      {2, "/Type /Page"},
      {2, "/MediaBox [0 0 595.276 841.89]"},
      {2, "/Parent 2 0 R"},
      {2, "/Contents 6 0 R"},
      {2, "/Resources <<"},
      {4, "/XObject <<"},
      {6, "/Im0 3 0 R"},
      {6, "/Im1 4 0 R"},
      {4, ">>"},
      {2, ">>"},
      {0, ">>"},
      {0, "endobj"},
      {0, ""},
  };
  ASSERT_EQ(lines.size(), std::size(want));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], std::string(std::size_t(want[i].spaces), ' ') + want[i].text)
        << "line " << i;
  }
}

TEST(PdfWriter, OnePhotoAndAnImagelessPage) {
  const Bytes red = read_file(fixture("red8.jpg"));
  PdfWriter w;
  // Page 1: one photo (image 3, page 4, contents 5). Page 2: its photo failed, no captions.
  w.write_image(3, 8, 8, std::span<const std::uint8_t>(red));
  ContentStream cs;
  const PrintCell cell = print_page_layout(settings::PrintSettings{}).front();
  append_picture(cs, cell, place_in_cell(cell, 8, 8, false), 841.89, "Im0");
  w.write_content(5, cs.text());
  const PageImage images[] = {{"Im0", 3}};
  w.write_page(4, 5, paper_size(settings::Paper::A4), images);
  w.write_content(7, "");
  w.write_page(6, 7, paper_size(settings::Paper::A4), {});
  const std::uint32_t pages[] = {4, 6};
  w.write_page_tree(pages);
  w.write_catalog();
  const std::string text = as_text(std::move(w).finish());
  EXPECT_LT(text.find("3 0 obj"), text.find("5 0 obj"));
  EXPECT_LT(text.find("5 0 obj"), text.find("4 0 obj"));
  // Seven objects and the free entry 0 make eight rows.
  EXPECT_NE(text.find("xref\n0 8\n"), std::string::npos);
  // An empty content stream still gets its own object with length 0, so the page's /Contents
  // reference has a target.
  EXPECT_NE(text.find("7 0 obj\n<<\n  /Length 0\n>>\nstream\n\nendstream\nendobj\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("    /XObject <<>>\n"), std::string::npos);
  EXPECT_NE(text.find("  /Kids [4 0 R 6 0 R]\n  /Count 2\n"), std::string::npos);

  TempDir dir;
  const std::string pdf = dir.path().string() + "/one.pdf";
  write_file(pdf, Bytes(text.begin(), text.end()));
  check_pdf(pdf, 2, dir.path().string());
}

// The colour of one pixel of a PNG, read by ImageMagick.
std::array<int, 3> pixel(const std::string& png, int x, int y) {
  std::string out;
  run("convert '" + png + "' -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
          " -depth 8 txt:-",
      &out);
  // The -1 values stay when the command fails or prints something else, and no expected colour
  // matches them.
  std::array<int, 3> rgb{-1, -1, -1};
  const std::size_t open = out.find("0,0: (");
  if (open != std::string::npos)
    std::sscanf(out.c_str() + open + 6, "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]);
  return rgb;
}

TEST(PdfWriter, SolidColourJpegShowsInItsCell) {
  TempDir dir;
  const std::string jpg = dir.path().string() + "/solid.jpg";
  ASSERT_EQ(run("convert -size 60x40 'xc:rgb(200,40,60)' -strip -quality 95 '" + jpg + "'"), 0);
  const Bytes jpeg = read_file(jpg);
  ASSERT_FALSE(jpeg.empty());

  // A4 at four per page, the photo in the bottom-right cell (index 3).
  settings::PrintSettings s;
  s.per_page = 4;
  const auto cells = print_page_layout(s);
  const PaperSize paper = paper_size(s.paper);
  const PrintCell& cell = cells[3];
  PdfWriter w;
  w.write_image(3, 60, 40, Bytes(jpeg));
  ContentStream cs;
  // Fill scales the 60 × 40 picture by 385.5119 / 40 = 9.638 to about 578 × 386 pt, so it sticks
  // out of the 262 pt wide cell by about 158 pt on each side. The name has to be the one listed
  // for the page below.
  append_picture(cs, cell, place_in_cell(cell, 60, 40, true), paper.height, "Im3");
  w.write_content(5, cs.text());
  const PageImage images[] = {{"Im3", 3}};
  w.write_page(4, 5, paper, images);
  const std::uint32_t pages[] = {4};
  w.write_page_tree(pages);
  w.write_catalog();
  const std::string pdf = dir.path().string() + "/solid.pdf";
  write_file(pdf, std::move(w).finish());
  const auto pngs = check_pdf(pdf, 1, dir.path().string());
  ASSERT_EQ(pngs.size(), 1u);

  // At 20 pixels per inch: the cell's centre shows the colour, the empty first cell is white.
  const auto px = [](double pt) { return int(pt * 20.0 / 72.0); };
  const auto inside = pixel(pngs[0], px((cell.x0 + cell.x1) / 2), px((cell.y0 + cell.y1) / 2));
  // The tolerance leaves room for JPEG loss and for colour rounding in the renderer.
  EXPECT_NEAR(inside[0], 200, 12);
  EXPECT_NEAR(inside[1], 40, 12);
  EXPECT_NEAR(inside[2], 60, 12);
  const auto empty =
      pixel(pngs[0], px((cells[0].x0 + cells[0].x1) / 2), px((cells[0].y0 + cells[0].y1) / 2));
  EXPECT_EQ(empty, (std::array<int, 3>{255, 255, 255}));
  // Fill mode overhangs the cell sideways; the clip keeps the neighbouring cell white.
  const auto left = pixel(pngs[0], px(cells[2].x1 - 20), px((cell.y0 + cell.y1) / 2));
  EXPECT_EQ(left, (std::array<int, 3>{255, 255, 255}));
}

}  // namespace
}  // namespace document::print
