// Picture loading: the decode (with the reduction handed to decoders that can shrink cheaply),
// then one parallel pass from source rows to the reduced linear result, so that no full-size
// float copy of a large photo is ever made. The result is the float picture a render reads.
#include "imageio/load_image.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "imageio/detail/codec.h"
#include "imageio/detail/contract.h"
#include "imageio/detail/reduced_decode.h"
#include "imageio/pixel_buffer.h"
#include "imageio/samples.h"

namespace imageio {

namespace {

struct ExtensionFormat {
  std::string_view extension;
  ImageFormat format;
};

constexpr std::array<ExtensionFormat, 23> kExtensions = {{
    {"png", ImageFormat::Png},   {"jpg", ImageFormat::Jpeg},  {"jpe", ImageFormat::Jpeg},
    {"jpeg", ImageFormat::Jpeg}, {"jfif", ImageFormat::Jpeg}, {"tif", ImageFormat::Tiff},
    {"tiff", ImageFormat::Tiff}, {"webp", ImageFormat::WebP}, {"gif", ImageFormat::Gif},
    {"bmp", ImageFormat::Bmp},   {"dib", ImageFormat::Bmp},   {"tga", ImageFormat::Tga},
    {"icb", ImageFormat::Tga},   {"vda", ImageFormat::Tga},   {"exr", ImageFormat::Exr},
    {"hdr", ImageFormat::Hdr},   {"pic", ImageFormat::Hdr},   {"hif", ImageFormat::Heif},
    {"heic", ImageFormat::Heif}, {"heif", ImageFormat::Heif}, {"avci", ImageFormat::Heif},
    {"psd", ImageFormat::Psd},   {"psb", ImageFormat::Psd},
}};

// The sRGB transfer curve removed, in single precision, with no upper clamp.
inline float srgb_to_linear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Entry i for v = i ÷ 255: the 8-bit table.
std::array<float, 256> make_u8_table() {
  std::array<float, 256> t{};
  for (int i = 0; i < 256; ++i) t[std::size_t(i)] = srgb_to_linear(static_cast<float>(i) / 255.0f);
  return t;
}

const std::array<float, 256>& u8_table() {
  static const std::array<float, 256> table = make_u8_table();
  return table;
}

// The curve at every 16-bit value as samples_to_f32 reads it: the same numbers the formula
// gives pixel by pixel, looked up.
const std::vector<float>& u16_table() {
  static const std::vector<float> table = [] {
    std::vector<float> t(65536);
    for (std::uint32_t v = 0; v < 65536; ++v)
      t[v] = srgb_to_linear(static_cast<float>(v) * kU16Reciprocal);
    return t;
  }();
  return table;
}

// round(c × 255) half away from zero, clamped to 0..255 (NaN to 0).
inline std::size_t u8_index(float c) {
  const float x = c * 255.0f;
  if (!(x > 0.0f)) return 0;
  if (x >= 255.0f) return 255;
  const auto i = static_cast<std::size_t>(x);
  return x - static_cast<float>(i) >= 0.5f ? i + 1 : i;
}

inline float finite(float v) {
  return v == std::numeric_limits<float>::infinity() ? kInfiniteSample : v;
}

// Negative values (and NaN) count as 0; linear samples are taken as they are.
inline float linear_of(float c, SampleKind kind, const float* table, bool linear) {
  if (kind == SampleKind::U8) return table[u8_index(c)];
  const float v = c > 0.0f ? c : 0.0f;
  return finite(linear ? v : srgb_to_linear(v));
}

// A float sample as the conversion may use it: NaN and −inf count as 0, +inf as the largest
// sample a picture holds, so that compositing and colour transforms never meet them.
inline float tame(float v) {
  if (v != v || v == -std::numeric_limits<float>::infinity()) return 0.0f;
  return finite(v);
}

// Converts the rows of one picture. Each run owns its scratch; any number run at once.
class RowConverter {
 public:
  RowConverter(const PixelBuffer& src, const ColourTransform* transform, std::uint32_t factor,
               std::uint32_t out_width, bool linear)
      : src_(src),
        transform_(transform),
        factor_(factor),
        out_width_(out_width),
        linear_(linear),
        kind_(src.samples.kind()),
        model_(src.colour),
        channels_(src.channels()),
        colours_(colour_channels(src.colour)),
        table_(u8_table().data()) {
    // Integer samples without a transform go by table from the stored value; a pixel whose
    // alpha is full scale composites to itself, so it goes the same way.
    direct_ = transform_ == nullptr && !linear_ &&
              (model_ == ColourModel::Gray || model_ == ColourModel::Rgb) &&
              (kind_ == SampleKind::U8 || kind_ == SampleKind::U16);
    floats_ = kind_ == SampleKind::F16 || kind_ == SampleKind::F32;
    if (direct_ && kind_ == SampleKind::U16) wide_table_ = u16_table().data();
  }

