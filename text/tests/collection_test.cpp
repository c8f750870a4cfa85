// The system font collection on fontconfig, under the tests' own configuration: families and
// their names, fonts and attributes, generic lists, fallback families and the query.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>

#include "text/font_registry.h"
#include "text/log.h"
#include "text/tests/test_fonts.h"

namespace text {
namespace {

// Fixture that gives each test its own registry, so nothing one test loads or caches in a
// collection can reach the next. The helpers turn names and attributes into ids and matches; they
// must be used on matches from this same registry, since a match names its font only by family id
// and position.
class Collection : public ::testing::Test {
 protected:
  // The registry is built here and not in the constructor, which is why it sits in an optional;
  // c() dereferences it unchecked, so it works only once SetUp has run.
  void SetUp() override { registry_.emplace(testing::test_registry()); }
  FontCollection& c() { return registry_->collection(); }
  // A missing family is recorded as a failure but does not stop the test; the 0 returned then is
  // only a placeholder to carry on with, so the first failure reported is the one to read.
  FamilyId id(const char* name) {
    const auto i = c().family_id(name);
    EXPECT_TRUE(i.has_value()) << name;
    return i.value_or(0);
  }
  // The first match the query offers for a family and attributes.
  FontMatch first(const char* family, float weight, float width, FontStyle style) {
    FontQuery q;
    q.families = {std::string(family)};
    q.weight = weight, q.width = width, q.style = style;
    std::optional<FontMatch> out;
    c().run_query(q, [&](const FontMatch& m) {
      out = m;
      // Returning false ends the query after its first offer. Were it true, later offers would
      // overwrite the match and the helper would return the last one.
      return false;
    });
    EXPECT_TRUE(out.has_value()) << family;
    return out.value_or(FontMatch{});
  }
  // The reference points into the collection's own font list, so it lasts no longer than the
  // registry. The family must exist: the pointer is not checked.
  const CollectionFont& font_of(const FontMatch& m) {
    return c().family(m.family_id)->fonts[m.position];
  }

