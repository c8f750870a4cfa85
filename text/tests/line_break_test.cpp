// Line breaking: tab stops, the first-fit breaker with its tab alignment, lines from breaks,
// the optimal breaker against a brute-force search, the cut of the active list, and cutting
// shaped runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "text/font_registry.h"
#include "text/line_break.h"

namespace text {
namespace {

using Kind = BreakItem::Kind;
constexpr float inf = std::numeric_limits<float>::infinity();

BreakItem box(std::uint64_t start, std::uint64_t end, float width) {
  return {start, end, width, Kind::Box, 0, 0, 0};
}
BreakItem tab_item(std::uint64_t at) {
  return {at, at + 1, 0, Kind::Tab, 0, 0, 0};
}
BreakItem glue(std::uint64_t start, std::uint64_t end, float width, float stretch, float shrink) {
  return {start, end, width, Kind::Glue, 0, stretch, shrink};
}
BreakItem penalty(std::uint64_t at, float value, float width = 0, bool flagged = false) {
  return {at, at, width, Kind::Penalty, static_cast<std::uint8_t>(flagged), value, 0};
}
BreakItem fill(std::uint64_t at) {
  return glue(at, at, 0, 1e6f, 0);
}
BreakItem forced(std::uint64_t at) {
  return penalty(at, -10000.0f);
}
// `n` boxes of one byte each, `width` wide, between glues of no width and `stretch`; the last
// glue is the paragraph's fill, then the forced end.
std::vector<BreakItem> box_row(std::uint64_t n, float width, float stretch) {
  std::vector<BreakItem> items;
  for (std::uint64_t i = 0; i < n; ++i) {
    items.push_back(box(2 * i, 2 * i + 1, width));
    items.push_back(glue(2 * i + 1, 2 * i + 2, 0, stretch, 0));
  }
  items.back() = fill(2 * n - 1);
  items.push_back(forced(2 * n - 1));
  return items;
}

// One open column of the given width.
SlotSearch column(float width) {
  SlotSearch s;
  ColumnSlot slot;
  slot.left = 0, slot.right = width, slot.top = 0, slot.bottom = inf;
  s.column_slots = {slot};
  s.default_metrics = {10.0f, 3.0f, 14.0f};
  s.min_width = 1.0f;
  return s;
}

TEST(TabStops, DefaultStopsEveryInterval) {
  const TabStopList none = make_tab_stop_list({}, 36.0f);
  struct Case {
    float x, want;
  };
  for (const Case& c :
       {Case{40, 72}, Case{71.995f, 72}, Case{72, 108}, Case{0, 36}, Case{-10, 36}}) {
    const TabHit hit = next_tab_stop(none, c.x);
    EXPECT_FLOAT_EQ(hit.position, c.want) << c.x;
    EXPECT_EQ(hit.align, TabStop::align_left);
  }
  EXPECT_FLOAT_EQ(next_tab_stop(none, std::nanf("")).position, 36.0f);
  EXPECT_FLOAT_EQ(make_tab_stop_list({}, 0.0f).interval, 1.0f);
  EXPECT_FLOAT_EQ(make_tab_stop_list({}, std::nanf("")).interval, 1.0f);
}

TEST(TabStops, ExplicitStopsSortedThenDefaultsAfterTheLast) {
  const std::vector<TabStop> stops = {{TabStop::no_leader, TabStop::align_right, 100.0f},
                                      {'.', TabStop::align_center, 50.0f}};
  const TabStopList list = make_tab_stop_list(stops, 36.0f);
  ASSERT_EQ(list.stops.size(), 2u);
  EXPECT_FLOAT_EQ(list.stops[0].position, 50.0f);
  EXPECT_EQ(list.stops[0].leader, static_cast<std::uint32_t>('.'));
  struct Case {
    float x;
    std::uint32_t align;
    float position;
  };
  const Case cases[] = {
      {10, TabStop::align_center, 50},
      {49.995f, TabStop::align_right, 100},  // within 0.01 of a stop: the next one
      {99.0f, TabStop::align_right, 100},
      {100, TabStop::align_left, 108},  // after the last stop: the next multiple of 36
      {120, TabStop::align_left, 144},
      {std::nanf(""), TabStop::align_left, 108},
  };
  for (const Case& c : cases) {
    const TabHit hit = next_tab_stop(list, c.x);
    EXPECT_EQ(hit.align, c.align) << c.x;
    EXPECT_FLOAT_EQ(hit.position, c.position) << c.x;
  }
  EXPECT_FLOAT_EQ(no_tab_stop(17.5f).position, 17.5f);
  EXPECT_EQ(no_tab_stop(17.5f).align, TabStop::align_left);
}

TEST(FindCharAdvance, FromTheBoxStart) {
  ShapedText s;
  s.text = "ab12.5\u00E9.";
  for (std::size_t i = 0; i <= s.text.size(); ++i) s.advance_prefix.push_back(10.0f * i);
  EXPECT_EQ(find_char_advance(s, 2, 6, '.'), 20.0f);
  EXPECT_EQ(find_char_advance(s, 0, 6, '.'), 40.0f);
  EXPECT_EQ(find_char_advance(s, 2, 4, '.'), std::nullopt);
  EXPECT_EQ(find_char_advance(s, 2, 9, 0x00E9), 40.0f);       // a two-byte character
  EXPECT_EQ(find_char_advance(s, 7, 9, '.'), std::nullopt);   // starts inside é
  EXPECT_EQ(find_char_advance(s, 2, 40, '.'), std::nullopt);  // past the text
}

// The first-fit breaker with a tab: [a][stretchy glue][tab][text][glue][wide box][fill][forced]
// in a 150-point column. The first line ends at the glue after the text, and its ratio shows
// where the tab put the pen: (150 − pen) / 10.
struct TabCase {
  const char* name;
  std::uint32_t align;
  std::string text;  // the box after the tab, 10 points per byte
  float want_pen;
};

TEST(FirstFit, TabAlignment) {
  const TabCase cases[] = {
      {"left stop", TabStop::align_left, "12.5", 140},
      {"centre stop", TabStop::align_center, "12.5", 120},
      {"right stop, 30 points fit before it", TabStop::align_right, "123", 100},
      {"right stop, 120 points push past it", TabStop::align_right, "123456789012", 130},
      {"decimal stop: the full stop at 100", '.', "12.5", 120},
      {"decimal stop without the character: as a right stop", ',', "12.5", 100},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShapedText shaped;
    shaped.text = "a \t" + c.text + " W";
    for (std::size_t i = 0; i <= shaped.text.size(); ++i)
      shaped.advance_prefix.push_back(10.0f * i);
    const std::uint64_t t_end = 3 + c.text.size();
    const std::vector<BreakItem> items = {box(0, 1, 10),
                                          glue(1, 2, 0, 10, 0),
                                          tab_item(2),
                                          box(3, t_end, 10.0f * c.text.size()),
                                          glue(t_end, t_end + 1, 0, 0, 0),
                                          box(t_end + 1, t_end + 2, 1000),
                                          fill(t_end + 2),
                                          forced(t_end + 2)};
    const std::vector<TabStop> stops = {{TabStop::no_leader, c.align, 100.0f}};
    BreakContext ctx;
    ctx.tabs = true;
    ctx.tab_stops = stops;
    ctx.shaped = &shaped;
    ctx.items = items;
    SlotSearch slots = column(150);
    const std::vector<LineRange> lines = break_lines(ctx, slots);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].ratio, (150 - c.want_pen) / 10, 1e-4);
    EXPECT_EQ(lines[0].end, t_end);
    EXPECT_EQ(lines[0].next, t_end + 1);
    // The wide box alone is overfull: it still breaks, with ratio −1.
    EXPECT_FLOAT_EQ(lines[1].ratio, -1.0f);
    EXPECT_EQ(lines[1].forced, 1);
  }
}

