#include "text/line_assembly.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <hb.h>

#include "text/detail/utf8.h"
#include "text/shape.h"

namespace text {
namespace {

constexpr char32_t tab_char = 0x0009;
constexpr std::size_t max_leader_glyphs = 4096;

// Spaces that justification stretches. U+2007 (figure space) and U+202F (narrow no-break
// space) keep their width: they hold digits and units together at a fixed distance.
bool is_stretchable_space(char32_t c) {
  return c == 0x0020 || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
         (c >= 0x2008 && c <= 0x200A) || c == 0x205F || c == 0x3000;
}

// One shaped run cut to a line.
struct LineRun {
  std::vector<ShapedGlyph> glyphs;
  std::size_t run = 0;  // index into ShapedText::runs
  std::uint64_t start = 0, end = 0;
  std::uint8_t level = 0;
};

struct LeaderRequest {
  std::size_t run = 0;
  std::uint64_t text_start = 0;        // the run's text on this line starts here
  float x_start = 0.0f, x_end = 0.0f;  // from the line's content start
  std::uint32_t leader = 0;
};

// How a line is placed in its slot: modes 0 to 3 are justified placements (offset 0), 4 left,
// 5 centred, 6 right.
struct Placement {
  std::uint8_t mode = 4;
  bool justified = false;
};

Placement placement_of(TextAlign align, bool last, bool forced) {
  const auto v = static_cast<std::uint8_t>(align);
  if (v > 6) return {4, false};  // not a value of the enum: treat as Start
  if (v >= 4) return {v, false};
  if (v == 3) return {static_cast<std::uint8_t>(last ? 4 : 3), true};
  if (!last && !forced) return {v, true};
  return {static_cast<std::uint8_t>(v + 4), !forced};
}

// Scratch lists kept across the lines of a paragraph so that a line costs no allocation beyond
// its cut glyphs and its output.
struct Scratch {
  std::vector<LineRun> runs;
  std::vector<std::size_t> order;  // visual order, indices into runs
  std::vector<LeaderRequest> leaders;
  std::vector<std::uint64_t> offsets;
  std::string hyphen;
  std::vector<std::vector<ShapedGlyph>> spare;  // glyph lists of earlier lines, for reuse
  std::vector<std::uint64_t> line_bounds;       // grapheme boundaries of the current line
  bool line_bounds_ready = false;
};

class Assembler {
 public:
  Assembler(const AssemblyInput& in, TextLayout& layout)
      : in_(in), style_(in.style), shaped_(in.shaped), text_(in.shaped.text), layout_(layout) {
    tabs_ = make_tab_stop_list(style_.tab_stops, style_.tab_interval);
    desired_spacing_ = std::fmax(style_.word_spacing, 0.01f);
    largest_size_ = std::fmax(in.largest_size, 1.0f);
    if (std::isnan(in.largest_size)) largest_size_ = 1.0f;
    run_order_.reserve(shaped_.runs.size());
    for (std::size_t r = 1; r < shaped_.runs.size(); ++r) {
      const ShapedRun& a = shaped_.runs[r - 1];
      const ShapedRun& b = shaped_.runs[r];
      runs_follow_text_ = runs_follow_text_ && a.start <= b.start && a.end <= b.end;
    }
    for (const ShapedRun& run : shaped_.runs) {
      bool up = true, down = true;
      for (std::size_t i = 1; i < run.glyphs.size(); ++i) {
        up = up && run.glyphs[i].text_position >= run.glyphs[i - 1].text_position;
        down = down && run.glyphs[i].text_position <= run.glyphs[i - 1].text_position;
      }
      run_order_.push_back(up ? 1 : down ? -1 : 0);
    }
  }

  std::optional<std::uint64_t> run() {
    const std::size_t n = in_.lines.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i >= in_.slots.size() || !in_.slots[i].found) return i;
      assemble(i);
    }
    return std::nullopt;
  }

