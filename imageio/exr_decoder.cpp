// OpenEXR through the OpenEXR library's RGBA interface (scanline or tiled, any compression,
// luminance and chroma files converted to RGB), first part only, as 32-bit float RGB or RGBA.
// The header is read here first, so that a picture the limits refuse never reaches the
// library, whose line and tile tables grow with the claimed size.
#include <Imath/ImathBox.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfRgbaFile.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "imageio/detail/decoders.h"

namespace imageio::detail::exr_decoder {

namespace {

constexpr std::uint8_t kMagic[4] = {0x76, 0x2F, 0x31, 0x01};
// The flags share one 32-bit word with the format version, which takes the low byte.
constexpr std::uint32_t kTiledFlag = 0x200;
constexpr std::uint32_t kLongNamesFlag = 0x400;
constexpr std::uint32_t kDeepFlag = 0x800;
// Pixels converted at a time (at most 64 rows): the library's half-float copy stays small.
constexpr std::uint32_t kBandPixels = 1 << 18;
constexpr std::uint32_t kMaxBandRows = 64;

// What the header walk finds. The window's bounds are inclusive, so the defaults of 0 and -1
// describe an empty one; tiles stays 0 for scanline files.
struct Layout {
  CodecHeader header;
  std::int32_t min_x = 0, min_y = 0, max_x = -1, max_y = -1;
  std::uint64_t tiles = 0;  // tiles of the full-resolution level, when tiled
};

ImageError damaged(const char* text) {
  return ImageError::damaged(text);
}

// A zero-terminated name of at most `max` characters at `at`.
std::optional<std::string_view> read_name(ByteSpan bytes, std::size_t& at, std::size_t max) {
  const std::size_t start = at;
  // The bound is inclusive to leave room for the terminator: with a max of 31, the zero may be the
  // 32nd byte.
  while (at < bytes.size() && at - start <= max) {
    if (bytes[at] == 0) {
      ++at;
      // The view points into the input and must not outlive it. An empty name is a valid result,
      // distinct from nullopt, and ends a list for the callers.
      return std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, at - 1 - start);
    }
    ++at;
  }
  return std::nullopt;
}

// Walks the attributes (name, type, 32-bit size, value) up to an empty name. Those it doesn't
// know, or whose type or size doesn't fit, are stepped over by their size; if the window is
// repeated, the last one counts.
base::Result<Layout, ImageError> read_layout(ByteSpan bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return base::fail(damaged("not an OpenEXR file"));
  const std::uint32_t version = le32(bytes.data() + 4);
  if ((version & 0xFF) != 2) return base::fail(ImageError::unsupported());
  if (version & kDeepFlag) return base::fail(ImageError::unsupported());
  const std::size_t max_name = (version & kLongNamesFlag) ? 255 : 31;
  Layout l;
  bool window = false, alpha = false, tile_sizes = false;
  std::uint32_t tile_w = 0, tile_h = 0;
  std::size_t at = 8;
  for (;;) {
    const auto name = read_name(bytes, at, max_name);
    if (!name) return base::fail(damaged("OpenEXR header is cut short"));
    if (name->empty()) break;
    const auto type = read_name(bytes, at, max_name);
    if (!type || bytes.size() - at < 4) return base::fail(damaged("OpenEXR header is cut short"));
    const std::uint32_t size = le32(bytes.data() + at);
    at += 4;
    // Compares with what remains rather than adding to the offset, so a huge size can't wrap.
    // After this test the whole value is in bounds.
    if (bytes.size() - at < size) return base::fail(damaged("OpenEXR header is cut short"));
    const std::uint8_t* value = bytes.data() + at;
    if (*name == "dataWindow" && *type == "box2i" && size == 16) {
      l.min_x = static_cast<std::int32_t>(le32(value));
      l.min_y = static_cast<std::int32_t>(le32(value + 4));
      l.max_x = static_cast<std::int32_t>(le32(value + 8));
      l.max_y = static_cast<std::int32_t>(le32(value + 12));
      window = true;
    } else if (*name == "channels" && *type == "chlist") {
      // Entries: name, then 16 bytes of type, linearity and sampling.
      std::size_t c = at;
      const std::size_t end = at + size;
      while (c < end) {
        // Cutting the span at the attribute's end keeps a channel name without a terminator from
        // running into the next attribute.
        const auto channel = read_name(bytes.first(end), c, 255);
        if (!channel || channel->empty()) break;
        // Only the exact name counts; a layer's channel such as "diffuse.A" does not make the
        // picture RGBA.
        if (*channel == "A") alpha = true;
        // This may step past the end when the last entry is cut short; the loop condition then
        // stops the walk.
        c += 16;
      }
    } else if (*name == "tiles" && *type == "tiledesc" && size == 9) {
      tile_w = le32(value);
      tile_h = le32(value + 4);
      tile_sizes = true;
    }
    at += size;
  }
  if (!window) return base::fail(damaged("OpenEXR header has no data window"));
  // Computed in 64 bits, as the extremes of the 32-bit range would overflow. Bounds of 10 and 1929
  // give 1920; an inverted window gives zero or less, which the clamp turns into 0.
  const std::int64_t w = std::int64_t{l.max_x} - l.min_x + 1;
  const std::int64_t h = std::int64_t{l.max_y} - l.min_y + 1;
  l.header.width = static_cast<std::uint32_t>(std::clamp<std::int64_t>(w, 0, UINT32_MAX));
  l.header.height = static_cast<std::uint32_t>(std::clamp<std::int64_t>(h, 0, UINT32_MAX));
  l.header.colour = alpha ? ColourType::Rgba32F : ColourType::Rgb32F;
  if (version & kTiledFlag) {
    if (!tile_sizes || tile_w == 0 || tile_h == 0)
      return base::fail(damaged("OpenEXR tiles have no size"));
    l.tiles = std::uint64_t{ceil_div(l.header.width, tile_w)} * ceil_div(l.header.height, tile_h);
  }
  return l;
}

// The input bytes as a memory-mapped OpenEXR stream.
class MemoryStream final : public Imf::IStream {
 public:
  // Keeps a view only: the bytes must outlive the stream.
  explicit MemoryStream(ByteSpan bytes) : Imf::IStream("memory"), bytes_(bytes) {}

