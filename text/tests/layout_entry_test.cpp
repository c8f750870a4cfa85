#include "text/layout_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace text {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TextStyle one_span(float size) {
  TextStyle style;
  style.text = "abc";
  TextSpan span;
  span.size = size;
  span.end = 3;
  style.spans.push_back(span);
  return style;
}

TEST(ClampLayoutStyle, SpanSizes) {
  const struct {
    float given, used;
  } cases[] = {{kNaN, 12.0f},        {0.0f, 0.1f},     {-5.0f, 0.1f},
               {20000.0f, 10000.0f}, {kInf, 10000.0f}, {9.0f, 9.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(clamp_layout_style(one_span(c.given)).spans[0].size, c.used) << c.given;
  }
}

TEST(ClampLayoutStyle, SpanNumbersAndVariations) {
  TextStyle style = one_span(12.0f);
  TextSpan& span = style.spans[0];
  span.tracking = -kInf;
  span.baseline_shift = kNaN;
  span.horizontal_scale = 0.0f;
  span.variations = {{0x77676874, kNaN}, {0x77647468, 1e9f}};
  const TextStyle out = clamp_layout_style(style);
  EXPECT_EQ(out.spans[0].tracking, -10000.0f);
  EXPECT_EQ(out.spans[0].baseline_shift, 0.0f);
  EXPECT_EQ(out.spans[0].horizontal_scale, 0.01f);
  // The NaN entry goes; a huge value stays for the shaper to clamp to its axis.
  ASSERT_EQ(out.spans[0].variations.size(), 1u);
  EXPECT_EQ(out.spans[0].variations[0].tag, 0x77647468u);
  EXPECT_EQ(out.spans[0].variations[0].value, 1e9f);
  // The caller's style is left as it was.
  EXPECT_EQ(style.spans[0].variations.size(), 2u);
}

TEST(ClampLayoutStyle, LineHeightByKind) {
  const struct {
    LineHeight::Kind kind;
    float given, used;
  } cases[] = {
      {LineHeight::Kind::Relative, 500.0f, 100.0f}, {LineHeight::Kind::Relative, kNaN, 1.2f},
      {LineHeight::Kind::Relative, -1.0f, 0.0f},    {LineHeight::Kind::Absolute, 500.0f, 500.0f},
      {LineHeight::Kind::Absolute, kNaN, 12.0f},    {LineHeight::Kind::Absolute, 1e9f, 100000.0f},
  };
  for (const auto& c : cases) {
    TextStyle style;
    style.line_height = {c.kind, c.given};
    const TextStyle out = clamp_layout_style(style);
    EXPECT_EQ(out.line_height.kind, c.kind);
    EXPECT_EQ(out.line_height.value, c.used) << c.given;
  }
}

TEST(ClampLayoutStyle, ParagraphNumbersAndForcedFlags) {
  TextStyle style;
  style.tab_interval = 0.0f;
  style.tab_stops = {{TabStop::no_leader, TabStop::align_left, 1e9f},
                     {TabStop::no_leader, TabStop::align_left, kNaN}};
  style.hyphen_penalty = kNaN;
  style.start_indent = -kInf;
  style.space_after = 1e9f;
  style.word_spacing_min = -1.0f;
  style.word_spacing = kNaN;
  style.word_spacing_max = 1000.0f;
  style.letter_spacing_max = 50.0f;
  style.hyphenate = true;
  style.single_line_breaking = false;
  const TextStyle out = clamp_layout_style(style);
  EXPECT_EQ(out.tab_interval, 1.0f);
  EXPECT_EQ(out.tab_stops[0].position, 100000.0f);
  EXPECT_EQ(out.tab_stops[1].position, 0.0f);
  EXPECT_EQ(out.hyphen_penalty, 50.0f);
  EXPECT_EQ(out.start_indent, -100000.0f);
  EXPECT_EQ(out.space_after, 100000.0f);
  EXPECT_EQ(out.word_spacing_min, 0.0f);
  EXPECT_EQ(out.word_spacing, 1.0f);
  EXPECT_EQ(out.word_spacing_max, 100.0f);
  EXPECT_EQ(out.letter_spacing_max, 10.0f);
  EXPECT_FALSE(out.hyphenate);
  EXPECT_TRUE(out.single_line_breaking);
  EXPECT_EQ(clamp_layout_style(TextStyle{}).tab_interval, 36.0f);
}

}  // namespace
}  // namespace text
