/*
 * Turns a span's settings into options for shape_range and packs the resulting glyphs into a
 * ShapedRun. The effective size is settled first because the scale, the shaping call and the
 * optical kerning all depend on it. Axis values on the span replace the given font with an
 * instance under a derived id. Kerning by ink comes last, since it edits finished advances.
 */
#include "text/shape_run.h"

#include <hb.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "text/variations.h"

namespace text {

namespace {

float clamp_or(float v, float lo, float hi, float fallback) {
  // NaN is tested first because std::clamp would hand it back; infinities end at lo or hi.
  return std::isnan(v) ? fallback : std::clamp(v, lo, hi);
}

FeatureSetting whole(const char (&t)[5], std::uint32_t value) {
  return {tag(t), value};
}

}  // namespace

std::optional<GlyphBounds> glyph_bounds(const VariedFace& face, std::uint32_t glyph) {
  hb_glyph_extents_t e{};
  if (!hb_font_get_glyph_extents(face.hb_font(), glyph, &e)) return std::nullopt;
  if (e.width == 0 && e.height == 0) return std::nullopt;
  // HarfBuzz reports height as negative, going down from the top bearing, hence the sign change.
  return GlyphBounds{static_cast<float>(e.x_bearing), static_cast<float>(e.y_bearing),
                     static_cast<float>(e.width), static_cast<float>(-e.height)};
}

std::uint64_t derive_blob_id(std::uint64_t k, std::span<const SpanVariation> variations) {
  for (const SpanVariation& v : variations) {
    const std::uint64_t bits = std::bit_cast<std::uint32_t>(v.value);
    // Rotating before each XOR makes the order of settings count. Values enter as bit patterns, so
    // 0.0 and -0.0 give different ids.
    k = std::rotl(k, 13) ^ ((bits << 32) | v.tag);
  }
  return k;
}

ShapedRun shape_run(std::string_view text, std::uint64_t start, std::uint64_t end,
                    const FontInstanceRef& font, const TextSpan& span, const TextItem& item,
                    const SmallCapsSupport& small_caps) {
  ShapedRun run;
  // 1. Size and baseline.
  float s = clamp_or(span.size, 0.1f, 10000.0f, 12.0f);
  const float shift = std::isnan(span.baseline_shift) ? 0.0f : span.baseline_shift;
  float baseline = 0.0f;
  if (span.position == 0) {
    baseline = -shift;
  } else if (span.position == 1) {
    // The offset is a fraction of the size before s shrinks: at size 12, offset 0.35 and no shift,
    // the baseline is -4.2.
    baseline = -shift - font->superscript_offset * s;
    s *= font->superscript_scale;
  } else {
    baseline = font->subscript_offset * s - shift;
    s *= font->subscript_scale;
  }
  if (item.synthetic_small_caps) {
    // Multiplies any superscript or subscript scale. An x-height of 500 against capitals of 700
    // gives about 0.71; max prevents division by zero.
    s *= std::clamp(font->x_height / std::max(font->cap_height, 1.0f), 0.6f, 0.85f);
  }

  // 2. Real small capitals.
  const auto support = small_caps.find({font->blob_id, font->face_index});
  const bool has_small_caps = support != small_caps.end() && support->second;

  // 3. Features, in this order.
  ShapeOptions& o = run.options;
  if (span.optical_kerning) o.features.push_back(whole("kern", 0));
  if (!span.ligatures) {
    o.features.push_back(whole("liga", 0));
    o.features.push_back(whole("clig", 0));
  }
  if (has_small_caps && span.capitals == 2) o.features.push_back(whole("smcp", 1));
  if (has_small_caps && span.capitals == 3) {
    o.features.push_back(whole("smcp", 1));
    o.features.push_back(whole("c2sc", 1));
  }
  // Added last, so for a repeated tag the span's own setting wins over those above.
  for (const SpanFeature& f : span.features) o.features.push_back({f.tag, f.value});

  // 4. A variation instance for the span's own axis values, from the defaults.
  FontInstanceRef used = font;
  if (!span.variations.empty()) {
    std::vector<VariationSetting> settings;
    settings.reserve(span.variations.size());
    for (const SpanVariation& v : span.variations) settings.push_back({v.tag, v.value});
    const FontFaceRef& face = font->face->face_ref();
    std::vector<int> coords = normalize_variations(*face, settings);
    used =
        build_font_instance(face, std::move(coords), derive_blob_id(font->blob_id, span.variations),
                            font->face_index, font->family_name, font->synthetic_bold, font->skew);
  }

  // 5. Options.
  const float h = clamp_or(span.horizontal_scale, 0.1f, 10.0f, 1.0f);
  o.language = span.locale;
  o.script = item.script;
  o.scale = s / font->units_per_em;
  o.horizontal_scale = h;
  // Based on the span's size, not the reduced s: size 12 with tracking 50 gives 0.6 points at h =
  // 1, even in a superscript.
  o.letter_spacing = span.size * span.tracking / 1000.0f * h;
  if (!std::isfinite(o.letter_spacing)) o.letter_spacing = 0.0f;
  o.uppercase = span.capitals == 1 || item.synthetic_small_caps;

  // 6. Shaping.
  run.glyphs = shape_range(text, start, end, *used->face, o, item.level, s);

  // 7. Optical kerning: space neighbouring clusters by their ink.
  if (span.optical_kerning && run.glyphs.size() >= 2) {
    const float f = o.scale * h;
    std::vector<ShapedGlyph>& g = run.glyphs;
    std::optional<GlyphBounds> right = glyph_bounds(*used->face, g[0].glyph_id);
    for (std::size_t i = 0; i + 1 < g.size(); ++i) {
      const std::optional<GlyphBounds> left = right;
      right = glyph_bounds(*used->face, g[i + 1].glyph_id);
      // Glyphs of one cluster keep their spacing, so marks stay on their base.
      if (g[i].text_position == g[i + 1].text_position) continue;
      if (!left || !right || left->width <= 0 || right->width <= 0) continue;
      const float gap = g[i].advance - (left->x_min + left->width) * f + right->x_min * f;
      // Closes half the distance to a gap of 0.06 em, within limits. At s = 12 the target is 0.72:
      // a gap of 0.2 adds 0.26, while a gap of 5 would take off 2.14 and is held to 0.96.
      const float correction = std::clamp((0.06f * s - gap) * 0.5f, -0.08f * s, 0.04f * s);
      g[i].advance += correction;
    }
  }

  // 8. The run.
  run.face = used->face;
  run.font = std::move(used);
  run.start = start;
  run.end = end;
  run.span_index = item.span_index;
  run.size = s;
  run.baseline_offset = baseline;
  run.horizontal_scale = h;
  run.bidi_level = item.level;
  return run;
}

}  // namespace text
