/*
 * Turns one styled paragraph into placed lines, with layout_paragraph driving the other functions.
 * Shaped text becomes a list of boxes, tabs, glue and penalties, which is broken into lines
 * against estimated line metrics, measured, and broken again if the measured lines land elsewhere.
 * One SlotSearch is carried through these steps, so what it has found must be dropped whenever the
 * line metrics change. The caller's cursor is written only once assembly has run, which lets a
 * failed keep rule return with nothing to undo. Positions are UTF-8 byte offsets throughout;
 * hyphenation counts characters inside a word and converts back at the end.
 */
#include "text/paragraph.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "text/detail/utf8.h"
#include "text/font_instance.h"
#include "text/hyphenation.h"
#include "text/line_assembly.h"
#include "text/shape.h"
#include "text/span.h"

namespace text {

namespace {

using Kind = BreakItem::Kind;

// Cost of the break that closes a hard-broken segment or the paragraph; the other breaks made here
// cost 0 or the style's hyphen penalty.
constexpr float forced_penalty = -10000.0f;
// Keeps an infinite or absurd fixed ascent from reaching the line metrics as it is.
constexpr float boxed_ascent_cap = 100000.0f;
// Counted in characters, not bytes. A longer word gets no exception or pattern points, but its
// soft hyphens still count, because they are handled before this limit is tested.
constexpr std::size_t max_hyphenated_word = 64;
constexpr char32_t soft_hyphen = 0x00AD;

// Takes in LF, VT, FF, CR, NEL and the line and paragraph separators. It is asked about the
// character just before a boundary, so for CR LF it sees the LF.
bool is_hard_break_char(char32_t c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Unicode White_Space without the tab, U+00A0 and U+202F: what is cut from a segment's end.
bool is_trimmed_space(char32_t c) {
  // The line-ending characters belong here too: after a hard break cuts the LF of a CR LF pair,
  // the CR is left at the segment's end and has to go into the glue.
  return c == 0x20 || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

// ASCII is settled without calling ICU, and U+00AA is the first alphabetic character beyond it, so
// the range between can be refused outright.
bool is_letter(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return c >= 0xAA && u_isUAlphabetic(static_cast<UChar32>(c));
}

// Apostrophes may stand inside a hyphenated word but are not letters, so a point right beside one
// is dropped later.
bool is_apostrophe(char32_t c) {
  return c == 0x27 || c == 0x2019;
}

// U+00C0 is the first uppercase character after ASCII; anything lower needs no property lookup.
bool is_upper(char32_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  return c >= 0xC0 && u_isUUppercase(static_cast<UChar32>(c));
}

// The start of the character that ends at `end`, not going before `floor`.
std::uint64_t char_start_before(std::string_view text, std::uint64_t end, std::uint64_t floor) {
  // Steps back over continuation bytes to a lead byte. At `floor` it stops whatever the byte is,
  // and with `end` at or below `floor` it returns `end` unchanged.
  std::uint64_t p = end;
  while (p > floor) {
    --p;
    if (!detail::is_continuation(static_cast<unsigned char>(text[p]))) break;
  }
  return p;
}

// Returns 0 when nothing lies between `floor` and `end`; 0 is neither a space, a hyphen nor a line
// ending, so callers need no separate test.
char32_t char_before(std::string_view text, std::uint64_t end, std::uint64_t floor) {
  if (end <= floor) return 0;
  return detail::decode_utf8(text, char_start_before(text, end, floor)).c;
}

// ICU reports boundaries as signed 32-bit offsets, so a longer range could not be expressed.
bool fits_icu(std::size_t n) {
  return n <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

// The process-wide UAX #29 word segmenter; never iterated itself, every use takes a clone.
const icu::BreakIterator* word_segmenter() {
  static std::once_flag once;
  static std::unique_ptr<icu::BreakIterator> shared;
  // Creation is tried once per process. If it fails the pointer stays null for good, and a
  // Segmenter built from it reports no boundaries, which means no hyphenation rather than an
  // error.
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    shared.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) shared.reset();
  });
  return shared.get();
}

// A clone of a shared segmenter with the text it walks; one per paragraph, so that the clone
// is made once and only the text is set again for each segment.
class Segmenter {
 public:
  // A null `shared` is accepted: it_ stays null and each() returns false without calling f.
  explicit Segmenter(const icu::BreakIterator* shared) : it_(shared ? shared->clone() : nullptr) {}
  // utext_close ignores null, so a Segmenter that was never used is destroyed the same way as one
  // that was.
  ~Segmenter() { utext_close(ut_); }
  // ut_ is an owned raw handle; a copy would close it twice.
  Segmenter(const Segmenter&) = delete;
  Segmenter& operator=(const Segmenter&) = delete;

