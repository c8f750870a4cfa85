/*
 * Cuts styled UTF-8 text into stretches that one font, script, direction level and style can shape
 * together, and shapes them into runs. itemize_text drives it: the spans are first made to cover
 * the text, then bidi levels and grapheme boundaries are computed over the same bytes, and each
 * cluster gets a script, a font and a small-capitals decision. Neighbouring clusters that agree
 * are merged before shaping. Positions are byte offsets throughout; UTF-16 indices stay inside
 * bidi_levels. Fallback fonts are remembered in the registry's cache, and the one piece of
 * process-wide ICU state is cloned for each use.
 */
#include "text/itemize.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "base/utf8.h"
#include "text/detail/utf8.h"
#include "text/font_face.h"
#include "text/span.h"

namespace text {

namespace {

constexpr Tag latin = tag("Latn");
constexpr Tag common = tag("Zyyy");
constexpr Tag inherited = tag("Zinh");
constexpr Tag unknown = tag("Zzzz");

// Characters with these tags say nothing about which script's fonts to use: itemize_text gives
// them the script of the text before them, and fallback_font skips the per-script search for them.
bool is_common_script(Tag t) {
  return t == common || t == inherited || t == unknown;
}

// The process-wide grapheme segmenter. ICU break iterators keep their position inside, so this
// one is never iterated itself: every use works on a clone.
const icu::BreakIterator* character_segmenter() {
  // A failed creation is not retried, since the callback returns normally; the pointer then stays
  // null for good and grapheme_boundaries treats each character as a cluster.
  static std::once_flag once;
  static std::unique_ptr<icu::BreakIterator> shared;
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    shared.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) shared.reset();
  });
  return shared.get();
}

bool is_invisible_or_control(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200D) ||
         c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

// Compares what the instances stand for rather than their pointers, so two separately made
// instances of one face can still share an item. Two missing fonts are equal; a missing one never
// equals a present one.
bool same_font(const FontInstanceRef& a, const FontInstanceRef& b) {
  if (!a || !b) return !a && !b;
  return a->blob_id == b->blob_id && a->face_index == b->face_index &&
         a->synthetic_bold == b->synthetic_bold && a->skew == b->skew;
}

const std::vector<FamilyRef>& emoji_families() {
  static const std::vector<FamilyRef> list = {GenericFamily::Emoji};
  return list;
}

// Tried last, in this order; named families that are not installed are passed over.
const std::vector<FamilyRef>& symbol_families() {
  static const std::vector<FamilyRef> list = {GenericFamily::SansSerif,
                                              GenericFamily::SystemUi,
                                              GenericFamily::Serif,
                                              GenericFamily::Emoji,
                                              GenericFamily::Math,
                                              GenericFamily::Monospace,
                                              std::string("Apple Symbols"),
                                              std::string("Segoe UI Symbol"),
                                              std::string("Segoe UI Historic"),
                                              std::string("Arial Unicode MS"),
                                              std::string("Noto Sans Symbols"),
                                              std::string("Noto Sans Symbols 2"),
                                              std::string("Noto Sans Math"),
                                              std::string("DejaVu Sans"),
                                              std::string("STIX Two Text"),
                                              std::string("Cambria Math"),
                                              std::string("LastResort")};
  return list;
}

