/*
 * Models four-ink printing in both directions between ink amounts and XYZ. The forward direction
 * blends the sixteen overprints of solid inks by area and is evaluated directly for each pixel.
 * The reverse direction has no closed form here, so a table over a Lab grid is fitted once by
 * searching the forward model, and pixels are then interpolated from it. The fit and the lookup
 * both measure Lab relative to their own white, the paper in one and D50 in the other, so bare
 * paper and D50 white meet at L = 100.
 */
#include "render/colour/cmyk_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/pass.h"

namespace render::colour {

namespace {

// Fraction of the paper's X, Y, Z that one full layer of each ink lets through.
constexpr std::array<Xyz, 4> kTransmittance = {{
    {0.16780843f, 0.25273424f, 0.70520091f},     // cyan
    {0.38361132f, 0.18185976f, 0.19166082f},     // magenta
    {0.8164986f, 0.84458035f, 0.08334724f},      // yellow
    {0.012104941f, 0.012104939f, 0.011360265f},  // black
}};

constexpr float kYuleNielsen = 1.8f;
// Must stay the reciprocal of kYuleNielsen: the primaries are stored raised to this power and
// model_xyz raises their blend back, so changing one alone would shift even bare paper.
constexpr float kInverseYuleNielsen = 0.5555556f;  // 1 / 1.8 in single precision
constexpr float kDotGain = 0.52f;
// Highest sum of the four inks a table node may hold, where 4 would be all inks solid.
constexpr float kInkLimit = 3.2f;
constexpr float kLabEpsilon = 0.008856452f;
constexpr float kLabKappa = 903.2963f;

// The comparisons are ordered so that NaN fails the first one and becomes 0; pcs_to_cmyk relies on
// this before it casts to an index.
float clamp01(float x) {
  return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

// Bit i of p says whether ink i is printed solid, so p = 0 is bare paper and p = 5 is cyan with
// yellow. The 0.012 floor keeps the darkest overprint above 1.2 % of the paper, and since 0.988 +
// 0.012 = 1, p = 0 gives the paper itself.
std::array<Xyz, 16> compute_primaries() {
  std::array<Xyz, 16> primaries{};
  for (std::uint32_t p = 0; p < 16; ++p) {
    for (std::size_t c = 0; c < 3; ++c) {
      float t = 1.0f;
      for (std::uint32_t ink = 0; ink < 4; ++ink) {
        if ((p >> ink) & 1u) t *= kTransmittance[ink][c];
      }
      primaries[p][c] = std::pow((t * 0.988f + 0.012f) * kPaperWhite[c], kInverseYuleNielsen);
    }
  }
  return primaries;
}

// The forward model needs the primaries while the table is being fitted, so they are their own
// once-only value rather than a field read from the finished model.
const std::array<Xyz, 16>& primaries() {
  static const std::array<Xyz, 16> values = compute_primaries();
  return values;
}

// The two branches meet at the threshold, both giving about 0.2069, so Lab has no jump in dark
// colours that could upset the fit's slopes.
float lab_f(float t) {
  return t > kLabEpsilon ? std::cbrt(t) : (t * kLabKappa + 16.0f) / 116.0f;
}

float squared_distance(const Lab& a, const Lab& b) {
  const float dl = a[0] - b[0];
  const float da = a[1] - b[1];
  const float db = a[2] - b[2];
  return dl * dl + da * da + db * db;
}

struct Fit {
  std::array<float, 3> cmy;
  Lab lab;
};

Lab lab_of(const std::array<float, 3>& cmy, float k) {
  return model_lab({cmy[0], cmy[1], cmy[2], k});
}

float determinant(const std::array<std::array<float, 3>, 3>& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Damped least squares (Levenberg–Marquardt) on C, M, Y with K fixed.
Fit fit_cmy(std::array<float, 3> cmy, float k, const Lab& target) {
  float lambda = 0.01f;
  Lab lab = lab_of(cmy, k);
  float e2 = squared_distance(lab, target);
  for (int iteration = 0; iteration < 24; ++iteration) {
    if (e2 < 0.0001f) break;
    std::array<std::array<float, 3>, 3> jacobian{};  // jacobian[row = L, a, b][column = C, M, Y]
    for (std::size_t p = 0; p < 3; ++p) {
      // Steps backwards near full ink: model_xyz clamps inks to 1, so a forward step from 1 would
      // change nothing and the slope would read as zero.
      const float step = cmy[p] + 0.001f > 1.0f ? -0.001f : 0.001f;
      std::array<float, 3> stepped = cmy;
      stepped[p] += step;
      const Lab moved = lab_of(stepped, k);
      for (std::size_t r = 0; r < 3; ++r) jacobian[r][p] = (moved[r] - lab[r]) / step;
    }
    std::array<std::array<float, 3>, 3> normal{};
    std::array<float, 3> gradient{};
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        float sum = 0.0f;
        for (std::size_t r = 0; r < 3; ++r) sum += jacobian[r][i] * jacobian[r][j];
        normal[i][j] = sum;
      }
      float sum = 0.0f;
      for (std::size_t r = 0; r < 3; ++r) sum += jacobian[r][i] * (lab[r] - target[r]);
      gradient[i] = sum;
    }
    bool accepted = false;
    for (int attempt = 0; attempt < 6; ++attempt) {
      // The + 1 in the damping keeps the diagonal positive even for an ink that barely moves the
      // colour, where normal[i][i] is close to 0.
      std::array<std::array<float, 3>, 3> damped = normal;
      for (std::size_t i = 0; i < 3; ++i)
        damped[i][i] = normal[i][i] + lambda * (normal[i][i] + 1.0f);
      const float det = determinant(damped);
      if (std::fabs(det) < 1e-12f) return {cmy, lab};
      std::array<float, 3> candidate{};
      for (std::size_t p = 0; p < 3; ++p) {
        std::array<std::array<float, 3>, 3> replaced = damped;
        for (std::size_t i = 0; i < 3; ++i) replaced[i][p] = gradient[i];
        // Cramer's rule: the determinant with column p replaced by the gradient, over the plain
        // one, is the step for ink p. Clamping comes before the error is measured, so an accepted
        // candidate is always a printable one.
        candidate[p] = clamp01(cmy[p] - determinant(replaced) / det);
      }
      const Lab candidate_lab = lab_of(candidate, k);
      const float candidate_e2 = squared_distance(candidate_lab, target);
      // Only a strict improvement is taken, so the result is never worse than the starting inks.
      // Success relaxes the damping, as from 0.01 to 0.003; failure multiplies it by 10 for a
      // shorter step, and six failures in a row end the search.
      if (candidate_e2 < e2) {
        cmy = candidate;
        lab = candidate_lab;
        e2 = candidate_e2;
        lambda = std::max(lambda * 0.3f, 0.000001f);
        accepted = true;
        break;
      }
      lambda *= 10.0f;
    }
    if (!accepted) break;
  }
  return {cmy, lab};
}

struct Separation {
  std::array<float, 3> cmy;
  float k = 0;
  float delta_e = 0;
};

Separation separate(const Lab& target, const std::array<float, 3>& start, float black_generation,
                    float target_lightness) {
  const float chroma = std::hypot(target[1], target[2]);
  // Greys get the full black_generation, fading to none at chroma 60. With chroma 30 and
  // black_generation 0.8, k0 is 0.4 and the candidates are 0.4, 0.2 and 0.
  const float k0 = std::min(1.0f, std::max(0.0f, 1.0f - chroma / 60.0f)) * black_generation;
  const std::array<float, 3> candidates = {k0, k0 * 0.5f, 0.0f};
  Separation best{};
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    float k = candidates[c];
    Fit fit = fit_cmy(start, k, target);
    // Still too light with nearly full C, M and Y: only more black gets there.
    for (int raise = 0; raise < 5; ++raise) {
      if (!(fit.cmy[0] > 0.95f && fit.cmy[1] > 0.95f && fit.cmy[2] > 0.95f && k < 1.0f &&
            fit.lab[0] > target_lightness))
        break;
      k = std::min(k + 0.2f, 1.0f);
      fit = fit_cmy(fit.cmy, k, target);
    }
    const float delta_e = std::sqrt(squared_distance(fit.lab, target));
    // Candidates run from most black to least, and a later one must win by more than 0.05, so near
    // ties keep the larger black.
    if (c == 0 || delta_e < best.delta_e - 0.05f) best = {fit.cmy, k, delta_e};
    if (best.delta_e < 0.5f) break;
  }
  return best;
}

Cmyk limit_ink(const Separation& s) {
  Cmyk inks = {s.cmy[0], s.cmy[1], s.cmy[2], s.k};
  const float cmy = inks[0] + inks[1] + inks[2];
  if (cmy + inks[3] > kInkLimit) {
    // Black is kept and C, M, Y shrink in proportion. Three inks at 0.9 with black at 0.8 total
    // 3.5; the factor 2.4 / 2.7 brings each to 0.8 and the total to 3.2.
    const float factor = cmy > 0.0f ? std::max(kInkLimit - inks[3], 0.0f) / cmy : 0.0f;
    for (std::size_t i = 0; i < 3; ++i) inks[i] *= factor;
  }
  return inks;
}

// One (L, a) row of nodes along b: each node starts from the previous node's solution, so a
// row is fitted in order; rows are independent of each other.
void fit_row(CmykModel& model, std::size_t i, std::size_t j) {
  // Nodes lie 6.25 apart in L and 16 apart in a and b, so index 8 is L = 50 or exactly neutral.
  // pcs_to_cmyk inverts this same spacing; change both together.
  const float l = static_cast<float>(i) * 100.0f * 0.0625f;
  const float a = static_cast<float>(j) * 256.0f * 0.0625f - 128.0f;
  // Falls from 1 at L = 0 to 0 at L = 78 and above; L = 50 gives about 0.26.
  const float black_generation =
      std::pow(std::min(1.0f, std::max(0.0f, (78.0f - l) / 78.0f)), 1.3f);
  const float target_lightness = l + 0.5f;
  std::array<float, 3> start = {0.3f, 0.3f, 0.3f};
  for (std::size_t k = 0; k < kSeparationGrid; ++k) {
    const float b = static_cast<float>(k) * 256.0f * 0.0625f - 128.0f;
    const Separation best = separate({l, a, b}, start, black_generation, target_lightness);
    // The next node starts from the inks before limit_ink, so the ink limit does not pull the
    // following searches away from their solution.
    for (std::size_t p = 0; p < 3; ++p) start[p] = clamp01(best.cmy[p]);
    model.table[i * kSeparationGrid * kSeparationGrid + j * kSeparationGrid + k] = limit_ink(best);
  }
}

}  // namespace

