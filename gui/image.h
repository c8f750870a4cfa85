// Pixels handed to the painter: straight-alpha BGRA bytes as Qt's Format_ARGB32 lays them out.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/color.h"
#include "gui/geometry.h"

namespace gui {

struct ImageId {
  std::uint64_t value = 0;
  // A fresh id, unique in the process.
  static ImageId next();
  friend bool operator==(const ImageId&, const ImageId&) = default;
};

enum class ObjectFit : std::uint8_t { Fill, Contain, Cover };

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct RenderImage {
  // The largest side the painter accepts.
  static constexpr int max_side = 32768;

  ImageId id = ImageId::next();
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;  // width * height * 4 bytes, rows top to bottom
  // Set by a maker that knows every alpha byte is 255 (a photo's tiles): the painter takes the
  // picture as opaque without reading its pixels. Unset, the painter looks.
  bool opaque = false;

  RenderImage() = default;
  RenderImage(int w, int h, std::vector<std::uint8_t> bytes)
      : width(w), height(h), bgra(std::move(bytes)) {}

  // Sides in range and exactly width * height * 4 bytes.
  bool is_valid() const;
  // The pixel at (x, y); transparent outside the image.
  Rgba8 pixel(int x, int y) const;
};

// Where an image of `image` pixels lands inside `dest` under `fit` (may exceed `dest`).
Bounds<Pixels> fit_image(ObjectFit fit, Bounds<Pixels> dest, Size<Pixels> image);

}  // namespace gui
