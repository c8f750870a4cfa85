/*
 * Looks for pairs of small, round, red regions in a shrunken copy of the photo and returns them as
 * fractions of the picture. The copy becomes 8-bit pixels and then a red map of one byte per
 * pixel, which a flood fill works through region by region. A region that passes the shape, size
 * and ring tests becomes a candidate; partners and colours are checked in a second pass, once the
 * candidate list is complete. The map is filled by parallel tasks first and changed only by the
 * calling thread afterwards. Positions and radii are in working pixels until a finding is built.
 */
#include "app/editor/red_eye_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "render/output_pixels.h"
#include "render/resample.h"

namespace photo_app::editor {

namespace {

constexpr std::uint32_t kWorkingSide = 2048;
constexpr std::uint32_t kSmallestSide = 16;
constexpr std::size_t kRowsPerTask = 64;

// The centre is the mean position of the region's pixels; r is half the longer side of its
// bounding box, not a radius derived from its area.
struct Candidate {
  float x = 0;
  float y = 0;
  float r = 0;
};

// The ring test's points: three circles at 24 angles each, as offsets per unit of radius.
struct Ring {
  std::array<float, 24> cos{};
  std::array<float, 24> sin{};
};

const Ring& ring() {
  static const Ring made = [] {
    Ring r;
    for (int k = 0; k < 24; ++k) {
      const double theta = 2.0 * std::numbers::pi * k / 24.0;
      r.cos[k] = static_cast<float>(std::cos(theta));
      r.sin[k] = static_cast<float>(std::sin(theta));
    }
    return r;
  }();
  return made;
}

// One byte per working pixel: kRed or 0, and kVisited once the flood fill has taken a red
// pixel (the visited map and the red map in one, so a pixel is looked at in one place).
using PixelMap = std::vector<std::uint8_t, imageio::UninitialisedAllocator<std::uint8_t>>;
// Must equal what a true red_eye_pixel converts to, because red_map stores that result directly
// and the scan searches for this byte.
constexpr std::uint8_t kRedPixel = 1;
constexpr std::uint8_t kVisited = 2;

// The red map, rows split over the worker pool. The test is in whole numbers without
// branches, so the compiler takes many pixels per instruction.
PixelMap red_map(const render::DisplayPixels& rgba, std::uint32_t w, std::uint32_t h) {
  PixelMap red(std::size_t{w} * h);
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, h, kRowsPerTask),
                    [&](const tbb::blocked_range<std::uint32_t>& rows) {
                      // Tasks get disjoint row ranges, so their writes never meet and need no
                      // lock; together they write every byte, so nothing depends on the vector's
                      // initial contents.
                      const std::size_t begin = std::size_t{rows.begin()} * w;
                      const std::size_t end = std::size_t{rows.end()} * w;
                      const std::uint8_t* px = rgba.data();
                      std::uint8_t* out = red.data();
                      for (std::size_t i = begin; i < end; ++i) {
                        out[i] = red_eye_pixel(px[i * 4], px[i * 4 + 1], px[i * 4 + 2]);
                      }
                    });
  return red;
}

// Takes up to 72 samples around the candidate and allows at most a tenth of them to be red: of 72,
// 7 pass (70 <= 72) and 8 fail (80 > 72). Visited pixels count as red too, so regions filled
// earlier still spoil a ring.
bool ring_is_clear(const PixelMap& red, std::uint32_t w, std::uint32_t h, const Candidate& c) {
  const Ring& points = ring();
  int taken = 0;
  int reds = 0;
  for (const float scale : {1.6f, 2.1f, 2.6f}) {
    const float radius = scale * c.r;
    for (int k = 0; k < 24; ++k) {
      const float x = c.x + radius * points.cos[k];
      const float y = c.y + radius * points.sin[k];
      // Checked before the casts below, since converting a negative float to an unsigned index is
      // undefined. Near an edge only the points inside the picture are judged.
      if (!(x >= 0 && x < static_cast<float>(w) && y >= 0 && y < static_cast<float>(h))) continue;
      ++taken;
      reds += red[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] != 0;
    }
  }
  return taken > 0 && 10 * reds <= taken;
}

bool has_partner(const std::vector<Candidate>& all, std::size_t i) {
  const Candidate& a = all[i];
  for (std::size_t j = 0; j < all.size(); ++j) {
    if (j == i) continue;
    const Candidate& b = all[j];
    const float dx = std::abs(a.x - b.x);
    const float dy = std::abs(a.y - b.y);
    const float larger = std::max(a.r, b.r);
    const float smaller = std::min(a.r, b.r);
    if (4 * larger < dx && dx < 20 * larger && smaller / larger > 0.5f && dy < 0.35f * dx)
      return true;
  }
  return false;
}

// The final check: the mean colour over an 11 x 11 grid across the eye is clearly red.
bool looks_red(const render::DisplayPixels& rgba, std::uint32_t w, std::uint32_t h, float cx,
               float cy, float radius) {
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (int j = -5; j <= 5; ++j) {
    for (int i = -5; i <= 5; ++i) {
      const float x = cx + static_cast<float>(i) / 5.0f * radius;
      const float y = cy + static_cast<float>(j) / 5.0f * radius;
      if (!(x >= 0 && x < static_cast<float>(w) && y >= 0 && y < static_cast<float>(h))) continue;
      const std::uint8_t* p =
          rgba.data() + (static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 4;
      sum[0] += p[0];
      sum[1] += p[1];
      sum[2] += p[2];
      ++count;
    }
  }
  // With no sample inside the picture the divisor is 1 and the means are 0, which fails the r > 60
  // test.
  const double n = std::max(count, 1);
  const double r = sum[0] / n, g = sum[1] / n, b = sum[2] / n;
  return r > 60 && r > 1.6 * g && r > 1.6 * b;
}

}  // namespace

