/*
 * Pins, down to the bit, how pixel samples stored as U8, U16, F16 or F32 turn into floats and
 * back. Reading takes two routes, sample_at for one sample and samples_to_f32 for a run, and for
 * the integer kinds the two may differ in the last bit. Writing goes through set_sample into
 * storage from alloc_samples, after which the raw views show what was stored. The remaining tests
 * cover the two half conversion routes, the byte limit, cloning, equality and storage handed over
 * without a fill. The tests share no state, so their order does not matter.
 */
#include "imageio/samples.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "imageio/detail/half.h"

namespace imageio {
namespace {

// Floats are compared through their bits because == calls -0.0 equal to 0.0 and a NaN unequal to
// itself, which would hide the differences these tests look for.
std::uint32_t bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}
float from_bits(std::uint32_t b) {
  return std::bit_cast<float>(b);
}

// Each row has two expected values because sample_at divides by the largest integer while the bulk
// path multiplies by a rounded reciprocal. Changing either one to the other's arithmetic breaks
// the "u8 3" row by one unit in the last place.
TEST(Samples, ConversionTablesAreBitExact) {
  struct Case {
    const char* name;
    SampleKind kind;
    std::uint32_t stored;     // the raw sample (half bits for F16)
    std::uint32_t by_single;  // bits of sample_at
    std::uint32_t by_bulk;    // bits of samples_to_f32
  };
  // The half rows widen exactly, so both columns agree. A NaN payload moves up 13 bits and the
  // quiet bit is set: 0xFD55 has payload 0x155, which becomes 0x2AA000, then 0x6AA000 with the
  // quiet bit, giving 0xFFEAA000.
  const Case cases[] = {
      // 3 / 255 = 0.011764706 by division, 3 × 0.003921569 = 0.011764707 by the bulk path.
      {"u8 3", SampleKind::U8, 3, 0x3C40C0C1, 0x3C40C0C2},
      {"u8 0", SampleKind::U8, 0, 0x00000000, 0x00000000},
      {"u8 255", SampleKind::U8, 255, bits(1.0f), bits(1.0f)},
      {"u8 128", SampleKind::U8, 128, bits(128.0f / 255.0f), bits(128.0f * kU8Reciprocal)},
      {"u16 65535", SampleKind::U16, 65535, bits(1.0f), bits(1.0f)},
      {"u16 1", SampleKind::U16, 1, bits(1.0f / 65535.0f), bits(1.5259022e-05f)},
      {"u16 32768", SampleKind::U16, 32768, bits(32768.0f / 65535.0f),
       bits(32768.0f * 0x1.0001p-16f)},
      {"f16 one", SampleKind::F16, 0x3C00, bits(1.0f), bits(1.0f)},
      {"f16 negative zero", SampleKind::F16, 0x8000, 0x80000000, 0x80000000},
      {"f16 smallest subnormal", SampleKind::F16, 0x0001, bits(0x1p-24f), bits(0x1p-24f)},
      {"f16 largest subnormal", SampleKind::F16, 0x03FF, bits(0x3FFp-24f), bits(0x3FFp-24f)},
      {"f16 65504", SampleKind::F16, 0x7BFF, bits(65504.0f), bits(65504.0f)},
      {"f16 minus infinity", SampleKind::F16, 0xFC00, 0xFF800000, 0xFF800000},
      {"f16 quiet NaN payload", SampleKind::F16, 0x7E01, 0x7FC02000, 0x7FC02000},
      {"f16 signalling NaN comes out quiet", SampleKind::F16, 0xFD55, 0xFFEAA000, 0xFFEAA000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Samples s;
    switch (c.kind) {
      case SampleKind::U8:
        // The braces make a vector of one element holding the value; parentheses would make that
        // many zero elements.
        s = Samples(std::vector<std::uint8_t>{std::uint8_t(c.stored)});
        break;
      case SampleKind::U16:
        s = Samples(std::vector<std::uint16_t>{std::uint16_t(c.stored)});
        break;
      case SampleKind::F16:
        s = Samples(std::vector<Half>{Half{std::uint16_t(c.stored)}});
        break;
      // No row uses F32; that kind is checked after the loop, where there is no conversion to
      // tabulate.
      case SampleKind::F32:
        break;
    }
    EXPECT_EQ(bits(sample_at(s, 0)), c.by_single);
    // A start value that no row expects, so a call that returned 1 without writing would still
    // fail.
    float out = -7.0f;
    EXPECT_EQ(samples_to_f32(s, 0, std::span(&out, 1)), 1u);
    EXPECT_EQ(bits(out), c.by_bulk);
  }
  // F32 samples are taken as they are, NaN bits included.
  Samples f(std::vector<float>{from_bits(0x7FA00001), -0.0f, 3.5f});
  // 0x7FA00001 has the quiet bit clear, so it is a signalling NaN. Float arithmetic on the way out
  // could set that bit, which makes this a check that the value is only copied.
  EXPECT_EQ(bits(sample_at(f, 0)), 0x7FA00001u);
  float out[3];
  EXPECT_EQ(samples_to_f32(f, 0, out), 3u);
  EXPECT_EQ(bits(out[0]), 0x7FA00001u);
  EXPECT_EQ(bits(out[1]), 0x80000000u);
  EXPECT_EQ(out[2], 3.5f);
}

// Runs through all 65536 U16 and 256 U8 values, recomputing both formulas here instead of calling
// the library's constants, so a changed constant shows up as a mismatch.
TEST(Samples, EveryIntegerSampleMatchesItsDefinition) {
  std::vector<std::uint16_t> all(65536);
  for (std::uint32_t v = 0; v < 65536; ++v) all[v] = std::uint16_t(v);
  const Samples u16{std::vector<std::uint16_t>(all)};
  std::vector<float> bulk(65536);
  ASSERT_EQ(samples_to_f32(u16, 0, bulk), 65536u);
  for (std::uint32_t v = 0; v < 65536; ++v) {
    const float divided = static_cast<float>(v) / 65535.0f;
    const float multiplied = static_cast<float>(v) * 1.5259022e-05f;
    ASSERT_EQ(bits(sample_at(u16, v)), bits(divided)) << v;
    ASSERT_EQ(bits(bulk[v]), bits(multiplied)) << v;
  }
  std::vector<std::uint8_t> bytes(256);
  for (int v = 0; v < 256; ++v) bytes[v] = std::uint8_t(v);
  const Samples u8(std::move(bytes));
  for (std::size_t first : {0u, 1u, 7u, 8u, 9u, 255u}) {  // every tail length of the 8-step
    // Sized to exactly what is left after first, so the whole run must be delivered: starting at 7
    // leaves 249 samples.
    std::vector<float> run(256 - first);
    ASSERT_EQ(samples_to_f32(u8, first, run), 256 - first);
    for (std::size_t i = 0; i < run.size(); ++i) {
      // Each byte holds its own index, so the sample behind run[i] has the value first + i.
      const auto v = static_cast<float>(first + i);
      ASSERT_EQ(bits(run[i]), bits(v * 0.003921569f)) << first << " " << i;
      ASSERT_EQ(bits(sample_at(u8, first + i)), bits(v / 255.0f));
    }
  }
}

TEST(Samples, BulkRunsStopAtTheEndForIntegersAndHalves) {
  const Samples u8(std::vector<std::uint8_t>(100, 255));
  std::vector<float> out(10, -1.0f);
  // Ten floats are asked for but only samples 95 to 99 exist, so the count is 5 and the caller
  // must use it to know how much of the output is valid.
  EXPECT_EQ(samples_to_f32(u8, 95, out), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], 1.0f);
  for (int i = 5; i < 10; ++i) EXPECT_EQ(out[i], -1.0f) << "left untouched";
  // Starting exactly at the end is allowed and yields nothing.
  EXPECT_EQ(samples_to_f32(u8, 100, out), 0u);

  const Samples f16(std::vector<Half>(20, Half{0x3C00}));
  std::vector<float> wide(16, -1.0f);
  EXPECT_EQ(samples_to_f32(f16, 10, wide), 10u);
  EXPECT_EQ(wide[9], 1.0f);
  EXPECT_EQ(wide[10], -1.0f);
}

// F32 runs are stricter than the other kinds: asking for 5 floats from 4 samples ends the program
// instead of returning a short count.
TEST(SamplesDeath, ProgramErrorsStop) {
  const Samples f32(std::vector<float>(4, 0.0f));
  std::vector<float> out(5);
  EXPECT_DEATH(samples_to_f32(f32, 0, out), "float run beyond the end");
  // The empty output leaves the start index as the only thing wrong: 5 lies past the end of 4
  // samples, even for a run of no length.
  EXPECT_DEATH(samples_to_f32(f32, 5, std::span(out).first(0)), "first sample beyond the end");
  EXPECT_DEATH(sample_at(f32, 4), "sample index outside");
}

// For integers the value is scaled, 0.5 is added and the fraction dropped: 0.998 × 255 + 0.5 =
// 254.99 gives 254. Out-of-range values go to the nearest end and NaN to 0. Halves round to
// nearest with ties to even, and overflow becomes infinity.
TEST(Samples, SetSampleRoundsClampsAndTruncates) {
  struct Case {
    const char* name;
    SampleKind kind;
    float value;
    std::uint32_t stored;  // the raw sample (half bits for F16)
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Near 1.0 halves are 2^-10 apart, so 1 + 2^-11 lies midway between 0x3C00 and 0x3C01 and takes
  // the even one. 0x1.FFFp-15 is 1023.875 steps of 2^-24, which rounds to 1024 and carries into
  // the exponent as 0x0400.
  const Case cases[] = {
      {"u8 0.998 truncates 254.99", SampleKind::U8, 0.998f, 254},
      {"u8 1.5 clamps", SampleKind::U8, 1.5f, 255},
      {"u8 -0.2 clamps", SampleKind::U8, -0.2f, 0},
      {"u8 NaN", SampleKind::U8, nan, 0},
      {"u8 infinity", SampleKind::U8, inf, 255},
      {"u8 minus infinity", SampleKind::U8, -inf, 0},
      {"u8 half step rounds up", SampleKind::U8, 0.5f / 255.0f, 1},
      {"u8 3/255 comes back", SampleKind::U8, 3.0f / 255.0f, 3},
      {"u16 1.0", SampleKind::U16, 1.0f, 65535},
      {"u16 0.5", SampleKind::U16, 0.5f, 32768},  // 32767.5 + 0.5
      {"u16 NaN", SampleKind::U16, nan, 0},
      {"u16 2.0 clamps", SampleKind::U16, 2.0f, 65535},
      {"f16 65520 is a tie that rounds to infinity", SampleKind::F16, 65520.0f, 0x7C00},
      {"f16 65504", SampleKind::F16, 65504.0f, 0x7BFF},
      {"f16 65519 rounds down", SampleKind::F16, 65519.0f, 0x7BFF},
      {"f16 minus 1e6", SampleKind::F16, -1e6f, 0xFC00},
      {"f16 one third", SampleKind::F16, 1.0f / 3.0f, 0x3555},
      {"f16 tie to even down", SampleKind::F16, 1.0f + 0x1p-11f, 0x3C00},
      {"f16 tie to even up", SampleKind::F16, 1.0f + 3 * 0x1p-11f, 0x3C02},
      {"f16 smallest subnormal", SampleKind::F16, 0x1p-24f, 0x0001},
      {"f16 2^-25 is a tie to zero", SampleKind::F16, 0x1p-25f, 0x0000},
      {"f16 just above 2^-25", SampleKind::F16, 0x1.000002p-25f, 0x0001},
      {"f16 minus tiny", SampleKind::F16, -1e-30f, 0x8000},
      {"f16 subnormal rounds into the smallest normal", SampleKind::F16, 0x1.FFFp-15f, 0x0400},
      {"f16 NaN keeps upper payload bits", SampleKind::F16, from_bits(0xFFC12345), 0xFE09},
      {"f16 signalling NaN made quiet", SampleKind::F16, from_bits(0x7F812345), 0x7E09},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three samples, with the middle one written, so a write of the wrong width or at the wrong
    // offset shows up in a neighbour.
    Samples s = alloc_samples(c.kind, 3, 100).value();
    set_sample(s, 1, c.value);
    std::uint32_t got = 0;
    switch (c.kind) {
      case SampleKind::U8:
        got = s.u8()[1];
        break;
      case SampleKind::U16:
        got = s.u16()[1];
        break;
      case SampleKind::F16:
        got = s.f16()[1].bits;
        break;
      case SampleKind::F32:
        break;
    }
    EXPECT_EQ(got, c.stored);
    EXPECT_EQ(sample_at(s, 0), 0.0f);  // neighbours untouched
    EXPECT_EQ(sample_at(s, 2), 0.0f);
  }
  // One float needs exactly the 4 bytes allowed, so the limit is inclusive.
  Samples f = alloc_samples(SampleKind::F32, 1, 4).value();
  set_sample(f, 0, from_bits(0x7FA00001));
  EXPECT_EQ(bits(f.f32()[0]), 0x7FA00001u);
}

// The two routes of half conversion give the same bits: every half to float, and float to
// half at every half, every midpoint between neighbours and one step either side of it.
TEST(Samples, HalfConversionRoutesAgree) {
  // The F16C route executes instructions the processor may lack, so this must come before any call
  // to it. The skip also leaves out the bulk check at the end.
  if (!detail::has_f16c()) GTEST_SKIP() << "no F16C instructions on this processor";
  for (std::uint32_t h = 0; h < 65536; ++h) {
    ASSERT_EQ(bits(detail::half_bits_to_f32_soft(std::uint16_t(h))),
              bits(detail::half_bits_to_f32_f16c(std::uint16_t(h))))
        << std::hex << h;
  }
  // ASSERT_EQ returns from the lambda only, so after a mismatch the loops carry on and report
  // further ones.
  const auto same = [](float f) {
    ASSERT_EQ(detail::f32_to_half_bits_soft(f), detail::f32_to_half_bits_f16c(f))
        << std::hex << bits(f);
  };
  // Stopping before 0x7C00 keeps h + 1 at infinity at most, never a NaN.
  for (std::uint32_t h = 0; h < 0x7C00; ++h) {
    for (std::uint32_t sign : {0u, 0x8000u}) {
      const float lo = detail::half_bits_to_f32_soft(std::uint16_t(h | sign));
      const float hi = detail::half_bits_to_f32_soft(std::uint16_t((h + 1) | sign));
      const float mid = (lo + hi) / 2;  // exact: the halves are far coarser than floats
      // Stepping towards hi * 2 moves away from zero for both signs. Around a midpoint the three
      // inputs should round to one neighbour, the even one and the other.
      for (float f : {lo, mid, std::nextafter(mid, 0.0f), std::nextafter(mid, hi * 2)}) same(f);
    }
  }
  // The counter is 64 bits wide because a 32-bit one would wrap before reaching 2^32 and never end
  // the loop. The odd stride varies the low bits as well as the high ones.
  for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += 65521)
    same(from_bits(std::uint32_t(b)));
  // Both infinities and three NaNs. The payload of 0x7F800001 is a single bit below the ten that a
  // half can keep.
  for (std::uint32_t b : {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0x7F800001u, 0xFFFFFFFFu})
    same(from_bits(b));

  // The bulk route over halves agrees with the single one.
  std::vector<Half> halves(65536);
  for (std::uint32_t h = 0; h < 65536; ++h) halves[h] = Half{std::uint16_t(h)};
  const Samples s(std::move(halves));
  std::vector<float> out(65536);
  samples_to_f32(s, 0, out);
  for (std::uint32_t h = 0; h < 65536; ++h)
    ASSERT_EQ(bits(out[h]), bits(detail::half_bits_to_f32_soft(std::uint16_t(h))));
}

TEST(Samples, AllocRefusesBeyondTheByteLimit) {
  // 50 samples of 2 bytes meet the limit of 100 exactly; 51 need 102.
  EXPECT_EQ(alloc_samples(SampleKind::U16, 50, 100).value().size(), 50u);
  auto refused = alloc_samples(SampleKind::U16, 51, 100);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(),
            "the image is too large: decoded pixels exceed the memory limit");
  EXPECT_EQ(alloc_samples(SampleKind::F32, 25, 100).value().kind(), SampleKind::F32);
  EXPECT_FALSE(alloc_samples(SampleKind::F32, 26, 100));
  // An overflowing byte count is refused by every limit but the largest.
  EXPECT_FALSE(alloc_samples(SampleKind::F32, std::uint64_t{1} << 62, UINT64_MAX - 1));
  // Without a limit nothing is refused by it; what the machine cannot give is the same refusal.
  auto huge = alloc_samples(SampleKind::F32, std::uint64_t{1} << 62, UINT64_MAX);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error(), ImageError::too_large("decoded pixels exceed the memory limit"));
  // Zero-filled, with +0.0 for floats.
  Samples z = alloc_samples(SampleKind::F32, 3, UINT64_MAX).value();
  for (float f : z.f32()) EXPECT_EQ(bits(f), 0u);
  // No samples need no bytes, so even a limit of 0 accepts them.
  EXPECT_EQ(alloc_samples(SampleKind::U8, 0, 0).value().size(), 0u);
}

