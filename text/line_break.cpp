/*
 * Turns a paragraph's boxes, glue, penalties and tabs into text ranges, one per line. Paragraphs
 * with tabs take the greedy route; the others try the optimal passes in order and fall back to the
 * greedy route when each pass fails. Both routes measure lines by the same adjustment ratio, where
 * 0 is natural width and -1 is fully shrunk, and hand their chosen breaks to one function that
 * trims them into ranges. Widths are asked of the slot search by line number, so how text breaks
 * depends on which line it lands on.
 */
#include "text/line_break.h"

#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <mutex>

#include "text/detail/utf8.h"

namespace text {

namespace {

using Kind = BreakItem::Kind;

// Stands in as the width of a line that found no slot, so that breaking can still run to the end
// of the text.
constexpr float no_slot_width = 1000000.0f;
// Marks a line that has nothing to stretch or shrink. It is replaced by 0 before a line is handed
// out.
constexpr float unbounded_ratio = 10000.0f;

// A penalty keeps its cost in `stretch`; minus infinity or less makes the break compulsory.
bool is_forced(const BreakItem& it) {
  return it.kind == Kind::Penalty && it.stretch <= -infinite_penalty;
}

// These items vanish around a break. A forced penalty does not, so two in a row give an empty line
// between them.
bool is_discardable(const BreakItem& it) {
  return it.kind == Kind::Glue || (it.kind == Kind::Penalty && !is_forced(it));
}

// The width is that of the hyphen added when the line breaks here. A flagged penalty without width
// adds nothing and is not counted.
bool is_hyphen_break(const BreakItem& it) {
  return it.kind == Kind::Penalty && it.flagged != 0 && it.width > 0.0f;
}

// In a row of glue only the first, right after a box or tab, is a break. Glue directly before a
// forced penalty is refused because the line will end at that penalty anyway.
bool is_legal_break(std::span<const BreakItem> items, std::size_t i, bool hyphen_breaks) {
  const BreakItem& it = items[i];
  if (it.kind == Kind::Glue) {
    if (i == 0) return false;
    const Kind before = items[i - 1].kind;
    if (before != Kind::Box && before != Kind::Tab) return false;
    return !(i + 1 < items.size() && is_forced(items[i + 1]));
  }
  if (it.kind == Kind::Penalty) {
    // Written as a negation so that a NaN cost is refused along with an infinite one.
    if (!(it.stretch < infinite_penalty)) return false;
    if (!hyphen_breaks && is_hyphen_break(it) && !is_forced(it)) return false;
    return true;
  }
  return false;
}

// Leading penalties that force nothing start no line.
std::size_t first_item(std::span<const BreakItem> items) {
  // Leading glue is kept, unlike after a break, so spaces that open the paragraph retain their
  // width.
  std::size_t i = 0;
  while (i < items.size() && items[i].kind == Kind::Penalty &&
         items[i].stretch > -infinite_penalty) {
    ++i;
  }
  return i;
}

// The first item after `a` that can start a line.
std::size_t next_line_item(std::span<const BreakItem> items, std::size_t a) {
  std::size_t k = a + 1;
  while (k < items.size() && is_discardable(items[k])) ++k;
  return k;
}

float available_width(const BreakContext& c, SlotSearch& slots, std::uint64_t line) {
  const LineSlot slot = find_line_slot(slots, line);
  float w = slot.found ? slot.x1 - slot.x0 : no_slot_width;
  w -= c.start_indent;
  w -= c.end_indent;
  if (line == 0) w -= c.first_line_indent;
  if (line < c.drop_cap_lines) w -= c.drop_cap_width;
  return std::fmax(w, 1.0f);
}

// Tells how far the glue must give: natural 90 in 100 with stretch 5 is 2, natural 104 in 100 with
// shrink 8 is -0.5. Below -1 the line cannot fit. Fill stretch absorbs any gap, so such a line
// counts as perfect.
float adjustment_ratio(float natural, float available, float stretch, float shrink) {
  if (std::fabs(natural - available) < 0.001f) return 0.0f;
  if (natural < available) {
    if (stretch >= fill_stretch) return 0.0f;
    if (stretch <= 0.0f) return unbounded_ratio;
    return (available - natural) / stretch;
  }
  if (shrink <= 0.0f) return -unbounded_ratio;
  return (available - natural) / shrink;
}

std::uint8_t fitness_class(float r) {
  if (r < -0.5f) return 0;
  if (r <= 0.5f) return 1;
  if (r <= 1.0f) return 2;
  return 3;
}

// Maps a float to an integer of the same order by flipping the magnitude bits of negatives. Unlike
// `<` on floats it also ranks NaN, which keeps the sorts using it well defined.
std::int32_t total_order_key(float v) {
  const std::int32_t bits = std::bit_cast<std::int32_t>(v);
  return bits ^ ((bits >> 31) & std::numeric_limits<std::int32_t>::max());
}

}  // namespace

// Stops at equal positions stay in the order given, so the first of them wins the lookup. The
// interval is at least 1 because the lookup divides by it.
TabStopList make_tab_stop_list(std::span<const TabStop> stops, float tab_interval) {
  TabStopList list;
  list.stops.reserve(stops.size());
  for (const TabStop& s : stops) list.stops.push_back({s.align, s.position, s.leader});
  std::stable_sort(list.stops.begin(), list.stops.end(),
                   [](const TabStopList::Stop& a, const TabStopList::Stop& b) {
                     return total_order_key(a.position) < total_order_key(b.position);
                   });
  list.interval = std::fmax(tab_interval, 1.0f);
  return list;
}

// The 0.01 margin sends text that already ends on a stop to the following one. Past the last stop,
// positions are multiples of the interval counted from 0: with interval 48, x = 110 gives 144.
TabHit next_tab_stop(const TabStopList& list, float x) {
  for (const TabStopList::Stop& s : list.stops) {
    if (s.position > x + 0.01f) return {s.align, s.position};
  }
  const float p = list.stops.empty() ? 0.0f : list.stops.back().position;
  const float from = std::isnan(x) ? p : std::max(p, x);
  return {TabStop::align_left, (std::floor(from / list.interval) + 1.0f) * list.interval};
}

TabHit no_tab_stop(float x) {
  return {TabStop::align_left, x};
}

// Measures from `start` to the first `c` in the range. Gives nothing when `c` is absent or not a
// valid scalar value, or when the range is out of bounds or cuts through a UTF-8 sequence.
std::optional<float> find_char_advance(const ShapedText& shaped, std::uint64_t start,
                                       std::uint64_t end, char32_t c) {
  const std::string_view text = shaped.text;
  const auto boundary = [&](std::uint64_t p) {
    return p == text.size() || !detail::is_continuation(static_cast<unsigned char>(text[p]));
  };
  if (start > end || end > text.size() || !boundary(start) || !boundary(end)) return std::nullopt;
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  // The prefix is indexed by byte and has one more entry than the text, so the end of the text can
  // be looked up too.
  if (shaped.advance_prefix.size() != text.size() + 1) return std::nullopt;
  std::string needle;
  detail::append_utf8(needle, c);
  const std::size_t found = text.substr(start, end - start).find(needle);
  if (found == std::string_view::npos) return std::nullopt;
  const std::size_t p = std::min<std::size_t>(start + found, text.size());
  return shaped.advance_prefix[p] - shaped.advance_prefix[start];
}

// Fills each line up to the last break that fits, without revisiting earlier lines. When not even
// the first break fits, that break is taken and the line is overfull.
std::vector<LineRange> break_lines_first_fit(const BreakContext& c, SlotSearch& slots,
                                             const TabLookup& tab, const DecimalLookup& decimal) {
  const std::span<const BreakItem> items = c.items;
  const std::size_t n = items.size();
  std::vector<BreakChoice> breaks;
  std::size_t i = first_item(items);
  while (i < n) {
    const float available = available_width(c, slots, breaks.size());
    float x = 0.0f, stretch = 0.0f, shrink = 0.0f;
    // The pending tab: its alignment, stop, where it started, the width of the text after it,
    // and for a decimal stop the offset of the decimal character once found.
    bool pending = false;
    std::uint32_t align = TabStop::align_left;
    float stop = 0.0f, origin = 0.0f, run_width = 0.0f, decimal_at = 0.0f;
    bool decimal_found = false;
    std::optional<BreakChoice> saved, chosen;

    // After a tab, x is recomputed rather than summed, since the text slides left as it grows.
    // With a right stop at 200 and a tab starting at 50, text 30 wide ends at 200; text 180 wide
    // no longer fits before the stop and ends at 230.
    const auto add_width = [&](const BreakItem& it) {
      if (!pending) {
        x += it.width;
        return;
      }
      // Alignment values below `align_left` are themselves the code point of the decimal
      // character.
      const bool is_decimal = align < TabStop::align_left;
      if (is_decimal && !decimal_found && it.kind == Kind::Box && decimal) {
        if (const std::optional<float> m =
                decimal(it.start, it.end, static_cast<char32_t>(align))) {
          // `m` counts from the start of this box, so the width of the text before it is added.
          decimal_at = *m + run_width;
          decimal_found = true;
        }
      }
      run_width += it.width;
      float a = 0.0f;
      if (align == TabStop::align_center)
        a = run_width / 2.0f;
      else if (align == TabStop::align_right)
        a = run_width;
      else if (is_decimal)
        a = decimal_found ? decimal_at : run_width;
      x = std::max(origin + run_width, stop - a + run_width);
    };

    for (std::size_t j = i; j < n; ++j) {
      const BreakItem& it = items[j];
      if (is_legal_break(items, j, true)) {
        // A penalty's width counts only when the line ends there.
        const float natural = x + (it.kind == Kind::Penalty ? it.width : 0.0f);
        const float r = adjustment_ratio(natural, available, stretch, shrink);
        if (is_forced(it)) {
          // A forced break that does not fit yields to the saved one; it is met again on a later
          // line.
          chosen = (!saved || r >= -1.0f) ? BreakChoice{j, r} : *saved;
          break;
        }
        if (r < -1.0f) {
          chosen = saved ? *saved : BreakChoice{j, r};
          break;
        }
        saved = BreakChoice{j, r};
      }
      switch (it.kind) {
        case Kind::Penalty:
          break;
        case Kind::Glue:
          stretch += it.stretch;
          shrink += it.shrink;
          add_width(it);
          break;
        case Kind::Tab: {
          const TabHit hit = tab ? tab(x) : no_tab_stop(x);
          align = hit.align;
          // A stop left of x would pull the text backwards over what is already set.
          stop = std::max(hit.position, x);
          origin = x;
          run_width = 0.0f;
          decimal_found = false;
          pending = true;
          x = stop;
          break;
        }
        case Kind::Box:
          add_width(it);
          break;
      }
    }
    // Reached only when the items run out before a forced or overfull break. A list ending in a
    // forced penalty always chooses inside the loop.
    if (!chosen) chosen = saved;
    if (!chosen) break;
    // Spaces never shrink beyond their limit, so an overfull line keeps -1 and sticks out.
    breaks.push_back({chosen->item, std::max(chosen->ratio, -1.0f)});
    const std::size_t a = chosen->item;
    if (is_forced(items[a]) && a + 1 == n) break;
    i = next_line_item(items, a);
  }
  return lines_from_breaks(items, breaks);
}

// Bounds the work per break by dropping the costliest nodes. The arena is untouched, so indices
// held in `previous` stay valid.
void keep_best_nodes(std::vector<std::uint32_t>& active, const std::vector<ActiveNode>& arena,
                     std::size_t limit) {
  if (active.size() <= limit) return;
  std::stable_sort(active.begin(), active.end(), [&](std::uint32_t a, std::uint32_t b) {
    return total_order_key(arena[a].demerits) < total_order_key(arena[b].demerits);
  });
  active.resize(limit);
}

// Finds the cheapest chain of breaks for the whole paragraph. Each active node is a possible end
// of the previous line; every legal break is tried against all of them and may become a node
// itself. Returns nothing when no chain within the pass's limits ends at the last item.
std::optional<PassResult> optimal_breaks(const BreakContext& c, SlotSearch& slots,
                                         const OptimalPass& pass) {
  const std::span<const BreakItem> items = c.items;
  const std::size_t n = items.size();
  if (n == 0) return std::nullopt;

  // Prefix sums in double, so that long paragraphs lose nothing to cancellation.
  std::vector<double> width(n + 1, 0.0), stretch(n + 1, 0.0), shrink(n + 1, 0.0);
  for (std::size_t k = 0; k < n; ++k) {
    const BreakItem& it = items[k];
    // Penalty widths are left out because they count only at the break itself, and a penalty's
    // `stretch` is a cost, not elasticity.
    width[k + 1] = width[k] + (it.kind == Kind::Penalty ? 0.0 : it.width);
    stretch[k + 1] = stretch[k] + (it.kind == Kind::Glue ? it.stretch : 0.0);
    shrink[k + 1] = shrink[k] + (it.kind == Kind::Glue ? it.shrink : 0.0);
  }

  std::vector<ActiveNode> arena;
  // The root has no item, which later ends the walk back. Its fitness of 1 makes a first line of
  // class 3 pay for the jump.
  arena.push_back(ActiveNode{std::nullopt, std::nullopt, first_item(items), 0, 1, 0.0f, 0.0f, 0});
  std::vector<std::uint32_t> active{0}, kept;

  struct Candidate {
    bool set = false;
    float total = 0.0f;
    std::uint32_t from = 0;
    float ratio = 0.0f;
  };
  for (std::size_t b = 0; b < n; ++b) {
    if (!is_legal_break(items, b, pass.hyphen_breaks)) continue;
    const BreakItem& it = items[b];
    const bool forced = is_forced(it);
    // One winner per fitness class, because the class affects what the next line will cost.
    std::array<Candidate, 4> best{};
    kept.clear();
    for (const std::uint32_t index : active) {
      const ActiveNode& node = arena[index];
      // This break lies among the items dropped after the node's own break, so it cannot end the
      // node's line.
      if (node.next_item > b) {
        kept.push_back(index);
        continue;
      }
      const std::size_t f = node.next_item;
      const float natural =
          static_cast<float>(width[b] - width[f]) + (it.kind == Kind::Penalty ? it.width : 0.0f);
      const float y = static_cast<float>(stretch[b] - stretch[f]);
      const float z = static_cast<float>(shrink[b] - shrink[f]);
      const float available = available_width(c, slots, node.line);
      const float r = adjustment_ratio(natural, available, y, z);

      std::optional<float> d;
      bool stays = false;
      // Outside an emergency pass an overfull node is dropped, as later breaks only make its line
      // longer. In an emergency it remains usable, at a cost above 1e9 that grows with the
      // overflow, so a line that fits is preferred.
      if (r < -1.0f) {
        const float overfull = (natural - available) * 10000.0f + 1e9f;
        if (pass.emergency && !forced) {
          stays = true;
          d = overfull;
        } else if (pass.emergency) {
          d = overfull;
        }
      } else {
        // No line may run past a forced break, so every node reaching it ends here. A line that is
        // too loose keeps its node, as a later break may fill it.
        stays = !forced;
        if (pass.emergency || r <= pass.tolerance) {
          const float magnitude = std::fabs(r);
          // A ratio of 0.5 gives badness 12.5 and demerits 22.5 squared, 506.25. The constant for
          // unbounded lines is 10010 squared, the same as at the cap.
          const float badness = std::min(100.0f * magnitude * magnitude * magnitude, 10000.0f);
          d = magnitude >= unbounded_ratio ? 1.002001e8f : (badness + 10.0f) * (badness + 10.0f);
        }
      }
      if (stays) kept.push_back(index);
      if (!d) continue;
      // Only this break is refused; the node has already been kept and can end its line elsewhere.
      if (it.kind == Kind::Penalty && it.flagged != 0 && !pass.emergency && c.hyphen_limit > 0 &&
          node.hyphenated_lines >= c.hyphen_limit) {
        continue;
      }
      float demerits = *d;
      if (it.kind == Kind::Penalty) {
        const float p = it.stretch;
        // A cost of 50 adds 2500 and one of -50 takes 2500 off. A forced break changes nothing,
        // since there is no alternative to weigh.
        if (p >= 0.0f)
          demerits += p * p;
        else if (p > -infinite_penalty)
          demerits -= p * p;
      }
      // Discourages hyphens at the ends of two lines in a row.
      if (node.item && is_hyphen_break(items[*node.item]) && it.kind == Kind::Penalty &&
          it.flagged != 0) {
        demerits += 3000.0f;
      }
      const std::uint8_t cls = fitness_class(r);
      float total = node.demerits + demerits;
      // A jump of more than one class, such as tight after loose, looks uneven.
      if (std::abs(static_cast<int>(cls) - static_cast<int>(node.fitness)) > 1) total += 100.0f;
      Candidate& slot = best[cls];
      if (!slot.set || total < slot.total) slot = Candidate{true, total, index, r};
    }
    active.swap(kept);
    for (std::uint8_t cls = 0; cls < 4; ++cls) {
      const Candidate& cand = best[cls];
      if (!cand.set) continue;
      // This reference dies when the arena grows below, so all it provides is read before the
      // push.
      const ActiveNode& from = arena[cand.from];
      ActiveNode next;
      next.previous = cand.from;
      next.item = b;
      next.next_item = next_line_item(items, b);
      next.line = from.line + 1;
      next.fitness = cls;
      next.demerits = cand.total;
      next.ratio = std::max(cand.ratio, -1.0f);
      // Counts hyphenated lines in a row: it saturates at 255 and restarts at 0 after any other
      // break.
      next.hyphenated_lines =
          is_hyphen_break(it) ? static_cast<std::uint8_t>(std::min(from.hyphenated_lines + 1, 255))
                              : 0;
      arena.push_back(next);
      active.push_back(static_cast<std::uint32_t>(arena.size() - 1));
    }
    keep_best_nodes(active, arena);
  }

  std::optional<std::uint32_t> winner;
  for (const std::uint32_t index : active) {
    const ActiveNode& node = arena[index];
    // Only a node breaking at the last item has set the whole paragraph.
    if (!node.item || *node.item != n - 1) continue;
    if (!winner || node.demerits < arena[*winner].demerits) winner = index;
  }
  if (!winner) return std::nullopt;
  PassResult result;
  result.demerits = arena[*winner].demerits;
  // The chain runs from the last line to the first, hence the reversal afterwards.
  for (std::optional<std::uint32_t> k = winner; k && arena[*k].item; k = arena[*k].previous) {
    result.breaks.push_back({*arena[*k].item, arena[*k].ratio});
  }
  std::reverse(result.breaks.begin(), result.breaks.end());
  return result;
}

// A tab's width depends on where it falls in the line, which the prefix sums of the optimal search
// cannot express, so tabs go to first fit.
std::vector<LineRange> break_lines(const BreakContext& c, SlotSearch& slots) {
  if (c.tabs) {
    const TabStopList list = make_tab_stop_list(c.tab_stops, c.tab_interval);
    return break_lines_first_fit(
        c, slots, [&](float x) { return next_tab_stop(list, x); },
        [&](std::uint64_t start, std::uint64_t end, char32_t ch) -> std::optional<float> {
          // Without shaping, text at a decimal stop is aligned by its end, as at a right stop.
          if (c.shaped == nullptr) return std::nullopt;
          return find_char_advance(*c.shaped, start, end, ch);
        });
  }
  // The first pass that succeeds wins, even if a later one could give lower demerits.
  for (const OptimalPass& pass : optimal_passes) {
    if (std::optional<PassResult> r = optimal_breaks(c, slots, pass)) {
      return lines_from_breaks(c.items, r->breaks);
    }
  }
  return break_lines_first_fit(
      c, slots, no_tab_stop,
      [](std::uint64_t, std::uint64_t, char32_t) -> std::optional<float> { return std::nullopt; });
}

// For "ab cd" broken at the space, the first line has start 0, end 2 and next 3: the space belongs
// to neither line but is skipped by `next`.
std::vector<LineRange> lines_from_breaks(std::span<const BreakItem> items,
                                         std::span<const BreakChoice> breaks) {
  const std::size_t n = items.size();
  std::vector<LineRange> lines;
  lines.reserve(breaks.size());
  std::size_t i = first_item(items);
  for (const BreakChoice& choice : breaks) {
    const std::size_t a = choice.item;
    if (a >= n) break;  // not a break of these items
    LineRange line;
    // After a break that consumed the rest of the items there is no item `i`, so the line starts
    // at its break.
    line.start = i < n ? items[i].start : items[a].start;
    std::size_t j = a;
    while (j > i && is_discardable(items[j - 1])) --j;
    // The end never precedes the start, so an empty line has an empty range.
    line.end = std::max(line.start, items[j].start);
    const std::size_t k = next_line_item(items, a);
    line.next = k < n ? items[k].start : items[a].end;
    // A line without elasticity is set at its natural width.
    line.ratio = std::fabs(choice.ratio) < unbounded_ratio ? choice.ratio : 0.0f;
    line.hyphenated = is_hyphen_break(items[a]) ? 1 : 0;
    line.forced = is_forced(items[a]) ? 1 : 0;
    lines.push_back(line);
    i = k;
  }
  return lines;
}

// Gives the run's glyphs for a part of it, in the run's own order. Copying is enough unless a cut
// falls where the shaper marked the glyphs as depending on their neighbours; then the part is
// shaped anew with the run's face and options.
std::vector<ShapedGlyph> reshape_range(std::string_view text, const ShapedRun& run,
                                       std::uint64_t start, std::uint64_t end) {
  const std::uint64_t s = std::max(start, run.start);
  const std::uint64_t e = std::min(end, run.end);
  if (s >= e) return {};
  const auto copy = [&] {
    std::vector<ShapedGlyph> out;
    for (const ShapedGlyph& g : run.glyphs) {
      if (g.text_position >= s && g.text_position < e) out.push_back(g);
    }
    return out;
  };
  if (start <= run.start && end >= run.end) return copy();
  const auto unsafe_at = [&](std::uint64_t p) {
    return std::any_of(run.glyphs.begin(), run.glyphs.end(), [&](const ShapedGlyph& g) {
      return g.text_position == p && g.unsafe_to_break;
    });
  };
  // The end is checked only when it cuts the run. Without a face, or with text shorter than the
  // range, the copied glyphs have to do.
  if ((unsafe_at(s) || (end < run.end && unsafe_at(e))) && run.face && e <= text.size()) {
    return shape_range(text, s, e, *run.face, run.options, run.bidi_level, run.size);
  }
  return copy();
}

// Built once, on first use, and shared between threads. A failure is final: later calls return
// null as well. The iterator carries its own text and position, so it must be cloned before
// iterating.
const icu::BreakIterator* init_line_segmenter() {
  static std::once_flag once;
  static std::unique_ptr<icu::BreakIterator> shared;
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::getRoot();
    locale.setKeywordValue("lb", "strict", status);
    if (U_FAILURE(status)) return;
    shared.reset(icu::BreakIterator::createLineInstance(locale, status));
    if (U_FAILURE(status)) shared.reset();
  });
  return shared.get();
}

}  // namespace text
