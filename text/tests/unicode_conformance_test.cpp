// The Unicode segmenters and the bidi level step against the test files of the Unicode
// Character Database as Debian's unicode-data installs them: every line of
// GraphemeBreakTest.txt through grapheme_boundaries, of BidiCharacterTest.txt through
// bidi_levels, and of LineBreakTest.txt through a clone of the shared line segmenter.
#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "text/detail/utf8.h"
#include "text/itemize.h"
#include "text/line_break.h"

namespace text {
namespace {

constexpr const char* ucd = "/usr/share/unicode";

std::vector<std::string> data_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// A line of a break test: the text as UTF-8 and the byte offsets marked "÷". Lone surrogates
// cannot be written in UTF-8; such lines come back without text.
struct BreakCase {
  std::string text;
  std::vector<std::uint64_t> breaks;
  std::string source;
  bool usable = true;
};

BreakCase parse_break_line(const std::string& line) {
  BreakCase c;
  c.source = line;
  std::istringstream words(line);
  for (std::string w; words >> w;) {
    if (w == "\xC3\xB7") {  // ÷
      c.breaks.push_back(c.text.size());
    } else if (w == "\xC3\x97") {  // ×
    } else {
      const char32_t cp = static_cast<char32_t>(std::stoul(w, nullptr, 16));
      if (cp >= 0xD800 && cp <= 0xDFFF) c.usable = false;
      detail::append_utf8(c.text, cp);
    }
  }
  return c;
}

TEST(UnicodeConformance, GraphemeBreakTest) {
  const auto lines = data_lines(std::string(ucd) + "/auxiliary/GraphemeBreakTest.txt");
  ASSERT_GT(lines.size(), 500u);
  std::size_t checked = 0;
  for (const std::string& line : lines) {
    const BreakCase c = parse_break_line(line);
    if (!c.usable) continue;
    EXPECT_EQ(grapheme_boundaries(c.text), c.breaks) << c.source;
    ++checked;
  }
  EXPECT_GT(checked, 500u);
}

// ICU 72 gives other levels than the file in 31 lines, all with explicit embeddings or paired
// brackets: where an embedding ends right before an isolate initiator or a bracket, ICU gives
// that character the level of the embedding that just ended (or of the bracket it pairs); a
// non-spacing mark after a bracket that rule N0 resolved keeps the level W1 gave it; a
// left-to-right paragraph whose only embeddings are left-to-right ones gets the paragraph
// level throughout; and with 64 nested brackets, more than the 63 that the stack of rule BD16
// holds, ICU still pairs them where the file pairs none. Each is listed here as
// "code points;paragraph direction".
TEST(UnicodeConformance, BidiCharacterTest) {
  const auto lines = data_lines(std::string(ucd) + "/BidiCharacterTest.txt");
  ASSERT_GT(lines.size(), 90000u);
  std::vector<std::string> differing;
  for (const std::string& line : lines) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ';');) fields.push_back(f);
    ASSERT_GE(fields.size(), 4u) << line;
    std::string text;
    std::vector<std::size_t> starts;
    std::istringstream cps(fields[0]);
    for (std::string w; cps >> w;) {
      starts.push_back(text.size());
      detail::append_utf8(text, static_cast<char32_t>(std::stoul(w, nullptr, 16)));
    }
    const int dir = std::stoi(fields[1]);
    const BaseDirection direction = dir == 0   ? BaseDirection::LeftToRight
                                    : dir == 1 ? BaseDirection::RightToLeft
                                               : BaseDirection::Automatic;
    const BidiLevels got = bidi_levels(text, direction);
    ASSERT_EQ(got.levels.size(), text.size());
    bool ok = got.base_level == std::stoi(fields[2]);
    std::istringstream want(fields[3]);
    std::size_t i = 0;
    for (std::string w; want >> w; ++i) {
      if (i >= starts.size()) break;
      const std::uint8_t level = got.levels[starts[i]];
      // Every byte of a character carries its level.
      const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
      for (std::size_t b = starts[i]; b < end; ++b) ok = ok && got.levels[b] == level;
      if (w == "x") {
        // Removed by X9: the level of the character before, or the paragraph's at the start.
        ok = ok && level == (i == 0 ? got.base_level : got.levels[starts[i - 1]]);
        continue;
      }
      ok = ok && level == std::stoi(w);
    }
    ok = ok && i == starts.size();
    if (!ok) differing.push_back(fields[0] + ";" + fields[1]);
  }
  const std::vector<std::string> listed = {
#include "text/tests/bidi_icu_cases.inc"
  };
  EXPECT_EQ(differing, listed);
}

