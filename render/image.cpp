#include "render/image.h"

#include <sys/mman.h>

#include <cstdlib>

namespace render {

namespace detail {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

void* allocate_samples(std::size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes);
  void* p = nullptr;
  if (posix_memalign(&p, kHugePage, bytes) != 0) throw std::bad_alloc();
  // Advice only: where huge pages are off or short the block works the same.
  madvise(p, bytes, MADV_HUGEPAGE);
  return p;
}

void free_samples(void* p, std::size_t bytes) noexcept {
  if (bytes < kHugePage) {
    ::operator delete(p);
  } else {
    std::free(p);
  }
}

}  // namespace detail

RenderedImage make_image(std::uint32_t width, std::uint32_t height) {
  RenderedImage image;
  image.width = width;
  image.height = height;
  image.samples.resize(sample_count(width, height));
  return image;
}

}  // namespace render
