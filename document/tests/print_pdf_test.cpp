/*
 * Runs write_pdf from photo list to finished bytes with pictures made in memory, and tests its
 * caption and render size helpers on their own. Pictures stands in for the disk and counts reads,
 * Progress records what is reported, and fonts supplies one registry shared by the tests. The
 * bytes are examined in two ways: content_streams pulls out the page operators as text, and
 * check_pdf has qpdf and pdftoppm read the file. The last test goes on to the rendered pixels
 * through Ppm.
 */
#include "document/print/print_pdf.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "document/print/page_layout.h"
#include "document/print/pdf_writer.h"
#include "geometry/path.h"

namespace document::print {
namespace {

using base::testing::TempFolder;

// A registry over DejaVu alone, in a fontconfig configuration of this process.
text::FontRegistry& fonts() {
  // The folder goes when the process ends, like any test's folder.
  static TempFolder folder;
  // Built on the first call and then kept. The configuration file and FONTCONFIG_FILE have to be
  // in place before the fonts are loaded, because Fontconfig reads its configuration when it is
  // first used. The registry is never deleted, so no destructor of it runs at process exit.
  static text::FontRegistry* registry = [] {
    const auto conf = folder / "fonts.conf";
    base::testing::write_text(conf,
                              "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                              "<dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                              "<cachedir>" +
                                  (folder / "cache").string() + "</cachedir>\n</fontconfig>\n");
    ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    return new text::FontRegistry(text::load_system_fonts());
  }();
  return *registry;
}

// A solid picture of linear-light colour (r, g, b).
render::SourcePixels solid(std::uint32_t w, std::uint32_t h, float r, float g, float b) {
  render::RenderedImage image = render::make_image(w, h);
  // Samples are interleaved as red, green and blue, three floats to a pixel.
  for (std::size_t i = 0; i < image.samples.size(); i += 3) {
    image.samples[i] = r, image.samples[i + 1] = g, image.samples[i + 2] = b;
  }
  return render::source_of(std::move(image));
}

// Pictures by path; a path not in the map is a file that is not there. Counts the calls.
struct Pictures {
  std::map<std::string, render::SourcePixels> files;
  int calls = 0;
  // The returned reader holds a pointer to this object, so the Pictures has to stay alive and in
  // place while the reader is used. Reads of missing paths count too.
  PictureReader reader() {
    return [this](const std::string& path) -> std::optional<render::SourcePixels> {
      ++calls;
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
  }
};

// The file name is the last part of the path, such as "p0.jpg" for "/photos/p0.jpg". It becomes
// the caption when the title is blank.
PrintPhoto photo(std::string path, std::string title = {}) {
  PrintPhoto p;
  p.path = path;
  p.file_name = std::filesystem::path(path).filename().string();
  p.title = std::move(title);
  return p;
}

std::string as_text(const std::vector<std::uint8_t>& b) {
  return {b.begin(), b.end()};
}

// The page content streams in file order, from the uncompressed file.
std::vector<std::string> content_streams(const std::string& pdf) {
  std::vector<std::string> out;
  for (std::size_t at = 0; (at = pdf.find("/Length ", at)) != std::string::npos;) {
    // The dictionary runs from the nearest "<<" before the length to the "stream" keyword. That
    // works because the length is a direct number in a flat dictionary.
    const std::size_t dict_start = pdf.rfind("<<", at);
    const std::size_t keyword = pdf.find("stream\n", at);
    const bool image =
        pdf.substr(dict_start, keyword - dict_start).find("/Subtype /Image") != std::string::npos;
    const std::size_t length = std::stoul(pdf.substr(at + 8));
    const std::size_t data = keyword + 7;
    if (!image) out.push_back(pdf.substr(data, length));
    // Jumps over the stream data, so image bytes that happen to look like "/Length " are never
    // searched.
    at = data + length;
  }
  return out;
}

// Counts matches that don't overlap. `what` must not be empty: an empty string is found at each
// position without moving on, and the loop would not end.
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// Writes the file and runs the outside checks: qpdf finds nothing wrong and pdftoppm renders
// every page. Returns the pages as binary PPM files at `dpi`.
std::vector<std::filesystem::path> check_pdf(const PdfOutput& out, const TempFolder& dir,
                                             int dpi = 20) {
  const auto pdf = dir / "print.pdf";
  base::testing::write_text(pdf, as_text(out.bytes));
  const auto qpdf =
      base::testing::run_command("qpdf --check " + base::testing::shell_quote(pdf.string()));
  EXPECT_EQ(qpdf.status, 0) << qpdf.output;
  std::vector<std::filesystem::path> pages;
  if (out.pages == 0) return pages;
  const auto ppm = base::testing::run_command(
      "pdftoppm -r " + std::to_string(dpi) + " " + base::testing::shell_quote(pdf.string()) + " " +
      base::testing::shell_quote((dir / "page").string()) + " 2>&1");
  EXPECT_EQ(ppm.status, 0) << ppm.output;
  EXPECT_EQ(ppm.output, "");
  // The page files are found by listing the folder, since pdftoppm pads their numbers according to
  // the page count: page-1 in a short file, page-01 in one of fifty pages.
  for (const auto& name : base::testing::list_names(dir.path())) {
    if (name.starts_with("page-")) pages.push_back(dir / name);
  }
  EXPECT_EQ(pages.size(), out.pages);
  return pages;
}

// A rendered page with its rows from top to bottom, the same direction as layout coordinates. `at`
// does no range check, so x and y have to lie inside the page.
struct Ppm {
  int width = 0, height = 0;
  std::string pixels;
  std::array<int, 3> at(int x, int y) const {
    // In a page 10 pixels wide, at(2, 1) starts at byte (1 * 10 + 2) * 3 = 36. The casts keep a
    // value such as 255 from turning negative where char is signed.
    const std::size_t i = (std::size_t(y) * width + x) * 3;
    return {static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
            static_cast<unsigned char>(pixels[i + 2])};
  }
};

Ppm read_ppm(const std::filesystem::path& path) {
  const std::string data = base::testing::read_text(path);
  Ppm ppm;
  int max = 0;
  int offset = 0;
  // %n stores how many characters were read and isn't counted in the result, hence 3.
  EXPECT_EQ(std::sscanf(data.c_str(), "P6 %d %d %d%n", &ppm.width, &ppm.height, &max, &offset), 3);
  // Exactly one whitespace byte separates the header from the pixels. Letting sscanf skip
  // whitespace there would also swallow pixel bytes with values such as 10 or 32.
  ppm.pixels = data.substr(offset + 1);
  EXPECT_EQ(ppm.pixels.size(), std::size_t(ppm.width) * ppm.height * 3);
  return ppm;
}

struct Progress {
  std::atomic<std::uint32_t> current{0};
  std::vector<std::uint32_t> counts;
  std::vector<float> values;
  // The sink points into this object, which has to outlive the write. The count is read inside the
  // callback, so the tests also see that `current` is updated before the fraction is reported.
  PrintProgress sink() {
    return {&current, [this](float v) {
              values.push_back(v);
              counts.push_back(current.load());
            }};
  }
};

TEST(WritePdf, FivePhotosAtTwoPerPageMakeThreePagesAndProgressEndsAtOne) {
  Pictures pictures;
  std::vector<PrintPhoto> photos;
  for (int i = 0; i < 5; ++i) {
    const std::string path = "/photos/p" + std::to_string(i) + ".jpg";
    pictures.files[path] = solid(40, 30, 0.5f, 0.5f, 0.5f);
    photos.push_back(photo(path));
  }
  settings::PrintSettings settings;
  settings.per_page = 2;
  Progress progress;
  PrintProgress sink = progress.sink();
  // Five photos at two per page round up to three pages, with a single picture on the last.
  // Progress is reported once per photo: the first value is 1 / 5 = 0.2, and the last has to be
  // exactly 1.
  const auto out = write_pdf(
      settings, photos, fonts(), pictures.reader(), [] { return false; }, sink);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->pages, 3u);
  EXPECT_EQ(out->skipped, 0u);
  const auto streams = content_streams(as_text(out->bytes));
  ASSERT_EQ(streams.size(), 3u);
  EXPECT_EQ(count(streams[0], " Do"), 2);
  EXPECT_EQ(count(streams[2], " Do"), 1);
  EXPECT_EQ(progress.counts, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
  ASSERT_EQ(progress.values.size(), 5u);
  EXPECT_FLOAT_EQ(progress.values.front(), 0.2f);
  EXPECT_EQ(progress.values.back(), 1.0f);
  TempFolder dir;
  check_pdf(*out, dir);
}

TEST(WritePdf, NoPhotosGiveAValidFileWithoutPages) {
  Pictures pictures;
  Progress progress;
  PrintProgress sink = progress.sink();
  const auto out = write_pdf({}, {}, fonts(), pictures.reader(), {}, sink);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->pages, 0u);
  EXPECT_EQ(out->skipped, 0u);
  // With no photos there is no fraction to report, so the callback must not run at all.
  EXPECT_TRUE(progress.values.empty());
  TempFolder dir;
  check_pdf(*out, dir);
}

// A print cut to its limit counts its progress against the photos printed.
TEST(WritePdf, ProgressReachesOneWhenThePrintIsCutToItsLimit) {
  Pictures pictures;
  pictures.files["/a.jpg"] = solid(8, 8, 0.2f, 0.2f, 0.2f);
  // 50 + 70 = 120 photos that share one path. The read count of 50 below shows that the 70 past
  // the limit are not opened and that a repeated path is read again for each photo.
  std::vector<PrintPhoto> photos(print_photo_limit(1) + 70, photo("/a.jpg"));
  Progress progress;
  PrintProgress sink = progress.sink();
  const auto out = write_pdf({}, photos, fonts(), pictures.reader(), {}, sink);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->pages, print_photo_limit(1));
  EXPECT_EQ(pictures.calls, int(print_photo_limit(1)));
  // Dividing by the 120 selected photos would stop at about 0.42.
  EXPECT_EQ(progress.values.back(), 1.0f);
  EXPECT_EQ(progress.current.load(), print_photo_limit(1));
  TempFolder dir;
  check_pdf(*out, dir);
}

TEST(WritePdf, AMissingFileIsSkippedLeavesANameGapAndKeepsItsCaption) {
  Pictures pictures;
  pictures.files["/a.jpg"] = solid(40, 30, 0.5f, 0.5f, 0.5f);
  pictures.files["/c.jpg"] = solid(40, 30, 0.5f, 0.5f, 0.5f);
  settings::PrintSettings settings;
  settings.per_page = 4;
  settings.names = true;
  const std::vector<PrintPhoto> photos{photo("/a.jpg", "A"), photo("/missing.jpg", "Gone"),
                                       photo("/c.jpg", "C")};
  Progress progress;
  PrintProgress sink = progress.sink();
  const auto out = write_pdf(settings, photos, fonts(), pictures.reader(), {}, sink);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->skipped, 1u);
  EXPECT_EQ(out->pages, 1u);
  const std::string pdf = as_text(out->bytes);
  // Image names follow the photo's position on the page, so the missing second photo leaves Im1
  // unused and the third is still Im2. The space after the name keeps "/Im1 " from matching a
  // longer number.
  EXPECT_NE(pdf.find("/Im0 "), std::string::npos);
  EXPECT_EQ(pdf.find("/Im1 "), std::string::npos);
  EXPECT_NE(pdf.find("/Im2 "), std::string::npos);
  const auto streams = content_streams(pdf);
  ASSERT_EQ(streams.size(), 1u);
  // Three captions, each one filled path.
  EXPECT_EQ(count(streams[0], "\n0 g\n"), 3);
  EXPECT_EQ(count(streams[0], "\nf"), 3);
  // A skipped photo still counts as done; otherwise progress would stop short of 1.
  EXPECT_EQ(progress.values.back(), 1.0f);
  TempFolder dir;
  check_pdf(*out, dir);
}

