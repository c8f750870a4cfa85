#include "library/jobs/export_photo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "base/atomic_file.h"
#include "catalog/xmp_write.h"
#include "geometry/affine.h"
#include "geometry/flatten.h"
#include "geometry/segment.h"
#include "imageio/export_encoder.h"
#include "library/errors.h"
#include "render/blur.h"
#include "render/colour/profile_cache.h"
#include "render/output_pixels.h"
#include "render/pass.h"
#include "render/pipeline.h"
#include "text/layout_entry.h"
#include "text/outlines.h"
#include "text/records.h"

namespace photo_app::library {
namespace {

constexpr double kFlattenTolerance = 0.02;
constexpr double kCubicAccuracy = 0.002;
constexpr int kScanLines = 16;
constexpr float kShadowStrength = 0.45f;
constexpr double kShadowOffset = 0.04;  // of the font size
constexpr double kMargin = 0.03;        // of the shorter side
constexpr double kMinFontSize = 6.0;

// No exceptions; the watermark is English unless its words say otherwise.
const text::HyphenationContext& watermark_hyphenation() {
  static const text::HyphenationContext context{{}, "en"};
  return context;
}

// An edge ready for scanning: the heights it covers, [top, bottom), its x at the top, its slope
// and its winding (+1 running down).
struct ScanEdge {
  double top = 0;
  double bottom = 0;
  double x_top = 0;
  double slope = 0;  // dx per dy
  int winding = 0;
};

struct Crossing {
  double x = 0;
  const ScanEdge* edge = nullptr;
};

// The boxes of the Gaussian approximation along one direction: radii limited to the length
// they blur along, boxes of radius 0 (copies) left out, as the blur does.
struct SharpenBoxes {
  std::array<std::int64_t, 3> radii{};
  std::array<float, 3> weights{};
  int count = 0;
};

SharpenBoxes sharpen_boxes(const render::GaussianBoxes& boxes, std::uint32_t length) {
  SharpenBoxes b;
  for (const std::uint32_t radius : boxes.radii) {
    const std::uint32_t r = std::min(radius, length);
    if (r == 0) continue;
    const auto i = static_cast<std::size_t>(b.count++);
    b.radii[i] = r;
    b.weights[i] = 1.0f / static_cast<float>(2 * static_cast<std::int64_t>(r) + 1);
  }
  return b;
}

// One box along a row of n pixels of three interleaved channels, each channel a running sum
// with the row's first and last pixel repeating past its ends: the blur's own operations.
void box_pixel_row(const float* in, float* out, std::int64_t n, std::int64_t r, float k) {
  auto at = [n](std::int64_t j) { return 3 * (j < 0 ? 0 : (j >= n ? n - 1 : j)); };
  float sum[3] = {};
  for (std::int64_t j = -r; j <= r; ++j) {
    for (std::int64_t c = 0; c < 3; ++c) sum[c] += in[at(j) + c];
  }
  const auto step = [&](std::int64_t i, std::int64_t entering, std::int64_t leaving) {
    for (std::int64_t c = 0; c < 3; ++c) {
      out[3 * i + c] = k * sum[c];
      sum[c] += in[entering + c] - in[leaving + c];
    }
  };
  // Only the ends of the row need their indices clamped.
  const std::int64_t mid_begin = std::min(r, n);
  const std::int64_t mid_end = std::max(mid_begin, n - r - 1);
  std::int64_t i = 0;
  for (; i < mid_begin; ++i) step(i, at(i + r + 1), at(i - r));
  for (; i < mid_end; ++i) step(i, 3 * (i + r + 1), 3 * (i - r));
  for (; i < n; ++i) step(i, at(i + r + 1), at(i - r));
}

// Unsharp masking streamed down the picture: the rows of a band go through the row boxes
// (rows on the pool) into a ring of blurred rows, then strips of columns take the column boxes
// down the band, each box a running sum per column carried from band to band, the last one
// writing v + (v − blur)·amount straight into the picture. The sums see the operations of the
// Gaussian blur of each channel on its own, so the result is that of the plain formula bit for
// bit, without a plane of the picture's size. A row is read before it is written: the rows a
// band blurs lie at or below its own, and the band writes its rows after blurring them.
void sharpen_streamed(render::RenderedImage& image, float sigma, float amount) {
  const render::GaussianBoxes boxes = render::gaussian_boxes(sigma);
  const SharpenBoxes across = sharpen_boxes(boxes, image.width);
  const SharpenBoxes down = sharpen_boxes(boxes, image.height);
  const auto n = static_cast<std::int64_t>(image.width);
  const auto h = static_cast<std::int64_t>(image.height);
  const auto row_floats = static_cast<std::size_t>(3 * n);
  float* samples = image.samples.data();
  const auto image_row = [&](std::int64_t y) {
    return samples + static_cast<std::size_t>(y) * row_floats;
  };
  const auto clamp_row = [h](std::int64_t y) { return y < 0 ? 0 : (y >= h ? h - 1 : y); };

  // Stage 0 is the row-blurred picture, stage s the column box s over stage s − 1. ahead[s]:
  // how far stage s runs ahead of the output, the radii of the boxes after it.
  const int stages = down.count;
  std::array<std::int64_t, 4> ahead{};
  for (int s = stages - 1; s >= 0; --s) {
    ahead[static_cast<std::size_t>(s)] =
        ahead[static_cast<std::size_t>(s) + 1] + down.radii[static_cast<std::size_t>(s)];
  }
  constexpr std::int64_t kBand = 64;
  // The ring of stage 0 holds a band's rows and the window the first column box still reads
  // behind them; a later stage's the window of the box that reads it, 2r + 2 rows, and the rows the
  // stage runs ahead of that box.
  std::array<std::int64_t, 4> slots{};
  slots[0] = kBand + ahead[0] + 2 * (stages > 0 ? down.radii[0] : 0) + 2;
  for (int s = 1; s < stages; ++s) {
    const auto us = static_cast<std::size_t>(s);
    slots[us] = 2 * down.radii[us] + 2 + ahead[us];
  }
  std::array<std::unique_ptr<float[]>, 4> rings;
  for (int s = 0; s < std::max(stages, 1); ++s) {
    const auto count = static_cast<std::size_t>(slots[static_cast<std::size_t>(s)]);
    rings[static_cast<std::size_t>(s)] =
        std::make_unique_for_overwrite<float[]>(count * row_floats);
  }
  // The running sums of each column box, one per value of a row.
  const std::unique_ptr<float[]> sums =
      std::make_unique_for_overwrite<float[]>(std::max(stages, 1) * row_floats);
  const auto ring_row = [&](int s, std::int64_t y) {
    const auto us = static_cast<std::size_t>(s);
    return rings[us].get() + static_cast<std::size_t>(y % slots[us]) * row_floats;
  };
  render::WorkerScratch scratch;

  // Strips of 64 pixels: the column sums of a strip stay in cache down the band.
  constexpr std::size_t kStrip = 64 * 3;
  const std::size_t strips = (row_floats + kStrip - 1) / kStrip;
  for (std::int64_t a = 0; a < h; a += kBand) {
    const std::int64_t b = std::min(a + kBand, h);
    // The rows of stage 0 this band needs that earlier bands did not blur.
    const std::int64_t first = a == 0 ? 0 : std::min(h, a + ahead[0]);
    const std::int64_t last = std::min(h, b + ahead[0]);
    render::run_chunks(
        static_cast<std::size_t>(last - first), row_floats,
        [&](std::size_t begin, std::size_t end) {
          std::vector<float>& mine = scratch.local();
          if (mine.size() < 2 * row_floats) mine.resize(2 * row_floats);
          for (std::size_t i = begin; i < end; ++i) {
            const std::int64_t y = first + static_cast<std::int64_t>(i);
            const float* from = image_row(y);
            float* to = ring_row(0, y);
            if (across.count == 0) std::copy(from, from + row_floats, to);
            for (int box = 0; box < across.count; ++box) {
              float* out = box + 1 == across.count
                               ? to
                               : mine.data() + static_cast<std::size_t>(box % 2) * row_floats;
              box_pixel_row(from, out, n, across.radii[static_cast<std::size_t>(box)],
                            across.weights[static_cast<std::size_t>(box)]);
              from = out;
            }
          }
        });
    render::run_chunks(strips, kStrip * static_cast<std::size_t>(b - a),
                       [&](std::size_t begin, std::size_t end) {
                         for (std::size_t strip = begin; strip < end; ++strip) {
                           const std::size_t x0 = strip * kStrip;
                           const std::size_t x1 = std::min(x0 + kStrip, row_floats);
                           // Row y of stage s (s ≥ 1) from the rows of stage s − 1 around it; the
                           // last stage sharpens the picture's row y instead of keeping it.
                           const auto produce = [&](int s, std::int64_t y) {
                             const auto box = static_cast<std::size_t>(s - 1);
                             const std::int64_t r = down.radii[box];
                             const float k = down.weights[box];
                             float* __restrict sum = sums.get() + box * row_floats;
                             if (y == 0) {
                               for (std::size_t x = x0; x < x1; ++x) sum[x] = 0;
                               for (std::int64_t j = -r; j <= r; ++j) {
                                 const float* __restrict in = ring_row(s - 1, clamp_row(j));
                                 for (std::size_t x = x0; x < x1; ++x) sum[x] += in[x];
                               }
                             } else {
                               const float* __restrict in = ring_row(s - 1, clamp_row(y + r));
                               const float* __restrict gone = ring_row(s - 1, clamp_row(y - 1 - r));
                               for (std::size_t x = x0; x < x1; ++x) sum[x] += in[x] - gone[x];
                             }
                             if (s < stages) {
                               float* __restrict out = ring_row(s, y);
                               for (std::size_t x = x0; x < x1; ++x) out[x] = k * sum[x];
                               return;
                             }
                             float* __restrict out = image_row(y);
                             for (std::size_t x = x0; x < x1; ++x) {
                               const float v = out[x];
                               out[x] = std::max(0.0f, v + (v - k * sum[x]) * amount);
                             }
                           };
                           if (stages == 0) {
                             for (std::int64_t y = a; y < b; ++y) {
                               const float* __restrict blurred = ring_row(0, y);
                               float* __restrict out = image_row(y);
                               for (std::size_t x = x0; x < x1; ++x) {
                                 const float v = out[x];
                                 out[x] = std::max(0.0f, v + (v - blurred[x]) * amount);
                               }
                             }
                             continue;
                           }
                           // The next row of each stage: the rows earlier bands made are done.
                           std::array<std::int64_t, 4> next{};
                           for (int s = 1; s <= stages; ++s) {
                             const auto us = static_cast<std::size_t>(s);
                             next[us] = a == 0 ? 0 : std::min(h, a + ahead[us]);
                           }
                           for (std::int64_t y = a; y < b; ++y) {
                             // Each stage's rows up to the last one the next stage reads for output
                             // row y.
                             for (int s = 1; s <= stages; ++s) {
                               const auto us = static_cast<std::size_t>(s);
                               const std::int64_t target = std::min(h - 1, y + ahead[us]);
                               for (; next[us] <= target; ++next[us]) produce(s, next[us]);
                             }
                           }
                         }
                       });
  }
}

}  // namespace

std::string_view export_extension(settings::ExportFileType type) {
  switch (type) {
    case settings::ExportFileType::Png:
      return "png";
    case settings::ExportFileType::Tiff:
      return "tif";
    case settings::ExportFileType::Heic:
      return "heic";
    case settings::ExportFileType::Webp:
      return "webp";
    default:
      return "jpg";
  }
}

imageio::ImageFormat export_image_format(settings::ExportFileType type) {
  switch (type) {
    case settings::ExportFileType::Png:
      return imageio::ImageFormat::Png;
    case settings::ExportFileType::Tiff:
      return imageio::ImageFormat::Tiff;
    case settings::ExportFileType::Heic:
      return imageio::ImageFormat::Heif;
    case settings::ExportFileType::Webp:
      return imageio::ImageFormat::WebP;
    default:
      return imageio::ImageFormat::Jpeg;
  }
}

void sharpen_image(render::RenderedImage& image, settings::Sharpening sharpen) {
  float sigma = 0, amount = 0;
  switch (sharpen) {
    case settings::Sharpening::Screen:
      sigma = 0.7f, amount = 0.35f;
      break;
    case settings::Sharpening::Print:
      sigma = 1.2f, amount = 0.6f;
      break;
    default:
      return;
  }
  if (!render::well_formed(image)) return;
  sharpen_streamed(image, sigma, amount);
}

std::vector<Edge> flatten_outlines(const geometry::Path& path) {
  std::vector<Edge> edges;
  std::vector<geometry::Point> points;
  std::vector<geometry::Segment> quads;
  geometry::Point start{}, current{};
  bool open = false;
  const auto line = [&](geometry::Point to) {
    edges.push_back({current.x, current.y, to.x, to.y});
    current = to;
  };
  const auto close = [&] {
    if (open && (current.x != start.x || current.y != start.y)) line(start);
    current = start;
  };
  for (const geometry::PathElement& e : path.elements()) {
    using Kind = geometry::PathElement::Kind;
    switch (e.kind) {
      case Kind::MoveTo:
        close();
        start = current = e.p[0];
        open = true;
        break;
      case Kind::LineTo:
        open = true;
        line(e.p[0]);
        break;
      case Kind::QuadTo:
        open = true;
        points.clear();
        geometry::flatten_segment(geometry::Segment::quadratic(current, e.p[0], e.p[1]),
                                  kFlattenTolerance, points);
        for (geometry::Point p : points) line(p);
        break;
      case Kind::CubicTo:
        open = true;
        quads.clear();
        geometry::cubic_to_quadratics(geometry::Segment::cubic(current, e.p[0], e.p[1], e.p[2]),
                                      kCubicAccuracy, quads);
        for (const geometry::Segment& q : quads) {
          points.clear();
          geometry::flatten_segment(geometry::Segment::quadratic(current, q.p[1], q.p[2]),
                                    kFlattenTolerance, points);
          for (geometry::Point p : points) line(p);
        }
        break;
      case Kind::Close:
        close();
        break;
    }
  }
  close();
  return edges;
}

Coverage rasterise_coverage(std::span<const Edge> edges, const geometry::Rect& box, double dx,
                            double dy, std::uint32_t width, std::uint32_t height) {
  Coverage out;
  const double bx0 = box.x0 + dx, by0 = box.y0 + dy, bx1 = box.x1 + dx, by1 = box.y1 + dy;
  if (!(std::isfinite(bx0) && std::isfinite(by0) && std::isfinite(bx1) && std::isfinite(by1))) {
    return out;
  }
  const double ix0 = std::max(std::floor(bx0), 0.0), iy0 = std::max(std::floor(by0), 0.0);
  const double ix1 = std::min(std::ceil(bx1), double(width));
  const double iy1 = std::min(std::ceil(by1), double(height));
  if (!(ix1 > ix0) || !(iy1 > iy0)) return out;
  out.x0 = static_cast<std::int64_t>(ix0);
  out.y0 = static_cast<std::int64_t>(iy0);
  out.width = static_cast<std::uint32_t>(ix1 - ix0);
  out.height = static_cast<std::uint32_t>(iy1 - iy0);
  out.values.assign(std::size_t{out.width} * out.height, 0.0f);

  std::vector<ScanEdge> scan;
  scan.reserve(edges.size());
  for (const Edge& e : edges) {
    const double x0 = e.x0 + dx, y0 = e.y0 + dy, x1 = e.x1 + dx, y1 = e.y1 + dy;
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) {
      continue;
    }
    if (std::abs(y1 - y0) < 1e-12) continue;
    if (y0 < y1) {
      scan.push_back({y0, y1, x0, (x1 - x0) / (y1 - y0), 1});
    } else {
      scan.push_back({y1, y0, x1, (x0 - x1) / (y0 - y1), -1});
    }
  }
  std::sort(scan.begin(), scan.end(),
            [](const ScanEdge& a, const ScanEdge& b) { return a.top < b.top; });

