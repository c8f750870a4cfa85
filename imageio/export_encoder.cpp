// The export encoder's dispatch and the sample conversion every writer shares.
#include "imageio/export_encoder.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "imageio/detail/contract.h"
#include "imageio/detail/export_codecs.h"
#include "imageio/exif.h"
#include "imageio/heif_encode.h"

namespace imageio {

namespace detail {

namespace {

// x × scale + 0.5 in single precision, clamped to [0, scale] with NaN at 0, then truncated:
// the rounding set_sample uses for integer samples.
inline std::uint32_t quantise(float x, float scale) {
  // At scale 255 an input of 0.5 gives 128.0 and is stored as 128, while 1.0 gives 255.5, which
  // the upper clamp brings back to 255.
  const float t = x * scale + 0.5f;
  // The comparison is negated because comparing NaN with anything is false. NaN therefore leaves
  // here with the negatives, and the last cast only sees values between 0 and scale.
  if (!(t > 0.0f)) return 0;
  if (t >= scale) return static_cast<std::uint32_t>(scale);
  return static_cast<std::uint32_t>(t);
}

// Whether reading every stored value as a float and quantising it again gives the value back.
// Decided by trying all of them once, so that the pass-through below can never differ from
// the conversion it stands for.
template <class T>
bool round_trips() {
  // The count and the loop counters are 32 bits wide because 65,536 does not fit in a 16-bit T,
  // and a counter of type T would wrap at its top value and never end the loop.
  constexpr std::uint32_t count = std::uint32_t{1} << (8 * sizeof(T));
  constexpr float scale = static_cast<float>(count - 1);
  std::vector<T> values(count);
  for (std::uint32_t v = 0; v < count; ++v) values[v] = static_cast<T>(v);
  const Samples samples(std::move(values));
  std::vector<float> floats(count);
  // Reading goes through the same samples_to_f32 as convert_row, and the comparison below uses the
  // same quantise as store, so the answer holds for the real conversion path.
  samples_to_f32(samples, 0, floats);
  for (std::uint32_t v = 0; v < count; ++v)
    if (quantise(floats[v], scale) != v) return false;
  return true;
}

// The test runs on the first call and its answer is kept. Initialisation of a local static is
// thread-safe, so encodes running at once share one result; if an allocation throws, the next call
// tries again.
bool u8_round_trips() {
  static const bool yes = round_trips<std::uint8_t>();
  return yes;
}

// The first call tries 65,536 values and needs about 128 KiB for the samples and 256 KiB for the
// floats.
bool u16_round_trips() {
  static const bool yes = round_trips<std::uint16_t>();
  return yes;
}

// Shared by passes_through and convert_row so that both agree on when one grey sample becomes
// three.
bool has_grey_to_widen(const PixelBuffer& pixels, const Conversion& conversion) {
  return conversion.widen_grey && pixels.colour == ColourModel::Gray;
}

// True when the converted rows are the stored samples byte for byte.
bool passes_through(const PixelBuffer& pixels, const Conversion& conversion) {
  // Flattening needs no test of its own: it acts only when the picture has alpha and the layout
  // drops it, and that pair already fails the first comparison.
  if (conversion.keep_alpha != pixels.has_alpha || has_grey_to_widen(pixels, conversion))
    return false;
  switch (pixels.samples.kind()) {
    case SampleKind::U8:
      return !conversion.sixteen_bit && u8_round_trips();
    case SampleKind::U16:
      // store writes the low byte first on any machine, so the samples in memory have the same
      // bytes only on a little-endian one.
      return conversion.sixteen_bit && std::endian::native == std::endian::little &&
             u16_round_trips();
    // Half and float samples have to be quantised, whatever the layout.
    default:
      return false;
  }
}

// Writes one sample and returns the position after it, so the caller chains calls without tracking
// the sample size. Sixteen is a template argument to keep the test out of the per-sample loop.
template <bool Sixteen>
inline std::uint8_t* store(std::uint8_t* out, float v) {
  if constexpr (Sixteen) {
    const std::uint32_t q = quantise(v, 65535.0f);
    out[0] = static_cast<std::uint8_t>(q);
    out[1] = static_cast<std::uint8_t>(q >> 8);
    return out + 2;
  } else {
    *out = static_cast<std::uint8_t>(quantise(v, 255.0f));
    return out + 1;
  }
}

// One row, from its floats in `scratch` (one row of stored samples) to the layout.
template <bool Sixteen>
void convert_row(const PixelBuffer& pixels, const Conversion& conversion, std::uint32_t y,
                 std::span<float> scratch, std::uint8_t* out) {
  // The colour samples of a pixel come first and alpha follows directly, so p[c] is alpha: p[3]
  // for RGB, p[1] for grey.
  const std::uint32_t c = colour_channels(pixels.colour);
  const std::uint32_t stride = pixels.channels();
  // Widened before multiplying: row 30,000 of a picture 50,000 pixels wide with 4 channels starts
  // at sample 6,000,000,000, beyond 32 bits.
  const std::size_t first = std::size_t{y} * pixels.width * stride;
  samples_to_f32(pixels.samples, first, scratch);
  const bool has_alpha = pixels.has_alpha;
  const bool flatten = conversion.flatten && !conversion.keep_alpha && has_alpha;
  const bool widen = has_grey_to_widen(pixels, conversion);
  const bool keep_alpha = conversion.keep_alpha;
  const float* p = scratch.data();
  for (std::uint32_t x = 0; x < pixels.width; ++x, p += stride) {
    const float a = has_alpha ? p[c] : 1.0f;
    for (std::uint32_t i = 0; i < c; ++i) {
      float v = p[i];
      // Compositing onto white happens on the unrounded floats, so the result is rounded once. A
      // sample of 0.2 at alpha 0.5 becomes 0.5 + 0.1 = 0.6 and is stored as 153 in 8 bits.
      if (flatten) v = 1.0f - a + v * a;
      out = store<Sixteen>(out, v);
      if (widen) {
        // The grey value again for green and blue, as one quantised value.
        if constexpr (Sixteen) {
          // store has already moved out past the grey sample, so its bytes lie at negative
          // offsets. Copying them avoids quantising the same value twice more.
          out[0] = out[-2], out[1] = out[-1], out[2] = out[-2], out[3] = out[-1];
          out += 4;
        } else {
          out[0] = out[-1], out[1] = out[-1];
          out += 2;
        }
      }
    }
    // For a picture without alpha, a is 1.0 and gives 255 or 65535.
    if (keep_alpha) out = store<Sixteen>(out, a);
  }
}

// Rows per task: enough samples that the pool's overhead does not show.
std::uint32_t grain_for(const PixelBuffer& pixels) {
  // At least 1, so that a picture of zero width does not divide by zero below.
  const std::uint64_t row =
      std::max<std::uint64_t>(std::uint64_t{pixels.width} * pixels.channels(), 1);
  // Aims at 65,536 samples a task. An RGB row 4,000 pixels wide has 12,000 samples, giving 5 rows;
  // a row longer than 65,536 samples would give 0 and is raised to 1, and very short rows stop at
  // 1,024.
  return static_cast<std::uint32_t>(
      std::clamp<std::uint64_t>((std::uint64_t{1} << 16) / row, 1, 1024));
}

}  // namespace

// Alpha follows keep_alpha, not the picture, because convert_row writes an alpha sample whenever
// the conversion asks for one. The two must stay in step: row_bytes_of sizes the buffers from this
// layout.
ColourType layout_of(const PixelBuffer& pixels, const Conversion& conversion) {
  const bool rgb = pixels.colour != ColourModel::Gray || conversion.widen_grey;
  const bool alpha = conversion.keep_alpha;
  if (conversion.sixteen_bit) {
    if (rgb) return alpha ? ColourType::Rgba16 : ColourType::Rgb16;
    return alpha ? ColourType::La16 : ColourType::L16;
  }
  if (rgb) return alpha ? ColourType::Rgba8 : ColourType::Rgb8;
  return alpha ? ColourType::La8 : ColourType::L8;
}

// The length of a row without padding. A writer whose format pads its rows, as BMP does, has to
// add the padding itself.
std::size_t row_bytes_of(const PixelBuffer& pixels, const Conversion& conversion) {
  return std::size_t{pixels.width} *
         static_cast<std::size_t>(bytes_per_pixel(layout_of(pixels, conversion)));
}

// Row `first` lands at the start of `out`, not at its place in the whole picture, so `out` needs
// room for `count` rows of row_bytes_of bytes.
void convert_rows(const PixelBuffer& pixels, const Conversion& conversion, std::uint32_t first,
                  std::uint32_t count, std::uint8_t* out) {
  expects(pixels.colour == ColourModel::Gray || pixels.colour == ColourModel::Rgb,
          "only grey and RGB pictures are converted for a codec");
  expects(pixels.samples.size() == pixels.sample_count(), "sample count does not match the size");
  // Added in 64 bits so that a wrapped sum cannot pass; the 32-bit end of the range below relies
  // on this check.
  expects(std::uint64_t{first} + count <= pixels.height, "rows beyond the picture");
  const std::size_t row_bytes = row_bytes_of(pixels, conversion);
  const std::size_t row_samples = std::size_t{pixels.width} * pixels.channels();
  // Each row is read from the shared picture and written to its own part of `out`, so the tasks
  // need no lock and their order does not matter.
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(first, first + count, grain_for(pixels)),
                    [&](const tbb::blocked_range<std::uint32_t>& rows) {
                      // One scratch row for the whole task, never one per pixel.
                      std::vector<float> scratch(row_samples);
                      for (std::uint32_t y = rows.begin(); y != rows.end(); ++y) {
                        std::uint8_t* row = out + std::size_t{y - first} * row_bytes;
                        if (conversion.sixteen_bit)
                          convert_row<true>(pixels, conversion, y, scratch, row);
                        else
                          convert_row<false>(pixels, conversion, y, scratch, row);
                      }
                    });
}

// Converts the whole picture at once. Writers that can work in pieces use RowBands instead, which
// makes the same choice between stored bytes and convert_rows but holds one band at a time.
base::Result<PixelBytes, ImageError> convert_pixels(const PixelBuffer& pixels,
                                                    const Conversion& conversion) {
  PixelBytes result;
  result.layout = layout_of(pixels, conversion);
  // A product too large for 64 bits stays at the maximum instead of wrapping to a small size that
  // the rows would then overrun.
  const std::uint64_t total = saturating_mul(row_bytes_of(pixels, conversion), pixels.height);
  auto bytes = alloc_zeroed<std::uint8_t>(total);
  if (!bytes) return base::fail(bytes.error());
  result.bytes = std::move(*bytes);
  if (passes_through(pixels, conversion)) {
    const auto stored = pixels.samples.bytes();
    if (!stored.empty()) std::memcpy(result.bytes.data(), stored.data(), stored.size());
  } else {
    convert_rows(pixels, conversion, 0, pixels.height, result.bytes.data());
  }
  return result;
}

// The float counterpart of convert_pixels: grey is always widened, alpha is kept when the picture
// has it, and nothing is quantised.
base::Result<std::vector<float>, ImageError> convert_to_floats(const PixelBuffer& pixels) {
  expects(pixels.colour == ColourModel::Gray || pixels.colour == ColourModel::Rgb,
          "only grey and RGB pictures are converted for a codec");
  expects(pixels.samples.size() == pixels.sample_count(), "sample count does not match the size");
  const std::uint32_t out_channels = 3 + (pixels.has_alpha ? 1 : 0);
  const std::size_t out_row = std::size_t{pixels.width} * out_channels;
  auto floats = alloc_zeroed<float>(saturating_mul(out_row, pixels.height));
  if (!floats) return base::fail(floats.error());
  std::vector<float>& out = *floats;
  const std::uint32_t stride = pixels.channels();
  const std::size_t in_row = std::size_t{pixels.width} * stride;
  const bool grey = pixels.colour == ColourModel::Gray;
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, pixels.height, grain_for(pixels)),
                    [&](const tbb::blocked_range<std::uint32_t>& rows) {
                      // Only grey needs an intermediate row, since its samples have to be spread
                      // out; for RGB this vector stays empty.
                      std::vector<float> scratch(grey ? in_row : 0);
                      for (std::uint32_t y = rows.begin(); y != rows.end(); ++y) {
                        float* dst = out.data() + std::size_t{y} * out_row;
                        if (!grey) {
                          // An RGB row has as many samples in the picture as in the output, 3 or 4
                          // a pixel, so it is read straight into its final place.
                          samples_to_f32(pixels.samples, y * in_row, std::span(dst, out_row));
                          continue;
                        }
                        samples_to_f32(pixels.samples, y * in_row, scratch);
                        for (std::uint32_t x = 0; x < pixels.width; ++x) {
                          const float* p = scratch.data() + std::size_t{x} * stride;
                          dst[0] = dst[1] = dst[2] = p[0];
                          if (pixels.has_alpha) dst[3] = p[1];
                          dst += out_channels;
                        }
                      }
                    });
  return floats;
}

