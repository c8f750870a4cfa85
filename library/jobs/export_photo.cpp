#include "library/jobs/export_photo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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
  // One plane, reused for each channel: the blur reads the channel straight from the image,
  // and the image keeps the unblurred values the formula reads.
  const std::size_t pixels = std::size_t{image.width} * image.height;
  render::Plane plane(pixels);
  float* samples = image.samples.data();
  for (std::size_t c = 0; c < 3; ++c) {
    render::gaussian_blur_channel(render::ChannelOf{samples, 3, c}, plane, image.width,
                                  image.height, sigma);
    render::run_chunks(pixels, 3, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        const float v = samples[i * 3 + c];
        samples[i * 3 + c] = std::max(0.0f, v + (v - plane[i]) * amount);
      }
    });
  }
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