  // Per row: partial pixels add directly; runs of whole pixels go in as steps of a running sum.
  const std::uint32_t w = out.width;
  std::vector<float> direct(w + 1, 0.0f), steps(w + 1, 0.0f);
  // The edges crossing the scan line, kept in x order: from one line to the next the order
  // barely changes, so an insertion sort puts it right in about one pass.
  std::vector<Crossing> active;
  std::size_t next = 0;
  constexpr float share = 1.0f / kScanLines;
  const double left = ix0;
  const double right = ix1;
  for (std::uint32_t row = 0; row < out.height; ++row) {
    for (int k = 0; k < kScanLines; ++k) {
      const double y = iy0 + row + (k + 0.5) / kScanLines;
      std::erase_if(active, [y](const Crossing& c) { return c.edge->bottom <= y; });
      for (Crossing& c : active) c.x = c.edge->x_top + (y - c.edge->top) * c.edge->slope;
      while (next < scan.size() && scan[next].top <= y) {
        const ScanEdge& e = scan[next++];
        if (e.bottom > y) active.push_back({e.x_top + (y - e.top) * e.slope, &e});
      }
      for (std::size_t i = 1; i < active.size(); ++i) {
        const Crossing c = active[i];
        std::size_t j = i;
        for (; j > 0 && active[j - 1].x > c.x; --j) active[j] = active[j - 1];
        active[j] = c;
      }
      if (active.size() < 2) continue;
      int wind = 0;
      double span_start = 0;
      for (const Crossing& c : active) {
        const int before = wind;
        wind += c.edge->winding;
        if (before == 0 && wind != 0) {
          span_start = c.x;
        } else if (before != 0 && wind == 0) {
          const double xa = std::max(span_start, left) - left;
          const double xb = std::min(c.x, right) - left;
          if (!(xb > xa)) continue;
          const auto ia = static_cast<std::uint32_t>(xa);
          const auto ib = static_cast<std::uint32_t>(xb);
          if (ia == ib) {
            direct[ia] += static_cast<float>(xb - xa) * share;
          } else {
            direct[ia] += static_cast<float>(ia + 1 - xa) * share;
            steps[ia + 1] += share;
            steps[ib] -= share;
            direct[ib] += static_cast<float>(xb - ib) * share;
          }
        }
      }
    }
    float* values = out.values.data() + std::size_t{row} * w;
    float run = 0;
    for (std::uint32_t x = 0; x < w; ++x) {
      run += steps[x];
      values[x] = std::clamp(direct[x] + run, 0.0f, 1.0f);
    }
    std::fill(direct.begin(), direct.end(), 0.0f);
    std::fill(steps.begin(), steps.end(), 0.0f);
  }
  return out;
}