  // Calls f(position, rule status) for every boundary after the start of text[start, end),
  // positions as offsets into the whole text. False when nothing could be segmented.
  template <typename F>
  bool each(std::string_view text, std::uint64_t start, std::uint64_t end, F&& f) {
    // The limit applies to the segment, not the whole text, because ICU is handed only text[start,
    // end).
    if (!it_ || start >= end || !fits_icu(end - start)) return false;
    UErrorCode status = U_ZERO_ERROR;
    // Passing the previous ut_ lets ICU reuse the handle for the next segment. The UText refers to
    // the caller's bytes without copying them, so `text` has to stay alive during the walk.
    ut_ = utext_openUTF8(ut_, text.data() + start, static_cast<std::int64_t>(end - start), &status);
    if (U_FAILURE(status)) return false;
    it_->setText(ut_, status);
    if (U_FAILURE(status)) return false;
    // Iteration starts at the segment's first boundary and next() moves past it, so the start is
    // not reported but the end is. Offsets of a UTF-8 UText are bytes relative to `start`, hence
    // the addition. The rule status belongs to the current boundary and is read before moving on.
    for (std::int32_t p = it_->next(); p != icu::BreakIterator::DONE; p = it_->next()) {
      f(start + static_cast<std::uint64_t>(p), it_->getRuleStatus());
    }
    return true;
  }

 private:
  std::unique_ptr<icu::BreakIterator> it_;
  UText* ut_ = nullptr;
};

bool ends_ascending(std::span<const TextSpan> spans) {
  return std::is_sorted(spans.begin(), spans.end(),
                        [](const TextSpan& a, const TextSpan& b) { return a.end < b.end; });
}

// The first span that ends after `position`, the last one when none does. Spans whose ends
// ascend (collected spans always do) are searched by halves, so that a paragraph of many spans
// does not cost spans × words; others are walked.
class SpanLookup {
 public:
  explicit SpanLookup(std::span<const TextSpan> spans)
      : spans_(spans), ascending_(ends_ascending(spans)) {}

  // A span holds the positions before its end. With ends 5, 5 and 9, position 4 gives the first
  // span and position 5 the third, so the empty one is passed over. The result points into the
  // caller's spans and is null only when there are none.
  const TextSpan* at(std::uint64_t position) const {
    if (spans_.empty()) return nullptr;
    if (ascending_) {
      const auto it = std::partition_point(spans_.begin(), spans_.end(),
                                           [&](const TextSpan& s) { return s.end <= position; });
      return it == spans_.end() ? &spans_.back() : &*it;
    }
    for (const TextSpan& s : spans_) {
      if (position < s.end) return &s;
    }
    return &spans_.back();
  }

