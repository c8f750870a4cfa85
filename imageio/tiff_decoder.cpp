// TIFF and BigTIFF through libtiff, first directory only. Grey and RGB pictures of 8 and 16
// bits and of 16- and 32-bit floats, and CMYK pictures of 8 and 16 bits, are read sample for
// sample (strips or tiles, contiguous or planar; CMYK handed on as CMYK for the colour
// management of the load); every other kind (palettes, bilevel, YCbCr, CIE Lab, ...) through
// libtiff's RGBA reader as 8-bit RGBA. The ICC profile and XMP packet come from their tags; the
// Orientation tag is handed on for the finishing step to apply.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "imageio/detail/decoders.h"

namespace imageio::detail::tiff_decoder {

namespace {

struct Source {
  ByteSpan bytes;
  std::uint64_t at = 0;
  std::string error;  // the first error libtiff reported
};

tmsize_t on_read(thandle_t h, void* out, tmsize_t size) {
  auto* s = static_cast<Source*>(h);
  if (size <= 0 || s->at >= s->bytes.size()) return 0;
  const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(size), s->bytes.size() - s->at);
  std::memcpy(out, s->bytes.data() + s->at, n);
  s->at += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t on_write(thandle_t, void*, tmsize_t) {
  return 0;
}

toff_t on_seek(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<Source*>(h);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = s->at;
  if (whence == SEEK_END) base = s->bytes.size();
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  s->at = base + offset;
  return s->at;
}

int on_close(thandle_t) {
  return 0;
}
toff_t on_size(thandle_t h) {
  return static_cast<Source*>(h)->bytes.size();
}

// libtiff reads the mapped bytes and never writes to them in read mode.
int on_map(thandle_t h, void** base, toff_t* size) {
  auto* s = static_cast<Source*>(h);
  *base = const_cast<std::uint8_t*>(s->bytes.data());
  *size = s->bytes.size();
  return 1;
}
void on_unmap(thandle_t, void*, toff_t) {}

int on_error(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* s = static_cast<Source*>(user);
  if (s->error.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    s->error = module ? std::string(module) + ": " + text : std::string(text);
  }
  return 1;  // handled: nothing is printed
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

ImageError failure_of(const Source& s, const char* fallback) {
  const std::string text = s.error.empty() ? std::string(fallback) : s.error;
  // libtiff reports refused and failed allocations only in its texts.
  const bool memory =
      text.find("memory") != std::string::npos || text.find("Memory") != std::string::npos;
  return image_error_from_codec(
      {memory ? CodecFailure::Kind::Limits : CodecFailure::Kind::Decoding, text});
}

base::Result<TiffPtr, ImageError> open(Source& s, const DecodeLimits& limits) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return base::fail(ImageError::too_large("decoder limits"));
  std::uint64_t single = limits.max_bytes;
  if (const auto available = available_memory()) single = std::min(single, *available);
  single = std::min<std::uint64_t>(single, static_cast<std::uint64_t>(INT64_MAX));
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(single));
  TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &s);
  TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &s);
  TIFF* tif = TIFFClientOpenExt("memory", "r", &s, on_read, on_write, on_seek, on_close, on_size,
                                on_map, on_unmap, options);
  TIFFOpenOptionsFree(options);
  if (!tif) return base::fail(failure_of(s, "not a readable TIFF file"));
  return TiffPtr(tif);
}

enum class Route : std::uint8_t { Samples, Rgba };
enum class Stored : std::uint8_t { U8, U16, F16, F32 };

struct Plan {
  CodecHeader header;
  Route route = Route::Rgba;
  Stored stored = Stored::U8;
  std::uint32_t samples_per_pixel = 1;
  std::uint32_t bits_per_sample = 1;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint32_t colour_samples = 1;  // 1 grey, 3 RGB
  bool alpha = false;
  bool associated = false;  // the alpha is premultiplied
  bool min_is_white = false;
  bool cmyk = false;  // stored as ink, handed on as its complement
  bool planar = false;
  bool tiled = false;
  std::uint16_t orientation = 1;
};

