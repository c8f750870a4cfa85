// Glyph outlines: the run transform (size, horizontal scale, skew, y down), runs without
// outlines, and agreement with FreeType's outlines of the same glyphs.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <numbers>

#include "text/outlines.h"
#include "text/tests/test_fonts.h"

namespace text {
namespace {

using geometry::PathElement;
using geometry::Point;

// Without a skew the instance is upright. Building the same file twice with another skew or bold
// flag gives two instances that differ in that setting alone, which the comparison tests below
// rely on.
FontInstanceRef instance(const std::string& path, std::optional<float> skew = std::nullopt,
                         bool bold = false) {
  const auto bytes = testing::map_font(path);
  return build_font_instance(load_face(bytes, 0), {}, bytes->blob_id(), 0, "x", bold, skew);
}

// The second, third and fourth values of each glyph initialiser are the glyph id and its origin x
// and y. By default a run has size 10, so in a 1000-unit em 100 font units make one point.
GlyphRun run_of(const FontInstanceRef& font, std::vector<PositionedGlyph> glyphs, float size = 10,
                float h = 1, std::uint64_t span = 0, std::uint32_t color = 0) {
  GlyphRun r;
  r.font = font;
  r.glyphs = std::move(glyphs);
  r.size = size;
  r.horizontal_scale = h;
  r.span = span;
  r.color = color;
  return r;
}

// Puts all the runs on a single line, so the result shows which runs gave an entry and in what
// order.
std::vector<OutlineRun> outlines(std::vector<GlyphRun> runs) {
  LayoutLine line;
  line.runs = std::move(runs);
  const LayoutLine lines[] = {line};
  return glyph_outlines(lines);
}

// Glyph ids belong to one font, so look them up in the font that the run will use.
std::uint32_t gid(const FontInstanceRef& f, char32_t c) {
  return f->face->face().glyph_for_char(c);
}

TEST(GlyphTransform, SkewLeansTopsRight) {
  // 1000 units up in a 1000-unit em at size 10: 10 points higher and 10 × tan 14° ≈ 2.49
  // points to the right of the point on the baseline.
  const auto m = glyph_transform(10, 1000, 1, 14.0f, 100, 50);
  const Point base = m.apply({0, 0}), top = m.apply({0, 1000});
  EXPECT_NEAR(top.x - base.x, 10 * std::tan(14 * std::numbers::pi / 180), 1e-6);
  EXPECT_NEAR(top.x - base.x, 2.49, 0.005);
  EXPECT_NEAR(top.y - base.y, -10, 1e-6);  // m = size / units per em is an f32
  EXPECT_DOUBLE_EQ(base.x, 100);
  EXPECT_DOUBLE_EQ(base.y, 50);
  // The horizontal scale stretches u but not the slant.
  const auto wide = glyph_transform(10, 1000, 2, 14.0f, 0, 0);
  // The origins differ by 100, which the + 100 takes out. 500 units across are 5 points at scale 1
  // and 10 at scale 2; the slant of about 2.49 is in both and cancels, leaving 5.
  EXPECT_NEAR(wide.apply({500, 1000}).x - m.apply({500, 1000}).x + 100, 5, 1e-6);
}

TEST(GlyphOutlines, PlaceGlyphsAtTheirOrigins) {
  // Zv Plain's "A": a contour from (50, 0) up to (50, 600), over a curve to (450, 600) and down.
  const auto font = instance(testing::made_font("zv-plain.ttf"));
  const auto out = outlines({run_of(font, {{0, gid(font, U'A'), 100, 50, 6}})});
  ASSERT_EQ(out.size(), 1u);
  const auto& e = out[0].path.elements();
  ASSERT_GE(e.size(), 5u);
  EXPECT_EQ(e[0].kind, PathElement::Kind::MoveTo);
  // m = 10 / 1000 in f32, so points sit within 1e-6 of the exact values.
  EXPECT_NEAR(e[0].p[0].x, 100.5, 1e-6);
  EXPECT_NEAR(e[0].p[0].y, 50, 1e-6);
  EXPECT_EQ(e[1].kind, PathElement::Kind::LineTo);
  EXPECT_NEAR(e[1].p[0].x, 100.5, 1e-6);
  // 600 units up at 0.01 points per unit is 6, and y grows downwards: 50 - 6 = 44.
  EXPECT_NEAR(e[1].p[0].y, 44, 1e-6);
  EXPECT_EQ(e[2].kind, PathElement::Kind::QuadTo);
  // This is the curve's control point, at (450, 680) in font units: 100 + 4.5 = 104.5 and 50 - 6.8
  // = 43.2.
  EXPECT_NEAR(e[2].p[0].x, 104.5, 1e-6);
  EXPECT_NEAR(e[2].p[0].y, 43.2, 1e-6);
  EXPECT_EQ(e.back().kind, PathElement::Kind::Close);
}

TEST(GlyphOutlines, HorizontalScaleAndSkew) {
  const auto upright = instance(testing::made_font("zv-plain.ttf"));
  const auto skewed = instance(testing::made_font("zv-plain.ttf"), 14.0f);
  const std::uint32_t a = gid(upright, U'A');
  // Plain auto copies the elements while the temporary result still exists; a reference here could
  // outlive it.
  const auto h1 = outlines({run_of(upright, {{0, a, 20, 30, 0}}, 10, 1)})[0].path.elements();
  const auto h2 = outlines({run_of(upright, {{0, a, 20, 30, 0}}, 10, 2)})[0].path.elements();
  const auto s1 = outlines({run_of(skewed, {{0, a, 20, 30, 0}}, 10, 1)})[0].path.elements();
  const auto s2 = outlines({run_of(skewed, {{0, a, 20, 30, 0}}, 10, 2)})[0].path.elements();
  ASSERT_EQ(h1.size(), h2.size());
  const double t = std::tan(14 * std::numbers::pi / 180);
  for (std::size_t i = 0; i < h1.size(); ++i) {
    for (int k = 0; k < h1[i].point_count(); ++k) {
      const Point p = h1[i].p[k];
      // Doubled distance from the origin, same height.
      EXPECT_NEAR(h2[i].p[k].x - 20, 2 * (p.x - 20), 1e-9);
      EXPECT_DOUBLE_EQ(h2[i].p[k].y, p.y);
      // The skew adds t × height above the baseline, unstretched.
      const double up = 30 - p.y;
      EXPECT_NEAR(s1[i].p[k].x, p.x + t * up, 1e-9);
      // The same t × up as at scale 1, added to the already stretched x: the slant must not be
      // doubled with the width.
      EXPECT_NEAR(s2[i].p[k].x, h2[i].p[k].x + t * up, 1e-9);
    }
  }
}

TEST(GlyphOutlines, RunsWithoutOutlinesAreLeftOut) {
  const auto font = instance(testing::dejavu("DejaVuSans.ttf"));
  const std::uint32_t space = gid(font, U' ');
  EXPECT_TRUE(outlines({run_of(font, {{0, space, 0, 0, 5}, {1, space, 5, 0, 5}})}).empty());
  // No glyph has this id; such a run must give no entry, just like a run of spaces.
  EXPECT_TRUE(
      outlines({run_of(font, {{0, 0xFFFFFFFF, 0, 0, 5}, {1, 0xFFFFFFFF, 5, 0, 5}})}).empty());
  EXPECT_TRUE(outlines({run_of(font, {})}).empty());
  EXPECT_TRUE(glyph_outlines({}).empty());
  // Two runs on a line give two entries in the line's order; a run between them without
  // outlines gives none.
  const auto two = outlines({run_of(font, {{0, gid(font, U'a'), 0, 0, 5}}, 10, 1, 0, 0xFF0000FF),
                             run_of(font, {{1, space, 5, 0, 5}}, 10, 1, 1, 7),
                             run_of(font, {{2, gid(font, U'b'), 10, 0, 5}}, 10, 1, 2, 0x00FF00FF)});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].span, 0u);
  EXPECT_EQ(two[0].color, 0xFF0000FFu);
  // Span 2 rather than 1 shows that the entry dropped was the middle run's, and that the others
  // kept their own span and color.
  EXPECT_EQ(two[1].span, 2u);
  EXPECT_EQ(two[1].color, 0x00FF00FFu);
  // Glyphs of a run keep their order: "ab" gives a's contours first.
  const auto ab =
      outlines({run_of(font, {{0, gid(font, U'a'), 0, 0, 5}, {1, gid(font, U'b'), 100, 0, 5}})});
  const auto a = outlines({run_of(font, {{0, gid(font, U'a'), 0, 0, 5}})});
  ASSERT_EQ(ab.size(), 1u);
  // Compares only as many elements as "a" has, which makes this a prefix test. It can be exact
  // because "a" has the same origin in both runs.
  EXPECT_TRUE(std::equal(a[0].path.elements().begin(), a[0].path.elements().end(),
                         ab[0].path.elements().begin()));
}

