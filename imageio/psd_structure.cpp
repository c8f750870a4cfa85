/*
 * Parses the parts of a PSD or PSB file that come before its merged image: header, image
 * resources, and the layer and mask section. One Cursor walks the file in stored order, so the
 * header must be read first; its version then decides how wide later lengths are, and its depth
 * and colour mode feed the layer checks. Nested sections are cut out as slices with cursors of
 * their own, which keeps a bad inner length from reading beyond its section. Block, resource and
 * channel data stay views into the caller's bytes, which must outlive the results. Failures come
 * back as results, with fixed caps on counts beside the caller's limits.
 */
#include "imageio/psd_structure.h"

#include <algorithm>
#include <cstring>

#include "base/utf8.h"
#include "imageio/detail/codec.h"

namespace imageio::detail::psd {

namespace {

ImageError ends_early() {
  return ImageError::damaged(kEndsEarly);
}

// The array parameter accepts just four-character literals, whose fifth element is the terminator.
// Testing the size first keeps memcmp from reading beyond a shorter slice.
bool bytes_are(ByteSpan bytes, const char (&text)[5]) {
  return bytes.size() == 4 && std::memcmp(bytes.data(), text, 4) == 0;
}

// Layers may hang over the canvas, but not by more than this (pixels on any side).
constexpr std::int64_t kLayerOverhang = 300'000;
// Applies both to the header's channel count and to the channel list of each layer record.
constexpr std::uint32_t kMaxChannels = 56;
constexpr std::size_t kMaxResources = 10'000;
constexpr std::size_t kMaxBlocks = 4096;
// Counted in UTF-16 units before conversion: the largest string takes 131,072 bytes in the file
// and at most 196,608 as UTF-8, at three bytes per unit.
constexpr std::uint32_t kMaxTextUnits = 65'536;
// A resource may always be this long, whatever the metadata limit: the resolution and the
// small records must not vanish with a low limit.
constexpr std::uint64_t kResourceFloor = 1 << 20;

// Keys whose block length is a u64 in PSB files.
bool has_long_length(std::string_view key) {
  // Compared exactly, case included. A key missing from this list is read with a u32 length even
  // in a PSB, so a wrong entry puts the reader four bytes off for the rest of the section.
  static constexpr std::string_view kLong[] = {"LMsk", "Lr16", "Lr32", "Layr", "Mt16",
                                               "Mt32", "Mtrn", "Alph", "FMsk", "lnk2",
                                               "FEid", "FXid", "PxSD"};
  return std::find(std::begin(kLong), std::end(kLong), key) != std::end(kLong);
}

// The limit checks of one layer, mask or real-mask rectangle; an empty one is exempt.
PsdResult<void> check_rect(const Rect& r, std::uint64_t bytes_per_pixel, const Header& header,
                           const DecodeLimits& limits) {
  // Inverted rectangles count as empty too, so the subtractions below give positive sides.
  if (!(r.top < r.bottom && r.left < r.right)) return {};
  // Widened before subtracting because the sides of two i32 edges can overflow 32 bits: from
  // -2147483648 to 2147483647 is 4294967295.
  const std::uint64_t w = static_cast<std::uint64_t>(std::int64_t{r.right} - r.left);
  const std::uint64_t h = static_cast<std::uint64_t>(std::int64_t{r.bottom} - r.top);
  if (w > limits.max_width || h > limits.max_height)
    return base::fail(ImageError::too_large("one side is longer than allowed"));
  const std::uint64_t pixels = saturating_mul(w, h);
  if (pixels > limits.max_pixels)
    return base::fail(ImageError::too_large("more pixels than allowed"));
  if (saturating_mul(pixels, bytes_per_pixel) > limits.max_bytes)
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  // Tested after the size limits, so a rectangle that breaks both is reported as too large. On a
  // canvas 1000 wide, a right edge of 301000 passes and 301001 is damaged.
  if (r.left < -kLayerOverhang || r.top < -kLayerOverhang ||
      r.right > std::int64_t{header.width} + kLayerOverhang ||
      r.bottom > std::int64_t{header.height} + kLayerOverhang)
    return base::fail(ImageError::damaged("a layer lies far outside the canvas"));
  return {};
}

PsdResult<Rect> read_rect(Cursor& c) {
  Rect r;
  // The order of this array is the order in the file: top, left, bottom, right.
  std::int32_t* fields[] = {&r.top, &r.left, &r.bottom, &r.right};
  for (std::int32_t* f : fields) {
    auto v = c.i32();
    if (!v) return base::fail(v.error());
    *f = *v;
  }
  return r;
}

// The mask data of one layer record, read on its own slice.
PsdResult<LayerMask> read_mask(ByteSpan bytes) {
  Cursor m(bytes);
  LayerMask mask;
  auto rect = read_rect(m);
  if (!rect) return base::fail(rect.error());
  mask.rect = *rect;
  auto colour = m.u8();
  if (!colour) return base::fail(colour.error());
  auto flags = m.u8();
  if (!flags) return base::fail(flags.error());
  mask.default_colour = *colour;
  mask.flags = *flags;
  // The fixed part above takes 18 bytes and the second set of mask fields another 18, so a shorter
  // record holds no complete second set. What follows the first 18 bytes, such as padding in a
  // 20-byte record, is ignored.
  if (bytes.size() < 36) return mask;
  // This flag announces a byte whose low four bits say which parameters follow. They are stepped
  // over just to find where the real mask starts.
  if (mask.flags & 16) {
    auto params = m.u8();
    if (!params) return base::fail(params.error());
    // User and vector mask density and feather, each present by its bit.
    constexpr std::uint64_t kSkip[] = {1, 8, 1, 8};
    // Parameters are stored from the lowest bit up. For a value of 6, bits 1 and 2 are set and 8 +
    // 1 = 9 bytes are skipped.
    for (int bit = 0; bit < 4; ++bit) {
      if (!(*params & (1u << bit))) continue;
      if (auto ok = m.skip(kSkip[bit]); !ok) return base::fail(ok.error());
    }
  }
  // Two single bytes and a 16-byte rectangle make 18, so the unchecked dereferences below cannot
  // meet a failed read. A 36-byte record with a parameter byte has at most 17 bytes left here and
  // gets no real mask.
  if (m.remaining() >= 18) {
    mask.real_flags = *m.u8();
    mask.real_background = *m.u8();
    mask.real_rect = *read_rect(m);
    mask.has_real = true;
  }
  return mask;
}

}  // namespace

// As in the other reads, the position moves only after the length test has passed, so a failed
// read leaves the cursor where it was.
PsdResult<std::uint8_t> Cursor::u8() {
  if (remaining() < 1) return base::fail(ends_early());
  return data_[pos_++];
}

PsdResult<std::uint16_t> Cursor::u16() {
  if (remaining() < 2) return base::fail(ends_early());
  const std::uint16_t v = be16(data_.data() + pos_);
  pos_ += 2;
  return v;
}

PsdResult<std::uint32_t> Cursor::u32() {
  if (remaining() < 4) return base::fail(ends_early());
  const std::uint32_t v = be32(data_.data() + pos_);
  pos_ += 4;
  return v;
}

PsdResult<std::uint64_t> Cursor::u64() {
  if (remaining() < 8) return base::fail(ends_early());
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // Halves of 1 and 2 give 4294967298.
  const std::uint64_t v =
      std::uint64_t{be32(data_.data() + pos_)} << 32 | be32(data_.data() + pos_ + 4);
  pos_ += 8;
  return v;
}

// Reinterprets the same two bytes as two's complement: 0xFFFE becomes -2.
PsdResult<std::int16_t> Cursor::i16() {
  auto v = u16();
  if (!v) return base::fail(v.error());
  return static_cast<std::int16_t>(*v);
}

PsdResult<std::int32_t> Cursor::i32() {
  auto v = u32();
  if (!v) return base::fail(v.error());
  return static_cast<std::int32_t>(*v);
}

// The length is compared as 64 bits before it is narrowed; where size_t has 32 bits, narrowing
// first would turn 4294967297 into 1 and let it pass. The result is a view, not a copy.
PsdResult<ByteSpan> Cursor::take(std::uint64_t n) {
  if (n > remaining()) return base::fail(ends_early());
  const ByteSpan s = data_.subspan(pos_, static_cast<std::size_t>(n));
  pos_ += static_cast<std::size_t>(n);
  return s;
}

PsdResult<void> Cursor::skip(std::uint64_t n) {
  if (n > remaining()) return base::fail(ends_early());
  pos_ += static_cast<std::size_t>(n);
  return {};
}

// Zero marks a mode that cannot be read. read_header refuses it, so code holding a Header from
// there can count on at least one colour channel.
std::uint32_t colour_channels_of_mode(std::uint16_t colour_mode) {
  switch (colour_mode) {
    case 1:
      return 1;  // grayscale
    case 3:
      return 3;  // RGB
    case 4:
      return 4;  // CMYK
    case 8:
      return 1;  // duotone: its grey channel
    case 9:
      return 3;  // Lab
    default:
      return 0;
  }
}

PsdResult<Header> read_header(Cursor& c, const DecodeLimits& limits) {
  auto signature = c.take(4);
  if (!signature) return base::fail(signature.error());
  if (!bytes_are(*signature, "8BPS")) return base::fail(ImageError::damaged("not a PSD file"));
  Header h;
  auto version = c.u16();
  if (!version) return base::fail(version.error());
  if (*version != 1 && *version != 2) return base::fail(ImageError::damaged("unknown PSD version"));
  h.version = *version;
  if (auto ok = c.skip(6); !ok) return base::fail(ok.error());
  auto channels = c.u16();
  // Each read runs only if the one before it succeeded and otherwise passes that error along, so
  // testing the last result covers all five. Height comes before width in the file.
  auto height = channels ? c.u32() : base::fail(channels.error());
  auto width = height ? c.u32() : base::fail(height.error());
  auto depth = width ? c.u16() : base::fail(width.error());
  auto mode = depth ? c.u16() : base::fail(depth.error());
  if (!mode) return base::fail(mode.error());
  h.channels = *channels;
  h.height = *height;
  h.width = *width;
  h.depth = *depth;
  h.colour_mode = *mode;

  // The version sets the largest side, which is why it is read and checked before the canvas size.
  const std::uint32_t largest = h.is_psb() ? 300'000 : 30'000;
  if (h.width < 1 || h.width > largest || h.height < 1 || h.height > largest)
    return base::fail(ImageError::damaged("impossible canvas size"));
  if (h.channels < 1 || h.channels > kMaxChannels)
    return base::fail(ImageError::damaged("impossible channel count"));
  // Comes after the damage tests, so a file with an impossible size or channel count is reported
  // as damaged even if its mode or depth is also unsupported.
  if (colour_channels_of_mode(h.colour_mode) == 0 ||
      (h.depth != 8 && h.depth != 16 && h.depth != 32))
    return base::fail(ImageError::unsupported());
  if (auto ok = check_picture_size(h.width, h.height, h.bytes_per_sample(), limits); !ok)
    return base::fail(ok.error());
  return h;
}

// Only the width of the stored field depends on the format; callers get 64 bits either way and
// must still compare the value with the bytes they have.
PsdResult<std::uint64_t> read_length(Cursor& c, bool psb) {
  if (psb) return c.u64();
  auto v = c.u32();
  if (!v) return base::fail(v.error());
  return std::uint64_t{*v};
}

// Padding counts the length byte along with the text. With a pad of 4, a four-byte name occupies 5
// bytes and 3 more are skipped; with a pad of 2, an empty name still takes 2. The returned view
// holds the text alone, and a pad of 0 or 1 means no padding.
PsdResult<ByteSpan> read_pascal_string(Cursor& c, std::uint32_t pad) {
  auto length = c.u8();
  if (!length) return base::fail(length.error());
  auto bytes = c.take(*length);
  if (!bytes) return base::fail(bytes.error());
  const std::uint32_t stored = 1u + *length;
  if (pad > 1 && stored % pad != 0) {
    if (auto ok = c.skip(pad - stored % pad); !ok) return base::fail(ok.error());
  }
  return *bytes;
}

// The count is in UTF-16 units, not characters. Trailing zero characters are dropped at the end,
// while those inside the text are kept.
PsdResult<std::string> read_unicode_string(Cursor& c) {
  auto count = c.u32();
  if (!count) return base::fail(count.error());
  if (*count > kMaxTextUnits)
    return base::fail(ImageError::too_large("a text string is longer than allowed"));
  auto bytes = c.take(std::uint64_t{*count} * 2);
  if (!bytes) return base::fail(bytes.error());
  std::string out;
  out.reserve(*count);
  const std::uint32_t n = *count;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t unit = be16(bytes->data() + std::size_t{i} * 2);
    // A high surrogate needs a following unit, hence the bound before the next one is read. D83D
    // DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600, and the extra increment steps over the second
    // half.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n) {
      const std::uint32_t next = be16(bytes->data() + std::size_t{i + 1} * 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        base::append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    base::append_utf8(out, unit);  // an unpaired surrogate is written as U+FFFD
  }
  // U+0000 is the only character whose UTF-8 form holds a zero byte.
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

PsdResult<std::vector<ImageResource>> read_image_resources(ByteSpan section, std::uint64_t limit) {
  std::vector<ImageResource> resources;
  // The smallest record has 12 bytes: signature 4, id 2, padded empty name 2, size 4. The same
  // bound in the loop makes the unchecked reads of signature and id succeed.
  if (section.size() < 12) return resources;
  const std::uint64_t one_limit = std::max(limit, kResourceFloor);
  Cursor c(section);
  while (c.remaining() >= 12) {
    const ByteSpan signature = *c.take(4);
    // An unknown signature ends the list without an error, and the resources read so far are kept.
    if (!bytes_are(signature, "8BIM") && !bytes_are(signature, "AgHg") &&
        !bytes_are(signature, "DCSR") && !bytes_are(signature, "MeSa") &&
        !bytes_are(signature, "PHUT"))
      break;
    ImageResource r;
    r.id = *c.u16();
    auto name = read_pascal_string(c, 2);
    if (!name) return base::fail(name.error());
    r.name = *name;
    // Checked, unlike the id, because a long name may have used up the bytes the loop condition
    // promised.
    auto size = c.u32();
    if (!size) return base::fail(size.error());
    // An oversized resource is stepped over and left out of the list, but its length must still
    // fit the section. With a limit of 1000 bytes, one of 5000 is still listed, as the floor is
    // 1048576; the stricter limit is left to whoever copies the data.
    if (*size > one_limit) {
      if (auto ok = c.skip(*size); !ok) return base::fail(ok.error());
    } else {
      auto data = c.take(*size);
      if (!data) return base::fail(data.error());
      r.data = *data;
      resources.push_back(r);
    }
    // Odd-sized data is followed by a pad byte that the size does not count. At the end of the
    // section it may be absent.
    if ((*size & 1) && c.remaining() > 0) (void)c.skip(1);
    if (resources.size() > kMaxResources)
      return base::fail(ImageError::too_large("too many image resources"));
  }
  return resources;
}

// Reads blocks up to `end`, a position in the cursor's own bytes, and on success leaves the cursor
// exactly there, even when an unknown signature stopped the loop early. After a failure the
// position is unspecified.
PsdResult<std::vector<TaggedBlock>> read_tagged_blocks(Cursor& c, std::size_t end, bool psb,
                                                       std::uint64_t limit) {
  end = std::min(end, c.size());
  // The cursor may stand past `end`, for instance after an eight-byte length that crosses it; the
  // subtraction would then wrap to a huge value, so zero is given instead.
  const auto room = [&] { return c.position() < end ? end - c.position() : std::size_t{0}; };
  std::vector<TaggedBlock> blocks;
  while (room() >= 12) {
    const ByteSpan signature = *c.take(4);
    if (!bytes_are(signature, "8BIM") && !bytes_are(signature, "8B64")) break;
    TaggedBlock block;
    std::memcpy(block.key.data(), c.take(4)->data(), 4);
    auto length = has_long_length(std::string_view(block.key.data(), 4)) ? read_length(c, psb)
                                                                         : read_length(c, false);
    if (!length) return base::fail(length.error());
    // Compared with the space left before the limit, so an impossible length is called damage. It
    // also guarantees that the take below succeeds.
    if (*length > room())
      return base::fail(ImageError::damaged("a layer block runs past its section"));
    if (*length > limit)
      return base::fail(ImageError::too_large("a layer block is larger than allowed"));
    block.data = *c.take(*length);
    blocks.push_back(block);
    // Writers pad block data to an even or a four-byte length with zeros.
    while (c.position() < end && c.data()[c.position()] == 0) c.seek(c.position() + 1);
    if (blocks.size() > kMaxBlocks)
      return base::fail(ImageError::too_large("too many layer blocks"));
  }
  c.seek(end);
  return blocks;
}

// Works in two passes, because the file stores all layer records first and then the channel data
// of all layers in the same order. The sign of the leading count is a flag: -3 means three layers
// and a merged alpha channel.
PsdResult<LayerInfo> read_layer_info(ByteSpan section, const Header& header,
                                     const DecodeLimits& limits) {
  LayerInfo info;
  // Sections too short for the count mean no layers, and the test makes the unchecked read below
  // succeed.
  if (section.size() <= 1) return info;
  Cursor c(section);
  const std::int16_t stored = *c.i16();
  info.merged_alpha = stored < 0;
  // As unsigned, so -32768 counts 32768 layers.
  const std::uint32_t count = stored < 0 ? static_cast<std::uint32_t>(-std::int32_t{stored})
                                         : static_cast<std::uint32_t>(stored);
  if (count > limits.max_layers)
    return base::fail(ImageError::too_large("more layers than allowed"));
  if (count == 0) return info;

  const bool psb = header.is_psb();
  const std::uint64_t bps = header.bytes_per_sample();
  // One channel more than the colours is charged, for transparency. A CMYK layer with two bytes
  // per sample costs (4 + 1) × 2 = 10 bytes per pixel.
  const std::uint64_t layer_pixel_bytes = (colour_channels_of_mode(header.colour_mode) + 1) * bps;
  for (std::uint32_t i = 0; i < count; ++i) {
    LayerRecord rec;
    auto rect = read_rect(c);
    if (!rect) return base::fail(rect.error());
    rec.rect = *rect;
    auto channels = c.u16();
    if (!channels) return base::fail(channels.error());
    if (*channels > kMaxChannels)
      return base::fail(ImageError::damaged("too many channels in a layer"));
    rec.channels.reserve(*channels);
    for (std::uint32_t k = 0; k < *channels; ++k) {
      auto id = c.i16();
      if (!id) return base::fail(id.error());
      auto length = read_length(c, psb);
      if (!length) return base::fail(length.error());
      // The data view stays empty until the second pass, when the position of the channel data is
      // known.
      rec.channels.push_back({*id, *length, {}});
    }
    auto signature = c.take(4);
    if (!signature) return base::fail(signature.error());
    if (!bytes_are(*signature, "8BIM"))
      return base::fail(ImageError::damaged("bad blend mode signature"));
    auto blend = c.take(4);
    if (!blend) return base::fail(blend.error());
    std::memcpy(rec.blend_key.data(), blend->data(), 4);
    auto opacity = c.u8();
    auto clipping = opacity ? c.u8() : base::fail(opacity.error());
    auto flags = clipping ? c.u8() : base::fail(clipping.error());
    auto filler = flags ? c.u8() : base::fail(flags.error());
    auto extra = filler ? c.u32() : base::fail(filler.error());
    if (!extra) return base::fail(extra.error());
    rec.opacity = *opacity;
    rec.clipping = *clipping != 0;
    rec.flags = *flags;
    // The end of the record's variable part, summed in 64 bits so that it cannot wrap. The next
    // record starts here, however much of this part the mask, ranges, name and blocks use.
    const std::uint64_t extra_end = std::uint64_t{c.position()} + *extra;
    if (extra_end > section.size())
      return base::fail(ImageError::damaged("a layer record runs past its section"));

    auto mask_length = c.u32();
    if (!mask_length) return base::fail(mask_length.error());
    if (*mask_length > 0) {
      auto bytes = c.take(*mask_length);
      if (!bytes) return base::fail(bytes.error());
      auto mask = read_mask(*bytes);
      if (!mask) return base::fail(mask.error());
      rec.mask = *mask;
    }
    // Layer pixels are never decoded, but a record whose pixels could not be held is refused
    // as the canvas would be.
    if (auto ok = check_rect(rec.rect, layer_pixel_bytes, header, limits); !ok)
      return base::fail(ok.error());
    // A mask has a single channel, so it is charged one sample per pixel.
    if (rec.mask) {
      if (auto ok = check_rect(rec.mask->rect, bps, header, limits); !ok)
        return base::fail(ok.error());
      if (rec.mask->has_real) {
        if (auto ok = check_rect(rec.mask->real_rect, bps, header, limits); !ok)
          return base::fail(ok.error());
      }
    }

    // The blending ranges do not affect anything read here and are passed over by their length.
    auto ranges = c.u32();
    if (!ranges) return base::fail(ranges.error());
    if (auto ok = c.skip(*ranges); !ok) return base::fail(ok.error());
    auto name = read_pascal_string(c, 4);
    if (!name) return base::fail(name.error());
    rec.name = base::to_valid_utf8(
        std::string_view(reinterpret_cast<const char*>(name->data()), name->size()));

    auto blocks = read_tagged_blocks(c, static_cast<std::size_t>(extra_end), psb, limits.max_bytes);
    if (!blocks) return base::fail(blocks.error());
    rec.blocks = std::move(*blocks);
    c.seek(static_cast<std::size_t>(extra_end));
    // The first Unicode name block replaces the Pascal name, which was set beforehand as the
    // fallback.
    const auto luni = std::find_if(rec.blocks.begin(), rec.blocks.end(),
                                   [](const TaggedBlock& b) { return b.is("luni"); });
    if (luni != rec.blocks.end()) {
      Cursor text(luni->data);
      // A name that cannot be read leaves the Pascal name; it is no reason to refuse the file.
      if (auto unicode = read_unicode_string(text)) rec.name = std::move(*unicode);
    }
    info.layers.push_back(std::move(rec));
  }
  // The cursor now stands behind the last record. Lengths must be consumed in record and channel
  // order, since nothing in the file gives the offsets.
  for (LayerRecord& rec : info.layers) {
    for (LayerChannel& ch : rec.channels) {
      auto data = c.take(ch.length);
      if (!data) return base::fail(data.error());
      ch.data = *data;
    }
  }
  return info;
}

PsdResult<LayerInfo> read_layer_and_mask(Cursor& cursor, const Header& header,
                                         const DecodeLimits& limits) {
  const bool psb = header.is_psb();
  auto length = read_length(cursor, psb);
  if (!length) return base::fail(length.error());
  // Taking the whole section at once puts the caller's cursor on the merged image data, whatever
  // happens to be left unread inside the section.
  auto section = cursor.take(*length);
  if (!section) return base::fail(section.error());
  LayerInfo info;
  if (section->empty()) return info;

  Cursor c(*section);
  auto info_length = read_length(c, psb);
  if (!info_length) return base::fail(info_length.error());
  auto info_bytes = c.take(*info_length);
  if (!info_bytes) return base::fail(info_bytes.error());
  auto read = read_layer_info(*info_bytes, header, limits);
  if (!read) return base::fail(read.error());
  info = std::move(*read);

  if (c.remaining() >= 4) {
    const std::uint32_t global_mask = *c.u32();
    // A global mask length beyond the section is cut to what remains instead of failing.
    c.seek(c.position() + std::min<std::size_t>(global_mask, c.remaining()));
  }
  // The document-wide blocks are only looked at for the layer list of deep documents; one
  // that cannot be read does not spoil the merged picture.
  auto blocks = read_tagged_blocks(c, c.size(), psb, limits.max_bytes);
  if (!blocks) blocks = std::vector<TaggedBlock>{};
  // Blocks count only if the ordinary list has no layers. Depth 8 shares the 16-bit key here.
  if (info.layers.empty()) {
    const std::string_view key = header.depth == 32 ? "Lr32" : "Lr16";
    const auto found = std::find_if(blocks->begin(), blocks->end(),
                                    [&](const TaggedBlock& b) { return b.is(key); });
    if (found != blocks->end()) {
      // Unlike an unreadable block list, a broken layer list inside a block that was found does
      // fail the file. On success it replaces the whole result, including the merged alpha flag.
      auto deep = read_layer_info(found->data, header, limits);
      if (!deep) return base::fail(deep.error());
      info = std::move(*deep);
    }
  }
  return info;
}

}  // namespace imageio::detail::psd
