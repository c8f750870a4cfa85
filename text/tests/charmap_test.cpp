// Character maps: the subtable choice, coverage and glyph look-ups for every format, and
// truncated subtables, which cover nothing and are never read past their end (the bytes are
// held in buffers of exactly their size, so a stray read trips the address sanitizer).
#include <gtest/gtest.h>

#include "text/charmap.h"
#include "text/tests/sfnt_builder.h"

namespace text {
namespace {

using testing::CmapEntry;

struct Cmap {
  FontBytesRef bytes;
  CharmapChoice choice;
};

Cmap make(const std::vector<CmapEntry>& entries, std::size_t cut = 0) {
  auto data = testing::cmap_table(entries);
  const auto size = static_cast<std::uint32_t>(data.size());
  const CharmapChoice choice = choose_charmap(data, 0, size);
  if (cut > 0) data.resize(data.size() - cut);
  return {FontBytes::from_bytes(std::move(data)), choice};
}

struct Probe {
  char32_t c;
  std::optional<std::uint16_t> glyph;  // none: not covered
};

void expect_probes(const Cmap& m, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes) {
    SCOPED_TRACE(::testing::Message() << "U+" << std::hex << static_cast<std::uint32_t>(p.c));
    EXPECT_EQ(charmap_covers(p.c, m.choice, *m.bytes), p.glyph.has_value());
    EXPECT_EQ(charmap_glyph(m.choice, *m.bytes, p.c), p.glyph);
  }
}

TEST(Charmap, Format4DeltasAndGlyphArrays) {
  const auto m =
      make({{3, 1, testing::format4({{0x41, 0x43, 10 - 0x41, {}}, {0x61, 0x63, 0, {5, 0, 7}}})}});
  EXPECT_FALSE(m.choice.symbol);
  EXPECT_FALSE(m.choice.mac_roman);
  // The zero entry for "b" means "b" is not covered.
  expect_probes(m, {{U'A', 10},
                    {U'C', 12},
                    {U'D', std::nullopt},
                    {U'a', 5},
                    {U'b', std::nullopt},
                    {U'c', 7},
                    {U'@', std::nullopt},
                    {0x10041, std::nullopt}});
}

TEST(Charmap, SymbolFontCoversThroughThePrivateUseArea) {
  const auto m = make({{3, 0, testing::format4({{0xF041, 0xF05A, 20 - 0xF041, {}}})}});
  EXPECT_TRUE(m.choice.symbol);
  // U+F041 holds the symbol font's "A"; U+0041 finds it there. Codes of 256 and above are not
  // retried.
  expect_probes(
      m, {{U'A', 20}, {0xF041, 20}, {U'Z', 45}, {U'a', std::nullopt}, {0x141, std::nullopt}});
}

TEST(Charmap, FullMacRomanFormat0CoversEveryCharacter) {
  const auto m = make({{1, 0, testing::format0({{0x41, 3}, {0x80, 4}, {0xDB, 6}})}});
  EXPECT_TRUE(m.choice.mac_roman);
  // Characters Mac OS Roman lacks become code 0, which format 0 covers like every code < 256.
  expect_probes(m, {{U'A', 3}, {0x00C4, 4}, {0x20AC, 6}, {U'B', 0}, {0x4E00, 0}, {0x1F600, 0}});
  EXPECT_EQ(mac_roman_code(U'A'), 0x41);
  EXPECT_EQ(mac_roman_code(0x00C4), 0x80);
  EXPECT_EQ(mac_roman_code(0x20AC), 0xDB);
  EXPECT_EQ(mac_roman_code(0x02C7), 0xFF);
  EXPECT_EQ(mac_roman_code(0x4E00), 0);
}

TEST(Charmap, Format0ShorterThanItsFixedPartCoversNothing) {
  const auto m = make({{1, 0, testing::format0({{0x41, 3}}, 261)}});
  expect_probes(m, {{U'A', std::nullopt}, {0, std::nullopt}});
}

TEST(Charmap, Formats6And10And12And13) {
  expect_probes(make({{3, 1, testing::format6(0x30, {1, 2, 3})}}),
                {{U'0', 1}, {U'2', 3}, {U'3', std::nullopt}, {U'/', std::nullopt}});
  expect_probes(make({{3, 10, testing::format10(0x10000, {9, 8})}}),
                {{0x10001, 8}, {0x10002, std::nullopt}, {0xFFFF, std::nullopt}});
  expect_probes(make({{3, 10, testing::format12({{0x41, 0x5A, 100}, {0x1F600, 0x1F64F, 500}})}}),
                {{U'A', 100},
                 {U'M', 112},
                 {U'Z', 125},
                 {U'[', std::nullopt},
                 {0x1F601, 501},
                 {0x1F650, std::nullopt},
                 {0x40, std::nullopt}});
  expect_probes(make({{3, 10, testing::format12({{0x4E00, 0x9FFF, 42}}, 13)}}),
                {{0x4E00, 42}, {0x5000, 42}, {0xA000, std::nullopt}});
  // A format-12 glyph beyond 16 bits is covered but has no 16-bit glyph id.
  const auto big = make({{3, 10, testing::format12({{0x41, 0x41, 70000}})}});
  EXPECT_TRUE(charmap_covers(U'A', big.choice, *big.bytes));
  EXPECT_EQ(charmap_glyph(big.choice, *big.bytes, U'A'), std::nullopt);
}

TEST(Charmap, TruncatedSubtablesCoverNothing) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> subtable;
    std::size_t cut;
    char32_t c;
  };
  const Case cases[] = {
      {"format 4 arrays cut", testing::format4({{0x41, 0x5A, 1, {}}}), 6, U'A'},
      {"format 4 glyph array cut", testing::format4({{0x41, 0x43, 0, {5, 6, 7}}}), 2, U'C'},
      {"format 6 glyph array cut", testing::format6(0x30, {1, 2, 3}), 2, U'0'},
      {"format 10 glyph array cut", testing::format10(0x10000, {9, 8}), 1, 0x10000},
      {"format 12 groups cut", testing::format12({{0x41, 0x5A, 100}, {0x61, 0x7A, 200}}), 4, U'A'},
      {"format 13 header cut", testing::format12({{0x41, 0x5A, 1}}, 13), 13, U'A'},
      {"format 0 cut", testing::format0({{0x41, 3}}), 1, U'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The subtable is the last thing in the file: cutting the file cuts the subtable.
    const auto whole = make({{3, 1, c.subtable}});
    ASSERT_TRUE(charmap_covers(c.c, whole.choice, *whole.bytes));
    const auto cut = make({{3, 1, c.subtable}}, c.cut);
    EXPECT_FALSE(charmap_covers(c.c, cut.choice, *cut.bytes));
    EXPECT_EQ(charmap_glyph(cut.choice, *cut.bytes, c.c), std::nullopt);
  }
}

