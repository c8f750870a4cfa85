#include "settings/coverage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"

namespace settings {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

std::string text_of(const Bytes& block) {
  return base::encode_base64(block);
}

// 20 literals, a match of offset 0 and length 4, then 12 literals: 36 bytes. liblz4 1.9.4
// decompresses it (copying the match from the bytes it is writing); it must fail here.
Bytes offset_zero_block() {
  Bytes b{0xf0, 5};
  for (std::uint8_t i = 1; i <= 20; ++i) b.push_back(i);
  b.insert(b.end(), {0, 0, 0xc0});
  for (std::uint8_t i = 0; i < 12; ++i) b.push_back(i);
  return b;
}

TEST(Coverage, EmptyBitmapIsEAA) {
  const std::uint8_t zero[1] = {0};
  EXPECT_EQ(encode_mask_bitmap(zero), "EAA=");
  const auto bitmap = decode_mask_bitmap(1, 1, "EAA=");
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(*bitmap, Bytes{0});
  // An empty input still gives a block, which no area can use: every side is at least 1.
  const std::string empty = encode_mask_bitmap({});
  EXPECT_FALSE(empty.empty());
  EXPECT_FALSE(decode_mask_bitmap(1, 1, empty).has_value());
}

TEST(Coverage, RoundTrips) {
  std::mt19937 rng(7);
  struct Case {
    std::uint32_t w, h;
    int pattern;  // 0 all 255, 1 random, 2 stripes, 3 gradient
  };
  for (const Case c : {Case{1024, 1024, 0}, Case{1024, 1024, 1}, Case{1, 1024, 2}, Case{1024, 1, 3},
                       Case{37, 19, 1}, Case{640, 480, 2}, Case{3, 3, 3}}) {
    Bytes bitmap(std::size_t{c.w} * c.h);
    for (std::size_t i = 0; i < bitmap.size(); ++i) {
      switch (c.pattern) {
        case 0:
          bitmap[i] = 255;
          break;
        case 1:
          bitmap[i] = static_cast<std::uint8_t>(rng());
          break;
        case 2:
          bitmap[i] = (i / 7) % 2 ? 255 : 0;
          break;
        default:
          bitmap[i] = static_cast<std::uint8_t>(i * 255 / bitmap.size());
          break;
      }
    }
    const std::string text = encode_mask_bitmap(bitmap);
    EXPECT_LE(text.size(), max_coverage_text);
    EXPECT_EQ(text.size() % 4, 0u);
    const auto back = decode_mask_bitmap(c.w, c.h, text);
    ASSERT_TRUE(back.has_value()) << c.w << "x" << c.h;
    EXPECT_EQ(*back, bitmap);
    if (c.pattern == 0) {
      EXPECT_LT(text.size(), 16384u);  // far below the limit
    }
  }
}

// Each text fails for the given sizes; where a good text is altered, the good one decodes.
TEST(Coverage, Rejections) {
  const std::string full = encode_mask_bitmap(Bytes(1024 * 1024, 255));
  ASSERT_TRUE(decode_mask_bitmap(1024, 1024, full).has_value());

  // Valid Base64 of a valid 2 MiB + 1 byte... text: literals only, so it is long.
  Bytes noise(1572864);
  std::mt19937 rng(3);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  std::string long_text = encode_mask_bitmap(noise);
  ASSERT_GT(long_text.size(), max_coverage_text);

  struct Case {
    const char* name;
    std::uint32_t w, h;
    std::string text;
  };
  const Case cases[] = {
      {"width 0", 0, 1, "EAA="},
      {"height 0", 1, 0, "EAA="},
      {"width 1025", 1025, 1, "EAA="},
      {"height 1025", 1, 1025, "EAA="},
      {"too few bytes for the sizes", 2, 1, "EAA="},
      {"too many bytes for the sizes", 1, 1, text_of({0x20, 1, 2})},
      {"empty text", 1, 1, ""},
      {"over-long text", 1024, 1024, long_text},
      {"missing =", 1, 1, "EAA"},
      {"extra =", 1, 1, "EAA=="},
      {"= inside", 1, 1, "E=A="},
      {"URL-safe -", 1, 1, "-AA="},
      {"URL-safe _", 1, 1, "_AA="},
      {"white space", 1, 1, "EA A="},
      {"line break", 1, 1, "EAA=\n"},
      {"set pad bits", 1, 1, "EAB="},
      {"not Base64", 1, 1, "not base64!"},
      {"match offset 0", 36, 1, text_of(offset_zero_block())},
      {"offset before the start", 6, 1, text_of({0x10, 0, 2, 0, 0x10, 9})},
      {"short block: literals cut", 4, 1, text_of({0x40, 1, 2})},
      {"short block: offset cut", 6, 1, text_of({0x10, 7, 1})},
      {"short block: length cut", 300, 1, text_of({0xf0, 255})},
      {"ends with a match", 5, 1, text_of({0x10, 7, 1, 0})},
      {"writes past the bitmap", 4, 1, text_of({0x10, 7, 1, 0, 0x00})},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(decode_mask_bitmap(c.w, c.h, c.text).has_value()) << c.name;
  }
  // The same blocks with offsets and sizes put right decode.
  EXPECT_EQ(decode_mask_bitmap(5, 1, text_of({0x10, 7, 1, 0, 0x00})), Bytes(5, 7));
  EXPECT_EQ(decode_mask_bitmap(6, 1, text_of({0x20, 8, 9, 2, 0, 0x00})), (Bytes{8, 9, 8, 9, 8, 9}));
  EXPECT_EQ(decode_mask_bitmap(3, 1, text_of({0x30, 1, 2, 3})), (Bytes{1, 2, 3}));
  Bytes offset_one = offset_zero_block();
  offset_one[22] = 1;
  EXPECT_TRUE(decode_mask_bitmap(36, 1, text_of(offset_one)).has_value());
}

// An overlapping match (offset below its length) repeats the pattern exactly.
TEST(Coverage, OverlappingMatchesRepeatTheirPattern) {
  for (std::size_t offset = 1; offset <= 9; ++offset) {
    for (std::size_t extra : {0u, 1u, 10u, 11u, 300u}) {
      Bytes block{static_cast<std::uint8_t>(offset << 4)};
      for (std::size_t i = 0; i < offset; ++i) block.push_back(static_cast<std::uint8_t>(i + 1));
      const std::size_t match = 4 + extra;
      // Match length field: 15 plus extension bytes when long.
      if (extra < 15) {
        block[0] |= static_cast<std::uint8_t>(extra);
        block.push_back(static_cast<std::uint8_t>(offset));
        block.push_back(0);
      } else {
        block[0] |= 15;
        block.push_back(static_cast<std::uint8_t>(offset));
        block.push_back(0);
        std::size_t rest = extra - 15;
        for (; rest >= 255; rest -= 255) block.push_back(255);
        block.push_back(static_cast<std::uint8_t>(rest));
      }
      block.push_back(0x00);  // the final, empty literal run
      Bytes expected;
      for (std::size_t i = 0; i < offset + match; ++i)
        expected.push_back(static_cast<std::uint8_t>(i % offset + 1));
      Bytes out(expected.size());
      ASSERT_TRUE(decode_lz4_block(block, out)) << offset << " " << extra;
      EXPECT_EQ(out, expected) << offset << " " << extra;
    }
  }
}

std::string run(const std::string& cmd) {
  base::testing::CommandResult r = base::testing::run_command(cmd);
  if (r.status != 0) r.output += "exit status " + std::to_string(r.status);
  return std::move(r.output);
}

// Bitmaps of several kinds, each W x H bytes, the same on both sides of the check.
std::vector<Bytes> interop_bitmaps() {
  std::vector<Bytes> out;
  std::mt19937 rng(11);
  out.push_back(Bytes{0});
  out.push_back(Bytes(1024 * 1024, 255));
  Bytes stripes(640 * 480);
  for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = (i / 13) % 3 == 0 ? 200 : 0;
  out.push_back(stripes);
  Bytes noise(5000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng() % 4);  // compressible noise
  out.push_back(noise);
  return out;
}

// Our blocks decompress with Python's lz4 (liblz4 through python3-lz4, given the size), and
// blocks Python makes (fast and high-compression) decode with ours. liblz4 also takes the
// block with a match offset of 0, which ours refuses.
TEST(Coverage, BlocksInteroperateWithPythonLz4) {
  base::testing::TempFolder dir;
  const auto bitmaps = interop_bitmaps();
  for (std::size_t i = 0; i < bitmaps.size(); ++i) {
    const auto block = base::decode_base64(encode_mask_bitmap(bitmaps[i]));
    ASSERT_TRUE(block.has_value());
    base::testing::write_text(dir / ("ours" + std::to_string(i)),
                              std::string(block->begin(), block->end()));
    base::testing::write_text(dir / ("raw" + std::to_string(i)),
                              std::string(bitmaps[i].begin(), bitmaps[i].end()));
  }
  const std::string script =
      "import lz4.block, sys, pathlib\n"
      "d = pathlib.Path(sys.argv[1])\n"
      "for i in range(int(sys.argv[2])):\n"
      "    raw = (d / f'raw{i}').read_bytes()\n"
      "    ours = (d / f'ours{i}').read_bytes()\n"
      "    assert lz4.block.decompress(ours, uncompressed_size=len(raw)) == raw, i\n"
      "    (d / f'fast{i}').write_bytes(lz4.block.compress(raw, store_size=False))\n"
      "    (d / f'hc{i}').write_bytes(lz4.block.compress(raw, mode='high_compression',"
      " compression=12, store_size=False))\n"
      "z = (d / 'offset0').read_bytes()\n"
      "assert len(lz4.block.decompress(z, uncompressed_size=36)) == 36\n"
      "print('ok')\n";
  const Bytes zero = offset_zero_block();
  base::testing::write_text(dir / "offset0", std::string(zero.begin(), zero.end()));
  base::testing::write_text(dir / "check.py", script);
  EXPECT_EQ(run("/usr/bin/python3 " + (dir / "check.py").string() + " " + dir.path().string() +
                " " + std::to_string(bitmaps.size()) + " 2>&1"),
            "ok\n");
  for (std::size_t i = 0; i < bitmaps.size(); ++i) {
    for (const char* made : {"fast", "hc"}) {
      const std::string block = base::testing::read_text(dir / (made + std::to_string(i)));
      ASSERT_FALSE(block.empty()) << made << i;
      Bytes out(bitmaps[i].size());
      EXPECT_TRUE(decode_lz4_block(bytes_of(block), out)) << made << i;
      EXPECT_EQ(out, bitmaps[i]) << made << i;
    }
  }
}

}  // namespace
}  // namespace settings
