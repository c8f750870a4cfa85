#include "render/lateral_estimate.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/pass.h"
#include "render/resample.h"

namespace render {

namespace {

constexpr int kSteps = 8;  // candidates −8 … 8 steps of kStep
constexpr int kCandidates = 2 * kSteps + 1;
constexpr float kStep = 0.0006f;
constexpr float kMinStrength = 0.02f;
constexpr std::uint32_t kMinSide = 16;
constexpr std::uint32_t kSmallSide = 512;

float candidate(int i) {
  return static_cast<float>(i - kSteps) * kStep;
}

float green(ConstImageView image, std::uint32_t x, std::uint32_t y) {
  return image.pixel(x, y)[1];
}

struct RedBlue {
  float r = 0;
  float b = 0;
};

// sample_linear_taps for red and blue alone, with the same operations per channel.
RedBlue sample_red_blue(ConstImageView image, const LinearTaps& tx, const LinearTaps& ty) {
  const float* a = image.pixel(tx.first, ty.first);
  const float* b = image.pixel(tx.second, ty.first);
  const float* c = image.pixel(tx.first, ty.second);
  const float* d = image.pixel(tx.second, ty.second);
  const auto channel = [&](int k) {
    const float top = a[k] + (b[k] - a[k]) * tx.fraction;
    const float bottom = c[k] + (d[k] - c[k]) * tx.fraction;
    return top + (bottom - top) * ty.fraction;
  };
  return {channel(0), channel(2)};
}

// Squared errors of red (0) and blue (1) for one candidate scale. Both channels come from the
// same four bilinear samples (the left and right ones share their rows, the upper and lower
// ones their columns); each sum runs over the points in their order, as a loop per channel
// would.
std::array<float, 2> candidate_errors(ConstImageView image, const std::vector<EdgePoint>& points,
                                      float k) {
  const double w = image.width;
  const double h = image.height;
  const double cx = w * 0.5;
  const double cy = h * 0.5;
  const double scale = 1.0 + static_cast<double>(k);
  const auto clamp = [](double v, double hi) { return std::min(std::max(v, 0.5), hi); };
  std::array<float, 2> err{0, 0};
  for (const EdgePoint& p : points) {
    const double x = (static_cast<double>(p.x) - cx) * scale + cx;
    const double y = (static_cast<double>(p.y) - cy) * scale + cy;
    const LinearTaps column_taps = linear_taps(x + 0.5, image.width);
    const LinearTaps row_taps = linear_taps(y + 0.5, image.height);
    const RedBlue right =
        sample_red_blue(image, linear_taps(clamp(x + 1.5, w - 0.5), image.width), row_taps);
    const RedBlue left =
        sample_red_blue(image, linear_taps(clamp(x - 0.5, w - 0.5), image.width), row_taps);
    const RedBlue down =
        sample_red_blue(image, column_taps, linear_taps(clamp(y + 1.5, h - 0.5), image.height));
    const RedBlue up =
        sample_red_blue(image, column_taps, linear_taps(clamp(y - 0.5, h - 0.5), image.height));
    const float er = std::fabs(right.r - left.r) + std::fabs(down.r - up.r) - p.strength;
    const float eb = std::fabs(right.b - left.b) + std::fabs(down.b - up.b) - p.strength;
    err[0] += er * er;
    err[1] += eb * eb;
  }
  return err;
}

// Every candidate's errors; the candidates run in parallel, each one's sums in point order.
std::array<std::array<float, 2>, kCandidates> all_errors(ConstImageView small,
                                                         const std::vector<EdgePoint>& points) {
  std::array<std::array<float, 2>, kCandidates> errors{};
  const ConstImageView image = small;
  parallel_chunks(kCandidates, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      errors[i] = candidate_errors(image, points, candidate(static_cast<int>(i)));
    }
  });
  return errors;
}

// The first candidate with the smallest error (strictly smaller replaces).
float best_candidate(const std::array<std::array<float, 2>, kCandidates>& errors, int channel) {
  float best = 3.4028235e38f;
  float result = 0;
  for (int i = 0; i < kCandidates; ++i) {
    const float e = errors[static_cast<std::size_t>(i)][static_cast<std::size_t>(channel)];
    if (e < best) {
      best = e;
      result = candidate(i);
    }
  }
  return result;
}

}  // namespace

std::vector<EdgePoint> green_edge_points(ConstImageView small) {
  std::vector<EdgePoint> points;
  const ConstImageView image = small;
  const std::uint32_t w = small.width;
  const std::uint32_t h = small.height;
  // The loops start at 4 and stop 4 short of the sides, so every neighbour exists.
  for (std::uint32_t y = 4; y + 4 < h; y += 2) {
    for (std::uint32_t x = 4; x + 4 < w; x += 2) {
      const float e = std::fabs(green(image, x + 1, y) - green(image, x - 1, y)) +
                      std::fabs(green(image, x, y + 1) - green(image, x, y - 1));
      if (e >= kMinStrength) points.push_back({x, y, e});
    }
  }
  return points;
}

float estimate_fringe_scale(ConstImageView small, const std::vector<EdgePoint>& points,
                            FringeChannel channel) {
  if (points.empty()) return 0;
  return best_candidate(all_errors(small, points), channel == FringeChannel::Red ? 0 : 1);
}

LateralColour estimate_lateral_colour(ConstImageView source) {
  const std::uint32_t f =
      std::max<std::uint32_t>(1, std::max(source.width, source.height) / kSmallSide);
  // A factor of 1 would only copy the source: it is read as it is.
  RenderedImage reduced;
  if (f > 1) reduced = downsample(source, f);
  const ConstImageView small = f > 1 ? ConstImageView(reduced) : source;
  if (small.width < kMinSide || small.height < kMinSide) return {};
  const std::vector<EdgePoint> points = green_edge_points(small);
  // A frame without edges (a flat grey, say) ties every candidate at an error of 0: there is
  // nothing to correct, so neither channel moves.
  if (points.empty()) return {};
  const auto errors = all_errors(small, points);
  return {best_candidate(errors, 0), best_candidate(errors, 1)};
}

}  // namespace render
