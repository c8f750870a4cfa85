// What a render asks for, and the values derived once per render that every pass plans from.
// A RenderContext is built by render_develop on the calling thread, read-only afterwards, and
// lives only for the call.
#pragma once

#include <cstdint>
#include <memory>

#include "render/image.h"
#include "render/transfer.h"
#include "settings/geometry.h"
#include "settings/settings.h"

namespace render {

struct RenderRequest {
  // Set: the output long edge comes from long_edge, within the limits of choose_render_size.
  // Clear: the output has the crop's full-size long edge and long_edge is not read.
  bool preview = false;
  std::uint32_t long_edge = 0;
  bool ignore_crop = false;   // render the whole oriented frame, ignoring the crop box
  bool high_quality = false;  // bicubic instead of bilinear sampling in the geometry pass
};

// The output size of a render.
struct RenderSize {
  std::uint32_t natural_long_edge = 1;  // the crop's full-size long edge
  std::uint32_t long_edge = 1;          // the output's
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  friend bool operator==(const RenderSize&, const RenderSize&) = default;
};

struct RenderContext {
  settings::Settings settings;  // the sanitised copy; nothing reads the caller's
  settings::Geometry geometry;
  RenderRequest request;
  RenderSize size;
  // The working source: the caller's picture, or a private reduction or retouch of it.
  std::shared_ptr<const FloatPicture> source;
  double source_scale = 1;    // full-size coordinates × this = working-source coordinates
  float render_scale = 1;     // output pixels per full-size pixel
  float output_diagonal = 1;  // hypot(width, height)
  // Scale offsets of the red and blue channels for lateral colour; 0 when not corrected.
  float fringe_red = 0;
  float fringe_blue = 0;
  TransferTables tables;
};

}  // namespace render