// The fallback families of the cluster's script and the locale, then those of Han; the first
// font matching the span's attributes that covers the character.
std::optional<FontMatch> script_fallback(FontRegistry& registry, const TextSpan& span, char32_t c,
                                         Tag script, const std::optional<std::string>& locale) {
  FontCollection& collection = registry.collection();
  FontQuery& q = registry.query();
  // The query object belongs to the registry and is used again, so it is cleared before it is
  // filled and once more before returning; otherwise families from one search would leak into the
  // next.
  q.clear();
  q.weight =
      static_cast<float>(std::clamp<std::uint16_t>(span.weight == 0 ? 1 : span.weight, 1, 1000));
  // The span's width is a percentage held to 50..200, while the query wants a ratio: 75 becomes
  // 0.75, and 20 becomes 0.5.
  q.width = static_cast<float>(std::clamp<std::uint16_t>(span.width, 50, 200)) / 100.0f;
  q.style = span.slant == 1 ? FontStyle::Italic : FontStyle::Normal;
  for (FamilyId id : collection.fallback_families(collection.fallback_key(script, locale), true)) {
    q.families.emplace_back(id);
  }
  // Han families are appended for whatever script was asked for, after that script's own, so they
  // only matter when those lack the character.
  const FallbackKey han = collection.fallback_key(tag("Hani"), std::nullopt);
  for (FamilyId id : collection.fallback_families(han, true)) q.families.emplace_back(id);
  std::optional<FontMatch> found;
  collection.run_query(q, [&](const FontMatch& m) {
    // The bytes are tested first because the coverage check dereferences them. Returning false
    // ends the search at this font; true moves on to the next candidate.
    if (m.bytes && charmap_covers(c, m.charmap, *m.bytes) && can_draw(registry, m)) {
      found = m;
      return false;
    }
    return true;
  });
  q.clear();
  return found;
}

// The fallback answer for a cluster the span's font does not keep, through the registry's
// cache; the answer that nothing was found is remembered too.
FontInstanceRef fallback_font(FontRegistry& registry, const TextSpan& span, char32_t c, bool emoji,
                              Tag own_script) {
  CharFontKey key{span.locale, c, span.weight, emoji, span.slant};
  auto& cache = registry.char_font_cache();
  if (const auto it = cache.find(key); it != cache.end()) return it->second;

  std::optional<std::string> locale;
  if (span.locale) locale = registry.collection().parse_locale(*span.locale);
  std::optional<FontMatch> match;
  // The searches go from specific to general, each tried only while nothing has matched. An emoji
  // of a common script goes straight from the emoji families to the symbol families, as it has no
  // script to search by.
  if (emoji) match = query_font_for_char(registry, emoji_families(), span, c);
  if (!match && !is_common_script(own_script)) {
    match = script_fallback(registry, span, c, own_script, locale);
  }
  if (!match) match = query_font_for_char(registry, symbol_families(), span, c);
  FontInstanceRef answer = match ? font_instance(registry, *match, span.weight) : nullptr;
  cache.emplace(std::move(key), answer);
  return answer;
}

// Whether the font's "smcp" changes the glyph of "a".
bool probe_small_caps(const FontInstance& font) {
  ShapeOptions with;
  with.features.push_back({tag("smcp"), 1, 0, FeatureSetting::whole_text_end});
  with.script = latin;
  ShapeOptions without;
  without.script = latin;
  // Both shapings differ in the feature alone, so a different first glyph can only come from
  // "smcp". No glyphs with the feature counts as no support.
  const std::vector<ShapedGlyph> a = shape_range("a", 0, 1, *font.face, with, 0, 12.0f);
  const std::vector<ShapedGlyph> b = shape_range("a", 0, 1, *font.face, without, 0, 12.0f);
  if (a.empty()) return false;
  if (b.empty()) return true;
  return a.front().glyph_id != b.front().glyph_id;
}

// Keeps bad advances out of the running sums: NaN and infinities become 0, negative values become
// 0, and larger ones stop at 100000.
float fixed_cluster_advance(float advance) {
  if (!std::isfinite(advance)) return 0.0f;
  return std::clamp(advance, 0.0f, 100000.0f);
}

