/*
 * Turns a string into measured, wrapped or cut lines and draws them. Control runs in a fixed
 * order: request_layout captures the inherited style and clears the cached measurements, the
 * callback it registers answers the engine's size queries, prepaint fills lines_ from the final
 * bounds, and paint draws those lines. Measuring and prepaint share the cached paragraphs, so text
 * is split and shaped at newlines once per layout request. Lines are byte ranges into text_,
 * except cut ones, which carry their own string.
 */
#include "gui/text.h"

#include <algorithm>

#include "gui/window.h"

namespace gui {

namespace {

// Measured widths are floats; wrapping at exactly the measured width must not break again.
constexpr Pixels width_slack = 0.01f;
constexpr std::string_view ellipsis = "\xE2\x80\xA6";  // "…"

// Clips highlights to [start, end) and rebases them to the line's first byte, dropping those left
// empty. A highlight 3..10 sliced to 5..8 becomes 0..3.
std::vector<TextHighlight> slice(const std::vector<TextHighlight>& hl, std::size_t start,
                                 std::size_t end) {
  std::vector<TextHighlight> out;
  for (const TextHighlight& h : hl) {
    std::size_t s = std::max(h.start, start), e = std::min(h.end, end);
    if (s >= e) continue;
    TextHighlight t = h;
    t.start = s - start;
    t.end = e - start;
    out.push_back(t);
  }
  return out;
}

}  // namespace

std::unique_ptr<Element> detail::make_text_element(SharedString text) {
  return std::make_unique<TextElement>(std::move(text));
}

// Also sets max_width_, so call this before reading that field. There is at least one paragraph
// even for empty text, and a trailing newline adds an empty one: "a\n" gives 0..1 and 2..2.
const SmallVec<LineBreak, 1>& TextElement::paragraphs(TextSystem& ts) {
  if (paragraphs_) return *paragraphs_;
  SmallVec<LineBreak, 1> out;
  std::string_view text = text_.view();
  Font font{style_.family, style_.weight};
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    auto hl = slice(highlights_, start, end);
    out.push_back(
        {start, end, ts.shape_line(text.substr(start, end - start), font, style_.size, hl).width});
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  max_width_ = 0;
  for (const LineBreak& p : out) max_width_ = std::max(max_width_, p.width);
  return *(paragraphs_ = std::move(out));
}

Pixels TextElement::min_content_width(TextSystem& ts) {
  if (!min_content_) {
    min_content_ = ts.min_content_width(text_.view(), Font{style_.family, style_.weight},
                                        style_.size, highlights_);
  }
  return *min_content_;
}

LayoutId TextElement::request_layout(Window& window, App&) {
  style_ = window.text_style();
  paragraphs_.reset();
  min_content_.reset();
  // Line counts hold for one style only. The default width of -1 marks a slot as empty.
  wrapped_[0] = wrapped_[1] = {};
  // A text has no box style of its own; the engine copies what it reads.
  static const Style no_style{};
  // The callback holds this, so the element must stay at its address while the engine can still
  // measure it.
  return window.request_measured_layout(
      no_style,
      [this](Size<std::optional<Pixels>> known, Size<AvailableSpace> available, Window& w, App&) {
        return measure(known, available, w);
      },
      MeasureRoom::WidthOnly);
}

Size<Pixels> TextElement::measure(Size<std::optional<Pixels>> known, Size<AvailableSpace> available,
                                  Window& window) {
  TextSystem& ts = window.text_system();
  Font font{style_.family, style_.weight};
  const bool nowrap = style_.white_space == WhiteSpace::Nowrap;
  const SmallVec<LineBreak, 1>& paras = paragraphs(ts);
  const Pixels max_width = max_width_;
  Pixels width;
  if (known.width) {
    width = *known.width;
  } else if (available.width.kind == AvailableSpace::Kind::MaxContent || nowrap) {
    width = max_width;
  } else if (available.width.kind == AvailableSpace::Kind::MinContent) {
    width = min_content_width(ts);
  } else if (max_width <= available.width.value) {
    width = max_width;
  } else {
    // Never narrower than the min-content width: with 50 available and a minimum of 70 the text
    // takes 70 and overflows.
    width = std::max(available.width.value, min_content_width(ts));
  }
  std::size_t lines = paras.size();
  // One line needs no wrapping pass.
  if (!nowrap && (paras.size() > 1 || max_width > width + width_slack)) {
    // The key is the width before slack is added, compared exactly; a miss replaces the older of
    // the two slots.
    if (wrapped_[0].width == width) {
      lines = wrapped_[0].lines;
    } else if (wrapped_[1].width == width) {
      lines = wrapped_[1].lines;
    } else {
      lines = ts.wrap(text_.view(), font, style_.size, width + width_slack, highlights_).size();
      wrapped_[wrapped_next_] = {width, lines};
      wrapped_next_ ^= 1;
    }
  }
  lines = std::max<std::size_t>(lines, 1);
  return {width, static_cast<Pixels>(lines) * style_.line_height_px()};
}

void TextElement::prepaint(Bounds<Pixels> bounds, Window& window, App&) {
  TextSystem& ts = window.text_system();
  Font font{style_.family, style_.weight};
  lines_.clear();
  if (style_.white_space == WhiteSpace::Nowrap) {
    for (const LineBreak& p : paragraphs(ts)) {
      Line line{p.start, p.end, p.width, {}, false};
      if (style_.overflow == TextOverflow::Ellipsis && p.width > bounds.size.width + width_slack) {
        // Each paragraph is cut on its own, and the result is shaped again because alignment in
        // paint needs the width of the shortened line.
        line.cut = ts.truncate(text_.view().substr(p.start, p.end - p.start), font, style_.size,
                               bounds.size.width, ellipsis);
        line.was_cut = true;
        line.width = ts.shape_line(line.cut, font, style_.size).width;
      }
      lines_.push_back(std::move(line));
    }
  } else if (paragraphs(ts).size() == 1 && max_width_ <= bounds.size.width + width_slack) {
    const LineBreak& p = paragraphs(ts)[0];
    lines_.push_back({p.start, p.end, p.width, {}, false});
  } else {
    // Adds the same slack as measure, so at an equal width the lines match the height that was
    // reserved.
    for (const LineBreak& b :
         ts.wrap(text_.view(), font, style_.size, bounds.size.width + width_slack, highlights_)) {
      lines_.push_back({b.start, b.end, b.width, {}, false});
    }
  }
}

void TextElement::paint(Bounds<Pixels> bounds, Window& window, App&) {
  TextStyle paint_style = style_;
  // State styles (hover) change the colour at paint, through the inherited style.
  paint_style.color = window.text_style().color;
  const Pixels lh = style_.line_height_px();
  Pixels y = bounds.top();
  std::string painted;
  bool any_cut = false;
  // A frame paints each element once: the cut lines can go to the scene.
  for (Line& line : lines_) {
    std::string text = line.was_cut
                           ? std::move(line.cut)
                           : std::string(text_.view().substr(line.start, line.end - line.start));
    Pixels x = bounds.left();
    if (style_.align == TextAlign::Center) x += (bounds.size.width - line.width) / 2;
    if (style_.align == TextAlign::Right) x += bounds.size.width - line.width;
    // Keeps highlights off the ellipsis, which is 3 bytes: a cut line of 11 bytes starting at 20
    // ends at 28. The min stops the unsigned subtraction from wrapping when the text is shorter
    // than that.
    std::size_t visible_end =
        line.was_cut ? line.start + (text.size() - std::min(text.size(), ellipsis.size()))
                     : line.end;
    auto hl = slice(highlights_, line.start, visible_end);
    // Copy before text is moved into the paint call below.
    if (window.recording()) {
      if (!painted.empty()) painted += '\n';
      painted += text;
    }
    any_cut |= line.was_cut;
    window.paint_text_line({x, y}, lh, std::move(text), paint_style, std::move(hl));
    y += lh;
  }
  // Uncut text is recorded as the original string, without the breaks that wrapping added.
  if (window.recording()) window.record_text(any_cut ? painted : text_.str());
}

}  // namespace gui
