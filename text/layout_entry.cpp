/*
 * Lays a text out as one paragraph and then moves the finished lines to their anchor. layout_text
 * drives the work: it clamps a copy of the style, turns a single frame into column slots, and has
 * flow_paragraph append lines to the TextLayout. The later steps read or shift layout.lines in
 * place, so they can run only after the flow. They tie a line to its column by the frame and
 * column indices stored in both the line and the slot.
 */
#include "text/layout_entry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "geometry/path.h"
#include "text/line_slot.h"

namespace text {
namespace {

// NaN is tested first because std::clamp compares with <, which is false for NaN, and so would
// hand the NaN back. Infinities need no such test: they land on lo or hi.
float clamp_or(float value, float lo, float hi, float if_nan) {
  if (std::isnan(value)) return if_nan;
  return std::clamp(value, lo, hi);
}

void clamp_span(TextSpan& span) {
  // Variation values have no range or default here, so an entry with NaN is dropped whole instead
  // of being replaced.
  std::erase_if(span.variations, [](const SpanVariation& v) { return std::isnan(v.value); });
  span.size = clamp_or(span.size, 0.1f, 10000.0f, 12.0f);
  span.tracking = clamp_or(span.tracking, -10000.0f, 10000.0f, 0.0f);
  span.baseline_shift = clamp_or(span.baseline_shift, -100000.0f, 100000.0f, 0.0f);
  span.horizontal_scale = clamp_or(span.horizontal_scale, 0.01f, 100.0f, 1.0f);
}

constexpr double kFrameLimit = 1e8;

// Not NaN, and within ±1e8.
bool within_limit(double v) {
  // Any comparison with NaN is false, so NaN fails here without a test of its own.
  return std::abs(v) <= kFrameLimit;
}

// Negative values become 0 and an infinite one 1e8, so the arithmetic on gaps and insets stays
// finite.
double clamp_frame_value(float value) {
  return std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, kFrameLimit);
}

}  // namespace

TextFrame layout_frame(double top) {
  TextFrame frame;
  // Bottom equals top, so the rectangle has no height. Only open_bottom gets it past the height
  // test in prepare_column_slots.
  frame.shape = FrameRect{0.0, top, 1000000.0, top};
  frame.column_gap = 12.0f;
  frame.inset = 0.0f;
  frame.columns = 1;
  frame.open_bottom = true;
  frame.vertical_align = VerticalAlign::Top;
  return frame;
}

std::vector<ColumnSlot> prepare_column_slots(std::span<const TextFrame> frames) {
  std::vector<ColumnSlot> slots;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const TextFrame& frame = frames[f];
    FrameRect box;
    std::optional<std::vector<Edge>> outline;
    const bool rectangle = std::holds_alternative<FrameRect>(frame.shape);
    if (rectangle) {
      box = std::get<FrameRect>(frame.shape);
    } else {
      const geometry::Path& path = std::get<geometry::Path>(frame.shape);
      const geometry::Rect b = geometry::bounding_box(path);
      box = {b.x0, b.y0, b.x1, b.y1};
      outline = flatten_to_segments(path);
    }
    const double gap = clamp_frame_value(frame.column_gap);
    const double inset = clamp_frame_value(frame.inset);
    // Taking min and max first lets a rectangle be given with its corners in either order; the
    // inset then moves each side inwards.
    const double left = std::min(box.x0, box.x1) + inset;
    const double right = std::max(box.x0, box.x1) - inset;
    const double top = std::min(box.y0, box.y1) + inset;
    const double bottom = std::max(box.y0, box.y1) - inset;
    if (!within_limit(left) || !within_limit(right) || !within_limit(top) ||
        !within_limit(bottom)) {
      continue;
    }
    // An inset of half the width or more uses the frame up: 100 wide with an inset of 50 leaves 0
    // and yields no slot.
    if (right - left <= 0.0 || (bottom <= top && !frame.open_bottom)) continue;
    const std::uint32_t n = std::max<std::uint32_t>(frame.columns, 1);
    // The n columns share what the n - 1 gaps leave: 300 wide, 3 columns and a gap of 12 give (300
    // - 24) / 3 = 92, with columns starting at 0, 104 and 208 from the left. When the gaps exceed
    // the width the floor of 1 applies, and later columns then lie beyond the right edge.
    const double w = std::max((right - left - (n - 1) * gap) / n, 1.0);
    std::vector<std::vector<Edge>> exclusions;
    for (const geometry::Path& exclusion : frame.exclusions) {
      const geometry::Rect b = geometry::bounding_box(exclusion);
      if (within_limit(b.x0) && within_limit(b.y0) && within_limit(b.x1) && within_limit(b.y1)) {
        exclusions.push_back(flatten_to_segments(exclusion));
      }
    }
    // Only a rectangle can be open downwards; a path keeps the bottom of its bounding box.
    // align_vertically recognises an open slot by this infinity.
    const float slot_bottom = rectangle && frame.open_bottom
                                  ? std::numeric_limits<float>::infinity()
                                  : static_cast<float>(bottom);
    for (std::uint32_t i = 0; i < n; ++i) {
      const double x = left + i * (w + gap);
      if (!std::isfinite(x + w)) break;
      ColumnSlot slot;
      slot.exclusion_edges = exclusions;
      slot.outline_edges = outline;
      // This is the index in the caller's list, counting frames that were skipped, so it can
      // differ from the slot's own position. align_vertically uses it to index the frames.
      slot.frame = f;
      slot.column = i;
      slot.baseline_grid = frame.baseline_grid;
      slot.left = static_cast<float>(x);
      slot.right = static_cast<float>(x + w);
      slot.top = static_cast<float>(top);
      slot.bottom = slot_bottom;
      slots.push_back(std::move(slot));
    }
  }
  return slots;
}