TEST(Samples, CloneIsIndependent) {
  Samples a(std::vector<Half>{Half{1}, Half{0x7E00}});
  Samples b = clone_samples(a);
  EXPECT_EQ(a, b);
  // Writing to the clone must not reach the original, which shared storage would allow.
  b.f16()[0] = Half{2};
  EXPECT_EQ(a.f16()[0], Half{1});
  EXPECT_NE(a, b);
  // Equal means same kind and bits: NaN equals itself, U16 never equals F16 with the same bits.
  Samples n(std::vector<float>{std::numeric_limits<float>::quiet_NaN()});
  EXPECT_EQ(n, clone_samples(n));
  EXPECT_NE(Samples(std::vector<std::uint16_t>{1}), Samples(std::vector<Half>{Half{1}}));
}

TEST(Samples, UnsetIntegerSamplesAreSamplesOfTheirKind) {
  // Taken from the sample allocator without a fill, then written: the same kind, views and
  // equality as samples in an ordinary vector.
  UnsetSamples<std::uint16_t> v16(3);
  // All elements are written before the move, because unset ones have no defined value to compare
  // or convert.
  v16[0] = 1;
  v16[1] = 65535;
  v16[2] = 7;
  Samples a(std::move(v16));
  EXPECT_EQ(a.kind(), SampleKind::U16);
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(a, Samples(std::vector<std::uint16_t>{1, 65535, 7}));
  EXPECT_EQ(sample_at(a, 1), 1.0f);
  set_sample(a, 2, 0.0f);
  EXPECT_EQ(a.u16()[2], 0u);
  EXPECT_EQ(clone_samples(a), a);
  UnsetSamples<std::uint8_t> v8(2);
  v8[0] = 255;
  v8[1] = 0;
  const Samples b(std::move(v8));
  EXPECT_EQ(b.kind(), SampleKind::U8);
  EXPECT_EQ(b.bytes().size(), 2u);
  EXPECT_EQ(b, Samples(std::vector<std::uint8_t>{255, 0}));
  // The values match but the kinds differ, which is enough to make them unequal.
  EXPECT_NE(b, Samples(std::vector<std::uint16_t>{255, 0}));
}

}  // namespace
}  // namespace imageio
