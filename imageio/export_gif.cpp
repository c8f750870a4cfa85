// GIF output through giflib: one frame of at most 256 colours, grey widened to RGB. A picture
// of few enough colours keeps them exactly; any other gets its palette from NeuQuant. Pixels
// whose alpha is 0 take a palette entry of their own, the transparent one; all others are opaque.
#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "imageio/detail/export_codecs.h"

namespace imageio::detail {

namespace {

// GIF stores its sides as 16-bit numbers.
constexpr std::uint32_t kMaxSide = 65535;

// Reached from giflib through UserData, so it has to outlive the open GifFileType.
struct Sink {
  Bytes out;
  bool failed = false;
};

// Exceptions must not pass through giflib's C code, so running out of memory is noted in the sink
// and reported as 0 bytes written, which giflib takes for a failed write.
int on_write(GifFileType* gif, const GifByteType* data, int length) {
  auto* s = static_cast<Sink*>(gif->UserData);
  if (length <= 0) return 0;
  try {
    s->out.insert(s->out.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    s->failed = true;
    return 0;
  }
  return length;
}

ImageError failure_of(const Sink& sink, int code) {
  // Tested first because giflib knows only that a write fell short, not that memory ran out.
  if (sink.failed) return image_error_from_codec({CodecFailure::Kind::Limits, "out of memory"});
  const char* text = GifErrorString(code);
  return image_error_from_codec({CodecFailure::Kind::Io, text ? text : "GIF error"});
}

struct MapFree {
  void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};

// The distinct colours of the opaque pixels, sorted, when there are at most `limit` of them.
std::optional<std::vector<std::uint32_t>> few_colours(std::span<const std::uint8_t> rgb,
                                                      std::size_t limit) {
  // One bit for each 24-bit colour, 2 MiB in all, whatever the picture's size. Colour 0x000141
  // (321) is bit 1 of word 5.
  std::vector<std::uint64_t> seen((std::size_t{1} << 24) / 64);
  std::vector<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 <= rgb.size(); i += 3) {
    const std::uint32_t c =
        std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
    std::uint64_t& word = seen[c >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (c & 63);
    if (word & bit) continue;
    word |= bit;
    // Tested only for a colour not seen before, so exactly `limit` colours still succeed and the
    // next new one ends the search.
    if (colours.size() == limit) return std::nullopt;
    colours.push_back(c);
  }
  // encode_gif finds indices by binary search, which needs this order.
  std::sort(colours.begin(), colours.end());
  return colours;
}

}  // namespace

EncodeResult encode_gif(const PixelBuffer& pixels) {
  if (pixels.width == 0 || pixels.height == 0)
    return base::fail(
        image_error_from_codec({CodecFailure::Kind::Parameter, "the image has no pixels"}));
  if (pixels.width > kMaxSide || pixels.height > kMaxSide)
    return base::fail(image_error_from_codec(
        {CodecFailure::Kind::Parameter, "GIF sides are at most 65535 pixels"}));
  // Alpha is always asked for, so the result has 4 bytes a pixel; a picture without alpha gets 255
  // throughout.
  auto rgba = convert_pixels(pixels, {false, true, false, true});
  if (!rgba) return base::fail(rgba.error());
  const std::size_t count = std::size_t{pixels.width} * pixels.height;
  const std::uint8_t* p = rgba->bytes.data();

  std::vector<std::uint8_t> opaque;  // RGB of the opaque pixels, in picture order
  opaque.reserve(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    // Alpha is judged after rounding to 8 bits: 0.001 becomes 0 and is transparent, 0.002 becomes
    // 1 and counts as opaque.
    if (p[i * 4 + 3] != 0) opaque.insert(opaque.end(), p + i * 4, p + i * 4 + 3);
  }
  const bool transparent = opaque.size() / 3 < count;
  // One of the 256 entries is set aside when there is a transparent pixel.
  const int colours = transparent ? 255 : 256;

  std::vector<std::uint8_t> palette;  // 3 bytes an entry
  std::vector<std::uint8_t> opaque_indices(opaque.size() / 3);
  // A fully transparent picture also takes this branch, with an empty list: the palette has no
  // colours and the transparent index is 0.
  if (const auto exact = few_colours(opaque, std::size_t(colours))) {
    for (const std::uint32_t c : *exact) {
      palette.insert(palette.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    }
    for (std::size_t i = 0; i < opaque_indices.size(); ++i) {
      const std::uint8_t* q = opaque.data() + i * 3;
      const std::uint32_t c = std::uint32_t{q[0]} << 16 | std::uint32_t{q[1]} << 8 | q[2];
      // The list holds every opaque colour, so the search lands on the colour itself.
      opaque_indices[i] = static_cast<std::uint8_t>(
          std::lower_bound(exact->begin(), exact->end(), c) - exact->begin());
    }
  } else {
    palette = neuquant(opaque, colours, opaque_indices);
  }
  const int used = static_cast<int>(palette.size() / 3);
  const int transparent_index = used;  // the entry after the colours
  std::vector<std::uint8_t> indices(count);
  // k moves only on opaque pixels, matching the order in which they were gathered above.
  for (std::size_t i = 0, k = 0; i < count; ++i)
    indices[i] =
        p[i * 4 + 3] != 0 ? opaque_indices[k++] : static_cast<std::uint8_t>(transparent_index);

  // GIF palettes hold a power of two entries, at least 2.
  const int needed = used + (transparent ? 1 : 0);
  // Five colours and a transparent entry need 6 and get 8. giflib refuses a map whose size is not
  // a power of two; the spare entries and the transparent one stay black.
  int size = 2;
  while (size < needed) size *= 2;
  std::vector<GifColorType> entries(std::size_t(size), GifColorType{0, 0, 0});
  for (int i = 0; i < used; ++i)
    entries[std::size_t(i)] = {palette[std::size_t(i) * 3], palette[std::size_t(i) * 3 + 1],
                               palette[std::size_t(i) * 3 + 2]};
  const std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(size, entries.data()));
  if (!map)
    return base::fail(image_error_from_codec({CodecFailure::Kind::Limits, "out of memory"}));

  Sink sink;
  sink.out = output_with_room(count + count / 4 + 1024);
  int error = 0;
  GifFileType* gif = EGifOpen(&sink, on_write, &error);
  if (!gif) return base::fail(failure_of(sink, error));
  // Closing ends the use of the handle, so it is cleared. With keep false, the error that led here
  // is not replaced by one from closing.
  auto close = [&](bool keep) {
    int close_error = 0;
    const bool closed = EGifCloseFile(gif, &close_error) == GIF_OK;
    gif = nullptr;
    if (keep && !closed) error = close_error;
    return closed;
  };
  // Has to precede the screen descriptor, which writes the version into the file header.
  // Transparency needs the GIF89a extension.
  EGifSetGifVersion(gif, transparent);
  bool ok =
      EGifPutScreenDesc(gif, int(pixels.width), int(pixels.height), 8, 0, map.get()) == GIF_OK;
  // The graphics control extension applies to the image that follows, so it goes before the image
  // descriptor.
  if (ok && transparent) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = 0;
    control.TransparentColor = transparent_index;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
  }
  ok = ok &&
       EGifPutImageDesc(gif, 0, 0, int(pixels.width), int(pixels.height), false, nullptr) == GIF_OK;
  for (std::uint32_t y = 0; ok && y < pixels.height; ++y)
    ok = EGifPutLine(gif, indices.data() + std::size_t{y} * pixels.width, int(pixels.width)) ==
         GIF_OK;
  if (!ok) {
    // Read before closing, which frees the structure holding it.
    error = gif->Error;
    close(false);
    return base::fail(failure_of(sink, error));
  }
  // Closing writes the end of the file, so a failure here also means there is no complete GIF to
  // return.
  if (!close(true)) return base::fail(failure_of(sink, error));
  return std::move(sink.out);
}

}  // namespace imageio::detail