namespace {

// Baseline, glyphs and decorations each hold an absolute y, so all three must move by the same
// amount or the underline would part from its text.
void move_line_down(LayoutLine& line, float dy) {
  line.baseline += dy;
  for (GlyphRun& run : line.runs) {
    for (PositionedGlyph& g : run.glyphs) g.y += dy;
  }
  for (LineDecoration& d : line.decorations) d.y += dy;
}

}  // namespace

void align_vertically(TextLayout& layout, std::span<const TextFrame> frames,
                      std::span<const ColumnSlot> slots) {
  for (const ColumnSlot& slot : slots) {
    if (!std::isfinite(slot.bottom) || slot.frame >= frames.size()) continue;
    const VerticalAlign align = frames[slot.frame].vertical_align;
    if (align == VerticalAlign::Top) continue;
    if (align == VerticalAlign::Justify && layout.overflow) continue;
    // The pointers stay valid because nothing is added to layout.lines while they are in use.
    std::vector<LayoutLine*> lines;
    for (LayoutLine& line : layout.lines) {
      if (line.frame == slot.frame && line.column == slot.column) lines.push_back(&line);
    }
    if (lines.empty()) continue;
    const LayoutLine& last = *lines.back();
    // The free space is measured below the last line's descent, which relies on a column's lines
    // being stored from top to bottom. Text that already reaches past the bottom gives 0 and is
    // not raised.
    const float shift = std::max(slot.bottom - (last.baseline + last.descent), 0.0f);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      float dy = 0.0f;
      if (align == VerticalAlign::Middle) {
        dy = shift / 2.0f;
      } else if (align == VerticalAlign::Bottom) {
        dy = shift;
      } else if (lines.size() > 1) {
        // Justify spreads the space evenly over the gaps between lines: 3 lines with a shift of 30
        // move by 0, 15 and 30. A single line has no gap and stays at the top.
        dy = static_cast<float>(k) * shift / static_cast<float>(lines.size() - 1);
      }
      move_line_down(*lines[k], dy);
    }
  }
}

// The ranges are half open, and a frame without lines keeps the defaults of FrameLines. The range
// runs from a frame's first line to its last, so it is exact only while the lines of one frame are
// contiguous.
std::vector<FrameLines> frame_lines(std::span<const LayoutLine> lines, std::size_t frame_count) {
  std::vector<FrameLines> frames(frame_count);
  std::vector<bool> seen(frame_count, false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LayoutLine& line = lines[i];
    if (line.frame >= frame_count) continue;
    FrameLines& f = frames[line.frame];
    // A separate flag is needed because 0 is a valid first line and cannot stand for "none yet".
    if (!seen[line.frame]) f.first_line = i;
    seen[line.frame] = true;
    f.end_line = i + 1;
    f.bottom = std::max(f.bottom, line.baseline + line.descent);
  }
  return frames;
}

