// Run shaping: glyphs, clusters, advances and flags against hb-shape on DejaVu Sans, and the
// rules around the engine (uppercase with its position map, context, invisible characters,
// letter spacing).
#include <gtest/gtest.h>
#include <stdio.h>

#include <regex>
#include <thread>

#include "text/detail/utf8.h"
#include "text/shape.h"
#include "text/tests/test_fonts.h"

namespace text {
namespace {

// One glyph as hb-shape prints it: glyph index, cluster as a byte offset, offsets and x advance in
// font units, and whether the unsafe-to-break flag is set.
struct HbGlyph {
  std::uint32_t g, cl;
  int dx, dy, ax;
  bool unsafe;
};

// hb-shape's answer for a text, with UTF-8 byte clusters, at the font's units per em.
std::vector<HbGlyph> hb_shape(const std::string& font, const std::string& text,
                              const std::string& features, const std::string& language,
                              const std::string& script, bool rtl) {
  // Code points are passed instead of the text itself, so nothing in it needs shell quoting: "e"
  // with an acute accent becomes "U+0065,U+0301".
  std::string unicodes;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = detail::decode_utf8(text, i);
    // Room enough for a comma, "U+", eight hex digits and the terminator, 12 bytes at most.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%sU+%04X", unicodes.empty() ? "" : ",",
                  static_cast<unsigned>(d.c));
    unicodes += buf;
    i += d.length;
  }
  std::string cmd = "hb-shape --no-glyph-names --utf8-clusters --show-flags --output-format=json";
  cmd += " --direction=" + std::string(rtl ? "rtl" : "ltr");
  // An option left empty is not passed at all, so hb-shape falls back on its own choice.
  if (!language.empty()) cmd += " --language=" + language;
  if (!script.empty()) cmd += " --script=" + script;
  if (!features.empty()) cmd += " --features=" + features;
  cmd += " --unicodes=" + unicodes + " " + font;
  std::string out;
  // A missing hb-shape leaves `out` empty and so gives an empty list, not an error here; the
  // comparison test asserts that the list is not empty before it trusts it.
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  std::vector<HbGlyph> glyphs;
  // The pattern depends on hb-shape's exact key order and on JSON without spaces. "fl" is optional
  // because hb-shape leaves it out when no flag is set.
  static const std::regex item(
      R"re(\{"g":(\d+),"cl":(\d+),"dx":(-?\d+),"dy":(-?\d+),"ax":(-?\d+),"ay":-?\d+(,"fl":(\d+))?\})re");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), item); it != std::sregex_iterator();
       ++it) {
    const auto& m = *it;
    // Group 7 is the number inside the optional "fl" part. Bit 0 is HarfBuzz's unsafe-to-break
    // flag, so "fl":3 counts as unsafe, while "fl":2 or no "fl" does not.
    glyphs.push_back({static_cast<std::uint32_t>(std::stoul(m[1])),
                      static_cast<std::uint32_t>(std::stoul(m[2])), std::stoi(m[3]),
                      std::stoi(m[4]), std::stoi(m[5]),
                      m[7].matched && (std::stoi(m[7]) & 1) != 0});
  }
  return glyphs;
}

// Face 0 of a DejaVu file with no variation settings. Each call maps the file and builds a new
// face.
VariedFaceRef dejavu_face(const char* file = "DejaVuSans.ttf") {
  return VariedFace::make(load_face(testing::map_font(testing::dejavu(file)), 0), {});
}

// The array reference of five chars takes a literal of exactly four letters plus its terminator; a
// tag of another length does not compile.
FeatureSetting feature(const char (&t)[5], std::uint32_t v) {
  return {tag(t), v};
}

