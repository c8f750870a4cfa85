/*
 * Lists the installed fonts through fontconfig once, then answers family, fallback and matching
 * queries from that list. `load` groups fonts into families, indexes their folded names and
 * resolves the generic names; a family's id is its position in `families_`, so that order must not
 * change afterwards. `run_query` turns references into ids, ranks each family's fonts and opens a
 * font's file only when its turn comes, through the cache in `font_state`. `fallback_families`
 * keeps a cache of its own. Both caches are filled without a lock here, so calls that may fill
 * them must not overlap.
 */
#include "text/font_collection.h"

#include <fontconfig/fontconfig.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "text/font_face.h"
#include "text/font_instance.h"

namespace text {

namespace {

struct ScriptSample {
  Tag script;
  char32_t sample;
};

// A character of each script that any font for the script has; fallback lists are asked for
// fonts that cover it.
constexpr ScriptSample script_samples[] = {
    {tag("Adlm"), 0x1E900}, {tag("Arab"), 0x0627}, {tag("Armn"), 0x0561},  {tag("Bali"), 0x1B05},
    {tag("Bamu"), 0xA6A0},  {tag("Beng"), 0x0995}, {tag("Bopo"), 0x3105},  {tag("Brai"), 0x2800},
    {tag("Bugi"), 0x1A00},  {tag("Cans"), 0x1401}, {tag("Cham"), 0xAA00},  {tag("Cher"), 0x13A0},
    {tag("Copt"), 0x2C80},  {tag("Cyrl"), 0x0430}, {tag("Deva"), 0x0915},  {tag("Ethi"), 0x1200},
    {tag("Geor"), 0x10D0},  {tag("Glag"), 0x2C00}, {tag("Goth"), 0x10330}, {tag("Grek"), 0x03B1},
    {tag("Gujr"), 0x0A95},  {tag("Guru"), 0x0A15}, {tag("Hang"), 0xAC00},  {tag("Hani"), 0x4E00},
    {tag("Hebr"), 0x05D0},  {tag("Hira"), 0x3042}, {tag("Java"), 0xA984},  {tag("Kali"), 0xA90A},
    {tag("Kana"), 0x30A2},  {tag("Khmr"), 0x1780}, {tag("Knda"), 0x0C95},  {tag("Lana"), 0x1A20},
    {tag("Laoo"), 0x0E81},  {tag("Latn"), 0x0061}, {tag("Limb"), 0x1900},  {tag("Lisu"), 0xA4D0},
    {tag("Mand"), 0x0840},  {tag("Mlym"), 0x0D15}, {tag("Mong"), 0x1820},  {tag("Mtei"), 0xABC0},
    {tag("Mymr"), 0x1000},  {tag("Nkoo"), 0x07CA}, {tag("Ogam"), 0x1681},  {tag("Olck"), 0x1C5A},
    {tag("Orya"), 0x0B15},  {tag("Rjng"), 0xA930}, {tag("Runr"), 0x16A0},  {tag("Samr"), 0x0800},
    {tag("Saur"), 0xA882},  {tag("Sinh"), 0x0D85}, {tag("Sund"), 0x1B83},  {tag("Syrc"), 0x0710},
    {tag("Tale"), 0x1950},  {tag("Talu"), 0x1980}, {tag("Taml"), 0x0B95},  {tag("Telu"), 0x0C15},
    {tag("Tfng"), 0x2D30},  {tag("Tglg"), 0x1700}, {tag("Thaa"), 0x0780},  {tag("Thai"), 0x0E01},
    {tag("Tibt"), 0x0F40},  {tag("Vaii"), 0xA500}, {tag("Yiii"), 0xA000},
};

// A script without a sample gives none, and `fallback_families` then returns an empty list for it.
std::optional<char32_t> sample_of(Tag script) {
  for (const ScriptSample& s : script_samples) {
    if (s.script == script) return s.sample;
  }
  return std::nullopt;
}

// fontconfig's names of the generic families, in GenericFamily order; the ui-* ones have none.
constexpr const char* generic_names[] = {"serif",   "sans-serif", "monospace",
                                         "cursive", "fantasy",    "system-ui",
                                         "emoji",   "math",       "fangsong"};

bool is_vector_format(const FcPattern* p) {
  FcChar8* format = nullptr;
  // A font that states no format is kept; only a stated format other than these two drops it.
  if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch) return true;
  const std::string_view f(reinterpret_cast<const char*>(format));
  return f == "TrueType" || f == "CFF";
}

// A number or a range of fontconfig, as (value, optional range).
std::pair<double, std::optional<std::pair<double, double>>> read_number(const FcPattern* p,
                                                                        const char* object,
                                                                        double fallback) {
  FcValue v;
  if (FcPatternGet(p, object, 0, &v) != FcResultMatch) return {fallback, std::nullopt};
  if (v.type == FcTypeInteger) return {v.u.i, std::nullopt};
  if (v.type == FcTypeDouble) return {v.u.d, std::nullopt};
  if (v.type == FcTypeRange) {
    // For a range the value is the fallback moved into it: fallback 80 stays 80 in 0 to 200 but
    // becomes 100 in 100 to 200. Both are still on fontconfig's own scale.
    double lo = 0, hi = 0;
    if (FcRangeGetDouble(v.u.r, &lo, &hi))
      return {std::clamp(fallback, lo, hi), std::make_pair(lo, hi)};
  }
  return {fallback, std::nullopt};
}

// Lower is better. A request for Italic ranks Italic, Oblique, Normal; a request for Normal ranks
// Normal, Oblique, Italic.
float style_rank(FontStyle font, FontStyle wanted) {
  if (font == wanted) return 0;
  if (font == FontStyle::Oblique || wanted == FontStyle::Oblique) return 1;
  return 2;
}

// Zero inside the range, otherwise the distance to its nearer end: 950 against 100 to 900 gives
// 50. Without a range it is the plain difference from `value`.
float range_distance(float v, float value, const std::optional<std::pair<float, float>>& range) {
  if (range) {
    if (v < range->first) return range->first - v;
    if (v > range->second) return v - range->second;
    return 0;
  }
  return std::fabs(value - v);
}

}  // namespace