Plan plan_of(TIFF* tif) {
  Plan p;
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  p.header.width = width;
  p.header.height = height;
  std::uint16_t spp = 1, bps = 1, format = SAMPLEFORMAT_UINT, photometric = PHOTOMETRIC_MINISBLACK,
                planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE, orientation = 1,
                inkset = INKSET_CMYK;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkset);
  const bool has_photometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
  std::uint16_t extra_count = 0;
  std::uint16_t* extra = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
  p.samples_per_pixel = spp;
  p.bits_per_sample = bps;
  p.compression = compression;
  p.planar = planar == PLANARCONFIG_SEPARATE;
  p.tiled = TIFFIsTiled(tif) != 0;
  p.orientation = orientation;

  const bool grey = has_photometric && (photometric == PHOTOMETRIC_MINISBLACK ||
                                        photometric == PHOTOMETRIC_MINISWHITE);
  const bool rgb = has_photometric && photometric == PHOTOMETRIC_RGB;
  p.cmyk =
      has_photometric && photometric == PHOTOMETRIC_SEPARATED && inkset == INKSET_CMYK && spp >= 4;
  p.colour_samples = rgb ? 3 : p.cmyk ? 4 : 1;
  p.min_is_white = photometric == PHOTOMETRIC_MINISWHITE;
  const bool room_for_alpha = spp > p.colour_samples && extra_count > 0 && extra;
  // An extra sample of unspecified meaning may be anything (depth, a mask), so it is not alpha.
  p.alpha =
      room_for_alpha && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
  p.associated = room_for_alpha && extra[0] == EXTRASAMPLE_ASSOCALPHA;

  bool by_samples =
      (grey || rgb || p.cmyk) && spp >= p.colour_samples && TIFFIsCODECConfigured(compression);
  if (by_samples) {
    if ((format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_VOID) && bps == 8)
      p.stored = Stored::U8;
    else if ((format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_VOID) && bps == 16)
      p.stored = Stored::U16;
    else if (p.cmyk)
      by_samples = false;  // CMYK floats: no such picture is read
    else if (format == SAMPLEFORMAT_IEEEFP && bps == 16)
      p.stored = Stored::F16;
    else if (format == SAMPLEFORMAT_IEEEFP && bps == 32)
      p.stored = Stored::F32;
    else
      by_samples = false;
  }
  if (!by_samples) {
    // libtiff's RGBA reader decides alpha for itself; its result is always premultiplied.
    p.route = Route::Rgba;
    p.header.colour = ColourType::Rgba8;
    return p;
  }
  p.route = Route::Samples;
  const bool a = p.alpha;
  switch (p.stored) {
    case Stored::U8:
      p.header.colour = grey     ? (a ? ColourType::La8 : ColourType::L8)
                        : p.cmyk ? (a ? ColourType::Cmyka8 : ColourType::Cmyk8)
                                 : (a ? ColourType::Rgba8 : ColourType::Rgb8);
      break;
    case Stored::U16:
      p.header.colour = grey     ? (a ? ColourType::La16 : ColourType::L16)
                        : p.cmyk ? (a ? ColourType::Cmyka16 : ColourType::Cmyk16)
                                 : (a ? ColourType::Rgba16 : ColourType::Rgb16);
      break;
    case Stored::F16:
    case Stored::F32:
      // Floats come as RGB only; grey is spread over the three.
      p.header.colour = a ? ColourType::Rgba32F : ColourType::Rgb32F;
      break;
  }
  return p;
}

std::uint32_t stored_bytes(Stored s) {
  switch (s) {
    case Stored::U8:
      return 1;
    case Stored::U16:
    case Stored::F16:
      return 2;
    case Stored::F32:
      return 4;
  }
  return 1;
}

// Copies `count` pixels of stored samples into the output, `first` being the first stored
// sample of each source pixel present in `src` and `present` how many of them there are per
// pixel (all for contiguous data, one for a plane).
class SampleWriter {
 public:
  SampleWriter(const Plan& p, PixelBuffer& out) : p_(p), out_(out) {
    channels_ = out.channels();
    spread_grey_ = p.colour_samples == 1 && layout_of(p.header.colour).colour == ColourModel::Rgb;
  }

