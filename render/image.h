// The float RGB image of the pipeline (`RenderedImage`: every float image of render/ has its
// layout), borrowed views of it, and the photo handed to a render (`SourcePixels`: imageio's
// float picture, which loading makes and a render reads as it is). Images own their samples;
// views borrow them and never outlive them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "imageio/float_picture.h"

namespace render {

// Sample memory is imageio's: a loaded picture and a render's buffers come from one allocator.
using imageio::FloatSamples;
using imageio::UninitialisedAllocator;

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
  ConstImageView(const imageio::FloatPicture& picture)  // NOLINT: a picture is read as a view
      : samples(picture.samples().data()), width(picture.width()), height(picture.height()) {}

  const float* row(std::uint32_t y) const { return samples + std::size_t{y} * width * 3; }
  const float* pixel(std::uint32_t x, std::uint32_t y) const {
    return samples + (std::size_t{y} * width + x) * 3;
  }
};

using imageio::FloatPicture;
using imageio::PictureSize;

// A picture with at least one pixel (its samples always match its size).
inline bool well_formed(const FloatPicture& picture) {
  return !picture.empty();
}

// The image as a picture, its samples moved, not copied.
inline FloatPicture into_picture(RenderedImage image) {
  return FloatPicture(PictureSize{image.width, image.height}, std::move(image.samples));
}

// The photo to render: `image` is the decoded picture in linear RGB and may be a reduced decode;
// width and height are the photo's full size in the picture's orientation. The picture is shared
// and never written by a render; several renders may read it at once.
using SourcePixels = imageio::SourcePixels;

// A source of one image at its full size (the image moved into the shared picture).
inline SourcePixels source_of(RenderedImage image) {
  const std::uint32_t width = image.width;
  const std::uint32_t height = image.height;
  return {std::make_shared<const FloatPicture>(into_picture(std::move(image))), width, height};
}

}  // namespace render