// What was learned from one font's file. Null `bytes` records that the file could not be mapped,
// so later queries skip it without trying again.
struct FontCollection::FontState {
  FontBytesRef bytes;
  std::vector<VariationAxis> axes;
  CharmapChoice charmap;
};

std::string fold_family_name(std::string_view name) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::unique_ptr<FontCollection> FontCollection::load() {
  std::unique_ptr<FontCollection> c(new FontCollection());
  c->config_ = FcInitLoadConfigAndFonts();
  // Without a configuration the caller still gets a collection, not null; it has no families, and
  // name lookups find nothing.
  if (c->config_ == nullptr) return c;

  FcPattern* all = FcPatternCreate();
  // The listed patterns carry only the properties named here, so one that is read below has to be
  // in this list. The end marker is cast because a variadic call needs a null of pointer type.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_WIDTH,
                                          FC_SLANT, FC_FONTFORMAT, static_cast<char*>(nullptr));
  FcFontSet* set = FcFontList(c->config_, all, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  if (set == nullptr) return c;

  // Fonts by file and index: named instances of a variable font (index 0x10000 and above) fold
  // into their base face.
  struct Listed {
    CollectionFont font;
    std::vector<std::string> names;
    bool named_instance = false;
  };
  // fontconfig lists a variable font as its variable pattern (with axis ranges), a static
  // pattern of its default and its named instances; the variable pattern speaks for the face.
  auto priority = [](const Listed& l) {
    // The ranges are tested before `named_instance`, so a pattern that has them wins even when the
    // upper bits of its index are set.
    if (l.font.weight_range || l.font.width_range) return 2;
    return l.named_instance ? 0 : 1;
  };
  std::map<std::pair<std::string, std::uint32_t>, Listed> fonts;
  for (int i = 0; i < set->nfont; ++i) {
    const FcPattern* p = set->fonts[i];
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !is_vector_format(p)) continue;
    int raw_index = 0;
    FcPatternGetInteger(p, FC_INDEX, 0, &raw_index);
    Listed l;
    // A font can carry several family names. The first one decides which family it joins further
    // down; the others become alternative names.
    for (int n = 0;; ++n) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(p, FC_FAMILY, n, &family) != FcResultMatch) break;
      l.names.emplace_back(reinterpret_cast<const char*>(family));
    }
    if (l.names.empty()) continue;
    l.font.path = reinterpret_cast<const char*>(file);
    // The low 16 bits select the face in the file and the upper ones an instance: 0x20001 is face
    // 1, marked as a named instance.
    l.font.index = static_cast<std::uint32_t>(raw_index) & 0xFFFF;
    l.named_instance = (static_cast<std::uint32_t>(raw_index) >> 16) != 0;
    const auto [weight, weight_range] = read_number(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
    // fontconfig has its own weight scale, on which regular is 80; this turns it into the OpenType
    // scale, where regular is 400. The ends of a range are converted the same way so that they
    // stay comparable.
    l.font.attributes.weight = static_cast<float>(FcWeightToOpenTypeDouble(weight));
    if (weight_range) {
      l.font.weight_range =
          std::make_pair(static_cast<float>(FcWeightToOpenTypeDouble(weight_range->first)),
                         static_cast<float>(FcWeightToOpenTypeDouble(weight_range->second)));
    }
    const auto [width, width_range] = read_number(p, FC_WIDTH, FC_WIDTH_NORMAL);
    // fontconfig gives width in percent, while the collection keeps a ratio: 75 becomes 0.75.
    l.font.attributes.width = static_cast<float>(width / 100.0);
    if (width_range) {
      l.font.width_range = std::make_pair(static_cast<float>(width_range->first / 100.0),
                                          static_cast<float>(width_range->second / 100.0));
    }
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    l.font.attributes.style = slant == FC_SLANT_ITALIC    ? FontStyle::Italic
                              : slant == FC_SLANT_OBLIQUE ? FontStyle::Oblique
                                                          : FontStyle::Normal;
    const auto key = std::make_pair(l.font.path, l.font.index);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
      fonts.emplace(key, std::move(l));
    } else if (priority(l) > priority(it->second)) {
      it->second = std::move(l);
    }
  }
  FcFontSetDestroy(set);

  // Families sorted by their own name, fonts by file and index: the collection's order.
  std::map<std::string, FontFamily> by_primary;
  for (auto& [key, l] : fonts) {
    // Grouping uses the first name exactly as spelled, without folding, so names that differ only
    // in case make separate families.
    FontFamily& f = by_primary[l.names.front()];
    for (const std::string& n : l.names) {
      if (std::find(f.names.begin(), f.names.end(), n) == f.names.end()) f.names.push_back(n);
    }
    f.fonts.push_back(std::move(l.font));
  }
  for (auto& [name, f] : by_primary) {
    std::stable_sort(f.fonts.begin(), f.fonts.end(), [](const auto& a, const auto& b) {
      return std::tie(a.path, a.index) < std::tie(b.path, b.index);
    });
    // The primary name leads: the map key is the first name of the family's fonts.
    auto own = std::find(f.names.begin(), f.names.end(), name);
    std::rotate(f.names.begin(), own, own + 1);
    // `family` looks ids up by position, so the id has to be taken just before the family is
    // appended.
    f.id = c->families_.size();
    c->families_.push_back(std::move(f));
  }
  // Own names take precedence over other families' alternative names.
  for (const FontFamily& f : c->families_)
    c->by_name_.emplace(fold_family_name(f.names.front()), f.id);
  // `emplace` never replaces an entry, so the own names entered above stay. Between two families
  // sharing an alternative name, the earlier one keeps it.
  for (const FontFamily& f : c->families_) {
    for (const std::string& n : f.names) c->by_name_.emplace(fold_family_name(n), f.id);
  }

  for (std::size_t g = 0; g < std::size(generic_names); ++g) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic_names[g]));
    FcConfigSubstitute(c->config_, p, FcMatchPattern);
    // The generic's own families are those its aliases put before its name; what follows the
    // name is the configuration's catch-all (sans-serif appended to every request), which
    // would otherwise list a text face as the emoji family.
    std::vector<FamilyId>& list = c->generics_[g];
    const std::string own = generic_names[g];
    for (int n = 0;; ++n) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(p, FC_FAMILY, n, &family) != FcResultMatch) break;
      const char* name = reinterpret_cast<const char*>(family);
      // For `serif`, a substituted list of first, second, serif, sans-serif keeps the first two.
      // The comparison needs the entries of `generic_names` to be in lower case, since only the
      // other side is folded.
      if (fold_family_name(name) == own) break;
      // Aliases may name families that are not installed; those have no id and are left out.
      const auto id = c->family_id(name);
      if (id && std::find(list.begin(), list.end(), *id) == list.end()) list.push_back(*id);
    }
    FcPatternDestroy(p);
  }
  return c;
}