 private:
  bool has_drop_cap() const { return in_.drop_cap_end > 0; }

  // A glyph run with the shaped run's font, span, size, scale and its span's colour (0 for a
  // span index out of range), without glyphs yet.
  GlyphRun glyph_run_of(const ShapedRun& run, bool rtl) const {
    GlyphRun gr;
    gr.font = run.font;
    gr.span = run.span_index;
    gr.size = run.size;
    gr.horizontal_scale = run.horizontal_scale;
    gr.color = run.span_index < shaped_.spans.size() ? shaped_.spans[run.span_index].color : 0;
    gr.rtl = rtl;
    return gr;
  }

  // The character a glyph stands for; 0 for glyphs past the line's content (the hyphen).
  char32_t glyph_char(const ShapedGlyph& g, std::uint64_t line_end) const {
    if (g.text_position >= line_end || g.text_position >= text_.size()) return 0;
    return detail::decode_utf8(text_, g.text_position).c;
  }

  void assemble(std::size_t index);
  void cut_runs(const LineRange& line);
  void cut_glyphs(std::size_t r, std::uint64_t start, std::uint64_t end,
                  std::vector<ShapedGlyph>& out) const;
  void add_hyphen(const ShapedRun& run, LineRun& lr, std::uint64_t line_end);
  void visual_order();
  float resolve_tabs(std::uint64_t line_end);
  void place_runs(LayoutLine& out, const LineRange& line, float line_x, float baseline);
  void place_leaders(LayoutLine& out, float line_x, float baseline);
  void place_drop_cap(LayoutLine& out);

  const AssemblyInput& in_;
  const TextStyle& style_;
  const ShapedText& shaped_;
  std::string_view text_;
  TextLayout& layout_;
  TabStopList tabs_;
  float desired_spacing_ = 1.0f;
  float largest_size_ = 1.0f;
  std::vector<signed char> run_order_;  // per shaped run: glyph offsets ascending 1, descending -1
  bool runs_follow_text_ = true;        // starts and ends ascend, as itemisation makes them
  Scratch s_;
};

// reshape_range's cut, found by binary search in runs whose glyphs are ordered by text offset (a
// plain scan of the whole run per line would make a long paragraph quadratic). Cuts that need
// shaping again, and runs in no order, go to reshape_range itself.
void Assembler::cut_glyphs(std::size_t r, std::uint64_t start, std::uint64_t end,
                           std::vector<ShapedGlyph>& out) const {
  const ShapedRun& run = shaped_.runs[r];
  out.clear();
  const int order = run_order_[r];
  if (order == 0) {
    out = reshape_range(text_, run, start, end);
    return;
  }
  const std::uint64_t s = std::max(start, run.start);
  const std::uint64_t e = std::min(end, run.end);
  if (s >= e) return;
  const std::vector<ShapedGlyph>& g = run.glyphs;
  // The index range of the glyphs whose offset lies in [a, b).
  const auto range_of = [&](std::uint64_t a,
                            std::uint64_t b) -> std::pair<std::size_t, std::size_t> {
    const auto first_at_or_past = [&](std::uint64_t p) {
      return static_cast<std::size_t>(
          std::partition_point(g.begin(), g.end(),
                               [&](const ShapedGlyph& x) { return x.text_position < p; }) -
          g.begin());
    };
    const auto first_before = [&](std::uint64_t p) {
      return static_cast<std::size_t>(
          std::partition_point(g.begin(), g.end(),
                               [&](const ShapedGlyph& x) { return x.text_position >= p; }) -
          g.begin());
    };
    if (order > 0) return {first_at_or_past(a), first_at_or_past(b)};
    return {first_before(b), first_before(a)};
  };
  const auto unsafe_at = [&](std::uint64_t p) {
    const auto [i, j] = range_of(p, p + 1);
    for (std::size_t k = i; k < j; ++k) {
      if (g[k].unsafe_to_break) return true;
    }
    return false;
  };
  const bool whole = start <= run.start && end >= run.end;
  if (!whole && (unsafe_at(s) || (end < run.end && unsafe_at(e))) && run.face &&
      e <= text_.size()) {
    out = reshape_range(text_, run, start, end);
    return;
  }
  const auto [i, j] = range_of(s, e);
  out.assign(g.begin() + static_cast<std::ptrdiff_t>(i),
             g.begin() + static_cast<std::ptrdiff_t>(j));
}