TEST(FirstFit, FillsLinesAndKeepsTheLastFeasibleBreak) {
  // Words of 30 with spaces of 10 (stretch 5, shrink 3) in 100 points: three words (110) do
  // not shrink into 100, so each line takes two, stretched by (100 − 70) / 5.
  std::vector<BreakItem> items;
  std::uint64_t p = 0;
  for (int w = 0; w < 5; ++w) {
    items.push_back(box(p, p + 3, 30));
    p += 3;
    if (w < 4) {
      items.push_back(glue(p, p + 1, 10, 5, 3));
      p += 1;
    }
  }
  items.push_back(fill(p));
  items.push_back(forced(p));
  BreakContext ctx;
  ctx.tabs = true;
  ctx.items = items;
  SlotSearch slots = column(100);
  const std::vector<LineRange> lines = break_lines(ctx, slots);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (LineRange{0, 7, 8, 6.0f, 0, 0}));
  EXPECT_EQ(lines[1], (LineRange{8, 15, 16, 6.0f, 0, 0}));
  EXPECT_EQ(lines[2], (LineRange{16, 19, 19, 0.0f, 0, 1}));
}

TEST(FirstFit, OnlyPenaltiesGiveNoLines) {
  const std::vector<BreakItem> items = {penalty(0, 0), penalty(0, 50), penalty(0, 50, 3, true)};
  for (bool tabs : {true, false}) {
    BreakContext ctx;
    ctx.tabs = tabs;
    ctx.items = items;
    SlotSearch slots = column(100);
    EXPECT_TRUE(break_lines(ctx, slots).empty()) << tabs;
  }
  BreakContext empty;
  SlotSearch slots = column(100);
  EXPECT_TRUE(break_lines(empty, slots).empty());
}

