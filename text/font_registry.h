// FontRegistry: the fonts of one print or export run: the system font collection with the
// caches of font selections, font instances and per-character fallbacks, which only grow until
// the registry is dropped. Used by one thread at a time; the instances it hands out are shared
// and may be used anywhere. A font that cannot be used is absent (a null FontInstanceRef).
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text/font_collection.h"
#include "text/font_instance.h"
#include "text/records.h"

namespace text {

// Selection cache key: the span's request exactly as the span holds it, before any clamping.
struct SelectionKey {
  std::uint16_t weight = 0;
  std::uint8_t slant = 0;
  std::uint16_t width = 0;
  std::string family;
  friend auto operator<=>(const SelectionKey&, const SelectionKey&) = default;
};

// Instance cache key: the font (blob id, index), the synthetic-bold bit, the skew-and-weight
// word (0x10000 when skewed, plus the requested weight when the synthesis sets any axis), and
// the rest of the synthesis (its flag bits, the bits of its wdth, wght and slnt values, and the
// skew angle), so that requests for different widths, italic or angles get instances of their
// own.
struct InstanceKey {
  std::uint64_t blob_id = 0;
  std::uint32_t index = 0;
  bool bold = false;
  std::uint32_t word = 0;
  std::uint8_t flags = 0;
  std::uint32_t wdth = 0, wght = 0, slnt = 0;
  std::int8_t skew = 0;
  friend auto operator<=>(const InstanceKey&, const InstanceKey&) = default;
};

// The itemisation's fallback cache key.
struct CharFontKey {
  std::optional<std::string> locale;
  char32_t c = 0;
  std::uint16_t weight = 0;
  bool emoji = false;
  std::uint8_t slant = 0;
  friend auto operator<=>(const CharFontKey&, const CharFontKey&) = default;
};

// What the glyphs of a registry's layouts are drawn as. Every drawing of this program fills
// glyph outlines (text/outlines.h), so registries need them unless a caller paints bitmap and
// colour glyphs itself.
enum class GlyphUse : std::uint8_t {
  // A face without outlines (a bitmap-only colour emoji font) is never a cluster's font:
  // neither kept as the span's font nor taken from a fallback list, which goes on down.
  Outlines,
  // Bitmap and colour faces count like any other.
  AnyGlyphs,
};

class FontRegistry {
 public:
  explicit FontRegistry(std::unique_ptr<FontCollection> collection,
                        GlyphUse glyph_use = GlyphUse::Outlines);
  FontRegistry(FontRegistry&&) = default;
  FontRegistry& operator=(FontRegistry&&) = default;

  FontCollection& collection() { return *collection_; }
  const FontCollection& collection() const { return *collection_; }
  // The reusable query state: one operation at a time uses it.
  FontQuery& query() { return query_; }
  GlyphUse glyph_use() const { return glyph_use_; }

  std::map<SelectionKey, FontInstanceRef>& selection_cache() { return selection_cache_; }
  std::map<InstanceKey, FontInstanceRef>& instance_cache() { return instance_cache_; }
  std::map<CharFontKey, FontInstanceRef>& char_font_cache() { return char_font_cache_; }

 private:
  std::unique_ptr<FontCollection> collection_;
  GlyphUse glyph_use_ = GlyphUse::Outlines;
  FontQuery query_;
  std::map<SelectionKey, FontInstanceRef> selection_cache_;  // null: nothing matched
  std::map<InstanceKey, FontInstanceRef> instance_cache_;
  std::map<CharFontKey, FontInstanceRef> char_font_cache_;  // null: nothing found
};

// Builds the registry over the system font collection, caches empty. When fontconfig cannot
// be initialised or offers no font, logs "no fonts found; text is not drawn" and returns an
// empty registry, in which every selection is absent.
FontRegistry load_system_fonts(GlyphUse glyph_use = GlyphUse::Outlines);

// Whether the registry's layouts can draw the font of a match (GlyphUse).
bool can_draw(const FontRegistry& registry, const FontMatch& match);

// The primary font of a span: its family when installed, else the sans-serif generic family;
// among installed copies of the chosen face, the one with the most glyphs. Cached per request.
FontInstanceRef select_font(FontRegistry& registry, const TextSpan& span);

// The instance of a match with its synthesis; `weight` is the span's requested weight. Cached
// per font and synthesis. Null only when the match's bytes give no face.
FontInstanceRef font_instance(FontRegistry& registry, const FontMatch& match, std::uint16_t weight);

// The match with the glyph count of its face (0 when the face cannot be loaded).
FontMatch match_glyph_count(const FontMatch& match);

// Drops one share of an instance; the last share frees it.
void release_font_instance(FontInstanceRef&& instance);

// The first font of the family list, in list order and best match to the span's weight, width
// and slant, whose character map covers the character and that the registry can draw
// (can_draw); none when there is none.
std::optional<FontMatch> query_font_for_char(FontRegistry& registry,
                                             std::span<const FamilyRef> families,
                                             const TextSpan& span, char32_t c);

// The variation settings a synthesis asks for, in order: wdth, wght, then ital (1.0) or slnt.
std::vector<VariationSetting> synthesis_settings(const FontSynthesis& synthesis);

}  // namespace text