 private:
  std::span<const TextSpan> spans_;
  bool ascending_ = false;
};

// For a single query only: building the lookup scans the spans for order, so repeated queries
// should keep one SpanLookup.
const TextSpan* span_at(std::span<const TextSpan> spans, std::uint64_t position) {
  return SpanLookup(spans).at(position);
}

struct WordChar {
  std::uint64_t position = 0;  // byte offset in the text
  char32_t c = 0;
};

// The hyphenation points of one word text[start, end), appended to `out` as text offsets.
void word_points(std::string_view text, std::uint64_t start, std::uint64_t end,
                 const TextStyle& style, const SpanLookup& spans,
                 const HyphenationContext& hyphenation, std::vector<WordChar>& chars,
                 std::vector<std::uint64_t>& out) {
  // `chars` is scratch storage reused from word to word. It maps a character index back to its
  // byte offset, which the points need at the end.
  chars.clear();
  bool has_soft_hyphen = false;
  for (std::uint64_t i = start; i < end;) {
    const detail::Decoded d = detail::decode_utf8(text, i);
    chars.push_back({i, d.c});
    has_soft_hyphen = has_soft_hyphen || d.c == soft_hyphen;
    i += d.length;
  }
  if (has_soft_hyphen) {
    // Written points stand as they are: only one at the word's very end gives nothing.
    for (std::size_t k = 0; k + 1 < chars.size(); ++k) {
      // The point lies after the soft hyphen, so the mark stays on the line that ends there. In
      // "co", U+00AD, "op" the mark fills bytes 2 and 3, and the point is 4.
      if (chars[k].c == soft_hyphen) out.push_back(chars[k + 1].position);
    }
    // A written soft hyphen replaces the exceptions and patterns for the whole word, and works
    // even with `hyphenate` off because that flag is tested below.
    return;
  }
  if (!style.hyphenate) return;
  const std::size_t n = chars.size();
  // At least two characters are needed whatever the style says, since a point needs one on either
  // side.
  if (n < std::max<std::size_t>(style.hyphen_min_word, 2) || n > max_hyphenated_word) return;
  bool all_upper = true;
  for (const WordChar& wc : chars) {
    // Skipped before the case test, so that an apostrophe does not make an all-capitals word look
    // mixed. Any other non-letter, such as a digit, rules the word out.
    if (is_apostrophe(wc.c)) continue;
    if (!is_letter(wc.c)) return;
    all_upper = all_upper && is_upper(wc.c);
  }
  if (all_upper) return;
  if (!style.hyphenate_capitalized && is_upper(chars.front().c)) return;

  // The span under the word's first byte decides the language of the whole word, even if the word
  // runs into a span with another locale.
  const TextSpan* span = spans.at(start);
  const std::string subtag = language_subtag(span && span->locale ? std::string_view(*span->locale)
                                                                  : hyphenation.default_locale);
  const std::string_view word = text.substr(start, end - start);
  std::vector<std::uint64_t> positions;  // in characters
  bool found = false;
  if (!hyphenation.exceptions.empty()) {
    // The lookup key is lower-cased with the root locale, so the result does not depend on the
    // machine's language settings. Entries in the map must be lower case to be matched.
    std::string lower;
    icu::UnicodeString::fromUTF8(
        icu::StringPiece(word.data(), static_cast<std::int32_t>(word.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(lower);
    const auto hit = hyphenation.exceptions.find({subtag, lower});
    if (hit != hyphenation.exceptions.end()) {
      positions.assign(hit->second.begin(), hit->second.end());
      // A hit counts even when its list is empty; that is how an exception forbids hyphenating a
      // word, since the patterns are then not consulted.
      found = true;
    }
  }
  if (!found) {
    if (subtag == "ro") {
      std::vector<char32_t> cs;
      cs.reserve(n);
      for (const WordChar& wc : chars) cs.push_back(wc.c);
      positions = romanian_hyphen_points(cs);
    } else {
      const std::uint8_t language = hyphenation_language(subtag);
      if (language == no_pattern_language) return;
      const std::vector<Syllable> syllables = collect_syllables(word, language);
      // Runs on across syllables, so the points are counted from the word's start: syllables of 3,
      // 2 and 3 characters give 3 and 5. The last syllable adds none, because its end is the
      // word's end.
      std::uint64_t count = 0;
      for (std::size_t k = 0; k + 1 < syllables.size(); ++k) {
        // Characters of the syllable: the bytes that start one.
        for (std::uint64_t b = syllables[k].start;
             b < syllables[k].start + syllables[k].length && b < word.size(); ++b) {
          if (!detail::is_continuation(static_cast<unsigned char>(word[b]))) ++count;
        }
        positions.push_back(count);
      }
    }
  }
  // The floor of 1 is also what keeps chars[p - 1] and chars[p] within bounds below. For 8
  // characters with 2 kept before and 3 after, points 2 to 5 pass: 5 + 3 is not above 8, while 6 +
  // 3 is.
  const std::uint64_t before = std::max<std::uint64_t>(style.hyphen_min_before, 1);
  const std::uint64_t after = std::max<std::uint64_t>(style.hyphen_min_after, 1);
  for (const std::uint64_t p : positions) {
    if (p < before || p + after > n) continue;
    // Both neighbours must be letters, which rejects a point touching an apostrophe whether it
    // came from the patterns or from an exception.
    if (!is_letter(chars[p - 1].c) || !is_letter(chars[p].c)) continue;
    out.push_back(chars[p].position);
  }
}

void collect_hyphenation_points(Segmenter& words, std::string_view text, std::uint64_t start,
                                std::uint64_t end, const TextStyle& style, const SpanLookup& spans,
                                const HyphenationContext& hyphenation, std::vector<WordChar>& chars,
                                std::vector<std::uint64_t>& out) {
  std::uint64_t previous = start;
  words.each(text, start, end, [&](std::uint64_t p, std::int32_t status) {
    // ICU gives segments of spaces and punctuation a status below UBRK_WORD_NONE_LIMIT; they hold
    // no word to hyphenate.
    if (status >= UBRK_WORD_NONE_LIMIT && p > previous) {
      word_points(text, previous, p, style, spans, hyphenation, chars, out);
    }
    // Moves on for skipped segments as well, otherwise the next word would start with the space
    // before it.
    previous = p;
  });
}

// Searches for the UTF-8 bytes of U+00AD. This cheap test lets callers avoid word segmentation
// when `hyphenate` is off. `start` must not exceed the text's size, or substr throws.
bool contains_soft_hyphen(std::string_view text, std::uint64_t start, std::uint64_t end) {
  return text.substr(start, end - start).find("\xC2\xAD") != std::string_view::npos;
}

// The vertical extent of a shaped run; a run of fixed advances has the ascent it asks for and
// no descent.
struct RunExtent {
  float ascent = 0.0f;
  std::optional<float> descent;
};

RunExtent run_extent(const ShapedRun& run, std::span<const TextSpan> spans) {
  // A run without a font contributes nothing, and returning here also avoids reading its
  // units_per_em.
  if (!run.font) return {};
  const float scale = run.size / run.font->units_per_em;
  if (run.span_index < spans.size() && spans[run.span_index].fixed_advance) {
    // NaN is replaced before clamping because std::clamp would pass it through, and it would then
    // spoil the sums made from the ascent.
    const float a = spans[run.span_index].fixed_advance->ascent;
    return {(std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, boxed_ascent_cap)) - run.baseline_offset,
            std::nullopt};
  }
  // A positive baseline offset takes from the ascent and adds to the descent. At size 10 with 1000
  // units per em, ascent 800, descent 200 and offset 2, the extent is 6 above and 4 below.
  return {scale * run.font->ascent - run.baseline_offset,
          run.baseline_offset + scale * run.font->descent};
}

// The largest ascent and descent of the non-empty runs overlapping [lo, hi); the first run's
// font extent when both stay 0.
std::pair<float, float> extent_over(const ShapedText& shaped, std::uint64_t lo, std::uint64_t hi) {
  // Starting from 0 means a run shifted wholly to one side of the baseline cannot pull the other
  // side below zero.
  float ascent = 0.0f, descent = 0.0f;
  // Shaped runs follow the text: start at the first that ends after lo, stop at hi, so that
  // measuring every line of a paragraph of many runs stays linear.
  const auto first = std::partition_point(shaped.runs.begin(), shaped.runs.end(),
                                          [&](const ShapedRun& r) { return r.end <= lo; });
  for (auto it = first; it != shaped.runs.end() && it->start < hi; ++it) {
    const ShapedRun& run = *it;
    if (run.start >= run.end) continue;
    const RunExtent e = run_extent(run, shaped.spans);
    ascent = std::max(ascent, e.ascent);
    if (e.descent) descent = std::max(descent, *e.descent);
  }
  // Reached for a range without runs, such as an empty paragraph, or when the runs cancel out to
  // 0. The font's own extent is used here, without baseline offset or fixed advance.
  if (ascent == 0.0f && descent == 0.0f && !shaped.runs.empty() && shaped.runs.front().font) {
    const ShapedRun& first = shaped.runs.front();
    const float scale = first.size / first.font->units_per_em;
    ascent = scale * first.font->ascent;
    descent = scale * first.font->descent;
  }
  return {ascent, descent};
}

// The largest size of the spans with text in [lo, hi); the last span's when that is not
// positive; at least 1.
float largest_size_over(std::span<const TextSpan> spans, std::uint64_t lo, std::uint64_t hi) {
  float size = 0.0f;
  // Collected spans end in ascending order: those ending at or before lo hold nothing of it.
  std::size_t k = static_cast<std::size_t>(
      std::partition_point(spans.begin(), spans.end(),
                           [&](const TextSpan& s) { return s.end <= lo; }) -
      spans.begin());
  for (; k < spans.size(); ++k) {
    // A span starts where the one before it ended, so only ends are stored; a span whose end
    // repeats the previous one is empty and does not count.
    const std::uint64_t a = k == 0 ? 0 : spans[k - 1].end, b = spans[k].end;
    if (a >= hi) break;
    if (a >= b) continue;
    size = std::max(size, spans[k].size);
  }
  if (!(size > 0.0f) && !spans.empty()) size = spans.back().size;
  // std::fmax returns the other operand when one is NaN, so an invalid size also ends up as 1.
  return std::fmax(size, 1.0f);
}

float line_height_for(const LineHeight& height, float largest) {
  // The floor keeps an absolute height positive. A relative one multiplies the largest size: 12 at
  // 1.5 gives 18, and a factor of 20 is held to 10, giving 120.
  if (height.kind == LineHeight::Kind::Absolute) return std::fmax(height.value, 0.1f);
  return largest * std::clamp(height.value, 0.5f, 10.0f);
}

LineMetrics metrics_over(const ShapedText& shaped, const TextStyle& style, std::uint64_t lo,
                         std::uint64_t hi) {
  auto [ascent, descent] = extent_over(shaped, lo, hi);
  const float largest = largest_size_over(shaped.spans, lo, hi);
  // With no usable font extent the size is split so that both parts add up to it: size 10 gives 8
  // above the baseline and 2 below.
  if (ascent + descent <= 0.0f) {
    ascent = 0.8f * largest;
    descent = 0.2f * largest;
  }
  return {ascent, descent, line_height_for(style.line_height, largest)};
}

std::vector<LineMetrics> measure_lines(const ShapedText& shaped, const TextStyle& style,
                                       std::span<const LineRange> lines) {
  std::vector<LineMetrics> out;
  out.reserve(lines.size());
  for (const LineRange& line : lines) {
    // An empty line, whose start equals its end, would overlap no run; widening it by one byte
    // measures it by the text at its position.
    out.push_back(metrics_over(shaped, style, line.start, std::max(line.end, line.start + 1)));
  }
  return out;
}

// Found slots and cursors were worked out from the old heights, so they must go together with the
// metrics; keeping them would place lines by stale measurements.
void replace_metrics(SlotSearch& search, std::vector<LineMetrics> metrics) {
  search.metrics = std::move(metrics);
  search.slots_found.clear();
  search.cursors.clear();
}

std::vector<LineSlot> find_slots(SlotSearch& search, std::size_t count) {
  std::vector<LineSlot> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(find_line_slot(search, i));
  return out;
}

// Compares only what a line's width depends on, the slot and its horizontal limits, and compares
// the floats exactly. Two lines without a slot count as equal whatever their other fields hold.
bool same_places(std::span<const LineSlot> a, std::span<const LineSlot> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].found != b[i].found) return false;
    if (!a[i].found) continue;
    if (a[i].slot != b[i].slot || a[i].x0 != b[i].x0 || a[i].x1 != b[i].x1) return false;
  }
  return true;
}

// Keep-together, orphans and widows at the paragraph's first change of column slot; the number
// of lines to keep before the column break when a rule fails.
std::optional<std::uint64_t> keep_rules(const TextStyle& style, std::span<const LineSlot> slots,
                                        bool started) {
  const std::size_t lines = slots.size();
  if (lines < 2) return std::nullopt;
  std::size_t i = 1;
  for (; i < lines; ++i) {
    if (slots[i].found && (!slots[0].found || slots[i].slot != slots[0].slot)) break;
  }
  if (i == lines) return std::nullopt;
  // 0 keeps no line before the break, so the whole paragraph moves on. This needs `started`: at a
  // fresh start there is nothing ahead of the paragraph to break away from.
  if (style.keep_together && started) return 0;
  const std::size_t orphans = std::max<std::size_t>(style.keep_lines_at_start, 1);
  if (started && i < orphans) return 0;
  const std::size_t widows = std::max<std::size_t>(style.keep_lines_at_end, 1);
  // k counts the lines in a row that share the slot reached at i. The paragraph ends in that slot
  // only if i + k equals `lines`; otherwise the widow rule is not applied.
  std::size_t k = 0;
  while (i + k < lines && slots[i + k].found && slots[i + k].slot == slots[i].slot) ++k;
  // Five lines split 4 and 1, with two wanted at each side: k is 1, below 2, and 5 - 2 = 3 still
  // satisfies the orphans, so 3 lines stay. If too few would remain, the split is left alone.
  if (k < widows && lines > widows && i + k == lines && lines - widows >= orphans) {
    return lines - widows;
  }
  return std::nullopt;
}

struct DropCap {
  std::uint64_t end = 0;  // 0: none
  float width = 0.0f;
};

// Shapes the paragraph again with the first graphemes in an enlarged copy of the first span;
// none when the style asks for no drop capital or it cannot be made.
std::optional<DropCap> make_drop_cap(const TextStyle& style, const ShapedText& shaped,
                                     float line_height, FontRegistry& registry,
                                     ShapedText& replaced) {
  if (!style.drop_cap || style.drop_cap_lines < 2 || style.drop_cap_chars < 1 ||
      style.text.empty()) {
    return std::nullopt;
  }
  const std::vector<std::uint64_t> bounds = grapheme_boundaries(style.text);
  // The boundaries include the start of the text, so there is one more of them than graphemes. At
  // least one grapheme must be left after the capital, or there is no body text to set beside it.
  if (bounds.size() - 1 <= style.drop_cap_chars) return std::nullopt;
  const std::uint64_t end = bounds[style.drop_cap_chars];
  if (end >= style.text.size()) return std::nullopt;

  const TextSpan* first = nullptr;
  // Looks for the first span with text in it, since an empty leading span would lend the capital a
  // style that nothing shows.
  for (const TextSpan& s : style.spans) {
    if (s.end != 0) {
      first = &s;
      break;
    }
  }
  if (first == nullptr && !style.spans.empty()) first = &style.spans.back();
  const TextSpan base = clone_span(first ? *first : default_span());
  const FontInstanceRef font = select_font(registry, base);
  if (!font) return std::nullopt;
  const float cap_height = font->cap_height / font->units_per_em * base.size;
  if (!(cap_height > 0.0f)) return std::nullopt;
  // The capital reaches from the cap height of the first line to the baseline of the last one it
  // spans. With cap height 7 at size 10, line height 12 and 3 lines, that is 7 + 24 = 31, so the
  // size becomes 10 * 31 / 7, about 44.3.
  const float drop_height = cap_height + line_height * static_cast<float>(style.drop_cap_lines - 1);
  TextSpan enlarged = clone_span(base);
  enlarged.size = base.size * drop_height / cap_height;

  // Other style settings are kept; text and spans are emptied because append_span builds both up
  // again.
  TextStyle drop = style;
  drop.text.clear();
  drop.spans.clear();
  const std::string_view text = style.text;
  append_span(drop, text.substr(0, end), enlarged);
  std::uint64_t previous = 0;
  for (const TextSpan& s : shaped.spans) {
    // Clips the spans to what follows the capital. With ends 5 and 9 and the capital ending at 1,
    // the pieces are [1, 5) and [5, 9). The text is put back in full, because offsets into it are
    // used again after reshaping.
    const std::uint64_t a = std::max(previous, end);
    previous = std::max(previous, s.end);
    if (s.end <= end || a >= s.end) continue;
    append_span(drop, text.substr(a, s.end - a), clone_span(s));
  }
  replaced = itemize_text(drop, registry);
  const TextSpan* after = span_at(replaced.spans, end);
  // Space between capital and text, taken from the size of the text after it: size 10 leaves 1.5.
  const float gap = 0.15f * (after ? after->size : 0.0f);
  return DropCap{end, replaced.advance_prefix[end] - replaced.advance_prefix[0] + gap};
}

}  // namespace