TEST(FirstFit, IndentsAndTheDropCapNarrowLines) {
  // Boxes of 10 with rigid glue of 0: each line holds as many boxes as its width allows.
  const std::vector<BreakItem> items = box_row(40, 10, 0);
  BreakContext ctx;
  ctx.tabs = true;
  ctx.items = items;
  ctx.start_indent = 5;
  ctx.end_indent = 5;
  ctx.first_line_indent = 20;
  ctx.drop_cap_lines = 2;
  ctx.drop_cap_width = 30;
  SlotSearch slots = column(100);
  const std::vector<LineRange> lines = break_lines(ctx, slots);
  ASSERT_GE(lines.size(), 4u);
  const auto boxes = [](const LineRange& l) { return (l.end - l.start + 1) / 2; };
  EXPECT_EQ(boxes(lines[0]), 4u);  // 100 − 10 − 20 − 30
  EXPECT_EQ(boxes(lines[1]), 6u);  // 100 − 10 − 30
  EXPECT_EQ(boxes(lines[2]), 9u);  // 100 − 10
}

TEST(LinesFromBreaks, RangesAndFlags) {
  const std::vector<BreakItem> items = {
      penalty(0, 0),            // 0: skipped at the start
      box(0, 2, 20),            // 1 "ab"
      glue(2, 4, 10, 5, 3),     // 2 "  "
      box(4, 6, 20),            // 3 "cd"
      penalty(6, 50, 5, true),  // 4 hyphenation point
      box(6, 8, 20),            // 5 "ef"
      glue(8, 9, 10, 5, 3),     // 6 " "
      penalty(9, 0),            // 7
      box(9, 11, 20),           // 8 "gh"
      fill(11),                 // 9
      forced(11),               // 10
  };
  const std::vector<BreakChoice> breaks = {{2, 0.5f}, {4, 12000.0f}, {7, -1.0f}, {10, 0.0f}};
  const std::vector<LineRange> lines = lines_from_breaks(items, breaks);
  const std::vector<LineRange> want = {
      {0, 2, 4, 0.5f, 0, 0},   // ends before the glue; the next line at the box after it
      {4, 6, 6, 0.0f, 1, 0},   // at the hyphenation point; a ratio of 12000 reads as 0
      {6, 8, 9, -1.0f, 0, 0},  // the glue before the penalty is trailing
      {9, 11, 11, 0.0f, 0, 1},
  };
  EXPECT_EQ(lines, want);
  // A flagged penalty of no width is no hyphenated line.
  const std::vector<BreakItem> dash = {box(0, 3, 30), penalty(3, 50, 0, true), box(3, 5, 20),
                                       forced(5)};
  const std::vector<BreakChoice> at_dash = {{1, 0.0f}, {3, 0.0f}};
  EXPECT_EQ(lines_from_breaks(dash, at_dash)[0].hyphenated, 0);
}

