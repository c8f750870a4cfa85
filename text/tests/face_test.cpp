// Loading faces: which bytes become a face, which are refused, and which tables a face finds.
#include <gtest/gtest.h>

#include <cstring>

#include "text/font_face.h"
#include "text/tests/sfnt_builder.h"
#include "text/tests/test_fonts.h"

namespace text {
namespace {

using testing::build_sfnt;
using testing::Writer;

// A font with just a directory, 1000 units per em and 7 glyphs. It has neither outlines nor a
// character map, which is enough where only the container is tested.
std::vector<std::uint8_t> minimal_sfnt() {
  return build_sfnt(
      {{tag("head"), testing::head_table(1000)}, {tag("maxp"), testing::maxp_table(7)}});
}

// A collection header with the given fonts, each placed after the header.
std::vector<std::uint8_t> collection(const std::vector<std::vector<std::uint8_t>>& fonts) {
  Writer w;
  w.text("ttcf").u32(0x00010000).u32(static_cast<std::uint32_t>(fonts.size()));
  // The fonts begin after the 12-byte header and one 4-byte offset for each: with two fonts the
  // first starts at byte 20.
  std::size_t offset = 12 + 4 * fonts.size();
  for (const auto& f : fonts) {
    w.u32(static_cast<std::uint32_t>(offset));
    offset += f.size();
  }
  // A font placed in a collection keeps offsets relative to the file; rebuild each with its
  // tables moved by its start.
  for (std::size_t i = 0, start = 12 + 4 * fonts.size(); i < fonts.size(); ++i) {
    std::vector<std::uint8_t> f = fonts[i];
    // The table count is a big-endian 16-bit number at bytes 4 and 5 of the font.
    const std::size_t count = (f[4] << 8) | f[5];
    for (std::size_t r = 0; r < count; ++r) {
      // Table records are 16 bytes long, follow a 12-byte header and hold their offset at byte 8:
      // for record 1 that is 12 + 16 + 8 = 36.
      const std::size_t at = 12 + 16 * r + 8;
      std::uint32_t off =
          (std::uint32_t{f[at]} << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3];
      // Only the offset changes. Lengths and checksums describe a table's content, which moves
      // without being altered.
      off += static_cast<std::uint32_t>(start);
      f[at] = off >> 24, f[at + 1] = off >> 16, f[at + 2] = off >> 8, f[at + 3] = off;
    }
    w.bytes(f);
    // Advances by the same sizes as the loop that wrote the header, with no padding between fonts;
    // otherwise the header's offsets would miss the fonts.
    start += f.size();
  }
  return w.take();
}

// Puts the text behind a given number of 0x80 filler bytes. Six of them take the place of a PFB
// segment header, whose first byte is 0x80. The padding keeps short texts from being refused for
// their length; a pad of 0 tests data that ends with the text itself.
std::vector<std::uint8_t> with_text(std::size_t at, const std::string& text, std::size_t pad = 40) {
  std::vector<std::uint8_t> b(at, 0x80);
  b.insert(b.end(), text.begin(), text.end());
  b.resize(b.size() + pad, ' ');
  return b;
}

TEST(LoadFace, AcceptsAndRefusesByKind) {
  const auto bare_cff = testing::read_file(testing::test_fonts().bare_cff);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t index;
    FaceProbe expected;
  };
  std::vector<std::uint8_t> truncated_collection = collection({minimal_sfnt()});
  // Byte 11 is the low byte of the font count. Five offsets would end at 12 + 20 = 32, past the 20
  // bytes that are kept.
  truncated_collection[11] = 5;  // five fonts declared, one offset present
  truncated_collection.resize(20);
  std::vector<std::uint8_t> bad_member = collection({minimal_sfnt()});
  // With one font the member starts at byte 16, right after its offset, so this spoils the member
  // and leaves the collection header intact.
  bad_member[12 + 4] = 'X';  // the member's version tag is no sfnt version
  const Case cases[] = {
      {"single font", minimal_sfnt(), 0, FaceProbe::OpenType},
      {"single font, index 1", minimal_sfnt(), 1, FaceProbe::NoFontAtIndex},
      {"collection member 1", collection({minimal_sfnt(), minimal_sfnt()}), 1, FaceProbe::OpenType},
      {"collection index past the end", collection({minimal_sfnt()}), 1, FaceProbe::NoFontAtIndex},
      {"collection member without sfnt version", bad_member, 0, FaceProbe::NoFontAtIndex},
      {"collection header cut short", truncated_collection, 0, FaceProbe::Unreadable},
      {"PFB segment then %!PS-AdobeFont", with_text(6, "%!PS-AdobeFont-1.0: Zv 001.000"), 0,
       FaceProbe::PostScript},
      {"%!PS-AdobeFont at 0", with_text(0, "%!PS-AdobeFont-1.0: Zv"), 0, FaceProbe::PostScript},
      {"%!FontType at 0", with_text(0, "%!FontType1-1.0: Zv"), 0, FaceProbe::PostScript},
      {"CID font header", with_text(0, "%!PS-Adobe-3.0 Resource-CIDFont"), 0,
       FaceProbe::PostScript},
      {"CID header after PFB segment", with_text(6, "%!PS-Adobe-3.0 Resource-CIDFont", 0), 0,
       FaceProbe::PostScript},
      // Nine bytes: too short for any PostScript test, so tried (and failed) as CFF.
      {"nine bytes", with_text(0, "%!FontTyp", 0), 0, FaceProbe::Unreadable},
      {"bare CFF", bare_cff, 0, FaceProbe::BareCff},
      {"bare CFF, index past its fonts", bare_cff, 1, FaceProbe::Unreadable},
      {"empty", {}, 0, FaceProbe::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The probe and the loader are given the same bytes, so a change to one that the other does
    // not follow shows up here.
    EXPECT_EQ(probe_face(c.bytes, c.index), c.expected);
    const auto face = load_face(FontBytes::from_bytes(c.bytes), c.index);
    // PostScript fonts are recognised but yield no face, just like unreadable data; only the two
    // other kinds can be loaded.
    const bool has_face = c.expected == FaceProbe::OpenType || c.expected == FaceProbe::BareCff;
    ASSERT_EQ(face != nullptr, has_face);
    if (face) {
      EXPECT_EQ(face->kind(),
                c.expected == FaceProbe::OpenType ? FaceKind::OpenType : FaceKind::BareCff);
    }
  }
}

TEST(LoadFace, BareCffReadsItsDictionariesAndGlyphs) {
  const auto bytes = FontBytes::from_bytes(testing::read_file(testing::test_fonts().bare_cff));
  const auto face = load_face(bytes, 0);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->kind(), FaceKind::BareCff);
  // The .notdef glyph counts as a glyph, so the total is 54.
  EXPECT_EQ(face->glyph_count(), 2u + 52u);  // .notdef, space and 52 letters
  EXPECT_EQ(face->units_per_em(), 1000);
  ASSERT_EQ(face->cff_font_dicts().size(), 1u);
  // The private dictionary's range must be in order and end within the file.
  EXPECT_LE(face->cff_font_dicts()[0].private_dict.start,
            face->cff_font_dicts()[0].private_dict.end);
  EXPECT_LE(face->cff_font_dicts()[0].private_dict.end, bytes->bytes().size());
  // This font has no cmap table, so the character has to be found through the CFF data itself.
  // Glyph 0 is .notdef and would mean that "A" was not found.
  EXPECT_NE(face->glyph_for_char(U'A'), 0u);
  EXPECT_FALSE(face->has_table(tag("cmap")));
}

TEST(LoadFace, FindsEveryKnownTableInAnUnsortedDirectory) {
  std::vector<testing::SfntTable> tables;
  for (std::size_t i = 0; i < known_table_tags.size(); ++i) {
    // Each table gets its own fill byte, and sizes run from 4 to 8, so a mix-up shows in the size
    // or the first byte. Table 7, for example, is 6 bytes of value 7. The contents are meaningless
    // as tables, and the face must load all the same.
    tables.push_back(
        {known_table_tags[i], std::vector<std::uint8_t>(4 + i % 5, static_cast<std::uint8_t>(i))});
  }
  // Reversing the tags rules out a plain binary search, and keep_order stops the builder from
  // sorting them again.
  std::reverse(tables.begin(), tables.end());
  const auto bytes = FontBytes::from_bytes(build_sfnt(tables, /*keep_order=*/true));
  const auto face = load_face(bytes, 0);
  ASSERT_NE(face, nullptr);
  for (std::size_t i = 0; i < known_table_tags.size(); ++i) {
    SCOPED_TRACE(tag_text(known_table_tags[i]));
    const auto t = face->table(known_table_tags[i]);
    // Fatal on a wrong size, because the next check reads the first byte.
    ASSERT_EQ(t.size(), 4 + i % 5);
    EXPECT_EQ(t[0], static_cast<std::uint8_t>(i));
  }
  // Tags are compared byte for byte, and tables outside the 64 are unreachable.
  EXPECT_FALSE(face->has_table(tag("GLYf")));
  EXPECT_FALSE(face->has_table(tag("zzzz")));
}

TEST(LoadFace, TablesOutsideTheFileAreAbsent) {
  auto bytes = build_sfnt({{tag("glyf"), {1, 2, 3, 4}},
                           {tag("head"), testing::head_table(1000)},
                           {tag("loca"), {5, 6, 7, 8}},
                           {tag("maxp"), testing::maxp_table(3)}});
  // Records are sorted: cmap-less glyf is record 0, loca 2. glyf's offset goes past the end;
  // loca's length makes offset + length overflow 32 bits; maxp ends exactly at the file's end.
  auto put = [&](std::size_t at, std::uint32_t v) {
    // Writes a 32-bit value in big-endian order, as all sfnt numbers are stored.
    bytes[at] = v >> 24, bytes[at + 1] = v >> 16, bytes[at + 2] = v >> 8, bytes[at + 3] = v;
  };
  // The offset field of record 0 is at byte 20. The new value starts the table 4 bytes past the
  // end of the file.
  put(12 + 16 * 0 + 8, static_cast<std::uint32_t>(bytes.size() + 4));
  // The length field of record 2 is at byte 56. Added in 32 bits, an offset of 100 and this length
  // would wrap round to 84 and seem to lie inside the file, so the bounds check must not be fooled
  // by the wrapped sum.
  put(12 + 16 * 2 + 12, 0xFFFFFFF0u);
  const auto face = load_face(FontBytes::from_bytes(bytes), 0);
  ASSERT_NE(face, nullptr);
  EXPECT_FALSE(face->has_table(tag("glyf")));
  EXPECT_FALSE(face->has_table(tag("loca")));
  // A bad record costs only its own table; the others in the directory remain usable.
  EXPECT_TRUE(face->has_table(tag("head")));
  EXPECT_TRUE(face->has_table(tag("maxp")));
  EXPECT_EQ(face->glyph_count(), 3u);
}

TEST(LoadFace, DirectoryShorterThanDeclaredIsEmpty) {
  auto bytes = minimal_sfnt();
  // Byte 5 is the low byte of the table count. 200 records would need 12 + 3200 bytes, far more
  // than there are.
  bytes[5] = 200;  // 200 records declared
  const auto face = load_face(FontBytes::from_bytes(bytes), 0);
  ASSERT_NE(face, nullptr);
  // The directory is dropped as a whole and not cut to the records that fit: head's record is
  // present in full and still not found.
  EXPECT_FALSE(face->has_table(tag("head")));
  EXPECT_EQ(face->units_per_em(), 1000);
  // The maxp table says 7, so a count of 0 shows that it was not read; without tables the face
  // falls back to 1000 units and no glyphs.
  EXPECT_EQ(face->glyph_count(), 0u);
}

TEST(LoadFace, UnitsPerEmOutsideItsRangeIs1000) {
  // Both ends of the allowed range, 16 and 16384, are kept as they are, and their outer neighbours
  // 15 and 16385 fall back to 1000.
  for (auto [upem, expected] :
       {std::pair{2048, 2048}, {16, 16}, {16384, 16384}, {15, 1000}, {16385, 1000}}) {
    const auto face = load_face(
        FontBytes::from_bytes(
            build_sfnt({{tag("head"), testing::head_table(static_cast<std::uint16_t>(upem))}})),
        0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->units_per_em(), expected) << upem;
  }
}

TEST(FindTable, SortedAndUnsortedDirectories) {
  Writer w;
  // In byte order "O" (0x4F) comes before the lower-case letters, so these tags ascend, as a
  // directory marked sorted must.
  const Tag tags[] = {tag("OS/2"), tag("cmap"), tag("head"), tag("name")};
  for (std::size_t i = 0; i < 4; ++i)
    w.u32(tags[i]).u32(0).u32(static_cast<std::uint32_t>(10 * i)).u32(5);
  const std::vector<std::uint8_t> file(40, 0);
  const TableDirectory sorted{w.data(), true, file};
  // Record i is given offset 10 * i and length 5, so "head", at i = 2, covers 20 to 25 with the
  // end exclusive.
  EXPECT_EQ(find_table(sorted, tag("head")), (TableRange{20, 25}));
  EXPECT_EQ(find_table(sorted, tag("OS/2")), (TableRange{0, 5}));
  EXPECT_FALSE(find_table(sorted, tag("glyf")));
  // "name" ends at 35 of 40; a file of 34 bytes no longer holds it.
  const std::vector<std::uint8_t> short_file(34, 0);
  EXPECT_FALSE(find_table(TableDirectory{w.data(), true, short_file}, tag("name")));
  // Unsorted records are scanned in order.
  Writer u;
  // Counts from 3 down to 0; testing before the decrement keeps the unsigned index from wrapping.
  // Each tag keeps its offset from the sorted list, so the expected ranges stay the same.
  for (std::size_t i = 4; i-- > 0;)
    u.u32(tags[i]).u32(0).u32(static_cast<std::uint32_t>(10 * i)).u32(5);
  const TableDirectory unsorted{u.data(), false, file};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(find_table(unsorted, tags[i]), (TableRange{static_cast<std::uint32_t>(10 * i),
                                                         static_cast<std::uint32_t>(10 * i + 5)}));
  }
}