std::vector<BreakOpportunity> break_opportunities(std::string_view text, std::uint64_t start) {
  std::vector<BreakOpportunity> out;
  const std::uint64_t length = text.size();
  if (start < length) {
    Segmenter lines(init_line_segmenter());
    lines.each(text, start, length, [&](std::uint64_t p, std::int32_t) {
      // Positions are kept strictly ascending and within the text, which the segment loop in
      // paragraph_break_items builds on.
      if (p <= start || p > length) return;
      if (!out.empty() && p <= out.back().position) return;
      // Looking no further back than `start` keeps a line ending before it from making the first
      // boundary hard.
      out.push_back({p, is_hard_break_char(char_before(text, p, start))});
    });
  }
  // Also the fallback for an empty range or a missing segmenter: the rest of the text becomes one
  // segment. A text ending in a line feed already has a hard entry here and gets no second one.
  if (out.empty() || out.back().position != length) out.push_back({length, false});
  return out;
}

namespace {

// Whether a position strictly inside the text lies inside a no-break span: inside the first
// span before its end, inside a later one strictly between the previous end and its own.
bool inside_no_break(std::span<const TextSpan> spans, bool ascending, std::uint64_t position,
                     std::uint64_t text_length) {
  if (position == 0 || position >= text_length) return false;
  if (ascending) {
    // Only the first span ending after the position can hold it inside.
    const auto it = std::partition_point(spans.begin(), spans.end(),
                                         [&](const TextSpan& s) { return s.end <= position; });
    if (it == spans.end() || !it->no_break) return false;
    // The edge between two spans stays breakable. With ends 4 and 9 and the second span no-break,
    // 4 is allowed because the previous end is not below it, while 6 is inside.
    return it == spans.begin() || std::prev(it)->end < position;
  }
  std::uint64_t previous = 0;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const bool inside =
        k == 0 ? position < spans[k].end : previous < position && position < spans[k].end;
    if (inside && spans[k].no_break) return true;
    previous = spans[k].end;
  }
  return false;
}

}  // namespace