TEST(WritePdf, CancelledBeforeTheFirstPhotoReadsNothing) {
  Pictures pictures;
  pictures.files["/a.jpg"] = solid(8, 8, 0.5f, 0.5f, 0.5f);
  Progress progress;
  PrintProgress sink = progress.sink();
  const std::vector<PrintPhoto> photos{photo("/a.jpg")};
  // Cancellation has to be asked about before a photo is opened, which the zero read count
  // confirms. The result is then an error without any bytes.
  const auto out = write_pdf(
      {}, photos, fonts(), pictures.reader(), [] { return true; }, sink);
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error(), PrintError::Cancelled);
  EXPECT_EQ(pictures.calls, 0);
  EXPECT_TRUE(progress.values.empty());
}

// A4, margin 10 mm, fit, a picture that renders at 3272 × 2181.
TEST(WritePdf, OnePhotoPageContentLineForLine) {
  Pictures pictures;
  // The cell is 785.1971 pt high, which at 300 pixels per inch is 3271.65, or 3272 pixels. The
  // picture already has that long edge, so its size carries through to the file unchanged.
  pictures.files["/wide.jpg"] = solid(3272, 2181, 0.5f, 0.5f, 0.5f);
  Progress progress;
  PrintProgress sink = progress.sink();
  const std::vector<PrintPhoto> photos{photo("/wide.jpg")};
  const auto out = write_pdf({}, photos, fonts(), pictures.reader(), {}, sink);
  ASSERT_TRUE(out.has_value());
  const std::string pdf = as_text(out->bytes);
  EXPECT_NE(pdf.find("/Width 3272"), std::string::npos);
  EXPECT_NE(pdf.find("/Height 2181"), std::string::npos);
  const auto streams = content_streams(pdf);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0],
            "q\n"
            "28.346457 28.346457 538.58307 785.1971 re\n"
            "W\n"
            "n\n"
            "538.58307 0 0 359.00052 28.346457 241.44473 cm\n"
            "/Im0 Do\n"
            "Q");
  TempFolder dir;
  check_pdf(*out, dir);
}

