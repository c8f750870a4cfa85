// PNG through libpng: every colour type and depth expanded to 8- or 16-bit grey or RGB with
// or without alpha (palettes and tRNS become colours and alpha), interlaced or not, with the
// iCCP profile, the eXIf block and the XMP packet of the chunks before the pixels.
//
// libpng reports errors by longjmp. Each libpng call runs inside a phase function whose frame
// holds no object with a destructor, so a jump never skips one.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "imageio/detail/decoders.h"

namespace imageio::detail::png_decoder {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ByteSpan bytes;
  std::size_t at = 0;
  // The largest single allocation libpng may make: it sizes a chunk's buffer by the length the
  // chunk claims, before reading it, so a file of a few bytes could otherwise ask for 2 GiB.
  std::size_t alloc_cap = 0;
  char error[256] = {};

  ~Reader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

void on_error(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  std::snprintf(r->error, sizeof r->error, "%s", message ? message : "PNG error");
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Refused allocations come back to libpng as failures: of a chunk's buffer, the chunk is
// skipped; of anything it cannot do without, "out of memory".
png_voidp on_malloc(png_structp png, png_alloc_size_t size) {
  const auto* r = static_cast<const Reader*>(png_get_mem_ptr(png));
  if (size > r->alloc_cap) return nullptr;
  return std::malloc(size);
}

void on_free(png_structp, png_voidp p) {
  std::free(p);
}

void on_read(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (r->bytes.size() - r->at < length) png_error(png, "PNG data is cut short");
  std::memcpy(out, r->bytes.data() + r->at, length);
  r->at += length;
}

// Reads the chunks before the pixels.
bool read_info(Reader* r) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_read_info(r->png, r->info);
  return true;
}

// Asks for 8- or 16-bit samples of grey or RGB, alpha from tRNS, interlacing undone.
bool set_transforms(Reader* r, int* passes) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  const int colour = png_get_color_type(r->png, r->info);
  const int depth = png_get_bit_depth(r->png, r->info);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r->png);
  if (png_get_valid(r->png, r->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r->png);
  if (depth == 16) png_set_swap(r->png);  // the samples become native (little-endian) words
  *passes = png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);
  return true;
}

bool read_rows(Reader* r, png_bytepp rows) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_read_image(r->png, rows);
  return true;
}

ImageError failure_of(const Reader& r) {
  const std::string_view text = r.error;
  if (text.find("memory") != std::string_view::npos)
    return image_error_from_codec({CodecFailure::Kind::Limits, std::string(text)});
  return image_error_from_codec({CodecFailure::Kind::Decoding, std::string(text)});
}

base::Result<void, ImageError> open(Reader& r, ByteSpan bytes, const DecodeLimits& limits) {
  r.bytes = bytes;
  // Chunks up to just above the metadata limit (which keeps a block of exactly that length),
  // rows of the widest picture the limits allow, with room for libpng's own padding.
  const std::uint64_t chunk_max = limits.max_metadata_bytes + 4096;
  const std::uint64_t row_max = std::uint64_t{limits.max_width} * 8 * 2 + 65536;
  r.alloc_cap =
      static_cast<std::size_t>(std::min<std::uint64_t>(std::max(chunk_max, row_max), PNG_SIZE_MAX));
  r.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &r, on_error, on_warning, &r, on_malloc,
                                   on_free);
  if (r.png) r.info = png_create_info_struct(r.png);
  if (!r.png || !r.info) return base::fail(ImageError::too_large("decoder limits"));
  png_set_read_fn(r.png, &r, on_read);
  // Our own limits speak first, so libpng's are set out of the way.
  png_set_user_limits(r.png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_chunk_malloc_max(
      r.png, static_cast<png_alloc_size_t>(std::min<std::uint64_t>(chunk_max, PNG_SIZE_MAX)));
  if (!read_info(&r)) return base::fail(failure_of(r));
  return {};
}

std::optional<Bytes> copy_block(const void* data, std::size_t size) {
  if (!data || size == 0) return std::nullopt;
  const auto* p = static_cast<const std::uint8_t*>(data);
  return Bytes(p, p + size);
}

ImageMetadata read_metadata(const Reader& r) {
  ImageMetadata m;
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profile_size = 0;
  if (png_get_iCCP(r.png, r.info, &name, &compression, &profile, &profile_size) == PNG_INFO_iCCP)
    m.icc_profile = copy_block(profile, profile_size);
  png_bytep exif = nullptr;
  png_uint_32 exif_size = 0;
  if (png_get_eXIf_1(r.png, r.info, &exif_size, &exif) == PNG_INFO_eXIf)
    m.exif = copy_block(exif, exif_size);
  png_textp texts = nullptr;
  const int count = png_get_text(r.png, r.info, &texts, nullptr);
  for (int i = 0; i < count; ++i) {
    if (texts[i].key && std::strcmp(texts[i].key, "XML:com.adobe.xmp") == 0) {
      const std::size_t length = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE
                                     ? texts[i].itxt_length
                                     : texts[i].text_length;
      m.xmp = copy_block(texts[i].text, length);
      break;
    }
  }
  return m;
}