// Keeps the address of `pixels`, not a copy, so the picture must stay alive and in place for as
// long as the bands are used.
base::Result<RowBands, ImageError> RowBands::make(const PixelBuffer& pixels,
                                                  const Conversion& conversion,
                                                  std::uint32_t band_rows) {
  RowBands bands;
  bands.pixels_ = &pixels;
  bands.conversion_ = conversion;
  bands.row_bytes_ = row_bytes_of(pixels, conversion);
  bands.borrows_ = passes_through(pixels, conversion);
  if (!bands.borrows_) {
    // A band is never taller than the picture: 64 rows asked of a 10-row picture allocate 10. The
    // inner maximum keeps the clamp's bounds in order when the height is 0.
    const std::uint32_t rows =
        std::clamp<std::uint32_t>(band_rows, 1, std::max<std::uint32_t>(pixels.height, 1));
    auto scratch = alloc_zeroed<std::uint8_t>(saturating_mul(bands.row_bytes_, rows));
    if (!scratch) return base::fail(scratch.error());
    bands.scratch_ = std::move(*scratch);
  }
  return bands;
}

// The pointer leads either into the picture's own samples or into the scratch. In the second case
// the next call overwrites the rows, so a caller has to finish with one band before asking for
// another.
const std::uint8_t* RowBands::rows(std::uint32_t first, std::uint32_t count) {
  if (borrows()) {
    const auto stored = pixels_->samples.bytes();
    return reinterpret_cast<const std::uint8_t*>(stored.data()) + std::size_t{first} * row_bytes_;
  }
  // The scratch holds the rows settled in make, so a caller passes the same band height there and
  // here and shortens the last band.
  expects(std::size_t{count} * row_bytes_ <= scratch_.size(), "band larger than its scratch");
  convert_rows(*pixels_, conversion_, first, count, scratch_.data());
  return scratch_.data();
}