FontCollection::~FontCollection() {
  if (config_ != nullptr) FcConfigDestroy(config_);
}

std::optional<FamilyId> FontCollection::family_id(std::string_view name) const {
  const auto it = by_name_.find(fold_family_name(name));
  if (it == by_name_.end()) return std::nullopt;
  return it->second;
}

const FontFamily* FontCollection::family(FamilyId id) const {
  // An id past the end gives null, and `family_name` then gives an empty string.
  return id < families_.size() ? &families_[id] : nullptr;
}

std::string FontCollection::family_name(FamilyId id) const {
  const FontFamily* f = family(id);
  return f ? f->names.front() : std::string();
}

std::span<const FamilyId> FontCollection::generic_families(GenericFamily g) const {
  // The enumerator's value is the index, so the order of `generic_names` must follow the
  // enumeration.
  return generics_[static_cast<std::size_t>(g)];
}

std::optional<std::string> FontCollection::parse_locale(std::string_view locale) const {
  const std::string lang = language_subtag(locale);
  // Only a language of two or three lower-case letters goes further; anything else is refused
  // before fontconfig is asked.
  if (lang.size() < 2 || lang.size() > 3) return std::nullopt;
  if (!std::all_of(lang.begin(), lang.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; })) {
    return std::nullopt;
  }
  // Keep the region for languages fontconfig tells apart by it (zh-tw against zh-cn).
  std::string full(locale);
  std::replace(full.begin(), full.end(), '_', '-');
  FcChar8* normal = FcLangNormalize(reinterpret_cast<const FcChar8*>(full.c_str()));
  std::optional<std::string> out;
  if (normal != nullptr) {
    // A null character set means fontconfig does not know the language. In that case the bare
    // language is tried below, so an unknown region does not lose a known language.
    if (FcLangGetCharSet(normal) != nullptr) {
      out = reinterpret_cast<const char*>(normal);
      // Lower-cased so that spellings differing only in case give the same string: zh-TW becomes
      // zh-tw.
      for (char& ch : *out) ch = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    // The normalized string belongs to the caller; its text was copied into `out` before this.
    FcStrFree(normal);
  }
  if (!out && FcLangGetCharSet(reinterpret_cast<const FcChar8*>(lang.c_str())) != nullptr)
    out = lang;
  return out;
}