// Every glyph becomes a no-glyph entry; the first glyph of each cluster carries the advance.
void apply_fixed_advance(ShapedRun& run, float advance) {
  const float w = fixed_cluster_advance(advance);
  const std::uint64_t length = run.end > run.start ? run.end - run.start : 0;
  // One slot for each byte of the run plus a last one shared by glyphs whose position lies outside
  // it. For a run over 10..14, position 12 uses slot 2 and position 20 uses slot 4, so no index
  // leaves the vector.
  std::vector<bool> seen(length + 1, false);
  for (ShapedGlyph& g : run.glyphs) {
    const std::uint64_t slot = g.text_position >= run.start && g.text_position - run.start < length
                                   ? g.text_position - run.start
                                   : length;
    g.glyph_id = 0xFFFFFFFF;
    g.x_offset = 0.0f;
    g.y_offset = 0.0f;
    g.advance = seen[slot] ? 0.0f : w;
    seen[slot] = true;
  }
}

}  // namespace

// The four-letter script tag of a character, taken from ICU's short script name: "a" gives Latn.
// Where ICU fails or has no four-letter name the answer is Zzzz, which is_common_script treats
// like punctuation.
Tag script_tag(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode code = uscript_getScript(static_cast<UChar32>(c), &status);
  const char* name = U_SUCCESS(status) ? uscript_getShortName(code) : nullptr;
  if (name == nullptr || std::char_traits<char>::length(name) != 4) return unknown;
  return make_tag(name[0], name[1], name[2], name[3]);
}

// Decides by the first character and by the marks anywhere after it. "1" alone is not emoji, but
// "1" followed by U+FE0F and U+20E3 is. U+2764 alone is not either, but becomes one with U+FE0F or
// when joined to something by U+200D.
bool is_emoji_cluster(std::u32string_view cluster) {
  if (cluster.empty()) return false;
  const char32_t c = cluster.front();
  const auto contains = [&](char32_t x) { return cluster.find(x) != std::u32string_view::npos; };
  const bool keycap_or_vs16 = contains(0x20E3) || contains(0xFE0F);
  if (c < 0x80) return keycap_or_vs16;
  // The excluded block of enclosed letters and digits needs a mark or a joiner to count; regional
  // indicators start right after it at U+1F1E6 and pass here.
  if (c >= 0x1F000 && c <= 0x1FAFF && !(c >= 0x1F100 && c <= 0x1F1E5)) return true;
  if (keycap_or_vs16) return true;
  if (contains(0x200D)) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2190 && c <= 0x21FF) ||
           (c >= 0x2300 && c <= 0x23FF) || (c >= 0x2600 && c <= 0x27BF) ||
           (c >= 0x2B00 && c <= 0x2BFF);
  }
  return false;
}

// Returns at least one span, with ends that rise strictly and the last at the end of the text; a
// span starts where the one before it ends. With 10 bytes of ASCII, ends 4, 3, 20 become 4, 10:
// the second covers nothing new and is dropped. An end inside a character moves forward past it.
std::vector<TextSpan> collect_spans(const TextStyle& style) {
  const std::string_view text = style.text;
  const std::uint64_t length = text.size();
  std::vector<TextSpan> kept;
  std::uint64_t previous = 0;
  for (const TextSpan& span : style.spans) {
    std::uint64_t e = std::min<std::uint64_t>(span.end, length);
    if (e > previous) {
      while (e < length && detail::is_continuation(static_cast<unsigned char>(text[e]))) ++e;
      kept.push_back(clone_span(span));
      kept.back().end = e;
      previous = e;
    } else if (kept.empty() && length == 0) {
      // Empty text still keeps its first span, so that its font is available to itemize_text for
      // the empty run.
      kept.push_back(clone_span(span));
      kept.back().end = 0;
    }
  }
  if (kept.empty()) {
    kept.push_back(clone_span(default_span()));
  }
  // Text beyond the last given end takes the last span's style, and a default span is stretched
  // over everything.
  kept.back().end = length;
  return kept;
}

