// GIF through giflib: the first picture, placed on the logical screen (RGBA, transparent where
// the picture does not reach or its transparent index is used), interlaced or not.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imageio/detail/decoders.h"

namespace imageio::detail::gif_decoder {

namespace {

struct Source {
  ByteSpan bytes;
  std::size_t at = 0;
};

int on_read(GifFileType* gif, GifByteType* out, int length) {
  auto* s = static_cast<Source*>(gif->UserData);
  const std::size_t n =
      std::min<std::size_t>(length < 0 ? 0 : std::size_t(length), s->bytes.size() - s->at);
  std::memcpy(out, s->bytes.data() + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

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
    if (gif_) DGifCloseFile(gif_, &error);
  }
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
        if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
          transparent_ = (ext[1] & 1) ? ext[4] : -1;
        while (ext) {
          if (DGifGetExtensionNext(gif_, &ext) == GIF_ERROR)
            return base::fail(failure_of(gif_->Error));
        }
      }
    }
  }

  // The logical screen, or the picture's reach when the screen claims no size.
  CodecHeader header() const {
    std::uint32_t w = static_cast<std::uint32_t>(std::max(gif_->SWidth, 0));
    std::uint32_t h = static_cast<std::uint32_t>(std::max(gif_->SHeight, 0));
    if (w == 0 || h == 0) {
      const GifImageDesc& d = gif_->Image;
      w = static_cast<std::uint32_t>(std::max(d.Left, 0) + std::max(d.Width, 0));
      h = static_cast<std::uint32_t>(std::max(d.Top, 0) + std::max(d.Height, 0));
    }
    return {w, h, ColourType::Rgba8};
  }

  base::Result<void, ImageError> read_picture(PixelBuffer& canvas) {
    const GifImageDesc& d = gif_->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
    if (!map || !map->Colors) return base::fail(ImageError::damaged("GIF has no colour table"));
    if (d.Width <= 0 || d.Height <= 0)
      return base::fail(ImageError::damaged("the image has no pixels"));
    std::vector<GifPixelType> line;
    try {
      line.resize(static_cast<std::size_t>(d.Width));
    } catch (const std::bad_alloc&) {
      return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
    }
    std::uint8_t* out = canvas.samples.u8().data();
    const auto put_row = [&](int row) {
      const std::int64_t y = std::int64_t{d.Top} + row;
      if (y < 0 || y >= canvas.height) return;
      for (int i = 0; i < d.Width; ++i) {
        const std::int64_t x = std::int64_t{d.Left} + i;
        if (x < 0 || x >= canvas.width) continue;
        const int index = line[static_cast<std::size_t>(i)];
        std::uint8_t* p = out + (std::size_t(y) * canvas.width + std::size_t(x)) * 4;
        if (index == transparent_) continue;  // stays transparent
        if (index < map->ColorCount) {
          p[0] = map->Colors[index].Red;
          p[1] = map->Colors[index].Green;
          p[2] = map->Colors[index].Blue;
        }
        p[3] = 255;
      }
    };
    const auto read_line = [&](int row) -> base::Result<void, ImageError> {
      if (DGifGetLine(gif_, line.data(), d.Width) == GIF_ERROR)
        return base::fail(failure_of(gif_->Error));
      put_row(row);
      return {};
    };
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
};

}  // namespace

bool sniff(ByteSpan bytes) {
  return starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a");
}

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
  auto canvas = alloc_pixels(header.colour, header.width, header.height, request.limits);
  if (!canvas) return base::fail(canvas.error());
  if (auto ok = gif.read_picture(*canvas); !ok) return base::fail(ok.error());

  CodecPicture picture;
  picture.pixels = std::move(*canvas);
  picture.full_width = header.width;
  picture.full_height = header.height;
  return picture;
}

}  // namespace imageio::detail::gif_decoder