  void write(const std::uint8_t* src, std::uint32_t first, std::uint32_t present, std::uint32_t x,
             std::uint32_t y, std::uint32_t count) const {
    const std::uint32_t step = stored_bytes(p_.stored);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t pixel = (std::size_t{y} * out_.width + x + i) * channels_;
      for (std::uint32_t k = 0; k < present; ++k) {
        const std::uint32_t sample = first + k;
        const std::uint8_t* v = src + (std::size_t{i} * present + k) * step;
        if (sample < p_.colour_samples) {
          put(pixel + sample, v);
          if (spread_grey_) {
            put(pixel + 1, v);
            put(pixel + 2, v);
          }
        } else if (sample == p_.colour_samples && p_.alpha) {
          put(pixel + channels_ - 1, v);
        }
      }
    }
  }

 private:
  void put(std::size_t index, const std::uint8_t* v) const {
    switch (p_.stored) {
      case Stored::U8:
        out_.samples.u8()[index] = *v;
        return;
      case Stored::U16:
        std::memcpy(&out_.samples.u16()[index], v, 2);
        return;
      case Stored::F16: {
        Half h;
        std::memcpy(&h.bits, v, 2);
        out_.samples.f32()[index] = half_to_f32(h);
        return;
      }
      case Stored::F32:
        std::memcpy(&out_.samples.f32()[index], v, 4);
        return;
    }
  }

  const Plan& p_;
  PixelBuffer& out_;
  std::uint32_t channels_ = 1;
  bool spread_grey_ = false;
};

base::Result<std::vector<std::uint8_t>, ImageError> scratch_of(std::uint64_t bytes) {
  if (auto ok = check_memory(bytes); !ok) return base::fail(ok.error());
  try {
    return std::vector<std::uint8_t>(bytes);
  } catch (const std::bad_alloc&) {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  } catch (const std::length_error&) {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  }
}

base::Result<void, ImageError> read_samples(TIFF* tif, Source& s, const Plan& p, PixelBuffer& out) {
  const SampleWriter writer(p, out);
  const std::uint32_t w = p.header.width, h = p.header.height;
  const std::uint32_t step = stored_bytes(p.stored);
  // Only the colour samples and the alpha are wanted; planes beyond are never read.
  const std::uint32_t wanted = p.colour_samples + (p.alpha ? 1 : 0);
  const std::uint32_t planes = p.planar ? wanted : 1;
  const std::uint32_t per_pixel = p.planar ? 1 : p.samples_per_pixel;

  if (!p.tiled) {
    const std::uint64_t expected = std::uint64_t{w} * per_pixel * step;
    if (TIFFScanlineSize64(tif) != expected)
      return base::fail(ImageError::damaged("TIFF rows do not match the picture's size"));
    auto row = scratch_of(expected);
    if (!row) return base::fail(row.error());
    for (std::uint32_t plane = 0; plane < planes; ++plane) {
      for (std::uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(tif, row->data(), y, static_cast<std::uint16_t>(plane)) < 0)
          return base::fail(failure_of(s, "TIFF row is damaged"));
        writer.write(row->data(), p.planar ? plane : 0, per_pixel, 0, y, w);
      }
    }
    return {};
  }

  std::uint32_t tw = 0, th = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
  const std::uint64_t tile_bytes = std::uint64_t{tw} * th * per_pixel * step;
  if (tw == 0 || th == 0 || TIFFTileSize64(tif) != tile_bytes)
    return base::fail(ImageError::damaged("TIFF tiles do not match the picture's size"));
  auto tile = scratch_of(tile_bytes);
  if (!tile) return base::fail(tile.error());
  for (std::uint32_t plane = 0; plane < planes; ++plane) {
    for (std::uint64_t ty = 0; ty < h; ty += th) {
      for (std::uint64_t tx = 0; tx < w; tx += tw) {
        if (TIFFReadTile(tif, tile->data(), std::uint32_t(tx), std::uint32_t(ty), 0,
                         static_cast<std::uint16_t>(plane)) < 0)
          return base::fail(failure_of(s, "TIFF tile is damaged"));
        const std::uint32_t rows = static_cast<std::uint32_t>(std::min<std::uint64_t>(th, h - ty));
        const std::uint32_t cols = static_cast<std::uint32_t>(std::min<std::uint64_t>(tw, w - tx));
        for (std::uint32_t r = 0; r < rows; ++r) {
          writer.write(tile->data() + std::size_t{r} * tw * per_pixel * step, p.planar ? plane : 0,
                       per_pixel, std::uint32_t(tx), std::uint32_t(ty + r), cols);
        }
      }
    }
  }
  return {};
}

