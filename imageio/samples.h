// The sample vector of a pixel buffer (one kind per vector) and the conversions of single
// samples and runs of samples to and from 32-bit floats, bit-exact in every build.
// Samples owns its vector and is move-only: copies of a picture are made with clone_samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"
#include "imageio/float_picture.h"
#include "imageio/image_error.h"

namespace imageio {

// The tag values are stored; keep them.
enum class SampleKind : std::uint8_t { U8 = 0, U16 = 1, F16 = 2, F32 = 3 };

constexpr std::size_t bytes_per_sample(SampleKind kind) {
  switch (kind) {
    case SampleKind::U8:
      return 1;
    case SampleKind::U16:
      return 2;
    case SampleKind::F16:
      return 2;
    case SampleKind::F32:
      return 4;
  }
  return 0;
}

// One IEEE 754 half-precision value, kept as its bits.
struct Half {
  std::uint16_t bits = 0;
  friend bool operator==(Half, Half) = default;
};

// The exact single-precision value of a half (NaNs come out quiet, payload kept).
float half_to_f32(Half h);
// Rounds to the nearest half, ties to even; too large gives infinity, NaN stays NaN (quiet,
// upper payload bits kept), too small gives a subnormal or signed zero.
Half f32_to_half(float value);

// Integer samples from the sample allocator, whose resize() leaves the new values unset: for a
// writer that sets every sample on the pool, where a zero fill would be a serial sweep over the
// whole buffer (and take every page fault) in front of it.
template <class T>
using UnsetSamples = std::vector<T, UninitialisedAllocator<T>>;

class Samples {
 public:
  Samples() = default;  // no U8 samples
  explicit Samples(std::vector<std::uint8_t> v) : data_(std::move(v)) {}
  explicit Samples(std::vector<std::uint16_t> v) : data_(std::move(v)) {}
  explicit Samples(std::vector<Half> v) : data_(std::move(v)) {}
  explicit Samples(std::vector<float> v) : data_(std::move(v)) {}
  explicit Samples(UnsetSamples<std::uint8_t> v) : data_(std::move(v)) {}
  explicit Samples(UnsetSamples<std::uint16_t> v) : data_(std::move(v)) {}

  Samples(Samples&&) noexcept = default;
  Samples& operator=(Samples&&) noexcept = default;
  Samples(const Samples&) = delete;
  Samples& operator=(const Samples&) = delete;

  SampleKind kind() const { return static_cast<SampleKind>(data_.index() % kKinds); }
  std::size_t size() const;
  bool empty() const { return size() == 0; }

  // Typed views; asking for another kind than kind() is a program error.
  std::span<std::uint8_t> u8();
  std::span<const std::uint8_t> u8() const;
  std::span<std::uint16_t> u16();
  std::span<const std::uint16_t> u16() const;
  std::span<Half> f16();
  std::span<const Half> f16() const;
  std::span<float> f32();
  std::span<const float> f32() const;

  // The samples as raw bytes in machine order, for moving whole pixels of any kind.
  std::span<std::byte> bytes();
  std::span<const std::byte> bytes() const;

  // Same kind, same length and the same bits (so a NaN equals itself).
  friend bool operator==(const Samples& a, const Samples& b);

 private:
  // The alternative's index modulo kKinds is the kind's tag: the four kinds in ordinary vectors,
  // then the integer kinds in vectors of the sample allocator.
  static constexpr std::size_t kKinds = 4;
  std::variant<std::vector<std::uint8_t>, std::vector<std::uint16_t>, std::vector<Half>,
               std::vector<float>, UnsetSamples<std::uint8_t>, UnsetSamples<std::uint16_t>>
      data_;
};

// count zero samples of a kind. Fails with TooLarge "decoded pixels exceed the memory limit"
// when count × bytes per sample (saturating) exceeds byte_limit, or when the memory is not there.
base::Result<Samples, ImageError> alloc_samples(SampleKind kind, std::uint64_t count,
                                                std::uint64_t byte_limit);

// An independent copy of the same kind and length.
Samples clone_samples(const Samples& samples);

// One sample as a float: integers divided by their full scale (a true division), halves exact,
// floats as they are. index < size() (a program error otherwise).
float sample_at(const Samples& samples, std::size_t index);

// Stores one float as a sample: integers as x × scale + 0.5 clamped and truncated (NaN gives 0),
// halves rounded to nearest even, floats as they are. index < size().
void set_sample(Samples& samples, std::size_t index, float value);

// Fills out with floats from the samples starting at first: integers times the rounded
// reciprocal of their scale, halves exact, floats copied. U8, U16 and F16 runs stop at the end
// of the vector (the rest of out is left untouched); an F32 run must lie wholly inside.
// first <= size(). Returns the number of floats written.
std::size_t samples_to_f32(const Samples& samples, std::size_t first, std::span<float> out);

// The single-precision numbers nearest to 1/255 and 1/65535 (65537 × 2^-32).
inline constexpr float kU8Reciprocal = 0.003921569f;
inline constexpr float kU16Reciprocal = 0x1.0001p-16f;

}  // namespace imageio