void drop_no_break_opportunities(std::vector<BreakOpportunity>& opportunities,
                                 std::span<const TextSpan> spans, std::uint64_t text_length) {
  const bool ascending = ends_ascending(spans);
  // Hard breaks survive even inside a no-break span, so a line feed there still ends the line.
  std::erase_if(opportunities, [&](const BreakOpportunity& o) {
    return !o.hard && inside_no_break(spans, ascending, o.position, text_length);
  });
}

std::vector<std::uint64_t> hyphenation_points(std::string_view text, std::uint64_t start,
                                              std::uint64_t end, const TextStyle& style,
                                              std::span<const TextSpan> spans,
                                              const HyphenationContext& hyphenation) {
  std::vector<std::uint64_t> out;
  end = std::min<std::uint64_t>(end, text.size());
  if (start >= end) return out;
  // Leaves before cloning the ICU segmenter when the range cannot yield a point.
  if (!style.hyphenate && !contains_soft_hyphen(text, start, end)) return out;
  Segmenter words(word_segmenter());
  std::vector<WordChar> chars;
  collect_hyphenation_points(words, text, start, end, style, SpanLookup(spans), hyphenation, chars,
                             out);
  return out;
}

float hyphen_advance(const ShapedRun& run) {
  if (!run.font || !run.face) return 0.0f;
  const char* hyphen = face_maps_char(*run.font, 0x2010) ? "\xE2\x80\x90" : "-";
  const std::string_view s = hyphen;
  float width = 0.0f;
  // The hyphen is shaped alone, so kerning with the letter before it is not part of the width.
  for (const ShapedGlyph& g :
       shape_range(s, 0, s.size(), *run.face, run.options, run.bidi_level, run.size)) {
    width += g.advance;
  }
  return width;
}