TEST(KeepBestNodes, CutsToTheLowestTotalsKeepingEarlierTies) {
  std::vector<ActiveNode> arena(300);
  std::vector<std::uint32_t> active;
  for (std::uint32_t i = 0; i < arena.size(); ++i) {
    arena[i].demerits = static_cast<float>((i * 37) % 10);
    active.push_back(299 - i);  // an order unlike the arena's
  }
  std::vector<std::uint32_t> want;
  for (int v = 0; v < 10 && want.size() < 256; ++v) {
    for (std::uint32_t i : active) {
      if (arena[i].demerits == static_cast<float>(v) && want.size() < 256) want.push_back(i);
    }
  }
  std::vector<std::uint32_t> cut = active;
  keep_best_nodes(cut, arena);
  EXPECT_EQ(cut, want);
  // At or below the limit nothing moves.
  std::vector<std::uint32_t> few(active.begin(), active.begin() + 256);
  const std::vector<std::uint32_t> before = few;
  keep_best_nodes(few, arena);
  EXPECT_EQ(few, before);
}

TEST(OptimalBreaker, ManyFeasibleBreaksStayWithinTheNodeLimit) {
  // 400 boxes with infinitely stretchable glue in a wide column: every node stays active and
  // every break adds one, so the list is cut many times; the one-line answer survives.
  const std::vector<BreakItem> items = box_row(400, 1, 1e6f);
  BreakContext ctx;
  ctx.items = items;
  SlotSearch slots = column(1000000);
  const std::optional<PassResult> r = optimal_breaks(ctx, slots, optimal_passes[0]);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->breaks.size(), 1u);
  EXPECT_EQ(r->breaks[0].item, items.size() - 1);
  EXPECT_FLOAT_EQ(r->demerits, 100.0f);
}

TEST(OptimalBreaker, FallsBackToFirstFitWhenNoPassReachesTheEnd) {
  // No legal break at the last item: every pass fails; first fit ends at the last feasible
  // break and drops what follows it.
  const std::vector<BreakItem> items = {box(0, 1, 10), glue(1, 2, 5, 2, 1), box(2, 3, 10)};
  BreakContext ctx;
  ctx.items = items;
  SlotSearch slots = column(100);
  for (const OptimalPass& p : optimal_passes) EXPECT_FALSE(optimal_breaks(ctx, slots, p));
  const std::vector<LineRange> lines = break_lines(ctx, slots);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].end, 1u);
}

// The demerits rules written out once more, for the exhaustive search.
struct Brute {
  const std::vector<BreakItem>& items;
  float width0, width;  // first line and the others
  OptimalPass pass;
  std::optional<float> best;