void blend_coverage(render::RenderedImage& image, const Coverage& coverage, float value,
                    float alpha) {
  if (coverage.values.empty() || !render::well_formed(image)) return;
  for (std::uint32_t row = 0; row < coverage.height; ++row) {
    const float* c = coverage.values.data() + std::size_t{row} * coverage.width;
    float* p = image.samples.data() + (static_cast<std::size_t>(coverage.y0 + row) * image.width +
                                       static_cast<std::size_t>(coverage.x0)) *
                                          3;
    for (std::uint32_t x = 0; x < coverage.width; ++x, p += 3) {
      if (!(c[x] > 0.0f)) continue;
      const float a = c[x] * alpha;
      p[0] += (value - p[0]) * a;
      p[1] += (value - p[1]) * a;
      p[2] += (value - p[2]) * a;
    }
  }
}

std::optional<PlacedWatermark> place_watermark(const settings::Watermark& watermark,
                                               std::uint32_t width, std::uint32_t height,
                                               text::FontRegistry& fonts) {
  const double shorter = std::min(width, height);
  const double size = std::max(shorter * watermark.size / 100.0, kMinFontSize);
  if (!std::isfinite(size) || watermark.text.empty()) return std::nullopt;
  const float font_size = static_cast<float>(size);
  const text::TextStyle style = text::plain_text_style(watermark.text, font_size);
  const text::TextLayout layout =
      text::layout_text(style, 0.8 * font_size, fonts, watermark_hyphenation());
  PlacedWatermark placed;
  for (const text::OutlineRun& run : text::glyph_outlines(layout.lines)) {
    placed.outlines.append(run.path);
  }
  if (placed.outlines.empty()) return std::nullopt;
  const geometry::Rect b = geometry::bounding_box(placed.outlines);
  const double bw = b.x1 - b.x0, bh = b.y1 - b.y0;
  if (!(bw > 0) || !(bh > 0)) return std::nullopt;
  const double m = kMargin * shorter;
  const double w = width, h = height;
  double tx = m, ty = m;
  switch (watermark.corner) {
    case settings::WatermarkCorner::TopLeft:
      break;
    case settings::WatermarkCorner::TopRight:
      tx = w - m - bw;
      break;
    case settings::WatermarkCorner::BottomLeft:
      ty = h - m - bh;
      break;
    case settings::WatermarkCorner::BottomRight:
      tx = w - m - bw, ty = h - m - bh;
      break;
    case settings::WatermarkCorner::Center:
      tx = (w - bw) / 2, ty = (h - bh) / 2;
      break;
  }
  placed.outlines.transform(geometry::Affine::translate(tx - b.x0, ty - b.y0));
  placed.box = {tx, ty, tx + bw, ty + bh};
  placed.font_size = size;
  return placed;
}

