// Span appending, span copies and the process-wide default span.
// Works on TextStyle and TextSpan values only; never splits or reorders spans.
#pragma once

#include <string_view>

#include "text/records.h"

namespace text {

// Appends the text to the style and the span after it: merged into the last span when the two
// are equal in every field but `end` (floats compared numerically, so a NaN never merges),
// otherwise added with `end` at the new text length.
void append_span(TextStyle& style, std::string_view text, TextSpan span);

// A deep copy of the span's style; `end` is not part of the copy (it is 0).
TextSpan clone_span(const TextSpan& span);

// Equality of two spans in every field but `end`, as append_span decides it.
bool same_span_style(const TextSpan& a, const TextSpan& b);

// The default span ("Helvetica", weight 400, width 100, upright, size 12), built once under a
// one-time guard and shared read-only for the life of the process.
const TextSpan& default_span();

}  // namespace text