void Assembler::cut_runs(const LineRange& line) {
  for (LineRun& lr : s_.runs) s_.spare.push_back(std::move(lr.glyphs));
  s_.runs.clear();
  const std::uint64_t limit = std::max(line.start, line.end);
  // Runs in text order are searched from the first that ends after the line's start and no
  // further than its end: every line visiting every run would make a paragraph of many runs
  // quadratic.
  std::size_t r = 0;
  if (runs_follow_text_) {
    r = static_cast<std::size_t>(
        std::partition_point(shaped_.runs.begin(), shaped_.runs.end(),
                             [&](const ShapedRun& run) { return run.end <= line.start; }) -
        shaped_.runs.begin());
  }
  for (; r < shaped_.runs.size(); ++r) {
    const ShapedRun& run = shaped_.runs[r];
    if (runs_follow_text_ && run.start >= limit) break;
    if (!(line.start < run.end && run.start < limit)) continue;
    LineRun lr;
    lr.run = r;
    lr.start = std::max(run.start, line.start);
    lr.end = std::min(run.end, line.end);
    lr.level = run.bidi_level;
    if (!s_.spare.empty()) {
      lr.glyphs = std::move(s_.spare.back());
      s_.spare.pop_back();
    }
    cut_glyphs(r, line.start, line.end, lr.glyphs);
    if (line.hyphenated != 0 && run.start < line.end && line.end <= run.end) {
      add_hyphen(run, lr, line.end);
    }
    // A run that keeps no glyph on this line (the line is empty inside it) draws nothing and
    // must not hide the line's caret box.
    if (lr.glyphs.empty()) {
      s_.spare.push_back(std::move(lr.glyphs));
      continue;
    }
    s_.runs.push_back(std::move(lr));
  }
}

void Assembler::add_hyphen(const ShapedRun& run, LineRun& lr, std::uint64_t line_end) {
  if (!run.face || !run.font) return;
  const char32_t hyphen = face_maps_char(*run.font, U'\u2010') ? U'\u2010' : U'-';
  s_.hyphen.clear();
  detail::append_utf8(s_.hyphen, hyphen);
  std::vector<ShapedGlyph> glyphs =
      shape_range(s_.hyphen, 0, s_.hyphen.size(), *run.face, run.options, run.bidi_level, run.size);
  for (ShapedGlyph& g : glyphs) {
    g.text_position = line_end;
    g.unsafe_to_break = false;
  }
  // Right to left, the hyphen ends the word at its left.
  if (run.bidi_level % 2 == 1) {
    lr.glyphs.insert(lr.glyphs.begin(), glyphs.begin(), glyphs.end());
  } else {
    lr.glyphs.insert(lr.glyphs.end(), glyphs.begin(), glyphs.end());
  }
}