// ICU's line rules keep numbers together as UAX #14's regular expression for numbers suggests
// (tailoring LB25): no break in "-#", ",0", ".2" and the like, where the file, made with the
// plain pair rules, breaks. Strict breaking itself changes no case of the file: the file keeps
// CJ characters with what precedes them as strict breaking does (see StrictRules below). Each
// differing line is listed as the file gives it.
std::vector<std::string> sources(const std::vector<BreakCase>& cases) {
  std::vector<std::string> out;
  for (const BreakCase& c : cases) {
    std::string s = c.source;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    out.push_back(s);
  }
  return out;
}

TEST(UnicodeConformance, LineBreakTestThroughTheSharedSegmenter) {
  const icu::BreakIterator* shared = init_line_segmenter();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(init_line_segmenter(), shared);  // built once
  const auto lines = data_lines(std::string(ucd) + "/auxiliary/LineBreakTest.txt");
  ASSERT_GT(lines.size(), 7000u);
  std::unique_ptr<icu::BreakIterator> it(shared->clone());
  std::vector<BreakCase> mismatches;
  std::size_t checked = 0;
  for (const std::string& line : lines) {
    BreakCase c = parse_break_line(line);
    if (!c.usable) continue;
    UErrorCode status = U_ZERO_ERROR;
    UText* ut =
        utext_openUTF8(nullptr, c.text.data(), static_cast<std::int64_t>(c.text.size()), &status);
    it->setText(ut, status);
    ASSERT_TRUE(U_SUCCESS(status));
    std::vector<std::uint64_t> got;
    for (std::int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) {
      got.push_back(static_cast<std::uint64_t>(p));
    }
    utext_close(ut);
    // The file marks the text's start "×"; a segmenter does not report it.
    if (!c.breaks.empty() && c.breaks.front() == 0) c.breaks.erase(c.breaks.begin());
    if (got != c.breaks) mismatches.push_back(c);
    ++checked;
  }
  EXPECT_GT(checked, 7000u);
  const std::vector<std::string> listed = {
#include "text/tests/line_break_icu_cases.inc"
  };
  EXPECT_EQ(sources(mismatches), listed);
}

// The break positions a clone of the shared line segmenter reports for `text`; each call clones,
// so calls from many threads never share an iterator.
std::vector<std::int32_t> line_segment_breaks(const std::string& text) {
  std::unique_ptr<icu::BreakIterator> it(init_line_segmenter()->clone());
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
  it->setText(ut, status);
  std::vector<std::int32_t> out;
  for (std::int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) out.push_back(p);
  utext_close(ut);
  return out;
}

// Strict breaking: small kana, the prolonged sound mark and iteration marks never start a line;
// under the normal rules they may.
TEST(UnicodeConformance, StrictRules) {
  EXPECT_EQ(line_segment_breaks("\u3042\u3041"), std::vector<std::int32_t>{6});       // あぁ
  EXPECT_EQ(line_segment_breaks("\u3042\u30FC"), std::vector<std::int32_t>{6});       // あー
  EXPECT_EQ(line_segment_breaks("\u3042\u3044"), (std::vector<std::int32_t>{3, 6}));  // あい
  EXPECT_EQ(line_segment_breaks("ab cd"), (std::vector<std::int32_t>{3, 5}));
}

// The shared segmenters are only cloned, so many threads may segment at once.
TEST(UnicodeConformance, SegmentersServeManyThreads) {
  const std::string text =
      "Hello, w\u00F6rld! e\u0301 \U0001F468\u200D\U0001F469 \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 "
      "ok";
  const std::vector<std::uint64_t> graphemes = grapheme_boundaries(text);
  const auto line_breaks = [&] { return line_segment_breaks(text); };
  const std::vector<std::int32_t> lines = line_breaks();
  std::vector<std::thread> threads;
  std::vector<int> bad(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < 200; ++k) {
        if (grapheme_boundaries(text) != graphemes || line_breaks() != lines) ++bad[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(bad, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace text