std::optional<Bytes> exif_to_embed(const std::optional<Bytes>& exif) {
  if (!exif || exif->empty()) return std::nullopt;
  // Works on a new block; the caller's EXIF is left as it was.
  Bytes block = reset_exif_orientation(*exif);
  static constexpr std::uint8_t kPrefix[6] = {'E', 'x', 'i', 'f', 0, 0};
  // The size is tested first because std::equal would read six bytes from a shorter block. A block
  // that is nothing but the prefix becomes empty here and is left out below.
  if (block.size() >= 6 && std::equal(kPrefix, kPrefix + 6, block.begin()))
    block.erase(block.begin(), block.begin() + 6);
  if (block.empty()) return std::nullopt;
  return block;
}

// The size is a guess that saves reallocations, not a limit. The result has length 0 in every
// case, and failing to reserve is no error.
Bytes output_with_room(std::uint64_t bytes) {
  Bytes out;
  if (bytes > 0 && bytes < out.max_size()) {
    try {
      out.reserve(static_cast<std::size_t>(bytes));
    } catch (const std::bad_alloc&) {
      // The vector grows as the codec writes instead.
    } catch (const std::length_error&) {
    }
  }
  return out;
}

}  // namespace detail

base::Result<PixelBytes, ImageError> pixels_to_bytes(const PixelBuffer& pixels, bool sixteen_bit,
                                                     bool keep_alpha, bool flatten) {
  // The task scratch rows and the round-trip check use vectors that throw, unlike alloc_zeroed,
  // which returns its error. parallel_for rethrows a task's exception on the calling thread, so it
  // arrives here.
  try {
    // The last value leaves grey unwidened, so a grey picture comes out as L or La samples.
    return detail::convert_pixels(pixels, {sixteen_bit, keep_alpha, flatten, false});
  } catch (const std::bad_alloc&) {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  }
}