TEST(FontBytes, OneBlobIdPerFile) {
  const std::string path = testing::dejavu("DejaVuSans.ttf");
  auto a = FontBytes::map_file(path);
  ASSERT_NE(a, nullptr);
  auto b = FontBytes::map_file(path);
  // While a share is alive, mapping the same path again returns the same object and not a second
  // mapping.
  EXPECT_EQ(a.get(), b.get());
  const std::uint64_t id = a->blob_id();
  const auto other = FontBytes::map_file(testing::dejavu("DejaVuSerif.ttf"));
  EXPECT_NE(other->blob_id(), id);
  // The same content taken from memory gets an id of its own: the id stands for the source, not
  // for the bytes.
  const auto memory =
      FontBytes::from_bytes(std::vector<std::uint8_t>(a->bytes().begin(), a->bytes().end()));
  EXPECT_NE(memory->blob_id(), id);
  // Mapped again after every share is gone, the file keeps its id.
  a.reset();
  b.reset();
  EXPECT_EQ(FontBytes::map_file(path)->blob_id(), id);
  // A missing file and one without content both give null, not an exception.
  EXPECT_EQ(FontBytes::map_file("/nonexistent/font.ttf"), nullptr);
  EXPECT_EQ(FontBytes::map_file("/dev/null"), nullptr);
}

}  // namespace
}  // namespace text