FallbackKey FontCollection::fallback_key(Tag script,
                                         const std::optional<std::string>& locale) const {
  // An absent locale and one fontconfig does not know both end in the key without a locale, so for
  // one script they share a single fallback list.
  if (locale && FcLangGetCharSet(reinterpret_cast<const FcChar8*>(locale->c_str())) != nullptr) {
    return {script, locale, false};
  }
  return {script, std::nullopt, true};
}

std::vector<FamilyId> FontCollection::fallback_families(const FallbackKey& key, bool keep) {
  // A stored list is returned whatever `keep` says; the flag only decides whether a newly made
  // list is stored.
  if (const auto it = fallbacks_.find(key); it != fallbacks_.end()) return it->second;
  std::vector<FamilyId> out;
  const auto sample = sample_of(key.script);
  if (sample && config_ != nullptr) {
    FcPattern* p = FcPatternCreate();
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, *sample);
    FcPatternAddCharSet(p, FC_CHARSET, cs);
    // The pattern holds its own reference to the set, so the local one can be dropped at once.
    FcCharSetDestroy(cs);
    if (key.locale)
      FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(key.locale->c_str()));
    FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(p, FC_WIDTH, FC_WIDTH_NORMAL);
    // Both substitutions must come before the sort, which expects a completed pattern: first the
    // configuration's rules, then defaults for what is still unset.
    FcConfigSubstitute(config_, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so fonts that add no new characters to those before them stay in
    // the result.
    FcFontSet* sorted = FcFontSort(config_, p, FcFalse, nullptr, &result);
    if (sorted != nullptr) {
      for (int i = 0; i < sorted->nfont; ++i) {
        FcCharSet* fcs = nullptr;
        FcChar8* family = nullptr;
        // The sort orders fonts by closeness but does not leave out those lacking the character,
        // so coverage is tested again for each one.
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &fcs) != FcResultMatch ||
            !FcCharSetHasChar(fcs, *sample) ||
            FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) {
          continue;
        }
        const auto id = family_id(reinterpret_cast<const char*>(family));
        // A family with several matching fonts appears once, at the place of its best-ranked font.
        if (id && std::find(out.begin(), out.end(), *id) == out.end()) out.push_back(*id);
      }
      FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(p);
  }
  // An empty list is stored as well, so a script that found no family is not sorted again.
  if (keep) fallbacks_[key] = out;
  return out;
}