TEST(ShapeRange, MatchesHbShapeOnDejaVuSans) {
  struct Case {
    const char* name;
    std::string text;
    // `features` and `hb_features` state the same settings in two notations and must be changed
    // together, or the two sides shape with different features.
    std::vector<FeatureSetting> features;
    std::string hb_features;
    std::string language;
    Tag script;
    bool rtl;
  };
  const Case cases[] = {
      {"kerned Latin", "AVAT Wa. To Ty", {}, "", "en", tag("Latn"), false},
      {"ligatures", "office fire flow", {}, "", "en", tag("Latn"), false},
      {"ligatures off",
       "office fire flow",
       {feature("liga", 0), feature("clig", 0)},
       "liga=0,clig=0",
       "en",
       tag("Latn"),
       false},
      {"kerning off", "AVAT Wa. To", {feature("kern", 0)}, "kern=0", "en", tag("Latn"), false},
      {"a feature list",
       "Th ct st fi AV",
       {feature("dlig", 1), feature("salt", 1), feature("kern", 0)},
       "dlig=1,salt=1,kern=0",
       "en",
       tag("Latn"),
       false},
      {"Arabic", "مرحبا بالعالم", {}, "", "ar", tag("Arab"), true},
      {"Hebrew with points", "שָׁלוֹם עוֹלָם", {}, "", "he", tag("Hebr"), true},
      {"combining marks",
       "e\xcc\x81 a\xcc\x88 q\xcc\xa3\xcc\x87 x\xcc\x81",
       {},
       "",
       "en",
       tag("Latn"),
       false},
      {"Cyrillic and Greek", "Привет αβγ", {}, "", "ru", tag("Cyrl"), false},
  };
  const auto face = dejavu_face();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeOptions o;
    o.features = c.features;
    o.language = c.language;
    o.script = c.script;
    // With the default options the results are in font units whatever the last argument is: 2048
    // is passed here, and the letter spacing test passes 12 and still expects hb-shape's own
    // advance.
    const auto ours = shape_range(c.text, 0, c.text.size(), *face, o, c.rtl ? 1 : 0, 2048);
    const auto theirs = hb_shape(testing::dejavu("DejaVuSans.ttf"), c.text, c.hb_features,
                                 c.language, tag_text(c.script), c.rtl);
    // Both asserts come before the loop because it indexes `theirs` by our size. A failed assert
    // ends the whole test, so later cases do not run.
    ASSERT_FALSE(theirs.empty());
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(ours[i].glyph_id, theirs[i].g);
      EXPECT_EQ(ours[i].text_position, theirs[i].cl);
      EXPECT_EQ(ours[i].advance, static_cast<float>(theirs[i].ax));
      EXPECT_EQ(ours[i].x_offset, static_cast<float>(theirs[i].dx));
      // HarfBuzz's y axis points up and ours points down, so a dy of 100 must come back as -100.
      EXPECT_EQ(ours[i].y_offset, -static_cast<float>(theirs[i].dy));
      EXPECT_EQ(ours[i].unsafe_to_break, theirs[i].unsafe);
    }
  }
}

TEST(ShapeRange, ScalesAdvancesAndOffsets) {
  const auto face = dejavu_face();
  const std::string text = "AVq\xcc\xa3\xca\x83\xcc\x82";  // dot below, circumflex on esh
  ShapeOptions units;
  const auto base = shape_range(text, 0, text.size(), *face, units, 0, 12);
  ShapeOptions scaled;
  scaled.scale = 0.25f;
  scaled.horizontal_scale = 2.0f;
  const auto s = shape_range(text, 0, text.size(), *face, scaled, 0, 12);
  ASSERT_EQ(s.size(), base.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Horizontal values take both factors, 0.25 × 2 = 0.5, while the vertical offset takes only
    // the scale: an advance of 1000 becomes 500, a y offset of 200 becomes 50.
    EXPECT_FLOAT_EQ(s[i].advance, base[i].advance * 0.5f);
    EXPECT_FLOAT_EQ(s[i].x_offset, base[i].x_offset * 0.5f);
    EXPECT_FLOAT_EQ(s[i].y_offset, base[i].y_offset * 0.25f);
  }
  // Without a glyph that really has a vertical offset, the y check above would pass on zeros
  // alone.
  EXPECT_TRUE(
      std::any_of(base.begin(), base.end(), [](const ShapedGlyph& g) { return g.y_offset != 0; }));
}

// Looks the character up directly, without shaping, so it predicts a shaped glyph only where no
// substitution applies.
std::uint32_t glyph_of(const VariedFace& face, char32_t c) {
  return face.face().glyph_for_char(c);
}

