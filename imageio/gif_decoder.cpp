// GIF through giflib: the first picture, interlaced or not, on the part of the logical screen it
// covers: a screen larger than the picture paints nothing there, so it is never allocated. RGB,
// or RGBA when the picture's transparent index is used.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imageio/detail/decoders.h"

namespace imageio::detail::gif_decoder {

namespace {

// Decodes a GIF's first picture from memory by driving giflib through a read callback. Both
// read_header and decode wrap the bytes in a Gif, open it, walk the records to the first image
// descriptor and derive the size and colour type from it. Decode goes on to test that size against
// the limits and the input length, allocates the canvas and fills it row by row. The Gif methods
// share state and must run in that order: find_picture sets the transparent index, header sets the
// canvas origin, and read_picture needs both.
struct Source {
  ByteSpan bytes;
  // Stays at or below bytes.size(), since on_read advances it only by what was left; the
  // subtraction there relies on this.
  std::size_t at = 0;
};

// At the end of the data this returns fewer bytes than asked for, down to 0, which giflib treats
// as a failed read.
int on_read(GifFileType* gif, GifByteType* out, int length) {
  auto* s = static_cast<Source*>(gif->UserData);
  const std::size_t n =
      std::min<std::size_t>(length < 0 ? 0 : std::size_t(length), s->bytes.size() - s->at);
  std::memcpy(out, s->bytes.data() + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

// GifErrorString gives null for a code it does not know, hence the fallback text.
ImageError failure_of(int code) {
  const char* text = GifErrorString(code);
  const CodecFailure::Kind kind =
      code == D_GIF_ERR_NOT_ENOUGH_MEM ? CodecFailure::Kind::Limits : CodecFailure::Kind::Decoding;
  return image_error_from_codec({kind, text ? text : "GIF error"});
}

class Gif {
 public:
  explicit Gif(ByteSpan bytes) : source_{bytes} {}
  ~Gif() {
    int error = 0;
    // The handle is null when open failed or was never called. A close error has nowhere to go
    // from a destructor and is dropped.
    if (gif_) DGifCloseFile(gif_, &error);
  }
  // A copy would close the same handle twice, and giflib keeps the address of this object's
  // source_, so the object must stay where it was opened.
  Gif(const Gif&) = delete;
  Gif& operator=(const Gif&) = delete;

  base::Result<void, ImageError> open() {
    int error = 0;
    gif_ = DGifOpen(&source_, on_read, &error);
    if (!gif_) return base::fail(failure_of(error));
    return {};
  }

  // Reads records up to the first picture's descriptor, noting its transparent index.
  base::Result<void, ImageError> find_picture() {
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return base::fail(failure_of(gif_->Error));
      if (type == IMAGE_DESC_RECORD_TYPE) {
        if (DGifGetImageDesc(gif_) == GIF_ERROR) return base::fail(failure_of(gif_->Error));
        return {};
      }
      if (type == TERMINATE_RECORD_TYPE)
        return base::fail(ImageError::damaged("GIF holds no picture"));
      if (type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(gif_, &code, &ext) == GIF_ERROR)
          return base::fail(failure_of(gif_->Error));
        // ext[0] is the block's length, ext[1] its flags with the transparency bit lowest, and
        // ext[4] the transparent index. A later control block replaces an earlier one, also back
        // to -1.
        if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
          transparent_ = (ext[1] & 1) ? ext[4] : -1;
        // The remaining sub-blocks must be consumed, up to the null that ends them, before the
        // next record type can be read.
        while (ext) {
          if (DGifGetExtensionNext(gif_, &ext) == GIF_ERROR)
            return base::fail(failure_of(gif_->Error));
        }
      }
    }
  }

  // The picture's rectangle within the logical screen (the whole rectangle when the screen claims
  // no size or the two do not meet); RGBA while the transparent index may be used.
  CodecHeader header() {
    const GifImageDesc& d = gif_->Image;
    const std::int64_t left = std::max(d.Left, 0), top = std::max(d.Top, 0);
    const std::int64_t right = left + std::max(d.Width, 0), bottom = top + std::max(d.Height, 0);
    const std::int64_t screen_w = std::max(gif_->SWidth, 0), screen_h = std::max(gif_->SHeight, 0);
    const bool meets = left < screen_w && top < screen_h;
    origin_x_ = left;
    origin_y_ = top;
    // With a screen 100 wide and a picture 20 wide at left 90, the right edge 110 is cut to 100
    // and w is 10. With a screen of width 0 the picture keeps its 20.
    const std::int64_t w = meets ? std::min(right, screen_w) - left : right - left;
    const std::int64_t h = meets ? std::min(bottom, screen_h) - top : bottom - top;
    return {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
            transparent_ >= 0 ? ColourType::Rgba8 : ColourType::Rgb8};
  }

  // The picture's own pixels: each LZW code (3 bits at the least) stands for at most 4,096.
  std::uint64_t picture_pixels() const {
    return std::uint64_t(std::max(gif_->Image.Width, 0)) *
           std::uint64_t(std::max(gif_->Image.Height, 0));
  }

  // Whether a pixel was left transparent (by the transparent index).
  bool saw_transparent() const { return saw_transparent_; }

  base::Result<void, ImageError> read_picture(PixelBuffer& canvas) {
    const GifImageDesc& d = gif_->Image;
    // A picture's local colour table takes precedence over the global one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
    if (!map || !map->Colors) return base::fail(ImageError::damaged("GIF has no colour table"));
    if (d.Width <= 0 || d.Height <= 0)
      return base::fail(ImageError::damaged("the image has no pixels"));
    std::vector<GifPixelType> line;
    try {
      // Sized by the picture, not the canvas, because giflib delivers whole rows including pixels
      // beyond the screen.
      line.resize(static_cast<std::size_t>(d.Width));
    } catch (const std::bad_alloc&) {
      return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
    }
    std::uint8_t* out = canvas.samples.u8().data();
    const std::uint32_t channels = canvas.channels();
    const auto put_row = [&](int row) {
      const std::int64_t y = std::int64_t{d.Top} + row - origin_y_;
      if (y < 0 || y >= canvas.height) return;
      for (int i = 0; i < d.Width; ++i) {
        const std::int64_t x = std::int64_t{d.Left} + i - origin_x_;
        if (x < 0 || x >= canvas.width) continue;
        const int index = line[static_cast<std::size_t>(i)];
        std::uint8_t* p = out + (std::size_t(y) * canvas.width + std::size_t(x)) * channels;
        // Pixels off the canvas were skipped above, so only visible ones set the flag. For an RGB
        // canvas transparent_ is -1, which no index equals.
        if (index == transparent_) {
          saw_transparent_ = true;
          continue;  // stays transparent
        }
        // An index beyond the table writes no colour, yet the pixel still counts as opaque.
        if (index < map->ColorCount) {
          p[0] = map->Colors[index].Red;
          p[1] = map->Colors[index].Green;
          p[2] = map->Colors[index].Blue;
        }
        if (channels == 4) p[3] = 255;
      }
    };
    const auto read_line = [&](int row) -> base::Result<void, ImageError> {
      if (DGifGetLine(gif_, line.data(), d.Width) == GIF_ERROR)
        return base::fail(failure_of(gif_->Error));
      put_row(row);
      return {};
    };
    // Interlaced rows arrive in four passes: for a height of 10 they are 0 8, then 4, then 2 6,
    // then 1 3 5 7 9.
    if (d.Interlace) {
      static constexpr int kStart[4] = {0, 4, 2, 1};
      static constexpr int kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int row = kStart[pass]; row < d.Height; row += kStep[pass]) {
          if (auto ok = read_line(row); !ok) return ok;
        }
      }
    } else {
      for (int row = 0; row < d.Height; ++row) {
        if (auto ok = read_line(row); !ok) return ok;
      }
    }
    return {};
  }

