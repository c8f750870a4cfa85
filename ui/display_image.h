// Card pictures as the framework draws them: imageio's bounded decode of untrusted bytes (input,
// decoded size and output all capped there) handed over as a blue, green, red, alpha image.
// Pure apart from the framework's image counter; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gui/image.h"
#include "imageio/decode_image_bytes.h"

namespace ui {

// The picture in the painter's byte order with a fresh image id; none for an empty picture, one
// whose pixels are short of its size, or one wider or taller than the painter takes.
std::shared_ptr<const gui::RenderImage> to_render_image(const imageio::Rgba8Picture& picture);
// The same, reusing the picture's pixels.
std::shared_ptr<const gui::RenderImage> to_render_image(imageio::Rgba8Picture&& picture);

// The display picture the bytes hold (at most 480 a side, upright), or none for anything the
// decode refuses. Two decodes of the same bytes are two images.
std::shared_ptr<const gui::RenderImage> decode_image_bytes(std::span<const std::uint8_t> bytes);

}  // namespace ui