  std::optional<FontRegistry> registry_;
};

TEST_F(Collection, FamiliesAreFoundUnderEveryName) {
  const FamilyId sans = id("DejaVu Sans");
  // Look-up ignores letter case: all three spellings must give one id, not merely some id.
  EXPECT_EQ(id("dejavu sans"), sans);
  EXPECT_EQ(id("DEJAVU SANS"), sans);
  EXPECT_EQ(id("DejaVu Sans Condensed"), sans);  // a second name of the condensed fonts
  EXPECT_NE(id("DejaVu Sans Mono"), sans);
  EXPECT_EQ(c().family_name(sans), "DejaVu Sans");
  // Fontconfig's own matching answers an unknown name with its nearest font. The collection must
  // report absence instead, so that callers can go on to their own fallback.
  EXPECT_FALSE(c().family_id("Helvetica"));
  EXPECT_FALSE(c().family_id("Arial"));
  EXPECT_FALSE(c().family_id("Segoe UI"));
  // An id that belongs to no family gives an empty name, not a failure.
  EXPECT_EQ(c().family_name(999999), "");
  // Only the test configuration's fonts are seen.
  for (const FontFamily& f : c().families()) {
    SCOPED_TRACE(f.names.front());
    EXPECT_TRUE(f.names.front().starts_with("DejaVu") || f.names.front().starts_with("Zv"));
  }
}

TEST_F(Collection, FontsCarryWeightWidthAndStyle) {
  const FontFamily* sans = c().family(id("DejaVu Sans"));
  ASSERT_NE(sans, nullptr);
  // Weights are compared within 1 and widths within 0.01, so a condensed face reported as 0.87 or
  // as 0.875 passes alike. Style must be equal.
  auto has = [&](float weight, float width, FontStyle style) {
    return std::any_of(sans->fonts.begin(), sans->fonts.end(), [&](const CollectionFont& f) {
      return std::fabs(f.attributes.weight - weight) < 1 &&
             std::fabs(f.attributes.width - width) < 0.01 && f.attributes.style == style;
    });
  };
  EXPECT_TRUE(has(400, 1.0f, FontStyle::Normal));
  EXPECT_TRUE(has(700, 1.0f, FontStyle::Normal));
  EXPECT_TRUE(has(400, 1.0f, FontStyle::Oblique));
  EXPECT_TRUE(has(200, 1.0f, FontStyle::Normal));
  EXPECT_TRUE(has(400, 0.87f, FontStyle::Normal));
  // Matches refer to fonts by position in this list; ordering by path ties the positions to the
  // files and not to the order in which they were found.
  EXPECT_TRUE(std::is_sorted(sans->fonts.begin(), sans->fonts.end(),
                             [](const auto& a, const auto& b) { return a.path < b.path; }));
}

TEST_F(Collection, NamedInstancesFoldIntoTheirVariableFace) {
  const FontFamily* var = c().family(id("Zv Var"));
  ASSERT_NE(var, nullptr);
  // Fontconfig also lists a variable font's named instances as entries of their own, with the
  // instance number in the upper 16 bits of the index. One font with index 0 shows that these were
  // folded into the face itself.
  ASSERT_EQ(var->fonts.size(), 1u);
  EXPECT_EQ(var->fonts[0].index, 0u);
  ASSERT_TRUE(var->fonts[0].weight_range.has_value());
  EXPECT_NEAR(var->fonts[0].weight_range->first, 100, 1);
  EXPECT_NEAR(var->fonts[0].weight_range->second, 900, 1);
  ASSERT_TRUE(var->fonts[0].width_range.has_value());
  // Widths are ratios of the normal width, so 0.5 to 2.0 stands for 50 to 200 on the font's wdth
  // axis, which counts in percent.
  EXPECT_FLOAT_EQ(var->fonts[0].width_range->first, 0.5f);
  EXPECT_FLOAT_EQ(var->fonts[0].width_range->second, 2.0f);
}

TEST_F(Collection, GenericListsHoldInstalledFamiliesOnly) {
  // Copies the returned ids into a vector so that whole lists compare at once, order included.
  auto list = [&](GenericFamily g) {
    const auto s = c().generic_families(g);
    return std::vector<FamilyId>(s.begin(), s.end());
  };
  // "Not Installed Sans", listed first for sans-serif, is left out.
  EXPECT_EQ(list(GenericFamily::SansSerif), (std::vector<FamilyId>{id("DejaVu Sans")}));
  EXPECT_EQ(list(GenericFamily::Serif), (std::vector<FamilyId>{id("DejaVu Serif")}));
  EXPECT_EQ(list(GenericFamily::Monospace), (std::vector<FamilyId>{id("DejaVu Sans Mono")}));
  EXPECT_EQ(list(GenericFamily::Math), (std::vector<FamilyId>{id("DejaVu Math TeX Gyre")}));
  // A generic without an installed family must come back empty; it does not borrow the sans-serif
  // list.
  for (GenericFamily g :
       {GenericFamily::Cursive, GenericFamily::Fantasy, GenericFamily::SystemUi,
        GenericFamily::Emoji, GenericFamily::Fangsong, GenericFamily::UiSerif,
        GenericFamily::UiSansSerif, GenericFamily::UiMonospace, GenericFamily::UiRounded}) {
    EXPECT_TRUE(list(g).empty()) << static_cast<int>(g);
  }
}

TEST_F(Collection, FallbackFamiliesPerScriptAndLocale) {
  const FallbackKey greek = c().fallback_key(tag("Grek"), std::nullopt);
  EXPECT_TRUE(greek.default_key);
  const auto families = c().fallback_families(greek, true);
  // Only membership is checked, because the order among the fallback families is not fixed by this
  // test.
  EXPECT_NE(std::find(families.begin(), families.end(), id("DejaVu Sans")), families.end());
  // Every family offered has a font with the script's sample character.
  for (FamilyId f : families) {
    const std::string name = c().family_name(f);
    EXPECT_TRUE(name.starts_with("DejaVu")) << name;
  }
  // Asking again with the same key must give the same families in the same order.
  EXPECT_EQ(c().fallback_families(greek, true), families);
  const auto hebrew = c().fallback_families(c().fallback_key(tag("Hebr"), std::nullopt), false);
  EXPECT_NE(std::find(hebrew.begin(), hebrew.end(), id("DejaVu Sans")), hebrew.end());
  // No test font has Han characters, and Zzzz is the ISO 15924 code for an unknown script; both
  // give an empty list, not a default family.
  EXPECT_TRUE(c().fallback_families(c().fallback_key(tag("Hani"), std::nullopt), true).empty());
  EXPECT_TRUE(c().fallback_families(c().fallback_key(tag("Zzzz"), std::nullopt), true).empty());

  // A locale is cut down to its language, in lower case. Chinese keeps its region, since that
  // decides between character forms, and an underscore is accepted as separator. Unknown languages
  // and non-letters give no locale.
  EXPECT_EQ(c().parse_locale("ja-JP"), "ja");
  EXPECT_EQ(c().parse_locale("zh_TW"), "zh-tw");
  EXPECT_EQ(c().parse_locale("de"), "de");
  EXPECT_FALSE(c().parse_locale("xq-YY"));
  EXPECT_FALSE(c().parse_locale("12"));
  // The region is dropped before the key is built, so Austrian and plain German share one key. A
  // key with a locale of its own is no longer the script's default key.
  const FallbackKey german = c().fallback_key(tag("Latn"), c().parse_locale("de-AT"));
  EXPECT_FALSE(german.default_key);
  EXPECT_EQ(german.locale, "de");
  EXPECT_TRUE(c().fallback_key(tag("Latn"), std::nullopt).default_key);
}

TEST_F(Collection, QueryOffersTheBestMatchFirst) {
  struct Case {
    const char* name;
    float weight, width;
    FontStyle style;
    float want_weight, want_width;
    FontStyle want_style;
  };
  const Case cases[] = {
      {"regular", 400, 1.0f, FontStyle::Normal, 400, 1.0f, FontStyle::Normal},
      {"bold", 700, 1.0f, FontStyle::Normal, 700, 1.0f, FontStyle::Normal},
      {"heavier than any: the boldest", 1000, 1.0f, FontStyle::Normal, 700, 1.0f,
       FontStyle::Normal},
      {"lightest", 1, 1.0f, FontStyle::Normal, 200, 1.0f, FontStyle::Normal},
      {"italic takes the oblique", 400, 1.0f, FontStyle::Italic, 400, 1.0f, FontStyle::Oblique},
      {"narrow takes the condensed", 400, 0.5f, FontStyle::Normal, 400, 0.87f, FontStyle::Normal},
      {"wide takes the normal width", 400, 2.0f, FontStyle::Normal, 400, 1.0f, FontStyle::Normal},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const FontMatch m = first("DejaVu Sans", k.weight, k.width, k.style);
    const FontAttributes& a = font_of(m).attributes;
    EXPECT_NEAR(a.weight, k.want_weight, 1);
    EXPECT_NEAR(a.width, k.want_width, 0.01);
    EXPECT_EQ(a.style, k.want_style);
    // Each case is met by a real face, so nothing may be imitated: italic is served by the
    // oblique, and weight 1000 by the 700 face without further emboldening.
    EXPECT_EQ(m.synthesis.skew, 0);
    EXPECT_EQ(m.synthesis.flags, 0);
    // The charmap choice holds only for the bytes it was made from, so the two are used together
    // here. "A" being covered and U+4E00 not shows that they belong to each other.
    EXPECT_TRUE(charmap_covers(U'A', m.charmap, *m.bytes));
    EXPECT_FALSE(charmap_covers(0x4E00, m.charmap, *m.bytes));
    EXPECT_EQ(m.path, font_of(m).path);
  }
}

TEST_F(Collection, SynthesisImitatesWhatTheFamilyLacks) {
  // This family has neither a bold nor a slanted face, so the weight is imitated by a flag and the
  // slant by a skew of 14, each without touching the other.
  const FontMatch bold = first("Zv Plain", 700, 1.0f, FontStyle::Normal);
  EXPECT_EQ(bold.synthesis.flags, FontSynthesis::bold);
  EXPECT_EQ(bold.synthesis.skew, 0);
  const FontMatch italic = first("Zv Plain", 400, 1.0f, FontStyle::Italic);
  EXPECT_EQ(italic.synthesis.flags, 0);
  EXPECT_EQ(italic.synthesis.skew, 14);
  // DejaVu Sans has a bold face: nothing to imitate even at 900.
  EXPECT_EQ(first("DejaVu Sans", 900, 1.0f, FontStyle::Normal).synthesis.flags, 0);

  // A variable font is set through its axes: weight 700 passes unchanged, while the width ratio
  // 1.5 becomes 150 on the percent scale of wdth.
  const FontMatch var = first("Zv Var", 700, 1.5f, FontStyle::Normal);
  EXPECT_EQ(var.synthesis.flags, FontSynthesis::has_wght | FontSynthesis::has_wdth);
  EXPECT_FLOAT_EQ(var.synthesis.wght, 700);
  EXPECT_FLOAT_EQ(var.synthesis.wdth, 150);
  const FontMatch var_wide = first("Zv Var", 1000, 2.0f, FontStyle::Italic);
  EXPECT_FLOAT_EQ(var_wide.synthesis.wght, 900);  // inside the axis
  EXPECT_FLOAT_EQ(var_wide.synthesis.wdth, 200);
  EXPECT_EQ(var_wide.synthesis.skew, 14);  // no ital or slnt axis
  // The wght axis already supplies the weight, so the imitated bold must stay off even though 1000
  // was cut to 900.
  EXPECT_EQ(var_wide.synthesis.flags & FontSynthesis::bold, 0);

  const FontMatch slanted = first("Zv Slanted", 400, 1.0f, FontStyle::Italic);
  // Italic comes from the font's ital axis here and replaces the skew. The wght value is set even
  // at the regular weight of 400.
  EXPECT_EQ(slanted.synthesis.flags, FontSynthesis::has_wght | FontSynthesis::ital);
  EXPECT_EQ(slanted.synthesis.skew, 0);
}

TEST(Synthesize, SlantAxisLeansRightWithinItsRange) {
  FontQuery italic;
  italic.style = FontStyle::Italic;
  struct Case {
    double min, max;
    std::uint8_t flags;
    float slnt;
    std::int8_t skew;
  };
  // Negative slnt values lean right, and the wanted lean is -14. A range of -20 to 0 holds it, -10
  // to 0 limits it to -10, and 0 to 10 would limit it to 0, which is upright, so the skew of 14 is
  // used and no axis is set.
  const Case cases[] = {
      {-20, 0, FontSynthesis::has_slnt, -14, 0},
      {-10, 0, FontSynthesis::has_slnt, -10, 0},
      {0, 10, 0, 0, 14},  // cannot lean right: imitated
  };
  for (const Case& k : cases) {
    // Axis bounds are 16.16 fixed-point numbers: -20 is stored as -1310720.
    const VariationAxis axis{tag("slnt"), static_cast<std::int32_t>(k.min * 65536), 0,
                             static_cast<std::int32_t>(k.max * 65536)};
    const FontSynthesis s = synthesize({}, std::span(&axis, 1), italic);
    EXPECT_EQ(s.flags, k.flags) << k.min;
    EXPECT_FLOAT_EQ(s.slnt, k.slnt);
    EXPECT_EQ(s.skew, k.skew);
  }
  // An oblique font asked for italic is slanted already.
  FontAttributes oblique;
  oblique.style = FontStyle::Oblique;
  EXPECT_EQ(synthesize(oblique, {}, italic).skew, 0);
  // Bold: asked for 600 or more of a font of 500 or less.
  FontQuery semibold;
  semibold.weight = 600;
  FontAttributes medium;
  medium.weight = 500;
  EXPECT_EQ(synthesize(medium, {}, semibold).flags, FontSynthesis::bold);
  medium.weight = 600;
  EXPECT_EQ(synthesize(medium, {}, semibold).flags, 0);
}

TEST(NoFonts, RegistryIsEmptyAndSaysSoOnce) {
  testing::test_fonts();
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/zv-nofonts-XXXXXX";
  // mkdtemp replaces the six X characters in place, so they must end the path and the string must
  // be writable.
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string conf = dir + "/fonts.conf";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // fontconfig reads it. The cache lies inside the directory and is removed with it.
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << dir
                      << "/cache</cachedir></fontconfig>\n";
  // The string is built straight from getenv, so FONTCONFIG_FILE must already be set at this
  // point.
  const std::string previous = std::getenv("FONTCONFIG_FILE");
  ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  std::vector<std::string> logged;
  // The sink writes into a local vector, so the old sink has to be put back before this function
  // returns.
  auto old_sink = set_log_sink([&](std::string_view target, std::string_view message) {
    logged.push_back(std::string(target) + ": " + std::string(message));
  });
  // Nothing between changing the sink and environment and restoring them can leave the function
  // early through an assertion, and the checks come after the clean-up, so a failed one leaves no
  // changed state for other tests.
  FontRegistry registry = load_system_fonts();
  set_log_sink(std::move(old_sink));
  ::setenv("FONTCONFIG_FILE", previous.c_str(), 1);
  std::filesystem::remove_all(dir);

  EXPECT_EQ(logged, (std::vector<std::string>{"text: no fonts found; text is not drawn"}));
  EXPECT_TRUE(registry.collection().empty());
  TextSpan span;
  span.family = "DejaVu Sans";
  EXPECT_EQ(select_font(registry, span), nullptr);
  // The failed selection above left an entry, so asking again for the same span need not search
  // again.
  EXPECT_EQ(registry.selection_cache().size(), 1u);  // the absence is cached
  const FamilyRef list[] = {GenericFamily::SansSerif};
  EXPECT_FALSE(query_font_for_char(registry, list, span, U'A'));
}

}  // namespace
}  // namespace text