void draw_watermark(render::RenderedImage& image, const settings::Watermark& watermark,
                    text::FontRegistry& fonts) {
  if (!render::well_formed(image)) return;
  const float alpha = watermark.opacity / 100.0f;
  if (!(alpha > 0.0f)) return;  // blending at 0 leaves every pixel as it is
  auto placed = place_watermark(watermark, image.width, image.height, fonts);
  if (!placed) return;
  const std::vector<Edge> edges = flatten_outlines(placed->outlines);
  const double d = kShadowOffset * placed->font_size;
  blend_coverage(image, rasterise_coverage(edges, placed->box, d, d, image.width, image.height),
                 0.0f, kShadowStrength * alpha);
  blend_coverage(image, rasterise_coverage(edges, placed->box, 0, 0, image.width, image.height),
                 1.0f, alpha);
}

base::Result<void, imageio::ImageLoadError> export_photo(const catalog::Photo& photo,
                                                         const settings::Options& options,
                                                         const std::filesystem::path& target,
                                                         text::FontRegistry& fonts) {
  using imageio::ImageLoadError;
  auto loaded = load_full_image_with_exif(photo.path);
  if (!loaded) return base::fail(std::move(loaded.error()));

  render::RenderRequest request;
  request.high_quality = true;
  if (options.long_edge) {
    request.preview = true;
    request.long_edge = *options.long_edge;
  }
  auto rendered = render::render_develop(loaded->pixels, photo.settings, request);
  loaded->pixels = {};  // the decoded picture is not needed past the render
  if (!rendered) return base::fail(ImageLoadError::of(ImageLoadError::Kind::ColourFailed));
  render::RenderedImage& image = *rendered;

  sharpen_image(image, options.sharpen);
  if (options.watermark) draw_watermark(image, *options.watermark, fonts);

  const bool p3 = options.space == settings::OutputSpace::DisplayP3;
  const imageio::PixelBuffer pixels = render::encode_output_pixels(
      image, p3 ? render::OutputSpace::DisplayP3 : render::OutputSpace::Srgb,
      options.file_type == settings::ExportFileType::Tiff ? render::OutputBits::Sixteen
                                                          : render::OutputBits::Eight);
  image = {};

  imageio::EncodeOptions encode;
  const render::colour::SharedProfile profile =
      p3 ? render::colour::display_p3_profile() : render::colour::srgb_profile();
  if (profile && profile->icc_data() && !profile->icc_data()->empty()) {
    encode.icc_profile = *profile->icc_data();
  }
  if (options.keep_capture && loaded->exif) encode.exif = std::move(loaded->exif);
  encode.quality = options.quality;
  auto bytes = imageio::encode_image(pixels, export_image_format(options.file_type), encode);
  if (!bytes) return base::fail(ImageLoadError::decode_failed(std::move(bytes.error())));

  if (options.file_type == settings::ExportFileType::Jpeg && options.write_info) {
    catalog::XmpValues values;
    values.rating = photo.rating;
    values.rejected = photo.flag == catalog::Flag::Rejected;
    if (photo.label != catalog::ColorLabel::Unknown) values.label = photo.label;
    values.title = photo.title;
    values.caption = photo.caption;
    values.keywords = photo.keywords;
    if (auto with_xmp = catalog::embed_xmp_in_jpeg(*bytes, catalog::write_sidecar(values))) {
      *bytes = std::move(*with_xmp);
    }
  }

  if (auto written = base::write_file_atomically(target, *bytes); !written) {
    return base::fail(ImageLoadError::read_failed(std::move(written.error())));
  }
  return {};
}

}  // namespace photo_app::library