// The cluster boundaries as strictly rising byte offsets, from 0 to the text's size. Empty text
// gives the single entry 0 and thus no cluster.
std::vector<std::uint64_t> grapheme_boundaries(std::string_view text) {
  std::vector<std::uint64_t> out{0};
  if (text.empty()) return out;
  const icu::BreakIterator* shared = character_segmenter();
  // ICU reports boundaries as 32-bit offsets.
  const bool fits =
      text.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  std::unique_ptr<icu::BreakIterator> it(shared && fits ? shared->clone() : nullptr);
  UErrorCode status = U_ZERO_ERROR;
  // A UText over UTF-8 counts in bytes, so the iterator's positions can be used as offsets into
  // the text without conversion.
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
  if (it && U_SUCCESS(status)) {
    it->setText(ut, status);
    if (U_SUCCESS(status)) {
      for (std::int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) {
        const auto b = static_cast<std::uint64_t>(p);
        if (b > out.back() && b <= text.size()) out.push_back(b);
      }
    }
  }
  utext_close(ut);
  if (out.back() != text.size()) {
    // Without a segmenter every character is a cluster of its own.
    if (!it) {
      for (std::size_t i = out.back(); i < text.size();) {
        i += detail::decode_utf8(text, i).length;
        out.push_back(i);
      }
    } else {
      // The segmenter exists but did not reach the end; what is left becomes one cluster so that
      // the boundaries still cover the text.
      out.push_back(text.size());
    }
  }
  return out;
}

// One level for each byte of the text, plus the level of the first paragraph. The result is filled
// with the requested direction first (0 unless right-to-left), so every early return leaves usable
// levels behind.
BidiLevels bidi_levels(std::string_view text, BaseDirection direction) {
  BidiLevels out;
  const std::uint8_t fixed = direction == BaseDirection::RightToLeft ? 1 : 0;
  out.base_level = fixed;
  out.levels.assign(text.size(), fixed);
  if (text.empty()) return out;

  // UTF-16 for ICU, with each character's byte start; a malformed byte reads as U+FFFD.
  struct Char {
    std::size_t byte, length;
    // Index of the character's first UTF-16 unit, the key into ICU's levels. In "a", U+1F600, "b"
    // these are 0, 1 and 3, as the middle one takes two units.
    std::int32_t unit;
    char32_t c;
  };
  std::vector<Char> chars;
  std::vector<UChar> units;
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const detail::Decoded d = detail::decode_utf8(text, i);
    if (units.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 2)) {
      return out;  // beyond what ICU can index: one level for all
    }
    chars.push_back({i, d.length, static_cast<std::int32_t>(units.size()), d.c});
    UChar buffer[2];
    std::int32_t n = 0;
    UBool error = false;
    U16_APPEND(buffer, n, 2, static_cast<UChar32>(d.c), error);
    (void)error;  // decode_utf8 only yields scalar values
    units.insert(units.end(), buffer, buffer + n);
    i += d.length;
  }

  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(static_cast<std::int32_t>(units.size()), 0, &status);
  // Without a fixed direction ICU takes each paragraph's level from its first strong character,
  // and left-to-right when there is none.
  const UBiDiLevel para = direction == BaseDirection::LeftToRight   ? 0
                          : direction == BaseDirection::RightToLeft ? 1
                                                                    : UBIDI_DEFAULT_LTR;
  if (U_SUCCESS(status)) {
    ubidi_setPara(bidi, units.data(), static_cast<std::int32_t>(units.size()), para, nullptr,
                  &status);
  }
  // The array belongs to the bidi object, so that object must stay open until the loop below has
  // read the last level.
  const UBiDiLevel* levels = U_SUCCESS(status) ? ubidi_getLevels(bidi, &status) : nullptr;
  if (U_FAILURE(status) || levels == nullptr) {
    if (bidi != nullptr) ubidi_close(bidi);
    return out;
  }

  // Zero makes the first character load paragraph 0; from then on the next paragraph is loaded
  // when a character's unit reaches the limit.
  std::int32_t para_limit = 0;
  std::int32_t para_index = 0;
  UBiDiLevel para_level = fixed;
  std::uint8_t previous = fixed;
  bool first_paragraph = true;
  for (const Char& ch : chars) {
    if (ch.unit >= para_limit) {
      std::int32_t start = 0;
      UErrorCode s = U_ZERO_ERROR;
      ubidi_getParagraphByIndex(bidi, para_index++, &start, &para_limit, &para_level, &s);
      // Pushes the limit out of reach, so that no further paragraphs are asked for.
      if (U_FAILURE(s)) para_limit = std::numeric_limits<std::int32_t>::max();
      if (first_paragraph) out.base_level = para_level;
      first_paragraph = false;
      // A removed character at the start of a paragraph takes that paragraph's level, not the
      // level that ended the one before.
      previous = para_level;
    }
    std::uint8_t level = levels[ch.unit];
    switch (u_charDirection(static_cast<UChar32>(ch.c))) {
      case U_LEFT_TO_RIGHT_EMBEDDING:
      case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_LEFT_TO_RIGHT_OVERRIDE:
      case U_RIGHT_TO_LEFT_OVERRIDE:
      case U_POP_DIRECTIONAL_FORMAT:
      case U_BOUNDARY_NEUTRAL:
        level = previous;  // removed by X9: no level of its own
        break;
      default:
        break;
    }
    // All bytes of a character get its level, so a lookup at any byte of it gives the same answer.
    std::fill_n(out.levels.begin() + static_cast<std::ptrdiff_t>(ch.byte), ch.length, level);
    previous = level;
  }
  ubidi_close(bidi);
  return out;
}

