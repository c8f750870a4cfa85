// libFuzzer target for the EXIF reader: parse_exif and reset_exif_orientation on any bytes.
// Beyond memory safety (the sanitizers), the reset may change only the value bytes of the
// main directory's orientation entries, and must keep the length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "imageio/exif.h"
#include "imageio/tiff_ifd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // EXIF blocks of JPEG files are below 64 KiB; larger inputs only slow the search down.
  if (size > (1u << 20)) return 0;
  const std::span<const std::uint8_t> block(data, size);

  const auto parsed = imageio::parse_exif(block);
  if (parsed && parsed->position) {
    const auto [lat, lon] = *parsed->position;
    if (!(lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180)) std::abort();
  }

  const std::vector<std::uint8_t> reset = imageio::reset_exif_orientation(block);
  if (reset.size() != size) std::abort();

  // Where the reset may write: the first value of every orientation entry of the main directory.
  std::vector<bool> writable(size, false);
  const auto tiff = imageio::tiff::strip_exif_prefix(block);
  const std::size_t start = size - tiff.size();
  if (const auto header = imageio::tiff::read_tiff_header(tiff)) {
    const imageio::tiff::Block b{tiff, header->order};
    for (const auto& e : imageio::tiff::read_ifd(b, header->main_ifd)) {
      if (e.tag != 0x0112) continue;
      const std::size_t n = imageio::tiff::type_size(e.type);
      for (std::size_t i = 0; i < n; ++i) writable[start + e.value_offset + i] = true;
    }
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (reset[i] != data[i] && !writable[i]) std::abort();
  }
  (void)imageio::parse_exif(reset);
  return 0;
}