  // Makes the library ask for pointers through readMemoryMapped where it can, instead of having
  // the data copied out by read.
  bool isMemoryMapped() const override { return true; }

  bool read(char c[], int n) override {
    // When the position is past the end the subtraction wraps to a large number, so the second
    // test is what catches that case.
    if (n < 0 || bytes_.size() - at_ < std::size_t(n) || at_ > bytes_.size())
      throw std::runtime_error("OpenEXR data is cut short");
    std::memcpy(c, bytes_.data() + at_, std::size_t(n));
    at_ += std::size_t(n);
    // The result tells the library whether any bytes are left, not whether this read succeeded;
    // failure is an exception.
    return at_ < bytes_.size();
  }

  char* readMemoryMapped(int n) override {
    if (n < 0 || at_ > bytes_.size() || bytes_.size() - at_ < std::size_t(n))
      throw std::runtime_error("OpenEXR data is cut short");
    // The library only reads through the pointer.
    char* p = reinterpret_cast<char*>(const_cast<std::uint8_t*>(bytes_.data())) + at_;
    at_ += std::size_t(n);
    return p;
  }

  uint64_t tellg() override { return at_; }
  // Accepts any position. One past the end is noticed at the next read, which throws.
  void seekg(uint64_t pos) override { at_ = pos; }

