#include "gui/detail/block_pool.h"

#include "gui/small_vec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace gui::detail {
namespace {

struct Block {
  void* p;
  std::size_t size;
  unsigned char mark;
};

void fill(const Block& b) {
  std::memset(b.p, b.mark, b.size);
}
bool intact(const Block& b) {
  const auto* bytes = static_cast<const unsigned char*>(b.p);
  for (std::size_t i = 0; i < b.size; ++i)
    if (bytes[i] != b.mark) return false;
  return true;
}

// Sizes on both sides of the 16-byte steps and of the largest pooled size. Under
// AddressSanitizer a block handed out for more than its class holds shows as an overflow
// when it is filled.
constexpr std::size_t kSizes[] = {1, 15, 16, 17, 100, 1456, 4095, 4096, 4097, 10000};

TEST(BlockPool, ReusedBlocksHoldTheAskedSizeAndNeverOverlap) {
  std::vector<Block> live;
  unsigned char mark = 1;
  for (int round = 0; round < 4; ++round) {
    // Each round asks for the sizes shifted by one, so freed blocks meet other sizes.
    for (int copy = 0; copy < 6; ++copy) {
      for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        const std::size_t size = kSizes[(i + round) % std::size(kSizes)];
        Block b{pooled_alloc(size), size, mark++};
        fill(b);
        live.push_back(b);
      }
    }
    for (const Block& b : live) ASSERT_TRUE(intact(b)) << b.size;
    // Every other block goes back, newest first.
    std::vector<Block> kept;
    for (std::size_t i = live.size(); i-- > 0;) {
      if (i % 2 == 0) {
        pooled_free(live[i].p, live[i].size);
      } else {
        kept.push_back(live[i]);
      }
    }
    live = std::move(kept);
  }
  for (const Block& b : live) {
    EXPECT_TRUE(intact(b)) << b.size;
    pooled_free(b.p, b.size);
  }
}

TEST(BlockPool, AFreedBlockServesTheNextOfItsClassOnTheFreeingThread) {
  void* a = pooled_alloc(100);
  pooled_free(a, 100);
  void* b = pooled_alloc(112);  // the same 16-byte step
  EXPECT_EQ(b, a);
  void* c = pooled_alloc(90);  // a smaller class does not take it
  EXPECT_NE(c, a);
  pooled_free(c, 90);

  // Freed on another thread, the block joins that thread's pool, and the thread's end
  // returns what it kept (a leak or a double free shows under the sanitizers).
  void* reused = nullptr;
  std::thread([&] {
    pooled_free(b, 112);
    reused = pooled_alloc(100);
    void* extra = pooled_alloc(2000);
    pooled_free(extra, 2000);
  }).join();
  EXPECT_EQ(reused, b);
  // A block made on that thread is freed here.
  pooled_free(reused, 100);
}

// A list that outgrows its inline room takes its blocks from the pool and gives each back
// at its own size: the next block of that class is the one it held. Past the largest pooled
// size its blocks go to the global allocator (a wrong size shows under the sanitizers).
TEST(BlockPool, ASmallVecGrowsInPooledBlocksAndGivesThemBack) {
  auto text = [](int i) { return "element " + std::to_string(i) + " of a list that grows"; };
  void* held = nullptr;
  {
    SmallVec<std::string, 2> v;
    for (int i = 0; i < 3; ++i) v.emplace_back(text(i));
    ASSERT_EQ(v.capacity(), 4u);
    held = v.data();
  }
  void* next = pooled_alloc(4 * sizeof(std::string));
  EXPECT_EQ(next, held);
  pooled_free(next, 4 * sizeof(std::string));

  SmallVec<std::string, 2> v;
  const int n = static_cast<int>(2 * pooled_max_size / sizeof(std::string));
  for (int i = 0; i < n; ++i) v.emplace_back(text(i));
  SmallVec<std::string, 2> moved(std::move(v));
  EXPECT_TRUE(v.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
  ASSERT_EQ(moved.size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) EXPECT_EQ(moved[i], text(i));
}

}  // namespace
}  // namespace gui::detail
