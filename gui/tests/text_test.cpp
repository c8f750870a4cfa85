/*
 * Checks how the text system of a test app measures, cuts and wraps text at size 14 in a default
 * font. Where two methods measure the same text, their results are compared with each other, so
 * those checks hold whatever the font's metrics are.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/platform/test/test_app_context.h"

namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6";

TEST(Text, TruncateCutsBetweenGraphemesToFitWithAnEllipsis) {
  gui::TestAppContext cx;
  gui::TextSystem& ts = cx.app().text_system();
  gui::Font font;
  const std::string text =
      "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
      "e, quite long";
  const float full = ts.shape_line(text, font, 14).width;
  for (float width : {full * 0.8f, full * 0.5f, 30.0f}) {
    SCOPED_TRACE(width);
    std::string cut = ts.truncate(text, font, 14, width, ellipsis);
    EXPECT_TRUE(cut.ends_with(ellipsis));
    EXPECT_LE(ts.shape_line(cut, font, 14).width, width);
    std::string kept = cut.substr(0, cut.size() - ellipsis.size());
    EXPECT_TRUE(text.starts_with(kept));
    // A cut behind a word drops the space too, so the ellipsis sits right against the last kept
    // letter.
    EXPECT_FALSE(kept.ends_with(' '));
  }
  EXPECT_EQ(ts.truncate(text, font, 14, full + 1, ellipsis), text);
}

TEST(Text, WrapBreaksAtWordsAndLineBreaks) {
  gui::TestAppContext cx;
  gui::TextSystem& ts = cx.app().text_system();
  gui::Font font;
  const std::string text = "one two three\nfour";
  auto wide = ts.wrap(text, font, 14, 1000);
  ASSERT_EQ(wide.size(), 2u);
  // Offsets count bytes of the whole text and the end is exclusive: line one is 0 to 13, the line
  // break at 13 belongs to neither line, and line two is 14 to 18.
  EXPECT_EQ(text.substr(wide[0].start, wide[0].end - wide[0].start), "one two three");
  EXPECT_EQ(text.substr(wide[1].start, wide[1].end - wide[1].start), "four");
  // Too narrow for any two words: one word a line; the widest is the min-content width.
  auto narrow = ts.wrap(text, font, 14, 1);
  ASSERT_EQ(narrow.size(), 4u);
  float widest = 0;
  for (const auto& l : narrow) widest = std::max(widest, l.width);
  EXPECT_FLOAT_EQ(ts.min_content_width(text, font, 14), widest);
  EXPECT_FLOAT_EQ(widest, ts.shape_line("three", font, 14).width);
}

TEST(Text, HighlightsInAHeavierWeightWidenTheLine) {
  gui::TestAppContext cx;
  gui::TextSystem& ts = cx.app().text_system();
  gui::Font font;
  const std::string text = "plain and bold";
  // The highlight starts at byte 10, where the last word begins, and ends at 14, the length of the
  // text.
  std::vector<gui::TextHighlight> bold{{10, 14, 700, std::nullopt}};
  EXPECT_GT(ts.shape_line(text, font, 14, bold).width, ts.shape_line(text, font, 14).width);
  EXPECT_EQ(ts.shape_line("", font, 14).width, 0);
  // Broken UTF-8 is measured, not trusted.
  EXPECT_GT(ts.shape_line("a\xFF\xC3", font, 14).width, 0);
}

TEST(Text, TheWindowFamilyIsInstalled) {
  gui::TestAppContext cx;
  EXPECT_EQ(cx.app().text_system().resolve_family("Noto Sans"), "Noto Sans");
  EXPECT_EQ(cx.app().text_system().resolve_family("Cascadia Mono"), "DejaVu Sans Mono");
}

}  // namespace
