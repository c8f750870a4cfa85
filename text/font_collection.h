// The system font collection over fontconfig: families under all their names with their fonts
// and attributes, the generic family lists, fallback families per script and locale, and the
// query that matches a family list and attributes to fonts with their synthesis. Owns its
// fontconfig configuration; maps a font file only when one of its fonts is first offered.
// Used by one thread at a time (it belongs to one FontRegistry).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/charmap.h"
#include "text/font_bytes.h"
#include "text/tag.h"
#include "text/variations.h"

typedef struct _FcConfig FcConfig;

namespace text {

using FamilyId = std::uint64_t;

enum class FontStyle : std::uint8_t { Normal = 0, Italic = 1, Oblique = 2 };

// What a family records for one of its fonts.
struct FontAttributes {
  float weight = 400.0f;  // OpenType scale
  float width = 1.0f;     // ratio, 1.0 normal
  FontStyle style = FontStyle::Normal;
  std::optional<float> oblique_angle;  // fontconfig never reports one
  friend bool operator==(const FontAttributes&, const FontAttributes&) = default;
};

// What the collection asks for beyond a font's own design.
struct FontSynthesis {
  static constexpr std::uint8_t has_wdth = 1 << 0;
  static constexpr std::uint8_t has_wght = 1 << 1;
  static constexpr std::uint8_t ital = 1 << 2;
  static constexpr std::uint8_t has_slnt = 1 << 3;
  static constexpr std::uint8_t bold = 1 << 4;

  float wdth = 0.0f;  // width percentage
  float wght = 0.0f;
  float slnt = 0.0f;  // degrees
  std::uint8_t flags = 0;
  std::int8_t skew = 0;  // degrees of synthetic slant; 0 for none
};

// A font the query offers.
struct FontMatch {
  FamilyId family_id = 0;
  std::uint32_t position = 0;  // within the family's font list
  FontBytesRef bytes;
  std::uint32_t index = 0;  // of the font in its file
  FontSynthesis synthesis;
  CharmapChoice charmap;
  // Attached by the collection: the file the bytes came from, and the face's glyph count once
  // match_glyph_count has read it.
  std::string path;
  std::uint32_t glyph_count = 0;
};

enum class GenericFamily : std::uint8_t {
  Serif,
  SansSerif,
  Monospace,
  Cursive,
  Fantasy,
  SystemUi,
  Emoji,
  Math,
  Fangsong,
  UiSerif,
  UiSansSerif,
  UiMonospace,
  UiRounded,
};
inline constexpr std::size_t generic_family_count = 13;

// One entry of a family list: a family name, a family id, or a generic family.
using FamilyRef = std::variant<std::string, FamilyId, GenericFamily>;

// The reusable query state: families to try in order and the attributes to match.
struct FontQuery {
  std::vector<FamilyRef> families;
  float weight = 400.0f;
  float width = 1.0f;
  FontStyle style = FontStyle::Normal;
  void clear() { families.clear(); }
};

// A fallback key: a script with a locale the collection keeps lists for, or the script's default.
struct FallbackKey {
  Tag script = 0;
  std::optional<std::string> locale;
  bool default_key = true;
  friend auto operator<=>(const FallbackKey&, const FallbackKey&) = default;
};

struct CollectionFont {
  std::string path;
  std::uint32_t index = 0;
  FontAttributes attributes;
  // For a variable font, the ranges fontconfig reports for its weight and width axes.
  std::optional<std::pair<float, float>> weight_range, width_range;
};

struct FontFamily {
  FamilyId id = 0;
  std::vector<std::string> names;  // the family's own name first
  std::vector<CollectionFont> fonts;
};

class FontCollection {
 public:
  // Reads fontconfig's configuration (FONTCONFIG_FILE is honoured) and its fonts. An empty
  // collection when fontconfig cannot be initialised.
  static std::unique_ptr<FontCollection> load();
  ~FontCollection();
  FontCollection(const FontCollection&) = delete;
  FontCollection& operator=(const FontCollection&) = delete;

  bool empty() const { return families_.empty(); }
  std::span<const FontFamily> families() const { return families_; }

  // The family with this name among all names of all families, compared case-insensitively.
  std::optional<FamilyId> family_id(std::string_view name) const;
  const FontFamily* family(FamilyId id) const;
  // The family's own name; empty for an unknown id.
  std::string family_name(FamilyId id) const;
  // Installed families fontconfig's aliases list for the generic family (ui-* are empty).
  std::span<const FamilyId> generic_families(GenericFamily g) const;

  // A locale's language subtag when fontconfig knows an orthography for it; none otherwise.
  std::optional<std::string> parse_locale(std::string_view locale) const;
  // The key of a script and an optional (parsed) locale: the locale's own key when fontconfig
  // knows its language, else the script's default key.
  FallbackKey fallback_key(Tag script, const std::optional<std::string>& locale) const;
  // Families for the key: from the kept answers, else from fontconfig's sorted list for a
  // sample character of the script (families whose fonts have it, in fontconfig's order),
  // kept for the key when `keep` is set. Empty for a script without a sample character.
  std::vector<FamilyId> fallback_families(const FallbackKey& key, bool keep);

  // Offers the fonts of the query's families, family by family in order and, within a family,
  // best match to the attributes first, until `visit` answers false. Fonts whose file cannot be
  // mapped are passed over.
  void run_query(const FontQuery& query, const std::function<bool(const FontMatch&)>& visit);

 private:
  FontCollection() = default;
  struct FontState;
  const FontState* font_state(FamilyId family, std::uint32_t position);

  FcConfig* config_ = nullptr;
  std::vector<FontFamily> families_;
  std::map<std::string, FamilyId> by_name_;  // lower-cased names
  std::array<std::vector<FamilyId>, generic_family_count> generics_;
  std::map<FallbackKey, std::vector<FamilyId>> fallbacks_;
  std::map<std::pair<FamilyId, std::uint32_t>, std::unique_ptr<FontState>> states_;
};

// The synthesis for a font with these attributes and axes, asked for the query's attributes:
//  - an axis "wght" takes the requested weight, "wdth" the requested width (as a percentage),
//    each clamped into the axis's range;
//  - italic asked of an upright font: an "ital" axis is set to 1; else a "slnt" axis that can
//    lean right gets −14 degrees clamped into its range; else a skew of 14 degrees;
//  - bold is imitated when 600 or more is asked and the font's weight (the "wght" value for a
//    variable font) is 500 or less.
FontSynthesis synthesize(const FontAttributes& font, std::span<const VariationAxis> axes,
                         const FontQuery& query);

// The Unicode lower-case form of a name, for case-insensitive family look-ups.
std::string fold_family_name(std::string_view name);

}  // namespace text
