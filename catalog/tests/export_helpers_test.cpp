// Format and label words, the capture summary, file names and export option limits.
#include "catalog/export_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// GCC 12 at -O2 reads the clean-up path of a partly built table of cases as a use of
// uninitialised strings.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace photo_app::catalog {
namespace {

// Runs the export helpers on tables of input and expected output, with no catalogue or file
// involved. The word lookups answer Unknown for what they don't recognise; a format word must
// match apart from its case, so a blank beside it is enough to miss. The file name cases come
// before the option cases because the suffix and the numbered name show the same removal of
// characters inside sanitize_export_options. Limits are tested at, inside and beyond their ends,
// and whole option sets are compared so that a field changed by mistake shows up.
TEST(ExportHelpers, FormatFromName) {
  struct Case {
    const char* word;
    ExportFormat expected;
  };
  const Case cases[] = {
      {"jpg", ExportFormat::Jpeg},
      {"JPG", ExportFormat::Jpeg},
      {"Jpeg", ExportFormat::Jpeg},
      {"png", ExportFormat::Png},
      {"tif", ExportFormat::Tiff},
      {"TIFF", ExportFormat::Tiff},
      {"heic", ExportFormat::Heic},
      {"WebP", ExportFormat::Webp},
      {" png", ExportFormat::Unknown},
      {"jpe", ExportFormat::Unknown},
      {"", ExportFormat::Unknown},
      {"png ", ExportFormat::Unknown},
      {"J\xc3\x9cPG", ExportFormat::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(export_format_from_name(c.word), c.expected);
  }
}

// Unlike format words, label words are trimmed first, including Unicode blanks, but a blank inside
// still spoils the word. "none" is a label of its own, while an empty text is Unknown.
TEST(ExportHelpers, ColorLabelFromName) {
  struct Case {
    const char* word;
    ColorLabel expected;
  };
  const Case cases[] = {
      {"none", ColorLabel::None},
      {"Red", ColorLabel::Red},
      {"YELLOW", ColorLabel::Yellow},
      {"green", ColorLabel::Green},
      {"\tblue\n", ColorLabel::Blue},
      {"  Purple  ", ColorLabel::Purple},
      {"\xe2\x80\x83purple", ColorLabel::Purple},  // an em space is white space too
      {"Orange", ColorLabel::Unknown},
      {"", ColorLabel::Unknown},
      {"re d", ColorLabel::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(color_label_from_name(c.word), c.expected);
  }
}

TEST(ExportHelpers, ExposureSummary) {
  struct Case {
    const char* name;
    Photo photo;
    const char* expected;
  };
  // Fills just the four fields the summary is tested on, so that each case fits on one line; the
  // rest of the Photo keeps its defaults.
  auto photo = [](std::string shutter, std::optional<double> aperture,
                  std::optional<std::uint32_t> iso, std::optional<double> focal) {
    Photo p;
    p.shutter = std::move(shutter);
    p.aperture = aperture;
    p.iso = iso;
    p.focal = focal;
    return p;
  };
  // Aperture and focal length are rounded to one decimal and a zero decimal is dropped: 5.65 gives
  // 5.7, 23.96 gives 24 and 18.04 gives 18. An empty shutter text counts as absent, and commas
  // stand only between parts that are there.
  const Case cases[] = {
      {"all four", photo("1/250", 2.8, 400, 50.0), "1/250 s, f/2.8, ISO 400, 50 mm"},
      {"iso only", photo("", {}, 100, {}), "ISO 100"},
      {"nothing", photo("", {}, {}, {}), ""},
      {"rounded", photo("", 5.65, {}, 23.96), "f/5.7, 24 mm"},
      {"whole aperture", photo("30", 8.0, {}, {}), "30 s, f/8"},
      {"tenth kept", photo("", {}, {}, 18.04), "18 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exposure_summary(c.photo), c.expected);
  }
}

TEST(ExportHelpers, SanitizeFileName) {
  struct Case {
    std::string text;
    // Counted in characters and after the removal: "a:bc" with limit 2 keeps "ab", and two
    // characters of the accented word take three bytes.
    std::size_t limit;
    std::string expected;
  };
  // Outer blanks come off before outer dots, and not again afterwards. In ". name ." the dots
  // shield the blanks from the first step, so " name " keeps them. Swapping the two steps would
  // change this result.
  const Case cases[] = {
      {"a:b?c\nd", 200, "abcd"},
      {std::string(80, 'n'), 60, std::string(60, 'n')},
      {"\"*/:<>?\\|", 200, ""},
      {". name .", 200, " name "},
      {"...x...", 200, "x"},
      {"  spaced  ", 200, "spaced"},
      {"\xc3\xa9t\xc3\xa9", 2, "\xc3\xa9t"},  // characters, not bytes
      {"ab\xc2\x85"
       "cd",
       200, "abcd"},  // U+0085 is a control character
      {"abcdef", 3, "abc"},
      {"a:bc", 2, "ab"},    // the limit counts what is kept
      {"ab .x", 4, "ab "},  // cut to "ab .": the blank was inside
      {"", 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sanitize_file_name(c.text, c.limit), c.expected);
  }
}

TEST(ExportHelpers, SanitizeExportOptions) {
  Options given;
  given.quality = 0;
  given.long_edge = 5;
  given.suffix = "_web:" + std::string(80, 's');
  given.naming = {NamingKind::Numbered, "Trip/2024?"};
  given.watermark = Watermark{"\x01(c) me\x7f", WatermarkCorner::TopLeft,
                              std::numeric_limits<float>::quiet_NaN(), 150.0f};
  // These fields have no limit to apply. They are set so that the comparison of the whole Options
  // shows them passing through unchanged.
  given.space = OutputSpace::DisplayP3;
  given.file_type = ExportFormat::Webp;
  given.sharpen = Sharpening::Print;
  given.keep_capture = false;
  given.folder = "/exports";
  Options expected = given;
  expected.quality = 10;
  expected.long_edge = 16;
  // The colon is dropped before the cut to 60 characters: the 4 of "_web" leave room for 56 of the
  // 80 letters.
  expected.suffix = "_web" + std::string(56, 's');
  expected.naming.name = "Trip2024";
  // A size that is not a number becomes 4, while 150 is merely too large and is brought down to
  // 100.
  expected.watermark = Watermark{"(c) me", WatermarkCorner::TopLeft, 4.0f, 100.0f};
  EXPECT_EQ(sanitize_export_options(given), expected);

  struct Case {
    const char* name;
    std::uint8_t quality;
    std::optional<std::uint32_t> long_edge;
    std::uint8_t quality_after;
    std::optional<std::uint32_t> long_edge_after;
  };
  // Quality is held within 10 to 100 and the long edge within 16 to 30000. An absent edge stays
  // absent and is not raised to 16.
  const Case cases[] = {
      {"top", 255, 50'000, 100, 30'000},
      {"inside", 88, 2048, 88, 2048},
      {"bounds", 10, 16, 10, 16},
      {"absent edge", 100, std::nullopt, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    o.quality = c.quality;
    o.long_edge = c.long_edge;
    Options out = sanitize_export_options(o);
    EXPECT_EQ(out.quality, c.quality_after);
    EXPECT_EQ(out.long_edge, c.long_edge_after);
  }

  struct WatermarkCase {
    const char* name;
    Watermark given;
    // Empty when the mark is dropped altogether, which happens if no visible text is left.
    std::optional<Watermark> expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The first number is held within 1 to 30, and the second is raised to at least 5. Infinities
  // are not clamped but replaced by 4 and 70, so a positive infinity does not end up as 30. The
  // text is cut at 200 characters, and its outer blanks are kept.
  const WatermarkCase marks[] = {
      {"blank text", {"   ", WatermarkCorner::Center, 4, 70}, std::nullopt},
      {"control only", {"\x01\x02", WatermarkCorner::Center, 4, 70}, std::nullopt},
      {"small size",
       {"w", WatermarkCorner::Center, 0.5f, 70},
       Watermark{"w", WatermarkCorner::Center, 1, 70}},
      {"big size",
       {"w", WatermarkCorner::Center, 31, 4},
       Watermark{"w", WatermarkCorner::Center, 30, 5}},
      {"infinite",
       {"w", WatermarkCorner::Center, inf, -inf},
       Watermark{"w", WatermarkCorner::Center, 4, 70}},
      {"untrimmed",
       {" w ", WatermarkCorner::Center, 4, 70},
       Watermark{" w ", WatermarkCorner::Center, 4, 70}},
      {"long",
       {std::string(250, 'x') + ":", WatermarkCorner::Center, 4, 70},
       Watermark{std::string(200, 'x'), WatermarkCorner::Center, 4, 70}},
  };
  for (const WatermarkCase& c : marks) {
    SCOPED_TRACE(c.name);
    Options o;
    o.watermark = c.given;
    EXPECT_EQ(sanitize_export_options(o).watermark, c.expected);
  }

  // Only a numbered naming has a name to limit.
  Options taken;
  // The name holds a character that sanitize_file_name removes, so its survival shows that the
  // name was left alone.
  taken.naming = {NamingKind::Taken, "a:b"};
  EXPECT_EQ(sanitize_export_options(taken).naming.name, "a:b");
}

}  // namespace
}  // namespace photo_app::catalog
