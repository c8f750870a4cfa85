// The float RGB image of the pipeline (`RenderedImage`: every float image of render/ has its
// layout), borrowed views of it, and the photo handed to a render. Images own their samples;
// views borrow them and never outlive them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace render {

namespace detail {
// Memory for sample buffers: large blocks are aligned to 2 MiB and marked for huge pages, since
// taking a full-size render's buffers 4 KiB page by page costs more than filling them.
void* allocate_samples(std::size_t bytes);
void free_samples(void* p, std::size_t bytes) noexcept;
}  // namespace detail

// The bytes that sample buffers hold at this moment, and the most they held at once since the
// last reset_sample_peak, for the benchmarks' memory figures. Freed blocks kept for reuse count
// as free: this is what the pipeline asks for, not what the process keeps from the system.
struct SampleMemory {
  std::size_t in_use = 0;
  std::size_t peak = 0;
};
SampleMemory sample_memory() noexcept;
// Starts a new peak from the bytes in use now.
void reset_sample_peak() noexcept;

// Leaves new floats uninitialised. Every image buffer of the pipeline is written in full by
// the first pass that fills it, on the pool; a zero fill on the calling thread would add a
// serial sweep (and take every page fault) in front of that pass.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(detail::allocate_samples(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { detail::free_samples(p, n * sizeof(T)); }

  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Float samples whose resize() leaves the new values unset; assign() and a fill value set them.
using FloatSamples = std::vector<float, UninitialisedAllocator<float>>;

struct Rgb {
  float r = 0;
  float g = 0;
  float b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Linear-light RGB, 1.0 white: width × height × 3 values, R, G, B per pixel, pixels left to
// right, rows top to bottom. Position (x, y) in pixel units has the centre of pixel (i, j) at
// (i + 0.5, j + 0.5).
struct RenderedImage {
  FloatSamples samples;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const RenderedImage&, const RenderedImage&) = default;
};

// width × height × 3, the number of samples an image of that size holds.
constexpr std::size_t sample_count(std::uint32_t width, std::uint32_t height) {
  return std::size_t{width} * height * 3;
}

// An image whose samples match its size and that has at least one pixel.
inline bool well_formed(const RenderedImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.samples.size() == sample_count(image.width, image.height);
}

// An image of the given size with its samples not yet set.
RenderedImage make_image(std::uint32_t width, std::uint32_t height);

// Borrowed rows of an image, writable.
struct ImageView {
  float* samples = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  ImageView() = default;
  ImageView(float* s, std::uint32_t w, std::uint32_t h) : samples(s), width(w), height(h) {}
  ImageView(RenderedImage& image)  // NOLINT: an image is its own view
      : samples(image.samples.data()), width(image.width), height(image.height) {}

  float* row(std::uint32_t y) const { return samples + std::size_t{y} * width * 3; }
};

// Borrowed rows of an image, read-only.
struct ConstImageView {
  const float* samples = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  ConstImageView() = default;
  ConstImageView(const float* s, std::uint32_t w, std::uint32_t h)
      : samples(s), width(w), height(h) {}
  ConstImageView(const RenderedImage& image)  // NOLINT
      : samples(image.samples.data()), width(image.width), height(image.height) {}
  ConstImageView(ImageView v)  // NOLINT
      : samples(v.samples), width(v.width), height(v.height) {}

  const float* row(std::uint32_t y) const { return samples + std::size_t{y} * width * 3; }
  const float* pixel(std::uint32_t x, std::uint32_t y) const {
    return samples + (std::size_t{y} * width + x) * 3;
  }
};

// The photo to render. `image` is the decoded picture in linear RGB and may be a reduced decode;
// width and height are the photo's full size in its stored (unrotated) orientation. The image
// is shared and never written by a render; several renders may read it at once.
struct SourcePixels {
  std::shared_ptr<const RenderedImage> image;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace render