 private:
  Source source_;
  GifFileType* gif_ = nullptr;
  int transparent_ = -1;
  std::int64_t origin_x_ = 0;  // the screen position of the canvas's first pixel
  std::int64_t origin_y_ = 0;
  bool saw_transparent_ = false;
};

// RGBA of a picture that left no pixel transparent becomes RGB, in place.
void drop_alpha(PixelBuffer& canvas) {
  auto samples = canvas.samples.u8();
  const std::size_t pixels = std::size_t{canvas.width} * canvas.height;
  // Going forwards is what makes this work in place: pixel 1 moves from bytes 4–6 to 3–5, so a
  // write never reaches a byte still to be read.
  for (std::size_t i = 0; i < pixels; ++i) {
    samples[i * 3 + 0] = samples[i * 4 + 0];
    samples[i * 3 + 1] = samples[i * 4 + 1];
    samples[i * 3 + 2] = samples[i * 4 + 2];
  }
  // This second buffer may throw std::bad_alloc, which decode catches.
  std::vector<std::uint8_t> rgb(samples.begin(), samples.begin() + pixels * 3);
  canvas.samples = Samples(std::move(rgb));
  canvas.has_alpha = false;
}

}  // namespace

bool sniff(ByteSpan bytes) {
  return starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a");
}

// Stops before any pixel data, so it can report RGBA for a picture that decode returns as RGB.
HeaderResult read_header(ByteSpan bytes) {
  Gif gif(bytes);
  if (auto ok = gif.open(); !ok) return base::fail(ok.error());
  if (auto ok = gif.find_picture(); !ok) return base::fail(ok.error());
  return gif.header();
}

PictureResult decode(ByteSpan bytes, const CodecRequest& request) {
  Gif gif(bytes);
  if (auto ok = gif.open(); !ok) return base::fail(ok.error());
  if (auto ok = gif.find_picture(); !ok) return base::fail(ok.error());
  const CodecHeader header = gif.header();
  if (auto ok = check_header(header, request.limits); !ok) return base::fail(ok.error());
  // Counts the whole picture, not the clipped part, as the stream codes the hidden pixels too. For
  // 1000 × 1000 pixels that is 245 codes, so at least 92 bytes.
  const std::uint64_t codes = (gif.picture_pixels() + 4095) / 4096;
  if (auto ok = check_claim(saturating_mul(std::uint64_t{header.width} * header.height,
                                           bytes_per_pixel(header.colour)),
                            (codes * 3 + 7) / 8, bytes.size());
      !ok)
    return base::fail(ok.error());
  if (auto ok = admit(header, request); !ok) return base::fail(ok.error());
  auto canvas = alloc_pixels(header.colour, header.width, header.height, request);
  if (!canvas) return base::fail(canvas.error());
  if (auto ok = gif.read_picture(*canvas); !ok) return base::fail(ok.error());
  // Whether the transparent index is really used is known only once every row has been read.
  if (canvas->has_alpha && !gif.saw_transparent()) {
    try {
      drop_alpha(*canvas);
    } catch (const std::bad_alloc&) {
      return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
    }
  }

  CodecPicture picture;
  picture.pixels = std::move(*canvas);
  picture.full_width = header.width;
  picture.full_height = header.height;
  return picture;
}

}  // namespace imageio::detail::gif_decoder
