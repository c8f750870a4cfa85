// libFuzzer target for the PSD reader. The first byte picks the part read: the whole file
// through read_psd, a layer information section, an image resource section, a tagged block
// list, or merged image data under a header taken from the next bytes. Any input must come
// back as a result or an error, within the (low) limits, without reading outside it.
#include <tbb/global_control.h>

#include <cstdint>
#include <cstdlib>
#include <span>

#include "imageio/psd_channels.h"
#include "imageio/psd_reader.h"
#include "imageio/psd_structure.h"

namespace {

using namespace imageio;
namespace psd = imageio::detail::psd;

DecodeLimits low_limits() {
  DecodeLimits limits;
  limits.max_width = 4096;
  limits.max_height = 4096;
  limits.max_pixels = 1 << 20;
  limits.max_bytes = 16u << 20;
  limits.max_layers = 64;
  limits.max_metadata_bytes = 1 << 16;
  return limits;
}

void check_picture(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  const auto r = read_psd(bytes, limits);
  if (!r) return;
  const PixelBuffer& px = r->pixels;
  if (r->format != ImageFormat::Psd) std::abort();
  if (px.samples.size() != px.sample_count()) std::abort();
  if (px.width == 0 || px.height == 0 || px.width > limits.max_width ||
      px.height > limits.max_height)
    std::abort();
  if (std::uint64_t{px.width} * px.height > limits.max_pixels) std::abort();
  for (const auto* block :
       {&r->metadata.icc_profile, &r->metadata.exif, &r->metadata.xmp, &r->metadata.iptc})
    if (*block && (*block)->size() > limits.max_metadata_bytes) std::abort();
}

// A header from the first bytes: version, depth, colour mode, a small canvas.
psd::Header header_from(std::span<const std::uint8_t>& bytes) {
  psd::Header h;
  if (bytes.size() < 4) return h;
  h.version = (bytes[0] & 1) ? 2 : 1;
  h.depth = (bytes[0] & 6) == 0 ? 8 : (bytes[0] & 6) == 2 ? 16 : 32;
  const std::uint16_t modes[] = {1, 3, 4, 8, 9};
  h.colour_mode = modes[bytes[1] % 5];
  h.width = 1 + bytes[2] % 64;
  h.height = 1 + bytes[3] % 64;
  h.channels =
      static_cast<std::uint16_t>(psd::colour_channels_of_mode(h.colour_mode) + (bytes[0] >> 3) % 3);
  bytes = bytes.subspan(4);
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
  if (size < 1) return 0;
  const DecodeLimits limits = low_limits();
  std::span<const std::uint8_t> bytes(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      check_picture(bytes, limits);
      break;
    case 1: {
      psd::Header h = header_from(bytes);
      const auto info = psd::read_layer_info(bytes, h, limits);
      if (info && info->layers.size() > limits.max_layers) std::abort();
      break;
    }
    case 2: {
      const auto resources = psd::read_image_resources(bytes, 1 << 10);
      if (resources && resources->size() > 10'000) std::abort();
      break;
    }
    case 3: {
      psd::Cursor c(bytes);
      const auto blocks = psd::read_tagged_blocks(c, bytes.size(), (size & 1) != 0, 1 << 12);
      if (blocks && (blocks->size() > 4096 || c.position() != bytes.size())) std::abort();
      break;
    }
    case 4: {
      const psd::Header h = header_from(bytes);
      const std::uint32_t colours = psd::colour_channels_of_mode(h.colour_mode);
      const std::uint32_t out = h.channels > colours ? colours + 1 : colours;
      const SampleKind kind = h.depth == 8    ? SampleKind::U8
                              : h.depth == 16 ? SampleKind::U16
                                              : SampleKind::F32;
      auto samples = alloc_samples(kind, std::uint64_t{h.width} * h.height * out, UINT64_MAX);
      if (!samples) std::abort();
      // Runs of 3 rows, so that the planned runs and their offsets are exercised too.
      (void)psd::read_merged_image(bytes, h, out, *samples, 3);
      break;
    }
  }
  return 0;
}