TEST(GlyphOutlines, SyntheticBoldLeavesOutlinesAlone) {
  const auto font = instance(testing::dejavu("DejaVuSans.ttf"));
  const auto bold = instance(testing::dejavu("DejaVuSans.ttf"), std::nullopt, true);
  const auto g = gid(font, U'g');
  EXPECT_EQ(outlines({run_of(font, {{0, g, 3, 4, 5}})})[0].path,
            outlines({run_of(bold, {{0, g, 3, 4, 5}})})[0].path);
}

// FreeType's outline of a glyph, unhinted at one pixel per font unit (so its 26.6 values are
// font units exactly, implied midpoints included), through the same transform.
geometry::Path freetype_outline(const std::string& file, std::uint32_t glyph,
                                const geometry::Affine& m) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  geometry::Path path;
  // EXPECT, because gtest's ASSERT macros work only in functions returning void and this one
  // returns the path.
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  EXPECT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
  // One font unit becomes one pixel, or 64 units of 26.6. A midpoint at 101.5 is then 6496, with
  // nothing rounded away.
  FT_Set_Pixel_Sizes(face, 0, face->units_per_EM);
  EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
  // FreeType's callbacks are C function pointers, so the lambdas can't capture; their state
  // travels through the void pointer instead.
  struct Target {
    geometry::Path* path;
    const geometry::Affine* m;
    // FreeType reports no end of contour. A contour ends at the next move_to or when the
    // decomposition returns, and this flag tells both places whether there is one to close.
    bool open = false;
    Point at(const FT_Vector* v) const { return m->apply({v->x / 64.0, v->y / 64.0}); }
  } target{&path, &m};
  // Zeroed so that shift and delta are 0 and the coordinates arrive unchanged.
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* u) {
    auto* t = static_cast<Target*>(u);
    if (t->open) t->path->close();
    t->path->move_to(t->at(to));
    t->open = true;
    // Any value other than 0 would stop the decomposition early.
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* u) {
    auto* t = static_cast<Target*>(u);
    t->path->line_to(t->at(to));
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
    auto* t = static_cast<Target*>(u);
    t->path->quad_to(t->at(c), t->at(to));
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    auto* t = static_cast<Target*>(u);
    t->path->cubic_to(t->at(c1), t->at(c2), t->at(to));
    return 0;
  };
  FT_Outline_Decompose(&face->glyph->outline, &funcs, &target);
  // Closes the last contour, which no further move_to follows. A glyph without contours never sets
  // the flag, and its path stays empty.
  if (target.open) path.close();
  // The face goes first: FT_Done_FreeType also destroys the faces still open in the library, so
  // the other order would release it twice.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return path;
}