CmykModel build_cmyk_model() {
  CmykModel model{};
  // Builds the shared primaries before the rows start, so the fits in run_chunks only read them.
  // Each row writes its own table cells, and no lock is needed.
  model.primaries = primaries();
  model.paper = kPaperWhite;
  constexpr std::size_t rows = kSeparationGrid * kSeparationGrid;
  // A row of the grid is a search per cell: each row is worth a chunk of its own.
  run_chunks(rows, kWholeChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t row = begin; row < end; ++row) {
      fit_row(model, row / kSeparationGrid, row % kSeparationGrid);
    }
  });
  return model;
}

// The first call runs the whole fit and concurrent callers wait for it; later calls return the
// same model.
const CmykModel& generic_cmyk_model() {
  static const CmykModel model = build_cmyk_model();
  return model;
}

Xyz model_xyz(const Cmyk& inks) {
  std::array<float, 4> gain{};
  for (std::size_t i = 0; i < 4; ++i) {
    const float x = clamp01(inks[i]);
    gain[i] = (1.0f - x) * (x * kDotGain) + x;  // 50 % ink prints as 63 %
  }
  const std::array<Xyz, 16>& prim = primaries();
  Xyz sum = {0.0f, 0.0f, 0.0f};
  for (std::uint32_t p = 0; p < 16; ++p) {
    float weight = 1.0f;
    // The weight is the share of paper covered by exactly this set of inks, and the sixteen shares
    // sum to 1. With cyan alone at 50 %, cyan gets 0.63, bare paper 0.37 and the rest 0, which are
    // skipped.
    for (std::uint32_t i = 0; i < 4; ++i) weight *= ((p >> i) & 1u) ? gain[i] : 1.0f - gain[i];
    if (!(weight > 0.0f)) continue;
    for (std::size_t c = 0; c < 3; ++c) sum[c] += weight * prim[p][c];
  }
  Xyz out{};
  for (std::size_t c = 0; c < 3; ++c) out[c] = std::pow(std::max(sum[c], 0.0f), kYuleNielsen);
  return out;
}

