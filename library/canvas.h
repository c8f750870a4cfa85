// The Editor's side of the photo canvas: pointer moves during a drag (pan, the crop box, a
// spot, a mask's handle, a brush stroke), the two updates the canvas view asks for after it
// has been drawn, the arrival of a finished preview render, and the bilinear read of the
// preview's display pixels. Drags change only the loaded photo's working settings, for a live
// preview; the button's release commits them. UI thread only, inside Editor updates, except
// sample_bilinear and its row form, which any thread may call.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// SSE2 is part of every x86-64 processor, the one target we build for.
#include <emmintrin.h>

#include "library/editor_state.h"
#include "library/host.h"
#include "settings/histogram.h"

namespace photo_app::library {

enum class PointerButton : std::uint8_t { None = 0, Left = 1, Right = 2, Middle = 3 };

// A pointer move over the photo canvas, in window pixels, with the button held.
struct PointerMove {
  float x = 0;
  float y = 0;
  PointerButton button = PointerButton::None;
};

// The smallest side a crop drag leaves the box, in fractions of the frame.
inline constexpr float kCropDragMinimum = 0.02f;
// A radial mask's radius never drags below this share of the photo's longer side.
inline constexpr float kRadiusDragMinimum = 0.005f;
// A brush stroke keeps at most this many points; later moves of the drag add none.
inline constexpr std::size_t kStrokePointLimit = 4096;

// Handles one move of the drag under way. Crop, spot, mask and brush moves mark a new preview
// wanted, ask the canvas for one and notify; a pan moves the canvas's view only.
void drag_on_canvas(EditorState& editor, LibraryHost& host, const PointerMove& move);

// The canvas view calls these while it is drawn; each queues its update to run after the frame
// (not within it), and only when its condition holds: schedule_preview_refresh asks for a
// preview when one is wanted and none is being rendered; schedule_show_on_canvas hands the
// preview to the canvas when a photo with a preview is loaded, the canvas has been laid out
// and it has not been fitted to the current presentation.
void schedule_preview_refresh(EditorState& editor, LibraryHost& host);
void schedule_show_on_canvas(EditorState& editor, LibraryHost& host);

// A finished preview render, as the host's render task hands it back.
struct PreviewRender {
  Preview preview;
  std::shared_ptr<const settings::Histogram> histogram;
};

// The end of a preview render of `photo`: none when it failed or was abandoned. Dropped when
// another photo (or none) is loaded by now; otherwise the render is no longer in flight, a
// preview replaces the shown one and goes to the canvas, and a preview wanted meanwhile is
// rendered next.
void apply_preview_render(EditorState& editor, LibraryHost& host, std::int64_t photo,
                          std::optional<PreviewRender> result);

// Borrowed 8-bit RGBA pixels, rows top to bottom: pixel (x, y) at byte 4 * (x + width * y).
struct Rgba8View {
  std::span<const std::uint8_t> bytes;  // at least width * height * 4
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The colour at (x, y), in pixels with pixel centres at .5, read bilinearly from the four
// nearest pixels (positions outside the picture take its edge), packed red in bits 0-7, green
// 8-15, blue 16-23 and 255 in 24-31; the picture's alpha is not read. An empty picture gives
// 0. A NaN position counts as 0. Inline: the canvas's tile renderer calls it for every pixel
// of a tile.
inline std::uint32_t sample_bilinear(const Rgba8View& image, double x, double y) noexcept {
  // A product of two 32-bit sides cannot overflow; no division on this per-pixel path.
  if (image.width == 0 || image.height == 0 ||
      std::uint64_t{image.width} * image.height > image.bytes.size() / 4) {
    return 0;
  }
  const auto clamped = [](double v, std::uint32_t size) {
    const double last = static_cast<double>(size - 1);
    // Written so that a NaN lands on 0 rather than reaching the unsigned conversion.
    return v > 0 ? (v < last ? v : last) : 0.0;
  };
  const double xs = clamped(x - 0.5, image.width);
  const double ys = clamped(y - 0.5, image.height);
  const auto x0 = static_cast<std::uint32_t>(xs);
  const auto y0 = static_cast<std::uint32_t>(ys);
  const std::uint32_t x1 = x0 + 1 < image.width ? x0 + 1 : image.width - 1;
  const std::uint32_t y1 = y0 + 1 < image.height ? y0 + 1 : image.height - 1;
  const auto fx = static_cast<float>(xs - x0);
  const auto fy = static_cast<float>(ys - y0);
  const std::uint8_t* row0 = image.bytes.data() + std::size_t{4} * image.width * y0;
  const std::uint8_t* row1 = image.bytes.data() + std::size_t{4} * image.width * y1;
  // The three colours (and the alpha, whose lane is dropped) side by side: each lane does the
  // scalar arithmetic in the same order, so the result is that of a loop over the colours.
  // Bytes widen to lanes by unpacking against zero: without SSE4.1 the compiler turns a vector
  // conversion of bytes into one scalar conversion per byte, which was most of the cost.
  const __m128i zero = _mm_setzero_si128();
  const auto load = [zero](const std::uint8_t* p) {
    std::int32_t word;
    std::memcpy(&word, p, sizeof word);
    const __m128i bytes = _mm_cvtsi32_si128(word);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
  };
  const __m128 wx = _mm_set1_ps(fx);
  const __m128 wy = _mm_set1_ps(fy);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 vx = _mm_sub_ps(one, wx);
  const __m128 vy = _mm_sub_ps(one, wy);
  const __m128 bottom =
      _mm_add_ps(_mm_mul_ps(load(row1 + 4 * x1), wx), _mm_mul_ps(load(row1 + 4 * x0), vx));
  const __m128 top =
      _mm_add_ps(_mm_mul_ps(load(row0 + 4 * x1), wx), _mm_mul_ps(load(row0 + 4 * x0), vx));
  const __m128 v =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(bottom, wy), _mm_mul_ps(top, vy)), _mm_set1_ps(0.5f));
  // No clamp to 0..255 before the truncation: bytes and weights in 0..1 keep every lane between
  // 0.5 and a rounding step above 255.5, and the saturating packs below cut that to 255 just as
  // the clamp would. Two operations fewer on the tile renderer's per-pixel path.
  const __m128i words = _mm_cvttps_epi32(v);
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(words, zero), zero);
  return (static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed)) & 0x00ffffffu) | 0xff000000u;
}

