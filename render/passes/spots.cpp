#include "render/passes/spots.h"

#include <emmintrin.h>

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

// Where the rows of a heal or clone spot read from. Row j of the image is taken from `rows`
// when it lies in [first_row, first_row + row_count), as columns from `first_column` on with
// `stride` pixels per row, and from `image` otherwise.
struct SpotSnapshot {
  ConstImageView image;
  const float* rows = nullptr;
  std::uint32_t first_row = 0;
  std::uint32_t row_count = 0;
  std::uint32_t first_column = 0;
  std::uint32_t stride = 0;
};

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
inline float blend(float v, float n, float a) {
  return a == 1.0f ? n : v + a * (n - v);
}

constexpr std::uint32_t kBlock = 256;

// The three channels of a pixel in the low lanes (the fourth is 0), and back; neither touches
// memory past the pixel.
inline __m128 load3(const float* p) {
  return _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)),
                       _mm_load_ss(p + 2));
}

inline void store3(float* p, __m128 v) {
  _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
  _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
}

// linear_taps along x for the source positions of n columns from `first`: the left tap and
// the fraction. The clamped position is at least 0, so truncation is its floor; four columns
// at a time (the conversion to 32 bits holds for any width below 2^31).
void spot_taps(const SpotParams& p, std::uint32_t width, std::uint32_t first, std::uint32_t n,
               std::uint32_t* tap, float* fraction) {
  const double limit = static_cast<double>(width) - 1.0;
  std::uint32_t i = 0;
  if (width < (1u << 31)) {
    const __m128d tx = _mm_set1_pd(p.target_x);
    const __m128d sx = _mm_set1_pd(p.source_x);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d vlimit = _mm_set1_pd(limit);
    // clamp_position: max(v, 0) gives 0 for NaN as well, then min(·, limit).
    const auto clamp = [&](__m128d pos) {
      return _mm_min_pd(_mm_max_pd(_mm_sub_pd(pos, half), _mm_setzero_pd()), vlimit);
    };
    for (; i + 4 <= n; i += 4) {
      const double x = static_cast<double>(first + i) + 0.5;  // exact, as are x + 1 … x + 3
      const __m128d c01 = clamp(_mm_add_pd(sx, _mm_sub_pd(_mm_set_pd(x + 1.0, x), tx)));
      const __m128d c23 = clamp(_mm_add_pd(sx, _mm_sub_pd(_mm_set_pd(x + 3.0, x + 2.0), tx)));
      const __m128i t01 = _mm_cvttpd_epi32(c01);
      const __m128i t23 = _mm_cvttpd_epi32(c23);
      const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(c01, _mm_cvtepi32_pd(t01))),
                                     _mm_cvtpd_ps(_mm_sub_pd(c23, _mm_cvtepi32_pd(t23))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(tap + i), _mm_unpacklo_epi64(t01, t23));
      _mm_storeu_ps(fraction + i, f);
    }
  }
  for (; i < n; ++i) {
    const double dx = static_cast<double>(first + i) + 0.5 - p.target_x;
    const double c = detail::clamp_position(p.source_x + dx, limit);
    tap[i] = static_cast<std::uint32_t>(c);
    fraction[i] = static_cast<float>(c - static_cast<double>(tap[i]));
  }
}

