#include "settings/sanitize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/coverage.h"

namespace settings {

namespace {

// The closed range and the value a non-finite number takes instead. An infinity takes the
// fallback too, not the nearer bound: +inf exposure is 0, not 5.
struct Rule {
  float lo;
  float hi;
  float fallback;
};

constexpr Rule slider{-100, 100, 0};
constexpr Rule percent{0, 100, 0};
constexpr Rule percent_half{0, 100, 50};
constexpr Rule percent_full{0, 100, 100};
constexpr Rule area_position{-2, 3, 0.5f};
constexpr Rule unit_half{0, 1, 0.5f};

constexpr std::size_t max_strokes = 512;
constexpr std::size_t max_stroke_points = 4096;
constexpr std::size_t max_name_chars = 200;
// Curve inputs closer than this to the last point kept are dropped.
constexpr float min_curve_gap = 0.0001f;
// A crop box narrower or lower than this is reset to the whole frame.
constexpr float min_crop_side = 0.01f;

void clamp(float& v, Rule r) {
  if (!std::isfinite(v)) {
    v = r.fallback;
  } else if (v < r.lo) {
    v = r.lo;
  } else if (v > r.hi) {
    v = r.hi;
  }
}

void clamp_all(std::initializer_list<float*> fields, Rule r) {
  for (float* f : fields) clamp(*f, r);
}

void clamp_bands(Bands& b) {
  for (float& f : b) clamp(f, slider);
}

// Drops non-finite points and keeps the first `max` of the rest, in stored order.
void filter_points(PointList& points, std::size_t max) {
  std::erase_if(points, [](const Point& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
  if (points.size() > max) points.resize(max);
}

void sanitize_curve_points(PointList& points) {
  filter_points(points, max_curve_points);
  if (points.empty()) return;
  for (Point& p : points) {
    clamp(p.x, {0, 1, 0});
    clamp(p.y, {0, 1, 0});
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const Point& a, const Point& b) { return a.x < b.x; });
  // Measured against the last point kept, not the dropped neighbour, so a run of close points
  // keeps its first one and then every point a full gap beyond the last kept.
  std::size_t kept = 1;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (std::fabs(points[i].x - points[kept - 1].x) < min_curve_gap) continue;
    points[kept++] = points[i];
  }
  points.resize(kept);
}

void sanitize_splits(std::array<float, 3>& splits) {
  clamp(splits[0], {5, 95, 25});
  // The spacing comes after the clamp and is not clamped again: the second point can reach
  // 100 and the third 105.
  clamp(splits[1], {5, 95, 50});
  splits[1] = std::max(splits[0] + 5, splits[1]);
  clamp(splits[2], {5, 95, 75});
  splits[2] = std::max(splits[1] + 5, splits[2]);
}

void sanitize_hue(float& hue) {
  if (!std::isfinite(hue)) {
    hue = 0;
    return;
  }
  hue = std::fmod(hue, 360.0f);
  if (hue < 0) hue += 360.0f;
  // A hue just below 0 wraps to a sum that rounds to exactly 360. Left so, the next pass
  // would turn it into 0, and the stored text would change on every save.
  if (hue == 360.0f) hue = 0;
}

void sanitize_crop(Crop& c) {
  clamp(c.angle, {-45, 45, 0});
  clamp(c.left, {0, 1, 0});
  clamp(c.top, {0, 1, 0});
  clamp(c.right, {0, 1, 1});
  clamp(c.bottom, {0, 1, 1});
  // An inverted box fails the same test and is reset too; the angle stays.
  if (c.right - c.left < min_crop_side || c.bottom - c.top < min_crop_side) {
    c.left = 0;
    c.top = 0;
    c.right = 1;
    c.bottom = 1;
  }
}

// Cuts a name to its first 200 characters (Unicode scalar values), never inside one.
void cut_name(std::string& name) {
  if (name.size() <= max_name_chars) return;  // fewer bytes than the limit, so fewer chars
  std::size_t chars = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<unsigned char>(name[i]);
    if ((b & 0xc0) == 0x80) continue;  // continuation byte
    if (chars == max_name_chars) {
      name = name.substr(0, i);
      return;
    }
    ++chars;
  }
}

void sanitize_local(Local& l) {
  clamp(l.exposure, {-4, 4, 0});
  clamp_all({&l.contrast, &l.highlights, &l.shadows, &l.whites, &l.blacks, &l.temperature, &l.tint,
             &l.saturation, &l.texture, &l.clarity, &l.dehaze, &l.sharpness},
            slider);
}

void sanitize_stroke(Stroke& s) {
  filter_points(s.points, max_stroke_points);
  for (Point& p : s.points) {
    clamp(p.x, {-1, 2, 0});
    clamp(p.y, {-1, 2, 0});
  }
  clamp(s.size, {0.001f, 1, 0.05f});
  clamp(s.feather, percent_half);
  clamp(s.flow, {1, 100, 100});
}

void sanitize_area(Area& area) {
  if (auto* l = std::get_if<Area::Linear>(&area.shape)) {
    clamp_all({&l->x0, &l->y0, &l->x1, &l->y1}, area_position);
  } else if (auto* r = std::get_if<Area::Radial>(&area.shape)) {
    clamp_all({&r->cx, &r->cy}, area_position);
    clamp_all({&r->rx, &r->ry}, {0.001f, 4, 0.2f});
    clamp(r->feather, percent_half);
  } else if (auto* b = std::get_if<Area::Brush>(&area.shape)) {
    // The cut comes before empty strokes are dropped, so fewer than 512 may remain although
    // more non-empty ones were stored.
    if (b->strokes.size() > max_strokes) b->strokes.resize(max_strokes);
    for (Stroke& s : b->strokes) sanitize_stroke(s);
    std::erase_if(b->strokes, [](const Stroke& s) { return s.points.empty(); });
  } else if (auto* d = std::get_if<Area::Detected>(&area.shape)) {
    // Decoded in full only to learn whether it decodes; the bitmap itself is dropped.
    if (!decode_mask_bitmap(d->width, d->height, d->coverage)) {
      static constexpr std::uint8_t nothing[1] = {0};
      d->width = 1;
      d->height = 1;
      d->coverage = encode_mask_bitmap(nothing);
    }
  }
}

void sanitize_mask(Mask& m) {
  cut_name(m.name);
  clamp(m.amount, percent_full);
  sanitize_local(m.adjust);
  sanitize_area(m.area);
}

void sanitize_spot(Spot& s) {
  clamp_all({&s.x, &s.y}, unit_half);
  clamp(s.radius, {0.001f, 0.25f, 0.02f});
  // The fallback is the middle, not the 0.55 a spot read without the key gets.
  clamp_all({&s.source_x, &s.source_y}, unit_half);
  clamp(s.feather, percent_half);
  clamp(s.opacity, percent_full);
}

}  // namespace