std::vector<library::RedEyeFinding> find_red_eyes_task(const render::SourcePixels& source) {
  if (!source.image || source.image->empty()) return {};
  const render::ConstImageView picture(*source.image);
  const std::uint32_t long_edge = std::max(picture.width, picture.height);
  // Rounded up, so that the long edge shrinks to the working side or less: 6000 gives 8047 / 2048
  // = 3, while 2048 gives 1 and stays at full size.
  const std::uint32_t factor =
      std::max<std::uint32_t>(1, (long_edge + kWorkingSide - 1) / kWorkingSide);
  const render::RenderedImage working = render::downsample(picture, factor);
  const std::uint32_t w = working.width;
  const std::uint32_t h = working.height;
  if (w < kSmallestSide || h < kSmallestSide) return {};
  const render::DisplayPixels rgba = render::to_display_pixels(working);
  const float L = static_cast<float>(std::max(w, h));

  PixelMap red = red_map(rgba, w, h);
  // At L = 2000 the accepted radii run from 3 to 60 pixels. Below L = 1000 the floor of 1.5 takes
  // over from the proportional minimum.
  const float r_min = std::max(0.0015f * L, 1.5f);
  const float r_max = 0.03f * L;

  std::vector<Candidate> candidates;
  std::vector<std::uint32_t> stack;
  // Row-major order; most pixels are not red, so the scan leaps from one red pixel not yet
  // visited to the next.
  const std::uint8_t* const map = red.data();
  // Finds only red pixels not yet visited, as visited ones hold another value. After a hit on the
  // last pixel the remaining length is 0, so the search returns null and the loop ends.
  for (const std::uint8_t* next = map;
       (next = static_cast<const std::uint8_t*>(
            std::memchr(next, kRedPixel, red.size() - (next - map)))) != nullptr;
       ++next) {
    const auto start = static_cast<std::size_t>(next - map);
    // Tested before the new region is filled, so once the list is full even a speck that would
    // fail the shape tests empties the result.
    if (candidates.size() >= kRedEyeCandidateLimit) return {};
    const auto x0 = static_cast<std::uint32_t>(start % w);
    const auto y0 = static_cast<std::uint32_t>(start / w);

    // The region, 4-connected; a pixel is marked when pushed, so none is pushed twice.
    red[start] = kVisited;
    stack.assign(1, static_cast<std::uint32_t>(start));
    std::uint64_t n = 0, sum_x = 0, sum_y = 0;
    std::uint32_t min_x = x0, max_x = x0, min_y = y0, max_y = y0;
    const auto push = [&](std::size_t at) {
      if (red[at] == kRedPixel) {
        red[at] = kVisited;
        stack.push_back(static_cast<std::uint32_t>(at));
      }
    };
    while (!stack.empty()) {
      const std::uint32_t at = stack.back();
      stack.pop_back();
      const std::uint32_t x = at % w;
      const std::uint32_t y = at / w;
      ++n;
      sum_x += x;
      sum_y += y;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
      // The edge tests keep the index inside the map and stop the fill from wrapping from the end
      // of one row to the start of the next.
      if (x > 0) push(at - 1);
      if (x + 1 < w) push(at + 1);
      if (y > 0) push(at - w);
      if (y + 1 < h) push(at + w);
    }

    const auto bw = static_cast<float>(max_x - min_x + 1);
    const auto bh = static_cast<float>(max_y - min_y + 1);
    const float r = 0.5f * std::max(bw, bh);
    // A region 12 wide and 8 high with 75 pixels passes: 8 / 12 = 0.67, and 75 / 96 = 0.78 of its
    // box, close to the 0.785 a filled ellipse covers. Streaks fail the first ratio, and thin or
    // ragged shapes the fill test.
    if (!(std::min(bw, bh) / std::max(bw, bh) > 0.6f)) continue;
    if (r < r_min || r > r_max) continue;
    if (!(static_cast<float>(n) / (bw * bh) > 0.55f)) continue;
    // The half moves from pixel indices to pixel centres: columns 10 to 12 have mean 11, and the
    // middle of their span from 10 to 13 is 11.5.
    const Candidate c{static_cast<float>(sum_x) / static_cast<float>(n) + 0.5f,
                      static_cast<float>(sum_y) / static_cast<float>(n) + 0.5f, r};
    if (ring_is_clear(red, w, h, c)) candidates.push_back(c);
  }

  std::vector<library::RedEyeFinding> eyes;
  // A separate pass, because a partner can come later in the scan. The partner need not pass
  // looks_red itself.
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!has_partner(candidates, i)) continue;
    const Candidate& c = candidates[i];
    // x and y are fractions of their own sides, the radius a fraction of the longer one, widened
    // by 1.3: r = 10 at L = 2000 gives 0.0065.
    const library::RedEyeFinding eye{c.x / static_cast<float>(w), c.y / static_cast<float>(h),
                                     1.3f * c.r / L};
    // Half the widened radius, so the colour grid stays well inside the eye: 6.5 pixels either way
    // for r = 10.
    const float radius = std::max(0.5f * eye.radius * L, 1.0f);
    if (looks_red(rgba, w, h, eye.x * static_cast<float>(w), eye.y * static_cast<float>(h), radius))
      eyes.push_back(eye);
  }
  return eyes;
}

}  // namespace photo_app::editor
