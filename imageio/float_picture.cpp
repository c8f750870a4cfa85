#include "imageio/float_picture.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "imageio/detail/contract.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace imageio {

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

struct Counters {
  std::atomic<std::uint64_t> blocks{0};
  std::atomic<std::uint64_t> held{0};
  std::atomic<std::uint64_t> peak{0};
};

Counters& counters() {
  static Counters c;
  return c;
}

void count_taken(std::size_t bytes) {
  Counters& c = counters();
  c.blocks.fetch_add(1, std::memory_order_relaxed);
  const std::uint64_t held = c.held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  std::uint64_t peak = c.peak.load(std::memory_order_relaxed);
  while (held > peak && !c.peak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
  }
}

}  // namespace

void* allocate_samples(std::size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes);
  const std::size_t size = rounded(bytes);
  void* p = block_cache().take(size);
  if (p == nullptr) {
    if (posix_memalign(&p, kHugePage, size) != 0) throw std::bad_alloc();
    // Advice only: where huge pages are off or short the block works the same.
    madvise(p, size, MADV_HUGEPAGE);
  }
  count_taken(size);
  return p;
}

void free_samples(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes < kHugePage) {
    ::operator delete(p);
    return;
  }
  const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  counters().held.fetch_sub(size, std::memory_order_relaxed);
  block_cache().give(p, size);
}

}  // namespace detail

SampleMemory sample_memory() {
  const detail::Counters& c = detail::counters();
  return {c.blocks.load(std::memory_order_relaxed), c.held.load(std::memory_order_relaxed),
          c.peak.load(std::memory_order_relaxed)};
}

void reset_sample_memory_peak() {
  detail::Counters& c = detail::counters();
  c.peak.store(c.held.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

FloatPicture::FloatPicture(PictureSize size, FloatSamples samples)
    : size_(size), owned_(std::move(samples)) {
  detail::expects(owned_.size() == size_.sample_count(), "samples do not match the picture size");
}

FloatPicture FloatPicture::wrap(PictureSize size, std::span<const float> samples,
                                std::shared_ptr<const void> keeper) {
  detail::expects(samples.size() == size.sample_count(), "samples do not match the picture size");
  FloatPicture picture;
  picture.size_ = size;
  picture.keeper_ = std::move(keeper);
  // An empty picture borrows nothing; it reads as owning its (empty) samples.
  if (!samples.empty()) picture.borrowed_ = samples.data();
  return picture;
}

FloatPicture::FloatPicture(FloatPicture&& other) noexcept
    : size_(std::exchange(other.size_, {})),
      owned_(std::move(other.owned_)),
      borrowed_(std::exchange(other.borrowed_, nullptr)),
      keeper_(std::move(other.keeper_)) {
  other.owned_.clear();
}

FloatPicture& FloatPicture::operator=(FloatPicture&& other) noexcept {
  if (this != &other) {
    size_ = std::exchange(other.size_, {});
    owned_ = std::move(other.owned_);
    other.owned_.clear();
    borrowed_ = std::exchange(other.borrowed_, nullptr);
    keeper_ = std::move(other.keeper_);
  }
  return *this;
}

FloatPicture FloatPicture::copy() const {
  const std::span<const float> from = samples();
  return FloatPicture(size_, FloatSamples(from.begin(), from.end()));
}

}  // namespace imageio
