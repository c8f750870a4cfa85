// Radiance HDR (RGBE) pictures: a text header, a resolution line, then scanlines of shared-
// exponent pixels, each either run-length coded per channel or stored flat (with the old runs).
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "imageio/detail/decoders.h"

namespace imageio::detail::hdr_decoder {

namespace {

// A header line longer than this is not a Radiance header.
constexpr std::size_t kMaxLine = 4096;

struct Layout {
  CodecHeader header;
  std::size_t data_offset = 0;
};

ImageError damaged(const char* text) {
  return ImageError::damaged(text);
}

// The next line from `at` (without its line break); none when no break follows in time.
std::optional<std::string_view> next_line(ByteSpan bytes, std::size_t& at) {
  const std::size_t start = at;
  const std::size_t stop = std::min(bytes.size(), start + kMaxLine + 1);
  for (std::size_t i = start; i < stop; ++i) {
    if (bytes[i] == '\n') {
      at = i + 1;
      return std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, i - start);
    }
  }
  return std::nullopt;
}

// A decimal count of 1 to 9 digits (enough for any side the limits allow) at `text`.
std::optional<std::uint32_t> read_count(std::string_view& text) {
  std::size_t n = 0;
  std::uint32_t value = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
    if (n == 9) return std::nullopt;
    value = value * 10 + std::uint32_t(text[n] - '0');
    ++n;
  }
  if (n == 0) return std::nullopt;
  text.remove_prefix(n);
  return value;
}

bool eat(std::string_view& text, std::string_view word) {
  if (text.substr(0, word.size()) != word) return false;
  text.remove_prefix(word.size());
  return true;
}

base::Result<Layout, ImageError> read_layout(ByteSpan bytes) {
  std::size_t at = 0;
  const auto first = next_line(bytes, at);
  if (!first || !(first->starts_with("#?RADIANCE") || first->starts_with("#?RGBE")))
    return base::fail(damaged("not a Radiance HDR header"));
  for (;;) {
    const auto line = next_line(bytes, at);
    if (!line) return base::fail(damaged("Radiance HDR header is cut short"));
    if (line->empty()) break;
    if (line->starts_with("FORMAT=")) {
      std::string_view format = line->substr(7);
      while (!format.empty() && (format.back() == ' ' || format.back() == '\r'))
        format.remove_suffix(1);
      // XYZE pictures need a conversion the codec does not make.
      if (format != "32-bit_rle_rgbe") return base::fail(ImageError::unsupported());
    }
  }
  auto line = next_line(bytes, at);
  if (!line) return base::fail(damaged("Radiance HDR resolution is missing"));
  std::string_view res = *line;
  // Only the standard order (rows from the top, columns from the left) is read.
  if (!eat(res, "-Y ")) return base::fail(ImageError::unsupported());
  const auto height = read_count(res);
  if (!height || !eat(res, " +X "))
    return base::fail(damaged("Radiance HDR resolution is unreadable"));
  const auto width = read_count(res);
  if (!width) return base::fail(damaged("Radiance HDR resolution is unreadable"));
  Layout l;
  l.header = {*width, *height, ColourType::Rgb32F};
  l.data_offset = at;
  return l;
}

