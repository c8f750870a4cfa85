#include "base/hash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"

namespace base {
namespace {

// Lengths around BLAKE3's 1024-byte chunks and past several levels of its tree.
constexpr std::size_t kLengths[] = {0, 1, 1023, 1024, 1025, 70000, 200000};

std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t x = 0x9e3779b9u;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return bytes;
}

// The first word that `command` prints, or "" when it cannot run.
std::string first_word_of(const std::string& command) {
  const std::string out = testing::run_command(command).output;
  return out.substr(0, out.find_first_of(" \n"));
}

TEST(Hash, MatchesTheCommandLineTools) {
  testing::TempFolder dir;
  for (std::size_t size : kLengths) {
    SCOPED_TRACE(size);
    const auto bytes = pattern(size);
    const auto file = dir / ("in-" + std::to_string(size));
    testing::write_text(file, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(to_hex(blake3(bytes)), first_word_of("b3sum --no-names '" + file.string() + "'"));
    EXPECT_EQ(to_hex(sha256(bytes)), first_word_of("sha256sum '" + file.string() + "'"));
  }
}

TEST(Hash, KnownDigests) {
  EXPECT_EQ(to_hex(sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(to_hex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(to_hex(blake3("")), "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
}

// Pieces of uneven sizes, so that updates end inside, on and across block and chunk edges.
TEST(Hash, StreamingInPiecesEqualsOneShot) {
  const std::size_t pieces[] = {1, 63, 64, 65, 1000, 1024, 3, 4096};
  for (std::size_t size : kLengths) {
    SCOPED_TRACE(size);
    const auto bytes = pattern(size);
    Sha256 sha;
    Blake3 b3;
    std::span<const std::uint8_t> rest(bytes);
    for (std::size_t i = 0; !rest.empty(); ++i) {
      const auto piece = rest.first(std::min(pieces[i % std::size(pieces)], rest.size()));
      sha.update(piece);
      b3.update(piece);
      rest = rest.subspan(piece.size());
    }
    EXPECT_EQ(sha.finish(), sha256(bytes));
    EXPECT_EQ(b3.finish(), blake3(bytes));
  }
}

TEST(Hash, FinishStartsOver) {
  Sha256 sha;
  Blake3 b3;
  sha.update("first");
  b3.update("first");
  (void)sha.finish();
  (void)b3.finish();
  sha.update("abc");
  b3.update("abc");
  EXPECT_EQ(sha.finish(), sha256("abc"));
  EXPECT_EQ(b3.finish(), blake3("abc"));
  EXPECT_EQ(sha.finish(), sha256(""));
  EXPECT_EQ(b3.finish(), blake3(""));

  Sha256 moved = std::move(sha);
  moved.update("abc");
  EXPECT_EQ(moved.finish(), sha256("abc"));
}

TEST(Hash, HexIsLowerCaseTwoDigitsPerByte) {
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
  EXPECT_EQ(to_hex(bytes), "000fa5ff10");
  EXPECT_EQ(to_hex({}), "");
}

// Python 3.11's hash() of these bytes under PYTHONHASHSEED=0, taken unsigned: lengths below,
// at and across the 8-byte word, and a top byte in the tail.
TEST(Hash, SipHash13MatchesPythonsBytesHash) {
  const struct {
    std::string_view bytes;
    std::uint64_t hash;
  } cases[] = {
      {"a", 0x407448d2b89b1813ULL},
      {"abcdefg", 0x6db12aae9070f506ULL},
      {"abcdefgh", 0x3f7b849c0b8e35eaULL},
      {"hello world, this is longer than sixteen", 0x62dcfa9662971d6bULL},
      {"{}\xff", 0x5477a4babbc26733ULL},
  };
  for (const auto& c : cases) EXPECT_EQ(siphash13(0, 0, c.bytes), c.hash) << c.bytes;
  // The key takes part.
  EXPECT_NE(siphash13(1, 0, "a"), siphash13(0, 0, "a"));
  EXPECT_NE(siphash13(0, 1, "a"), siphash13(0, 0, "a"));
}

}  // namespace
}  // namespace base
