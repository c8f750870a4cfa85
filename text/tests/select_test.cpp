// Font selection for spans, and character queries over family lists.
#include <gtest/gtest.h>

#include "text/font_registry.h"
#include "text/tests/test_fonts.h"

namespace text {
namespace {

TextSpan span_of(const char* family, std::uint16_t weight = 400, std::uint16_t width = 100,
                 std::uint8_t slant = 0) {
  TextSpan s;
  s.family = family;
  s.weight = weight;
  s.width = width;
  s.slant = slant;
  return s;
}

std::vector<int> coords(const FontInstanceRef& f) {
  return {f->face->coords().begin(), f->face->coords().end()};
}

TEST(SelectFont, CachesOnTheSpanValuesAndQueriesClampedOnes) {
  FontRegistry registry = testing::test_registry();
  // On the variable font the query's values show in the axes: weight 0 is asked for as 1
  // (wght clamps to 100), 1200 as 1000 (900); width 10 % as 0.5 (wdth 50), 300 % as 2.0 (200).
  struct Case {
    std::uint16_t weight, width;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, 100, {-16384, 0}},
      {1200, 100, {16384, 0}},
      {400, 10, {0, -16384}},
      {400, 300, {0, 16384}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.weight << " " << c.width);
    const auto f = select_font(registry, span_of("Zv Var", c.weight, c.width));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(coords(f), c.expected);
    EXPECT_TRUE(registry.selection_cache().contains(SelectionKey{c.weight, 0, c.width, "Zv Var"}));
  }
  EXPECT_EQ(registry.selection_cache().size(), 4u);
  // On DejaVu Sans the same clamps choose faces: the lightest and the boldest.
  EXPECT_EQ(select_font(registry, span_of("DejaVu Sans", 0))->blob_id,
            testing::map_font(testing::dejavu("DejaVuSans-ExtraLight.ttf"))->blob_id());
  EXPECT_EQ(select_font(registry, span_of("DejaVu Sans", 1200))->blob_id,
            testing::map_font(testing::dejavu("DejaVuSans-Bold.ttf"))->blob_id());
  EXPECT_EQ(select_font(registry, span_of("DejaVu Sans", 400, 10))->blob_id,
            testing::map_font(testing::dejavu("DejaVuSansCondensed.ttf"))->blob_id());
  EXPECT_EQ(select_font(registry, span_of("DejaVu Sans", 400, 300))->blob_id,
            testing::map_font(testing::dejavu("DejaVuSans.ttf"))->blob_id());
}

TEST(SelectFont, UninstalledFamilyFallsBackAndIsCachedUnderItsName) {
  FontRegistry registry = testing::test_registry();
  // "Helvetica" (the default span's family) is not installed: the sans-serif generic family,
  // DejaVu Sans under this configuration, takes over.
  const auto f = select_font(registry, span_of("Helvetica"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->family_name, "DejaVu Sans");
  EXPECT_TRUE(registry.selection_cache().contains(SelectionKey{400, 0, 100, "Helvetica"}));
  // The installed family asked by name shares the instance.
  EXPECT_EQ(select_font(registry, span_of("DejaVu Sans")), f);
  EXPECT_EQ(select_font(registry, span_of("dejavu sans")), f);
  EXPECT_EQ(registry.selection_cache().size(), 3u);
  EXPECT_EQ(registry.instance_cache().size(), 1u);
  // A repeated request is answered from the cache.
  EXPECT_EQ(select_font(registry, span_of("Helvetica")), f);
}

TEST(SelectFont, MostCompleteCopyWinsAndTheLaterOnEqualCounts) {
  FontRegistry registry = testing::test_registry();
  const auto copy = select_font(registry, span_of("Zv Copy"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->blob_id, testing::map_font(testing::made_font("zv-copy-b.ttf"))->blob_id());
  EXPECT_EQ(copy->face->face().glyph_count(), 2u + 52u + 3u);
  const auto twin = select_font(registry, span_of("Zv Twin"));
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->blob_id, testing::map_font(testing::made_font("zv-twin-b.ttf"))->blob_id());
}

TEST(SelectFont, ImitatesBoldAndItalic) {
  FontRegistry registry = testing::test_registry();
  const auto regular = select_font(registry, span_of("Zv Plain"));
  const auto bold = select_font(registry, span_of("Zv Plain", 700));
  const auto italic = select_font(registry, span_of("Zv Plain", 400, 100, 1));
  ASSERT_TRUE(regular && bold && italic);
  EXPECT_FALSE(regular->synthetic_bold);
  EXPECT_TRUE(bold->synthetic_bold);
  EXPECT_EQ(italic->skew, 14.0f);
  EXPECT_EQ(regular->blob_id, bold->blob_id);
  // The variable font with ital and slnt axes: ital set, slnt left.
  const auto slanted = select_font(registry, span_of("Zv Slanted", 400, 100, 1));
  ASSERT_NE(slanted, nullptr);
  EXPECT_EQ(coords(slanted), (std::vector<int>{0, 16384, 0}));
  EXPECT_FALSE(slanted->skew.has_value());
}

TEST(QueryFontForChar, FirstCoveringFontOfTheList) {
  FontRegistry registry = testing::test_registry();
  const TextSpan span = span_of("Zv Plain");
  const FamilyRef plain_then_sans[] = {std::string("Zv Plain"), GenericFamily::SansSerif};
  const auto latin = query_font_for_char(registry, plain_then_sans, span, U'q');
  ASSERT_TRUE(latin);
  EXPECT_EQ(registry.collection().family_name(latin->family_id), "Zv Plain");
  const auto greek = query_font_for_char(registry, plain_then_sans, span, 0x03B1);
  ASSERT_TRUE(greek);
  EXPECT_EQ(registry.collection().family_name(greek->family_id), "DejaVu Sans");
  EXPECT_FALSE(query_font_for_char(registry, plain_then_sans, span, 0x4E00));
  // Unknown names are skipped; ids are taken as they are.
  const FamilyRef unknown_then_id[] = {std::string("Nowhere Sans"),
                                       *registry.collection().family_id("DejaVu Serif")};
  const auto serif = query_font_for_char(registry, unknown_then_id, span, U'a');
  ASSERT_TRUE(serif);
  EXPECT_EQ(registry.collection().family_name(serif->family_id), "DejaVu Serif");
  EXPECT_TRUE(registry.query().families.empty());  // the query is reset afterwards
}

TEST(QueryFontForChar, SlantTwoIsQueriedUpright) {
  FontRegistry registry = testing::test_registry();
  const FamilyRef sans[] = {std::string("DejaVu Sans")};
  auto style_of = [&](std::uint8_t slant) {
    const auto m = query_font_for_char(registry, sans, span_of("x", 400, 100, slant), U'a');
    EXPECT_TRUE(m);
    return registry.collection().family(m->family_id)->fonts[m->position].attributes.style;
  };
  EXPECT_EQ(style_of(0), FontStyle::Normal);
  EXPECT_EQ(style_of(1), FontStyle::Oblique);
  EXPECT_EQ(style_of(2), FontStyle::Normal);
}

}  // namespace
}  // namespace text
