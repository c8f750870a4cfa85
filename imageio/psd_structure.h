// The document structure of PSD and PSB files below the merged image: header, image resources,
// layer records and tagged blocks. Everything read here is a slice of the caller's bytes; only
// layer names are copied. Internal to imageio (the PSD reader and its tests).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "imageio/image_error.h"
#include "imageio/limits.h"

namespace imageio::detail::psd {

using ByteSpan = std::span<const std::uint8_t>;
template <class T>
using PsdResult = base::Result<T, ImageError>;

inline constexpr char kEndsEarly[] = "the file ends early";

// A read position over one slice. Every read that would pass the end of the slice fails with
// Damaged "the file ends early" and leaves the position where it was.
class Cursor {
 public:
  explicit Cursor(ByteSpan data) : data_(data) {}

  std::size_t position() const { return pos_; }
  std::size_t size() const { return data_.size(); }
  std::size_t remaining() const { return data_.size() - pos_; }
  // Moves to `position`, at most the end of the slice.
  void seek(std::size_t position) { pos_ = position < data_.size() ? position : data_.size(); }
  ByteSpan data() const { return data_; }

  PsdResult<std::uint8_t> u8();
  PsdResult<std::uint16_t> u16();
  PsdResult<std::uint32_t> u32();
  PsdResult<std::uint64_t> u64();
  PsdResult<std::int16_t> i16();
  PsdResult<std::int32_t> i32();
  // The next n bytes as a slice of the same data.
  PsdResult<ByteSpan> take(std::uint64_t n);
  PsdResult<void> skip(std::uint64_t n);

 private:
  ByteSpan data_;
  std::size_t pos_ = 0;
};

struct Header {
  std::uint16_t version = 1;  // 1 PSD, 2 PSB
  std::uint16_t channels = 0;
  std::uint32_t height = 0;
  std::uint32_t width = 0;
  std::uint16_t depth = 8;  // bits per sample
  std::uint16_t colour_mode = 3;

  bool is_psb() const { return version == 2; }
  std::uint32_t bytes_per_sample() const { return depth / 8u; }
};

inline constexpr std::size_t kHeaderBytes = 26;

// Colour channels of a supported colour mode (1 grey, 3 RGB, 4 CMYK, 8 duotone, 9 Lab), else 0.
std::uint32_t colour_channels_of_mode(std::uint16_t colour_mode);

// The 26-byte header, checked in order: signature, version, canvas size, channel count,
// colour mode and depth (Unsupported), then the size limits. Fails with the first broken rule.
PsdResult<Header> read_header(Cursor& cursor, const DecodeLimits& limits);

struct ImageResource {
  std::uint16_t id = 0;
  ByteSpan name;  // the raw bytes of its Pascal string
  ByteSpan data;
};

// The resources of the image resource section, in file order. A resource longer than
// max(limit, 1 MiB) is stepped over; an unknown signature ends the list quietly. Fails with
// "the file ends early" and TooLarge "too many image resources" (more than 10000 kept).
PsdResult<std::vector<ImageResource>> read_image_resources(ByteSpan section, std::uint64_t limit);

struct Rect {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t bottom = 0;
  std::int32_t right = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct LayerChannel {
  std::int16_t id = 0;
  std::uint64_t length = 0;  // as declared in the record
  ByteSpan data;             // filled once the record list is read
};

struct LayerMask {
  Rect rect;
  std::uint8_t default_colour = 0;
  std::uint8_t flags = 0;
  bool has_real = false;
  std::uint8_t real_flags = 0;
  std::uint8_t real_background = 0;
  Rect real_rect;
};

struct TaggedBlock {
  std::array<char, 4> key{};
  ByteSpan data;

  bool is(std::string_view k) const {
    return k.size() == 4 && std::string_view(key.data(), 4) == k;
  }
};

struct LayerRecord {
  Rect rect;
  std::vector<LayerChannel> channels;
  std::array<char, 4> blend_key{};
  std::uint8_t opacity = 255;
  bool clipping = false;
  std::uint8_t flags = 0;
  std::optional<LayerMask> mask;
  std::string name;  // UTF-8
  std::vector<TaggedBlock> blocks;
};

struct LayerInfo {
  std::vector<LayerRecord> layers;
  bool merged_alpha = false;  // the layer count was stored negative
};

// u64 in PSB, u32 in PSD.
PsdResult<std::uint64_t> read_length(Cursor& cursor, bool psb);

// A length byte, that many bytes, then padding so that 1 + length is a multiple of pad.
PsdResult<ByteSpan> read_pascal_string(Cursor& cursor, std::uint32_t pad);

// A u32 count of UTF-16 units (at most 65536, else TooLarge "a text string is longer than
// allowed"), the big-endian units, as UTF-8 without its trailing NULs.
PsdResult<std::string> read_unicode_string(Cursor& cursor);

// The tagged blocks from the cursor to `end` (a position of the cursor's slice), each at most
// `limit` bytes and at most 4096 of them. The cursor stands at `end` afterwards unless a
// failure stopped it.
PsdResult<std::vector<TaggedBlock>> read_tagged_blocks(Cursor& cursor, std::size_t end, bool psb,
                                                       std::uint64_t limit);

// The layer information section: the records, their limit checks and their channel slices.
PsdResult<LayerInfo> read_layer_info(ByteSpan section, const Header& header,
                                     const DecodeLimits& limits);

// The layer and mask information section starting at the cursor (an "Lr16" or "Lr32" block
// standing in for empty layer information); the cursor ends after it.
PsdResult<LayerInfo> read_layer_and_mask(Cursor& cursor, const Header& header,
                                         const DecodeLimits& limits);

}  // namespace imageio::detail::psd