base::Result<void, ImageError> read_rgba(TIFF* tif, Source& s, const Plan& p, PixelBuffer& out) {
  char message[1024] = {};
  if (!TIFFRGBAImageOK(tif, message)) return base::fail(ImageError::unsupported());
  TIFFRGBAImage img;
  if (!TIFFRGBAImageBegin(&img, tif, 1, message)) return base::fail(ImageError::unsupported());
  // The rows are wanted in stored order: the orientation is applied later, with every other.
  img.req_orientation = ORIENTATION_TOPLEFT;
  img.orientation = ORIENTATION_TOPLEFT;
  // Packed ABGR words are R, G, B, A bytes in memory on this little-endian machine.
  auto* raster = reinterpret_cast<std::uint32_t*>(out.samples.u8().data());
  const int ok = TIFFRGBAImageGet(&img, raster, p.header.width, p.header.height);
  TIFFRGBAImageEnd(&img);
  if (!ok) return base::fail(failure_of(s, "TIFF pixels are damaged"));
  return {};
}

// Straight alpha from premultiplied samples.
void unpremultiply(PixelBuffer& out) {
  const std::uint32_t channels = out.channels();
  const std::size_t pixels = std::size_t{out.width} * out.height;
  const auto each = [&](auto samples, auto full) {
    for (std::size_t i = 0; i < pixels; ++i) {
      auto* px = samples.data() + i * channels;
      const auto a = px[channels - 1];
      if (a == full || a == 0) continue;
      for (std::uint32_t c = 0; c + 1 < channels; ++c) {
        if constexpr (std::is_floating_point_v<decltype(full)>) {
          px[c] = px[c] / a;
        } else {
          const std::uint64_t v = (std::uint64_t{px[c]} * full + a / 2) / a;
          px[c] = static_cast<decltype(full)>(std::min<std::uint64_t>(v, full));
        }
      }
    }
  };
  switch (out.samples.kind()) {
    case SampleKind::U8:
      each(out.samples.u8(), std::uint8_t{255});
      break;
    case SampleKind::U16:
      each(out.samples.u16(), std::uint16_t{65535});
      break;
    case SampleKind::F32:
      each(out.samples.f32(), 1.0f);
      break;
    case SampleKind::F16:
      break;
  }
}

// Each colour sample becomes its complement: grey stored with 0 as white becomes grey with 0 as
// black, and CMYK ink becomes the complement a CMYK buffer holds.
void invert_colours(PixelBuffer& out) {
  const std::uint32_t channels = out.channels();
  const std::uint32_t colour = colour_channels(out.colour);
  const std::size_t pixels = std::size_t{out.width} * out.height;
  for (std::size_t i = 0; i < pixels; ++i) {
    for (std::uint32_t c = 0; c < colour; ++c) {
      const std::size_t at = i * channels + c;
      switch (out.samples.kind()) {
        case SampleKind::U8:
          out.samples.u8()[at] = std::uint8_t(255 - out.samples.u8()[at]);
          break;
        case SampleKind::U16:
          out.samples.u16()[at] = std::uint16_t(65535 - out.samples.u16()[at]);
          break;
        case SampleKind::F32:
          out.samples.f32()[at] = 1.0f - out.samples.f32()[at];
          break;
        case SampleKind::F16:
          break;
      }
    }
  }
}

