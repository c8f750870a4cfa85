// Span appending, copies and the default span.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "text/span.h"

namespace text {
namespace {

// Each case appends "ab" with `base` and "cd" with a variant of it. A merge leaves one span whose
// end moves to 4; otherwise the spans end at 2 and 4.
TEST(AppendSpan, MergesOnlyEqualSpans) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The lists and optionals are filled because the cases below change them in place, for example
  // `features[1]` and `fixed_advance->ascent`; removing an entry here would make those accesses
  // invalid.
  TextSpan base;
  base.family = "DejaVu Sans";
  base.features = {{tag("liga"), 0}, {tag("kern"), 1}};
  base.variations = {{tag("wght"), 500}};
  base.locale = "de";
  base.fixed_advance = FixedAdvance{10, 8};
  // Changes a fresh copy, so no case sees the change of another.
  auto with = [&](auto change) {
    TextSpan s = base;
    change(s);
    return s;
  };
  struct Case {
    const char* name;
    TextSpan second;
    bool merges;
  };
  // `end` is a position and not part of the style, so a difference there does not prevent a merge.
  // Feature order does count, since a later setting can override an earlier one.
  const Case cases[] = {
      {"equal", base, true},
      {"different end only", with([](TextSpan& s) { s.end = 99; }), true},
      {"NaN size", with([&](TextSpan& s) { s.size = nan; }), false},
      {"feature order", with([](TextSpan& s) { std::swap(s.features[0], s.features[1]); }), false},
      {"feature value", with([](TextSpan& s) { s.features[1].value = 2; }), false},
      {"variation value", with([](TextSpan& s) { s.variations[0].value = 501; }), false},
      {"locale none", with([](TextSpan& s) { s.locale.reset(); }), false},
      {"locale text", with([](TextSpan& s) { s.locale = "de-AT"; }), false},
      {"fixed advance", with([](TextSpan& s) { s.fixed_advance->ascent = 9; }), false},
      {"no fixed advance", with([](TextSpan& s) { s.fixed_advance.reset(); }), false},
      {"family bytes", with([](TextSpan& s) { s.family = "dejavu sans"; }), false},
      {"weight", with([](TextSpan& s) { s.weight = 401; }), false},
      {"capitals", with([](TextSpan& s) { s.capitals = 2; }), false},
      {"tracking", with([](TextSpan& s) { s.tracking = 1; }), false},
      {"negative zero shift equals zero", with([](TextSpan& s) { s.baseline_shift = -0.0f; }),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle style;
    append_span(style, "ab", base);
    append_span(style, "cd", c.second);
    EXPECT_EQ(style.text, "abcd");
    if (c.merges) {
      ASSERT_EQ(style.spans.size(), 1u);
      EXPECT_EQ(style.spans[0].end, 4u);
    } else {
      ASSERT_EQ(style.spans.size(), 2u);
      EXPECT_EQ(style.spans[0].end, 2u);
      EXPECT_EQ(style.spans[1].end, 4u);
    }
  }
}

// NaN compares unequal to itself, so even the same object appended twice gives two spans. A
// bytewise comparison would merge them.
TEST(AppendSpan, NaNSpanNeverMergesWithItself) {
  TextSpan s;
  s.size = std::numeric_limits<float>::quiet_NaN();
  TextStyle style;
  append_span(style, "a", s);
  append_span(style, "b", s);
  EXPECT_EQ(style.spans.size(), 2u);
}

TEST(AppendSpan, FirstAppendAlwaysMakesASpanAndEmptyTextsKeepTheirs) {
  TextStyle style;
  // The first append makes a span even for an empty text, and that span ends at 0.
  append_span(style, "", TextSpan{});
  ASSERT_EQ(style.spans.size(), 1u);
  EXPECT_EQ(style.spans[0].end, 0u);
  TextSpan bold;
  bold.weight = 700;
  // Two spans remain in the end: the empty default one is not replaced, and both bold appends
  // share the second, which ends at 2.
  append_span(style, "", bold);
  append_span(style, "xy", bold);
  ASSERT_EQ(style.spans.size(), 2u);
  EXPECT_EQ(style.spans[1].end, 2u);
}

TEST(CloneSpan, DeepCopyWithoutEnd) {
  TextSpan s;
  s.family = "Zv";
  s.features = {{tag("smcp"), 1}};
  s.locale = "tr";
  s.end = 42;
  // The clone is then changed through its string, its list and its optional; the source must keep
  // its values, which shows that they share no storage.
  TextSpan c = clone_span(s);
  EXPECT_EQ(c.end, 0u);
  c.family += "x";
  c.features.push_back({tag("c2sc"), 1});
  *c.locale = "az";
  EXPECT_EQ(s.family, "Zv");
  EXPECT_EQ(s.features.size(), 1u);
  EXPECT_EQ(*s.locale, "tr");
  // Puts the changed fields back, so the last check also covers the fields that the test never
  // touched.
  c.end = 42;
  c.family = s.family, c.features = s.features, c.locale = s.locale;
  EXPECT_TRUE(same_span_style(c, s));
}

TEST(DefaultSpan, HoldsTheDefaultsAndIsBuiltOnce) {
  // Each thread stores the address it got in its own slot. Equal addresses, not just equal
  // contents, show that there is one object.
  const TextSpan* seen[8] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = &default_span(); });
  for (auto& t : threads) t.join();
  for (const TextSpan* p : seen) EXPECT_EQ(p, seen[0]);
  const TextSpan& d = default_span();
  EXPECT_EQ(d.family, "Helvetica");
  EXPECT_EQ(d.weight, 400);
  EXPECT_EQ(d.width, 100);
  EXPECT_EQ(d.slant, 0);
  EXPECT_TRUE(d.features.empty() && d.variations.empty());
  EXPECT_FALSE(d.locale || d.fixed_advance);
  EXPECT_EQ(d.size, 12.0f);
  EXPECT_EQ(d.tracking, 0.0f);
  EXPECT_EQ(d.baseline_shift, 0.0f);
  EXPECT_EQ(d.horizontal_scale, 1.0f);
  EXPECT_EQ(d.color, 0u);
  EXPECT_TRUE(d.ligatures);
  EXPECT_FALSE(d.underline || d.strikethrough || d.no_break || d.optical_kerning);
  EXPECT_EQ(d.position, 0);
  EXPECT_EQ(d.capitals, 0);
}

}  // namespace
}  // namespace text