namespace {

// `rgb` must hold 3 samples a pixel, or 4 with alpha. Eight grey-and-alpha samples are 4 pixels
// and fill 16 samples.
template <class T>
void widen_grey(std::span<const T> grey, std::span<T> rgb, bool has_alpha) {
  const std::size_t in_stride = has_alpha ? 2 : 1;
  const std::size_t out_stride = has_alpha ? 4 : 3;
  const std::size_t pixels = grey.size() / in_stride;
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, pixels, 1 << 16),
                    [&](const tbb::blocked_range<std::size_t>& r) {
                      for (std::size_t i = r.begin(); i != r.end(); ++i) {
                        const T* in = grey.data() + i * in_stride;
                        T* out = rgb.data() + i * out_stride;
                        out[0] = out[1] = out[2] = in[0];
                        if (has_alpha) out[3] = in[1];
                      }
                    });
}

}  // namespace

base::Result<PixelBuffer, ImageError> gray_to_rgb(const PixelBuffer& pixels) {
  try {
    if (pixels.colour != ColourModel::Gray) {
      // The samples are cloned, so the result owns its memory and does not depend on the picture
      // passed in.
      return PixelBuffer{clone_samples(pixels.samples), pixels.width, pixels.height,
                         pixels.has_alpha, pixels.colour};
    }
    detail::expects(pixels.samples.size() == pixels.sample_count(),
                    "sample count does not match the size");
    const std::uint64_t count =
        std::uint64_t{pixels.width} * pixels.height * (3 + (pixels.has_alpha ? 1 : 0));
    auto samples = alloc_samples(pixels.samples.kind(), count, UINT64_MAX);
    if (!samples) return base::fail(samples.error());
    // Each stored grey value goes to the three colour samples as it is: reading a sample as a
    // float and storing it again gives back the same value for every kind (only a signalling
    // NaN half would come back quiet), so this is the sample-by-sample copy without its cost.
    const Samples& in = pixels.samples;
    Samples& out = *samples;
    switch (in.kind()) {
      case SampleKind::U8:
        widen_grey(in.u8(), out.u8(), pixels.has_alpha);
        break;
      case SampleKind::U16:
        widen_grey(in.u16(), out.u16(), pixels.has_alpha);
        break;
      case SampleKind::F16:
        widen_grey(in.f16(), out.f16(), pixels.has_alpha);
        break;
      case SampleKind::F32:
        widen_grey(in.f32(), out.f32(), pixels.has_alpha);
        break;
    }
    return PixelBuffer{std::move(out), pixels.width, pixels.height, pixels.has_alpha,
                       ColourModel::Rgb};
  } catch (const std::bad_alloc&) {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  }
}

