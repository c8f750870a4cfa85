// Lossless WebP output through libwebp (VP8L), grey widened to RGB, alpha kept; the colour
// values under fully transparent pixels are kept too, so the file gives back every sample.
// With an ICC profile or an EXIF block the extended container is written around libwebp's
// VP8L chunk: "VP8X", "ICCP", "VP8L", "EXIF".
#include <webp/encode.h>

#include <cstring>
#include <string_view>

#include "imageio/detail/export_codecs.h"

namespace imageio::detail {

namespace {

constexpr std::uint32_t kMaxSide = 16384;  // the lossless format's 14-bit sizes
// Rows are converted in bands of this many. A height of 100 takes two passes, of 64 and 36 rows.
constexpr std::uint32_t kBandRows = 64;

// Returns string literals, so the caller has nothing to free. Codes without a case of their own
// fall to the general text.
const char* text_of(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return "out of memory for the bitstream";
    case VP8_ENC_ERROR_NULL_PARAMETER:
      return "missing parameter";
    case VP8_ENC_ERROR_INVALID_CONFIGURATION:
      return "invalid configuration";
    case VP8_ENC_ERROR_BAD_DIMENSION:
      return "bad picture dimensions";
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
      return "partition too large";
    case VP8_ENC_ERROR_PARTITION_OVERFLOW:
      return "partition too large";
    case VP8_ENC_ERROR_BAD_WRITE:
      return "write failed";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
      return "file too large";
    case VP8_ENC_ERROR_USER_ABORT:
      return "stopped";
    default:
      return "encoding failed";
  }
}

// The two memory errors are reported as Limits, so a caller can tell a shortage of resources from
// an encoder that refused the picture.
ImageError failure_of(WebPEncodingError error) {
  const bool memory =
      error == VP8_ENC_ERROR_OUT_OF_MEMORY || error == VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY;
  return image_error_from_codec(
      {memory ? CodecFailure::Kind::Limits : CodecFailure::Kind::Encoding, text_of(error)});
}

// Ties both libwebp objects to a scope, so that each early return in encode_webp frees them.
// Copying is deleted because two copies would free the same buffers.
struct Encoding {
  WebPPicture picture;
  WebPMemoryWriter writer;
  Encoding() {
    WebPPictureInit(&picture);
    WebPMemoryWriterInit(&writer);
  }
  ~Encoding() {
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
  }
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;
};

// Writes the low 32 bits, lowest byte first; higher bits are dropped, so callers must keep sizes
// within 32 bits.
void put_le32(Bytes& out, std::uint64_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_le24(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 3; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The length field holds the size without the padding. With 5 bytes of data it says 5, and a zero
// follows so that the next chunk starts at an even offset: 14 bytes in all.
void put_chunk(Bytes& out, std::string_view tag, const std::uint8_t* data, std::size_t size) {
  out.insert(out.end(), tag.begin(), tag.end());
  put_le32(out, size);
  out.insert(out.end(), data, data + size);
  if (size % 2 != 0) out.push_back(0);
}

// The payload of the "VP8L" chunk in libwebp's simple container.
std::optional<std::span<const std::uint8_t>> vp8l_payload(std::span<const std::uint8_t> file) {
  // The tag sits at byte 12, its length at 16 and the payload at 20. The size test comes first,
  // which keeps these reads in bounds and the subtraction below from wrapping.
  if (file.size() < 20 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WEBP", 4) != 0 || std::memcmp(file.data() + 12, "VP8L", 4) != 0)
    return std::nullopt;
  const std::size_t size = le32(file.data() + 16);
  if (size > file.size() - 20) return std::nullopt;
  // A view into the given file, without a copy and without the padding byte.
  return file.subspan(20, size);
}

}  // namespace

EncodeResult encode_webp(const PixelBuffer& pixels, const EncodeOptions& options) {
  if (pixels.width == 0 || pixels.height == 0 || pixels.width > kMaxSide ||
      pixels.height > kMaxSide)
    return base::fail(ImageError::write_failed("WebP sides must be 1 to 16384 pixels"));
  const bool has_icc = options.icc_profile && !options.icc_profile->empty();
  const std::optional<Bytes> exif = exif_to_embed(options.exif);
  // RIFF sizes are 32-bit: the profile and the block must leave room for the rest.
  constexpr std::uint64_t kMaxChunk = UINT32_MAX / 4;
  if ((has_icc && options.icc_profile->size() > kMaxChunk) || (exif && exif->size() > kMaxChunk))
    return base::fail(ImageError::write_failed("the metadata is too long for a WebP file"));

  const Conversion conversion{false, pixels.has_alpha, false, true};
  auto bands = RowBands::make(pixels, conversion, kBandRows);
  if (!bands) return base::fail(bands.error());

  WebPConfig config;
  if (!WebPConfigInit(&config)) return base::fail(failure_of(VP8_ENC_ERROR_INVALID_CONFIGURATION));
  config.lossless = 1;
  config.exact = 1;
  config.thread_level = 1;

  Encoding e;
  // WebPPictureAlloc picks the ARGB or the YUV planes by this flag and sizes them by width and
  // height, so all three must be set before it runs.
  e.picture.use_argb = 1;
  e.picture.width = static_cast<int>(pixels.width);
  e.picture.height = static_cast<int>(pixels.height);
  if (!WebPPictureAlloc(&e.picture)) return base::fail(failure_of(e.picture.error_code));
  const bool alpha = pixels.has_alpha;
  // Bytes per pixel in the converted rows; it must agree with the alpha choice given to the
  // conversion above.
  const std::size_t step = alpha ? 4 : 3;
  for (std::uint32_t first = 0; first < pixels.height; first += kBandRows) {
    const std::uint32_t count = std::min(kBandRows, pixels.height - first);
    const std::uint8_t* rows = bands->rows(first, count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* p = rows + std::size_t{i} * bands->row_bytes();
      // argb_stride counts pixels, not bytes, and may differ from the width, so each row's start
      // is computed afresh.
      std::uint32_t* argb =
          e.picture.argb + std::size_t(first + i) * std::size_t(e.picture.argb_stride);
      for (std::uint32_t x = 0; x < pixels.width; ++x, p += step) {
        const std::uint32_t a = alpha ? p[3] : 0xFFu;
        // One 32-bit word per pixel with alpha on top: R, G, B of 10, 20, 30 without alpha gives
        // 0xFF0A141E.
        argb[x] = a << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
      }
    }
  }
  // WebPMemoryWrite appends to the writer that custom_ptr points to, so both must be set before
  // WebPEncode.
  e.picture.writer = WebPMemoryWrite;
  e.picture.custom_ptr = &e.writer;
  if (!WebPEncode(&config, &e.picture)) return base::fail(failure_of(e.picture.error_code));

  // Borrows the writer's memory, which e frees on return; the results are therefore copies.
  const std::span<const std::uint8_t> simple(e.writer.mem, e.writer.size);
  if (!has_icc && !exif) return Bytes(simple.begin(), simple.end());

  const auto vp8l = vp8l_payload(simple);
  if (!vp8l) return base::fail(failure_of(VP8_ENC_ERROR_BAD_WRITE));
  // Beyond the simple file and the metadata, the additions are at most 36 bytes: 18 for VP8X, and
  // a header of 8 plus one padding byte for each metadata chunk.
  Bytes out = output_with_room(simple.size() + 64 + (has_icc ? options.icc_profile->size() : 0) +
                               (exif ? exif->size() : 0));
  out.insert(out.end(), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'});
  std::uint8_t vp8x[10] = {};
  // A profile and alpha without EXIF give 0x30. Bytes 1 to 3 stay zero.
  vp8x[0] =
      static_cast<std::uint8_t>((has_icc ? 0x20 : 0) | (alpha ? 0x10 : 0) | (exif ? 0x08 : 0));
  Bytes sizes;
  // The canvas is stored as size minus one in 24 bits: a width of 640 becomes 639, bytes 7F 02 00.
  put_le24(sizes, pixels.width - 1);
  put_le24(sizes, pixels.height - 1);
  std::memcpy(vp8x + 4, sizes.data(), 6);
  put_chunk(out, "VP8X", vp8x, sizeof vp8x);
  if (has_icc) put_chunk(out, "ICCP", options.icc_profile->data(), options.icc_profile->size());
  put_chunk(out, "VP8L", vp8l->data(), vp8l->size());
  if (exif) put_chunk(out, "EXIF", exif->data(), exif->size());
  // The RIFF size leaves out the tag and the size field itself, and is known only now, so it
  // replaces the four zeros written at the start.
  const std::uint64_t riff = out.size() - 8;
  for (int i = 0; i < 4; ++i) out[4 + std::size_t(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
  return out;
}

}  // namespace imageio::detail