// Both arguments must be valid positions, as they are used unchecked to index. The state is held
// through a pointer of its own, so a returned pointer does not depend on where the cache keeps its
// entries.
const FontCollection::FontState* FontCollection::font_state(FamilyId family_id,
                                                            std::uint32_t position) {
  const auto key = std::make_pair(family_id, position);
  auto it = states_.find(key);
  if (it == states_.end()) {
    auto state = std::make_unique<FontState>();
    const CollectionFont& font = families_[family_id].fonts[position];
    state->bytes = FontBytes::map_file(font.path);
    if (state->bytes) {
      const auto data = state->bytes->bytes();
      if (const auto fvar = find_font_table(data, font.index, tag("fvar"))) {
        // A font without this table keeps an empty axis list, which leaves `synthesize` with
        // artificial slant and bold only.
        state->axes = read_axes(data.subspan(fvar->start, fvar->end - fvar->start));
      }
      if (const auto cmap = find_font_table(data, font.index, tag("cmap"))) {
        state->charmap = choose_charmap(data, cmap->start, cmap->end);
      }
    }
    it = states_.emplace(key, std::move(state)).first;
  }
  return it->second->bytes ? it->second.get() : nullptr;
}

void FontCollection::run_query(const FontQuery& query,
                               const std::function<bool(const FontMatch&)>& visit) {
  std::vector<FamilyId> ids;
  auto add = [&](FamilyId id) {
    // Unknown ids are dropped, and a family named twice, say directly and through a generic, keeps
    // its first place.
    if (id < families_.size() && std::find(ids.begin(), ids.end(), id) == ids.end())
      ids.push_back(id);
  };
  for (const FamilyRef& ref : query.families) {
    if (const auto* name = std::get_if<std::string>(&ref)) {
      if (const auto id = family_id(*name)) add(*id);
    } else if (const auto* id = std::get_if<FamilyId>(&ref)) {
      add(*id);
    } else {
      for (FamilyId g : generic_families(std::get<GenericFamily>(ref))) add(g);
    }
  }
  for (FamilyId id : ids) {
    const FontFamily& fam = families_[id];
    // Best match first: style, then width, then weight (ties towards heavier above 500 and
    // lighter otherwise); equal fonts keep the collection's order.
    std::vector<std::uint32_t> order(fam.fonts.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Compared left to right, so any difference in style outweighs width, and width outweighs
    // weight. Asking for 400 with 300 and 500 on offer ties at distance 100, and 300 wins because
    // 500 is on the wrong side; asking for 600 prefers 700 to 500. The `w > 0` test spares a
    // variable font whose range already contains the weight.
    auto score = [&](std::uint32_t i) {
      const CollectionFont& f = fam.fonts[i];
      const float w = range_distance(query.weight, f.attributes.weight, f.weight_range);
      const bool heavier = f.attributes.weight > query.weight;
      const bool wrong_side = query.weight > 500 ? !heavier : heavier;
      return std::make_tuple(style_rank(f.attributes.style, query.style),
                             range_distance(query.width, f.attributes.width, f.width_range), w,
                             w > 0 && wrong_side);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return score(a) < score(b); });
    for (std::uint32_t pos : order) {
      // Files are mapped as the loop reaches them, so fonts ranked after the one the visitor stops
      // at are not opened by this query.
      const FontState* state = font_state(id, pos);
      if (state == nullptr) continue;
      const CollectionFont& font = fam.fonts[pos];
      FontMatch m;
      m.family_id = id;
      m.position = pos;
      m.bytes = state->bytes;
      m.index = font.index;
      m.synthesis = synthesize(font.attributes, state->axes, query);
      m.charmap = state->charmap;
      m.path = font.path;
      // False ends the whole query, including the families not yet visited.
      if (!visit(m)) return;
    }
  }
}