// The edge weights of n columns from `first` on a row whose dy² is given, 0 for the columns
// whose centres lie on or outside the circle: four columns at a time with the operations of
// one at a time (the square root and the division are correctly rounded either way).
void spot_weights(const SpotParams& p, double dy2, std::uint32_t first, std::uint32_t n,
                  float* weight) {
  const float core = p.hardness * 0.999f;
  const float span = 1.0f - core;
  const float strength = p.strength;
  const double r = p.radius;
  std::uint32_t i = 0;
  if (n >= 4) {
    const __m128d tx = _mm_set1_pd(p.target_x);
    const __m128d vdy2 = _mm_set1_pd(dy2);
    const __m128d vr = _mm_set1_pd(r);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128 vcore = _mm_set1_ps(core);
    const __m128 vspan = _mm_set1_ps(span);
    const __m128 vstrength = _mm_set1_ps(strength);
    // Squared distances below this lie well inside the hard core, where the weight is the
    // strength itself: d rounds to at most the core, so u is 0 and the fade 0. The margin is far
    // above the rounding of d; a core of 0 or less has no such pixels.
    const double core_r = static_cast<double>(core) * r;
    const __m128d vcore_q = _mm_set1_pd(core > 0.0f ? core_r * core_r * (1.0 - 1e-9) : -1.0);
    for (; i + 4 <= n; i += 4) {
      const double x = static_cast<double>(first + i) + 0.5;  // exact, as are x + 1 … x + 3
      const __m128d dx01 = _mm_sub_pd(_mm_set_pd(x + 1.0, x), tx);
      const __m128d dx23 = _mm_sub_pd(_mm_set_pd(x + 3.0, x + 2.0), tx);
      const __m128d q01 = _mm_add_pd(_mm_mul_pd(dx01, dx01), vdy2);
      const __m128d q23 = _mm_add_pd(_mm_mul_pd(dx23, dx23), vdy2);
      if (_mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(q01, vcore_q), _mm_cmplt_pd(q23, vcore_q))) ==
          3) {
        _mm_storeu_ps(weight + i, vstrength);
        continue;
      }
      const __m128d d01 = _mm_div_pd(_mm_sqrt_pd(q01), vr);
      const __m128d d23 = _mm_div_pd(_mm_sqrt_pd(q23), vr);
      // Each lane's mask is all ones or all zeros, so its low half serves as a float mask.
      const __m128 inside =
          _mm_shuffle_ps(_mm_castpd_ps(_mm_cmplt_pd(d01, one)),
                         _mm_castpd_ps(_mm_cmplt_pd(d23, one)), _MM_SHUFFLE(2, 0, 2, 0));
      const __m128 d = _mm_movelh_ps(_mm_cvtpd_ps(d01), _mm_cvtpd_ps(d23));
      __m128 u = _mm_div_ps(_mm_sub_ps(d, vcore), vspan);
      u = _mm_min_ps(_mm_max_ps(u, _mm_setzero_ps()), _mm_set1_ps(1.0f));
      const __m128 fade = _mm_mul_ps(
          _mm_mul_ps(u, u), _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_set1_ps(2.0f), u)));
      const __m128 w = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), fade), vstrength);
      _mm_storeu_ps(weight + i, _mm_and_ps(w, inside));
    }
  }
  for (; i < n; ++i) {
    const double dx = static_cast<double>(first + i) + 0.5 - p.target_x;
    const double d = std::sqrt(dx * dx + dy2) / r;
    weight[i] = d < 1.0 ? edge_weight(d, core, span, strength) : 0.0f;
  }
}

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