// The x half of `count` reads at x, x + step, x + 2 step, ... (each position computed as
// x + static_cast<double>(i) * step), worked out once for a picture of this width, so that rows
// sharing their positions (the rows of an unrotated tile) share it too.
class BilinearColumns {
 public:
  BilinearColumns(const Rgba8View& image, double x, double step, std::size_t count);

  // Per read, for the whole groups of four: the left column of its pixel pair, and the weight
  // of the right one. Empty when the picture takes the single reads.
  std::span<const std::int32_t> lefts() const { return columns_; }
  std::span<const float> right_weights() const { return weights_; }

 private:
  friend void sample_bilinear_row(const Rgba8View& image, const BilinearColumns& columns, double y,
                                  std::span<std::uint32_t> out) noexcept;
  double x_ = 0;
  double step_ = 0;
  std::uint32_t width_ = 0;
  // Per read, for the whole groups of four: the left column of its pixel pair and the weight
  // of the right one. Empty when the picture takes the single reads.
  std::vector<std::int32_t> columns_;
  std::vector<float> weights_;
};

// One row of reads at the same y: out[i] = sample_bilinear(image, x + i * step, y), bit for
// bit, for the columns' x and step (for every i, also past the columns' count). The work that
// depends on y alone is done once for the row, and four reads share each vector operation, so
// a tile renderer whose rows are not rotated should call this rather than the single read.
// Columns made for another width than the image's give the single reads.
void sample_bilinear_row(const Rgba8View& image, const BilinearColumns& columns, double y,
                         std::span<std::uint32_t> out) noexcept;
// The same for a single row, working its columns out first.
void sample_bilinear_row(const Rgba8View& image, double x, double step, double y,
                         std::span<std::uint32_t> out) noexcept;

}  // namespace photo_app::library
