// The paragraph core: one paragraph of a style laid out into column slots. The text is shaped
// once (again with its drop capital when it has one), cut at the UAX #14 break opportunities
// into boxes, tabs, glue and penalties (no-break spans, soft hyphens and pattern hyphenation
// points honoured), broken into lines by the line breakers, measured line by line (a second
// breaking pass when the measured lines land in other slots), checked against the keep rules,
// and assembled into LayoutLines. Never fails: text no slot takes ends as Overflow, a broken
// keep rule as Restart for the caller to lay the paragraph out again.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text/font_registry.h"
#include "text/itemize.h"
#include "text/line_break.h"
#include "text/line_slot.h"
#include "text/records.h"

namespace text {

struct ParagraphOutcome {
  enum class Kind : std::uint8_t {
    Done = 0,      // every line was placed
    Overflow = 1,  // a line found no slot; `value` is where the unplaced text starts
    Restart = 2,   // a keep rule failed, nothing was appended; `value` lines precede the break
  };
  Kind kind = Kind::Done;
  std::uint64_t value = 0;
  friend bool operator==(const ParagraphOutcome&, const ParagraphOutcome&) = default;
};

// How a paragraph is tried again: the number of lines kept before the next column break, once
// a failed try gave it, and whether keep_together, orphans and widows are checked.
struct RestartState {
  bool keep_count_set = false;
  std::uint64_t keep_count = 0;
  bool checks = true;
};

// Lays the clamped style's text out as one paragraph from `cursor` on, appending its lines to
// `layout`. `pending_space` is the space after the previous paragraph. Done leaves the cursor
// after the last line; Overflow leaves it past the last slot, not started; Restart leaves it
// and the layout as they were.
ParagraphOutcome layout_paragraph(const TextStyle& style, std::span<const ColumnSlot> slots,
                                  FlowCursor& cursor, float pending_space,
                                  const RestartState& restart, FontRegistry& registry,
                                  const HyphenationContext& hyphenation, TextLayout& layout);

// A place where a line may end; hard after a line-ending character.
struct BreakOpportunity {
  std::uint64_t position = 0;
  bool hard = false;
  friend bool operator==(const BreakOpportunity&, const BreakOpportunity&) = default;
};

// The UAX #14 (strict) opportunities of text[start, end of text), ascending: `start` itself is
// never one, the end of the text always is.
std::vector<BreakOpportunity> break_opportunities(std::string_view text, std::uint64_t start);

// Drops the soft opportunities strictly inside the text that fall inside a no-break span.
void drop_no_break_opportunities(std::vector<BreakOpportunity>& opportunities,
                                 std::span<const TextSpan> spans, std::uint64_t text_length);

// The hyphenation points of the words of text[start, end) as text offsets, ascending: after
// each soft hyphen inside a word, and (with `hyphenate` on) the exception map's or the
// patterns' points of the words the rules allow. `spans` give each word's locale.
std::vector<std::uint64_t> hyphenation_points(std::string_view text, std::uint64_t start,
                                              std::uint64_t end, const TextStyle& style,
                                              std::span<const TextSpan> spans,
                                              const HyphenationContext& hyphenation);

// The break list of the shaped paragraph from `break_start` on: per segment its boxes and tabs
// with flagged penalties at hyphenation points, glue over trailing white space, and a penalty,
// or the fill glue and a forced break at a hard break and at the end.
std::vector<BreakItem> paragraph_break_items(const TextStyle& style, const ShapedText& shaped,
                                             std::uint64_t break_start,
                                             const HyphenationContext& hyphenation);

// The width of the hyphen shown at a break inside the run: U+2010 when its font maps it, else
// U+002D, shaped as the run is.
float hyphen_advance(const ShapedRun& run);

}  // namespace text