  std::size_t row_floats() const { return std::size_t{src_.width} * 3; }

  // Result rows [first, last) into `out` (rows of out_width × 3).
  void run(std::uint32_t first, std::uint32_t last, float* out) const {
    const std::uint32_t w = src_.width;
    // Scratch once per run, never per row or pixel.
    std::vector<float> samples(direct_ ? 0 : std::size_t{w} * channels_);
    std::vector<float> work(direct_ ? 0 : std::size_t{w} * (model_ == ColourModel::Cmyk ? 4 : 3));
    std::vector<float> rgb(factor_ > 1 ? row_floats() : 0);
    std::vector<float> sums(factor_ > 1 ? std::size_t{out_width_} * 3 : 0);
    for (std::uint32_t r = first; r < last; ++r) {
      float* dst = out + std::size_t{r} * out_width_ * 3;
      const std::uint32_t y0 = r * factor_;
      const std::uint32_t y1 = std::min<std::uint32_t>(y0 + factor_, src_.height);
      if (factor_ == 1) {
        convert_row(y0, samples.data(), work.data(), dst);
        continue;
      }
      std::fill(sums.begin(), sums.end(), 0.0f);
      for (std::uint32_t y = y0; y < y1; ++y) {
        convert_row(y, samples.data(), work.data(), rgb.data());
        accumulate(rgb.data(), sums.data());
      }
      const std::uint32_t rows = y1 - y0;
      for (std::uint32_t c = 0; c < out_width_; ++c) {
        const std::uint32_t x0 = c * factor_;
        const std::uint32_t cols = std::min<std::uint32_t>(x0 + factor_, w) - x0;
        const float count = static_cast<float>(std::max<std::uint32_t>(rows * cols, 1));
        for (int k = 0; k < 3; ++k) dst[c * 3 + k] = sums[c * 3 + k] / count;
      }
    }
  }

 private:
  // Adds source column x to the sums of result column ⌊x ÷ factor⌋.
  void accumulate(const float* rgb, float* sums) const {
    const std::uint32_t w = src_.width;
    std::uint32_t x = 0;
    for (std::uint32_t c = 0; c < out_width_; ++c) {
      float* s = sums + std::size_t{c} * 3;
      const std::uint32_t end = std::min<std::uint32_t>(x + factor_, w);
      for (; x < end; ++x) {
        s[0] += rgb[x * 3 + 0];
        s[1] += rgb[x * 3 + 1];
        s[2] += rgb[x * 3 + 2];
      }
    }
  }

  // Source row y to linear R, G, B in `rgb`.
  void convert_row(std::uint32_t y, float* samples, float* work, float* rgb) const {
    const std::uint32_t w = src_.width;
    const std::size_t first = std::size_t{y} * w * channels_;
    if (direct_ && kind_ == SampleKind::U8) {
      direct_row(src_.samples.u8().data() + first, 255u, kU8Reciprocal, table_, rgb);
      return;
    }
    if (direct_ && kind_ == SampleKind::U16) {
      direct_row(src_.samples.u16().data() + first, 65535u, kU16Reciprocal, wide_table_, rgb);
      return;
    }
    const std::size_t n = std::size_t{w} * channels_;
    samples_to_f32(src_.samples, first, std::span<float>(samples, n));
    if (floats_) {
      for (std::size_t i = 0; i < n; ++i) samples[i] = tame(samples[i]);
    }
    colour_to_rgb(samples, work, rgb);
    for (std::uint32_t x = 0; x < w; ++x) {
      float* p = rgb + std::size_t{x} * 3;
      if (src_.has_alpha) {
        const float a = std::clamp(samples[std::size_t{x} * channels_ + colours_], 0.0f, 1.0f);
        for (int k = 0; k < 3; ++k) p[k] = (1.0f - a) + a * p[k];
      }
      for (int k = 0; k < 3; ++k) p[k] = linear_of(p[k], kind_, table_, linear_);
    }
  }