std::vector<BreakItem> paragraph_break_items(const TextStyle& style, const ShapedText& shaped,
                                             std::uint64_t break_start,
                                             const HyphenationContext& hyphenation) {
  const std::string_view text = shaped.text;
  const std::uint64_t length = text.size();
  const std::vector<float>& prefix = shaped.advance_prefix;
  // `prefix` is indexed by byte offset, so a width is one subtraction; offsets beyond the table
  // measure as 0.
  const auto advance = [&](std::uint64_t a, std::uint64_t b) {
    return b < prefix.size() && a < prefix.size() ? prefix[b] - prefix[a] : 0.0f;
  };

  std::vector<BreakOpportunity> opportunities = break_opportunities(text, break_start);
  drop_no_break_opportunities(opportunities, shaped.spans, length);

  // The floor keeps the two divisions below defined. With desired 1, maximum 1.5 and minimum 0.8,
  // a space of width 3 becomes glue of 3 that stretches by 1.5 and shrinks by 0.6.
  const float desired = std::fmax(style.word_spacing, 0.01f);
  const float stretch_factor = std::fmax(style.word_spacing_max / desired - 1.0f, 0.0f);
  const float shrink_factor = std::fmax(1.0f - style.word_spacing_min / desired, 0.0f);

  // The hyphen is the same at every point of a run: shaped once per run.
  std::vector<std::optional<float>> hyphens(shaped.runs.size());
  // Remembers the run of the last query, so ascending positions do not rescan from the first run;
  // a query before that run resets it. A position in no run uses the last run.
  std::size_t run_hint = 0;
  const auto hyphen_at = [&](std::uint64_t p) -> float {
    if (shaped.runs.empty()) return 0.0f;
    std::size_t r = shaped.runs.size() - 1;
    if (run_hint >= shaped.runs.size() || shaped.runs[run_hint].start > p) run_hint = 0;
    for (std::size_t k = run_hint; k < shaped.runs.size(); ++k) {
      if (shaped.runs[k].start <= p && p < shaped.runs[k].end) {
        r = k;
        run_hint = k;
        break;
      }
    }
    if (!hyphens[r]) hyphens[r] = hyphen_advance(shaped.runs[r]);
    return *hyphens[r];
  };

  // Cloned at the first segment that needs word boundaries, then reused for the later ones.
  std::optional<Segmenter> words;
  const SpanLookup span_lookup(shaped.spans);
  const bool spans_ascending = ends_ascending(shaped.spans);
  std::vector<WordChar> word_chars;
  std::vector<std::uint64_t> hyphen_points;
  std::vector<std::pair<std::uint64_t, std::uint8_t>> points;  // (position, 1: hyphenation)

  std::vector<BreakItem> items;
  items.reserve(opportunities.size() * 3 + 2);
  std::uint64_t previous = break_start;
  for (const BreakOpportunity& o : opportunities) {
    if (o.position <= previous) continue;
    const std::uint64_t segment_end = o.position;
    // A hard segment gives up its line-ending character, which gets no item of its own. For "ab",
    // CR, LF the segment ends at 4, the content at 3 and the trimmed text at 2, so the glue covers
    // the CR.
    const std::uint64_t content_end =
        o.hard ? char_start_before(text, segment_end, previous) : segment_end;
    std::uint64_t trimmed = content_end;
    while (trimmed > previous) {
      const std::uint64_t s = char_start_before(text, trimmed, previous);
      if (!is_trimmed_space(detail::decode_utf8(text, s).c)) break;
      trimmed = s;
    }

    points.clear();
    for (std::uint64_t p = previous; p < trimmed; ++p) {
      // Points on both sides cut the tab into an item of its own. Scanning bytes is enough, as
      // 0x09 cannot occur inside a multi-byte UTF-8 character.
      if (text[p] == '\t') {
        points.emplace_back(p, 0);
        points.emplace_back(p + 1, 0);
      }
    }
    if (style.hyphenate || contains_soft_hyphen(text, previous, trimmed)) {
      if (!words) words.emplace(word_segmenter());
      hyphen_points.clear();
      collect_hyphenation_points(*words, text, previous, trimmed, style, span_lookup, hyphenation,
                                 word_chars, hyphen_points);
      // A no-break span breaks nowhere inside, at a soft hyphen or pattern point no more
      // than at a space.
      for (const std::uint64_t p : hyphen_points) {
        if (!inside_no_break(shaped.spans, spans_ascending, p, length)) points.emplace_back(p, 1);
      }
    }
    // A tab edge (0) sorts before a hyphenation point (1) at the same position and is the one
    // kept, so no hyphen is offered against a tab.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 points.end());

    // Empty ranges add nothing, so adjacent points do not leave zero-width boxes.
    const auto box = [&](std::uint64_t a, std::uint64_t b) {
      if (a >= b) return;
      const Kind kind = b - a == 1 && text[a] == '\t' ? Kind::Tab : Kind::Box;
      items.push_back({a, b, advance(a, b), kind, 0, 0.0f, 0.0f});
    };
    std::uint64_t at = previous;
    for (const auto& [p, hyphenation_point] : points) {
      if (p <= at || p > trimmed) continue;
      box(at, p);
      at = p;
      // A point at 2 in a six-byte word gives box [0, 2), a flagged penalty as wide as the hyphen,
      // then box [2, 6). At the trimmed end no penalty is added here, because the end of the
      // segment brings its own item.
      if (hyphenation_point && p < trimmed) {
        items.push_back({p, p, hyphen_at(p), Kind::Penalty, 1, style.hyphen_penalty, 0.0f});
      }
    }
    box(at, trimmed);

    if (trimmed < content_end) {
      const float w = advance(trimmed, content_end) * desired;
      items.push_back(
          {trimmed, content_end, w, Kind::Glue, 0, w * stretch_factor, w * shrink_factor});
    }
    const bool at_end = segment_end == length;
    if (o.hard || at_end) {
      // The fill glue takes up the space left on a paragraph's last line. JustifyAll leaves it out
      // at the end of the text, so that line is stretched like the others.
      if (!(at_end && style.align == TextAlign::JustifyAll)) {
        items.push_back({segment_end, segment_end, 0.0f, Kind::Glue, 0, fill_stretch, 0.0f});
      }
      items.push_back({segment_end, segment_end, 0.0f, Kind::Penalty, 0, forced_penalty, 0.0f});
    } else if (trimmed == content_end) {
      // The hyphen must come from the run that holds the soft hyphen, since `trimmed` may already
      // be the start of the next run.
      const std::uint64_t last_at = char_start_before(text, trimmed, previous);
      const char32_t last = char_before(text, trimmed, previous);
      const bool hyphen = last == U'-' || last == 0x2010 || last == 0x2013;
      if (last == soft_hyphen) {
        // The segmenter itself breaks after a soft hyphen, which draws nothing: the break must
        // show a hyphen like any other hyphenation point.
        items.push_back(
            {trimmed, trimmed, hyphen_at(last_at), Kind::Penalty, 1, style.hyphen_penalty, 0.0f});
      } else {
        // A break after a written hyphen or dash is flagged and costs like hyphenation, but has no
        // width because the character is already in the box. Other breaks without a space are
        // free.
        items.push_back({trimmed, trimmed, 0.0f, Kind::Penalty, static_cast<std::uint8_t>(hyphen),
                         hyphen ? style.hyphen_penalty : 0.0f, 0.0f});
      }
    }
    previous = segment_end;
  }
  // An empty paragraph still gets fill glue and a forced break, so the line breaker has an end to
  // work towards.
  if (items.empty()) {
    items.push_back({break_start, break_start, 0.0f, Kind::Glue, 0, fill_stretch, 0.0f});
    items.push_back({break_start, break_start, 0.0f, Kind::Penalty, 0, forced_penalty, 0.0f});
  }
  return items;
}

