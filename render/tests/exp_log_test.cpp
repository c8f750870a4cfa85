#include "render/passes/exp_log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace render::passes {
namespace {

// |got − want| in units of the last place of want rounded to float.
double ulps(float got, double want) {
  const auto w = static_cast<float>(want);
  const double unit =
      static_cast<double>(std::nextafter(std::fabs(w), std::numeric_limits<float>::infinity())) -
      std::fabs(static_cast<double>(w));
  return std::fabs(static_cast<double>(got) - want) / unit;
}

TEST(ExpLog, CloseToTheExactValues) {
  double worst_exp = 0;
  for (double x = -40; x <= 40; x += 0.00037) {
    const auto f = static_cast<float>(x);
    worst_exp = std::max(worst_exp, ulps(exp2_1(f), std::exp2(static_cast<double>(f))));
  }
  EXPECT_LE(worst_exp, 1.5);
  double worst_log = 0;
  // Every positive float pattern in steps, subnormals included.
  for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 1009) {
    const auto f = std::bit_cast<float>(bits);
    worst_log = std::max(worst_log, ulps(log2_1(f), std::log2(static_cast<double>(f))));
  }
  EXPECT_LE(worst_log, 3.0);
}

TEST(ExpLog, ExactPowersAndSpecialValues) {
  for (int k = -20; k <= 20; ++k) {
    EXPECT_EQ(exp2_1(static_cast<float>(k)), std::ldexp(1.0f, k)) << k;
    EXPECT_EQ(log2_1(std::ldexp(1.0f, k)), static_cast<float>(k)) << k;
  }
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(std::isnan(exp2_1(NAN)));
  EXPECT_EQ(log2_1(0.0f), -inf);
  EXPECT_EQ(log2_1(inf), inf);
  EXPECT_TRUE(std::isnan(log2_1(-1.0f)));
  EXPECT_TRUE(std::isnan(log2_1(NAN)));
  EXPECT_EQ(log2_1(std::numeric_limits<float>::denorm_min()), -149.0f);
  // A whole vector and its lanes one at a time give the same bits.
  alignas(16) float in[4] = {-2.7f, 0.001f, 3.3f, 17.25f};
  alignas(16) float out[4];
  _mm_store_ps(out, exp2_4(_mm_load_ps(in)));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], exp2_1(in[i]));
}

}  // namespace
}  // namespace render::passes
