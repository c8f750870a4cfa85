// Itemising a 10,000-character text that mixes Latin, Arabic and characters no span font has
// (Devanagari, Thai, symbols), with the registry's caches warm; the optimal breaker on a
// 2,000-word English paragraph with a penalty at every hyphenation point of its words; a
// 200-character caption through layout_text; and a whole 10,000-character paragraph through the
// paragraph core, optimally broken, hyphenated and justified. All over the system's fonts.
#include <benchmark/benchmark.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "text/detail/utf8.h"
#include "text/hyphenation.h"
#include "text/itemize.h"
#include "text/layout_entry.h"
#include "text/line_break.h"
#include "text/paragraph.h"

namespace {

std::string mixed_text(std::size_t chars) {
  static const std::u32string pieces[] = {
      U"The quick brown fox jumps over the lazy dog, again and again. ",
      U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 123 ",
      U"\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E ",
      U"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 ",
      U"\u2605 \u2192 \u2211 \u00A9 ",
      U"(caf\u00E9, na\u00EFve) \u201Cquoted\u201D text. ",
  };
  std::u32string s;
  for (std::size_t k = 0; s.size() < chars; ++k) s += pieces[k % std::size(pieces)];
  s.resize(chars);
  std::string out;
  for (char32_t c : s) text::detail::append_utf8(out, c);
  return out;
}

text::TextStyle style_for(std::string t, float size) {
  text::TextStyle style;
  text::TextSpan span;
  span.family = "DejaVu Sans";
  span.size = size;
  span.end = t.size();
  style.spans = {span};
  style.text = std::move(t);
  return style;
}

void BM_Itemize_Mixed10k(benchmark::State& state) {
  text::FontRegistry registry = text::load_system_fonts();
  const text::TextStyle style = style_for(mixed_text(10000), 11.0f);
  benchmark::DoNotOptimize(text::itemize_text(style, registry));  // warms the caches
  std::size_t runs = 0;
  for (auto _ : state) {
    text::ShapedText shaped = text::itemize_text(style, registry);
    runs = shaped.runs.size();
    benchmark::DoNotOptimize(shaped);
  }
  state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_Itemize_Mixed10k)->Unit(benchmark::kMillisecond);

// The w-th word of an English text drawn from a vocabulary of long and short words.
const char* english_word(std::size_t w) {
  static const char* const vocabulary[] = {
      "typography",    "paragraph",     "hyphenation", "algorithm", "demerits",   "justification",
      "line",          "breaking",      "of",          "the",       "and",        "a",
      "photographs",   "catalogue",     "printing",    "watermark", "exported",   "beautiful",
      "consideration", "fundamental",   "is",          "with",      "developing", "colour",
      "management",    "interpolation", "in",          "to",        "we",         "library"};
  return vocabulary[(w * 7 + w / 3) % std::size(vocabulary)];
}

// Boxes for words and the pieces between hyphenation points, glue for spaces, flagged
// penalties (the hyphen's width, 50) at the points, and the paragraph's end.
struct Paragraph {
  text::ShapedText shaped;
  std::vector<text::BreakItem> items;
};

Paragraph english_paragraph(std::size_t words) {
  std::string t;
  for (std::size_t w = 0; w < words; ++w) {
    if (w > 0) t += ' ';
    t += english_word(w);
  }
  text::FontRegistry registry = text::load_system_fonts();
  Paragraph p;
  p.shaped = text::itemize_text(style_for(t, 10.0f), registry);
  const auto& prefix = p.shaped.advance_prefix;
  const float space = prefix[t.find(' ') + 1] - prefix[t.find(' ')];
  const float hyphen = text::itemize_text(style_for("-", 10.0f), registry).advance_prefix.back();
  const std::uint8_t en = text::hyphenation_language("en");
  using Kind = text::BreakItem::Kind;
  std::size_t start = 0;
  while (start < t.size()) {
    std::size_t end = t.find(' ', start);
    if (end == std::string::npos) end = t.size();
    const std::string_view word = std::string_view(t).substr(start, end - start);
    const std::vector<text::Syllable> syllables = text::collect_syllables(word, en);
    for (std::size_t k = 0; k < syllables.size(); ++k) {
      const std::uint64_t a = start + syllables[k].start;
      const std::uint64_t b = a + syllables[k].length;
      p.items.push_back({a, b, prefix[b] - prefix[a], Kind::Box, 0, 0, 0});
      if (k + 1 < syllables.size()) p.items.push_back({b, b, hyphen, Kind::Penalty, 1, 50, 0});
    }
    if (end < t.size()) {
      p.items.push_back({end, end + 1, space, Kind::Glue, 0, space * 0.33f, space * 0.2f});
    }
    start = end + 1;
  }
  p.items.push_back({t.size(), t.size(), 0, Kind::Glue, 0, 1e6f, 0});
  p.items.push_back({t.size(), t.size(), 0, Kind::Penalty, 0, -10000.0f, 0});
  return p;
}

void BM_OptimalBreaker_2000Words(benchmark::State& state) {
  const Paragraph p = english_paragraph(2000);
  text::BreakContext context;
  context.shaped = &p.shaped;
  context.items = p.items;
  context.hyphen_limit = 3;
  text::ColumnSlot column;
  column.left = 0, column.right = 300, column.top = 0;
  column.bottom = std::numeric_limits<float>::infinity();
  std::size_t lines = 0;
  for (auto _ : state) {
    text::SlotSearch slots;
    slots.column_slots = {column};
    slots.default_metrics = {8.0f, 2.0f, 12.0f};
    slots.min_width = 10.0f;
    const std::vector<text::LineRange> r = text::break_lines(context, slots);
    lines = r.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["items"] = static_cast<double>(p.items.size());
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_OptimalBreaker_2000Words)->Unit(benchmark::kMillisecond);

// The caption of a print cell: the style every caller of layout_text fills.
void BM_LayoutText_Caption200(benchmark::State& state) {
  text::FontRegistry registry = text::load_system_fonts();
  std::string caption;
  while (caption.size() < 200) caption += "Harbour at dawn, fishing boats and gulls, Porto 2024. ";
  caption.resize(200);
  const text::TextStyle style = text::plain_text_style(std::move(caption), 9.0f);
  const text::HyphenationContext hyphenation{{}, "en"};
  benchmark::DoNotOptimize(text::layout_text(style, 7.2, registry, hyphenation));  // warm
  std::size_t glyphs = 0;
  for (auto _ : state) {
    text::TextLayout layout = text::layout_text(style, 7.2, registry, hyphenation);
    glyphs = 0;
    for (const text::LayoutLine& line : layout.lines) {
      for (const text::GlyphRun& run : line.runs) glyphs += run.glyphs.size();
    }
    benchmark::DoNotOptimize(layout);
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_LayoutText_Caption200)->Unit(benchmark::kMicrosecond);

void BM_Paragraph_10k_OptimalHyphenatedJustified(benchmark::State& state) {
  text::FontRegistry registry = text::load_system_fonts();
  std::string t;
  for (std::size_t w = 0; t.size() < 10000; ++w) {
    if (w > 0) t += ' ';
    t += english_word(w);
  }
  t.resize(10000);
  // The callers' style, justified; its words are all lower case, so hyphenate_capitalized
  // changes nothing.
  text::TextStyle style = text::plain_text_style(std::move(t), 10.0f);
  style.spans[0].family = "DejaVu Sans";
  style.align = text::TextAlign::JustifyStart;
  const text::HyphenationContext hyphenation{{}, "en"};
  // Narrow enough that two long words rarely share a line, so the breaker needs the hyphens.
  text::ColumnSlot column;
  column.left = 0, column.right = 120, column.top = 0;
  column.bottom = std::numeric_limits<float>::infinity();
  const std::vector<text::ColumnSlot> slots = {column};
  std::size_t lines = 0, hyphenated = 0;
  for (auto _ : state) {
    text::TextLayout layout;
    text::FlowCursor cursor;
    text::layout_paragraph(style, slots, cursor, 0.0f, {}, registry, hyphenation, layout);
    lines = layout.lines.size();
    hyphenated = 0;
    for (const text::LayoutLine& line : layout.lines) hyphenated += line.hyphenated;
    benchmark::DoNotOptimize(layout);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["hyphenated"] = static_cast<double>(hyphenated);
}
BENCHMARK(BM_Paragraph_10k_OptimalHyphenatedJustified)->Unit(benchmark::kMillisecond);

// A paragraph of a span per word, Latin and Hebrew words taking turns (a run per word), through
// the paragraph core at growing lengths: the time must grow with the text, not its square.
void BM_Paragraph_SpanPerWord(benchmark::State& state) {
  text::FontRegistry registry = text::load_system_fonts();
  text::TextStyle style;
  const auto words = static_cast<std::size_t>(state.range(0));
  for (std::size_t w = 0; w < words; ++w) {
    style.text += w % 2 == 0 ? "word " : "\u05D0\u05D1\u05D2 ";
    text::TextSpan span;
    span.family = "DejaVu Sans";
    span.size = 9.0f + static_cast<float>(w % 3);
    span.end = style.text.size();
    style.spans.push_back(span);
  }
  const text::HyphenationContext hyphenation{{}, "en"};
  text::ColumnSlot column;
  column.left = 0, column.right = 150, column.top = 0;
  column.bottom = std::numeric_limits<float>::infinity();
  const std::vector<text::ColumnSlot> slots = {column};
  for (auto _ : state) {
    text::TextLayout layout;
    text::FlowCursor cursor;
    text::layout_paragraph(style, slots, cursor, 0.0f, {}, registry, hyphenation, layout);
    benchmark::DoNotOptimize(layout);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Paragraph_SpanPerWord)
    ->Arg(2000)
    ->Arg(8000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
BENCHMARK_MAIN();