void sanitize_settings(Settings& s) {
  clamp_all({&s.temperature, &s.tint}, slider);
  clamp(s.exposure, {-5, 5, 0});

  clamp_all({&s.contrast,
             &s.highlights,
             &s.shadows,
             &s.whites,
             &s.blacks,
             &s.texture,
             &s.clarity,
             &s.dehaze,
             &s.vibrance,
             &s.saturation,
             &s.curve.highlights,
             &s.curve.lights,
             &s.curve.darks,
             &s.curve.shadows,
             &s.grading.balance,
             &s.calibration.shadow_tint,
             &s.calibration.red_hue,
             &s.calibration.red_saturation,
             &s.calibration.green_hue,
             &s.calibration.green_saturation,
             &s.calibration.blue_hue,
             &s.calibration.blue_saturation,
             &s.lens.distortion,
             &s.lens.vignette,
             &s.transform.vertical,
             &s.transform.horizontal,
             &s.transform.aspect,
             &s.transform.x,
             &s.transform.y,
             &s.effects.vignette,
             &s.effects.roundness},
            slider);

  sanitize_splits(s.curve.splits);
  for (PointList* p : {&s.curve.rgb, &s.curve.red, &s.curve.green, &s.curve.blue}) {
    sanitize_curve_points(*p);
  }

  clamp_bands(s.hsl.hue);
  clamp_bands(s.hsl.saturation);
  clamp_bands(s.hsl.luminance);
  clamp_bands(s.bw_mix);

  for (Wheel* w :
       {&s.grading.shadows, &s.grading.midtones, &s.grading.highlights, &s.grading.global}) {
    sanitize_hue(w->hue);
    clamp(w->saturation, percent);
    clamp(w->luminance, slider);
  }
  clamp(s.grading.blending, percent_half);

  clamp(s.detail.sharpen, {0, 150, 0});
  clamp(s.detail.radius, {0.5f, 3, 1});
  clamp_all({&s.detail.masking, &s.detail.noise, &s.detail.color_noise}, percent);

  clamp_all({&s.lens.purple, &s.lens.green}, {0, 20, 0});
  clamp(s.lens.vignette_midpoint, percent_half);

  clamp(s.transform.rotate, {-45, 45, 0});
  clamp(s.transform.scale, {50, 150, 100});

  sanitize_crop(s.crop);
  s.orientation.turns &= 3;

  clamp_all({&s.effects.midpoint, &s.effects.feather, &s.effects.roughness}, percent_half);
  clamp(s.effects.grain, percent);
  clamp(s.effects.grain_size, {0, 100, 25});

  if (s.masks.size() > max_masks) s.masks.resize(max_masks);
  for (Mask& m : s.masks) sanitize_mask(m);

  if (s.spots.size() > max_spots) s.spots.resize(max_spots);
  for (Spot& spot : s.spots) sanitize_spot(spot);
}

Settings sanitized_copy(const Settings& s) {
  Settings copy = clone_settings(s);
  sanitize_settings(copy);
  return copy;
}

}  // namespace settings
