/*
 * Holds and converts the samples of a pixel buffer whose element type is chosen at run time. The
 * typed views go through alternative(), which finds the vector inside the variant data_, and the
 * copying and converting functions switch on kind() before asking for the matching view. sample_at
 * and set_sample check the index on each call, while samples_to_f32 checks its range once and
 * hands the run to a tight loop.
 */
#include "imageio/samples.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "imageio/detail/contract.h"
#include "imageio/detail/half.h"
#include "imageio/limits.h"

namespace imageio {

using detail::expects;

float half_to_f32(Half h) {
  return detail::has_f16c() ? detail::half_bits_to_f32_f16c(h.bits)
                            : detail::half_bits_to_f32_soft(h.bits);
}

Half f32_to_half(float value) {
  return Half{detail::has_f16c() ? detail::f32_to_half_bits_f16c(value)
                                 : detail::f32_to_half_bits_soft(value)};
}

std::size_t Samples::size() const {
  return std::visit([](const auto& v) { return v.size(); }, data_);
}

namespace {

// Two alternatives can share a kind: index 5 % 4 = 1 is U16 just as index 1 is, so integers are
// also looked up in the sample allocator's vector. The if constexpr is needed because std::get_if
// does not compile for a type the variant lacks, and it has no UnsetSamples of Half or float.
template <class T, class Variant>
auto alternative(Variant& data) {
  if (auto* v = std::get_if<std::vector<T>>(&data)) return std::span(*v);
  if constexpr (std::is_integral_v<T>) {
    if (auto* v = std::get_if<UnsetSamples<T>>(&data)) return std::span(*v);
  }
  detail::contract_failed("samples of another kind");
}

}  // namespace

std::span<std::uint8_t> Samples::u8() {
  return alternative<std::uint8_t>(data_);
}
std::span<const std::uint8_t> Samples::u8() const {
  return alternative<std::uint8_t>(data_);
}
std::span<std::uint16_t> Samples::u16() {
  return alternative<std::uint16_t>(data_);
}
std::span<const std::uint16_t> Samples::u16() const {
  return alternative<std::uint16_t>(data_);
}
std::span<Half> Samples::f16() {
  return alternative<Half>(data_);
}
std::span<const Half> Samples::f16() const {
  return alternative<Half>(data_);
}
std::span<float> Samples::f32() {
  return alternative<float>(data_);
}
std::span<const float> Samples::f32() const {
  return alternative<float>(data_);
}

std::span<std::byte> Samples::bytes() {
  return std::visit([](auto& v) { return std::as_writable_bytes(std::span(v)); }, data_);
}

std::span<const std::byte> Samples::bytes() const {
  return std::visit([](const auto& v) { return std::as_bytes(std::span(v)); }, data_);
}

// Compares bits, so 0.0 and -0.0 differ, while an ordinary vector equals an UnsetSamples one with
// the same contents. The empty test keeps null pointers away from memcmp.
bool operator==(const Samples& a, const Samples& b) {
  if (a.kind() != b.kind()) return false;
  const auto x = a.bytes();
  const auto y = b.bytes();
  return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size()) == 0);
}

base::Result<Samples, ImageError> alloc_samples(SampleKind kind, std::uint64_t count,
                                                std::uint64_t byte_limit) {
  const auto refused = [] {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  };
  // Without saturation, 2^62 F32 samples would be 2^64 bytes, wrap to 0 and pass. A size equal to
  // the limit is accepted.
  if (saturating_mul(count, bytes_per_sample(kind)) > byte_limit) return refused();
  // Without a limit the count can still be more than the machine holds; that is the same
  // refusal, not an exception that leaves the module.
  try {
    switch (kind) {
      case SampleKind::U8:
        return Samples(std::vector<std::uint8_t>(count));
      case SampleKind::U16:
        return Samples(std::vector<std::uint16_t>(count));
      case SampleKind::F16:
        return Samples(std::vector<Half>(count));
      case SampleKind::F32:
        return Samples(std::vector<float>(count));
    }
  } catch (const std::bad_alloc&) {
    return refused();
  } catch (const std::length_error&) {
    // Thrown when count is above the vector's max_size().
    return refused();
  }
  return refused();
}

// The copy lands in an ordinary vector even when the source holds UnsetSamples; kind() and
// operator== see no difference.
Samples clone_samples(const Samples& samples) {
  switch (samples.kind()) {
    case SampleKind::U8: {
      auto v = samples.u8();
      return Samples(std::vector<std::uint8_t>(v.begin(), v.end()));
    }
    case SampleKind::U16: {
      auto v = samples.u16();
      return Samples(std::vector<std::uint16_t>(v.begin(), v.end()));
    }
    case SampleKind::F16: {
      auto v = samples.f16();
      return Samples(std::vector<Half>(v.begin(), v.end()));
    }
    case SampleKind::F32: {
      auto v = samples.f32();
      return Samples(std::vector<float>(v.begin(), v.end()));
    }
  }
  detail::contract_failed("unknown sample kind");
}

