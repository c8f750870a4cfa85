#include "render/passes/spots.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "render/pass.h"
#include "render/resample.h"
#include "render/spot_source.h"

namespace render::passes {

namespace {

// v clamped to [0, limit] and converted; v is finite.
std::uint32_t clamp_to(double v, std::uint32_t limit) {
  if (v <= 0) return 0;
  if (v >= static_cast<double>(limit)) return limit;
  return static_cast<std::uint32_t>(v);
}

// One row a sample reads: the pixel at image column x is base + (x − first_column) × 3.
struct SourceRow {
  const float* base;
  std::uint32_t first_column;
};

inline SourceRow source_row(const SpotSnapshot& s, std::uint32_t j) {
  if (j - s.first_row < s.row_count) {  // unsigned: also false for j below first_row
    return {s.rows + std::size_t{j - s.first_row} * s.stride * 3, s.first_column};
  }
  return {s.image.row(j), 0};
}

// The edge weight at distance d (in radii, below 1): full strength inside the hard core, then a
// smoothstep down to 0 at the circle.
inline float edge_weight(double d, float core, float span, float strength) {
  const float u = std::min(std::max((static_cast<float>(d) - core) / span, 0.0f), 1.0f);
  const float fade = u * u * (3.0f - 2.0f * u);
  return (1.0f - fade) * strength;
}

// v + a × (n − v); at full weight n itself, which that form can miss by a rounding, so that a
// clone at whole-pixel offsets copies its pixels exactly.
inline float blend(float v, float n, float a) { return a == 1.0f ? n : v + a * (n - v); }

}  // namespace

std::optional<SpotParams> spot_extent(const settings::Spot& spot, std::uint32_t width,
                                      std::uint32_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  const double w = width;
  const double h = height;
  SpotParams p;
  p.mode = spot.mode;
  p.target_x = static_cast<double>(spot.x) * w;
  p.target_y = static_cast<double>(spot.y) * h;
  p.source_x = static_cast<double>(spot.source_x) * w;
  p.source_y = static_cast<double>(spot.source_y) * h;
  p.radius = std::max(static_cast<double>(spot.radius) * std::max(w, h), 0.75);
  p.hardness = 1.0f - spot.feather / 100.0f;
  p.strength = spot.opacity / 100.0f;
  for (const double v : {p.target_x, p.target_y, p.source_x, p.source_y, p.radius,
                         static_cast<double>(p.hardness), static_cast<double>(p.strength)}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  if (p.strength == 0.0f) return std::nullopt;
  p.x0 = clamp_to(std::floor(p.target_x - p.radius), width);
  p.x1 = clamp_to(std::ceil(p.target_x + p.radius), width);
  p.y0 = clamp_to(std::floor(p.target_y - p.radius), height);
  p.y1 = clamp_to(std::ceil(p.target_y + p.radius), height);
  if (p.x1 <= p.x0 || p.y1 <= p.y0) return std::nullopt;
  return p;
}

std::optional<SpotParams> plan_spot(const settings::Spot& spot, ConstImageView image) {
  std::optional<SpotParams> p = spot_extent(spot, image.width, image.height);
  if (!p || p->mode != settings::SpotMode::Heal) return p;
  const Rgb around_target = spot_ring_mean(image, p->target_x, p->target_y, p->radius);
  const Rgb around_source = spot_ring_mean(image, p->source_x, p->source_y, p->radius);
  p->heal_offset = {around_target.r - around_source.r, around_target.g - around_source.g,
                    around_target.b - around_source.b};
  return p;
}

void retouch_spot_rows(const SpotParams& p, ImageView image, std::uint32_t y,
                       const SpotSnapshot& snapshot) noexcept {
  const double r = p.radius;
  const double dy = static_cast<double>(y) + 0.5 - p.target_y;
  if (!(std::fabs(dy) < r)) return;
  // Only the columns whose centres can lie inside the circle, with a column to spare on each
  // side against rounding; the distance test below decides each pixel.
  const double half = std::sqrt(r * r - dy * dy);
  const std::uint32_t begin = std::max(
      p.x0, clamp_to(std::floor(p.target_x - half - 0.5) - 1.0, image.width));
  const std::uint32_t end =
      std::min(p.x1, clamp_to(std::ceil(p.target_x + half - 0.5) + 2.0, image.width));
  const float core = p.hardness * 0.999f;
  const float span = 1.0f - core;
  const float strength = p.strength;
  float* row = image.row(y);

  if (p.mode == settings::SpotMode::RedEye) {
    for (std::uint32_t x = begin; x < end; ++x) {
      const double dx = static_cast<double>(x) + 0.5 - p.target_x;
      const double d = std::sqrt(dx * dx + dy * dy) / r;
      if (d >= 1.0) continue;
      const float a = edge_weight(d, core, span, strength);
      float* px = row + std::size_t{x} * 3;
      const float m = (px[1] + px[2]) * 0.5f;
      float n[3] = {px[0], px[1], px[2]};
      if (px[0] > m * 1.4f) {
        n[0] = m * 0.85f;
        n[1] = px[1] * 0.9f;
        n[2] = px[2] * 0.9f;
      }
      for (int c = 0; c < 3; ++c) px[c] = blend(px[c], n[c], a);
    }
    return;
  }

  // The sample rows are the same for the whole row; only the columns move.
  const LinearTaps ty = linear_taps(p.source_y + dy, snapshot.image.height);
  const SourceRow top = source_row(snapshot, ty.first);
  const SourceRow bottom = source_row(snapshot, ty.second);
  const float offset[3] = {p.heal_offset.r, p.heal_offset.g, p.heal_offset.b};
  for (std::uint32_t x = begin; x < end; ++x) {
    const double dx = static_cast<double>(x) + 0.5 - p.target_x;
    const double d = std::sqrt(dx * dx + dy * dy) / r;
    if (d >= 1.0) continue;
    const float a = edge_weight(d, core, span, strength);
    const LinearTaps tx = linear_taps(p.source_x + dx, snapshot.image.width);
    // sample_linear_taps over the two rows, operation for operation.
    const float* s00 = top.base + std::size_t{tx.first - top.first_column} * 3;
    const float* s10 = top.base + std::size_t{tx.second - top.first_column} * 3;
    const float* s01 = bottom.base + std::size_t{tx.first - bottom.first_column} * 3;
    const float* s11 = bottom.base + std::size_t{tx.second - bottom.first_column} * 3;
    float* px = row + std::size_t{x} * 3;
    for (int c = 0; c < 3; ++c) {
      const float upper = s00[c] + (s10[c] - s00[c]) * tx.fraction;
      const float lower = s01[c] + (s11[c] - s01[c]) * tx.fraction;
      float n = upper + (lower - upper) * ty.fraction;
      n = n + offset[c];
      if (n < 0.0f) n = 0.0f;
      px[c] = blend(px[c], n, a);
    }
  }
}

void apply_spots(ImageView image, std::span<const settings::Spot> spots) {
  if (image.width == 0 || image.height == 0) return;
  FloatSamples copy;  // reused by every spot that needs a snapshot
  for (const settings::Spot& spot : spots) {
    const std::optional<SpotParams> planned = plan_spot(spot, image);
    if (!planned) continue;
    const SpotParams& p = *planned;
    SpotSnapshot snapshot;
    snapshot.image = image;
    if (p.mode != settings::SpotMode::RedEye) {
      // The pixels the samples can reach: the taps of the box's first and last column and row,
      // moved to the source (the taps grow with the position, so these bound every other one).
      const auto taps = [](double s, double t, std::uint32_t lo, std::uint32_t hi,
                           std::uint32_t size) {
        const LinearTaps a = linear_taps(s + (static_cast<double>(lo) + 0.5 - t), size);
        const LinearTaps b = linear_taps(s + (static_cast<double>(hi - 1) + 0.5 - t), size);
        return std::pair{a.first, b.second + 1};
      };
      const auto [cx0, cx1] = taps(p.source_x, p.target_x, p.x0, p.x1, image.width);
      const auto [ry0, ry1] = taps(p.source_y, p.target_y, p.y0, p.y1, image.height);
      // Rows outside the box are never written by this spot and are read where they are; the
      // box rows that are read are copied first, so that no row sees another row's new pixels.
      const std::uint32_t first = std::max(ry0, p.y0);
      const std::uint32_t last = std::min(ry1, p.y1);
      if (cx0 < p.x1 && p.x0 < cx1 && first < last) {
        const std::uint32_t stride = cx1 - cx0;
        const std::size_t floats = std::size_t{last - first} * stride * 3;
        if (copy.size() < floats) copy.resize(floats);
        float* to = copy.data();
        parallel_chunks(last - first, row_grain(stride), [&](std::size_t b, std::size_t e) {
          for (std::size_t j = b; j < e; ++j) {
            std::memcpy(to + j * stride * 3,
                        image.row(first + static_cast<std::uint32_t>(j)) + std::size_t{cx0} * 3,
                        std::size_t{stride} * 3 * sizeof(float));
          }
        });
        snapshot.rows = to;
        snapshot.first_row = first;
        snapshot.row_count = last - first;
        snapshot.first_column = cx0;
        snapshot.stride = stride;
      }
    }
    parallel_chunks(p.y1 - p.y0, row_grain(p.x1 - p.x0), [&](std::size_t b, std::size_t e) {
      for (std::size_t j = b; j < e; ++j) {
        retouch_spot_rows(p, image, p.y0 + static_cast<std::uint32_t>(j), snapshot);
      }
    });
  }
}

bool spots_change_image(std::span<const settings::Spot> spots, std::uint32_t width,
                        std::uint32_t height) {
  return std::any_of(spots.begin(), spots.end(), [&](const settings::Spot& s) {
    return spot_extent(s, width, height).has_value();
  });
}

bool develop_spots(RenderContext& c) {
  const RenderedImage& source = *c.source;
  if (!spots_change_image(c.settings.spots, source.width, source.height)) return false;
  RenderedImage working = make_image(source.width, source.height);
  parallel_copy(source, working);
  apply_spots(working, c.settings.spots);
  c.source = std::make_shared<const RenderedImage>(std::move(working));
  return true;
}

}  // namespace render::passes
