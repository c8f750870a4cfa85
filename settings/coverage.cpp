#include "settings/coverage.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/base64.h"

namespace settings {

namespace {

// An LZ4 block of literals only: what the compressor would give for an input it refuses
// (liblz4 takes at most LZ4_MAX_INPUT_SIZE bytes), so that encoding never fails.
std::vector<std::uint8_t> literal_block(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> block;
  block.reserve(bytes.size() + bytes.size() / 255 + 2);
  std::size_t n = bytes.size();
  if (n < 15) {
    block.push_back(static_cast<std::uint8_t>(n << 4));
  } else {
    block.push_back(0xf0);
    for (n -= 15; n >= 255; n -= 255) block.push_back(255);
    block.push_back(static_cast<std::uint8_t>(n));
  }
  block.insert(block.end(), bytes.begin(), bytes.end());
  return block;
}

// Reads the extension bytes of a length whose 4-bit field was 15. False when the block ends
// inside them.
bool read_length(std::span<const std::uint8_t> in, std::size_t& ip, std::size_t& length) noexcept {
  std::uint8_t b;
  do {
    if (ip >= in.size()) return false;
    b = in[ip++];
    length += b;  // at most 255 per byte read, so it cannot wrap
  } while (b == 255);
  return true;
}

}  // namespace

std::string encode_mask_bitmap(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> block;
  if (bytes.size() <= static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
    const int n = static_cast<int>(bytes.size());
    block.resize(static_cast<std::size_t>(LZ4_compressBound(n)));
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(bytes.data()),
                                             reinterpret_cast<char*>(block.data()), n,
                                             static_cast<int>(block.size()));
    if (written > 0) {
      block.resize(static_cast<std::size_t>(written));
    } else {
      block = literal_block(bytes);
    }
  } else {
    block = literal_block(bytes);
  }
  return base::encode_base64(block);
}

bool decode_lz4_block(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) noexcept {
  std::size_t ip = 0;
  std::size_t op = 0;
  while (true) {
    // A sequence starts here; a block that ended after a match has no final literal run.
    if (ip >= in.size()) return false;
    const std::uint8_t token = in[ip++];

    std::size_t literals = token >> 4;
    if (literals == 15 && !read_length(in, ip, literals)) return false;
    if (literals > in.size() - ip || literals > out.size() - op) return false;
    if (literals > 0) std::memcpy(out.data() + op, in.data() + ip, literals);
    ip += literals;
    op += literals;
    if (ip == in.size()) break;  // the last sequence: literals only

    if (in.size() - ip < 2) return false;
    const std::size_t offset = std::size_t{in[ip]} | (std::size_t{in[ip + 1]} << 8);
    ip += 2;
    if (offset == 0 || offset > op) return false;

    std::size_t length = token & 15;
    if (length == 15 && !read_length(in, ip, length)) return false;
    length += 4;  // the shortest match LZ4 encodes
    if (length > out.size() - op) return false;

    std::uint8_t* dst = out.data() + op;
    if (offset >= length) {
      std::memcpy(dst, dst - offset, length);
    } else {
      // The bytes from dst - offset to the write point repeat with period `offset`. Copying
      // from a whole number of periods back keeps the phase and never overlaps the copy, and
      // the run written so far at least doubles each time, so a bitmap of one value takes a
      // handful of calls instead of a loop over every byte.
      std::size_t done = 0;
      while (done < length) {
        const std::size_t back = (done / offset + 1) * offset;
        const std::size_t chunk = std::min(back, length - done);
        std::memcpy(dst + done, dst + done - back, chunk);
        done += chunk;
      }
    }
    op += length;
  }
  return op == out.size();
}

std::optional<std::vector<std::uint8_t>> decode_mask_bitmap(std::uint32_t width,
                                                            std::uint32_t height,
                                                            std::string_view text) {
  if (width < 1 || width > max_mask_side || height < 1 || height > max_mask_side) return {};
  if (text.size() > max_coverage_text) return {};
  auto block = base::decode_base64(text);
  if (!block || block->empty()) return {};
  std::vector<std::uint8_t> bitmap(std::size_t{width} * height);
  if (!decode_lz4_block(*block, bitmap)) return {};
  return bitmap;
}

}  // namespace settings