namespace {

// The per-row work of one spot: row y (within the spot's box) of `image`, written in place.
// Heal and clone sample `snapshot`; red eye reads the row's own pixels. Pixels whose centre lies
// on or outside the circle, or whose weight rounds to 0, are left as they are; a pixel at full
// weight takes the new value itself, so that a clone at whole-pixel offsets copies exactly.
void retouch_spot_rows(const SpotParams& p, ImageView image, std::uint32_t y,
                       const SpotSnapshot& snapshot) noexcept {
  const double r = p.radius;
  const double dy = static_cast<double>(y) + 0.5 - p.target_y;
  if (!(std::fabs(dy) < r)) return;
  // Only the columns whose centres can lie inside the circle, with a column to spare on each
  // side against rounding; the distance test of the weights decides each pixel.
  const double half = std::sqrt(r * r - dy * dy);
  const std::uint32_t begin =
      std::max(p.x0, clamp_to(std::floor(p.target_x - half - 0.5) - 1.0, image.width));
  const std::uint32_t end =
      std::min(p.x1, clamp_to(std::ceil(p.target_x + half - 0.5) + 2.0, image.width));
  const bool red_eye = p.mode == settings::SpotMode::RedEye;
  float* row = image.row(y);
  // Heal and clone: the sample rows are the same for the whole row; only the columns move.
  LinearTaps ty;
  SourceRow top{nullptr, 0};
  SourceRow bottom{nullptr, 0};
  if (!red_eye) {
    ty = linear_taps(p.source_y + dy, snapshot.image.height);
    top = source_row(snapshot, ty.first);
    bottom = source_row(snapshot, ty.second);
  }
  const __m128 voffset = _mm_setr_ps(p.heal_offset.r, p.heal_offset.g, p.heal_offset.b, 0.0f);
  const __m128 vfy = _mm_set1_ps(ty.fraction);
  const std::uint32_t source_width = snapshot.image.width;

  float weight[kBlock];
  std::uint32_t tap[kBlock];
  float fraction[kBlock];
  for (std::uint32_t at = begin; at < end; at += kBlock) {
    const std::uint32_t n = std::min<std::uint32_t>(kBlock, end - at);
    spot_weights(p, dy * dy, at, n, weight);
    if (!red_eye) spot_taps(p, source_width, at, n, tap, fraction);
    for (std::uint32_t i = 0; i < n; ++i) {
      const float a = weight[i];
      if (a == 0.0f) continue;  // outside the circle, or faded out entirely
      const std::uint32_t x = at + i;
      float* px = row + std::size_t{x} * 3;
      if (red_eye) {
        const float m = (px[1] + px[2]) * 0.5f;
        if (px[0] > m * 1.4f) {
          px[0] = blend(px[0], m * 0.85f, a);
          px[1] = blend(px[1], px[1] * 0.9f, a);
          px[2] = blend(px[2], px[2] * 0.9f, a);
        }
        continue;
      }
      const std::uint32_t first = tap[i];
      const std::uint32_t second = first + 1 < source_width ? first + 1 : source_width - 1;
      const float fx = fraction[i];
      // sample_linear_taps over the two rows, operation for operation, the three channels in
      // the lanes of one register.
      const __m128 vfx = _mm_set1_ps(fx);
      const __m128 s00 = load3(top.base + std::size_t{first - top.first_column} * 3);
      const __m128 s10 = load3(top.base + std::size_t{second - top.first_column} * 3);
      const __m128 s01 = load3(bottom.base + std::size_t{first - bottom.first_column} * 3);
      const __m128 s11 = load3(bottom.base + std::size_t{second - bottom.first_column} * 3);
      const __m128 upper = _mm_add_ps(s00, _mm_mul_ps(_mm_sub_ps(s10, s00), vfx));
      const __m128 lower = _mm_add_ps(s01, _mm_mul_ps(_mm_sub_ps(s11, s01), vfx));
      __m128 v = _mm_add_ps(upper, _mm_mul_ps(_mm_sub_ps(lower, upper), vfy));
      v = _mm_add_ps(v, voffset);
      v = _mm_andnot_ps(_mm_cmplt_ps(v, _mm_setzero_ps()), v);  // negative to 0; −0 stays
      if (a == 1.0f) {
        store3(px, v);
      } else {
        const __m128 old = load3(px);
        store3(px, _mm_add_ps(old, _mm_mul_ps(_mm_set1_ps(a), _mm_sub_ps(v, old))));
      }
    }
  }
}

}  // namespace

// The floats a spot's snapshot holds at most (16 MiB): the rows of a band of its box that the
// band reads, over the columns the spot reads. However large the spot, it never copies the
// image.
constexpr std::size_t kBandFloats = std::size_t{1} << 22;