  static bool forced_at(const BreakItem& it) {
    return it.kind == Kind::Penalty && it.stretch <= -10000;
  }
  static bool hyphen_at(const BreakItem& it) {
    return it.kind == Kind::Penalty && it.flagged && it.width > 0;
  }
  bool legal(std::size_t i) const {
    const BreakItem& it = items[i];
    if (it.kind == Kind::Glue) {
      return i > 0 && (items[i - 1].kind == Kind::Box || items[i - 1].kind == Kind::Tab) &&
             !(i + 1 < items.size() && forced_at(items[i + 1]));
    }
    if (it.kind != Kind::Penalty || it.stretch >= 10000) return false;
    return pass.hyphen_breaks || !hyphen_at(it) || forced_at(it);
  }
  void search(std::size_t from, std::uint64_t line, int fitness, std::optional<std::size_t> prev,
              float total) {
    double L = 0, Y = 0, Z = 0;
    for (std::size_t b = from; b < items.size(); ++b) {
      const BreakItem& it = items[b];
      if (legal(b)) {
        const float natural = static_cast<float>(L) + (it.kind == Kind::Penalty ? it.width : 0.0f);
        const float W = line == 0 ? width0 : width;
        const float y = static_cast<float>(Y), z = static_cast<float>(Z);
        float r;
        if (std::fabs(natural - W) < 0.001f)
          r = 0;
        else if (natural < W)
          r = y >= 1e6f ? 0 : y <= 0 ? 10000 : (W - natural) / y;
        else
          r = z <= 0 ? -10000 : (W - natural) / z;
        std::optional<float> d;
        if (r < -1) {
          if (pass.emergency) d = (natural - W) * 10000.0f + 1e9f;
        } else if (pass.emergency || r <= pass.tolerance) {
          const float m = std::fabs(r);
          const float bad = std::min(100.0f * m * m * m, 10000.0f);
          d = m >= 10000 ? 1.002001e8f : (bad + 10) * (bad + 10);
        }
        if (d) {
          float dm = *d;
          if (it.kind == Kind::Penalty) {
            if (it.stretch >= 0)
              dm += it.stretch * it.stretch;
            else if (it.stretch > -10000)
              dm -= it.stretch * it.stretch;
          }
          if (prev && hyphen_at(items[*prev]) && it.kind == Kind::Penalty && it.flagged) dm += 3000;
          const int cls = r < -0.5f ? 0 : r <= 0.5f ? 1 : r <= 1 ? 2 : 3;
          float t = total + dm;
          if (std::abs(cls - fitness) > 1) t += 100;
          if (b + 1 == items.size()) {
            if (!best || t < *best) best = t;
          } else if (!forced_at(it)) {
            std::size_t k = b + 1;
            while (k < items.size() && (items[k].kind == Kind::Glue ||
                                        (items[k].kind == Kind::Penalty && !forced_at(items[k])))) {
              ++k;
            }
            search(k, line + 1, cls, b, t);
          }
        }
        // An overfull line ends its node outside the emergency pass; a forced break ends all.
        if ((r < -1 && !pass.emergency) || forced_at(it)) return;
      }
      if (it.kind != Kind::Penalty) L += it.width;
      if (it.kind == Kind::Glue) Y += it.stretch, Z += it.shrink;
    }
  }
};

TEST(OptimalBreaker, LeastTotalDemeritsOfABruteForceSearchPassByPass) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> word(5, 40), space(3, 6), column_width(50, 140);
  std::uniform_int_distribution<int> words(4, 9), coin(0, 5);
  int passes_seen[3] = {0, 0, 0};
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<BreakItem> items;
    std::uint64_t p = 0;
    const int n = words(rng);
    int hyphens = 0;
    for (int w = 0; w < n; ++w) {
      if (hyphens < 3 && coin(rng) == 0) {
        // A word with a hyphenation point: two boxes around a flagged penalty.
        items.push_back(box(p, p + 1, word(rng) / 2));
        items.push_back(penalty(p + 1, 50, 3, true));
        items.push_back(box(p + 1, p + 2, word(rng) / 2));
        ++hyphens;
      } else if (coin(rng) == 1) {
        // A word ending in a hyphen: a flagged penalty of no width after it.
        items.push_back(box(p, p + 2, word(rng)));
        items.push_back(penalty(p + 2, 50, 0, true));
      } else {
        items.push_back(box(p, p + 2, word(rng)));
      }
      p += 2;
      if (w + 1 < n) {
        const float s = space(rng);
        items.push_back(glue(p, p + 1, s, s * 0.5f, s * 0.33f));
        p += 1;
      }
    }
    items.push_back(fill(p));
    items.push_back(forced(p));

    BreakContext ctx;
    ctx.items = items;
    ctx.first_line_indent = coin(rng) == 0 ? 15.0f : 0.0f;
    const float w = column_width(rng);
    SlotSearch slots = column(w);
    std::optional<std::size_t> first_success;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::optional<PassResult> got = optimal_breaks(ctx, slots, optimal_passes[k]);
      Brute brute{items, std::fmax(w - ctx.first_line_indent, 1.0f), w, optimal_passes[k], {}};
      brute.search(0, 0, 1, std::nullopt, 0.0f);
      ASSERT_EQ(got.has_value(), brute.best.has_value()) << "pass " << k;
      if (!got) continue;
      EXPECT_NEAR(got->demerits, *brute.best, 1e-6f * std::fabs(*brute.best)) << "pass " << k;
      EXPECT_EQ(got->breaks.back().item, items.size() - 1);
      if (!first_success) first_success = k;
    }
    ASSERT_TRUE(first_success);  // the emergency pass always reaches the end here
    ++passes_seen[*first_success];
    // break_lines takes the first pass that succeeds.
    const std::optional<PassResult> chosen =
        optimal_breaks(ctx, slots, optimal_passes[*first_success]);
    EXPECT_EQ(break_lines(ctx, slots), lines_from_breaks(items, chosen->breaks));
  }
  // The random paragraphs reach every pass.
  for (int k = 0; k < 3; ++k) EXPECT_GT(passes_seen[k], 0) << k;
}