// UAX #9 rule L2 over whole runs: from the highest level down to the lowest odd one, every
// maximal sequence of runs at that level or above is reversed.
void Assembler::visual_order() {
  s_.order.clear();
  for (std::size_t i = 0; i < s_.runs.size(); ++i) s_.order.push_back(i);
  if (s_.runs.empty()) return;
  std::uint8_t highest = 0;
  std::uint8_t lowest_odd = 0xFF;
  for (const LineRun& lr : s_.runs) {
    highest = std::max(highest, lr.level);
    if (lr.level % 2 == 1) lowest_odd = std::min(lowest_odd, lr.level);
  }
  if (lowest_odd == 0xFF) return;
  for (int level = highest; level >= lowest_odd; --level) {
    std::size_t i = 0;
    while (i < s_.order.size()) {
      if (s_.runs[s_.order[i]].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < s_.order.size() && s_.runs[s_.order[j]].level >= level) ++j;
      std::reverse(s_.order.begin() + static_cast<std::ptrdiff_t>(i),
                   s_.order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
}

// Walks the runs in visual order, gives every tab the advance that brings the text after it to
// its stop, records leaders, and returns the line's width.
float Assembler::resolve_tabs(std::uint64_t line_end) {
  s_.leaders.clear();
  float pen = 0.0f;
  const std::size_t nr = s_.order.size();
  for (std::size_t k = 0; k < nr; ++k) {
    LineRun& lr = s_.runs[s_.order[k]];
    for (std::size_t j = 0; j < lr.glyphs.size(); ++j) {
      ShapedGlyph& g = lr.glyphs[j];
      if (glyph_char(g, line_end) != tab_char) {
        pen += g.advance;
        continue;
      }
      TabStopList::Stop stop{TabStop::align_left, 0.0f, TabStop::no_leader};
      bool explicit_stop = false;
      for (const TabStopList::Stop& t : tabs_.stops) {
        if (t.position > pen + 0.01f) {
          stop = t;
          explicit_stop = true;
          break;
        }
      }
      if (!explicit_stop) {
        const float last = tabs_.stops.empty() ? 0.0f : tabs_.stops.back().position;
        const float from = std::isnan(pen) ? last : std::max(pen, last);
        stop.position = tabs_.interval * (std::floor(from / tabs_.interval) + 1.0f);
      }
      const bool decimal = stop.align < TabStop::align_left;
      // The text the stop aligns: up to the next tab, or for a decimal stop up to its character.
      float measured = 0.0f;
      bool done = false;
      for (std::size_t k2 = k; k2 < nr && !done; ++k2) {
        const LineRun& m = s_.runs[s_.order[k2]];
        for (std::size_t j2 = (k2 == k ? j + 1 : 0); j2 < m.glyphs.size(); ++j2) {
          const char32_t c = glyph_char(m.glyphs[j2], line_end);
          if (c == tab_char || (decimal && c == stop.align)) {
            done = true;
            break;
          }
          measured += m.glyphs[j2].advance;
        }
      }
      float target = stop.position;
      if (stop.align == TabStop::align_center) {
        target = stop.position - measured * 0.5f;
      } else if (stop.align == TabStop::align_right || decimal) {
        target = stop.position - measured;
      }
      g.advance = std::fmax(target - pen, 0.0f);
      if (stop.leader != TabStop::no_leader) {
        s_.leaders.push_back({lr.run, lr.start, pen, pen + g.advance, stop.leader});
      }
      pen += g.advance;
    }
  }
  return pen;
}

void Assembler::place_runs(LayoutLine& out, const LineRange& line, float line_x, float baseline) {
  s_.line_bounds_ready = false;
  float pen = line_x;
  out.runs.reserve(s_.order.size() + s_.leaders.size());
  for (const std::size_t index : s_.order) {
    const LineRun& lr = s_.runs[index];
    const ShapedRun& run = shaped_.runs[lr.run];
    const bool rtl = lr.level % 2 == 1;
    const bool span_valid = run.span_index < shaped_.spans.size();
    GlyphRun gr = glyph_run_of(run, rtl);
    gr.glyphs.reserve(lr.glyphs.size());
    const float run_x = pen;
    for (const ShapedGlyph& g : lr.glyphs) {
      gr.glyphs.push_back({g.text_position, g.glyph_id, pen + g.x_offset,
                           baseline + run.baseline_offset + g.y_offset, g.advance});
      pen += g.advance;
    }
    const float run_end_x = pen;

    // Grapheme boxes, cluster by cluster in glyph (visual) order.
    s_.offsets.clear();
    for (const ShapedGlyph& g : lr.glyphs) s_.offsets.push_back(g.text_position);
    std::sort(s_.offsets.begin(), s_.offsets.end());
    s_.offsets.erase(std::unique(s_.offsets.begin(), s_.offsets.end()), s_.offsets.end());
    const std::vector<PositionedGlyph>& pg = gr.glyphs;
    for (std::size_t a = 0; a < pg.size();) {
      const std::uint64_t c = pg[a].cluster;
      float x0 = pg[a].x;
      float x1 = pg[a].x + pg[a].advance;
      std::size_t b = a + 1;
      for (; b < pg.size() && pg[b].cluster == c; ++b) {
        x0 = std::min(x0, pg[b].x);
        x1 = std::max(x1, pg[b].x + pg[b].advance);
      }
      a = b;
      // The hyphen, past both the run's and the line's content, has no text to box.
      if (c >= lr.end && c >= line.end && c != lr.start) continue;
      const auto next = std::upper_bound(s_.offsets.begin(), s_.offsets.end(), c);
      std::uint64_t end =
          next != s_.offsets.end() ? std::min<std::uint64_t>(*next, lr.end) : lr.end;
      end = std::max(end, c);
      // Several characters in one cluster (a ligature, a base with marks): split it at the
      // grapheme boundaries inside it. The line's boundaries are found once, on first need.
      std::size_t pieces = 1;
      std::size_t first_inner = 0;
      if (c < text_.size() && end > c + detail::decode_utf8(text_, c).length) {
        if (!s_.line_bounds_ready) {
          const std::size_t from = std::min<std::size_t>(line.start, text_.size());
          const std::size_t to = std::clamp<std::size_t>(line.end, from, text_.size());
          s_.line_bounds = grapheme_boundaries(text_.substr(from, to - from));
          for (std::uint64_t& bound : s_.line_bounds) bound += from;
          s_.line_bounds_ready = true;
        }
        const auto lo = std::upper_bound(s_.line_bounds.begin(), s_.line_bounds.end(), c);
        const auto hi = std::lower_bound(lo, s_.line_bounds.end(), end);
        first_inner = static_cast<std::size_t>(lo - s_.line_bounds.begin());
        pieces = static_cast<std::size_t>(hi - lo) + 1;
      }
      const float w = (x1 - x0) / static_cast<float>(pieces);
      const auto piece_range = [&](std::size_t i) -> std::pair<std::uint64_t, std::uint64_t> {
        const std::uint64_t a = i == 0 ? c : s_.line_bounds[first_inner + i - 1];
        const std::uint64_t b = i + 1 == pieces ? end : s_.line_bounds[first_inner + i];
        return {a, b};
      };
      if (!rtl) {
        for (std::size_t i = 0; i < pieces; ++i) {
          const auto [s, e] = piece_range(i);
          out.graphemes.push_back(
              {s, e, x0 + w * static_cast<float>(i), x0 + w * static_cast<float>(i + 1), false});
        }
      } else {
        // Logical grapheme i sits at the cluster's right end; emitted left to right.
        for (std::size_t i = pieces; i-- > 0;) {
          const auto [s, e] = piece_range(i);
          out.graphemes.push_back(
              {s, e, x1 - w * static_cast<float>(i + 1), x1 - w * static_cast<float>(i), true});
        }
      }
    }

    if (span_valid && run.font) {
      const TextSpan& span = shaped_.spans[run.span_index];
      const float scale = run.size / run.font->units_per_em;
      const auto decorate = [&](float position, float thickness, LineDecoration::Kind kind) {
        const float t = scale * thickness;
        out.decorations.push_back({run_x, run_end_x,
                                   baseline + t * 0.5f - scale * position + run.baseline_offset, t,
                                   span.color, kind});
      };
      if (span.underline) {
        decorate(run.font->underline_position, run.font->underline_thickness,
                 LineDecoration::Kind::Underline);
      }
      if (span.strikethrough) {
        decorate(run.font->strikeout_position, run.font->strikeout_thickness,
                 LineDecoration::Kind::Strikethrough);
      }
    }
    out.runs.push_back(std::move(gr));
  }
}

void Assembler::place_leaders(LayoutLine& out, float line_x, float baseline) {
  for (const LeaderRequest& req : s_.leaders) {
    const ShapedRun& run = shaped_.runs[req.run];
    if (!run.font || !run.font->face) continue;
    const char32_t c = req.leader;
    if (c > 0x10FFFF || !face_maps_char(*run.font, c)) continue;
    const VariedFace& face = *run.font->face;
    const std::uint32_t glyph = face.face().glyph_for_char(c);
    // The face's engine font is unscaled at the instance's coordinates: font units there.
    const float units = static_cast<float>(hb_font_get_glyph_h_advance(face.hb_font(), glyph));
    const float width = units * run.size / run.font->units_per_em * run.horizontal_scale;
    if (!(width >= 0.05f * run.size) || !std::isfinite(width)) continue;
    GlyphRun gr = glyph_run_of(run, false);
    const float limit = req.x_end + line_x - width * 0.5f;
    float x = req.x_start + line_x + width * 0.5f;
    while (x + width <= limit && gr.glyphs.size() < max_leader_glyphs) {
      gr.glyphs.push_back({req.text_start, glyph, x, baseline + run.baseline_offset, width});
      x += width;
    }
    out.runs.push_back(std::move(gr));
  }
}

void Assembler::place_drop_cap(LayoutLine& out) {
  const std::uint64_t lines = in_.drop_cap_lines;
  const LineSlot& first = in_.slots[0];
  float baseline = first.baseline;
  if (lines >= 1) {
    const std::uint64_t last = lines - 1;
    if (last < in_.lines.size() && last < in_.slots.size() && in_.slots[last].found &&
        in_.slots[last].slot == first.slot) {
      baseline = in_.slots[last].baseline;
    } else {
      baseline = first.baseline + static_cast<float>(last) * in_.search.default_metrics.height;
    }
  }
  float pen = first.x0 + style_.start_indent;
  std::vector<GlyphRun> runs;
  std::vector<GraphemeBox> boxes;
  for (const ShapedRun& run : shaped_.runs) {
    if (run.start >= in_.drop_cap_end) continue;
    const std::vector<ShapedGlyph> glyphs = reshape_range(text_, run, 0, in_.drop_cap_end);
    GlyphRun gr = glyph_run_of(run, run.bidi_level % 2 == 1);
    gr.glyphs.reserve(glyphs.size());
    const float x0 = pen;
    for (const ShapedGlyph& g : glyphs) {
      gr.glyphs.push_back({g.text_position, g.glyph_id, pen + g.x_offset,
                           baseline + g.y_offset + run.baseline_offset, g.advance});
      pen += g.advance;
    }
    boxes.push_back({run.start, std::min(run.end, in_.drop_cap_end), x0, pen, gr.rtl});
    runs.push_back(std::move(gr));
  }
  out.runs.insert(out.runs.begin(), std::make_move_iterator(runs.begin()),
                  std::make_move_iterator(runs.end()));
  out.graphemes.insert(out.graphemes.begin(), boxes.begin(), boxes.end());
}

void Assembler::assemble(std::size_t index) {
  const LineRange& line = in_.lines[index];
  const LineSlot& slot = in_.slots[index];
  const bool last = index + 1 == in_.lines.size();

  float indent = (index == 0 ? style_.first_line_indent : 0.0f) + style_.start_indent;
  if (has_drop_cap() && index < in_.drop_cap_lines) indent += in_.drop_cap_width;
  const float available = std::fmax(slot.x1 - slot.x0 - indent - style_.end_indent, 1.0f);

  const Placement place = placement_of(style_.align, last, line.forced != 0);
  const float ratio = place.justified ? line.ratio : 0.0f;

  cut_runs(line);

  // Word spaces: stretched towards word_spacing_max or shrunk towards word_spacing_min.
  const float span_of_ratio = ratio >= 0.0f
                                  ? std::fmax(style_.word_spacing_max - desired_spacing_, 0.0f)
                                  : std::fmax(desired_spacing_ - style_.word_spacing_min, 0.0f);
  const float factor = desired_spacing_ + ratio * span_of_ratio;
  float width = 0.0f;
  for (LineRun& lr : s_.runs) {
    for (ShapedGlyph& g : lr.glyphs) {
      if (is_stretchable_space(glyph_char(g, line.end))) g.advance *= factor;
      width += g.advance;
    }
  }

  visual_order();

  // Letter spacing takes the slack that word spaces could not.
  if (place.justified && style_.letter_spacing_max > 0.0f && width < available - 0.01f) {
    std::size_t clusters = 0;
    for (const LineRun& lr : s_.runs) {
      for (std::size_t j = 0; j < lr.glyphs.size(); ++j) {
        if (j == 0 || lr.glyphs[j].text_position != lr.glyphs[j - 1].text_position) ++clusters;
      }
    }
    if (clusters >= 2) {
      const float extra = std::fmin((available - width) / static_cast<float>(clusters - 1),
                                    largest_size_ * style_.letter_spacing_max);
      ShapedGlyph* last_glyph = nullptr;
      for (const std::size_t k : s_.order) {
        LineRun& lr = s_.runs[k];
        for (std::size_t j = 0; j < lr.glyphs.size(); ++j) {
          if (j + 1 == lr.glyphs.size() ||
              lr.glyphs[j + 1].text_position != lr.glyphs[j].text_position) {
            lr.glyphs[j].advance += extra;
          }
        }
        if (!lr.glyphs.empty()) last_glyph = &lr.glyphs.back();
      }
      if (last_glyph != nullptr) last_glyph->advance -= extra;
    }
  }

  width = resolve_tabs(line.end);

  float offset = 0.0f;
  if (place.mode == 4) {
    offset = 0.0f;
  } else if (place.mode == 5) {
    offset = (available - width) * 0.5f;
  } else if (place.mode == 6) {
    offset = available - width;
  }
  const float content_x = slot.x0 + indent;
  const float line_x = content_x + offset;

  LayoutLine out;
  out.text_start = line.start;
  out.text_end = line.end;
  out.next_start = line.next;
  if (slot.slot < in_.search.column_slots.size()) {
    out.frame = in_.search.column_slots[slot.slot].frame;
    out.column = in_.search.column_slots[slot.slot].column;
  }
  out.slot_x = slot.x0;
  out.slot_width = slot.x1 - slot.x0;
  out.baseline = slot.baseline;
  const LineMetrics& m =
      index < in_.search.metrics.size() ? in_.search.metrics[index] : in_.search.default_metrics;
  out.ascent = m.ascent;
  out.descent = m.descent;
  out.justify_ratio = ratio;
  out.hyphenated = line.hyphenated != 0;
  out.rtl = shaped_.base_level % 2 == 1;

  if (s_.runs.empty()) {
    // The caret of an empty line, measured from the content start: the alignment is applied
    // here, as there is no text to offset.
    float x = content_x;
    if (place.mode == 5) {
      x = content_x + available * 0.5f;
    } else if (place.mode == 6 || out.rtl) {
      x = content_x + available;
    }
    out.graphemes.push_back({line.start, line.start, x, x, out.rtl});
  } else {
    place_runs(out, line, line_x, slot.baseline);
    place_leaders(out, line_x, slot.baseline);
  }

  if (index == 0 && has_drop_cap()) place_drop_cap(out);
  layout_.lines.push_back(std::move(out));
}

}  // namespace

std::optional<std::uint64_t> assemble_lines(const AssemblyInput& input, TextLayout& layout) {
  Assembler assembler(input, layout);
  return assembler.run();
}

}  // namespace text