void anchor_lines(std::span<LayoutLine> lines, TextAlign align) {
  if (lines.empty()) return;
  // One ascent is used for all lines, which keeps their spacing: with an ascent of 10, baselines
  // at 110 and 124 become 100 and 114.
  const float a0 = lines.front().ascent;
  for (LayoutLine& line : lines) {
    // Without boxes the line counts as zero wide at slot_x, so every alignment brings slot_x to 0.
    float left = line.slot_x, right = line.slot_x;
    if (!line.graphemes.empty()) {
      left = std::numeric_limits<float>::infinity();
      right = -std::numeric_limits<float>::infinity();
      for (const GraphemeBox& box : line.graphemes) {
        left = std::min(left, box.x0);
        right = std::max(right, box.x1);
      }
    }
    const float w = right - left;
    // Any alignment other than Center and End anchors the left edge. For a line from 40 to 140,
    // Center gives an anchor of -50 and a dx of -90, so the line ends up from -50 to 50.
    const float anchor = align == TextAlign::Center ? -w / 2.0f
                         : align == TextAlign::End  ? -w
                                                    : 0.0f;
    const float dx = anchor - left;
    for (GlyphRun& run : line.runs) {
      for (PositionedGlyph& g : run.glyphs) g.x += dx;
    }
    for (GraphemeBox& box : line.graphemes) box.x0 += dx, box.x1 += dx;
    for (LineDecoration& d : line.decorations) d.x0 += dx, d.x1 += dx;
    line.slot_x += dx;
    move_line_down(line, -a0);
  }
}

TextStyle clamp_layout_style(const TextStyle& source) {
  TextStyle style = source;
  style.hyphenate = false;
  style.single_line_breaking = true;
  for (TabStop& stop : style.tab_stops) {
    stop.position = clamp_or(stop.position, -100000.0f, 100000.0f, 0.0f);
  }
  // The value is read in different units depending on the kind, so range and NaN default differ:
  // 250 becomes 100 when relative and stays 250 otherwise.
  if (style.line_height.kind == LineHeight::Kind::Relative) {
    style.line_height.value = clamp_or(style.line_height.value, 0.0f, 100.0f, 1.2f);
  } else {
    style.line_height.value = clamp_or(style.line_height.value, 0.0f, 100000.0f, 12.0f);
  }
  style.hyphen_penalty = clamp_or(style.hyphen_penalty, -10000.0f, 10000.0f, 50.0f);
  style.start_indent = clamp_or(style.start_indent, -100000.0f, 100000.0f, 0.0f);
  style.end_indent = clamp_or(style.end_indent, -100000.0f, 100000.0f, 0.0f);
  style.first_line_indent = clamp_or(style.first_line_indent, -100000.0f, 100000.0f, 0.0f);
  style.space_before = clamp_or(style.space_before, -100000.0f, 100000.0f, 0.0f);
  style.space_after = clamp_or(style.space_after, -100000.0f, 100000.0f, 0.0f);
  // The lower limit keeps the interval positive; the line assembler divides by the tab list's
  // interval to find the next default stop.
  style.tab_interval = clamp_or(style.tab_interval, 1.0f, 100000.0f, 36.0f);
  // The three word spacings are clamped one by one, so their order is not enforced and the minimum
  // may exceed the maximum. The line assembler floors their differences at 0.
  style.word_spacing_min = clamp_or(style.word_spacing_min, 0.0f, 100.0f, 0.8f);
  style.word_spacing = clamp_or(style.word_spacing, 0.0f, 100.0f, 1.0f);
  style.word_spacing_max = clamp_or(style.word_spacing_max, 0.0f, 100.0f, 1.33f);
  style.letter_spacing_max = clamp_or(style.letter_spacing_max, -10.0f, 10.0f, 0.0f);
  for (TextSpan& span : style.spans) clamp_span(span);
  return style;
}

