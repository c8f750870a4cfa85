#include "render/image.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace render {

namespace detail {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Freed large blocks kept for the next buffer of the same rounded size. A render and its blurs
// take and drop buffers of a few sizes over and over; a fresh block costs a page fault and a
// kernel zero fill per page on first touch, which took a sizeable share of a render's time and
// is done on whichever thread touches the page first. The cache holds at most kCacheBlocks
// blocks and kCacheBytes in all; beyond that the oldest go back to the system.
constexpr std::size_t kCacheBytes = std::size_t{512} << 20;
constexpr std::size_t kCacheBlocks = 16;

class BlockCache {
 public:
  BlockCache() { blocks_.reserve(kCacheBlocks + 1); }

  void* take(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // The newest block of the size: the one most likely still in cache.
    for (std::size_t i = blocks_.size(); i-- > 0;) {
      if (blocks_[i].bytes != bytes) continue;
      void* p = blocks_[i].p;
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i));
      total_ -= bytes;
      unpoison(p, bytes);
      return p;
    }
    return nullptr;
  }

  // Keeps the block, or frees it when it alone is over the limit; frees the oldest blocks
  // beyond the limits, outside the lock.
  void give(void* p, std::size_t bytes) noexcept {
    if (bytes > kCacheBytes) {
      std::free(p);
      return;
    }
    Block evicted[kCacheBlocks + 1];
    std::size_t drop = 0;
    {
      std::lock_guard lock(mutex_);
      try {
        blocks_.push_back({p, bytes});
      } catch (...) {
        std::free(p);
        return;
      }
      total_ += bytes;
      poison(p, bytes);
      while (total_ > kCacheBytes || blocks_.size() - drop > kCacheBlocks) {
        total_ -= blocks_[drop].bytes;
        evicted[drop] = blocks_[drop];
        ++drop;
      }
      blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    for (std::size_t i = 0; i < drop; ++i) {
      unpoison(evicted[i].p, evicted[i].bytes);
      std::free(evicted[i].p);
    }
  }

 private:
  struct Block {
    void* p;
    std::size_t bytes;
  };

  // A cached block is freed memory to the address checker: reads and writes through a stale
  // pointer into it are reported like a use after free.
  static void poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
  }
  static void unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
  }

  std::mutex mutex_;
  std::vector<Block> blocks_;  // oldest first
  std::size_t total_ = 0;
};

// Never destroyed: images in static storage may be freed after it would have been.
BlockCache& block_cache() {
  static BlockCache* cache = new BlockCache;
  return *cache;
}

// Large blocks are whole huge pages, so that buffers of nearly the same size share a block.
std::size_t rounded(std::size_t bytes) {
  if (bytes > static_cast<std::size_t>(-1) - kHugePage) throw std::bad_alloc();
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

std::atomic<std::size_t> in_use{0};
std::atomic<std::size_t> peak{0};

void count_taken(std::size_t bytes) noexcept {
  const std::size_t now = in_use.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  std::size_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void count_given(std::size_t bytes) noexcept {
  in_use.fetch_sub(bytes, std::memory_order_relaxed);
}

void* take_block(std::size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes);
  const std::size_t size = rounded(bytes);
  if (void* p = block_cache().take(size)) return p;
  void* p = nullptr;
  if (posix_memalign(&p, kHugePage, size) != 0) throw std::bad_alloc();
  // Advice only: where huge pages are off or short the block works the same.
  madvise(p, size, MADV_HUGEPAGE);
  return p;
}

}  // namespace

void* allocate_samples(std::size_t bytes) {
  void* p = take_block(bytes);
  count_taken(bytes);
  return p;
}

void free_samples(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  count_given(bytes);
  if (bytes < kHugePage) {
    ::operator delete(p);
  } else {
    block_cache().give(p, (bytes + kHugePage - 1) / kHugePage * kHugePage);
  }
}

}  // namespace detail

SampleMemory sample_memory() noexcept {
  return {detail::in_use.load(std::memory_order_relaxed),
          detail::peak.load(std::memory_order_relaxed)};
}

void reset_sample_peak() noexcept {
  detail::peak.store(detail::in_use.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

RenderedImage make_image(std::uint32_t width, std::uint32_t height) {
  RenderedImage image;
  image.width = width;
  image.height = height;
  image.samples.resize(sample_count(width, height));
  return image;
}

}  // namespace render
