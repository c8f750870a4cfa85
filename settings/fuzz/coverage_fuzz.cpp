// Feeds arbitrary sizes and texts or raw LZ4 blocks to the coverage decoder. The first two
// bytes pick the width, the next two the height (both reaching past 1024), the fifth whether
// the rest is the coverage text itself or a raw block to wrap in Base64. Decoding stays in
// bounds, accepts only canonical text, agrees with liblz4 wherever both accept, and every
// bitmap it gives encodes and decodes back to itself.
#include <lz4.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/base64.h"
#include "settings/coverage.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint32_t width = (std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8) % 1100;
  const std::uint32_t height = (std::uint32_t{data[2]} | std::uint32_t{data[3]} << 8) % 1100;
  const bool raw_block = (data[4] & 1) != 0;
  const std::span<const std::uint8_t> rest(data + 5, size - 5);
  const bool sizes_ok = width >= 1 && width <= 1024 && height >= 1 && height <= 1024;

  std::string text;
  if (raw_block) {
    text = base::encode_base64(rest);
  } else {
    text.assign(reinterpret_cast<const char*>(rest.data()), rest.size());
  }
  const auto bitmap = settings::decode_mask_bitmap(width, height, text);
  if (!sizes_ok) {
    check(!bitmap.has_value());
    return 0;
  }

  if (bitmap) {
    check(bitmap->size() == std::size_t{width} * height);
    // Only the canonical text of a block decodes.
    const auto block = base::decode_base64(text);
    check(block.has_value() && !block->empty());
    check(base::encode_base64(*block) == text);
    // liblz4 may refuse what it would never write (its end-of-block rules), but where it
    // accepts, it gives the same bytes.
    std::vector<std::uint8_t> theirs(bitmap->size());
    const int n = LZ4_decompress_safe(
        reinterpret_cast<const char*>(block->data()), reinterpret_cast<char*>(theirs.data()),
        static_cast<int>(block->size()), static_cast<int>(theirs.size()));
    if (n == static_cast<int>(theirs.size())) check(theirs == *bitmap);
    const auto again =
        settings::decode_mask_bitmap(width, height, settings::encode_mask_bitmap(*bitmap));
    check(again.has_value() && *again == *bitmap);
  } else if (raw_block) {
    std::vector<std::uint8_t> out(std::size_t{width} * height);
    check(rest.empty() || !settings::decode_lz4_block(rest, out));
  }
  return 0;
}