ParagraphOutcome flow_paragraph(TextLayout& layout, FlowCursor& cursor, float carried,
                                const ParagraphTry& paragraph) {
  // Taken before the first try, which may advance the cursor and append lines; both values are
  // needed to undo that.
  const FlowCursor start = cursor;
  const std::size_t first_line = layout.lines.size();
  RestartState restart;
  ParagraphOutcome outcome = paragraph(cursor, carried, restart, layout);
  // The retry runs without checks, so a paragraph is laid out at most twice.
  if (outcome.kind == ParagraphOutcome::Kind::Restart) {
    // Truncating drops the failed try's lines and with them their shares of the fonts.
    layout.lines.resize(std::min(layout.lines.size(), first_line));
    // The carried space needs no restoring, since each try receives it by value.
    cursor = start;
    restart = {true, outcome.value, false};
    outcome = paragraph(cursor, carried, restart, layout);
  }
  return outcome;
}

TextLayout layout_text(const TextStyle& source, double top, FontRegistry& registry,
                       const HyphenationContext& hyphenation) {
  const TextStyle style = clamp_layout_style(source);
  const TextFrame frame = layout_frame(top);
  const std::span<const TextFrame> frames(&frame, 1);
  // A top that is NaN or beyond ±1e8 leaves this list empty, and the paragraph is then flowed
  // without any slot.
  const std::vector<ColumnSlot> slots = prepare_column_slots(frames);

  TextLayout layout;
  FlowCursor cursor;
  const float carried = 0.0f;
  // The flow updates the cursor in place, so the starting position is copied for start_cursors
  // first.
  const FlowCursor start = cursor;
  const ParagraphOutcome outcome = flow_paragraph(
      layout, cursor, carried,
      [&](FlowCursor& c, float space, const RestartState& restart, TextLayout& into) {
        return layout_paragraph(style, slots, c, space, restart, registry, hyphenation, into);
      });
  if (outcome.kind == ParagraphOutcome::Kind::Overflow) {
    layout.overflow = outcome.value;
    layout.pending_space = 0.0f;
  } else if (outcome.kind == ParagraphOutcome::Kind::Done) {
    // A negative space after the paragraph is in range for the style but is not passed on: -5
    // gives 0.
    layout.pending_space = std::max(style.space_after, 0.0f);
  }
  layout.start_cursors = {{start, carried}};
  layout.end_cursor = cursor;

  // The frame made above is open and aligned at the top, so no line moves here.
  align_vertically(layout, frames, slots);
  // Frame bottoms are taken before anchor_lines raises the lines, so they stay in the frame's
  // coordinates.
  layout.frames = frame_lines(layout.lines, frames.size());
  anchor_lines(layout.lines, style.align);
  return layout;
}

TextStyle plain_text_style(std::string text, float size) {
  // Every field set, defaults too: the two users must lay text out alike whatever the
  // records' defaults become.
  TextStyle style;
  TextSpan span;
  span.family = "Segoe UI";
  span.weight = 400;
  span.width = 100;
  span.slant = 0;
  span.size = size;
  span.tracking = 0.0f;
  span.baseline_shift = 0.0f;
  span.horizontal_scale = 1.0f;
  span.color = 0;
  span.ligatures = true;
  // The length must be read before the text is moved into the style two lines down; a moved-from
  // string has no dependable size.
  span.end = text.size();
  style.text = std::move(text);
  style.line_height = {LineHeight::Kind::Relative, 1.2f};
  style.keep_together = false;
  style.keep_lines_at_end = 1;
  style.keep_lines_at_start = 1;
  style.hyphen_penalty = 50.0f;
  style.hyphen_min_word = 5;
  style.hyphen_min_before = 2;
  style.hyphen_min_after = 2;
  style.hyphen_limit = 3;
  style.hyphenate = true;
  style.hyphenate_capitalized = true;
  style.tab_interval = 36.0f;
  style.word_spacing_min = 0.8f;
  style.word_spacing = 1.0f;
  style.word_spacing_max = 1.33f;
  style.letter_spacing_max = 0.0f;
  style.single_line_breaking = false;
  style.snap_to_grid = false;
  style.direction = BaseDirection::Automatic;
  style.align = TextAlign::Start;
  style.spans.push_back(std::move(span));
  return style;
}

}  // namespace text