// Fill mode with a 2:1 picture in a square cell: the picture is twice the cell's width,
// centred, and the clip keeps the cell.
TEST(WritePdf, FillModeCoversTheCellAndClipsToIt) {
  Pictures pictures;
  pictures.files["/wide.jpg"] = solid(200, 100, 0.5f, 0.5f, 0.5f);
  settings::PrintSettings settings;
  settings.per_page = 4;
  settings.fill = true;
  // This cell is 262.2049 × 385.5119 pt. To cover it, the 2:1 picture takes the cell's height and
  // becomes 771.0239 pt wide.
  const PrintCell c = print_page_layout(settings)[0];
  Progress progress;
  PrintProgress sink = progress.sink();
  const std::vector<PrintPhoto> photos{photo("/wide.jpg")};
  const auto out = write_pdf(settings, photos, fonts(), pictures.reader(), {}, sink);
  ASSERT_TRUE(out.has_value());
  const auto streams = content_streams(as_text(out->bytes));
  ASSERT_EQ(streams.size(), 1u);
  const double h = paper_size(settings.paper).height;
  // Only the ratio of width to height matters to place_in_cell, so 2 and 1 give the same rectangle
  // as the real pixel size.
  const PrintCell r = place_in_cell(c, 2, 1, true);
  ContentStream expected;
  // The expected numbers are formatted by ContentStream itself, so the comparison is about
  // geometry rather than number text. h - y1 turns the lower edge of a rectangle into PDF's upward
  // y.
  expected.op({c.x0, h - c.y1, c.x1 - c.x0, c.y1 - c.y0}, "re");
  expected.op({r.x1 - r.x0, 0, 0, r.y1 - r.y0, r.x0, h - r.y1}, "cm");
  const std::string lines = expected.text();
  // The two operators are searched for one at a time, because the clip operators stand between
  // them in the page.
  const std::string re = lines.substr(0, lines.find('\n'));
  const std::string cm = lines.substr(lines.find('\n') + 1);
  EXPECT_NE(streams[0].find(re), std::string::npos) << streams[0];
  EXPECT_NE(streams[0].find(cm), std::string::npos) << streams[0];
  EXPECT_GT(r.x1 - r.x0, c.x1 - c.x0);
  EXPECT_NEAR((r.x0 + r.x1) / 2, (c.x0 + c.x1) / 2, 1e-9);
  TempFolder dir;
  check_pdf(*out, dir);
}