// The checks come before any codec because the conversion functions treat a CMYK or Lab picture
// and a wrong sample count as program errors; here both become ordinary errors for the caller.
base::Result<Bytes, ImageError> encode_image(const PixelBuffer& pixels, ImageFormat format,
                                             const EncodeOptions& options) {
  // Formats without a writer are refused before the picture is looked at.
  if (format == ImageFormat::Hdr || format == ImageFormat::Psd)
    return base::fail(ImageError::unsupported());
  // HEIF leaves before the colour and sample-count checks below, so they do not cover it.
  if (format == ImageFormat::Heif) return encode_heif(pixels);
  if (pixels.colour == ColourModel::Cmyk || pixels.colour == ColourModel::Lab)
    return base::fail(ImageError::write_failed("convert the image to RGB or grayscale first"));
  if (pixels.samples.size() != pixels.sample_count())
    return base::fail(ImageError::damaged("the samples do not match the picture's size"));
  try {
    // Only the writers for PNG, JPEG, TIFF and WebP receive the options; the others have no use
    // for metadata or quality.
    switch (format) {
      case ImageFormat::Png:
        return detail::encode_png(pixels, options);
      case ImageFormat::Jpeg:
        return detail::encode_jpeg(pixels, options);
      case ImageFormat::Tiff:
        return detail::encode_tiff(pixels, options);
      case ImageFormat::WebP:
        return detail::encode_webp(pixels, options);
      case ImageFormat::Gif:
        return detail::encode_gif(pixels);
      case ImageFormat::Bmp:
        return detail::encode_bmp(pixels);
      case ImageFormat::Tga:
        return detail::encode_tga(pixels);
      case ImageFormat::Exr:
        return detail::encode_exr(pixels);
      // Already answered above; listed so that the switch names them without a default.
      case ImageFormat::Hdr:
      case ImageFormat::Heif:
      case ImageFormat::Psd:
        break;
    }
  } catch (const std::bad_alloc&) {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  }
  return base::fail(ImageError::unsupported());
}

}  // namespace imageio
