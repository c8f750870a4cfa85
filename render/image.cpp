/*
 * Allocates images that satisfy well_formed unless a side is 0; callers write the samples.
 */
#include "render/image.h"

namespace render {

RenderedImage make_image(std::uint32_t width, std::uint32_t height) {
  RenderedImage image;
  image.width = width;
  image.height = height;
  image.samples.resize(sample_count(width, height));
  return image;
}

}  // namespace render
