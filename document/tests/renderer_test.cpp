/*
 * Builds small documents in memory, draws them to pixel buffers and compares single pixels with
 * values worked out by hand. The helpers form a chain: styles go into path nodes, nodes into
 * groups and a document, and the document through a render state into a pixmap that is read back
 * pixel by pixel. Tests that check counters drive the render state themselves and read it before
 * finishing, because finishing consumes it. A second set of helpers computes the W3C blend
 * formulas in doubles, as an independent reference for the blend modes. A few tests skip drawing
 * and call the gradient, freeform, flattening and image decoding functions directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/renderer/apply_paint.h"
#include "document/renderer/draw.h"
#include "document/renderer/render_state.h"
#include "document/tests/path_measure.h"
#include "document/tests/test_png.h"
#include "geometry/arc.h"
#include "imageio/image_error.h"

namespace document {
namespace {

using geometry::Affine;
using geometry::Path;
using geometry::Point;
using testing::rect_path;

using Rgba = std::array<int, 4>;

// Colours hold straight, not premultiplied, components from 0 to 1 with alpha last; rendered
// pixels are premultiplied bytes. For an opaque colour such as these two the conversion is just a
// factor of 255.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// The opacity is separate from the alpha in the colour, so a test can vary one while the other
// stays at 1.
FillStyle fill(Color c, float opacity = 1.0f, BlendMode mode = BlendMode::Normal) {
  FillStyle f;
  f.paint = Paint::Solid{c};
  f.opacity = opacity;
  f.blend_mode = mode;
  return f;
}

Node path_node(Path p, std::vector<Style> styles, FillRule rule = FillRule::NonZero) {
  Node n;
  n.kind = NodeKind::Path{std::move(p), std::move(styles), rule};
  return n;
}

Node rect_node(double x0, double y0, double x1, double y1, Color c) {
  return path_node(rect_path(x0, y0, x1, y1), {fill(c)});
}

// The children are moved out of the by-value vector into shared references, so a caller that
// passes a braced list gives up temporaries and keeps nothing that aliases the new group.
Node group_of(std::vector<Node> children) {
  NodeKind::Group g;
  for (Node& c : children) g.children.push_back(NodeRef(std::move(c)));
  Node n;
  n.kind = std::move(g);
  return n;
}

// Nodes land in the default document's first layer, in order, so a later node is drawn over an
// earlier one. Tests that change layer settings reach that layer through layers.front().
Document document_of(std::vector<Node> nodes) {
  Document d = default_document();
  for (Node& n : nodes) add_node(d, std::move(n));
  return d;
}

// The base transform is handed over twice, to the context and to each layer's render_node call,
// and both must agree. Layers start at depth 0, which the depth limit counts from. The state is
// moved into finish_render, so anything a test wants to read from it has to be read before that
// call.
Pixmap render(const Document& d, std::uint16_t w, std::uint16_t h, RenderOptions options = {},
              const Affine& base = Affine::identity()) {
  RenderState state = render_context(d, std::move(options), w, h, base);
  for (const NodeRef& layer : d.layers) render_node(state, *layer, base, 0);
  return finish_render(std::move(state));
}

// Rows follow each other without padding, 4 bytes per pixel: in an 8 pixel wide map, (5, 1) starts
// at byte (1 * 8 + 5) * 4 = 52. There is no range check, so x and y must lie inside the map.
Rgba at(const Pixmap& p, int x, int y) {
  const std::uint8_t* px = p.pixels.data() + (std::size_t(y) * p.width + x) * 4;
  return {px[0], px[1], px[2], px[3]};
}

// Uses EXPECT rather than ASSERT, so one wrong channel does not hide the others in the failure
// output.
void expect_near(const Rgba& got, const Rgba& want, int tolerance, const std::string& where = {}) {
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << where << " channel " << k;
}

TEST(Renderer, PremultipliedRgbaBytes) {
  // The stored bytes are colour times alpha: 1.0 * 0.5 * 255 = 127.5 gives 128 and 0.5 * 0.5 * 255
  // = 63.75 gives 64. The tolerance of 1 allows for either rounding; the opaque and the empty
  // pixel must match exactly.
  const Document d = document_of({rect_node(0, 0, 4, 4, Color{1.0f, 0.5f, 0.0f, 0.5f}),
                                  rect_node(4, 0, 8, 4, Color{0, 0, 1, 1})});
  const Pixmap p = render(d, 8, 8);
  EXPECT_EQ(p.width, 8);
  EXPECT_EQ(p.height, 8);
  // Fatal on failure, since at() indexes the buffer unchecked.
  ASSERT_EQ(p.pixels.size(), 8u * 8 * 4);
  expect_near(at(p, 1, 1), {128, 64, 0, 128}, 1);
  EXPECT_EQ(at(p, 5, 1), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(at(p, 6, 6), (Rgba{0, 0, 0, 0}));
}

TEST(Renderer, StraightBgraForDisplay) {
  struct Case {
    Rgba premultiplied, bgra;
  };
  // The rounding term is half the alpha, in integer arithmetic. In the first case 64 becomes (64 *
  // 255 + 64) / 128 = 128, and 128 becomes 255.5, cut to 255. In the fourth, 1 becomes (255 + 50)
  // / 100 = 3, while 200 would become 510 and is held at 255.
  const std::vector<Case> cases = {
      {{128, 64, 0, 128}, {0, 128, 255, 128}},  // (c·255 + 64) / 128
      {{10, 20, 30, 255}, {30, 20, 10, 255}},   // opaque: unchanged, reordered
      {{9, 9, 9, 0}, {0, 0, 0, 0}},             // transparent: no colour
      {{200, 1, 0, 100}, {0, 3, 255, 100}},     // too bright for its alpha: held at 255
      {{1, 0, 0, 2}, {0, 0, 128, 2}},           // (255 + 1) / 2
  };
  // One row with a pixel per case, so case i starts at byte i * 4 in both the input and the
  // output.
  Pixmap p{static_cast<std::uint16_t>(cases.size()), 1, {}};
  for (const Case& c : cases)
    for (int v : c.premultiplied) p.pixels.push_back(static_cast<std::uint8_t>(v));
  std::vector<std::uint8_t> out(p.pixels.size());
  to_straight_bgra(p, out);
  for (std::size_t i = 0; i < cases.size(); ++i)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(out[i * 4 + k], cases[i].bgra[k]) << "case " << i << " channel " << k;
}

// The map converts its bands in place: the same bytes as into a second buffer, for every alpha.
TEST(Renderer, StraightBgraInPlaceMatchesACopy) {
  Pixmap p{256, 1, {}};
  // The third channel equals the alpha, which is the largest value a premultiplied channel can
  // have. At a = 255 the pixel is 162, 127, 255, 255; at a = 0 it is the transparent case, where a
  // division by alpha has to be avoided.
  for (unsigned a = 0; a < 256; ++a) {
    const unsigned c = a * 7 / 11;  // a premultiplied channel, at most the alpha
    p.pixels.insert(p.pixels.end(),
                    {std::uint8_t(c), std::uint8_t(a / 2), std::uint8_t(a), std::uint8_t(a)});
  }
  std::vector<std::uint8_t> copy(p.pixels.size());
  to_straight_bgra(p, copy);
  // Source and destination are the same buffer here, so a conversion that wrote one channel before
  // reading the one it swaps with would show up as a difference.
  std::vector<std::uint8_t> in_place = p.pixels;
  to_straight_bgra(in_place, in_place);
  EXPECT_EQ(in_place, copy);
}

TEST(Renderer, NothingDrawnIsTransparent) {
  const Pixmap p = render(default_document(), 3, 2);
  EXPECT_EQ(p.pixels, std::vector<std::uint8_t>(3 * 2 * 4, 0));
}

TEST(Renderer, DepthLimit) {
  // A rectangle under `levels` groups sits at that depth below the layer (depth 0).
  auto nested = [](int levels) {
    Node n = rect_node(0, 0, 4, 4, kRed);
    // Starting at 1 adds levels - 1 groups. For nested(64) the 63 groups take depths 1 to 63 and
    // the rectangle depth 64, the deepest that is still drawn; one more group pushes it to 65 and
    // it disappears without an error.
    for (int i = 1; i < levels; ++i) n = group_of({std::move(n)});
    return document_of({std::move(n)});
  };
  EXPECT_EQ(at(render(nested(64), 4, 4), 1, 1)[3], 255);
  EXPECT_EQ(at(render(nested(65), 4, 4), 1, 1)[3], 0);
}

TEST(Renderer, InvisibleGroupHidesItsChildren) {
  Node g = group_of({rect_node(0, 0, 4, 4, kRed)});
  g.visible = false;
  EXPECT_EQ(at(render(document_of({std::move(g)}), 4, 4), 1, 1)[3], 0);
}

TEST(Renderer, DimmedLayers) {
  Document d = document_of({rect_node(0, 0, 8, 8, kRed)});
  // Shared nodes are read-only through their reference, so make_mut is needed to change one after
  // it has been added to the document.
  d.layers.front().make_mut().kind.get_if<NodeKind::Layer>()->dimmed = true;
  expect_near(at(render(d, 8, 8), 4, 4), {128, 0, 0, 128}, 1, "dimmed");
  RenderOptions hide;
  hide.hide_dimmed = true;
  // Hiding applies to the same dimmed layer that was just drawn at half strength, so the alpha
  // goes from 128 to 0.
  EXPECT_EQ(at(render(d, 8, 8, hide), 4, 4)[3], 0);
  // Outline mode draws the outline at full strength: the pixel row under the edge y = 0.5.
  Document outlined = document_of({rect_node(0.5, 0.5, 7.5, 7.5, kRed)});
  outlined.layers.front().make_mut().kind.get_if<NodeKind::Layer>()->dimmed = true;
  RenderOptions outline;
  outline.outline_mode = true;
  // The edge at y = 0.5 is the middle of pixel row 0, so a line one pixel wide covers that row
  // completely and its colour can be read without blending. The pixel at (4, 4) stays empty
  // because outline mode leaves out the fill.
  const Pixmap p = render(outlined, 8, 8, outline);
  expect_near(at(p, 3, 0), {26, 26, 31, 255}, 1, "outline");
  EXPECT_EQ(at(p, 4, 4)[3], 0);
}

// Counts the layers that drawing the node pushes. The counter is read before and after
// render_node, so whatever setting up the context pushes is left out of the result. The state is
// then dropped without being finished, as no pixels are needed.
std::uint64_t layers_for(Node node) {
  const Document d = document_of({std::move(node)});
  RenderState state = render_context(d, {}, 4, 4, Affine::identity());
  const std::uint64_t before = state.raster.layers_pushed();
  render_node(state, *d.layers.front(), Affine::identity(), 0);
  return state.raster.layers_pushed() - before;
}

TEST(Renderer, LayersOnlyWhereNeeded) {
  struct Case {
    std::string name;
    float opacity;
    BlendMode mode;
    bool isolated;
    std::uint64_t layers;
  };
  // A layer costs an extra surface, so it is expected only where the result would differ without
  // it. Even 0.999 counts as less than 1, with no tolerance, whereas NaN must neither push a layer
  // nor make the group vanish.
  const std::vector<Case> cases = {
      {"opacity 1", 1.0f, BlendMode::Normal, false, 0},
      {"opacity 0.999", 0.999f, BlendMode::Normal, false, 1},
      {"a NaN opacity is opacity 1", std::numeric_limits<float>::quiet_NaN(), BlendMode::Normal,
       false, 0},
      {"a blend mode", 1.0f, BlendMode::Multiply, false, 1},
      {"an isolated group", 1.0f, BlendMode::Normal, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node g = group_of({rect_node(0, 0, 4, 4, kRed)});
    g.opacity = c.opacity;
    g.blend_mode = c.mode;
    g.kind.get_if<NodeKind::Group>()->isolated = c.isolated;
    EXPECT_EQ(layers_for(std::move(g)), c.layers);
  }
  // The same rule on a path node instead of a group, this time checked by its pixels: NaN draws at
  // full strength and 0.5 gives 0.5 * 255 = 127.5, stored as 128.
  Node nan_opacity = rect_node(0, 0, 4, 4, kRed);
  nan_opacity.opacity = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(at(render(document_of({std::move(nan_opacity)}), 4, 4), 1, 1), (Rgba{255, 0, 0, 255}));
  Node half = rect_node(0, 0, 4, 4, kRed);
  half.opacity = 0.5f;
  expect_near(at(render(document_of({std::move(half)}), 4, 4), 1, 1), {128, 0, 0, 128}, 1);
}

TEST(Renderer, Masks) {
  struct Case {
    std::string name;
    MaskKind kind;
    bool inverted;
    bool white_left_half;  // the mask's source: a white rectangle over the left half, else empty
    int left_alpha, right_alpha;
  };
  // An empty source has luminance 0, or 1 when it is laid on white, and inversion turns the value
  // round afterwards. So an inverted mask with white on its left half hides the left, where the
  // luminance is 1, and shows the right, where nothing was drawn.
  const std::vector<Case> cases = {
      {"on white, empty source: fully visible", MaskKind::LuminanceOnWhite, false, false, 255, 255},
      {"luminance, empty source: hidden", MaskKind::Luminance, false, false, 0, 0},
      {"on white, inverted: hidden", MaskKind::LuminanceOnWhite, true, false, 0, 0},
      {"luminance, inverted: visible", MaskKind::Luminance, true, false, 255, 255},
      {"luminance shows where the source is bright", MaskKind::Luminance, false, true, 255, 0},
      {"inverted luminance shows where it is not", MaskKind::Luminance, true, true, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node masked = rect_node(0, 0, 8, 4, kRed);
    NodeMask mask;
    mask.kind = c.kind;
    mask.inverted = c.inverted;
    mask.source =
        c.white_left_half ? NodeRef(rect_node(0, 0, 4, 4, kWhite)) : NodeRef(group_of({}));
    masked.mask = mask;
    const Pixmap p = render(document_of({std::move(masked)}), 8, 4);
    EXPECT_EQ(at(p, 1, 1)[3], c.left_alpha);
    EXPECT_EQ(at(p, 6, 1)[3], c.right_alpha);
    // A mask scales the node's coverage and must not tint it: where it lets everything through,
    // the red is unchanged although the source is white or empty.
    if (c.left_alpha == 255) {
      EXPECT_EQ(at(p, 1, 1), (Rgba{255, 0, 0, 255}));
    }
  }
}

TEST(Renderer, MaskThatCannotBeMadeHidesTheNode) {
  // Nested masks: each level renders its mask one level deeper, and the fifth cannot.
  auto masked_rect = [](int levels) {
    Node n = rect_node(0, 0, 4, 4, kRed);
    for (int i = 0; i < levels; ++i) {
      Node outer = group_of({std::move(n)});
      NodeMask m;
      m.kind = MaskKind::LuminanceOnWhite;
      m.source = NodeRef(group_of({}));
      outer.mask = m;
      n = std::move(outer);
    }
    return n;
  };
  // The node's own mask is made at level 1; a mask source that is itself masked goes deeper.
  auto chain = [&](int depth) {
    Node n = rect_node(0, 0, 4, 4, kRed);
    NodeMask m;
    m.kind = MaskKind::Luminance;
    Node source = rect_node(0, 0, 4, 4, kWhite);
    for (int i = 1; i < depth; ++i) {
      NodeMask inner;
      inner.kind = MaskKind::Luminance;
      // Copies the source built so far into the mask of the next one, which then replaces it; the
      // chain therefore grows from the innermost mask outwards.
      inner.source = NodeRef(source);
      Node next = rect_node(0, 0, 4, 4, kWhite);
      next.mask = inner;
      source = std::move(next);
    }
    m.source = NodeRef(std::move(source));
    n.mask = m;
    return n;
  };
  EXPECT_EQ(at(render(document_of({masked_rect(3)}), 4, 4), 1, 1)[3], 255);
  EXPECT_EQ(at(render(document_of({chain(4)}), 4, 4), 1, 1)[3], 255);
  // Were the fifth mask ignored instead of hiding its node, the white source would pass through
  // every level and the alpha would be 255. A hidden source is black to the luminance mask around
  // it, so the 0 carries outwards to the red rectangle.
  EXPECT_EQ(at(render(document_of({chain(5)}), 4, 4), 1, 1)[3], 0);
}

// Holds only a key, not the pixels. The key is looked up in the document's images when rendering,
// so a test may add the image after the node, or leave it out.
Node image_node(std::string key, geometry::Rect rect) {
  Node n;
  n.kind = NodeKind::Image{ImageSource::Key{std::move(key)}, rect};
  return n;
}

// Straight RGBA in row order, one distinct colour per pixel, so a flipped or swapped axis would be
// noticed.
std::vector<std::uint8_t> quadrant_png() {
  // Red, green / blue, half-transparent white.
  return testing::png_bytes(2, 2,
                            {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
}

TEST(Renderer, ImagesAreStretchedOntoTheirRectangle) {
  Document d = document_of({image_node("quad", {0, 0, 20, 10})});
  d.images["quad"] = Shared<ImageData>(
      ImageData{std::make_shared<const std::vector<std::uint8_t>>(quadrant_png()), {}});
  // Each of the 2 x 2 source pixels covers 10 x 5 target pixels. The samples lie near the corners,
  // away from the middle where smoothing may mix neighbours. The last one is white at alpha 128,
  // hence 128 in every premultiplied channel.
  const Pixmap p = render(d, 20, 10);
  EXPECT_EQ(at(p, 2, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(p, 17, 1), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(at(p, 2, 8), (Rgba{0, 0, 255, 255}));
  expect_near(at(p, 17, 8), {128, 128, 128, 128}, 1);
}

TEST(Renderer, MissingImageIsAPlaceholderLookedUpOnce) {
  auto cache = std::make_shared<ImageCache>();
  RenderOptions options;
  options.image_cache = cache;
  Document d = document_of({image_node("later", {0, 0, 20, 20})});
  const Pixmap first = render(d, 20, 20, options);
  expect_near(at(first, 10, 10), {204, 204, 209, 255}, 1, "placeholder");
  // The outline runs along the rectangle's edge: half over the first column, on the grey.
  expect_near(at(first, 0, 10), {115, 115, 120, 255}, 2, "outline");
  ASSERT_EQ(cache->size(), 1u);
  // The outer optional is set and the pointer inside is null: the key was looked up and has no
  // image. An empty optional would mean that the key had not been looked up yet.
  EXPECT_EQ(cache->lookup("later"), std::optional<std::shared_ptr<const Pixmap>>(nullptr));
  // The image appears later; the cache still says there is none, so it is not looked up again.
  d.images["later"] = Shared<ImageData>(
      ImageData{std::make_shared<const std::vector<std::uint8_t>>(quadrant_png()), {}});
  EXPECT_EQ(render(d, 20, 20, options), first);
  // Without the cache the image is found.
  EXPECT_EQ(at(render(d, 20, 20), 2, 2), (Rgba{255, 0, 0, 255}));
}

TEST(Renderer, OversizedImageIsAPlaceholder) {
  // 70000 does not fit the 16-bit width of a pixmap, whose largest value is 65535, so decoding has
  // to fail rather than cut the size short. Drawing the image then takes the same grey as a
  // missing one.
  const std::vector<std::uint8_t> wide =
      testing::png_bytes(70000, 2, std::vector<std::uint8_t>(70000 * 2 * 4, 255));
  const auto decoded = decode_embedded_image(wide);
  ASSERT_FALSE(decoded.has_value());
  EXPECT_FALSE(decoded.error().message().empty());
  Document d = document_of({image_node("wide", {0, 0, 10, 10})});
  d.images["wide"] =
      Shared<ImageData>(ImageData{std::make_shared<const std::vector<std::uint8_t>>(wide), {}});
  expect_near(at(render(d, 10, 10), 5, 5), {204, 204, 209, 255}, 1);
  EXPECT_EQ(decode_embedded_image({}).error().message(),
            imageio::ImageError::unsupported().message());
  const auto ok = decode_embedded_image(quadrant_png());
  ASSERT_TRUE(ok.has_value());
  // Decoding also premultiplies: the last pixel goes in as 255, 255, 255, 128 and comes out as 128
  // in all four channels.
  EXPECT_EQ(ok->pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                                   128, 128, 128, 128}));
}

TEST(Renderer, ImagesBeyondCairosSurfaceLimit) {
  // 40000 pixels wide: more than a Cairo surface holds, so it is averaged down by 2 to draw.
  std::vector<std::uint8_t> rgba(40000 * 2 * 4);
  // The index runs over both rows, so i % 40000 is the column. The colour changes at column 20000,
  // an even number, so averaging columns in pairs never mixes red with blue. Green stays at the
  // vector's initial 0.
  for (std::size_t i = 0; i < 40000 * 2; ++i) {
    const bool left = i % 40000 < 20000;
    rgba[i * 4] = left ? 255 : 0;
    rgba[i * 4 + 2] = left ? 0 : 255;
    rgba[i * 4 + 3] = 255;
  }
  Document d = document_of({image_node("wide", {0, 0, 20, 2})});
  d.images["wide"] = Shared<ImageData>(ImageData{
      std::make_shared<const std::vector<std::uint8_t>>(testing::png_bytes(40000, 2, rgba)), {}});
  const Pixmap p = render(d, 20, 2);
  EXPECT_EQ(at(p, 2, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(p, 17, 1), (Rgba{0, 0, 255, 255}));
  // A target beyond that limit draws nothing but still has its size.
  const Pixmap wide_target = render(document_of({rect_node(0, 0, 40000, 1, kRed)}), 40000, 1);
  EXPECT_EQ(wide_target.width, 40000);
  EXPECT_EQ(wide_target.pixels, std::vector<std::uint8_t>(40000 * 4, 0));
}

TEST(Renderer, SmallDensePathsAreFlattened) {
  // Makes a path with an exact element count: one move, elements - 2 curves and one close, so 198
  // curves for 200. Writing the condition as i + 2 < elements avoids unsigned wrap-around for
  // counts below 2. The control points span the full height, so the path is about size units in
  // each direction.
  auto wavy = [](std::size_t elements, double size) {
    Path p;
    p.move_to({0, 0});
    for (std::size_t i = 0; i + 2 < elements; ++i) {
      const double x = size * (i + 1) / elements;
      p.cubic_to({x, size}, {x, 0}, {x, size / 2});
    }
    p.close();
    EXPECT_EQ(p.size(), elements);
    return p;
  };
  const auto flattened = small_path_flattening(wavy(200, 10), Affine::identity());
  ASSERT_TRUE(flattened.has_value());
  for (const geometry::PathElement& e : flattened->elements())
    EXPECT_TRUE(e.kind != geometry::PathElement::Kind::CubicTo &&
                e.kind != geometry::PathElement::Kind::QuadTo);
  // Both conditions are tried from either side. With 199 elements the path is not dense enough,
  // and at scale 2 it covers about 20 pixels, which is too large. A path of 100 units at scale 0.1
  // passes, so the size is taken after the transform.
  EXPECT_FALSE(small_path_flattening(wavy(199, 10), Affine::identity()).has_value());
  EXPECT_FALSE(small_path_flattening(wavy(200, 10), Affine::scale(2, 2)).has_value());
  EXPECT_TRUE(small_path_flattening(wavy(200, 100), Affine::scale(0.1, 0.1)).has_value());
}

TEST(GradientStops, MidpointsOrderAndOpacity) {
  const Color a{1, 0, 0, 1}, b{0, 0, 1, 0.5f};
  // The midpoint belongs to the first stop and says how far along the way to the next stop the
  // even mix lies. With offsets 0.2 and 0.6 the distance is 0.4, so a midpoint of 0.502 falls at
  // 0.2 + 0.4 * 0.502 = 0.4008.
  auto two = [&](float midpoint) {
    return std::vector<GradientStop>{{a, 0.2f, midpoint}, {b, 0.6f, 0.5f}};
  };
  struct Case {
    std::string name;
    std::vector<GradientStop> stops;
    float opacity;
    std::vector<std::pair<float, Color>> want;
  };
  // The average of a and b in straight colour, alpha included: (1 + 0.5) / 2 = 0.75.
  const Color mid{0.5f, 0, 0.5f, 0.75f};
  // Midpoints within a small distance of 0.5 add no stop, and the extremes are held at 5 % and 95
  // %, here 0.22 and 0.58, so that the extra stop never coincides with a neighbour. Stops sharing
  // an offset must keep their order, because that order decides which colour is on which side of
  // the hard edge.
  const std::vector<Case> cases = {
      {"a midpoint of 0.5 adds nothing", two(0.5f), 1, {{0.2f, a}, {0.6f, b}}},
      {"0.5005 adds nothing", two(0.5005f), 1, {{0.2f, a}, {0.6f, b}}},
      {"0.502 adds a stop", two(0.502f), 1, {{0.2f, a}, {0.2f + 0.4f * 0.502f, mid}, {0.6f, b}}},
      {"0 puts it at 5 %", two(0.0f), 1, {{0.2f, a}, {0.2f + 0.4f * 0.05f, mid}, {0.6f, b}}},
      {"1 puts it at 95 %", two(1.0f), 1, {{0.2f, a}, {0.2f + 0.4f * 0.95f, mid}, {0.6f, b}}},
      {"the last stop's midpoint is not used",
       {{a, 0.2f, 0.5f}, {b, 0.6f, 0.9f}},
       1,
       {{0.2f, a}, {0.6f, b}}},
      {"sorted, equal offsets keep their order, offsets clamped",
       {{b, 0.7f, 0.5f}, {a, 0.3f, 0.5f}, {kWhite, 0.3f, 0.5f}, {kRed, 2.0f, 0.5f}},
       1,
       {{0.3f, a}, {0.3f, kWhite}, {0.7f, b}, {1.0f, kRed}}},
      {"faded by the opacity",
       two(0.5f),
       0.5f,
       {{0.2f, Color{1, 0, 0, 0.5f}}, {0.6f, Color{0, 0, 1, 0.25f}}}},
      {"no stops: opaque black", {}, 1, {{0.0f, Color{0, 0, 0, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = gradient_stop_list(c.stops, c.opacity);
    // Fatal on failure, as the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].first, c.want[i].first) << i;
      EXPECT_EQ(got[i].second, c.want[i].second) << i;
    }
  }
}

TEST(Renderer, GradientFills) {
  // A gradient without stops still paints, as opaque black, instead of leaving the path empty.
  Paint::Gradient none;
  none.start = {0, 0};
  none.end = {8, 0};
  FillStyle black;
  black.paint = none;
  EXPECT_EQ(at(render(document_of({path_node(rect_path(0, 0, 8, 8), {black})}), 8, 8), 3, 3),
            (Rgba{0, 0, 0, 255}));

  Paint::Gradient ramp = none;
  ramp.stops = {{Color{0, 0, 0, 1}, 0.0f, 0.5f}, {kWhite, 1.0f, 0.5f}};
  // The ramp is 256 units long, so a pixel's grey is close to its own x: the centre of pixel 200
  // lies at 200.5 / 256, and times 255 that is about 199.7.
  ramp.end = {256, 0};
  FillStyle ramp_fill;
  ramp_fill.paint = ramp;
  const Pixmap p = render(document_of({path_node(rect_path(0, 0, 256, 2), {ramp_fill})}), 256, 2);
  for (int x : {0, 64, 128, 200, 255})
    expect_near(at(p, x, 0), {x, x, x, 255}, 2, std::to_string(x));

  // In a radial gradient the start is the centre and the distance to the end is the radius, here
  // 16. The centre of pixel (24, 16) is about 8.5 away, which gives 8.5 / 16 * 255, roughly 136
  // and within 10 of 128.
  Paint::Gradient radial = ramp;
  radial.radial = true;
  radial.start = {16, 16};
  radial.end = {32, 16};
  radial.extend = Extend::Repeat;
  FillStyle radial_fill;
  radial_fill.paint = radial;
  const Pixmap r = render(document_of({path_node(rect_path(0, 0, 32, 32), {radial_fill})}), 32, 32);
  EXPECT_LT(at(r, 16, 16)[0], 20);
  expect_near(at(r, 24, 16), {128, 128, 128, 255}, 10);
}

TEST(Freeform, RasterAndSize) {
  Paint::Freeform ff;
  // The points sit on pixel centres: in a 10 x 10 raster over a 10 x 10 box, pixel (0, 0) has its
  // centre at (0.5, 0.5). There the distance to the point is 0, and the pixel must take exactly
  // that point's colour rather than a weighted mix.
  ff.points = {{0.5, 0.5, Color{1, 0, 0, 1}, 0},
               {9.5, 9.5, Color{0, 0, 1, 1}, 4},
               {5.5, 0.5, Color{0, 1, 0, 1}, 0}};
  const geometry::Rect box{0, 0, 10, 10};
  const std::vector<std::uint8_t> raster = freeform_raster(ff, box, 10, 10);
  auto px = [&](int i, int j) {
    const std::uint8_t* p = raster.data() + (j * 10 + i) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(px(0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(px(9, 9), (Rgba{0, 0, 255, 255}));
  const Rgba between = px(5, 5);
  EXPECT_GT(between[2], between[0]);  // the blue point spreads further
  EXPECT_EQ(between[3], 255);

  // Each side is limited on its own, between 2 and 512. The box scales to 10000 x 500, so the
  // width is cut to 512 and the height keeps its 500; the raster is stretched when drawn, so its
  // proportions need not match the box.
  EXPECT_EQ(freeform_raster_size({0, 0, 1000, 50}, Affine::scale(10, 10)),
            (std::pair<std::uint16_t, std::uint16_t>{512, 500}));
  EXPECT_EQ(freeform_raster_size({0, 0, 0.01, 0.01}, Affine::identity()),
            (std::pair<std::uint16_t, std::uint16_t>{2, 2}));

  FillStyle f;
  f.paint = ff;
  const Pixmap p = render(document_of({path_node(rect_path(0, 0, 10, 10), {f})}), 10, 10);
  EXPECT_EQ(at(p, 0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(p, 9, 9), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(at(p, 5, 0), (Rgba{0, 255, 0, 255}));
}

TEST(Renderer, PatternUsedTwiceIsDrawnOnce) {
  Document d = default_document();
  Definition tile;
  tile.id = 7;
  tile.bounds = {0, 0, 4, 4};
  // Two children, one of them empty, so that drawing the tile once adds 2 to the instance count
  // and drawing it for each use would add 4.
  tile.children = {NodeRef(rect_node(0, 0, 2, 2, kRed)), NodeRef(group_of({}))};
  d.patterns.push_back(Shared<Definition>(tile));
  // A copy with a height of 0, which has no area to repeat. It must paint nothing and must not be
  // entered as a tile or charged to the pixel budget.
  Definition flat = tile;
  flat.id = 8;
  flat.bounds = {0, 0, 4, 0};
  d.patterns.push_back(Shared<Definition>(flat));
  FillStyle f;
  f.paint = Paint::Pattern{7, Affine::identity()};
  FillStyle degenerate;
  degenerate.paint = Paint::Pattern{8, Affine::identity()};
  add_node(d, path_node(rect_path(0, 0, 8, 8), {f}));
  // The empty pattern lies on top of the good one, so the right half still has to show the tile
  // beneath it.
  add_node(d, path_node(rect_path(8, 0, 16, 8), {f, degenerate}));
  RenderState state = render_context(d, {}, 16, 8, Affine::identity());
  render_node(state, *d.layers.front(), Affine::identity(), 0);
  // One tile of 4 x 4 is 16 pixels, although two paths use it. The counters are read here because
  // the state is moved away when the render is finished.
  EXPECT_EQ(state.instances(), 2u);
  EXPECT_EQ(state.budget().tiles.size(), 1u);
  EXPECT_EQ(state.budget().pattern_pixels, 16u);
  const Pixmap p = finish_render(std::move(state));
  // The tile repeats every 4 pixels across both paths. Its red square fills the first 2 x 2 of
  // each repeat, so (x, 0) is red and (x + 2, 2) falls in the empty part.
  for (int x : {0, 4, 8, 12}) {
    EXPECT_EQ(at(p, x, 0), (Rgba{255, 0, 0, 255})) << x;
    EXPECT_EQ(at(p, x + 2, 2)[3], 0) << x;
  }
}

// The W3C blend functions on straight colours in 0..1.
double lum(const std::array<double, 3>& c) {
  return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
}
// Pulls the channels towards the luminance until they fit into 0..1, keeping the luminance. l, n
// and x are taken before the loop, since it overwrites c. For v = n the first step gives l - l =
// 0, and for v = x the second gives 1. The target luminance lies in 0..1, so neither divisor is 0
// when its branch is taken.
std::array<double, 3> clip_color(std::array<double, 3> c) {
  const double l = lum(c), n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
  for (double& v : c) {
    if (n < 0) v = l + (v - l) * l / (l - n);
    if (x > 1) v = l + (v - l) * (1 - l) / (x - l);
  }
  return c;
}
// Shifts the colour to the wanted luminance first and clips afterwards; the shift alone can leave
// the 0..1 range, for example when a dark saturated colour gets a high luminance.
std::array<double, 3> set_lum(std::array<double, 3> c, double l) {
  const double d = l - lum(c);
  for (double& v : c) v += d;
  return clip_color(c);
}
double sat(const std::array<double, 3>& c) {
  return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}
// Stretches the spread of the channels to s and puts the smallest at 0; the luminance changes, so
// callers follow up with set_lum. With c = {0.2, 0.6, 0.4} and s = 0.5 the middle channel becomes
// 0.2 * 0.5 / 0.4 = 0.25, giving {0, 0.5, 0.25}.
std::array<double, 3> set_sat(std::array<double, 3> c, double s) {
  int imax = 0, imin = 0;
  for (int i = 1; i < 3; ++i) {
    if (c[i] > c[imax]) imax = i;
    if (c[i] < c[imin]) imin = i;
  }
  // The comparisons above are strict, so both indices stay at 0 exactly when the channels are
  // equal. A grey has no hue to stretch, and the division below would be by 0.
  if (imax == imin) return {0, 0, 0};
  // The indices 0, 1 and 2 add up to 3, so subtracting two of them leaves the third.
  const int imid = 3 - imax - imin;
  std::array<double, 3> out{};
  out[imid] = (c[imid] - c[imin]) * s / (c[imax] - c[imin]);
  out[imax] = s;
  out[imin] = 0;
  return out;
}

// Gives the mixed colour before any alpha is applied; cb is the backdrop and cs the source. The
// separable modes work channel by channel, while the last four need the whole colour because they
// exchange hue, saturation and luminosity between the two.
std::array<double, 3> blend(BlendMode mode, const std::array<double, 3>& cb,
                            const std::array<double, 3>& cs) {
  auto separable = [&](auto f) {
    return std::array<double, 3>{f(cb[0], cs[0]), f(cb[1], cs[1]), f(cb[2], cs[2])};
  };
  // Multiplies by 2s for a dark source and screens with 2s - 1 for a light one; both halves give b
  // at s = 0.5. For b = 0.2 and s = 0.75 the result is 0.2 + 0.5 - 0.1 = 0.6.
  auto hard_light = [](double b, double s) {
    return s <= 0.5 ? b * 2 * s : b + (2 * s - 1) - b * (2 * s - 1);
  };
  switch (mode) {
    case BlendMode::Multiply:
      return separable([](double b, double s) { return b * s; });
    case BlendMode::Screen:
      return separable([](double b, double s) { return b + s - b * s; });
    case BlendMode::Overlay:
      // Overlay is hard light with the two colours exchanged, so here the backdrop decides between
      // multiplying and screening.
      return separable([&](double b, double s) { return hard_light(s, b); });
    case BlendMode::Darken:
      return separable([](double b, double s) { return std::min(b, s); });
    case BlendMode::Lighten:
      return separable([](double b, double s) { return std::max(b, s); });
    case BlendMode::ColorDodge:
      return separable([](double b, double s) {
        // The order of the tests matters: a black backdrop stays black even under a full source,
        // and the check for s = 1 then keeps the division from being by 0. Colour burn below
        // mirrors this with a white backdrop and s = 0.
        return b == 0 ? 0.0 : s == 1 ? 1.0 : std::min(1.0, b / (1 - s));
      });
    case BlendMode::ColorBurn:
      return separable([](double b, double s) {
        return b == 1 ? 1.0 : s == 0 ? 0.0 : 1 - std::min(1.0, (1 - b) / s);
      });
    case BlendMode::HardLight:
      return separable(hard_light);
    case BlendMode::SoftLight:
      return separable([](double b, double s) {
        const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
        return s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (d - b);
      });
    case BlendMode::Difference:
      return separable([](double b, double s) { return std::abs(b - s); });
    case BlendMode::Exclusion:
      return separable([](double b, double s) { return b + s - 2 * b * s; });
    case BlendMode::Hue:
      // The hue comes from the source, the saturation and luminosity from the backdrop. The
      // saturation has to be set first, since set_sat moves the luminance that set_lum then fixes.
      return set_lum(set_sat(cs, sat(cb)), lum(cb));
    case BlendMode::Saturation:
      return set_lum(set_sat(cb, sat(cs)), lum(cb));
    case BlendMode::Color:
      return set_lum(cs, lum(cb));
    case BlendMode::Luminosity:
      return set_lum(cb, lum(cs));
    case BlendMode::Normal:
      return cs;
  }
  // Reached only by a value that has no case above; it is then treated like Normal.
  return cs;
}

TEST(Renderer, BlendModesFollowTheW3cFormulas) {
  // Backdrop and source colours as 8-bit values, so that both sides start from the same numbers.
  const std::vector<std::pair<Rgba, Rgba>> pairs = {
      {{51, 153, 204, 255}, {204, 102, 26, 255}},
      {{230, 20, 100, 255}, {60, 200, 120, 153}},
      {{128, 128, 128, 255}, {255, 255, 0, 255}},
      {{10, 80, 240, 255}, {250, 128, 5, 102}},
  };
  const BlendMode modes[] = {BlendMode::Multiply,   BlendMode::Screen,     BlendMode::Overlay,
                             BlendMode::Darken,     BlendMode::Lighten,    BlendMode::HardLight,
                             BlendMode::SoftLight,  BlendMode::Difference, BlendMode::Exclusion,
                             BlendMode::ColorDodge, BlendMode::ColorBurn,  BlendMode::Hue,
                             BlendMode::Saturation, BlendMode::Color,      BlendMode::Luminosity};
  auto color = [](const Rgba& c) {
    return Color{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
  };
  for (BlendMode mode : modes) {
    std::vector<Node> nodes;
    // Each pair gets a column 2 pixels wide: rows 0 and 1 blend through the fill style, rows 2 and
    // 3 through a group. The backdrop has to be added before its source, as the drawing order
    // follows the node order.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      nodes.push_back(rect_node(i * 2.0, 0, i * 2.0 + 2, 2, color(pairs[i].first)));
      nodes.push_back(path_node(rect_path(i * 2.0, 0, i * 2.0 + 2, 2),
                                {fill(color(pairs[i].second), 1.0f, mode)}));
    }
    // The same through a blend layer: the source drawn in a group with the node's blend mode.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      nodes.push_back(rect_node(i * 2.0, 2, i * 2.0 + 2, 4, color(pairs[i].first)));
      Node source = group_of({rect_node(i * 2.0, 2, i * 2.0 + 2, 4, color(pairs[i].second))});
      source.blend_mode = mode;
      nodes.push_back(std::move(source));
    }
    const Pixmap p =
        render(document_of(std::move(nodes)), static_cast<std::uint16_t>(pairs.size() * 2), 4);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const auto& [b8, s8] = pairs[i];
      const std::array<double, 3> cb{b8[0] / 255.0, b8[1] / 255.0, b8[2] / 255.0};
      const std::array<double, 3> cs{s8[0] / 255.0, s8[1] / 255.0, s8[2] / 255.0};
      const double ab = b8[3] / 255.0, as = s8[3] / 255.0;
      const std::array<double, 3> mixed = blend(mode, cb, cs);
      Rgba want{};
      for (int k = 0; k < 3; ++k) {
        // The premultiplied sum of source alone, overlap and backdrop alone. For Multiply on the
        // second pair's red, mixed is 230 * 60 / 255 = 54.1 in byte terms, and 0.6 * 54.1 + 0.4 *
        // 230 gives 124.
        const double co = as * (1 - ab) * cs[k] + as * ab * mixed[k] + (1 - as) * ab * cb[k];
        want[k] = static_cast<int>(std::lround(co * 255));
      }
      want[3] = static_cast<int>(std::lround((as + ab * (1 - as)) * 255));
      for (int y : {0, 2}) {
        const std::string where = "mode " + std::to_string(static_cast<int>(mode)) + " pair " +
                                  std::to_string(i) + (y == 0 ? " fill" : " layer");
        expect_near(at(p, static_cast<int>(i) * 2, y), want, 3, where);
      }
    }
  }
}

TEST(Renderer, InstancesStopPastTheLimit) {
  Document d = default_document();
  Definition symbol;
  symbol.id = 3;
  symbol.children.push_back(NodeRef(rect_node(0, 0, 4, 4, kRed)));
  const NodeRef empty(group_of({}));
  // Starts at 1 because the red rectangle is already there, so the symbol has 60000 children. They
  // share one empty group, which keeps the document small while each still counts.
  for (int i = 1; i < 60000; ++i) symbol.children.push_back(empty);
  d.symbols.push_back(Shared<Definition>(std::move(symbol)));
  Node first, second, missing;
  first.kind = NodeKind::Instance{3};
  second.kind = NodeKind::Instance{3};
  // Moves the second instance to x = 4..8, so that each instance can be recognised by its own
  // pixel.
  second.transform = Affine::translate(4, 0);
  missing.kind = NodeKind::Instance{99};
  add_node(d, std::move(first));
  add_node(d, std::move(second));
  add_node(d, std::move(missing));
  RenderState state = render_context(d, {}, 8, 4, Affine::identity());
  render_node(state, *d.layers.front(), Affine::identity(), 0);
  // The first instance brings the count to 60000 and is drawn. The second is counted, making
  // 120000, but not drawn, since that is past the limit. The instance of id 99, which no symbol
  // has, adds nothing.
  EXPECT_EQ(state.instances(), 120000u);
  const Pixmap p = finish_render(std::move(state));
  EXPECT_EQ(at(p, 1, 1)[3], 255);
  EXPECT_EQ(at(p, 5, 1)[3], 0);
}

TEST(Renderer, ClipGroups) {
  auto clip_group = [](Node clip) {
    NodeKind::ClipGroup g;
    g.children.push_back(NodeRef(rect_node(0, 0, 8, 8, kRed)));
    g.clip = NodeRef(std::move(clip));
    Node n;
    n.kind = std::move(g);
    return n;
  };
  // The clip's own transform has to be applied: without it the left half would show instead of the
  // right. Its white fill must not appear; the result is the child's red.
  Node shifted = rect_node(0, 0, 4, 8, kWhite);
  shifted.transform = Affine::translate(4, 0);
  const Pixmap clipped = render(document_of({clip_group(std::move(shifted))}), 8, 8);
  EXPECT_EQ(at(clipped, 1, 1)[3], 0);
  EXPECT_EQ(at(clipped, 5, 1), (Rgba{255, 0, 0, 255}));
  // A clip node without any path means no clipping, rather than clipping everything away.
  const Pixmap unclipped = render(document_of({clip_group(group_of({}))}), 8, 8);
  EXPECT_EQ(at(unclipped, 1, 1), (Rgba{255, 0, 0, 255}));
}

TEST(Renderer, HugeCoordinates) {
  // A triangle whose corners lie 3e7 pixels out covers the whole target (Cairo alone wraps
  // such coordinates); one 1e9 pixels across is not drawn at all.
  Path big;
  // The long side runs along x + y = 2e7, far beyond the target, so every target pixel is inside.
  // Cairo's fixed-point coordinates end near 8.4 million, so the corners must be cut back before
  // they reach it.
  big.move_to({-1e7, -1e7});
  big.line_to({3e7, -1e7});
  big.line_to({-1e7, 3e7});
  big.close();
  const Pixmap p = render(document_of({path_node(big, {fill(kRed)})}), 16, 16);
  for (int xy : {0, 8, 15}) EXPECT_EQ(at(p, xy, xy), (Rgba{255, 0, 0, 255})) << xy;
  // The same with a curve and a stroke running far out.
  Path curved;
  curved.move_to({-3e7, 8});
  // All control points have y = 8, so the curve is a straight horizontal line and a stroke of
  // width 2 covers rows 7 and 8. Row 3 checks that cutting the far ends back adds no stray area.
  curved.cubic_to({-1e7, 8}, {1e7, 8}, {3e7, 8});
  StrokeStyle stroke;
  stroke.paint = Paint::Solid{kRed};
  stroke.width = 2;
  const Pixmap s = render(document_of({path_node(curved, {stroke})}), 16, 16);
  EXPECT_EQ(at(s, 3, 7), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(s, 3, 3)[3], 0);
  Path huge = rect_path(0, 0, 1e9, 10);
  EXPECT_EQ(at(render(document_of({path_node(huge, {fill(kRed)})}), 16, 16), 1, 1)[3], 0);
}

TEST(Renderer, FillAndStrokeEntries) {
  StrokeStyle thick;
  thick.paint = Paint::Solid{Color{0, 0, 1, 1}};
  thick.width = 2;
  StrokeStyle zero = thick;
  zero.width = 0;
  StrokeStyle profiled = thick;
  // The two factors differ by 1e-10, which must count as a constant width, so the expected pixels
  // are those of the plain stroke.
  profiled.width_profile = {{{0, 1}, {1, 1 + 1e-10}}};
  FillStyle off = fill(kRed);
  off.enabled = false;
  FillStyle clear = fill(kRed, 0.0f);
  FillStyle nan_opacity = fill(kRed, std::numeric_limits<float>::quiet_NaN());
  struct Case {
    std::string name;
    std::vector<Style> styles;
    Rgba inside, edge;
  };
  const std::vector<Case> cases = {
      {"a disabled fill", {off}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"an opacity of 0", {clear}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"a NaN opacity is opaque", {nan_opacity}, {255, 0, 0, 255}, {255, 0, 0, 255}},
      {"a stroke of width 0", {zero}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"fill, then a stroke on top", {fill(kRed), thick}, {255, 0, 0, 255}, {0, 0, 255, 255}},
      {"a flat width profile strokes directly", {profiled}, {0, 0, 0, 0}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The square's left edge is at x = 2 and the centred stroke covers x = 1..3, so pixel (2, 8)
    // lies in both the fill and the stroke and shows which was drawn last. Pixel (8, 8) is touched
    // by the fill alone.
    const Pixmap p = render(document_of({path_node(rect_path(2, 2, 14, 14), c.styles)}), 16, 16);
    EXPECT_EQ(at(p, 8, 8), c.inside);
    EXPECT_EQ(at(p, 2, 8), c.edge);
  }
  // An outlined stroke: inside alignment keeps to the square.
  StrokeStyle inside = thick;
  // With the stroke kept inside, its 2 units cover x = 2..4: pixel 2 is blue, while pixel 1
  // outside the square and pixel 4 beyond the stroke stay empty.
  inside.alignment = StrokeAlignment::Inside;
  const Pixmap p = render(document_of({path_node(rect_path(2, 2, 14, 14), {inside})}), 16, 16);
  EXPECT_EQ(at(p, 2, 8), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(at(p, 1, 8)[3], 0);
  EXPECT_EQ(at(p, 4, 8)[3], 0);
}

// Returns three fixed boxes and ignores the text, so the test depends on no font. The two numbers
// after each path are the paragraph and the run that supply its paint; the last box names
// paragraph 5, which the test's text does not have.
class BoxText final : public TextRenderer {
 public:
  std::vector<GlyphOutline> layout(const NodeKind::Text&) const override {
    return {{rect_path(0, 0, 4, 4), 0, 0},
            {rect_path(4, 0, 8, 4), 0, 1},
            {rect_path(8, 0, 12, 4), 5, 0}};
  }
};

TEST(Renderer, Text) {
  NodeKind::Text text;
  TextParagraph para;
  // The second run has no paint of its own, so its box must fall back to the node's blue.
  para.runs = {TextRun{"ab", 12.0, Paint(Paint::Solid{kRed})}, TextRun{"cd", 12.0, std::nullopt}};
  text.paragraphs = {para};
  text.styles = {fill(Color{0, 0, 1, 1})};
  text.frame = TextFrame::Point{0, 0};
  Node node;
  node.kind = text;
  const Document d = document_of({node});
  RenderOptions with_text;
  with_text.text_renderer = std::make_shared<BoxText>();
  const Pixmap p = render(d, 12, 4, with_text);
  EXPECT_EQ(at(p, 1, 1), (Rgba{255, 0, 0, 255}));  // the run's own fill
  EXPECT_EQ(at(p, 5, 1), (Rgba{0, 0, 255, 255}));  // the node's styles
  EXPECT_EQ(at(p, 9, 1), (Rgba{0, 0, 255, 255}));  // no such paragraph: the node's styles
  EXPECT_EQ(render(d, 12, 4).pixels, std::vector<std::uint8_t>(12 * 4 * 4, 0));

  // Outline mode without a text renderer: an empty point text is a dot at (x, y − 12).
  NodeKind::Text empty;
  // The dot is centred on (5, 17 - 12) = (5, 5), a corner shared by four pixels. The check adds up
  // their alphas, so it does not depend on how the dot's coverage is divided among them.
  empty.frame = TextFrame::Point{5, 17};
  Node empty_node;
  empty_node.kind = empty;
  RenderOptions outline;
  outline.outline_mode = true;
  const Pixmap dot = render(document_of({empty_node}), 10, 10, outline);
  EXPECT_GT(at(dot, 4, 4)[3] + at(dot, 5, 5)[3] + at(dot, 4, 5)[3] + at(dot, 5, 4)[3], 0);
  EXPECT_EQ(at(dot, 8, 8)[3], 0);
}

}  // namespace
}  // namespace document