ParagraphOutcome layout_paragraph(const TextStyle& style, std::span<const ColumnSlot> slots,
                                  FlowCursor& cursor, float pending_space,
                                  const RestartState& restart, FontRegistry& registry,
                                  const HyphenationContext& hyphenation, TextLayout& layout) {
  ShapedText shaped = itemize_text(style, registry);

  // The paragraph's estimate, from its own shaping (before any drop capital).
  constexpr std::uint64_t whole_end = std::numeric_limits<std::uint64_t>::max();
  // Taken before the drop capital replaces `shaped`, so that the enlarged letter does not raise
  // the estimated height.
  const std::pair<float, float> estimate = extent_over(shaped, 0, whole_end);
  float ascent = estimate.first, descent = estimate.second;
  const float largest = largest_size_over(shaped.spans, 0, whole_end);
  if (ascent + descent <= 0.0f) {
    ascent = 0.8f * largest;
    descent = 0.2f * largest;
  }
  const float line_height = line_height_for(style.line_height, largest);
  // Unlike `largest`, this counts spans without text as well; it feeds the narrowest width the
  // search accepts.
  float largest_any = 0.0f;
  for (const TextSpan& s : shaped.spans) largest_any = std::max(largest_any, s.size);

  DropCap drop_cap;
  std::uint64_t drop_cap_lines = 0;
  {
    ShapedText replaced;
    if (const std::optional<DropCap> d =
            make_drop_cap(style, shaped, line_height, registry, replaced)) {
      drop_cap = *d;
      drop_cap_lines = style.drop_cap_lines;
      shaped = std::move(replaced);
    }
  }
  // Breaking starts after the capital, so neither the lines nor their measured heights include it.
  // It is 0 without one.
  const std::uint64_t break_start = drop_cap.end;

  SlotSearch search;
  search.break_before_set = restart.keep_count_set;
  search.break_before_line = restart.keep_count;
  // The search works on its own start value, leaving the caller's cursor untouched for a restart.
  search.start = cursor;
  search.column_slots.assign(slots.begin(), slots.end());
  search.default_metrics = {ascent, descent, line_height};
  // Space above is added only when the flow has already started: 6 before plus 4 pending gives 10.
  // At a fresh start both are dropped.
  search.first_space = cursor.started ? std::fmax(style.space_before, 0.0f) + pending_space : 0.0f;
  search.min_width = std::fmax(largest_any + style.start_indent + style.end_indent, 1.0f);
  search.snap_to_grid = style.snap_to_grid;

  const std::vector<BreakItem> items =
      paragraph_break_items(style, shaped, break_start, hyphenation);

  BreakContext context;
  context.start_indent = style.start_indent;
  context.end_indent = style.end_indent;
  context.first_line_indent = style.first_line_indent;
  context.drop_cap_lines = drop_cap_lines;
  context.drop_cap_width = drop_cap.width;
  // Only tabs after the drop capital count; single_line_breaking turns the flag on without any.
  context.tabs =
      style.single_line_breaking ||
      std::string_view(shaped.text).substr(break_start).find('\t') != std::string_view::npos;
  context.tab_stops = style.tab_stops;
  context.tab_interval = style.tab_interval;
  context.hyphen_limit = style.hyphen_limit;
  // The context points at the local `shaped`, so it must not be replaced from here on.
  context.shaped = &shaped;
  context.items = items;

  std::vector<LineRange> lines = break_lines(context, search);
  if (lines.empty()) return {};
  // The estimated places must be collected before replace_metrics discards what they were found
  // from.
  const std::vector<LineSlot> estimated = find_slots(search, lines.size());
  replace_metrics(search, measure_lines(shaped, style, lines));
  // find_slots now uses the measured heights. If a line moved to another slot or width, its breaks
  // may no longer fit, so the text is broken once more; the result is measured again but not
  // compared a third time.
  if (!same_places(estimated, find_slots(search, lines.size()))) {
    lines = break_lines(context, search);
    if (lines.empty()) return {};
    replace_metrics(search, measure_lines(shaped, style, lines));
  }
  const std::vector<LineSlot> final_slots = find_slots(search, lines.size());

  // Tested before anything is assembled, so a restart leaves `layout` as it was.
  if (restart.checks) {
    if (const std::optional<std::uint64_t> keep =
            keep_rules(style, final_slots, cursor.started != 0)) {
      return {ParagraphOutcome::Kind::Restart, *keep};
    }
  }

  const AssemblyInput input{
      .style = style,
      .shaped = shaped,
      .lines = lines,
      .slots = final_slots,
      .search = search,
      .largest_size = largest,
      .drop_cap_end = drop_cap.end,
      .drop_cap_lines = drop_cap_lines,
      .drop_cap_width = drop_cap.width,
  };
  if (const std::optional<std::uint64_t> unplaced = assemble_lines(input, layout)) {
    cursor.started = 0;
    cursor.slot = slots.size();
    // When the first line is the one unplaced, the answer is 0 and not its start, which would lie
    // after the drop capital and lose that letter. An index past the last line also gives 0.
    const std::uint64_t at =
        *unplaced == 0 || *unplaced >= lines.size() ? 0 : lines[*unplaced].start;
    return {ParagraphOutcome::Kind::Overflow, at};
  }
  // Takes the cursor recorded for the last line, or the last one there is if fewer were recorded,
  // so the next paragraph continues below it.
  if (!search.cursors.empty())
    cursor = search.cursors[std::min(lines.size(), search.cursors.size()) - 1];
  return {};
}

}  // namespace text