TEST(OptimalBreaker, HyphenLimitAndConsecutiveHyphens) {
  // Six words of two halves around a hyphenation point; in 100 points every line of the best
  // answer ends at a hyphen, three in a row.
  std::vector<BreakItem> items;
  std::uint64_t p = 0;
  for (int w = 0; w < 6; ++w) {
    items.push_back(box(p, p + 1, 20));
    items.push_back(penalty(p + 1, 50, 3, true));
    items.push_back(box(p + 1, p + 2, 20));
    p += 2;
    if (w < 5) items.push_back(glue(p, p + 1, 5, 3, 1)), p += 1;
  }
  items.push_back(fill(p));
  items.push_back(forced(p));
  const auto hyphenated_run = [&](std::uint8_t limit) {
    BreakContext ctx;
    ctx.items = items;
    ctx.hyphen_limit = limit;
    SlotSearch slots = column(100);
    const std::optional<PassResult> r = optimal_breaks(ctx, slots, optimal_passes[1]);
    int run = 0, longest = 0;
    if (!r) return -1;
    for (const BreakChoice& b : r->breaks) {
      run = items[b.item].kind == Kind::Penalty && items[b.item].flagged ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    return longest;
  };
  EXPECT_EQ(hyphenated_run(0), 3);
  EXPECT_EQ(hyphenated_run(3), 3);
  EXPECT_LE(hyphenated_run(2), 2);
  EXPECT_LE(hyphenated_run(1), 1);
}

TEST(ReshapeRange, CopiesSafeCutsAndReshapesUnsafeOnes) {
  const auto bytes = FontBytes::map_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_TRUE(bytes);
  const FontInstanceRef font = build_font_instance(load_face(bytes, 0), {}, bytes->blob_id(), 0,
                                                   "DejaVu Sans", false, std::nullopt);
  TextSpan span;
  span.size = 10;
  const auto run_of = [&](const std::string& text, Tag script, std::uint8_t level) {
    TextItem item;
    item.start = 0, item.end = text.size(), item.font = font, item.script = script,
    item.level = level;
    return shape_run(text, 0, text.size(), font, span, item, {});
  };
  // Latin cut at a space: the run's own glyphs.
  const std::string latin = "ab cd";
  const ShapedRun l = run_of(latin, tag("Latn"), 0);
  const std::vector<ShapedGlyph> tail = reshape_range(latin, l, 3, 5);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0].glyph_id, l.glyphs[3].glyph_id);
  EXPECT_EQ(tail[0].text_position, 3u);
  EXPECT_TRUE(reshape_range(latin, l, 2, 2).empty());
  EXPECT_TRUE(reshape_range(latin, l, 7, 9).empty());
  EXPECT_EQ(reshape_range(latin, l, 0, 100).size(), l.glyphs.size());  // covers the whole run

  // "AV" is kerned: cut between them, "A" is unsafe to leave as it was and is shaped again,
  // alone, without the kern.
  const std::string av = "AV";
  const ShapedRun k = run_of(av, tag("Latn"), 0);
  ASSERT_EQ(k.glyphs.size(), 2u);
  ASSERT_TRUE(k.glyphs[1].unsafe_to_break);
  const float plain_a = run_of("A", tag("Latn"), 0).glyphs[0].advance;
  ASSERT_NE(k.glyphs[0].advance, plain_a);
  const std::vector<ShapedGlyph> a = reshape_range(av, k, 0, 1);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_FLOAT_EQ(a[0].advance, plain_a);
  const std::vector<ShapedGlyph> v = reshape_range(av, k, 1, 2);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].text_position, 1u);
}

}  // namespace
}  // namespace text
