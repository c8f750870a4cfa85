// HEIC output through libheif with its HEVC encoder, and the once-per-process HEIF checks.
#include "imageio/heif_encode.h"

#include <libheif/heif.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "imageio/detail/export_codecs.h"

namespace imageio {

namespace {

// The deleters hold no state, so each unique_ptr stays the size of a pointer. In encode_heif the
// context is declared before the encoder, image and handle, and is therefore freed after all of
// them.
struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct EncoderRelease {
  void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};
struct ImageRelease {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct HandleRelease {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};

ImageError no_codec() {
  return ImageError::no_codec("HEIF");
}

bool ok(const heif_error& e) {
  return e.code == heif_error_Ok;
}

// libheif calls this through a C function pointer, so no exception may leave it; running out of
// memory goes back as an error code instead. The bytes are appended, so output handed over in
// several calls would join in order.
heif_error write_to_vector(heif_context*, const void* data, size_t size, void* userdata) {
  auto* out = static_cast<Bytes*>(userdata);
  try {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
  } catch (const std::bad_alloc&) {
    return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "out of memory"};
  }
  return {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

// Rows converted per band before they are copied into the library's plane.
constexpr std::uint32_t kBandRows = 64;

// Runs `compute` on a thread of its own and waits for it, so that the asking thread (at worst
// the UI thread) never runs encoder code itself; whatever the work throws, or a thread that
// cannot be started, gives `fallback`.
template <class T, class F>
T on_own_thread(F compute, T fallback) {
  // The worker writes this through a reference, and it is read only after join, so it needs no
  // lock.
  T result = fallback;
  try {
    std::thread worker([&] {
      try {
        result = compute();
      } catch (...) {
        // An exception that left the thread's function would end the whole process through
        // std::terminate.
        result = fallback;
      }
    });
    worker.join();
  } catch (const std::system_error&) {
    // The std::thread constructor throws this when no thread can be started; compute has not run
    // then.
    result = fallback;
  }
  return result;
}

// Relaxed order is enough, since the number only counts and no other data depends on it.
std::atomic<std::uint32_t> probes_started{0};

bool probe_encoding() {
  // Counted before anything can fail, so a probe that fails early counts too.
  probes_started.fetch_add(1, std::memory_order_relaxed);
  // 16 × 16 pixels of 3 channels are 768 samples; encode_heif refuses a buffer whose sample count
  // differs from its size.
  auto samples = alloc_samples(SampleKind::U8, 16 * 16 * 3, UINT64_MAX);
  if (!samples) return false;
  const PixelBuffer black{std::move(*samples), 16, 16, false, ColourModel::Rgb};
  return encode_heif(black).has_value();
}

HeifSupport check_decoding() {
  // Allocated only to see whether the library gives a context at all; it is freed on return.
  const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) return HeifSupport::Missing;
  return heif_have_decoder_for_format(heif_compression_HEVC) ? HeifSupport::Ready
                                                             : HeifSupport::NoHevc;
}

}  // namespace

base::Result<Bytes, ImageError> encode_heif(const PixelBuffer& pixels) {
  if (pixels.colour != ColourModel::Gray && pixels.colour != ColourModel::Rgb)
    return base::fail(ImageError::write_failed("convert the image to RGB first"));
  if (pixels.samples.size() != pixels.sample_count())
    return base::fail(ImageError::damaged("the samples do not match the picture's size"));
  // libheif takes sides as int, so this bound makes the casts below exact. It also keeps `first +=
  // kBandRows` from wrapping in the row loop.
  if (pixels.width == 0 || pixels.height == 0 || pixels.width > INT32_MAX ||
      pixels.height > INT32_MAX)
    return base::fail(no_codec());
  try {
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) return base::fail(no_codec());
    heif_encoder* raw_encoder = nullptr;
    if (!ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC,
                                                &raw_encoder)) ||
        !raw_encoder)
      return base::fail(no_codec());
    const std::unique_ptr<heif_encoder, EncoderRelease> encoder(raw_encoder);