void apply_spots(ImageView image, std::span<const settings::Spot> spots) {
  if (image.width == 0 || image.height == 0) return;
  FloatSamples copy;  // reused by every spot and band that needs a snapshot
  for (const settings::Spot& spot : spots) {
    const std::optional<SpotParams> planned = plan_spot(spot, image);
    if (!planned) continue;
    const SpotParams& p = *planned;
    SpotSnapshot snapshot;
    snapshot.image = image;
    const auto retouch = [&](std::uint32_t first, std::uint32_t last) {
      run_chunks(last - first, std::size_t{p.x1 - p.x0} * 3, [&](std::size_t b, std::size_t e) {
        for (std::size_t j = b; j < e; ++j) {
          retouch_spot_rows(p, image, first + static_cast<std::uint32_t>(j), snapshot);
        }
      });
    };
    if (p.mode == settings::SpotMode::RedEye) {
      retouch(p.y0, p.y1);
      continue;
    }
    // The pixels the samples of rows or columns [lo, hi) can reach: the taps of the first and
    // the last, moved to the source (the taps grow with the position, so these bound every
    // other one).
    const auto taps = [](double s, double t, std::uint32_t lo, std::uint32_t hi,
                         std::uint32_t size) {
      const LinearTaps a = linear_taps(s + (static_cast<double>(lo) + 0.5 - t), size);
      const LinearTaps b = linear_taps(s + (static_cast<double>(hi - 1) + 0.5 - t), size);
      return std::pair{a.first, b.second + 1};
    };
    const auto [cx0, cx1] = taps(p.source_x, p.target_x, p.x0, p.x1, image.width);
    if (!(cx0 < p.x1 && p.x0 < cx1)) {  // reads no column it writes: in place, no snapshot
      retouch(p.y0, p.y1);
      continue;
    }
    // The box in bands of rows, each retouched in place once the box rows it reads are copied.
    // Every sample must be of the image from before the spot. The rows a row samples never
    // fall as the row grows: from a source at or below the target every row reads rows at or
    // below itself, so the bands go from the top; from a source above it, rows at or above
    // itself, so they go from the bottom. Either way no band reads a row an earlier band wrote,
    // and the later bands' rows are not written yet. (Clamped at the top edge, row 0 also reads
    // row 1, which lies in its own band: bands, counted from the box's first row, have two
    // rows or more.)
    const std::uint32_t stride = cx1 - cx0;
    const std::size_t row_floats = std::size_t{stride} * 3;
    const auto band_rows = static_cast<std::uint32_t>(
        std::min<std::size_t>(std::max<std::size_t>(kBandFloats / row_floats, 2), p.y1 - p.y0));
    const std::uint32_t bands = (p.y1 - p.y0 + band_rows - 1) / band_rows;
    const bool from_bottom = p.source_y < p.target_y;
    for (std::uint32_t k = 0; k < bands; ++k) {
      const std::uint32_t a = p.y0 + (from_bottom ? bands - 1 - k : k) * band_rows;
      const std::uint32_t b = std::min(p.y1, a + band_rows);
      const auto [ry0, ry1] = taps(p.source_y, p.target_y, a, b, image.height);
      const std::uint32_t first = std::max(ry0, a);
      const std::uint32_t last = std::min(ry1, b);
      snapshot.row_count = 0;
      if (first < last) {
        const std::size_t floats = std::size_t{last - first} * row_floats;
        if (copy.size() < floats) copy.resize(floats);
        float* to = copy.data();
        run_chunks(last - first, row_floats, [&](std::size_t i, std::size_t e) {
          for (std::size_t j = i; j < e; ++j) {
            std::memcpy(to + j * row_floats,
                        image.row(first + static_cast<std::uint32_t>(j)) + std::size_t{cx0} * 3,
                        row_floats * sizeof(float));
          }
        });
        snapshot.rows = to;
        snapshot.first_row = first;
        snapshot.row_count = last - first;
        snapshot.first_column = cx0;
        snapshot.stride = stride;
      }
      retouch(a, b);
    }
  }
}

bool spots_change_image(std::span<const settings::Spot> spots, std::uint32_t width,
                        std::uint32_t height) {
  return std::any_of(spots.begin(), spots.end(), [&](const settings::Spot& s) {
    return spot_extent(s, width, height).has_value();
  });
}

}  // namespace render::passes
