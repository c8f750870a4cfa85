// Layer records of the PSD reader: what a record holds, names from Pascal strings and "luni"
// blocks, tagged blocks, and the checks that refuse a whole document for one bad layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imageio/psd_reader.h"
#include "imageio/psd_structure.h"
#include "imageio/tests/psd_builder.h"

namespace imageio {
namespace {

namespace b = testing::psd;
using b::Bytes;
namespace psd = detail::psd;

// The layer tests call read_layer_info directly, so the header that read_psd would have parsed is
// made by hand: a 3 × 2 RGB canvas at 8 bits. Version 2 makes the reader expect the PSB field
// widths, so it has to agree with the flag given to the builder.
psd::Header canvas(std::uint16_t version = 1) {
  psd::Header h;
  h.version = version;
  h.channels = 3;
  h.width = 3;
  h.height = 2;
  h.depth = 8;
  h.colour_mode = 3;
  return h;
}

// Takes raw UTF-16 units instead of text, so that a case can hold NULs and surrogates without a
// partner.
Bytes luni(const std::vector<std::uint16_t>& units) {
  return b::block("luni", b::unicode(units));
}

// Copies a slice into a string for comparison with a literal. The expected literals stop at their
// first NUL, so the payloads checked this way contain no zero bytes.
std::string bytes_of(psd::ByteSpan s) {
  return std::string(s.begin(), s.end());
}

TEST(PsdLayers, RecordsHoldTheirFieldsChannelsAndMasks) {
  b::Layer first;
  first.rect = {-5, -6, 10, 20};
  first.channels = {{-1, {1, 2}}, {0, {3}}, {1, {}}, {2, {4, 5, 6}}};
  first.name = "Back";
  // Flag 16 announces mask parameters, and 0x0F has one bit set for each of the four. The real
  // mask's fields come after them, so a reader that miscounts the parameters finds a wrong
  // real_rect.
  first.mask = b::mask_data({1, 2, 3, 4}, 16 | 2, b::Rect{0, 0, 5, 5}, std::uint8_t{0x0F});
  b::Layer second;
  second.rect = {0, 0, 2, 3};
  second.channels = {{0, {7, 7}}};
  second.name = "Top";
  second.blocks = {b::block("lyid", {0, 0, 0, 9}), b::block("shmd", {1, 2})};
  // The stored count is -2: its magnitude gives two records, its sign says that the merged image
  // carries alpha.
  const Bytes section = b::layer_info(-2, {first, second});  // the records are slices of it
  const auto info = psd::read_layer_info(section, canvas(), {});
  ASSERT_TRUE(info) << info.error().message();
  EXPECT_TRUE(info->merged_alpha);
  ASSERT_EQ(info->layers.size(), 2u);
  const psd::LayerRecord& a = info->layers[0];
  EXPECT_EQ(a.rect, (psd::Rect{-5, -6, 10, 20}));
  EXPECT_EQ(a.name, "Back");
  EXPECT_EQ(std::string(a.blend_key.data(), 4), "norm");
  EXPECT_EQ(a.opacity, 255);
  ASSERT_EQ(a.channels.size(), 4u);
  EXPECT_EQ(a.channels[0].id, -1);
  EXPECT_EQ(bytes_of(a.channels[0].data), std::string("\1\2"));
  EXPECT_EQ(bytes_of(a.channels[3].data), std::string("\4\5\6"));
  ASSERT_TRUE(a.mask);
  EXPECT_EQ(a.mask->rect, (psd::Rect{1, 2, 3, 4}));
  EXPECT_EQ(a.mask->flags, 16 | 2);
  ASSERT_TRUE(a.mask->has_real);  // after the four mask parameters
  EXPECT_EQ(a.mask->real_background, 255);
  EXPECT_EQ(a.mask->real_rect, (psd::Rect{0, 0, 5, 5}));
  const psd::LayerRecord& t = info->layers[1];
  EXPECT_EQ(t.name, "Top");
  EXPECT_EQ(bytes_of(t.channels[0].data), std::string("\7\7"));
  ASSERT_EQ(t.blocks.size(), 2u);
  EXPECT_TRUE(t.blocks[1].is("shmd"));
  EXPECT_EQ(bytes_of(t.blocks[1].data), std::string("\1\2"));
  EXPECT_FALSE(t.mask);
}

TEST(PsdLayers, PsbRecordsUseLongLengths) {
  b::Layer layer;
  layer.rect = {0, 0, 2, 3};
  layer.channels = {{0, {1, 2, 3}}, {1, {4}}};
  // In PSB "Alph" has a u64 length, "luni" a u32 one; "8B64" is a block signature too.
  layer.blocks = {b::block("Alph", {9, 9}, true, "8B64"), luni({'P', 'S', 'B'})};
  const Bytes section = b::layer_info(1, {layer}, true);  // the records are slices of it
  const auto info = psd::read_layer_info(section, canvas(2), {});
  ASSERT_TRUE(info) << info.error().message();
  ASSERT_EQ(info->layers.size(), 1u);
  // This name also proves that the eight-byte length of "Alph" was read whole. The upper half of
  // that length is 0, so a four-byte reading would see an empty block and lose its place before
  // "luni".
  EXPECT_EQ(info->layers[0].name, "PSB");
  EXPECT_EQ(bytes_of(info->layers[0].channels[0].data), std::string("\1\2\3"));
  EXPECT_TRUE(info->layers[0].blocks[0].is("Alph"));
  EXPECT_EQ(info->layers[0].blocks[0].data.size(), 2u);
}

// The Pascal string is the fallback: the first "luni" block replaces it if it can be read and is
// not too long. A bad name is repaired or passed over, and the document is still read.
TEST(PsdLayers, NamesFromPascalStringsAndLuni) {
  struct Case {
    const char* name;
    std::string pascal;
    std::vector<Bytes> blocks;
    std::string expected;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  // Each undecodable byte gets its own U+FFFD, not each broken sequence: the cut E2 82 gives two,
  // C0 AF ED A0 80 gives five. The literals are split because a hex escape takes in all hex digits
  // after it, so "\xFF" directly followed by b would be a different escape. The cut "luni" claims
  // five units and holds one.
  const Case cases[] = {
      {"plain", "Sky", {}, "Sky"},
      {"invalid UTF-8 replaced",
       "a\xFF"
       "b\xE2\x82"
       "c\xF0\x9F\x98\x80",
       {},
       "a" + fffd + "b" + fffd + fffd + "c\xF0\x9F\x98\x80"},
      {"overlong and surrogate bytes",
       "\xC0\xAF\xED\xA0\x80",
       {},
       fffd + fffd + fffd + fffd + fffd},
      {"luni replaces, trailing NULs go", "old", {luni({'N', 0xE9, 0, 0})}, "N\xC3\xA9"},
      {"only the first luni", "old", {luni({'A'}), luni({'B'})}, "A"},
      {"surrogate pair", "old", {luni({0xD83D, 0xDE00})}, "\xF0\x9F\x98\x80"},
      {"unpaired surrogates", "old", {luni({0xD83D, 'x', 0xDE00})}, fffd + "x" + fffd},
      {"high surrogate at the end", "old", {luni({'y', 0xD800})}, "y" + fffd},
      {"65536 units are read",
       "old",
       {luni(std::vector<std::uint16_t>(65536, 'z'))},
       std::string(65536, 'z')},
      {"65537 units keep the Pascal name",
       "old",
       {luni(std::vector<std::uint16_t>(65537, 'z'))},
       "old"},
      {"a cut luni keeps the Pascal name", "old", {b::block("luni", {0, 0, 0, 5, 0, 'a'})}, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b::Layer layer;
    layer.name = c.pascal;
    layer.blocks = c.blocks;
    const Bytes section = b::layer_info(1, {layer});
    const auto info = psd::read_layer_info(section, canvas(), {});
    ASSERT_TRUE(info) << info.error().message();
    EXPECT_EQ(info->layers.at(0).name, c.expected);
  }
}

TEST(PsdLayers, TaggedBlockListsStopPadAndRefuse) {
  const auto read = [](const Bytes& bytes, std::uint64_t limit = 1000) {
    psd::Cursor c(bytes);
    auto blocks = psd::read_tagged_blocks(c, bytes.size(), false, limit);
    if (blocks) {
      // A successful read leaves the cursor at the end of the given bytes, even when an unknown
      // signature stopped the list early, so whatever follows the list can be read from the right
      // place.
      EXPECT_EQ(c.position(), bytes.size());
    }
    return blocks;
  };
  Bytes padded = b::block("abcd", {1, 2, 3});
  // Three data bytes and three zeros make 6, more than rounding up to 2 or 4 would add. The reader
  // therefore has to step over zeros until the next signature instead of computing the padding.
  padded.insert(padded.end(), 3, 0);  // padding before the next block
  b::append(padded, b::block("efgh", {4}));
  padded.push_back(0);
  b::append(padded, b::block("ijkl", {}, false, "XXXX"));  // an unknown signature ends the list
  // A well-formed block behind the unknown signature: the size of 2 checked below shows that the
  // reader does not search for it.
  b::append(padded, b::block("mnop", {}));
  auto r = read(padded);
  ASSERT_TRUE(r) << r.error().message();
  ASSERT_EQ(r->size(), 2u);
  EXPECT_TRUE((*r)[1].is("efgh"));
  EXPECT_EQ(bytes_of((*r)[0].data), std::string("\1\2\3"));

  Bytes past = b::block("abcd", {1, 2, 3});
  // Signature and key take bytes 0 to 7 and the big-endian length bytes 8 to 11, so this changes
  // the length from 3 to 4 with only 3 data bytes present.
  past[11] = 4;
  EXPECT_EQ(read(past).error(), ImageError::damaged("a layer block runs past its section"));
  EXPECT_EQ(read(b::block("abcd", Bytes(11, 1)), 10).error(),
            ImageError::too_large("a layer block is larger than allowed"));
  // The block count limit is inclusive: 4096 empty blocks are read, one more refuses the list.
  Bytes many;
  for (int i = 0; i < 4096; ++i) b::append(many, b::block("abcd", {}));
  EXPECT_EQ(read(many)->size(), 4096u);
  b::append(many, b::block("abcd", {}));
  EXPECT_EQ(read(many).error(), ImageError::too_large("too many layer blocks"));
}

// A layer with this rectangle, or mask data, in a 3 × 2 RGB document.
Bytes document_with(const b::Layer& layer, std::int16_t count = 1) {
  b::Document d;
  // The count is stored with its sign while its magnitude sets the number of copies: -5 writes
  // five equal layers.
  d.layers = b::layer_section(
      b::layer_info(count, std::vector<b::Layer>(count < 0 ? -count : count, layer)));
  // The merged image is complete, three planes of 3 × 2 bytes, so a refusal can only come from the
  // layer section.
  d.merged = b::merged_raw(b::Planes(3, Bytes(6, 1)));
  return d.build();
}

// The order is top, left, bottom, right, so {0, 0, 1, 41} is 41 wide and 1 high.
b::Layer with_rect(b::Rect r) {
  b::Layer l;
  l.rect = r;
  return l;
}

// Takes the mask data as bytes, so that a case can also pass data too short to be a mask.
b::Layer with_mask(Bytes mask) {
  b::Layer l;
  l.mask = std::move(mask);
  return l;
}

// Each document has one fault in its layers and an intact merged image. read_psd has to give the
// exact error instead of falling back on the merged picture.
TEST(PsdLayers, OneBadLayerRefusesTheDocument) {
  DecodeLimits four_layers;
  four_layers.max_layers = 4;
  DecodeLimits small;
  // The canvas itself needs 6 pixels and 18 bytes, well inside these limits, so only a layer, mask
  // or block can exceed them.
  small.max_pixels = 100;
  small.max_bytes = 100;
  small.max_width = 40;
  small.max_height = 40;
  b::Layer many_channels;
  // One more than the 56 channels that the format allows.
  many_channels.channels = std::vector<std::pair<std::int16_t, Bytes>>(57, {0, {}});
  b::Layer blend;
  blend.blend_signature = "8BIX";
  b::Layer long_extra;
  long_extra.extra_length = 1000;
  b::Layer channel_past;
  channel_past.channels = {{0, {1, 2}}};
  b::Layer block_past;
  // Written out by hand because the length has to be wrong: it says 50 and a single data byte
  // follows.
  block_past.blocks = {Bytes{'8', 'B', 'I', 'M', 'a', 'b', 'c', 'd', 0, 0, 0, 50, 1}};
  b::Layer big_block;
  big_block.blocks = {b::block("abcd", Bytes(101, 0))};

  struct Case {
    const char* name;
    Bytes file;
    ImageError expected;
    DecodeLimits limits = {};
  };
  Bytes cut_channel;
  {
    // The section's length no longer covers the channel data.
    b::Document d;
    Bytes info = b::layer_info(1, {channel_past});
    // The byte goes before the section is wrapped, so the file continues with the merged image.
    // The reader must stop at the section's end and not take the missing byte from what follows.
    info.resize(info.size() - 1);
    d.layers = b::layer_section(info);
    d.merged = b::merged_raw(b::Planes(3, Bytes(6, 1)));
    cut_channel = d.build();
  }
  // On a 3 × 2 canvas a layer may reach 300000 pixels past each edge: right edge 300004 exceeds 3
  // + 300000, bottom edge 300003 exceeds 2 + 300000. Some cases break several limits and so fix
  // the order of the checks: 1 × 41 also needs 164 bytes but fails on its side, 11 × 10 also needs
  // 440 bytes but fails on its pixels.
  const Case cases[] = {
      {"five layers of four", document_with(b::Layer{}, -5),
       ImageError::too_large("more layers than allowed"), four_layers},
      {"-32768 counts 32768",
       [] {
         b::Document d;
         // Only the count is present, 0x8000 or -32768. Its magnitude does not fit in 16 signed
         // bits, so it must be negated in a wider type, and the refusal has to come before any
         // record is read.
         d.layers = b::layer_section({0x80, 0x00});
         d.merged = b::merged_raw(b::Planes(3, Bytes(6, 1)));
         return d.build();
       }(),
       ImageError::too_large("more layers than allowed")},
      {"57 channels", document_with(many_channels),
       ImageError::damaged("too many channels in a layer")},
      {"blend signature", document_with(blend), ImageError::damaged("bad blend mode signature")},
      {"extra data past the section", document_with(long_extra),
       ImageError::damaged("a layer record runs past its section")},
      {"channel data past the section", cut_channel, ImageError::damaged("the file ends early")},
      {"block past its room", document_with(block_past),
       ImageError::damaged("a layer block runs past its section")},
      {"block above max_bytes", document_with(big_block),
       ImageError::too_large("a layer block is larger than allowed"), small},
      {"far left", document_with(with_rect({0, -300001, 1, -300000})),
       ImageError::damaged("a layer lies far outside the canvas")},
      {"far below", document_with(with_rect({300002, 0, 300003, 1})),
       ImageError::damaged("a layer lies far outside the canvas")},
      {"far right", document_with(with_rect({0, 300002, 1, 300004})),
       ImageError::damaged("a layer lies far outside the canvas")},
      {"wide layer", document_with(with_rect({0, 0, 1, 41})),
       ImageError::too_large("one side is longer than allowed"), small},
      {"layer pixels", document_with(with_rect({0, 0, 11, 10})),
       ImageError::too_large("more pixels than allowed"), small},
      // 5 × 6 pixels × (3 colours + 1) × 1 byte = 120 > 100.
      {"layer memory", document_with(with_rect({0, 0, 6, 5})),
       ImageError::too_large("decoded pixels exceed the memory limit"), small},
      {"mask far outside", document_with(with_mask(b::mask_data({-300001, 0, -300000, 1}))),
       ImageError::damaged("a layer lies far outside the canvas")},
      // Masks count one byte per pixel: 11 × 10 is too many pixels, not too much memory.
      {"mask pixels", document_with(with_mask(b::mask_data({0, 0, 11, 10}))),
       ImageError::too_large("more pixels than allowed"), small},
      {"real mask side",
       document_with(with_mask(b::mask_data({0, 0, 1, 1}, 0, b::Rect{0, 0, 41, 1}))),
       ImageError::too_large("one side is longer than allowed"), small},
      {"mask data cut short", document_with(with_mask(Bytes(6, 0))),
       ImageError::damaged("the file ends early")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = read_psd(c.file, c.limits);
    ASSERT_FALSE(r) << "read a picture";
    EXPECT_EQ(r.error(), c.expected) << r.error().message();
  }
}

// The counterpart of the refusals: values exactly on a limit pass, which catches a comparison that
// is off by one.
TEST(PsdLayers, LayersWithinTheirLimitsAreAccepted) {
  DecodeLimits small;
  small.max_pixels = 100;
  small.max_bytes = 100;
  small.max_width = 40;
  small.max_height = 40;
  // The fourth layer's mask covers 100 pixels and so meets the pixel and byte limits together. The
  // third rectangle and the last real mask have their bottom edge above their top edge, which
  // counts as empty and not as damage.
  const b::Layer fine[] = {
      with_rect({0, 0, 5, 5}),                          // 25 × 4 bytes: exactly the memory limit
      with_rect({-300000, -300000, -299999, -299999}),  // exactly the overhang
      with_rect({5, 0, -400000, 900000}),               // empty: exempt from every check
      with_mask(b::mask_data({0, 0, 10, 10})),          // 100 mask bytes
      with_mask(b::mask_data({0, 0, 1, 1}, 0, b::Rect{1, 1, 0, 0})),
  };
  for (const b::Layer& layer : fine) {
    const auto r = read_psd(document_with(layer), small);
    EXPECT_TRUE(r) << r.error().message();
  }
  // Damage in the document-wide blocks after the layers is no reason to refuse.
  b::Document d;
  Bytes broken = b::block("Patt", {1, 2});
  // The length now claims 90 bytes where 2 exist. Inside a layer record the same fault refuses the
  // document.
  broken[11] = 90;
  d.layers = b::layer_section(b::layer_info(1, {b::Layer{}}), false, broken);
  d.merged = b::merged_raw(b::Planes(3, Bytes(6, 1)));
  EXPECT_TRUE(read_psd(d.build(), {}));
}

}  // namespace
}  // namespace imageio
