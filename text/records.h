// The records of text layout: the style a caller fills (text, paragraph settings, spans), the
// frame and column slots text flows into, the flow cursor, and the laid-out result with its
// lines, glyph runs, grapheme boxes and decorations. Plain values; glyph runs share their font.
// Coordinates are points, x to the right and y downwards; text positions are byte offsets.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "geometry/path.h"
#include "text/font_instance.h"
#include "text/tag.h"

namespace text {

struct TabStop {
  static constexpr std::uint32_t no_leader = 0xFFFFFFFF;
  static constexpr std::uint32_t align_left = 0x110000;
  static constexpr std::uint32_t align_center = 0x110001;
  static constexpr std::uint32_t align_right = 0x110002;

  std::uint32_t leader = no_leader;  // character repeated across the gap, or no_leader
  std::uint32_t align = align_left;  // a character (decimal tab on it) or one of the three above
  float position = 0.0f;             // from the start of the line's text
};

// Distance between baselines: a multiple of the line's largest font size, or points.
struct LineHeight {
  enum class Kind : std::uint8_t { Relative = 0, Absolute = 1 };
  Kind kind = Kind::Relative;
  float value = 1.2f;
};

enum class BaseDirection : std::uint8_t { Automatic = 0, LeftToRight = 1, RightToLeft = 2 };

enum class TextAlign : std::uint8_t {
  JustifyStart = 0,
  JustifyCenter = 1,
  JustifyEnd = 2,
  JustifyAll = 3,
  Start = 4,
  Center = 5,
  End = 6,
};

struct SpanFeature {
  Tag tag = 0;
  std::uint32_t value = 0;
  friend bool operator==(const SpanFeature&, const SpanFeature&) = default;
};

struct SpanVariation {
  Tag tag = 0;
  float value = 0.0f;
};

// Every cluster of a span with a fixed advance gets this advance, and its line this ascent.
struct FixedAdvance {
  float advance = 0.0f;
  float ascent = 0.0f;
};

struct TextSpan {
  std::string family;
  std::uint16_t weight = 400;             // OpenType scale
  std::uint16_t width = 100;              // percent of normal
  std::uint8_t slant = 0;                 // 0 upright, 1 italic
  std::vector<SpanFeature> features;      // extra OpenType features, in order
  std::vector<SpanVariation> variations;  // axis values in user units, in order
  std::optional<std::string> locale;      // BCP 47
  std::optional<FixedAdvance> fixed_advance;
  float size = 12.0f;           // points
  float tracking = 0.0f;        // thousandths of an em
  float baseline_shift = 0.0f;  // points, positive raises
  float horizontal_scale = 1.0f;
  std::uint32_t color = 0;
  bool ligatures = true;
  bool underline = false;
  bool strikethrough = false;
  bool no_break = false;
  bool optical_kerning = false;
  std::uint8_t position = 0;  // 0 normal, 1 superscript, other values subscript
  std::uint8_t capitals = 0;  // 0 normal, 1 all caps, 2 small caps, 3 all small caps
  std::uint64_t end = 0;      // byte offset where the span ends
};

struct TextStyle {
  std::string text;
  std::vector<TabStop> tab_stops;
  LineHeight line_height;
  bool keep_together = false;
  std::uint8_t keep_lines_at_end = 1;
  std::uint8_t keep_lines_at_start = 1;
  float hyphen_penalty = 50.0f;
  std::uint8_t hyphen_min_word = 0;
  std::uint8_t hyphen_min_before = 0;
  std::uint8_t hyphen_min_after = 0;
  std::uint8_t hyphen_limit = 0;
  bool hyphenate = false;
  bool hyphenate_capitalized = false;
  float start_indent = 0.0f;
  float end_indent = 0.0f;
  float first_line_indent = 0.0f;
  float space_before = 0.0f;
  float space_after = 0.0f;
  float tab_interval = 36.0f;
  float word_spacing_min = 0.8f;
  float word_spacing = 1.0f;
  float word_spacing_max = 1.33f;
  float letter_spacing_max = 0.0f;
  bool drop_cap = false;
  std::uint8_t drop_cap_lines = 0;
  std::uint8_t drop_cap_chars = 0;
  bool single_line_breaking = true;
  bool snap_to_grid = false;
  BaseDirection direction = BaseDirection::Automatic;
  TextAlign align = TextAlign::Start;
  std::vector<TextSpan> spans;
};

enum class VerticalAlign : std::uint8_t { Top = 0, Middle = 1, Bottom = 2, Justify = 3 };

// A rectangle given by two corners in any order.
struct FrameRect {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

struct BaselineGrid {
  float origin = 0.0f;
  float pitch = 0.0f;
};

struct TextFrame {
  std::variant<FrameRect, geometry::Path> shape;
  std::vector<geometry::Path> exclusions;
  std::optional<BaselineGrid> baseline_grid;
  float column_gap = 12.0f;
  float inset = 0.0f;         // on all four sides
  std::uint16_t columns = 1;  // 0 counts as 1
  bool open_bottom = false;   // a rectangle's bottom is unbounded
  VerticalAlign vertical_align = VerticalAlign::Top;
};

struct Edge {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

// One column of a frame as the line placing sees it.
struct ColumnSlot {
  std::vector<std::vector<Edge>> exclusion_edges;  // one list per kept exclusion
  std::optional<std::vector<Edge>> outline_edges;  // a path frame's outline; none for a rectangle
  std::uint64_t frame = 0;
  std::uint64_t column = 0;
  std::optional<BaselineGrid> baseline_grid;
  float left = 0.0f, right = 0.0f, top = 0.0f;
  float bottom = 0.0f;  // +infinity for an open-bottom rectangle
};

struct FlowCursor {
  std::uint32_t started = 0;  // something was placed: the next paragraph gets its space before
  float y = 0.0f;
  std::uint64_t slot = 0;
};

struct PositionedGlyph {
  std::uint64_t cluster = 0;
  std::uint32_t glyph_id = 0;
  float x = 0.0f, y = 0.0f;  // glyph origin
  float advance = 0.0f;
};

struct GlyphRun {
  std::vector<PositionedGlyph> glyphs;
  FontInstanceRef font;
  std::uint64_t span = 0;  // index into the style's spans
  float size = 0.0f;       // effective size
  float horizontal_scale = 1.0f;
  std::uint32_t color = 0;
  bool rtl = false;  // odd bidi level
};

struct GraphemeBox {
  std::uint64_t start = 0, end = 0;
  float x0 = 0.0f, x1 = 0.0f;
  bool rtl = false;
};

struct LineDecoration {
  enum class Kind : std::uint8_t { Underline = 0, Strikethrough = 1 };
  float x0 = 0.0f, x1 = 0.0f;
  float y = 0.0f;  // centre of the stroke
  float thickness = 0.0f;
  std::uint32_t color = 0;
  Kind kind = Kind::Underline;
};

struct LayoutLine {
  std::vector<GlyphRun> runs;  // visual order
  std::vector<GraphemeBox> graphemes;
  std::vector<LineDecoration> decorations;
  std::uint64_t text_start = 0;
  std::uint64_t text_end = 0;  // content end, trailing white space excluded
  std::uint64_t next_start = 0;
  std::uint64_t frame = 0, column = 0;
  float slot_x = 0.0f, slot_width = 0.0f;
  float baseline = 0.0f;
  float ascent = 0.0f, descent = 0.0f;
  float justify_ratio = 0.0f;
  bool hyphenated = false;
  bool rtl = false;
};

struct FrameLines {
  std::uint64_t first_line = 0;
  std::uint64_t end_line = 0;  // one past the last
  float bottom = 0.0f;
};

struct TextLayout {
  std::optional<std::uint64_t> overflow;  // where unplaced text starts
  std::vector<LayoutLine> lines;
  std::vector<FrameLines> frames;
  std::vector<std::pair<FlowCursor, float>> start_cursors;  // cursor and carried space
  FlowCursor end_cursor;
  float pending_space = 0.0f;
};

// Hyphenation exceptions from (language subtag, lower-cased word) to break positions counted in
// characters, and the locale for spans without one.
struct HyphenationContext {
  std::map<std::pair<std::string, std::string>, std::vector<std::uint32_t>> exceptions;
  std::string default_locale;
};

}  // namespace text