  // Integer grey or RGB without a transform, from the stored values. `table` holds the curve at
  // every stored value as samples_to_f32 reads it (for 8 bits, round(v × reciprocal × 255) = v).
  template <class T>
  void direct_row(const T* in, std::uint32_t full, float reciprocal, const float* table,
                  float* rgb) const {
    const std::uint32_t w = src_.width;
    const bool grey = model_ == ColourModel::Gray;
    for (std::uint32_t x = 0; x < w; ++x) {
      const T* px = in + std::size_t{x} * channels_;
      float* p = rgb + std::size_t{x} * 3;
      if (!src_.has_alpha || px[colours_] == full) {
        p[0] = table[px[0]];
        p[1] = grey ? p[0] : table[px[1]];
        p[2] = grey ? p[0] : table[px[2]];
        continue;
      }
      const float a = std::clamp(static_cast<float>(px[colours_]) * reciprocal, 0.0f, 1.0f);
      for (int k = 0; k < 3; ++k) {
        const float c = static_cast<float>(px[grey ? 0 : k]) * reciprocal;
        p[k] = linear_of((1.0f - a) + a * c, kind_, table_, false);
      }
    }
  }

  // Colour channels (encoded) to R, G, B (encoded), through the transform where there is one.
  void colour_to_rgb(const float* samples, float* work, float* rgb) const {
    const std::uint32_t w = src_.width;
    const std::size_t n = std::size_t{w};
    switch (model_) {
      case ColourModel::Gray:
        for (std::size_t x = 0; x < n; ++x)
          rgb[x * 3] = rgb[x * 3 + 1] = rgb[x * 3 + 2] = samples[x * channels_];
        return;
      case ColourModel::Rgb:
        for (std::size_t x = 0; x < n; ++x)
          for (int k = 0; k < 3; ++k) rgb[x * 3 + k] = samples[x * channels_ + k];
        // A row the transform cannot convert keeps its values as they are.
        if (transform_ &&
            transform_->apply(std::span<const float>(rgb, n * 3), std::span<float>(work, n * 3)))
          std::copy(work, work + n * 3, rgb);
        return;
      case ColourModel::Cmyk:
      case ColourModel::Lab: {
        const bool cmyk = model_ == ColourModel::Cmyk;
        const std::uint32_t in = cmyk ? 4 : 3;
        for (std::size_t x = 0; x < n; ++x) {
          for (std::uint32_t k = 0; k < in; ++k) {
            const float v = samples[x * channels_ + k];
            // CMYK samples hold the complement of the ink.
            work[x * in + k] = cmyk ? 1.0f - v : v;
          }
        }
        if (!transform_ ||
            !transform_->apply(std::span<const float>(work, n * in), std::span<float>(rgb, n * 3)))
          std::fill(rgb, rgb + n * 3, 0.5f);
        return;
      }
    }
  }