TEST(Charmap, ChoiceFollowsThePlatformOrder) {
  const auto f4 = testing::format4({{0x41, 0x41, 1 - 0x41, {}}});
  const auto f12 = testing::format12({{0x41, 0x41, 2}});
  const auto f0 = testing::format0({{0x41, 3}});
  struct Case {
    const char* name;
    std::vector<CmapEntry> entries;
    std::optional<std::uint16_t> glyph_of_a;  // identifies the chosen subtable
  };
  // A format-14 stand-in under 0/5: variation sequences never cover characters.
  std::vector<std::uint8_t> f14 = {0, 14, 0, 0, 0, 10, 0, 0, 0, 0};
  std::vector<std::uint8_t> f2 = {0, 2, 0, 6, 0, 0};
  const Case cases[] = {
      {"3/10 before 3/1 and 1/0", {{1, 0, f0}, {3, 1, f4}, {3, 10, f12}}, 2},
      {"3/1 before 3/0 and 0/3", {{0, 3, f12}, {3, 0, f0}, {3, 1, f4}}, 1},
      {"0/3 past 0/5", {{0, 5, f14}, {0, 3, f4}}, 1},
      {"Mac Roman last", {{1, 0, f0}}, 3},
      {"nothing usable", {{3, 1, f2}}, std::nullopt},
      {"no subtable", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = make(c.entries);
    EXPECT_EQ(charmap_glyph(m.choice, *m.bytes, U'A'), c.glyph_of_a);
  }
  const auto none = make({});
  EXPECT_EQ(none.choice.offset, CharmapChoice::none);
}

}  // namespace
}  // namespace text
