// The export of one photo: decoded once at full size, rendered once at the output size,
// sharpened, watermarked, converted to 8- or 16-bit sRGB or Display P3, encoded with its
// profile, EXIF and XMP as the options ask, and written over the name the export job reserved.
// Also the watermark's own scan-line rasteriser, public for its tests and benchmark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "catalog/photos.h"
#include "geometry/path.h"
#include "imageio/image_format.h"
#include "imageio/image_load_error.h"
#include "render/image.h"
#include "settings/documents/export_options.h"
#include "text/font_registry.h"

namespace photo_app::library {

// The file extension of an export type ("jpg", "png", "tif", "heic", "webp").
std::string_view export_extension(settings::ExportFileType type);
// The encoder's format for an export type.
imageio::ImageFormat export_image_format(settings::ExportFileType type);

// Unsharp masking of every channel on its own: v' = max(0, v + (v − blur(v)) · k), with
// σ 0.7, k 0.35 for the screen and σ 1.2, k 0.6 for print; None changes nothing.
void sharpen_image(render::RenderedImage& image, settings::Sharpening sharpen);

// One straight edge of a flattened outline, in pixels (y down).
struct Edge {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The outlines as closed polylines: quadratics flattened within 0.02 px, cubics first turned
// into quadratics within 0.002; every subpath closed back to its first point.
std::vector<Edge> flatten_outlines(const geometry::Path& path);

// Coverage of a pixel rectangle, row by row, each value in 0..1.
struct Coverage {
  std::int64_t x0 = 0;  // the rectangle's top-left pixel in the image
  std::int64_t y0 = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<float> values;  // width × height
};

// Fills the edges moved by (dx, dy) by the non-zero rule into the pixels of their bounding
// rectangle clipped to a width × height image: 16 scan lines per pixel row, each span adding
// 1/16 of its exact overlap to the pixels it touches, clamped to 1. `box` is the edges' box
// before the move. An empty rectangle gives an empty coverage.
Coverage rasterise_coverage(std::span<const Edge> edges, const geometry::Rect& box, double dx,
                            double dy, std::uint32_t width, std::uint32_t height);

// Blends `value` over the image with strength `alpha` times the coverage.
void blend_coverage(render::RenderedImage& image, const Coverage& coverage, float value,
                    float alpha);

// The watermark's text as outlines placed on a width × height image, with its font size; none
// when the text draws nothing.
struct PlacedWatermark {
  geometry::Path outlines;
  geometry::Rect box;  // of the placed outlines
  double font_size = 0;
};
std::optional<PlacedWatermark> place_watermark(const settings::Watermark& watermark,
                                               std::uint32_t width, std::uint32_t height,
                                               text::FontRegistry& fonts);

// Draws the watermark on the image: a black shadow 0.04 · size to the right and down at 0.45
// of the opacity, then the white text at the opacity.
void draw_watermark(render::RenderedImage& image, const settings::Watermark& watermark,
                    text::FontRegistry& fonts);

// Makes the exported file of one photo at `target` (the reserved name). Fails with the
// reading and decoding errors as they come, ColourFailed when the render yields nothing,
// DecodeFailed with the encoder's error, or ReadFailed with the error of the final write.
base::Result<void, imageio::ImageLoadError> export_photo(const catalog::Photo& photo,
                                                         const settings::Options& options,
                                                         const std::filesystem::path& target,
                                                         text::FontRegistry& fonts);

}  // namespace photo_app::library
