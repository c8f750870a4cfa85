#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "render/image.h"

namespace render {
namespace {

// Large sample buffers go back to a shared cache when freed and are handed out again. Threads
// that take and drop buffers of a few sizes at once must each get a block nobody else holds:
// every buffer is marked with its owner and checked before it is dropped.
TEST(SampleBlocks, ReusedBlocksHaveOneOwnerAtATime) {
  // 2.4, 4.8 and 10 MB: whole huge pages, some sharing a rounded size.
  constexpr std::size_t sizes[] = {600'000, 1'200'000, 2'500'000, 600'001};
  constexpr int kThreads = 8;
  constexpr int kRounds = 40;
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &sizes, &faults] {
      std::vector<FloatSamples> held;
      for (int round = 0; round < kRounds; ++round) {
        const std::size_t n = sizes[static_cast<std::size_t>(round + t) % std::size(sizes)];
        FloatSamples s(n);
        const auto mark = static_cast<float>(t * 1000 + round);
        for (std::size_t i = 0; i < n; i += 4099) s[i] = mark;
        s[n - 1] = mark;
        std::this_thread::yield();
        for (std::size_t i = 0; i < n; i += 4099) {
          if (s[i] != mark) ++faults;
        }
        if (s[n - 1] != mark) ++faults;
        // Keep a few alive for a while, so that frees and takes interleave across sizes.
        held.push_back(std::move(s));
        if (held.size() > 3) held.erase(held.begin());
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(faults.load(), 0);
}

TEST(SampleBlocks, ABufferKeepsItsSizeAndValuesWhenCopiedOrGrown) {
  // A copy takes a block of its own; growing moves the values into a larger one.
  FloatSamples a(700'000);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(i % 977);
  FloatSamples b = a;
  EXPECT_NE(a.data(), b.data());
  EXPECT_EQ(a, b);
  a.resize(3'000'000, 1.0f);
  for (std::size_t i = 0; i < 700'000; i += 997) ASSERT_EQ(a[i], static_cast<float>(i % 977));
  EXPECT_EQ(a[2'999'999], 1.0f);
  b.clear();
  b.shrink_to_fit();
  FloatSamples c(700'000, 2.0f);  // may take b's old block: it is filled all the same
  for (std::size_t i = 0; i < c.size(); i += 1009) ASSERT_EQ(c[i], 2.0f);
}

}  // namespace
}  // namespace render