TEST(ShapeRange, UppercaseMapsBackToTheSourceCharacters) {
  const auto face = dejavu_face();
  ShapeOptions o;
  o.uppercase = true;
  // The sharp s becomes two capital S on the sharp s's position.
  const std::string text =
      "x\xc3\x9f"
      "a";
  // The range leaves out x at byte 0 and covers the sharp s at bytes 1 and 2 and the a at byte 3.
  // The A must report 3, its place in the source, although two letters now stand before it.
  const auto g = shape_range(text, 1, 4, *face, o, 0, 12);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].glyph_id, glyph_of(*face, U'S'));
  EXPECT_EQ(g[1].glyph_id, glyph_of(*face, U'S'));
  EXPECT_EQ(g[0].text_position, 1u);
  EXPECT_EQ(g[1].text_position, 1u);
  EXPECT_EQ(g[2].glyph_id, glyph_of(*face, U'A'));
  EXPECT_EQ(g[2].text_position, 3u);

  struct Case {
    std::optional<std::string> language;
    char32_t expected;
  };
  // Turkish and Azerbaijani by their primary subtag only ("trv" is another language).
  const Case cases[] = {{"tr", 0x0130}, {"az-Latn", 0x0130}, {"TR", 0x0130},      {"en", U'I'},
                        {"trv", U'I'},  {"azb", U'I'},       {std::nullopt, U'I'}};
  // `o` still has uppercase switched on from above; only the language changes between the cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language.value_or("none"));
    o.language = c.language;
    const auto r = shape_range("i", 0, 1, *face, o, 0, 12);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].glyph_id, glyph_of(*face, c.expected));
  }
  const auto upper = uppercase_text(
      "\xc3\x9f"
      "i\xc3\xa9",
      std::string("tr"));
  EXPECT_EQ(upper.text, "SS\xc4\xb0\xc3\x89");
  EXPECT_EQ(upper.origin, (std::vector<std::uint64_t>{0, 0, 2, 2, 3, 3}));
}

TEST(ShapeRange, ContextShapesTheRangeAsPartOfItsWord) {
  // The middle letters of a joined Arabic word keep their medial forms when shaped alone.
  const auto face = dejavu_face();
  const std::string word = "\xd8\xa8\xd8\xa8\xd8\xa8\xd8\xa8";  // four beh
  ShapeOptions o;
  o.script = tag("Arab");
  const auto whole = shape_range(word, 0, word.size(), *face, o, 1, 12);
  // Each beh takes two bytes, so this range is the second letter alone, with one letter before it
  // and two after it as context.
  const auto middle = shape_range(word, 2, 4, *face, o, 1, 12);
  ASSERT_EQ(whole.size(), 4u);
  ASSERT_EQ(middle.size(), 1u);
  EXPECT_EQ(middle[0].glyph_id, whole[2].glyph_id);  // visual order: the second letter is third
  EXPECT_EQ(middle[0].text_position, 2u);
  // With no neighbours the letter takes another form, which shows that the match above came from
  // the context and not from a font with a single form.
  const auto alone = shape_range("\xd8\xa8", 0, 2, *face, o, 1, 12);
  EXPECT_NE(alone[0].glyph_id, middle[0].glyph_id);
}

TEST(ShapeRange, InvisibleCharactersHaveNoAdvance) {
  const auto face = dejavu_face();
  ShapeOptions o;
  // A line feed still yields a glyph, so its text position stays in the output.
  const auto lf = shape_range("\n", 0, 1, *face, o, 0, 12);
  ASSERT_EQ(lf.size(), 1u);
  EXPECT_EQ(lf[0].advance, 0.0f);
  // The literal is split because c and e are hex digits and would be read as part of the escape
  // before them. The soft hyphen starts at byte 2 and the zero width space at byte 6, the two
  // positions tested below.
  const std::string text =
      "ab\xc2\xad"
      "cd\xe2\x80\x8b"
      "e";
  o.letter_spacing = 3;
  const auto g = shape_range(text, 0, text.size(), *face, o, 0, 12);
  ShapeOptions plain;
  const auto p = shape_range(text, 0, text.size(), *face, plain, 0, 12);
  ASSERT_EQ(g.size(), 7u);
  for (std::size_t i = 0; i < g.size(); ++i) {
    SCOPED_TRACE(i);
    const bool invisible = g[i].text_position == 2 || g[i].text_position == 6;
    if (invisible) {
      EXPECT_EQ(g[i].advance, 0.0f);  // and no letter spacing
    } else {
      EXPECT_EQ(g[i].advance, p[i].advance + 3.0f);
    }
  }
  EXPECT_NE(g[2].glyph_id, 0u);  // the soft hyphen keeps its glyph
}