TEST(WritePdf, RenderSizeFollowsTheCellAt300PixelsPerInch) {
  // The longer side of the cell decides: 72 pt is one inch, so 300 pixels, and 841.89 pt gives
  // 3507.875, rounded to 3508. The result is held between 64 and 6000: 15 pt would give only 62.5,
  // and 5000 pt would give 20833.
  const struct {
    PrintCell cell;
    std::uint32_t edge;
  } cases[] = {
      {{0, 0, 72, 72}, 300},           {{0, 0, 72, 36}, 300},      {{0, 0, 15, 10}, 64},
      {{0, 0, 595.276, 841.89}, 3508}, {{0, 0, 5000, 5000}, 6000},
  };
  for (const auto& c : cases) EXPECT_EQ(print_render_edge(c.cell), c.edge) << c.cell.x1;
  // A whole A4 page without margins.
  settings::PrintSettings settings;
  settings.margin_mm = 0;
  EXPECT_EQ(print_render_edge(print_page_layout(settings)[0]), 3508u);
}

TEST(CaptionText, TitleOrFileNameWithoutControlCharacters) {
  // The order of steps shows in the odd cases. The title is trimmed first, and only a title that
  // is blank at that point falls back to the file name; control characters are removed afterwards.
  // So "  \x01 \x01 " ends as a single space, and two control characters end as an empty caption,
  // without a fallback. Trimming covers Unicode spaces such as U+00A0 and U+3000, and combining
  // accents are kept.
  const struct {
    std::string title, file_name, caption;
  } cases[] = {
      {"Harbour", "a.jpg", "Harbour"},
      {"  Harbour \t", "a.jpg", "Harbour"},
      {" \t\n\u00a0\u3000", "a.jpg", "a.jpg"},
      {"", "with\ttab.jpg", "withtab.jpg"},
      {"  \x01 \x01 ", "a.jpg", " "},
      {"\x01\x01", "a.jpg", ""},
      {"one\u2028two\u2029three\u0085\x7f\u009f", "a.jpg", "onetwothree"},
      {"caf\u00e9\u0301", "a.jpg", "caf\u00e9\u0301"},
  };
  for (const auto& c : cases) EXPECT_EQ(caption_text(c.title, c.file_name), c.caption) << c.title;
  // Characters, not bytes, are counted.
  std::string long_title;
  for (int i = 0; i < 300; ++i) long_title += "\u00e9";
  // 300 two-byte characters are cut to 200, which is 400 bytes; a cut by bytes would give 200 and
  // could split a character.
  EXPECT_EQ(caption_text(long_title, "a.jpg").size(), 400u);
}

