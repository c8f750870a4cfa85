// TIFF output through libtiff: classic little-endian TIFF, uncompressed, no predictor, strips;
// grey, RGB and RGBA in 8 or 16 bits (alpha as an unassociated extra sample). The ICC profile
// goes in tag 34675; an EXIF block is never written.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "imageio/detail/export_codecs.h"

namespace imageio::detail {

namespace {

constexpr std::uint32_t kBandRows = 64;

// The TIFF file held in memory, acting as the client handle behind libtiff's callbacks. `at` is
// the file position and may lie past the end of `out`, because seeking does not grow the buffer.
struct Sink {
  Bytes out;
  std::uint64_t at = 0;
  std::string error;  // the first error libtiff reported
};

// Writes land at the current position, so libtiff can go back and patch bytes it wrote earlier.
// With 100 bytes held and `at` 4, a 4-byte write overwrites bytes 4 to 7 and the size stays 100.
tmsize_t on_write(thandle_t h, void* data, tmsize_t size) {
  auto* s = static_cast<Sink*>(h);
  if (size < 0) return 0;
  const std::uint64_t end = s->at + std::uint64_t(size);
  try {
    // Grows only, never shrinks. After a seek past the end, resize fills the gap with zeros: 10
    // bytes held, `at` 16 and 4 more to write give 20 bytes, with 10 to 15 zero.
    if (end > s->out.size()) s->out.resize(static_cast<std::size_t>(end));
  } catch (const std::exception&) {
    // The exception must stop here, since the callers above are libtiff's C frames. The word
    // "memory" in this text is what makes failure_of choose Limits.
    if (s->error.empty()) s->error = "out of memory";
    return 0;
  }
  if (size > 0) std::memcpy(s->out.data() + s->at, data, static_cast<std::size_t>(size));
  s->at = end;
  return size;
}

tmsize_t on_read(thandle_t h, void* out, tmsize_t size) {
  auto* s = static_cast<Sink*>(h);
  if (size <= 0 || s->at >= s->out.size()) return 0;
  const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(size), s->out.size() - s->at);
  std::memcpy(out, s->out.data() + s->at, n);
  s->at += n;
  return static_cast<tmsize_t>(n);
}

// SEEK_SET keeps the base at 0. A sum that would wrap past 64 bits is refused and leaves the
// position as it was.
toff_t on_seek(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<Sink*>(h);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = s->at;
  if (whence == SEEK_END) base = s->out.size();
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  s->at = base + offset;
  return s->at;
}

int on_close(thandle_t) {
  return 0;
}
toff_t on_size(thandle_t h) {
  return static_cast<Sink*>(h)->out.size();
}
// Zero tells libtiff that mapping is unavailable, so it goes through on_read instead.
int on_map(thandle_t, void**, toff_t*) {
  return 0;
}
void on_unmap(thandle_t, void*, toff_t) {}

int on_error(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* s = static_cast<Sink*>(user);
  // Later errors are often consequences of the first, so only the first is kept, cut to 511
  // characters before the module name is added.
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

// The fallback serves calls that fail without having reported an error through on_error.
ImageError failure_of(const Sink& s, const char* fallback) {
  const std::string text = s.error.empty() ? std::string(fallback) : s.error;
  const bool memory =
      text.find("memory") != std::string::npos || text.find("Memory") != std::string::npos;
  return image_error_from_codec(
      {memory ? CodecFailure::Kind::Limits : CodecFailure::Kind::Encoding, text});
}

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

}  // namespace

EncodeResult encode_tiff(const PixelBuffer& pixels, const EncodeOptions& options) {
  // The writer takes grey, RGB and RGBA; grey with alpha has no layout here.
  if (pixels.colour == ColourModel::Gray && pixels.has_alpha)
    return base::fail(ImageError::unsupported());
  const Conversion conversion{pixels.samples.kind() != SampleKind::U8, pixels.has_alpha, false,
                              false};
  auto bands = RowBands::make(pixels, conversion, kBandRows);
  if (!bands) return base::fail(bands.error());

  Sink sink;
  sink.out = output_with_room(saturating_mul(bands->row_bytes(), pixels.height) + 65536 +
                              (options.icc_profile ? options.icc_profile->size() : 0));
  TIFFOpenOptions* open_options = TIFFOpenOptionsAlloc();
  if (!open_options) return base::fail(ImageError::too_large("decoder limits"));
  TIFFOpenOptionsSetErrorHandlerExtR(open_options, on_error, &sink);
  TIFFOpenOptionsSetWarningHandlerExtR(open_options, on_warning, &sink);
  // "l": little-endian; classic TIFF unless "8" asks for BigTIFF.
  TIFF* opened = TIFFClientOpenExt("memory", "wl", &sink, on_read, on_write, on_seek, on_close,
                                   on_size, on_map, on_unmap, open_options);
  // Needed only while opening; freeing it ahead of the null check covers both outcomes.
  TIFFOpenOptionsFree(open_options);
  if (!opened) return base::fail(failure_of(sink, "cannot start a TIFF file"));
  // Declared after `sink`, so on every early return the TIFF closes first, while the buffer its
  // callbacks may still write to is alive.
  std::unique_ptr<TIFF, TiffCloser> tif(opened);

  const bool rgb = pixels.colour == ColourModel::Rgb;
  // Gives 1 for grey, 3 for RGB and 4 for RGBA; 2 cannot occur because grey with alpha was turned
  // away above.
  const std::uint16_t samples =
      static_cast<std::uint16_t>((rgb ? 3 : 1) + (pixels.has_alpha ? 1 : 0));
  // The chain stops at the first field refused. Rows per strip comes last because the default is
  // worked out from the row size, which needs width, depth, samples and planar layout. With
  // libtiff's usual 8192-byte target, 1000 RGB pixels at 8 bits take 3000 bytes, giving 2 rows a
  // strip.
  bool set = TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, pixels.width) &&
             TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, pixels.height) &&
             TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, conversion.sixteen_bit ? 16 : 8) &&
             TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, samples) &&
             TIFFSetField(tif.get(), TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) &&
             TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC,
                          rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK) &&
             TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
             TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
             TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif.get(), 0));
  if (set && pixels.has_alpha) {
    const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    // libtiff checks the extra sample count against the samples per pixel, so that field must
    // already be set.
    set = TIFFSetField(tif.get(), TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (set && options.icc_profile && !options.icc_profile->empty()) {
    // The tag's count is 32 bits wide; without this check the cast below would cut the length
    // short.
    if (options.icc_profile->size() > UINT32_MAX)
      return base::fail(ImageError::write_failed("the ICC profile is too long for a TIFF tag"));
    set = TIFFSetField(tif.get(), TIFFTAG_ICCPROFILE,
                       static_cast<std::uint32_t>(options.icc_profile->size()),
                       options.icc_profile->data());
  }
  if (!set) return base::fail(failure_of(sink, "cannot set the TIFF fields"));

  // The last band may be shorter: 150 rows go out as 64, 64 and 22.
  for (std::uint32_t first = 0; first < pixels.height; first += kBandRows) {
    const std::uint32_t count = std::min(kBandRows, pixels.height - first);
    const std::uint8_t* rows = bands->rows(first, count);
    for (std::uint32_t i = 0; i < count; ++i) {
      // libtiff takes rows through a pointer to non-const; without compression it only reads.
      auto* row = const_cast<std::uint8_t*>(rows + std::size_t{i} * bands->row_bytes());
      if (TIFFWriteScanline(tif.get(), row, first + i, 0) != 1)
        return base::fail(failure_of(sink, "cannot write a TIFF row"));
    }
  }
  // Written explicitly because this call returns a status, while TIFFClose returns nothing.
  if (!TIFFWriteDirectory(tif.get()))
    return base::fail(failure_of(sink, "cannot write the TIFF directory"));
  // Closing can still flush through on_write, so it has to precede both the error check and the
  // move of the buffer. An error recorded at any point, even one no return value showed, fails the
  // export here.
  tif.reset();
  if (!sink.error.empty()) return base::fail(failure_of(sink, ""));
  return std::move(sink.out);
}

}  // namespace imageio::detail