ShapedText itemize_text(const TextStyle& style, FontRegistry& registry) {
  ShapedText out;
  out.text = style.text;
  out.spans = collect_spans(style);
  // The text view and the span reference point into the result, so neither member may be changed
  // while the items are built and shaped.
  const std::string_view text = out.text;
  const std::vector<TextSpan>& spans = out.spans;

  const BidiLevels bidi = bidi_levels(text, style.direction);
  out.base_level = bidi.base_level;
  const std::vector<std::uint64_t> bounds = grapheme_boundaries(text);

  std::vector<FontInstanceRef> span_fonts;
  span_fonts.reserve(spans.size());
  // Parallel to the spans by index; an entry can be null, which sends that span's clusters to the
  // fallback.
  for (const TextSpan& span : spans) span_fonts.push_back(select_font(registry, span));

  SmallCapsSupport small_caps;
  std::vector<TextItem> items;
  std::size_t span_index = 0;
  // Digits or punctuation ahead of any letter count as Latin.
  Tag previous_script = latin;
  std::u32string cluster;
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    const std::uint64_t a = bounds[k];
    const std::uint64_t b = bounds[k + 1];
    if (a == b) continue;
    while (span_index + 1 < spans.size() && spans[span_index].end <= a) ++span_index;
    // A cluster belongs to the span that holds its first byte and is never split: with a span
    // ending at 5, a cluster over 3..7 stays with it whole.
    const TextSpan& span = spans[span_index];

    cluster.clear();
    for (std::uint64_t i = a; i < b;) {
      const detail::Decoded d = detail::decode_utf8(text, i);
      cluster.push_back(d.c);
      i += d.length;
    }
    const char32_t c = cluster.front();

    const Tag own_script = script_tag(c);
    // Punctuation and spaces continue the script before them, so the comma in "abc, def" does not
    // start a new item.
    const Tag script = is_common_script(own_script) ? previous_script : own_script;
    previous_script = script;
    const bool emoji = is_emoji_cluster(cluster);

    const FontInstanceRef& span_font = span_fonts[span_index];
    bool keep = false;
    // The span's font is kept only if it is of a usable kind and covers the cluster's first
    // character. Emoji also need colour or bitmap glyphs, so a plain outline of the same character
    // is passed over for an emoji font.
    if (span_font &&
        (registry.glyph_use() == GlyphUse::AnyGlyphs || has_outlines(span_font->face->face()))) {
      if (emoji) {
        keep = has_color_or_bitmap_glyphs(span_font->face->face()) && face_maps_char(*span_font, c);
      } else {
        // White space and invisible characters stay even when unmapped; sending them to a fallback
        // would split the item around them.
        keep = face_maps_char(*span_font, c) || base::is_unicode_white_space(c) ||
               is_invisible_or_control(c);
      }
    }
    FontInstanceRef font = span_font;
    if (!keep) {
      // When the fallback finds nothing the span's own font remains, which may be null.
      if (FontInstanceRef found = fallback_font(registry, span, c, emoji, own_script)) {
        font = std::move(found);
      }
    }

    bool synthetic = false;
    // At 2 only lower-case characters ask for small capitals, at 3 every alphabetic one; the
    // cluster's first character decides.
    const bool wants_small_caps = (span.capitals == 2 && u_isULowercase(static_cast<UChar32>(c))) ||
                                  (span.capitals == 3 && u_isUAlphabetic(static_cast<UChar32>(c)));
    if (wants_small_caps && font) {
      const std::pair<std::uint64_t, std::uint32_t> id{font->blob_id, font->face_index};
      auto it = small_caps.find(id);
      // The probe shapes text twice, so its answer is kept per font file and face. The map also
      // goes to shape_run afterwards.
      if (it == small_caps.end()) it = small_caps.emplace(id, probe_small_caps(*font)).first;
      synthetic = !it->second;
    }

    const std::uint8_t level = bidi.levels[a];
    if (!items.empty()) {
      TextItem& last = items.back();
      // Clusters follow each other without gaps, so an item grows just by moving its end. A
      // difference in any of these five starts a new item, since a run is shaped with one value of
      // each.
      if (last.level == level && last.synthetic_small_caps == synthetic &&
          last.span_index == span_index && last.script == script && same_font(last.font, font)) {
        last.end = b;
        continue;
      }
    }
    items.push_back(TextItem{a, b, span_index, std::move(font), script, level, synthetic});
  }

  for (const TextItem& item : items) {
    // Text without any font gets no run, and its bytes add nothing to the advances below.
    if (!item.font) continue;
    const TextSpan& span = spans[item.span_index];
    ShapedRun run = shape_run(text, item.start, item.end, item.font, span, item, small_caps);
    if (span.fixed_advance) apply_fixed_advance(run, span.fixed_advance->advance);
    out.runs.push_back(std::move(run));
  }

  // Reached for empty text, which has no clusters and so no items; the first span's font still
  // gives it a run over 0..0.
  if (out.runs.empty() && span_fonts.front()) {
    const TextItem whole{0, text.size(), 0, span_fonts.front(), latin, out.base_level, false};
    out.runs.push_back(
        shape_run(text, 0, text.size(), whole.font, spans.front(), whole, small_caps));
  }

  // sums[k]: the advance of the glyphs whose cluster starts at k.
  const std::size_t length = text.size();
  // Glyphs are summed by text position rather than in run order, so right-to-left runs need no
  // special treatment. The extra entry takes glyphs placed at the very end of the text, which the
  // prefix leaves out.
  std::vector<float> sums(length + 1, 0.0f);
  for (const ShapedRun& run : out.runs) {
    for (const ShapedGlyph& g : run.glyphs) {
      if (g.text_position <= length) sums[g.text_position] += g.advance;
    }
  }
  // Entry i is the advance of all bytes before i, so the width of a..b is the difference of two
  // entries. Sums of 5, 0, 7 give 0, 5, 5, 12: a cluster's whole advance counts from its first
  // byte on.
  out.advance_prefix.assign(length + 1, 0.0f);
  for (std::size_t i = 0; i < length; ++i) {
    out.advance_prefix[i + 1] = out.advance_prefix[i] + sums[i];
  }
  return out;
}

}  // namespace text