namespace text {
namespace {

TEST(ColorGlyphs, HeadersAreCheckedBeforeUse) {
  // An 8-byte header with the strike count at byte 4, then the strike records. Declared and
  // present counts are separate so that a table can promise more than it holds: three sbix offsets
  // of 4 bytes need 20 bytes, and with two present there are 16.
  auto strike_table = [](std::uint32_t count, std::size_t record, std::size_t present) {
    Writer w;
    w.u16(1).u16(0).u32(count);
    w.zeros(record * present);
    return w.take();
  };
  struct Case {
    const char* name;
    std::vector<testing::SfntTable> tables;
    bool expected;
  };
  // A strike takes 4 bytes in sbix and 48 in CBLC and EBLC. The first of these tables that is
  // found decides alone, so a broken sbix gives false even beside a sound CBLC.
  const Case cases[] = {
      {"COLR header", {{tag("COLR"), std::vector<std::uint8_t>(14, 0)}}, true},
      {"COLR too short", {{tag("COLR"), std::vector<std::uint8_t>(13, 0)}}, false},
      {"sbix with one strike", {{tag("sbix"), strike_table(1, 4, 1)}}, true},
      {"sbix strikes past its end", {{tag("sbix"), strike_table(3, 4, 2)}}, false},
      {"sbix without strikes", {{tag("sbix"), strike_table(0, 4, 0)}}, false},
      {"CBLC with one strike", {{tag("CBLC"), strike_table(1, 48, 1)}}, true},
      {"CBLC strike cut", {{tag("CBLC"), strike_table(1, 48, 0)}}, false},
      {"EBLC with two strikes", {{tag("EBLC"), strike_table(2, 48, 2)}}, true},
      {"a failing sbix hides a good CBLC",
       {{tag("sbix"), strike_table(9, 4, 0)}, {tag("CBLC"), strike_table(1, 48, 1)}},
       false},
      {"sbix header cut", {{tag("sbix"), {0, 1, 0}}}, false},
      {"none", {{tag("head"), testing::head_table(1000)}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto face = load_face(FontBytes::from_bytes(build_sfnt(c.tables)), 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(has_color_or_bitmap_glyphs(*face), c.expected);
  }
  // A bare CFF font has no table directory, so none of the colour or bitmap tables can be present.
  const auto bare =
      load_face(FontBytes::from_bytes(testing::read_file(testing::test_fonts().bare_cff)), 0);
  EXPECT_FALSE(has_color_or_bitmap_glyphs(*bare));
}

}  // namespace
}  // namespace text