Lab xyz_to_lab(const Xyz& xyz, const Xyz& white) {
  const float fx = lab_f(xyz[0] / white[0]);
  const float fy = lab_f(xyz[1] / white[1]);
  const float fz = lab_f(xyz[2] / white[2]);
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

Lab model_lab(const Cmyk& inks) {
  return xyz_to_lab(model_xyz(inks), kPaperWhite);
}

std::size_t cmyk_to_pcs(std::span<const float> cmyk, std::span<float> xyz) {
  // Counts whole pixels that fit in both spans; a trailing partial pixel is left untouched.
  const std::size_t n = std::min(cmyk.size() / 4, xyz.size() / 3);
  for (std::size_t px = 0; px < n; ++px) {
    const float* in = cmyk.data() + px * 4;
    const Xyz v = model_xyz({in[0], in[1], in[2], in[3]});
    float* out = xyz.data() + px * 3;
    for (std::size_t c = 0; c < 3; ++c) {
      // Rescales from paper white to D50, so no ink gives D50 white; a paper component near zero
      // is passed through undivided.
      out[c] = kPaperWhite[c] < 1e-9f ? v[c] : v[c] / kPaperWhite[c] * kD50White[c];
    }
  }
  return n;
}

std::size_t pcs_to_cmyk(std::span<const float> xyz, std::span<float> cmyk) {
  const CmykModel& model = generic_cmyk_model();
  const std::size_t n = std::min(xyz.size() / 3, cmyk.size() / 4);
  for (std::size_t px = 0; px < n; ++px) {
    const float* in = xyz.data() + px * 3;
    const Lab lab = xyz_to_lab({in[0], in[1], in[2]}, kD50White);
    const std::array<float, 3> grid = {clamp01(lab[0] / 100.0f) * 16.0f,
                                       clamp01((lab[1] + 128.0f) / 256.0f) * 16.0f,
                                       clamp01((lab[2] + 128.0f) / 256.0f) * 16.0f};
    std::array<std::size_t, 3> cell{};
    std::array<float, 3> frac{};
    for (std::size_t d = 0; d < 3; ++d) {
      // The top of the range stays in the last cell: L = 100 gives grid 16, hence cell 15 with
      // fraction 1, and the upper corner at node 16 takes all the weight.
      cell[d] = std::min<std::size_t>(static_cast<std::size_t>(grid[d]), 15);
      frac[d] = grid[d] - static_cast<float>(cell[d]);
    }
    Cmyk sum = {0.0f, 0.0f, 0.0f, 0.0f};
    for (std::uint32_t corner = 0; corner < 8; ++corner) {
      float weight = 1.0f;
      std::size_t index = 0;
      for (std::size_t d = 0; d < 3; ++d) {
        // Bit 2 of corner selects along L, bit 1 along a and bit 0 along b, matching the order in
        // which fit_row lays out the table, with b fastest.
        const bool upper = (corner >> (2 - d)) & 1u;
        weight *= upper ? frac[d] : 1.0f - frac[d];
        index = index * kSeparationGrid + cell[d] + (upper ? 1 : 0);
      }
      if (weight == 0.0f) continue;
      // The corner weights sum to 1, so a blend of nodes within the ink limit stays within it too,
      // apart from rounding.
      for (std::size_t c = 0; c < 4; ++c) sum[c] += weight * model.table[index][c];
    }
    float* out = cmyk.data() + px * 4;
    for (std::size_t c = 0; c < 4; ++c) out[c] = clamp01(sum[c]);
  }
  return n;
}

}  // namespace render::colour
