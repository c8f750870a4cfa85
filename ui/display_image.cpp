/*
 * Checks a decoded RGBA picture against its pixel count and the painter's side limit, swaps red
 * and blue, and wraps the bytes in a shared image. Encoded bytes end in the rvalue overload, which
 * moves their buffer into the image; the const overload copies first and leaves its argument
 * alone.
 */
#include "ui/display_image.h"

#include <utility>
#include <vector>

namespace ui {
namespace {

bool fits(const imageio::Rgba8Picture& picture) {
  // The width is widened before multiplying, so the product is computed in size_t: 65536 x 65536
  // would wrap to 0 in 32 bits.
  const std::size_t count = std::size_t{picture.width} * picture.height;
  return count != 0 && picture.pixels.size() >= count * 4 &&
         picture.width <= static_cast<std::uint32_t>(gui::RenderImage::max_side) &&
         picture.height <= static_cast<std::uint32_t>(gui::RenderImage::max_side);
}

// RGBA to BGRA: red and blue trade places in every pixel.
void swap_red_blue(std::uint8_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count * 4; i += 4) std::swap(pixels[i], pixels[i + 2]);
}

}  // namespace

std::shared_ptr<const gui::RenderImage> to_render_image(const imageio::Rgba8Picture& picture) {
  if (!fits(picture)) return nullptr;
  const std::size_t count = std::size_t{picture.width} * picture.height;
  std::vector<std::uint8_t> bgra(picture.pixels.begin(),
                                 picture.pixels.begin() + static_cast<std::ptrdiff_t>(count * 4));
  swap_red_blue(bgra.data(), count);
  return std::make_shared<const gui::RenderImage>(
      static_cast<int>(picture.width), static_cast<int>(picture.height), std::move(bgra));
}

std::shared_ptr<const gui::RenderImage> to_render_image(imageio::Rgba8Picture&& picture) {
  if (!fits(picture)) return nullptr;
  const std::size_t count = std::size_t{picture.width} * picture.height;
  // Drops bytes past the last pixel, so the image gets exactly four per pixel; fits() has ruled
  // out growing.
  picture.pixels.resize(count * 4);
  swap_red_blue(picture.pixels.data(), count);
  return std::make_shared<const gui::RenderImage>(
      static_cast<int>(picture.width), static_cast<int>(picture.height), std::move(picture.pixels));
}

std::shared_ptr<const gui::RenderImage> decode_image_bytes(std::span<const std::uint8_t> bytes) {
  auto picture = imageio::decode_image_bytes(bytes);
  if (!picture) return nullptr;
  return to_render_image(std::move(*picture));
}

}  // namespace ui