// The most bytes one stored byte can expand to under a compression; none where a few bytes can
// stand for any number (fax codes, run-length blocks of LZMA and zstd).
std::optional<std::uint64_t> largest_expansion(std::uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
      return 1;
    case COMPRESSION_PACKBITS:
      return 64;  // two bytes repeat one byte 128 times
    case COMPRESSION_LZW:
      return 3641;  // a code of at least 9 bits stands for at most 4,096 bytes
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
      return 1032;
    case COMPRESSION_JPEG:
      // One bit at least for each block of 64 samples; with chroma subsampled, the blocks
      // cover as few as a third of the samples the rows count.
      return 1536;
    default:
      return std::nullopt;
  }
}

std::optional<Bytes> tag_block(TIFF* tif, ttag_t tag) {
  std::uint32_t count = 0;
  void* data = nullptr;
  if (TIFFGetField(tif, tag, &count, &data) != 1 || !data || count == 0) return std::nullopt;
  const auto* p = static_cast<const std::uint8_t*>(data);
  return Bytes(p, p + count);
}

}  // namespace

bool sniff(ByteSpan bytes) {
  return starts_with(bytes, std::string_view("II\x2A\x00", 4)) ||
         starts_with(bytes, std::string_view("MM\x00\x2A", 4)) ||
         starts_with(bytes, std::string_view("II\x2B\x00", 4)) ||
         starts_with(bytes, std::string_view("MM\x00\x2B", 4));
}

HeaderResult read_header(ByteSpan bytes) {
  Source s{bytes};
  auto tif = open(s, DecodeLimits{});
  if (!tif) return base::fail(tif.error());
  return plan_of(tif->get()).header;
}

PictureResult decode(ByteSpan bytes, const CodecRequest& request) {
  const DecodeLimits& limits = request.limits;
  Source s{bytes};
  auto tif = open(s, limits);
  if (!tif) return base::fail(tif.error());
  const Plan plan = plan_of(tif->get());
  if (auto ok = check_header(plan.header, limits); !ok) return base::fail(ok.error());
  // A strip or tile holds at most what its compression expands the file's bytes to.
  if (const auto expansion = largest_expansion(plan.compression)) {
    const std::uint64_t stored_row =
        (std::uint64_t{plan.header.width} * plan.samples_per_pixel * plan.bits_per_sample + 7) / 8;
    if (auto ok =
            check_claim(saturating_mul(std::uint64_t{plan.header.width} * plan.header.height,
                                       bytes_per_pixel(plan.header.colour)),
                        saturating_mul(stored_row, plan.header.height) / *expansion, bytes.size());
        !ok)
      return base::fail(ok.error());
  }
  if (auto ok = admit(plan.header, request); !ok) return base::fail(ok.error());

  ImageMetadata metadata;
  metadata.icc_profile = tag_block(tif->get(), TIFFTAG_ICCPROFILE);
  metadata.xmp = tag_block(tif->get(), TIFFTAG_XMLPACKET);

  auto buffer = alloc_pixels(plan.header.colour, plan.header.width, plan.header.height, request);
  if (!buffer) return base::fail(buffer.error());
  if (plan.route == Route::Samples) {
    if (auto ok = read_samples(tif->get(), s, plan, *buffer); !ok) return base::fail(ok.error());
    // Premultiplied values are the stored ones: undone before the colours are turned.
    if (plan.alpha && plan.associated) unpremultiply(*buffer);
    if (plan.min_is_white || plan.cmyk) invert_colours(*buffer);
  } else {
    if (auto ok = read_rgba(tif->get(), s, plan, *buffer); !ok) return base::fail(ok.error());
    unpremultiply(*buffer);
  }

  CodecPicture picture;
  picture.pixels = std::move(*buffer);
  picture.metadata = std::move(metadata);
  picture.full_width = plan.header.width;
  picture.full_height = plan.header.height;
  picture.orientation = plan.orientation;
  return picture;
}

}  // namespace imageio::detail::tiff_decoder
