// PNG output through libpng: 8- or 16-bit grey or RGB, alpha kept, fast deflate with adaptive
// row filters, not interlaced; iCCP (profile name "_") and eXIf between IHDR and IDAT.
//
// libpng reports errors by longjmp. Each libpng call runs inside a phase function whose frame
// holds no object with a destructor, so a jump never skips one.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <new>

#include "imageio/detail/export_codecs.h"

namespace imageio::detail {

namespace {

constexpr std::uint32_t kBandRows = 64;

struct Writer {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Bytes out;
  char error[256] = {};

  ~Writer() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

void on_error(png_structp png, png_const_charp message) {
  auto* w = static_cast<Writer*>(png_get_error_ptr(png));
  std::snprintf(w->error, sizeof w->error, "%s", message ? message : "PNG error");
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* w = static_cast<Writer*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    w->out.insert(w->out.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) png_error(png, "out of memory");
}

void on_flush(png_structp) {}

struct Header {
  std::uint32_t width;
  std::uint32_t height;
  int depth;
  int colour_type;
  const Bytes* icc;
  const Bytes* exif;
};

bool start_phase(Writer* w, const Header* h) {
  if (setjmp(png_jmpbuf(w->png))) return false;
  png_set_write_fn(w->png, w, on_write, on_flush);
  // libpng's default cap of a million pixels a side is a reading guard, not a PNG limit.
  png_set_user_limits(w->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_compression_level(w->png, Z_BEST_SPEED);
  png_set_filter(w->png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(w->png, w->info, h->width, h->height, h->depth, h->colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (h->icc)
    png_set_iCCP(w->png, w->info, "_", PNG_COMPRESSION_TYPE_BASE, h->icc->data(),
                 static_cast<png_uint_32>(h->icc->size()));
  // libpng copies the block; it only takes it through a pointer to non-const.
  if (h->exif)
    png_set_eXIf_1(w->png, w->info, static_cast<png_uint_32>(h->exif->size()),
                   const_cast<png_bytep>(h->exif->data()));
  png_write_info(w->png, w->info);
  // Our 16-bit samples are little-endian words; PNG stores them big-endian.
  if (h->depth == 16) png_set_swap(w->png);
  return true;
}

bool rows_phase(Writer* w, const std::uint8_t* rows, std::uint32_t count, std::size_t row_bytes) {
  if (setjmp(png_jmpbuf(w->png))) return false;
  for (std::uint32_t i = 0; i < count; ++i)
    png_write_row(w->png, rows + std::size_t{i} * row_bytes);
  return true;
}

bool end_phase(Writer* w) {
  if (setjmp(png_jmpbuf(w->png))) return false;
  png_write_end(w->png, nullptr);
  return true;
}

int colour_type_of(ColourType layout) {
  switch (layout) {
    case ColourType::L8:
    case ColourType::L16:
      return PNG_COLOR_TYPE_GRAY;
    case ColourType::La8:
    case ColourType::La16:
      return PNG_COLOR_TYPE_GRAY_ALPHA;
    case ColourType::Rgb8:
    case ColourType::Rgb16:
      return PNG_COLOR_TYPE_RGB;
    default:
      return PNG_COLOR_TYPE_RGB_ALPHA;
  }
}

ImageError failure_of(const Writer& w) {
  const std::string_view text = w.error;
  const bool memory = text.find("memory") != std::string_view::npos;
  return image_error_from_codec(
      {memory ? CodecFailure::Kind::Limits : CodecFailure::Kind::Encoding, w.error});
}

}  // namespace

EncodeResult encode_png(const PixelBuffer& pixels, const EncodeOptions& options) {
  const Conversion conversion{pixels.samples.kind() != SampleKind::U8, pixels.has_alpha, false,
                              false};
  const ColourType layout = layout_of(pixels, conversion);
  auto bands = RowBands::make(pixels, conversion, kBandRows);
  if (!bands) return base::fail(bands.error());

  const bool has_icc = options.icc_profile && !options.icc_profile->empty();
  const std::optional<Bytes> exif = exif_to_embed(options.exif);
  Writer w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, on_error, on_warning);
  if (w.png) w.info = png_create_info_struct(w.png);
  if (!w.png || !w.info) return base::fail(ImageError::too_large("decoder limits"));
  w.out = output_with_room(saturating_mul(bands->row_bytes() + 1, pixels.height) + 65536);

  const Header header{pixels.width,
                      pixels.height,
                      conversion.sixteen_bit ? 16 : 8,
                      colour_type_of(layout),
                      has_icc ? &*options.icc_profile : nullptr,
                      exif ? &*exif : nullptr};
  if (!start_phase(&w, &header)) return base::fail(failure_of(w));
  for (std::uint32_t first = 0; first < pixels.height; first += kBandRows) {
    const std::uint32_t count = std::min(kBandRows, pixels.height - first);
    if (!rows_phase(&w, bands->rows(first, count), count, bands->row_bytes()))
      return base::fail(failure_of(w));
  }
  if (!end_phase(&w)) return base::fail(failure_of(w));
  return std::move(w.out);
}

}  // namespace imageio::detail