// One scanline of `w` RGBE pixels into `rgbe` (4 bytes a pixel). `at` moves past it.
bool read_scanline(ByteSpan bytes, std::size_t& at, std::uint32_t w, std::uint8_t* rgbe) {
  const std::size_t size = bytes.size();
  const std::uint8_t* d = bytes.data();
  if (w >= 8 && w < 32768 && size - at >= 4 && d[at] == 2 && d[at + 1] == 2 &&
      (d[at + 2] & 0x80) == 0) {
    if ((std::uint32_t{d[at + 2]} << 8 | d[at + 3]) != w) return false;
    at += 4;
    // Four runs of channel bytes, each `w` long.
    for (std::uint32_t c = 0; c < 4; ++c) {
      std::uint32_t x = 0;
      while (x < w) {
        if (at >= size) return false;
        std::uint32_t count = d[at++];
        if (count > 128) {
          count -= 128;
          if (count > w - x || at >= size) return false;
          const std::uint8_t v = d[at++];
          for (std::uint32_t k = 0; k < count; ++k) rgbe[(x + k) * 4 + c] = v;
        } else {
          if (count == 0 || count > w - x || size - at < count) return false;
          for (std::uint32_t k = 0; k < count; ++k) rgbe[(x + k) * 4 + c] = d[at + k];
          at += count;
        }
        x += count;
      }
    }
    return true;
  }
  // Flat pixels, where 1 1 1 n repeats the pixel before n times (shifted by 8 bits for each
  // such pixel in a row).
  std::uint32_t x = 0;
  std::uint32_t shift = 0;
  while (x < w) {
    if (size - at < 4) return false;
    const std::uint8_t* p = d + at;
    at += 4;
    if (p[0] == 1 && p[1] == 1 && p[2] == 1) {
      if (x == 0 || shift > 24) return false;
      const std::uint64_t count = std::uint64_t{p[3]} << shift;
      if (count > w - x) return false;
      for (std::uint64_t k = 0; k < count; ++k)
        std::memcpy(rgbe + (x + k) * 4, rgbe + (x - 1) * 4, 4);
      x += static_cast<std::uint32_t>(count);
      shift += 8;
    } else {
      std::memcpy(rgbe + x * 4, p, 4);
      ++x;
      shift = 0;
    }
  }
  return true;
}

}  // namespace

bool sniff(ByteSpan bytes) {
  return starts_with(bytes, "#?RADIANCE") || starts_with(bytes, "#?RGBE");
}

HeaderResult read_header(ByteSpan bytes) {
  auto layout = read_layout(bytes);
  if (!layout) return base::fail(layout.error());
  return layout->header;
}

PictureResult decode(ByteSpan bytes, const CodecRequest& request) {
  auto parsed = read_layout(bytes);
  if (!parsed) return base::fail(parsed.error());
  const CodecHeader& header = parsed->header;
  // The old run-length form repeats a pixel up to 2^32 times in 16 bytes: only the budget
  // bounds what a header claims.
  if (auto ok = admit(header, request); !ok) return base::fail(ok.error());
  auto buffer = alloc_pixels(header.colour, header.width, header.height, request);
  if (!buffer) return base::fail(buffer.error());

  const std::uint32_t w = header.width;
  std::vector<std::uint8_t> rgbe;
  try {
    rgbe.resize(std::size_t{w} * 4);
  } catch (const std::bad_alloc&) {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  }
  // The exponent's scale per value of e: 2^(e − 136), so that (v + 0.5) × scale is the
  // channel, as Radiance itself reads its pixels; e = 0 is black.
  float scale[256];
  scale[0] = 0.0f;
  for (int e = 1; e < 256; ++e) scale[e] = std::ldexp(1.0f, e - 136);

  float* out = buffer->samples.f32().data();
  std::size_t at = parsed->data_offset;
  for (std::uint32_t y = 0; y < header.height; ++y) {
    if (!read_scanline(bytes, at, w, rgbe.data()))
      return base::fail(damaged("Radiance HDR scanline is damaged or cut short"));
    float* row = out + std::size_t{y} * w * 3;
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint8_t* p = &rgbe[std::size_t{x} * 4];
      const float s = scale[p[3]];
      const float half = p[3] == 0 ? 0.0f : 0.5f;
      row[x * 3 + 0] = (p[0] + half) * s;
      row[x * 3 + 1] = (p[1] + half) * s;
      row[x * 3 + 2] = (p[2] + half) * s;
    }
  }

  CodecPicture picture;
  picture.pixels = std::move(*buffer);
  picture.full_width = w;
  picture.full_height = header.height;
  return picture;
}

}  // namespace imageio::detail::hdr_decoder