TEST(CaptionPath, SpacesAndControlsDrawNothing) {
  const PrintCell cell{100, 100, 300, 300};
  // The trimmed title still holds two spaces once its control characters are gone, and spaces have
  // no outline.
  EXPECT_TRUE(caption_path(caption_text("  \x01  \x01", "a.jpg"), cell, fonts()).empty());
  EXPECT_TRUE(caption_path("   ", cell, fonts()).empty());
  EXPECT_TRUE(caption_path("", cell, fonts()).empty());
}

TEST(CaptionPath, CentredUnderTheCellAndShrunkWhenTooWide) {
  const PrintCell cell{100, 100, 300, 300};
  const geometry::Path short_caption = caption_path("Harbour", cell, fonts());
  ASSERT_FALSE(short_caption.empty());
  const geometry::Rect b = geometry::bounding_box(short_caption);
  // The bounding box of the outlines is what gets centred, around (100 + 300) / 2 = 200.
  EXPECT_NEAR((b.x0 + b.x1) / 2, 200.0, 1e-6);
  EXPECT_LT(b.x1 - b.x0, 200.0);
  // Below the cell, inside the 16 pt strip; the first baseline 11.2 pt under the edge.
  EXPECT_GT(b.y0, 300.0);
  EXPECT_LT(b.y1, 316.0);
  EXPECT_NEAR(b.y1, 311.2,
              0.25);  // no descenders in "Harbour", only the overshoot of round letters

  std::string long_title(300, 'W');
  const std::string text = caption_text(long_title, "a.jpg");
  EXPECT_EQ(text.size(), 200u);
  const geometry::Path long_caption = caption_path(text, cell, fonts());
  const geometry::Rect l = geometry::bounding_box(long_caption);
  // 200 letters W are far too wide at normal size, so the caption is scaled until its outlines
  // span the cell exactly from edge to edge.
  EXPECT_NEAR(l.x0, 100.0, 1e-6);
  EXPECT_NEAR(l.x1, 300.0, 1e-6);
  EXPECT_GT(l.y0, 300.0);
  EXPECT_LT(l.y1, 312.0);
}