 private:
  ByteSpan bytes_;
  std::uint64_t at_ = 0;
};

// Fills out, which must already have the size given in l. The width must not be zero, since the
// band height is found by dividing by it. Library errors leave as exceptions for decode to catch.
base::Result<void, ImageError> read_pixels(ByteSpan bytes, const Layout& l, PixelBuffer& out) {
  const std::uint32_t w = l.header.width, h = l.header.height;
  const std::uint32_t channels = out.channels();
  MemoryStream stream(bytes);
  // One thread: the caller decides what runs in parallel.
  Imf::RgbaInputFile file(stream, 0);
  // The buffers are sized from read_layout's window, while the library goes by its own reading of
  // the header. Both must agree before any pixel is read.
  const Imath::Box2i window = file.dataWindow();
  if (window.min.x != l.min_x || window.min.y != l.min_y || window.max.x != l.max_x ||
      window.max.y != l.max_y)
    return base::fail(damaged("OpenEXR data window is unreadable"));
  // A width of 6000 gives 43 rows, a width of 1000 would give 262 and is held to 64, and a width
  // above 262144 still gets one row.
  const std::uint32_t band_rows = std::clamp<std::uint32_t>(kBandPixels / w, 1, kMaxBandRows);
  std::vector<Imf::Rgba> band(std::size_t{w} * std::min(h, band_rows));
  float* dst = out.samples.f32().data();
  for (std::uint32_t y0 = 0; y0 < h; y0 += band_rows) {
    const std::uint32_t rows = std::min(band_rows, h - y0);
    // The library counts rows in data window coordinates: with min_y at -10, the band at y0 = 64
    // starts at row 54.
    const int first = l.min_y + static_cast<int>(y0);
    // The base pointer is shifted so that pixel (min_x, first) lands on band[0]. As first moves
    // with each band, it must be set again before each read. The strides, 1 and w, count pixels.
    file.setFrameBuffer(Imf::ComputeBasePointer(band.data(), Imath::V2i(l.min_x, first), w), 1, w);
    // Both row numbers are inclusive, hence the minus one.
    file.readPixels(first, first + static_cast<int>(rows) - 1);
    const std::size_t n = std::size_t{rows} * w;
    float* row = dst + std::size_t{y0} * w * channels;
    for (std::size_t i = 0; i < n; ++i) {
      // Half to float widening is exact, so no precision is lost here.
      row[i * channels + 0] = band[i].r;
      row[i * channels + 1] = band[i].g;
      row[i * channels + 2] = band[i].b;
      if (channels == 4) row[i * channels + 3] = band[i].a;
    }
  }
  return {};
}

}  // namespace

// Looks at the magic number alone; a file accepted here can still be refused by read_layout.
bool sniff(ByteSpan bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

// Parses without applying any limits; decode does that itself.
HeaderResult read_header(ByteSpan bytes) {
  auto layout = read_layout(bytes);
  if (!layout) return base::fail(layout.error());
  return layout->header;
}

// The order matters: the header, the limits and the tile estimate are all settled before the
// pixels are allocated and the library sees the file.
PictureResult decode(ByteSpan bytes, const CodecRequest& request) {
  const DecodeLimits& limits = request.limits;
  auto parsed = read_layout(bytes);
  if (!parsed) return base::fail(parsed.error());
  const Layout& l = *parsed;
  if (auto ok = check_header(l.header, limits); !ok) return base::fail(ok.error());
  // The library keeps an offset of 8 bytes per tile, for up to four times the tiles of the
  // full-resolution level over all levels.
  if (saturating_mul(l.tiles, 32) > limits.max_bytes)
    return base::fail(ImageError::too_large("decoder limits"));
  // The tile tables are counted here along with the picture: 12 tiles add 12 × 32 = 384 bytes.
  if (auto ok = admit(l.header, request, 1, saturating_mul(l.tiles, 32)); !ok)
    return base::fail(ok.error());
  auto buffer = alloc_pixels(l.header.colour, l.header.width, l.header.height, request);
  if (!buffer) return base::fail(buffer.error());
  // The library and MemoryStream report failure by throwing; nothing derived from std::exception
  // leaves this function from here. The bad_alloc handler must stand first, as the general one
  // would catch it too.
  try {
    if (auto ok = read_pixels(bytes, l, *buffer); !ok) return base::fail(ok.error());
  } catch (const std::bad_alloc&) {
    return base::fail(image_error_from_codec({CodecFailure::Kind::Limits, "out of memory"}));
  } catch (const std::exception& e) {
    return base::fail(image_error_from_codec({CodecFailure::Kind::Decoding, e.what()}));
  }
  CodecPicture picture;
  picture.pixels = std::move(*buffer);
  // Nothing is reduced while decoding, so the full size equals the size of the pixels.
  picture.full_width = l.header.width;
  picture.full_height = l.header.height;
  return picture;
}

}  // namespace imageio::detail::exr_decoder
