#include "text/layout_entry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace text {
namespace {

float clamp_or(float value, float lo, float hi, float if_nan) {
  if (std::isnan(value)) return if_nan;
  return std::clamp(value, lo, hi);
}

void clamp_span(TextSpan& span) {
  std::erase_if(span.variations, [](const SpanVariation& v) { return std::isnan(v.value); });
  span.size = clamp_or(span.size, 0.1f, 10000.0f, 12.0f);
  span.tracking = clamp_or(span.tracking, -10000.0f, 10000.0f, 0.0f);
  span.baseline_shift = clamp_or(span.baseline_shift, -100000.0f, 100000.0f, 0.0f);
  span.horizontal_scale = clamp_or(span.horizontal_scale, 0.01f, 100.0f, 1.0f);
}

}  // namespace

TextStyle clamp_layout_style(const TextStyle& source) {
  TextStyle style = source;
  style.hyphenate = false;
  style.single_line_breaking = true;
  for (TabStop& stop : style.tab_stops) {
    stop.position = clamp_or(stop.position, -100000.0f, 100000.0f, 0.0f);
  }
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
  style.tab_interval = clamp_or(style.tab_interval, 1.0f, 100000.0f, 36.0f);
  style.word_spacing_min = clamp_or(style.word_spacing_min, 0.0f, 100.0f, 0.8f);
  style.word_spacing = clamp_or(style.word_spacing, 0.0f, 100.0f, 1.0f);
  style.word_spacing_max = clamp_or(style.word_spacing_max, 0.0f, 100.0f, 1.33f);
  style.letter_spacing_max = clamp_or(style.letter_spacing_max, -10.0f, 10.0f, 0.0f);
  for (TextSpan& span : style.spans) clamp_span(span);
  return style;
}

}  // namespace text