// Prefers the font's own axes and falls back to an artificial slant or bold only for what they
// cannot supply.
FontSynthesis synthesize(const FontAttributes& font, std::span<const VariationAxis> axes,
                         const FontQuery& query) {
  FontSynthesis s;
  auto find = [&](Tag t) -> const VariationAxis* {
    for (const VariationAxis& a : axes) {
      if (a.tag == t) return &a;
    }
    return nullptr;
  };
  auto clamp_to = [](float v, const VariationAxis& a) {
    // Axis limits are 16.16 fixed-point, so 65536 is 1.0. The upper limit is raised to the lower
    // one if needed because `std::clamp` is undefined for reversed bounds, which a damaged font
    // could contain.
    const float lo = static_cast<float>(a.min / 65536.0);
    const float hi = std::max(lo, static_cast<float>(a.max / 65536.0));
    return std::clamp(v, lo, hi);
  };
  float weight = font.weight;
  if (const VariationAxis* a = find(tag("wght"))) {
    s.wght = clamp_to(query.weight, *a);
    s.flags |= FontSynthesis::has_wght;
    // The weight the font really reaches is kept for the bold decision at the end.
    weight = s.wght;
  }
  if (const VariationAxis* a = find(tag("wdth"))) {
    // The query's width is a ratio and the axis is in percent: 0.75 asks for 75.
    s.wdth = clamp_to(query.width * 100.0f, *a);
    s.flags |= FontSynthesis::has_wdth;
  }
  // Applies only when an upright font answers a slanted request; a font already italic or oblique
  // is not slanted again.
  if (query.style != FontStyle::Normal && font.style == FontStyle::Normal) {
    const VariationAxis* ital = find(tag("ital"));
    const VariationAxis* slnt = find(tag("slnt"));
    // The italic axis counts only if it reaches 1.0. Failing that a slant axis is used, and an
    // artificial skew comes last.
    if (ital != nullptr && ital->max >= 65536) {
      s.flags |= FontSynthesis::ital;
    } else if (slnt != nullptr && slnt->min < 0) {
      // Negative values lean forward. The angle is cut to what the axis offers: with a minimum of
      // -10 the result is -10.
      s.slnt = clamp_to(-14.0f, *slnt);
      s.flags |= FontSynthesis::has_slnt;
    } else {
      s.skew = 14;
    }
  }
  // Asking for 700 on an axis that ends at 500 leaves 500 and sets the flag; an axis reaching 900
  // gives 700 and does not. A static font of weight 600 is left as it is too.
  if (query.weight >= 600 && weight <= 500) s.flags |= FontSynthesis::bold;
  return s;
}

}  // namespace text
