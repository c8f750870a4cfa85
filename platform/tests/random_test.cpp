#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace platform {
namespace {

template <class It>
std::size_t distinct(It first, It last) {
  std::array<bool, 256> seen{};
  for (; first != last; ++first) seen[*first] = true;
  return static_cast<std::size_t>(std::count(seen.begin(), seen.end(), true));
}

TEST(Random, FillsExactlyTheGivenBytes) {
  for (std::size_t size : {std::size_t{1}, std::size_t{8}, std::size_t{257}, std::size_t{4096},
                           std::size_t{1} << 20}) {
    SCOPED_TRACE(size);
    // Guard bytes on both sides must stay untouched.
    std::vector<std::uint8_t> buffer(size + 32, 0xaa);
    ASSERT_TRUE(fill_random(std::span(buffer).subspan(16, size)));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 16, [](auto b) { return b == 0xaa; }));
    EXPECT_TRUE(std::all_of(buffer.end() - 16, buffer.end(), [](auto b) { return b == 0xaa; }));
    if (size >= 4096) {
      // Every byte value is expected; far fewer would mean a constant or broken source.
      EXPECT_GT(distinct(buffer.begin() + 16, buffer.end() - 16), 200u);
      // The tail too was written, not only a first short read.
      EXPECT_GT(distinct(buffer.end() - 16 - 256, buffer.end() - 16), 100u);
    }
  }
  EXPECT_TRUE(fill_random({}));
}

TEST(Random, DrawsDiffer) {
  std::array<std::uint8_t, 16> a{}, b{};
  ASSERT_TRUE(fill_random(a));
  ASSERT_TRUE(fill_random(b));
  EXPECT_NE(a, b);
  EXPECT_NE(a, decltype(a){});
}

}  // namespace
}  // namespace platform