float sample_at(const Samples& samples, std::size_t index) {
  expects(index < samples.size(), "sample index outside the vector");
  switch (samples.kind()) {
    // True single-precision divisions: the build never turns them into reciprocal products.
    case SampleKind::U8:
      return static_cast<float>(samples.u8()[index]) / 255.0f;
    case SampleKind::U16:
      return static_cast<float>(samples.u16()[index]) / 65535.0f;
    case SampleKind::F16:
      return half_to_f32(samples.f16()[index]);
    case SampleKind::F32:
      return samples.f32()[index];
  }
  detail::contract_failed("unknown sample kind");
}

namespace {

// x × scale + 0.5 in single precision, clamped to [0, scale] with NaN at 0, then truncated.
template <class T>
T quantise(float x, float scale) {
  const float t = x * scale + 0.5f;
  // Negated so that NaN, which fails the comparison, also gives 0.
  if (!(t > 0.0f)) return 0;
  // Must precede the cast, since converting a float outside the range of T is undefined. For U8,
  // 1.0 gives 255.5 and returns 255 here; 0.5 gives 128.0 and returns 128 below.
  if (t >= scale) return static_cast<T>(scale);
  return static_cast<T>(t);
}

}  // namespace

void set_sample(Samples& samples, std::size_t index, float value) {
  expects(index < samples.size(), "sample index outside the vector");
  switch (samples.kind()) {
    case SampleKind::U8:
      samples.u8()[index] = quantise<std::uint8_t>(value, 255.0f);
      return;
    case SampleKind::U16:
      samples.u16()[index] = quantise<std::uint16_t>(value, 65535.0f);
      return;
    case SampleKind::F16:
      samples.f16()[index] = f32_to_half(value);
      return;
    case SampleKind::F32:
      samples.f32()[index] = value;
      return;
  }
}

namespace {

// Eight samples a step: the fixed inner loop is what the vectoriser turns into one vector
// multiply; the tail runs one at a time.
template <class T>
void scale_run(const T* __restrict in, float* __restrict out, std::size_t n, float factor) {
  std::size_t i = 0;
  // Written as i + 8 <= n because n - 8 would wrap for short runs. With n = 19 the blocks cover 0
  // to 15 and the tail 16 to 18.
  for (; i + 8 <= n; i += 8) {
    for (std::size_t j = 0; j < 8; ++j) out[i + j] = static_cast<float>(in[i + j]) * factor;
  }
  for (; i < n; ++i) out[i] = static_cast<float>(in[i]) * factor;
}

void halves_run(const Half* in, float* out, std::size_t n) {
  // The cast below reads the array as 16-bit words, so Half must have no padding.
  static_assert(sizeof(Half) == 2);
  if (detail::has_f16c()) {
    detail::halves_to_f32_f16c(reinterpret_cast<const std::uint16_t*>(in), out, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = detail::half_bits_to_f32_soft(in[i].bits);
}

}  // namespace

std::size_t samples_to_f32(const Samples& samples, std::size_t first, std::span<float> out) {
  const std::size_t size = samples.size();
  expects(first <= size, "first sample beyond the end");
  const std::size_t available = size - first;
  std::size_t n = out.size() < available ? out.size() : available;
  switch (samples.kind()) {
    case SampleKind::U8:
      // The product can differ from the division in sample_at: U8 sample 3 comes out one float
      // step higher here.
      scale_run(samples.u8().data() + first, out.data(), n, kU8Reciprocal);
      break;
    case SampleKind::U16:
      scale_run(samples.u16().data() + first, out.data(), n, kU16Reciprocal);
      break;
    case SampleKind::F16:
      halves_run(samples.f16().data() + first, out.data(), n);
      break;
    case SampleKind::F32:
      // With 10 samples and first = 8, an out of 5 floats gets 2 from the other kinds but breaks
      // this contract.
      expects(out.size() <= available, "float run beyond the end of the samples");
      n = out.size();
      // memcpy must not be given null pointers, even for zero bytes, and empty spans may hold
      // them.
      if (n != 0) std::memcpy(out.data(), samples.f32().data() + first, n * sizeof(float));
      break;
  }
  return n;
}

static_assert(kU8Reciprocal == static_cast<float>(1.0 / 255.0));
// 65535 × 65537 = 2^32 - 1, so 65537 × 2^-32 misses 1/65535 by one part in 2^32, far less than
// half a float step.
static_assert(kU16Reciprocal == static_cast<float>(1.0 / 65535.0));
static_assert(kU16Reciprocal == 1.5259022e-05f);

}  // namespace imageio
