/*
 * Finds the font for a text span or a single character and keeps built instances for reuse.
 * select_font queries the collection, compares installed copies of the winning face and passes the
 * best to font_instance, which builds it unless it is cached. query_font_for_char stops at a match
 * and leaves building to its caller. Both fill the registry's one FontQuery and clear it before
 * and after, so neither may be called from inside the other's query callback.
 */
#include "text/font_registry.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "text/log.h"

namespace text {

namespace {

// Copies of a face beyond the eighth match are not compared for glyph count.
constexpr std::size_t max_matches = 8;

float query_weight(std::uint16_t weight) {
  // Weight 0 becomes 1 and 1200 becomes 1000.
  return static_cast<float>(std::clamp<std::uint16_t>(weight == 0 ? 1 : weight, 1, 1000));
}
float query_width(std::uint16_t width) {
  // Percent in, ratio out: 75 gives 0.75, while 20 is first raised to 50 and gives 0.5.
  return static_cast<float>(std::clamp<std::uint16_t>(width, 50, 200)) / 100.0f;
}
// The query knows normal and italic only; bit 0 of the slant asks for italic.
FontStyle query_style(std::uint8_t slant) {
  return (slant & 1) != 0 ? FontStyle::Italic : FontStyle::Normal;
}

}  // namespace

FontRegistry::FontRegistry(std::unique_ptr<FontCollection> collection, GlyphUse glyph_use)
    : collection_(std::move(collection)), glyph_use_(glyph_use) {}

FontRegistry load_system_fonts(GlyphUse glyph_use) {
  auto collection = FontCollection::load();
  if (collection->empty()) log_error("no fonts found; text is not drawn");
  return FontRegistry(std::move(collection), glyph_use);
}

bool can_draw(const FontRegistry& registry, const FontMatch& match) {
  // The bytes are dereferenced below, so this test has to come first.
  if (!match.bytes) return false;
  return registry.glyph_use() == GlyphUse::AnyGlyphs ||
         font_has_outlines(match.bytes->bytes(), match.index);
}

std::vector<VariationSetting> synthesis_settings(const FontSynthesis& s) {
  std::vector<VariationSetting> out;
  if (s.flags & FontSynthesis::has_wdth) out.push_back({tag("wdth"), s.wdth});
  if (s.flags & FontSynthesis::has_wght) out.push_back({tag("wght"), s.wght});
  // Italic takes precedence: when a slant value is set as well, only the ital setting is emitted.
  if (s.flags & FontSynthesis::ital) {
    out.push_back({tag("ital"), 1.0f});
  } else if (s.flags & FontSynthesis::has_slnt) {
    out.push_back({tag("slnt"), s.slnt});
  }
  return out;
}

FontMatch match_glyph_count(const FontMatch& match) {
  FontMatch m = match;
  const FontFaceRef face = load_face(match.bytes, match.index);
  // A copy that cannot be loaded counts 0 and so loses to one that has glyphs.
  m.glyph_count = face ? face->glyph_count() : 0;
  return m;
}

void release_font_instance(FontInstanceRef&& instance) {
  // Binding to the rvalue reference moves nothing by itself; the reset drops the share and leaves
  // the caller's pointer null.
  instance.reset();
}

FontInstanceRef font_instance(FontRegistry& registry, const FontMatch& match,
                              std::uint16_t weight) {
  if (!match.bytes) return nullptr;
  const FontSynthesis& s = match.synthesis;
  const std::vector<VariationSetting> settings = synthesis_settings(s);

  InstanceKey key;
  key.blob_id = match.bytes->blob_id();
  key.index = match.index;
  key.bold = (s.flags & FontSynthesis::bold) != 0;
  // A 16-bit weight stays below 0x10000, so the two parts cannot mix: skewed at weight 700 gives
  // 0x102BC. Without axis settings the weight is left out, and requests of different weights share
  // one instance.
  key.word = (s.skew != 0 ? 0x10000u : 0u) + (settings.empty() ? 0u : weight);
  key.flags = s.flags;
  // Floats are compared by their bits, which gives the map a strict order even for NaN. An axis
  // that is not set counts as 0, so a leftover value cannot split the cache.
  key.wdth = (s.flags & FontSynthesis::has_wdth) ? std::bit_cast<std::uint32_t>(s.wdth) : 0;
  key.wght = (s.flags & FontSynthesis::has_wght) ? std::bit_cast<std::uint32_t>(s.wght) : 0;
  key.slnt = (s.flags & FontSynthesis::has_slnt) ? std::bit_cast<std::uint32_t>(s.slnt) : 0;
  key.skew = s.skew;
  auto& cache = registry.instance_cache();
  if (const auto it = cache.find(key); it != cache.end()) return it->second;

  FontFaceRef face = load_face(match.bytes, match.index);
  // Returns before anything is cached, so a later call tries to load the face again.
  if (!face) return nullptr;
  std::vector<int> coords;
  if (!settings.empty()) coords = normalize_variations(*face, settings);
  std::optional<float> skew;
  if (s.skew != 0) skew = static_cast<float>(s.skew);
  FontInstanceRef instance =
      build_font_instance(std::move(face), std::move(coords), key.blob_id, match.index,
                          registry.collection().family_name(match.family_id), key.bold, skew);
  cache[key] = instance;
  return instance;
}

FontInstanceRef select_font(FontRegistry& registry, const TextSpan& span) {
  // Because the raw request is the key, weights 0 and 1 get separate entries although both query
  // with 1.
  SelectionKey key{span.weight, span.slant, span.width, span.family};
  auto& cache = registry.selection_cache();
  if (const auto it = cache.find(key); it != cache.end()) return it->second;

  FontCollection& collection = registry.collection();
  FontQuery& q = registry.query();
  q.clear();
  // An unknown family is left out, so the generic family is then the only one asked for.
  if (collection.family_id(span.family)) q.families.emplace_back(span.family);
  // On Windows the fall-back is "Arial"; here it is the sans-serif generic family (DejaVu Sans
  // on our systems), which also stands in for "Helvetica" and "Segoe UI".
  q.families.emplace_back(GenericFamily::SansSerif);
  q.weight = query_weight(span.weight);
  q.width = query_width(span.width);
  q.style = query_style(span.slant);

  std::vector<FontMatch> matches;
  collection.run_query(q, [&](const FontMatch& m) {
    matches.push_back(m);
    // Returning false ends the query, which happens once the eighth match is stored.
    return matches.size() < max_matches;
  });
  q.clear();

  FontInstanceRef result;
  if (!matches.empty()) {
    // Among installed copies of the first match's face (same family, same attributes), the
    // most complete one; on equal glyph counts the later one.
    const FontFamily* family = collection.family(matches.front().family_id);
    const FontAttributes reference = family->fonts[matches.front().position].attributes;
    FontMatch best = match_glyph_count(matches.front());
    for (std::size_t i = 1; i < matches.size(); ++i) {
      const FontMatch& m = matches[i];
      // The family test must precede the attribute test, because position is an index into the
      // fonts of the first match's family.
      if (m.family_id != matches.front().family_id) continue;
      if (!(family->fonts[m.position].attributes == reference)) continue;
      FontMatch counted = match_glyph_count(m);
      // With counts of 200, 350 and 350 the third copy is taken.
      if (counted.glyph_count >= best.glyph_count) best = std::move(counted);
    }
    result = font_instance(registry, best, span.weight);
  }
  // A null result is stored too, so a request without a font is not queried again. The key is
  // moved only here, after its last use.
  cache[std::move(key)] = result;
  return result;
}

std::optional<FontMatch> query_font_for_char(FontRegistry& registry,
                                             std::span<const FamilyRef> families,
                                             const TextSpan& span, char32_t c) {
  FontQuery& q = registry.query();
  q.clear();
  q.families.assign(families.begin(), families.end());
  q.weight = query_weight(span.weight);
  q.width = query_width(span.width);
  q.style = query_style(span.slant);
  std::optional<FontMatch> found;
  registry.collection().run_query(q, [&](const FontMatch& m) {
    // A font that lacks the character or cannot be drawn is passed over, and the query goes on to
    // the next match.
    if (charmap_covers(c, m.charmap, *m.bytes) && can_draw(registry, m)) {
      found = m;
      return false;
    }
    return true;
  });
  q.clear();
  return found;
}

}  // namespace text
