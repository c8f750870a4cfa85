// Line breaking over boxes, tabs, glue and penalties (after Knuth and Plass): the first-fit
// breaker that fills one line at a time and aligns text at tab stops, the optimal breaker that
// chooses a paragraph's breaks by least total demerits in up to three passes, the lines made
// from the breaks, the cutting of shaped runs at a line's limits, and the process-wide UAX #14
// line segmenter. Line widths come from the slot search, so they may differ line by line.
// Nothing here fails; an item index outside the list is a broken invariant.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <unicode/brkiter.h>

#include "text/itemize.h"
#include "text/line_slot.h"
#include "text/records.h"
#include "text/shape_run.h"

namespace text {

struct BreakItem {
  enum class Kind : std::uint8_t { Box = 0, Tab = 1, Glue = 2, Penalty = 3 };
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  float width = 0.0f;  // a penalty's width is added when the line breaks there (a hyphen)
  Kind kind = Kind::Box;
  std::uint8_t flagged = 0;  // 1: a penalty at a hyphenation point or after a hyphen
  float stretch = 0.0f;      // glue: how far it may grow; penalty: the penalty value
  float shrink = 0.0f;       // glue: how far it may shrink
};

// At or above this a penalty forbids a break; at or below its negative it forces one.
inline constexpr float infinite_penalty = 10000.0f;
// Glue that stretches this far counts as infinitely stretchable.
inline constexpr float fill_stretch = 1e6f;

struct LineRange {
  std::uint64_t start = 0;  // where the line's text starts
  std::uint64_t end = 0;    // where its content ends, before trailing discardable items
  std::uint64_t next = 0;   // where the next line starts
  float ratio = 0.0f;       // adjustment ratio; 0 when its magnitude is 10000 or more
  std::uint8_t hyphenated = 0;
  std::uint8_t forced = 0;
  friend bool operator==(const LineRange&, const LineRange&) = default;
};

// What both breakers are given.
struct BreakContext {
  float start_indent = 0.0f;
  float end_indent = 0.0f;
  float first_line_indent = 0.0f;
  std::uint64_t drop_cap_lines = 0;  // lines beside a drop capital
  float drop_cap_width = 0.0f;
  bool tabs = false;  // break first fit, with tab stops
  std::span<const TabStop> tab_stops;
  float tab_interval = 36.0f;
  std::uint8_t hyphen_limit = 0;  // most consecutive hyphenated lines; 0: no limit
  const ShapedText* shaped = nullptr;
  std::span<const BreakItem> items;
};

// The style's tab stops as the first-fit breaker looks them up: sorted by position (stable,
// total order), and the interval of the default stops (at least 1).
struct TabStopList {
  struct Stop {
    std::uint32_t align = TabStop::align_left;
    float position = 0.0f;
    std::uint32_t leader = TabStop::no_leader;
  };
  std::vector<Stop> stops;
  float interval = 36.0f;
};
TabStopList make_tab_stop_list(std::span<const TabStop> stops, float tab_interval);

// A tab stop found for a pen position: its alignment (as TabStop::align) and position.
struct TabHit {
  std::uint32_t align = TabStop::align_left;
  float position = 0.0f;
};
using TabLookup = std::function<TabHit(float x)>;
// The advance from a box's start to the first occurrence of the character in its text.
using DecimalLookup =
    std::function<std::optional<float>(std::uint64_t start, std::uint64_t end, char32_t c)>;

// The first stop past x + 0.01, else the next default stop after max(last stop, x).
TabHit next_tab_stop(const TabStopList& list, float x);
// A left stop at x.
TabHit no_tab_stop(float x);
// The advance prefix from `start` to the first occurrence of `c` in text[start, end); none when
// it does not occur or the range is not on character boundaries inside the text.
std::optional<float> find_char_advance(const ShapedText& shaped, std::uint64_t start,
                                       std::uint64_t end, char32_t c);

// A chosen break: the item it is at and the line's adjustment ratio.
struct BreakChoice {
  std::uint64_t item = 0;
  float ratio = 0.0f;
};

// The lines: first fit when the context's tabs flag is set, else optimal (falling back to
// first fit without tab stops when every pass fails).
std::vector<LineRange> break_lines(const BreakContext& context, SlotSearch& slots);

std::vector<LineRange> break_lines_first_fit(const BreakContext& context, SlotSearch& slots,
                                             const TabLookup& tab, const DecimalLookup& decimal);

// One pass of the optimal breaker.
struct OptimalPass {
  float tolerance = 100.0f;
  bool hyphen_breaks = false;  // flagged penalties of positive width may be breaks
  bool emergency = false;      // overfull lines are allowed, at a price
};
inline constexpr OptimalPass optimal_passes[3] = {
    {100.0f, false, false}, {200.0f, true, false}, {3.40282347e38f, true, true}};

// The breaks of one pass with the total demerits of the winning chain; none when the pass
// reaches no break at the last item.
struct PassResult {
  std::vector<BreakChoice> breaks;
  float demerits = 0.0f;
};
std::optional<PassResult> optimal_breaks(const BreakContext& context, SlotSearch& slots,
                                         const OptimalPass& pass);

// A node of the optimal breaker's active list.
struct ActiveNode {
  std::optional<std::uint32_t> previous;  // index in the node arena
  std::optional<std::uint64_t> item;      // break item; none for the start node
  std::uint64_t next_item = 0;            // first item of the line after the break
  std::uint64_t line = 0;
  std::uint8_t fitness = 1;           // 0 to 3
  float demerits = 0.0f;              // total
  float ratio = 0.0f;                 // at least −1
  std::uint8_t hyphenated_lines = 0;  // consecutive, ending here
};
inline constexpr std::size_t max_active_nodes = 256;
// Cuts the active list (indices into the arena) to the `limit` nodes of least total demerits,
// keeping equal totals in their order.
void keep_best_nodes(std::vector<std::uint32_t>& active, const std::vector<ActiveNode>& arena,
                     std::size_t limit = max_active_nodes);

// The lines of the breaks, each (break item index, ratio), in order.
std::vector<LineRange> lines_from_breaks(std::span<const BreakItem> items,
                                         std::span<const BreakChoice> breaks);

// The glyphs of the run within [start, end): its own glyphs where the cut falls between
// clusters that are safe to break, else the piece shaped again.
std::vector<ShapedGlyph> reshape_range(std::string_view text, const ShapedRun& run,
                                       std::uint64_t start, std::uint64_t end);

// The process-wide UAX #14 line segmenter (strict rules, dictionary breaking for Burmese, Khmer,
// Lao and Thai), built on first call. It is never iterated: clone it for each use, as ICU
// break iterators keep their position inside. Null only when ICU's data is missing.
const icu::BreakIterator* init_line_segmenter();

}  // namespace text