// A failed ASSERT leaves only this function; the calling test goes on with its next character.
void expect_same_path(const geometry::Path& a, const geometry::Path& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& x = a.elements()[i];
    const auto& y = b.elements()[i];
    // Checked before the points, since the point count is taken from x alone and must hold for y
    // too.
    ASSERT_EQ(x.kind, y.kind);
    for (int k = 0; k < x.point_count(); ++k) {
      EXPECT_NEAR(x.p[k].x, y.p[k].x, 1e-9);
      EXPECT_NEAR(x.p[k].y, y.p[k].y, 1e-9);
    }
  }
}

TEST(GlyphOutlines, MatchFreeTypeOnDejaVu) {
  for (const char* file : {"DejaVuSans.ttf", "DejaVuSerif-Italic.ttf"}) {
    const std::string path = testing::dejavu(file);
    const auto font = instance(path, 12.0f);
    for (char32_t c : {U'a', U'g', U'@', U'&', U'S', U'8', char32_t{0x00E9}, char32_t{0x0416}}) {
      SCOPED_TRACE(::testing::Message()
                   << file << " U+" << std::hex << static_cast<std::uint32_t>(c));
      const std::uint32_t g = gid(font, c);
      // Glyph 0 stands for a missing character; without this check the test could compare that
      // shape instead of the letter.
      ASSERT_NE(g, 0u);
      const auto ours = outlines({run_of(font, {{0, g, 12.5f, 40, 0}}, 17, 1.5f)});
      ASSERT_EQ(ours.size(), 1u);
      // Size 17, scale 1.5, skew 12 and origin (12.5, 40) must repeat what the run and its
      // instance were given above; change them together.
      expect_same_path(ours[0].path, freetype_outline(path, g,
                                                      glyph_transform(17, font->units_per_em, 1.5f,
                                                                      12.0f, 12.5f, 40)));
    }
  }
}

TEST(GlyphOutlines, BareCffThroughFreeTypeEqualsOpenTypeCff) {
  const auto otf = instance(testing::made_font("zv-cff.otf"));
  const auto bare_bytes = FontBytes::from_bytes(testing::read_file(testing::test_fonts().bare_cff));
  const auto bare = build_font_instance(load_face(bare_bytes, 0), {}, bare_bytes->blob_id(), 0, "x",
                                        false, std::nullopt);
  // Makes sure the second font really is read as bare CFF; otherwise the comparison would prove
  // nothing about that route.
  ASSERT_EQ(bare->face->face().kind(), FaceKind::BareCff);
  for (char32_t c : {U'A', U'q'}) {
    const auto a = outlines({run_of(otf, {{0, gid(otf, c), 5, 5, 0}})});
    const auto b = outlines({run_of(bare, {{0, gid(bare, c), 5, 5, 0}})});
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    expect_same_path(a[0].path, b[0].path);
    // CFF curves are cubic and must come out as such. As both paths have just been compared kind
    // by kind, looking at one is enough.
    EXPECT_TRUE(
        std::any_of(a[0].path.elements().begin(), a[0].path.elements().end(),
                    [](const PathElement& e) { return e.kind == PathElement::Kind::CubicTo; }));
  }
  EXPECT_TRUE(outlines({run_of(bare, {{0, gid(bare, U' '), 5, 5, 0}})}).empty());
}

}  // namespace
}  // namespace text
