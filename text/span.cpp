/*
 * Builds a style's text and spans together, so that each appended piece of text is covered by the
 * span at the back of the list. A span stores only its end; its start is implied by the span
 * before it, which is why appending has to go in text order. The style comparison decides whether
 * a new span is needed.
 */
#include "text/span.h"

#include <utility>

namespace text {

bool same_span_style(const TextSpan& a, const TextSpan& b) {
  if (a.family != b.family || a.weight != b.weight || a.width != b.width || a.slant != b.slant ||
      a.color != b.color || a.ligatures != b.ligatures || a.underline != b.underline ||
      a.strikethrough != b.strikethrough || a.no_break != b.no_break ||
      a.optical_kerning != b.optical_kerning || a.position != b.position ||
      a.capitals != b.capitals) {
    return false;
  }
  // Numeric comparison: a NaN equals nothing, not even itself.
  if (!(a.size == b.size) || !(a.tracking == b.tracking) ||
      !(a.baseline_shift == b.baseline_shift) || !(a.horizontal_scale == b.horizontal_scale)) {
    return false;
  }
  // Order counts: the same features listed differently make two styles.
  if (a.features != b.features) return false;
  if (a.variations.size() != b.variations.size()) return false;
  for (std::size_t i = 0; i < a.variations.size(); ++i) {
    if (a.variations[i].tag != b.variations[i].tag ||
        !(a.variations[i].value == b.variations[i].value)) {
      return false;
    }
  }
  if (a.locale != b.locale) return false;
  if (a.fixed_advance.has_value() != b.fixed_advance.has_value()) return false;
  // Both are present or both absent by now, so testing a alone makes reading b valid.
  if (a.fixed_advance && (!(a.fixed_advance->advance == b.fixed_advance->advance) ||
                          !(a.fixed_advance->ascent == b.fixed_advance->ascent))) {
    return false;
  }
  return true;
}

void append_span(TextStyle& style, std::string_view text, TextSpan span) {
  style.text.append(text);
  const std::uint64_t n = style.text.size();
  if (!style.spans.empty() && same_span_style(style.spans.back(), span)) {
    // Extending the end is enough to merge: "ab" then "cd" in one style leaves a single span
    // ending at 4.
    style.spans.back().end = n;
    return;
  }
  // Overwrites whatever end the caller passed. Empty text in a new style still adds a span, of
  // zero length.
  span.end = n;
  style.spans.push_back(std::move(span));
}

TextSpan clone_span(const TextSpan& span) {
  TextSpan copy = span;
  copy.end = 0;
  return copy;
}

const TextSpan& default_span() {
  // A function-local static is initialised exactly once; other threads wait for it.
  static const TextSpan span = [] {
    TextSpan s;
    // "Helvetica" is not installed here: font selection falls back to the sans-serif generic
    // family (DejaVu Sans on our systems).
    s.family = "Helvetica";
    s.weight = 400;
    s.width = 100;
    s.slant = 0;
    s.size = 12.0f;
    s.tracking = 0.0f;
    s.baseline_shift = 0.0f;
    s.horizontal_scale = 1.0f;
    s.color = 0;
    s.ligatures = true;
    return s;
  }();
  return span;
}

}  // namespace text
