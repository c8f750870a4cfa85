/*
 * Folds white balance, exposure and the calibration of the primaries into one row-major 3×3
 * matrix, then multiplies the pixels by it in place. The calibration matrix acts first; the white
 * balance gains and the exposure then scale its rows. With nothing to change there is no matrix,
 * so a caller can leave the multiplication out. Negative and NaN results become 0, while values
 * above 1 are kept.
 */
#include "render/passes/colour_matrix.h"

#include <cmath>

#include "render/pass.h"
#include "render/passes/encoded_values.h"
#include "settings/hue.h"

namespace render::passes {

namespace {

void run_colour_matrix(const ColourMatrix& m, const RowTarget& t, RowRange rows) noexcept {
  const std::size_t n = t.image.width;
  const auto row_of = [&](int k, __m128 r, __m128 g, __m128 b) {
    const __m128 o = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[k * 3]), r), _mm_mul_ps(_mm_set1_ps(m[k * 3 + 1]), g)),
        _mm_mul_ps(_mm_set1_ps(m[k * 3 + 2]), b));
    // The operand order matters: `_mm_max_ps` returns its second operand when either is NaN, so
    // swapping them would let NaN through.
    return _mm_max_ps(o, _mm_setzero_ps());  // (o > 0 ? o : 0), NaN to 0 as below
  };
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* px = t.image.row(y);
    // Shared by both loops: a width of 10 takes two steps of four, then two single pixels.
    std::size_t x = 0;
    // Four pixels at a time, the operations of the loop below lane by lane.
    for (; x + 4 <= n; x += 4, px += 12) {
      __m128 r, g, b;
      load_rgb_4(px, r, g, b);
      store_rgb_4(px, row_of(0, r, g, b), row_of(1, r, g, b), row_of(2, r, g, b));
    }
    for (; x < n; ++x, px += 3) {
      const float r = px[0];
      const float g = px[1];
      const float b = px[2];
      const float o[3] = {m[0] * r + m[1] * g + m[2] * b, m[3] * r + m[4] * g + m[5] * b,
                          m[6] * r + m[7] * g + m[8] * b};
      // `>` is false for NaN, which becomes 0 like a negative value.
      for (int k = 0; k < 3; ++k) px[k] = o[k] > 0.0f ? o[k] : 0.0f;
    }
  }
}

}  // namespace

// Presets ignore the temperature and tint sliders; Auto reads them just as Custom does.
WhiteBalanceShift white_balance_shift(const settings::Settings& s) {
  using settings::WhiteBalance;
  switch (s.white_balance) {
    case WhiteBalance::AsShot:
      return {0, 0};
    case WhiteBalance::Auto:
    case WhiteBalance::Custom:
      return {s.temperature, s.tint};
    case WhiteBalance::Daylight:
      return {4, 0};
    case WhiteBalance::Cloudy:
      return {12, 3};
    case WhiteBalance::Shade:
      return {22, 6};
    case WhiteBalance::Tungsten:
      return {-45, 2};
    case WhiteBalance::Fluorescent:
      return {-30, 18};
    case WhiteBalance::Flash:
      return {8, 0};
  }
  return {0, 0};  // a byte outside the enumeration: as shot
}

// Dividing by the luma of the raw gains keeps the luma of a neutral pixel. A temperature of 100
// gives raw gains of about 1.366, 1 and 0.732 with luma 1.058, hence 1.291, 0.945 and 0.692.
std::array<float, 3> white_balance_gains(WhiteBalanceShift shift) {
  const float r = std::exp2(0.45f * shift.temperature / 100.0f);
  const float g = std::exp2(-0.35f * shift.tint / 100.0f);
  const float b = std::exp2(-0.45f * shift.temperature / 100.0f);
  const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  return {r / y, g / y, b / y};
}

ColourMatrix calibration_matrix(const settings::Calibration& c) {
  // Returns the exact identity, which the equality test in `colour_matrix` relies on; the
  // arithmetic below could miss it by rounding.
  if (c.red_hue == 0 && c.red_saturation == 0 && c.green_hue == 0 && c.green_saturation == 0 &&
      c.blue_hue == 0 && c.blue_saturation == 0) {
    return kIdentityMatrix;
  }
  const float hue[3] = {c.red_hue, c.green_hue, c.blue_hue};
  const float saturation[3] = {c.red_saturation, c.green_saturation, c.blue_saturation};
  // q[i] is where primary i lands: turned in hue, then pushed from or pulled to its own luma.
  float q[3][3];
  for (int i = 0; i < 3; ++i) {
    settings::Rgb primary{i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f};
    const settings::Rgb p = settings::shift_hue(primary, hue[i] / 100.0f * 30.0f);
    const float y = 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b;
    // A slider of −100..100 gives 0.5..1.5, so a primary never collapses to grey.
    const float k = 1.0f + saturation[i] / 100.0f * 0.5f;
    q[i][0] = y + k * (p.r - y);
    q[i][1] = y + k * (p.g - y);
    q[i][2] = y + k * (p.b - y);
  }
  ColourMatrix m{};
  for (int ch = 0; ch < 3; ++ch) {
    const float sum = q[0][ch] + q[1][ch] + q[2][ch];
    // A row whose sum is near 0 cannot be normalised; it is left as it is.
    const float n = std::fabs(sum) > 0.0001f ? 1.0f / sum : 1.0f;
    // Primary i becomes column i, and each row is divided by its sum so that equal channels stay
    // equal. With red saturation alone at 100, the green row goes from (−0.106, 1, 0) to about
    // (−0.119, 1.119, 0).
    for (int i = 0; i < 3; ++i) m[ch * 3 + i] = q[i][ch] * n;
  }
  return m;
}

std::optional<ColourMatrix> colour_matrix(const settings::Settings& s) {
  const std::array<float, 3> gains = white_balance_gains(white_balance_shift(s));
  // Exposure is in stops: +1 doubles every channel.
  const float e = std::exp2(s.exposure);
  const ColourMatrix cal = calibration_matrix(s.calibration);
  if (gains[0] == 1.0f && gains[1] == 1.0f && gains[2] == 1.0f && e == 1.0f &&
      cal == kIdentityMatrix) {
    return std::nullopt;
  }
  ColourMatrix m;
  for (int ch = 0; ch < 3; ++ch) {
    const float k = e * gains[ch];
    for (int i = 0; i < 3; ++i) m[ch * 3 + i] = k * cal[ch * 3 + i];
  }
  return m;
}

void apply_color_matrix(ImageView image, const ColourMatrix& m) {
  run_rows(m, run_colour_matrix, image);
}

}  // namespace render::passes
