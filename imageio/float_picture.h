// The float picture on the road from a file to a render: linear-light RGB, three floats a pixel,
// described by its size apart from its samples, which it owns or borrows. Loading makes one and
// the render pipeline reads it as it is, so a photo's floats are allocated once between the two.
// The sample memory of every float image (loaded pictures, render buffers and planes) comes from
// one allocator, whose large blocks are huge-page aligned and reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace imageio {

namespace detail {
// Memory for sample buffers: large blocks are aligned to 2 MiB and marked for huge pages, since
// taking a full-size picture's buffers 4 KiB page by page costs more than filling them; freed
// large blocks are kept a while for the next buffer of the same size.
void* allocate_samples(std::size_t bytes);
void free_samples(void* p, std::size_t bytes) noexcept;
}  // namespace detail

// What the sample allocator has handed out, for measurements: blocks of at least 2 MiB only
// (smaller buffers are ordinary heap memory), counted whether they came fresh or from the
// cache of freed blocks.
struct SampleMemory {
  std::uint64_t large_blocks = 0;  // large blocks handed out since the process started
  std::uint64_t bytes_held = 0;    // in large blocks held by their users now
  std::uint64_t peak_bytes = 0;    // the most bytes_held has been since the last reset
};
SampleMemory sample_memory();
// Starts a new peak from what is held now.
void reset_sample_memory_peak();

// Leaves new floats uninitialised. Every image buffer is written in full by the step that fills
// it, on the pool; a zero fill on the calling thread would add a serial sweep (and take every
// page fault) in front of that step.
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

// The description of a float picture apart from its samples: width × height pixels of linear
// R, G, B, pixels left to right, rows top to bottom, no padding.
struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  // width × height × 3: the number of samples a picture of this size holds.
  constexpr std::size_t sample_count() const { return std::size_t{width} * height * 3; }
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// A float picture. It owns its samples, or borrows samples that a keeper holds for it; either
// way they are read-only through it. Move-only: a copy of a photo's floats is never made by
// accident (copy() makes one on purpose).
class FloatPicture {
 public:
  FloatPicture() = default;
  // Takes the samples, which must number size.sample_count() (the program stops otherwise).
  FloatPicture(PictureSize size, FloatSamples samples);
  // Borrows size.sample_count() samples; `keeper` (any shared owner of them, or null when the
  // caller keeps them alive itself) is held as long as the picture. Nobody writes them while
  // the picture lives.
  static FloatPicture wrap(PictureSize size, std::span<const float> samples,
                           std::shared_ptr<const void> keeper = nullptr);

  FloatPicture(FloatPicture&& other) noexcept;
  FloatPicture& operator=(FloatPicture&& other) noexcept;
  FloatPicture(const FloatPicture&) = delete;
  FloatPicture& operator=(const FloatPicture&) = delete;
  ~FloatPicture() = default;

  const PictureSize& size() const { return size_; }
  std::uint32_t width() const { return size_.width; }
  std::uint32_t height() const { return size_.height; }
  bool empty() const { return size_.width == 0 || size_.height == 0; }
  // True when the picture holds its own samples, false when it borrows them.
  bool owns_samples() const { return borrowed_ == nullptr; }

  std::span<const float> samples() const {
    return {borrowed_ != nullptr ? borrowed_ : owned_.data(), size_.sample_count()};
  }
  const float* row(std::uint32_t y) const {
    return samples().data() + std::size_t{y} * size_.width * 3;
  }

  // An owning copy of the samples.
  FloatPicture copy() const;

 private:
  PictureSize size_;
  FloatSamples owned_;
  const float* borrowed_ = nullptr;
  std::shared_ptr<const void> keeper_;
};

// A float picture shared read-only by any number of renders at once, and the full size of the
// photo it shows (the picture may be a reduction of it), as decoded. render::SourcePixels is
// this type.
struct SourcePixels {
  std::shared_ptr<const FloatPicture> image;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace imageio