    // 8-bit RGB, or RGBA when the picture has alpha: an opaque picture gets no alpha plane, so
    // it reads back fully opaque. Samples as v × 255 + 0.5, the rounding of the other writers.
    const detail::Conversion conversion{false, pixels.has_alpha, false, true};
    const int width = static_cast<int>(pixels.width);
    const int height = static_cast<int>(pixels.height);
    heif_image* raw_image = nullptr;
    // The chroma must agree with the alpha flag in `conversion`: both follow has_alpha, giving 4
    // bytes a pixel with alpha and 3 without.
    if (!ok(heif_image_create(
            width, height, heif_colorspace_RGB,
            pixels.has_alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
            &raw_image)) ||
        !raw_image)
      return base::fail(no_codec());
    const std::unique_ptr<heif_image, ImageRelease> image(raw_image);
    if (!ok(heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8)))
      return base::fail(no_codec());
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    auto bands = detail::RowBands::make(pixels, conversion, kBandRows);
    if (!bands) return base::fail(bands.error());
    const std::size_t row_bytes = bands->row_bytes();
    // The library may pad its rows, so a stride above row_bytes is fine; a smaller one would let
    // the copy run into the next row and past the plane's end.
    if (!plane || stride < 0 || static_cast<std::size_t>(stride) < row_bytes)
      return base::fail(no_codec());
    // A height of 150 gives bands of 64, 64 and 22 rows.
    for (std::uint32_t first = 0; first < pixels.height; first += kBandRows) {
      const std::uint32_t count = std::min(kBandRows, pixels.height - first);
      const std::uint8_t* rows = bands->rows(first, count);
      // Converted rows lie row_bytes apart, the plane's rows a stride apart, so each is copied
      // alone. With 300 and 304 bytes, row 2 goes from offset 600 to 608.
      for (std::uint32_t i = 0; i < count; ++i)
        std::memcpy(plane + std::size_t(first + i) * std::size_t(stride),
                    rows + std::size_t{i} * row_bytes, row_bytes);
    }

    heif_image_handle* raw_handle = nullptr;
    // The null options leave the library's defaults. The coded picture stays in the context, which
    // is what gets written below; the handle is taken only so that it can be released.
    if (!ok(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr,
                                      &raw_handle)))
      return base::fail(no_codec());
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(raw_handle);

    // Half a byte a pixel plus 4096: a 4000 × 3000 picture asks for 6,004,096 bytes. The vector
    // still grows if the file turns out larger.
    Bytes out = detail::output_with_room(std::uint64_t{pixels.width} * pixels.height / 2 + 4096);
    // The address of `out` passes through the library untouched and arrives in write_to_vector as
    // its userdata, so it must point to a Bytes.
    heif_writer writer{1, write_to_vector};
    if (!ok(heif_context_write(context.get(), &writer, &out)) || out.empty())
      return base::fail(no_codec());
    return out;
  } catch (const std::bad_alloc&) {
    // This catches allocations that fail in this function's own C++ calls; one that fails inside
    // write_to_vector has already become an error code and ends as NoCodec.
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  }
}

bool heif_encoding_available() {
  static std::once_flag once;
  static bool available = false;
  // A failed probe is kept as false and not tried again. probe_encoding must not call this
  // function: its thread would wait for the once that is itself waiting for that thread.
  std::call_once(once, [] { available = on_own_thread(probe_encoding, false); });
  return available;
}

HeifSupport heif_decoding_support() {
  static std::once_flag once;
  static HeifSupport support = HeifSupport::Missing;
  // If the thread cannot start, the answer is Missing, the same as when no context can be had.
  std::call_once(once, [] { support = on_own_thread(check_decoding, HeifSupport::Missing); });
  return support;
}

void warm_up_heif_checks() {
  heif_decoding_support();
  heif_encoding_available();
}

namespace detail {
std::uint32_t heif_encoding_probes_started() {
  return probes_started.load(std::memory_order_relaxed);
}
}  // namespace detail

}  // namespace imageio
