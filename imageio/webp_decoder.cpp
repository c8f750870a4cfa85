// WebP through libwebp: still pictures (lossy or lossless, with or without alpha) and the first
// frame of an animation on its canvas; ICC, EXIF and XMP from the container's chunks. An opaque
// still picture that the caller will shrink is scaled by libwebp while it decodes.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "imageio/detail/decoders.h"

namespace imageio::detail::webp_decoder {

namespace {

ImageError failure_of(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return image_error_from_codec({CodecFailure::Kind::Limits, "out of memory"});
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return image_error_from_codec({CodecFailure::Kind::Unsupported, "unsupported feature"});
    case VP8_STATUS_INVALID_PARAM:
      return image_error_from_codec({CodecFailure::Kind::Parameter, "invalid parameter"});
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return image_error_from_codec({CodecFailure::Kind::Decoding, "WebP data is cut short"});
    default:
      return image_error_from_codec({CodecFailure::Kind::Decoding, "WebP bitstream error"});
  }
}

base::Result<WebPBitstreamFeatures, ImageError> features_of(ByteSpan bytes) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status != VP8_STATUS_OK) return base::fail(failure_of(status));
  return features;
}

CodecHeader header_of(const WebPBitstreamFeatures& f) {
  // An animation is composed on an RGBA canvas.
  const bool alpha = f.has_alpha || f.has_animation;
  return {static_cast<std::uint32_t>(f.width), static_cast<std::uint32_t>(f.height),
          alpha ? ColourType::Rgba8 : ColourType::Rgb8};
}

ImageMetadata read_metadata(ByteSpan bytes) {
  ImageMetadata metadata;
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxer* demux = WebPDemux(&data);
  if (!demux) return metadata;
  const auto chunk = [demux](const char* fourcc) -> std::optional<Bytes> {
    WebPChunkIterator it;
    std::optional<Bytes> block;
    if (WebPDemuxGetChunk(demux, fourcc, 1, &it) && it.chunk.size > 0)
      block = Bytes(it.chunk.bytes, it.chunk.bytes + it.chunk.size);
    WebPDemuxReleaseChunkIterator(&it);
    return block;
  };
  metadata.icc_profile = chunk("ICCP");
  metadata.exif = chunk("EXIF");
  metadata.xmp = chunk("XMP ");
  WebPDemuxDelete(demux);
  return metadata;
}

// The first frame of an animation, on its full canvas.
base::Result<void, ImageError> decode_first_frame(ByteSpan bytes, PixelBuffer& buffer) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options))
    return base::fail(failure_of(VP8_STATUS_INVALID_PARAM));
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return base::fail(failure_of(VP8_STATUS_BITSTREAM_ERROR));
  WebPAnimInfo info;
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  const bool ok = WebPAnimDecoderGetInfo(decoder, &info) && info.canvas_width == buffer.width &&
                  info.canvas_height == buffer.height &&
                  WebPAnimDecoderGetNext(decoder, &frame, &timestamp) && frame;
  if (ok) std::memcpy(buffer.samples.u8().data(), frame, buffer.samples.size());
  WebPAnimDecoderDelete(decoder);
  if (!ok) return base::fail(failure_of(VP8_STATUS_BITSTREAM_ERROR));
  return {};
}

}  // namespace

bool sniff(ByteSpan bytes) {
  return bytes.size() >= 12 && starts_with(bytes, "RIFF") &&
         std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

HeaderResult read_header(ByteSpan bytes) {
  auto features = features_of(bytes);
  if (!features) return base::fail(features.error());
  return header_of(*features);
}

PictureResult decode(ByteSpan bytes, const CodecRequest& request) {
  const DecodeLimits& limits = request.limits;
  auto features = features_of(bytes);
  if (!features) return base::fail(features.error());
  const CodecHeader header = header_of(*features);
  if (auto ok = check_header(header, limits); !ok) return base::fail(ok.error());
  ImageMetadata metadata = read_metadata(bytes);

  CodecPicture picture;
  picture.full_width = header.width;
  picture.full_height = header.height;

  if (features->has_animation) {
    // The animation decoder keeps two canvases of its own besides ours.
    if (auto ok = admit(header, request, 1, std::uint64_t{header.width} * header.height * 4 * 2);
        !ok)
      return base::fail(ok.error());
    auto buffer = alloc_pixels(header.colour, header.width, header.height, request);
    if (!buffer) return base::fail(buffer.error());
    if (auto ok = decode_first_frame(bytes, *buffer); !ok) return base::fail(ok.error());
    picture.pixels = std::move(*buffer);
  } else {
    // libwebp's scaler averages areas of stored colours; with alpha it would bleed the colour of
    // transparent pixels into their neighbours, so only opaque pictures are scaled.
    const std::uint32_t factor = header.colour == ColourType::Rgb8
                                     ? reduction_factor(header.width, header.height, request.bound)
                                     : 1;
    const std::uint32_t out_width = ceil_div(header.width, factor);
    const std::uint32_t out_height = ceil_div(header.height, factor);
    // A lossy picture's first partition spends more than a bit on each 16 × 16 macroblock's
    // modes; a lossless one may hold a flat picture of any size in a few bytes.
    if (features->format == 1) {
      const std::uint64_t macroblocks =
          std::uint64_t{ceil_div(header.width, 16)} * ceil_div(header.height, 16);
      if (auto ok =
              check_claim(std::uint64_t{out_width} * out_height * layout_of(header.colour).channels,
                          (macroblocks + 7) / 8, bytes.size());
          !ok)
        return base::fail(ok.error());
    }
    if (auto ok = admit(header, request, factor); !ok) return base::fail(ok.error());
    auto buffer = alloc_pixels(header.colour, out_width, out_height, request);
    if (!buffer) return base::fail(buffer.error());

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return base::fail(failure_of(VP8_STATUS_INVALID_PARAM));
    const std::uint32_t channels = layout_of(header.colour).channels;
    config.output.colorspace = channels == 4 ? MODE_RGBA : MODE_RGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = buffer->samples.u8().data();
    config.output.u.RGBA.stride = static_cast<int>(out_width * channels);
    config.output.u.RGBA.size = buffer->samples.size();
    if (factor > 1) {
      config.options.use_scaling = 1;
      config.options.scaled_width = static_cast<int>(out_width);
      config.options.scaled_height = static_cast<int>(out_height);
    }
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return base::fail(failure_of(status));
    picture.pixels = std::move(*buffer);
    picture.shrink = factor;
  }
  picture.metadata = std::move(metadata);
  return picture;
}

}  // namespace imageio::detail::webp_decoder