// Each colour in its cell, the caption's dark pixels in the strip below it.
TEST(WritePdf, RenderedPageShowsEachColourInItsCellAndTheCaptionBelow) {
  Pictures pictures;
  // In sRGB coding a linear 0.8 is about 231 and 0.02 about 39, so the limits of 150 and 80 below
  // leave wide room for rendering differences.
  pictures.files["/red.jpg"] = solid(60, 40, 0.8f, 0.02f, 0.02f);
  pictures.files["/blue.jpg"] = solid(60, 40, 0.02f, 0.02f, 0.8f);
  settings::PrintSettings settings;
  settings.per_page = 2;
  settings.names = true;
  const std::vector<PrintPhoto> photos{photo("/red.jpg", "Red"), photo("/blue.jpg", "Blue")};
  Progress progress;
  PrintProgress sink = progress.sink();
  const auto out = write_pdf(settings, photos, fonts(), pictures.reader(), {}, sink);
  ASSERT_TRUE(out.has_value());
  TempFolder dir;
  // At 72 dots per inch one pixel is one point, so layout coordinates serve as pixel positions
  // once cut to integers.
  constexpr int kDpi = 72;
  const auto pages = check_pdf(*out, dir, kDpi);
  ASSERT_EQ(pages.size(), 1u);
  const Ppm page = read_ppm(pages[0]);
  const auto cells = print_page_layout(settings);
  const auto px = [&](double points) { return int(points * kDpi / 72.0); };
  const auto red =
      page.at(px((cells[0].x0 + cells[0].x1) / 2), px((cells[0].y0 + cells[0].y1) / 2));
  EXPECT_GT(red[0], 150);
  EXPECT_LT(red[2], 80);
  const auto blue =
      page.at(px((cells[1].x0 + cells[1].x1) / 2), px((cells[1].y0 + cells[1].y1) / 2));
  EXPECT_GT(blue[2], 150);
  EXPECT_LT(blue[0], 80);
  for (const PrintCell& c : cells) {
    int dark_in_strip = 0;
    // Starts one row below the cell, since the edge row can mix picture and paper. For the first
    // cell y1 is 397.8584, so rows 398 to 412 are searched.
    for (int y = px(c.y1) + 1; y < px(c.y1 + 16); ++y) {
      for (int x = px(c.x0); x < px(c.x1); ++x) {
        const auto p = page.at(x, y);
        if (p[0] < 100 && p[1] < 100 && p[2] < 100) ++dark_in_strip;
      }
    }
    EXPECT_GT(dark_in_strip, 5);
  }
  // And nowhere else: every dark pixel of the page lies in a caption strip.
  int dark_elsewhere = 0;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      const auto p = page.at(x, y);
      // Dark means that all three channels are below 100. The red and blue pictures each have one
      // bright channel, so they don't count even though the whole page is scanned.
      if (p[0] >= 100 || p[1] >= 100 || p[2] >= 100) continue;
      bool in_strip = false;
      for (const PrintCell& c : cells) {
        // One pixel of slack on each side allows for the integer cut and for softened glyph edges.
        in_strip = in_strip || (x >= px(c.x0) - 1 && x <= px(c.x1) + 1 && y >= px(c.y1) - 1 &&
                                y <= px(c.y1 + 16) + 1);
      }
      dark_elsewhere += !in_strip;
    }
  }
  EXPECT_EQ(dark_elsewhere, 0);
}

}  // namespace
}  // namespace document::print
