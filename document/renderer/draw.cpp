/*
 * Draws paths, text, images and masks into a render state. Glyphs go through draw_path, which
 * applies styles in list order, later ones on top, and asks apply_paint for the paint of a fill or
 * stroke. In outline mode shapes are mapped to device coordinates and handed to draw_outline
 * instead. The raster keeps its settings between calls, so a drawing function sets what it depends
 * on and puts blend mode and paint transform back to neutral. Masks are rendered in a nested state
 * and reduced to one byte per pixel.
 */
#include "document/renderer/draw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "document/renderer/apply_paint.h"
#include "document/stroke_outline.h"
#include "geometry/flatten.h"

namespace document {
namespace {

using geometry::Affine;
using geometry::Path;
using geometry::Point;
using geometry::Rect;

constexpr Color kOutlineColor{0.1f, 0.1f, 0.12f, 1.0f};
constexpr Color kPlaceholderColor{0.8f, 0.8f, 0.82f, 1.0f};
// Mask pixels one render may draw, and the least one mask costs.
constexpr std::uint64_t kMaxMaskPixels = 1ull << 28;
// Without a floor, a very small render could hold a huge number of masks at almost no cost. At
// this price 2^28 / 16384 = 16384 masks fit.
constexpr std::uint64_t kMinMaskPixels = 16384;

// The points must go round the edge in order, as mapped_corners returns them; otherwise the sides
// cross.
Path quad_path(Point a, Point b, Point c, Point d) {
  Path p;
  p.move_to(a);
  p.line_to(b);
  p.line_to(c);
  p.line_to(d);
  p.close();
  return p;
}

// The rectangle's corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) mapped by the transform.
std::array<Point, 4> mapped_corners(const Rect& r, const Affine& m) {
  return {m.apply({r.x0, r.y0}), m.apply({r.x1, r.y0}), m.apply({r.x1, r.y1}),
          m.apply({r.x0, r.y1})};
}

// Tells whether a stroke must be turned into a filled shape, which is slower but handles
// off-centre strokes, markers and varying width. A width profile whose factors are all 1 within
// 1e-9 counts as constant.
bool needs_outline(const StrokeStyle& s) {
  if (s.alignment != StrokeAlignment::Center || s.start_marker || s.end_marker) return true;
  if (!s.width_profile) return false;
  return std::any_of(s.width_profile->begin(), s.width_profile->end(),
                     [](const auto& e) { return std::abs(e.second - 1.0) >= 1e-9; });
}

std::size_t code_points(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter
    // counts once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The placeholder box of a text node without a text renderer.
Rect text_box(const NodeKind::Text& text) {
  // The size of the first run found, or 12 when there are no runs, stands for the height of the
  // text.
  double s0 = 12.0;
  for (const TextParagraph& p : text.paragraphs) {
    if (!p.runs.empty()) {
      s0 = p.runs.front().font_size;
      break;
    }
  }
  if (const auto* point = std::get_if<TextFrame::Point>(&text.frame.value)) {
    double width = 0.0, height = 0.0;
    for (const TextParagraph& p : text.paragraphs) {
      double line = 0.0, largest = 0.0;
      for (const TextRun& run : p.runs) {
        // A rough guess of 0.6 of the font size per character and 1.2 per line: five letters at
        // size 10 give 30 by 12.
        line += static_cast<double>(code_points(run.text)) * run.font_size * 0.6;
        largest = std::max(largest, run.font_size);
      }
      width = std::max(width, line);
      height += p.runs.empty() ? 1.2 : std::max(largest, 1.0) * 1.2;
    }
    // The point is taken to lie on the first baseline, so the box starts one font size higher.
    // With the point at (50, 100) and the sizes above it runs from (50, 90) to (80, 102).
    return {point->x, point->y - s0, point->x + width, point->y - s0 + height};
  }
  if (const auto* area = std::get_if<TextFrame::Area>(&text.frame.value))
    return Rect::from_corners({area->x0, area->y0}, {area->x1, area->y1});
  const Path& path = std::holds_alternative<TextFrame::OnPath>(text.frame.value)
                         ? std::get<TextFrame::OnPath>(text.frame.value).path
                         : std::get<TextFrame::PathArea>(text.frame.value).path;
  const Rect box = geometry::control_box(path);
  // Letters stand off the path, so the box is widened by one font size on all sides.
  return {box.x0 - s0, box.y0 - s0, box.x1 + s0, box.y1 + s0};
}

std::shared_ptr<const Pixmap> find_image(RenderState& state, const ImageSource& source) {
  const std::string* key = source.image_key();
  if (!key) return nullptr;
  ImageCache* cache = state.options.image_cache.get();
  if (cache) {
    // A lookup has two levels: an outer value means the key is known, and the pointer inside may
    // be null for an image that could not be decoded.
    if (auto cached = cache->lookup(*key)) return *cached;
  }
  std::shared_ptr<const Pixmap> image;
  const auto& images = state.document->images;
  if (const auto it = images.find(*key); it != images.end() && it->second->bytes) {
    if (auto decoded = decode_embedded_image(*it->second->bytes))
      image = std::make_shared<const Pixmap>(std::move(*decoded));
  }
  // Failures are stored too, so with a cache a broken image is not decoded again at the next draw.
  if (cache) cache->insert(*key, image);
  return image;
}

void reset_paint_state(Raster& raster) {
  raster.set_blend_mode(BlendMode::Normal);
  raster.set_paint_transform(Affine::identity());
}

}  // namespace

Rect mapped_box(const Rect& r, const Affine& m) {
  const auto corners = mapped_corners(r, m);
  // All four corners are needed because a rotation can make any of them the outermost: a unit
  // square turned by 45 degrees gives a box about 1.41 wide.
  Rect box = Rect::at(corners[0]);
  for (int i = 1; i < 4; ++i) box.include(corners[i]);
  return box;
}

// Replaces the curves of a path with many elements by lines when it covers at most 16 by 16 device
// pixels, where the detail cannot be seen. The result stays in the path's own coordinates, so the
// same transform still applies.
std::optional<Path> small_path_flattening(const Path& path, const Affine& transform) {
  if (path.size() < kFlattenElements) return std::nullopt;
  const Rect device = mapped_box(geometry::control_box(path), transform);
  if (!(device.width() <= 16.0) || !(device.height() <= 16.0)) return std::nullopt;
  // A quarter of a device pixel in path units: at scale 0.01 this is 25 units. The floor of 1e-12
  // avoids dividing by zero for a collapsed transform.
  const double tolerance = 0.25 / std::max(std::sqrt(std::abs(transform.determinant())), 1e-12);
  return geometry::flatten(path, tolerance);
}

void draw_path(RenderState& state, const Path& path, FillRule fill_rule,
               std::span<const Style> styles, const Affine& transform) {
  Raster& raster = state.raster;
  if (state.options.outline_mode) {
    draw_outline(state, path.transformed(transform));
    return;
  }
  const std::optional<Path> flattened = small_path_flattening(path, transform);
  const Path& p = flattened ? *flattened : path;
  for (const Style& style : styles) {
    if (const auto* fill = std::get_if<FillStyle>(&style)) {
      if (!fill->enabled) continue;
      raster.set_transform(transform);
      raster.set_fill_rule(fill_rule);
      raster.set_blend_mode(fill->blend_mode);
      if (apply_paint(state, fill->paint, fill->opacity, p, transform)) raster.fill_path(p);
      continue;
    }
    const StrokeStyle& stroke = std::get<StrokeStyle>(style);
    // The negated comparison also skips a stroke whose width is NaN.
    if (!stroke.enabled || !(stroke.width > 0.0)) continue;
    raster.set_transform(transform);
    raster.set_blend_mode(stroke.blend_mode);
    if (needs_outline(stroke)) {
      // The path's fill rule goes into making the outline, but the outline itself is filled by the
      // nonzero rule. It is also the path given to apply_paint, so a freeform gradient spans the
      // stroke's shape, not the centre line.
      const Path outline = outline_stroke(p, fill_rule, stroke);
      raster.set_fill_rule(FillRule::NonZero);
      if (apply_paint(state, stroke.paint, stroke.opacity, outline, transform))
        raster.fill_path(outline);
    } else {
      raster.set_stroke(to_raster_stroke(stroke, p));
      if (apply_paint(state, stroke.paint, stroke.opacity, p, transform)) raster.stroke_path(p);
    }
  }
  reset_paint_state(raster);
}

void draw_text(RenderState& state, const NodeKind::Text& text, const Affine& transform) {
  if (state.options.text_renderer) {
    for (const GlyphOutline& glyph : state.options.text_renderer->layout(text)) {
      const TextRun* run = nullptr;
      // The indices come from the text renderer and are checked before use; a glyph that matches
      // no run takes the node's styles.
      if (glyph.paragraph < text.paragraphs.size() &&
          glyph.run < text.paragraphs[glyph.paragraph].runs.size())
        run = &text.paragraphs[glyph.paragraph].runs[glyph.run];
      // A run's own fill replaces the node's whole style list, so strokes of the node are not
      // drawn on these glyphs.
      if (run && run->fill) {
        const Style own[] = {FillStyle{*run->fill, 1.0f, true, BlendMode::Normal}};
        draw_path(state, glyph.path, FillRule::NonZero, own, transform);
      } else {
        draw_path(state, glyph.path, FillRule::NonZero, text.styles, transform);
      }
    }
    return;
  }
  // Without a text renderer text leaves no mark, except for its estimated box in outline mode.
  if (!state.options.outline_mode) return;
  const auto c = mapped_corners(text_box(text), transform);
  draw_outline(state, quad_path(c[0], c[1], c[2], c[3]));
}

void draw_image(RenderState& state, const NodeKind::Image& image, const Affine& transform) {
  const Rect& r = image.rect;
  const auto c = mapped_corners(r, transform);
  if (state.options.outline_mode) {
    Path outline = quad_path(c[0], c[1], c[2], c[3]);
    // Adds both diagonals, which tell an image frame from a plain rectangle.
    outline.move_to(c[0]);
    outline.line_to(c[2]);
    outline.move_to(c[1]);
    outline.line_to(c[3]);
    draw_outline(state, outline);
    return;
  }
  Raster& raster = state.raster;
  const std::shared_ptr<const Pixmap> pixmap = find_image(state, image.source);
  if (!pixmap) {
    raster.set_transform(transform);
    raster.set_fill_rule(FillRule::NonZero);
    raster.set_blend_mode(BlendMode::Normal);
    raster.set_solid(kPlaceholderColor);
    raster.set_paint_transform(Affine::identity());
    raster.fill_rect(r);
    draw_outline(state, quad_path(c[0], c[1], c[2], c[3]));
    return;
  }
  const double w = pixmap->width, h = pixmap->height;
  // Makes the image's pixels the drawing units. For an image 400 wide in a rectangle 100 wide at
  // x0 = 20, pixel 400 goes to 400 * 0.25 + 20 = 120. The fill below is therefore given in pixels,
  // and the paint needs no transform of its own.
  raster.set_transform(transform * Affine::translate(r.x0, r.y0) *
                       Affine::scale((r.x1 - r.x0) / w, (r.y1 - r.y0) / h));
  raster.set_fill_rule(FillRule::NonZero);
  raster.set_blend_mode(BlendMode::Normal);
  raster.set_paint_transform(Affine::identity());
  raster.set_image(ImageSurface(*pixmap), 1.0f, ImageExtend::Pad);
  raster.fill_rect({0.0, 0.0, w, h});
  reset_paint_state(raster);
}

std::optional<std::vector<std::uint8_t>> render_mask(RenderState& state, const NodeMask& mask,
                                                     const Affine& transform, std::uint32_t depth) {
  RenderBudget& budget = state.budget();
  const std::uint64_t pixels = std::uint64_t{state.width} * state.height;
  // Charged before rendering, and kept even when the mask is then refused.
  budget.mask_pixels = saturating_add(budget.mask_pixels, std::max(pixels, kMinMaskPixels));
  if (budget.mask_pixels > kMaxMaskPixels) return std::nullopt;

  // Decides the value where the source draws nothing: 255 on white, otherwise 0, before any
  // inversion.
  const bool on_white = mask.kind == MaskKind::LuminanceOnWhite;
  RenderOptions options = state.options;
  options.background =
      on_white ? std::optional<Color>(Color{1.0f, 1.0f, 1.0f, 1.0f}) : std::nullopt;
  std::optional<RenderState> nested = nested_render_context(
      state, state.width, state.height, state.base_transform, std::move(options));
  if (!nested) return std::nullopt;
  // The white goes down before the source node, which must be drawn over it.
  if (on_white) {
    nested->raster.set_transform(Affine::identity());
    nested->raster.set_solid(Color{1.0f, 1.0f, 1.0f, 1.0f});
    nested->raster.fill_rect(nested->viewport);
  }
  // Passing depth + 1 makes masks within masks count towards the nesting depth.
  render_node(*nested, *mask.source, transform, depth + 1);
  const Pixmap pixmap = finish_render(std::move(*nested));

  std::vector<std::uint8_t> out(pixels);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint8_t* p = pixmap.pixels.data() + i * 4;
    // The weights add up to 1, so white gives 255. Pure red gives 0.2126 * 255, rounded to 54, or
    // 201 when inverted.
    const double v = std::round(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]);
    const auto byte = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
    out[i] = mask.inverted ? static_cast<std::uint8_t>(255 - byte) : byte;
  }
  return out;
}

// Expects a path already in device coordinates, so the line is one pixel wide at any zoom. It
// leaves an identity transform and the outline colour behind, so callers must set their own before
// drawing on.
void draw_outline(RenderState& state, const Path& device_path) {
  Raster& raster = state.raster;
  raster.set_transform(Affine::identity());
  raster.set_paint_transform(Affine::identity());
  raster.set_blend_mode(BlendMode::Normal);
  RasterStroke stroke;
  stroke.width = 1.0;
  stroke.miter_limit = 4.0;
  stroke.join = geometry::Join::Round;
  stroke.start_cap = stroke.end_cap = geometry::Cap::Round;
  raster.set_stroke(stroke);
  raster.set_solid(kOutlineColor);
  raster.stroke_path(device_path);
}

}  // namespace document