TEST(ShapeRange, LetterSpacingLandsOncePerCluster) {
  const auto face = dejavu_face();
  ShapeOptions plain, spaced;
  spaced.letter_spacing = 5;
  auto total = [](const std::vector<ShapedGlyph>& g) {
    float t = 0;
    for (const auto& x : g) t += x.advance;
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    bool rtl;
    // Clusters expected in the output, not characters: the fi ligature counts once, so a spacing
    // of 5 widens it by 5 and not by 10.
    int clusters;
  };
  const Case cases[] = {
      {"Latin", "Wave", false, 4},
      {"ligature", "fi", false, 1},
      {"base and mark", "x\xcc\x81y", false, 2},
      {"Hebrew with points", "\xd7\xa9\xd6\xb8\xd7\x9c", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = shape_range(c.text, 0, c.text.size(), *face, plain, c.rtl, 12);
    const auto b = shape_range(c.text, 0, c.text.size(), *face, spaced, c.rtl, 12);
    // Spacing must not change which glyphs come out; the ligature in particular stays whole.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_FLOAT_EQ(total(b), total(a) + 5.0f * c.clusters);
    // It lands on the last glyph of each cluster in output order; marks keep their offsets.
    for (std::size_t i = 0; i < b.size(); ++i) {
      // The glyphs of a cluster stand together in output order, so a change of text position marks
      // its end in either direction. For x with an accent and then y, the positions are 0, 0, 3
      // and the advances grow by 0, 5, 5.
      const bool last = i + 1 == b.size() || b[i + 1].text_position != b[i].text_position;
      EXPECT_EQ(b[i].advance - a[i].advance, last ? 5.0f : 0.0f) << i;
      EXPECT_EQ(b[i].x_offset, a[i].x_offset);
    }
  }
  // Spacing of 0 leaves the engine's advances.
  const auto z = shape_range("Wave", 0, 4, *face, plain, 0, 12);
  EXPECT_EQ(
      z[0].advance,
      static_cast<float>(
          hb_shape(testing::dejavu("DejaVuSans.ttf"), "Wave", "", "en", "Latn", false)[0].ax));
}

TEST(ShapeRange, FeatureOrderIsKept) {
  const auto face = dejavu_face();
  ShapeOptions on_last, off_last;
  // The two lists hold the same contradicting settings in opposite order, and the later one must
  // win. If the list were sorted or reduced to its first entry per tag, both runs would give the
  // same advance and the strict comparison below would fail.
  on_last.features = {feature("kern", 0), feature("kern", 1)};
  off_last.features = {feature("kern", 1), feature("kern", 0)};
  const auto kerned = shape_range("AV", 0, 2, *face, on_last, 0, 12);
  const auto flat = shape_range("AV", 0, 2, *face, off_last, 0, 12);
  EXPECT_LT(kerned[0].advance, flat[0].advance);
}

TEST(ShapeRange, OneFaceShapesOnManyThreadsAtOnce) {
  const auto face = dejavu_face();
  const std::string text = "AVAT office \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d Wave";
  // Shaped before any thread starts, as the reference that every thread compares with.
  const auto expected = shape_range(text, 0, text.size(), *face, ShapeOptions{}, 0, 12);
  std::vector<std::thread> threads;
  // Each thread writes only its own slot and the vector never grows, so no lock is needed.
  std::vector<int> mismatches(6, 0);
  for (int t = 0; t < 6; ++t) {
    // `t` is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const auto got = shape_range(text, 0, text.size(), *face, ShapeOptions{}, 0, 12);
        bool same = got.size() == expected.size();
        // `same` in the condition stops at the first difference and also keeps the loop from
        // indexing `expected` when the sizes differ.
        for (std::size_t k = 0; same && k < got.size(); ++k) {
          same = got[k].glyph_id == expected[k].glyph_id && got[k].advance == expected[k].advance;
        }
        mismatches[t] += !same;
      }
    });
  }
  // The counts may be read only after every thread has been joined.
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(6, 0));
}

TEST(ShapeRange, EmptyRangeGivesNothing) {
  const auto face = dejavu_face();
  // An empty range inside a text gives no glyphs even though there is context on both sides.
  EXPECT_TRUE(shape_range("abc", 1, 1, *face, ShapeOptions{}, 0, 12).empty());
  EXPECT_TRUE(shape_range("", 0, 0, *face, ShapeOptions{}, 0, 12).empty());
}

}  // namespace
}  // namespace text