  const PixelBuffer& src_;
  const ColourTransform* transform_;
  std::uint32_t factor_;
  std::uint32_t out_width_;
  bool linear_;  // the samples are linear light already (OpenEXR, Radiance)
  bool floats_ = false;
  SampleKind kind_;
  ColourModel model_;
  std::uint32_t channels_;
  std::uint32_t colours_;
  const float* table_;
  const float* wide_table_ = nullptr;
  bool direct_ = false;
};

struct SourceChoice {
  std::optional<SourceProfile> source;
  std::uint32_t channels = 3;
};

SourceChoice choose_profile(const PixelBuffer& pixels, const ImageMetadata& metadata,
                            const ColourProfiles& profiles) {
  const auto embedded_is = [&](ProfileSpace space) {
    return metadata.icc_profile && profiles.profile_space(*metadata.icc_profile) == space;
  };
  switch (pixels.colour) {
    case ColourModel::Gray:
      return {};
    case ColourModel::Rgb:
      if (embedded_is(ProfileSpace::Rgb)) return {SourceProfile::Embedded, 3};
      return {};
    case ColourModel::Cmyk:
      if (embedded_is(ProfileSpace::Cmyk)) return {SourceProfile::Embedded, 4};
      return {profiles.has_system_cmyk() ? SourceProfile::SystemCmyk : SourceProfile::GenericCmyk,
              4};
    case ColourModel::Lab:
      return {SourceProfile::LabD50, 3};
  }
  return {};
}

// Rows given to one task: enough source pixels that a thumbnail stays on the calling thread.
constexpr std::uint64_t kSourcePixelsPerTask = 1 << 16;

}  // namespace

namespace detail {

base::Result<FloatPicture, ImageLoadError> convert_to_linear(const ReducedDecode& decoded,
                                                             std::optional<std::uint32_t> bound,
                                                             const ColourProfiles& profiles,
                                                             LoadReservation& reservation) {
  const std::uint32_t W = decoded.full_width;
  const std::uint32_t H = decoded.full_height;
  const std::uint32_t f = detail::reduction_factor(W, H, bound);
  detail::expects(decoded.shrink >= 1 && f % decoded.shrink == 0,
                  "decoder shrank by a non-divisor");
  // What is left to do after the decoder's own shrinking.
  const std::uint32_t factor = f / decoded.shrink;
  const PixelBuffer& src = decoded.image.pixels;
  const std::uint32_t out_w = detail::ceil_div(W, f);
  const std::uint32_t out_h = detail::ceil_div(H, f);
  detail::expects(
      detail::ceil_div(src.width, factor) == out_w && detail::ceil_div(src.height, factor) == out_h,
      "shrunk picture does not match its reduction");

  const SourceChoice choice = choose_profile(src, decoded.image.metadata, profiles);
  std::unique_ptr<ColourTransform> transform;
  if (choice.source) {
    const std::span<const std::uint8_t> embedded =
        *choice.source == SourceProfile::Embedded
            ? std::span<const std::uint8_t>(*decoded.image.metadata.icc_profile)
            : std::span<const std::uint8_t>();
    transform = profiles.make_srgb_transform(*choice.source, embedded, choice.channels);
    if (!transform) return base::fail(ImageLoadError::of(ImageLoadError::Kind::ColourFailed));
  }

  const std::uint64_t floats = std::uint64_t{out_w} * out_h * 3;
  const auto too_large = [] {
    return base::fail(ImageLoadError::decode_failed(
        ImageError::too_large("decoded pixels exceed the memory limit")));
  };
  if (floats > SIZE_MAX / sizeof(float) || !reservation.cover(floats * sizeof(float)))
    return too_large();
  // Every value is written below, so the samples start unset.
  FloatSamples samples;
  try {
    samples.resize(static_cast<std::size_t>(floats));
  } catch (const std::bad_alloc&) {
    return too_large();
  }

  const ImageFormat format = decoded.image.format;
  const bool linear = format == ImageFormat::Exr || format == ImageFormat::Hdr;
  const RowConverter converter(src, transform.get(), factor, out_w, linear);
  const std::uint64_t per_row = std::uint64_t{src.width} * factor;
  const std::uint32_t grain = static_cast<std::uint32_t>(
      std::max<std::uint64_t>(1, kSourcePixelsPerTask / std::max<std::uint64_t>(per_row, 1)));
  float* out = samples.data();
  try {
    if (grain >= out_h) {
      converter.run(0, out_h, out);
    } else {
      tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, out_h, grain),
                        [&](const tbb::blocked_range<std::uint32_t>& rows) {
                          converter.run(rows.begin(), rows.end(), out);
                        });
    }
  } catch (const std::bad_alloc&) {
    // Only the per-task row scratch can fail here.
    return too_large();
  }

  return FloatPicture(PictureSize{out_w, out_h}, std::move(samples));
}

base::Result<LoadedImage, ImageLoadError> linearise(ReducedDecode decoded,
                                                    std::optional<std::uint32_t> bound,
                                                    const ColourProfiles& profiles,
                                                    LoadReservation& reservation) {
  auto pixels = convert_to_linear(decoded, bound, profiles, reservation);
  if (!pixels) return base::fail(std::move(pixels.error()));
  LoadedImage result;
  result.pixels = std::move(*pixels);
  result.metadata = std::move(decoded.image.metadata);
  result.source_width = decoded.full_width;
  result.source_height = decoded.full_height;
  result.format = decoded.image.format;
  return result;
}

}  // namespace detail

std::optional<ImageFormat> format_for_extension(std::string_view lowercase) {
  for (const auto& e : kExtensions) {
    if (e.extension == lowercase) return e.format;
  }
  return std::nullopt;
}

base::Result<LoadedImage, ImageLoadError> load_image(std::span<const std::uint8_t> bytes,
                                                     std::string_view extension,
                                                     std::optional<std::uint32_t> bound,
                                                     const ColourProfiles& profiles) {
  std::optional<ImageFormat> format = sniff_image_format(bytes);
  if (!format) {
    std::string lowered(extension);
    for (char& c : lowered) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    format = format_for_extension(lowered);
    if (!format) return base::fail(ImageLoadError::decode_failed(ImageError::unsupported()));
  }

  // One reservation for the whole load: the decode buffers and the result's floats are
  // reserved at the header, before the first of them; all of it goes back on return.
  detail::LoadReservation reservation;
  auto decoded = detail::decode_image_reduced(bytes, *format, DecodeLimits{}, bound, reservation,
                                              /*floats_follow=*/true);
  if (!decoded) return base::fail(ImageLoadError::decode_failed(std::move(decoded.error())));
  return detail::linearise(std::move(*decoded), bound, profiles, reservation);
}

SourcePixels into_shared_pixels(LoadedImage image) {
  return {std::make_shared<const FloatPicture>(std::move(image.pixels)), image.source_width,
          image.source_height};
}

}  // namespace imageio
