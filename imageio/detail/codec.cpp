/*
 * Memory checks that format decoders share, made before buffers are allocated. admit checks the
 * header and reserves the estimated cost of the load; alloc_pixels then draws its buffer from that
 * reservation and fills in the picture's description. Products are saturated, so an absurd size
 * compares as too large instead of wrapping to a small one. The only changeable state kept here is
 * a per-thread memory figure for tests.
 */
#include "imageio/detail/codec.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace imageio::detail {

namespace {

const ImageError kMemoryRefusal = ImageError::too_large("decoded pixels exceed the memory limit");

// Buffers below this size are not worth reading /proc for: the allocation itself tells.
constexpr std::uint64_t kSmallBuffer = 64ull << 20;

// Being thread-local, a figure set by one test thread leaves loads on other threads with the
// machine's real one.
thread_local std::optional<std::uint64_t> memory_for_testing;
thread_local bool memory_overridden = false;

// "MemAvailable" and "SwapFree" of /proc/meminfo, in bytes.
std::optional<std::uint64_t> read_meminfo() {
  // The "e" opens the file close-on-exec, so a child process started meanwhile does not inherit
  // it.
  std::FILE* f = std::fopen("/proc/meminfo", "re");
  if (!f) return std::nullopt;
  std::uint64_t available = 0, swap_free = 0;
  bool found = false;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long kib = 0;
    // The result is 1 only when the label matched and a number was read; other lines fall through.
    // The blank in the pattern matches the run of spaces in the file.
    if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
      available = kib * 1024;
      found = true;
    } else if (std::sscanf(line, "SwapFree: %llu kB", &kib) == 1) {
      swap_free = kib * 1024;
    }
  }
  std::fclose(f);
  // Swap alone would understate the memory, so without MemAvailable the figure counts as unknown.
  if (!found) return std::nullopt;
  return available + swap_free;
}

}  // namespace

std::optional<std::uint64_t> available_memory() {
  if (memory_overridden) return memory_for_testing;
  return read_meminfo();
}

void set_available_memory_for_testing(std::optional<std::uint64_t> bytes) {
  // Passing none puts the thread back on /proc/meminfo.
  memory_overridden = bytes.has_value();
  memory_for_testing = bytes;
}

base::Result<void, ImageError> check_header(const CodecHeader& header, const DecodeLimits& limits) {
  return check_picture_size(header.width, header.height, bytes_per_pixel(header.colour), limits);
}

base::Result<void, ImageError> check_memory(std::uint64_t bytes) {
  // Linux grants nearly any allocation and only fails when the pages are touched, which for a
  // zero-filled buffer is at once: so a picture the limits allow but the machine cannot hold is
  // refused here, before the allocation, rather than by the kernel's out-of-memory killer.
  if (bytes < kSmallBuffer && !memory_overridden) return {};
  const auto available = available_memory();
  // An unknown figure refuses nothing, and a request of exactly the available size passes.
  if (available && bytes > *available) return base::fail(kMemoryRefusal);
  return {};
}

void advise_huge_pages(void* data, std::size_t bytes) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  if (!data || bytes < 2 * kHuge) return;
  // The range is rounded inwards to whole 2 MiB pages, so memory of neighbouring allocations is
  // not advised. A 5 MiB buffer starting 1 MiB into a huge page gets 4 MiB advised.
  const auto start = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

base::Result<void, ImageError> check_claim(std::uint64_t decoded_bytes, std::uint64_t needed,
                                           std::uint64_t available) {
  // Either condition is enough to pass; only a large picture with too few bytes behind it is
  // refused.
  if (decoded_bytes <= kUnclaimedBytes || needed <= available) return {};
  return base::fail(ImageError::damaged("the file is too short for the picture it describes"));
}

std::uint64_t result_float_bytes(std::uint32_t width, std::uint32_t height,
                                 std::optional<std::uint32_t> bound) {
  // Twelve bytes are three floats. For 6000 × 4000 with a bound of 1000 the factor is 6, giving
  // 1000 × 667 pixels and 8,004,000 bytes.
  const std::uint32_t f = reduction_factor(width, height, bound);
  return saturating_mul(std::uint64_t{ceil_div(width, f)} * ceil_div(height, f), 12);
}

base::Result<void, ImageError> admit(const CodecHeader& header, const CodecRequest& request,
                                     std::uint32_t shrink, std::uint64_t codec_bytes) {
  // The limits are checked against the full size even when the decoder will deliver a shrunk
  // picture; only the cost below uses the shrunk one.
  if (auto ok = check_header(header, request.limits); !ok) return ok;
  const std::uint64_t pixels =
      std::uint64_t{ceil_div(header.width, shrink)} * ceil_div(header.height, shrink);
  std::uint64_t cost = saturating_mul(pixels, bytes_per_pixel(header.colour));
  // max_bytes is compared with the decode buffer alone, before the codec's own memory and the
  // floats are added.
  if (cost > request.limits.max_bytes) return base::fail(kMemoryRefusal);
  const auto add = [&](std::uint64_t more) {
    // The sum stops at the maximum, since a wrapped total would look like a small cost and could
    // be granted.
    cost = more > UINT64_MAX - cost ? UINT64_MAX : cost + more;
  };
  add(codec_bytes);
  // The full size is passed because the reduction factor is derived from it, whatever shrink the
  // decoder applies.
  if (request.floats_follow) add(result_float_bytes(header.width, header.height, request.bound));
  return request.reservation.reserve(cost);
}

base::Result<PixelBuffer, ImageError> alloc_pixels(ColourType colour, std::uint32_t width,
                                                   std::uint32_t height,
                                                   const CodecRequest& request) {
  const ColourLayout layout = layout_of(colour);
  const std::uint64_t count = saturating_mul(std::uint64_t{width} * height, layout.channels);
  const std::uint64_t bytes = saturating_mul(count, bytes_per_sample(layout.kind));
  if (bytes > request.limits.max_bytes) return base::fail(kMemoryRefusal);
  // Bytes that admit reserved are used up first, and only an excess is newly reserved, so the
  // buffer is not counted twice.
  if (auto ok = request.reservation.cover(bytes); !ok) return base::fail(ok.error());
  PixelBuffer buffer;
  // Accepts a vector result of any sample type, so each case below only picks the element type;
  // the vector is moved, not copied.
  const auto take = [&](auto vector) -> base::Result<void, ImageError> {
    if (!vector) return base::fail(vector.error());
    buffer.samples = Samples(std::move(*vector));
    return {};
  };
  base::Result<void, ImageError> made;
  switch (layout.kind) {
    case SampleKind::U8:
      made = take(alloc_zeroed<std::uint8_t>(count));
      break;
    case SampleKind::U16:
      made = take(alloc_zeroed<std::uint16_t>(count));
      break;
    case SampleKind::F16:
      made = take(alloc_zeroed<Half>(count));
      break;
    case SampleKind::F32:
      made = take(alloc_zeroed<float>(count));
      break;
  }
  if (!made) return base::fail(made.error());
  // Size, alpha and colour come from the same arguments and layout that determined the sample
  // count, which keeps the description and the samples in agreement.
  buffer.width = width;
  buffer.height = height;
  buffer.has_alpha = layout.has_alpha;
  buffer.colour = layout.colour;
  return buffer;
}

}  // namespace imageio::detail
