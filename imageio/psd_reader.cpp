#include "imageio/psd_reader.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

#include "imageio/detail/codec.h"
#include "imageio/detail/reduced_decode.h"
#include "imageio/psd_channels.h"
#include "imageio/psd_structure.h"

namespace imageio {

namespace {

using namespace detail::psd;

// Image resource ids.
constexpr std::uint16_t kResolution = 1005;
constexpr std::uint16_t kIptc = 1028;
constexpr std::uint16_t kIccProfile = 1039;
constexpr std::uint16_t kExif1 = 1058;
constexpr std::uint16_t kExif3 = 1059;
constexpr std::uint16_t kXmp = 1060;

const ImageResource* find_resource(const std::vector<ImageResource>& resources, std::uint16_t id) {
  const auto it = std::find_if(resources.begin(), resources.end(),
                               [&](const ImageResource& r) { return r.id == id; });
  return it == resources.end() ? nullptr : &*it;
}

// Horizontal and vertical 16.16 fixed-point resolutions; the horizontal unit (2: per
// centimetre) counts for both.
std::optional<std::pair<double, double>> read_resolution(ByteSpan data) {
  if (data.size() < 12) return std::nullopt;
  const double x = detail::be32(data.data()) / 65536.0;
  const std::uint16_t unit = detail::be16(data.data() + 4);
  const double y = detail::be32(data.data() + 8) / 65536.0;
  const double scale = unit == 2 ? 2.54 : 1.0;
  return std::pair{x * scale, y * scale};
}

ImageMetadata read_metadata(const std::vector<ImageResource>& resources,
                            const DecodeLimits& limits) {
  ImageMetadata m;
  if (const ImageResource* r = find_resource(resources, kResolution))
    m.resolution = read_resolution(r->data);
  // Blocks over the limit would be dropped at once; they are not copied at all.
  const auto copy = [&](std::uint16_t id) -> std::optional<Bytes> {
    const ImageResource* r = find_resource(resources, id);
    if (!r || r->data.size() > limits.max_metadata_bytes) return std::nullopt;
    return Bytes(r->data.begin(), r->data.end());
  };
  m.icc_profile = copy(kIccProfile);
  m.exif = find_resource(resources, kExif1) ? copy(kExif1) : copy(kExif3);
  m.xmp = copy(kXmp);
  m.iptc = copy(kIptc);
  return keep_metadata_within(std::move(m), limits);
}

ColourModel colour_of_mode(std::uint16_t mode) {
  switch (mode) {
    case 3:
      return ColourModel::Rgb;
    case 4:
      return ColourModel::Cmyk;
    case 9:
      return ColourModel::Lab;
    default:
      return ColourModel::Gray;  // grayscale and duotone
  }
}

SampleKind kind_of_depth(std::uint16_t depth) {
  return depth == 8 ? SampleKind::U8 : depth == 16 ? SampleKind::U16 : SampleKind::F32;
}

// alloc_samples' refusal, through the codecs' allocation: memory the machine cannot give is
// refused before it is touched, and a large buffer is backed by huge pages, which saves a
// fault per 4 KiB page while the rows are stored.
base::Result<Samples, ImageError> alloc_merged_samples(SampleKind kind, std::uint64_t count,
                                                       std::uint64_t byte_limit) {
  if (saturating_mul(count, bytes_per_sample(kind)) > byte_limit)
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  const auto wrap = [](auto v) -> base::Result<Samples, ImageError> {
    if (!v) return base::fail(v.error());
    return Samples(std::move(*v));
  };
  switch (kind) {
    case SampleKind::U8:
      return wrap(detail::alloc_zeroed<std::uint8_t>(count));
    case SampleKind::U16:
      return wrap(detail::alloc_zeroed<std::uint16_t>(count));
    default:
      return wrap(detail::alloc_zeroed<float>(count));
  }
}

base::Result<DecodedImage, ImageError> read(ByteSpan data, const detail::CodecRequest& request) {
  const DecodeLimits& limits = request.limits;
  Cursor c(data);
  auto header = read_header(c, limits);
  if (!header) return base::fail(header.error());
  const Header& h = *header;

  // Colour mode data (duotone curves, palettes): not needed for the merged picture.
  auto mode_data = c.u32();
  if (!mode_data) return base::fail(mode_data.error());
  if (auto ok = c.skip(*mode_data); !ok) return base::fail(ok.error());

  auto resource_length = c.u32();
  if (!resource_length) return base::fail(resource_length.error());
  auto resource_section = c.take(*resource_length);
  if (!resource_section) return base::fail(resource_section.error());
  auto resources = read_image_resources(*resource_section, limits.max_metadata_bytes);
  if (!resources) return base::fail(resources.error());

  auto layers = read_layer_and_mask(c, h, limits);
  if (!layers) return base::fail(layers.error());
  const bool merged_alpha = layers->merged_alpha;
  const bool no_layers = layers->layers.empty();
  layers = LayerInfo{};  // only the count and the sign decide anything below

  const std::uint32_t colours = colour_channels_of_mode(h.colour_mode);
  if (h.channels < colours)
    return base::fail(ImageError::damaged("the merged image lacks colour channels"));
  const bool alpha = h.channels > colours && (merged_alpha || no_layers);
  const std::uint32_t out_channels = colours + (alpha ? 1 : 0);

  std::uint64_t count = 0;
  if (__builtin_mul_overflow(std::uint64_t{h.width} * h.height, out_channels, &count))
    return base::fail(ImageError::too_large("image dimensions overflow"));
  const SampleKind kind = kind_of_depth(h.depth);
  // The whole cost of the load before the merged buffer: its samples and the floats to come.
  const std::uint64_t sample_bytes = saturating_mul(count, bytes_per_sample(kind));
  if (sample_bytes <= limits.max_bytes) {
    const std::uint64_t floats =
        request.floats_follow ? detail::result_float_bytes(h.width, h.height, request.bound) : 0;
    const std::uint64_t cost =
        sample_bytes > UINT64_MAX - floats ? UINT64_MAX : sample_bytes + floats;
    if (auto ok = request.reservation.reserve(cost); !ok) return base::fail(ok.error());
  }
  auto samples = alloc_merged_samples(kind, count, limits.max_bytes);
  if (!samples) return base::fail(samples.error());

  if (auto ok = read_merged_image(data.subspan(c.position()), h, out_channels, *samples); !ok)
    return base::fail(ok.error());

  DecodedImage image;
  image.metadata = read_metadata(*resources, limits);
  image.pixels.samples = std::move(*samples);
  image.pixels.width = h.width;
  image.pixels.height = h.height;
  image.pixels.has_alpha = alpha;
  image.pixels.colour = colour_of_mode(h.colour_mode);
  image.format = ImageFormat::Psd;
  return image;
}

}  // namespace

namespace detail {

base::Result<DecodedImage, ImageError> read_psd_within(std::span<const std::uint8_t> data,
                                                       const CodecRequest& request) {
  // Record lists grow with the file; a machine out of memory refuses the file like any other
  // picture too large for it.
  try {
    return read(data, request);
  } catch (const std::bad_alloc&) {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  } catch (const std::length_error&) {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  }
}

}  // namespace detail

base::Result<DecodedImage, ImageError> read_psd(std::span<const std::uint8_t> data,
                                                const DecodeLimits& limits) {
  detail::LoadReservation reservation;
  return detail::read_psd_within(data, detail::CodecRequest{limits, std::nullopt, reservation});
}

}  // namespace imageio