std::optional<ColourType> colour_type_of(int colour, int depth, bool trns) {
  const bool wide = depth == 16;
  switch (colour) {
    case PNG_COLOR_TYPE_GRAY:
      return trns ? (wide ? ColourType::La16 : ColourType::La8)
                  : (wide ? ColourType::L16 : ColourType::L8);
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return wide ? ColourType::La16 : ColourType::La8;
    case PNG_COLOR_TYPE_RGB:
      return trns ? (wide ? ColourType::Rgba16 : ColourType::Rgba8)
                  : (wide ? ColourType::Rgb16 : ColourType::Rgb8);
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return wide ? ColourType::Rgba16 : ColourType::Rgba8;
    case PNG_COLOR_TYPE_PALETTE:
      return trns ? ColourType::Rgba8 : ColourType::Rgb8;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool sniff(ByteSpan bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

// Read from the chunks themselves: the IHDR fields, and a tRNS chunk before the pixels.
HeaderResult read_header(ByteSpan bytes) {
  if (!sniff(bytes) || bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0 ||
      be32(bytes.data() + 8) != 13)
    return base::fail(ImageError::damaged("PNG header is missing"));
  const std::uint8_t* ihdr = bytes.data() + 16;
  CodecHeader header{be32(ihdr), be32(ihdr + 4), ColourType::Rgb8};
  bool trns = false;
  for (std::size_t at = 33; bytes.size() - at >= 12;) {
    const std::uint32_t length = be32(bytes.data() + at);
    const std::uint8_t* type = bytes.data() + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
    if (std::memcmp(type, "tRNS", 4) == 0) trns = true;
    if ((bytes.size() - at - 12) < length) break;
    at += std::size_t{length} + 12;
  }
  const auto colour = colour_type_of(ihdr[9], ihdr[8], trns);
  if (!colour) return base::fail(ImageError::damaged("PNG colour type is unknown"));
  header.colour = *colour;
  return header;
}

PictureResult decode(ByteSpan bytes, const CodecRequest& request) {
  const DecodeLimits& limits = request.limits;
  // The IHDR read by hand first: a size the limits refuse (a side of 0 included, which libpng
  // would report in words of its own) never reaches libpng.
  if (const auto claimed = read_header(bytes)) {
    if (auto ok = check_header(*claimed, limits); !ok) return base::fail(ok.error());
  }
  Reader r;
  if (auto ok = open(r, bytes, limits); !ok) return base::fail(ok.error());

  const std::uint32_t width = png_get_image_width(r.png, r.info);
  const std::uint32_t height = png_get_image_height(r.png, r.info);
  const auto colour =
      colour_type_of(png_get_color_type(r.png, r.info), png_get_bit_depth(r.png, r.info),
                     png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0);
  if (!colour) return base::fail(ImageError::damaged("PNG colour type is unknown"));
  const CodecHeader header{width, height, *colour};
  if (auto ok = check_header(header, limits); !ok) return base::fail(ok.error());
  // Deflate expands at most 1,032 to 1: rows the IDAT data cannot hold are not worth a buffer.
  const std::uint64_t stored_row =
      (std::uint64_t{width} * png_get_channels(r.png, r.info) * png_get_bit_depth(r.png, r.info) +
       7) /
          8 +
      1;
  if (auto ok = check_claim(saturating_mul(std::uint64_t{width} * height, bytes_per_pixel(*colour)),
                            saturating_mul(stored_row, height) / 1032, bytes.size());
      !ok)
    return base::fail(ok.error());
  if (auto ok = admit(header, request); !ok) return base::fail(ok.error());

  ImageMetadata metadata = read_metadata(r);
  int passes = 1;
  if (!set_transforms(&r, &passes)) return base::fail(failure_of(r));

  const ColourLayout layout = layout_of(*colour);
  const std::uint64_t row_bytes =
      std::uint64_t{width} * layout.channels * bytes_per_sample(layout.kind);
  if (png_get_rowbytes(r.png, r.info) != row_bytes ||
      png_get_channels(r.png, r.info) != layout.channels)
    return base::fail(ImageError::damaged("PNG rows do not match the picture's size"));

  auto buffer = alloc_pixels(*colour, width, height, request);
  if (!buffer) return base::fail(buffer.error());
  std::vector<png_bytep> rows;
  try {
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  }
  auto* base_ptr = reinterpret_cast<png_bytep>(buffer->samples.bytes().data());
  for (std::uint32_t y = 0; y < height; ++y) rows[y] = base_ptr + y * row_bytes;
  if (!read_rows(&r, rows.data())) return base::fail(failure_of(r));

  CodecPicture picture;
  picture.pixels = std::move(*buffer);
  picture.metadata = std::move(metadata);
  picture.full_width = width;
  picture.full_height = height;
  return picture;
}

}  // namespace imageio::detail::png_decoder
