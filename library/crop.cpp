#include "library/crop.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "library/edits.h"
#include "render/blur.h"
#include "render/pipeline.h"
#include "settings/geometry.h"

namespace photo_app::library {

namespace {

// The frame's size in pixels: the photo after orientation and transform, before the crop.
std::pair<double, double> frame_size(const settings::Settings& s, const ImageSize& size) {
  const settings::Geometry g =
      settings::transform_geometry(s, size.width, size.height, settings::CropFrame::Full);
  return {g.crop_width, g.crop_height};
}

bool loaded_in_library(const EditorState& editor) {
  return editor.library && editor.loaded_photo;
}

// `v` as a 32-bit float, moved one step towards `direction` when rounding took it the other way.
float inward(double v, int direction) {
  const auto f = static_cast<float>(v);
  if (direction > 0 && static_cast<double>(f) < v) return std::nextafter(f, 2.0f);
  if (direction < 0 && static_cast<double>(f) > v) return std::nextafter(f, -1.0f);
  return f;
}

// The box of `s` scaled about its centre by the largest factor that keeps its corners on the
// photo turned by the angle of `s` (a frame of w x h pixels); unchanged when they already lie
// on it.
void keep_box_inside(settings::Settings& s, double w, double h) {
  settings::Crop& c = s.crop;
  const double phi = static_cast<double>(c.angle) * 0.017453292519943295;
  const double cos_phi = std::cos(phi);
  const double sin_phi = std::sin(phi);
  const double cw = (static_cast<double>(c.right) - c.left) * w;
  const double ch = (static_cast<double>(c.bottom) - c.top) * h;
  const double px = (static_cast<double>(c.left) + c.right) / 2 * w;
  const double py = (static_cast<double>(c.top) + c.bottom) / 2 * h;
  // Measured from the frame's centre.
  const double ox = px - w / 2;
  const double oy = py - h / 2;
  const auto inside = [&](double k) {
    for (const double sx : {-1.0, 1.0}) {
      for (const double sy : {-1.0, 1.0}) {
        const double x = ox + sx * k * cw / 2;
        const double y = oy + sy * k * ch / 2;
        if (std::fabs(x * cos_phi + y * sin_phi) > w / 2 + 0.000001) return false;
        if (std::fabs(y * cos_phi - x * sin_phi) > h / 2 + 0.000001) return false;
      }
    }
    return true;
  };
  if (inside(1)) return;
  double low = 0;
  double high = 1;
  for (int step = 0; step < 40; ++step) {
    const double k = (low + high) / 2;
    (inside(k) ? low : high) = k;
  }
  // Each edge is stored as the nearest 32-bit value on the box's side of it: rounding
  // outwards would put a corner a few millionths of a pixel past the turned photo.
  c.left = inward(px / w - low * cw / 2 / w, +1);
  c.right = inward(px / w + low * cw / 2 / w, -1);
  c.top = inward(py / h - low * ch / 2 / h, +1);
  c.bottom = inward(py / h + low * ch / 2 / h, -1);
}

// The sRGB-encoded luminance of every pixel into `plane` (resized to the image), Y limited to
// 1; rows in parallel.
void luminance_plane(const render::RenderedImage& image, std::vector<float>& plane) {
  const std::size_t width = image.width;
  plane.resize(width * image.height);
  tbb::parallel_for(
      tbb::blocked_range<std::uint32_t>(0, image.height),
      [&](const tbb::blocked_range<std::uint32_t>& rows) {
        for (std::uint32_t row = rows.begin(); row != rows.end(); ++row) {
          const float* p = image.samples.data() + row * width * 3;
          float* out = plane.data() + row * width;
          for (std::size_t i = 0; i < width; ++i, p += 3) {
            const float y = std::min(0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2], 1.0f);
            out[i] = y > 0.0031308f ? 1.055f * std::pow(y, 1.0f / 2.4f) - 0.055f : 12.92f * y;
          }
        }
      });
}

// The luminance plane a thread measured with last, kept for its next measurement: a plane of
// its own each time is fresh pages from the system, whose faults cost more than the work on a
// levelling render. A thread that measures again while waiting in a measurement (taking pool
// tasks) uses a plane of its own; planes beyond kKeptPlane floats are let go after use.
struct KeptPlane {
  std::vector<float> values;
  bool busy = false;
};
constexpr std::size_t kKeptPlane = std::size_t{1} << 20;
thread_local KeptPlane kept_plane;

constexpr float kEdgeThreshold = 0.05f;
constexpr std::size_t kMinimumEdges = 50;
constexpr float kPeakShare = 0.06f;
constexpr std::uint32_t kTiltRows = 16;

// The direction's bin, worked out in float: its distance from the nearest multiple of 90
// degrees in -45..45, binned when within 20. v lies in -45..315; taking 90, 180 or 270 off it
// is exact, as the remainder is.
std::optional<std::size_t> float_tilt_bin(float gx, float gy) {
  float d = std::atan2(gy, gx) * 57.29578f + 90 + 45;
  if (d >= 270) {
    d -= 270;
  } else if (d >= 180) {
    d -= 180;
  } else if (d >= 90) {
    d -= 90;
  } else if (d < 0) {
    d += 90;
  }
  d -= 45;
  if (!(std::fabs(d) <= 20)) return std::nullopt;
  const float bin = std::round((d + 20) / 40 * 160);
  return static_cast<std::size_t>(std::clamp(bin, 0.0f, 160.0f));
}

// std::hypot(gx, gy) as the C library works it for finite values: the squares and their
// sum in double, its root rounded to float. Anything else is left to std::hypot.
[[gnu::always_inline]] inline float edge_length(float gx, float gy) {
  if (!std::isfinite(gx) || !std::isfinite(gy)) return std::hypot(gx, gy);
  const double x = gx;
  const double y = gy;
  return static_cast<float>(std::sqrt(x * x + y * y));
}

constexpr std::int32_t kNoBin = -1;

// The leans of n edges in degrees, for bin_of_lean: NaN where the float steps must decide (a
// zero or non-finite edge), infinity where the edge leans too far to be binned. No branch, so
// that the loop runs on vectors (which floating-point traps, never enabled here, would forbid).
//
// The lean is atan(lo / hi) from the nearer axis, lo and hi the smaller and larger of |gx| and
// |gy|; 0.364 is tan 20.0015°, beyond the binned range by more than the float steps can be off.
// The series to t⁹ is within 1.4e-6 radians (8e-5 degrees) of atan t for t ≤ tan 20°, and the
// float steps within 1e-4 degrees of the true angle.
[[gnu::optimize("no-trapping-math")]] void leans(const float* __restrict gxs,
                                                 const float* __restrict gys,
                                                 double* __restrict out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const double gx = gxs[i];
    const double gy = gys[i];
    const double ax = std::fabs(gx);
    const double ay = std::fabs(gy);
    const double lo = ay < ax ? ay : ax;
    const double hi = ax < ay ? ay : ax;
    const double t = lo / hi;
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double lean =
        t * ((1 - t2 * (1.0 / 3)) + t4 * ((1.0 / 5 - t2 * (1.0 / 7)) + t4 * (1.0 / 9)));
    // Towards the turn from the x axis, against it from the y axis. A zero component makes the
    // lean 0 (or the edge the float steps'), so the sign a zero would carry does not matter.
    const bool against = (ay > ax) != ((gx < 0) != (gy < 0));
    const double d = (against ? -lean : lean) * double{57.29578f};
    const double binned = lo > 0.364 * hi ? std::numeric_limits<double>::infinity() : d;
    const bool usable = (hi > 0) & (hi <= std::numeric_limits<double>::max());
    out[i] = usable ? binned : std::numeric_limits<double>::quiet_NaN();
  }
}

std::int32_t float_bin(float gx, float gy) {
  const std::optional<std::size_t> bin = float_tilt_bin(gx, gy);
  return bin ? static_cast<std::int32_t>(*bin) : kNoBin;
}

// The bin of an edge from its lean. Away from the ends of the binned range and from the halves
// between bins the series and the float steps give the same bin; near them (about one edge in
// a hundred) the float steps decide.
[[gnu::always_inline]] inline std::int32_t bin_of_lean(double d, float gx, float gy) {
  if (std::isnan(d)) return float_bin(gx, gy);
  constexpr double kMargin = 1e-3;  // degrees
  const double off = std::fabs(d) - 20;
  if (off > kMargin) return kNoBin;
  if (off < -kMargin) {
    // Positive here: the conversions take its whole part.
    const double x = (d + 20) * 4;
    const double whole = static_cast<double>(static_cast<std::int64_t>(x));
    if (std::fabs(x - whole - 0.5) > 4 * kMargin) return static_cast<std::int32_t>(x + 0.5);
  }
  return float_bin(gx, gy);
}

}  // namespace

std::optional<std::size_t> tilt_bin(float gx, float gy) {
  double lean = 0;
  leans(&gx, &gy, &lean, 1);
  const std::int32_t bin = bin_of_lean(lean, gx, gy);
  return bin < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(bin));
}

void reset_crop(EditorState& editor, LibraryHost& host) {
  if (!loaded_in_library(editor)) return;
  editor.applied_look.reset();
  edit_loaded_photo(editor, host, std::string(host.texts().crop), "crop-reset",
                    [](catalog::PhotoEdits& e) { e.settings.crop = settings::Crop{}; });
}

void set_crop_aspect(EditorState& editor, LibraryHost& host, std::optional<float> ratio) {
  if (!loaded_in_library(editor)) return;
  if (ratio && !(std::isfinite(*ratio) && *ratio > 0)) return;
  editor.applied_look.reset();
  LoadedPhoto& photo = *editor.loaded_photo;
  photo.crop_aspect = ratio;
  if (!ratio) {
    host.notify();
    return;
  }
  const float r = *ratio;
  const auto [frame_w, frame_h] = frame_size(photo.settings, photo.image_size);
  const auto a = static_cast<float>(frame_w / frame_h);
  const settings::Crop& box = photo.settings.crop;
  const float w = box.right - box.left;
  const float h = box.bottom - box.top;
  float width = w;
  float height = w * a / r;
  if (h < w * a / r) {
    height = h;
    width = h * r / a;
  }
  const float cx = (box.left + box.right) / 2;
  const float cy = (box.top + box.bottom) / 2;
  // A box a rounding step wider than the frame must not give the clamp crossed bounds.
  const float left = std::clamp(cx - width / 2, 0.0f, std::max(1 - width, 0.0f));
  const float top = std::clamp(cy - height / 2, 0.0f, std::max(1 - height, 0.0f));
  const float right = left + width;
  const float bottom = top + height;
  edit_loaded_photo(editor, host, std::string(host.texts().crop), "crop-aspect",
                    [&](catalog::PhotoEdits& e) {
                      e.settings.crop.left = left;
                      e.settings.crop.top = top;
                      e.settings.crop.right = right;
                      e.settings.crop.bottom = bottom;
                    });
}

std::vector<CropAspectEntry> crop_aspect_entries(const LoadedPhoto& photo, const Texts& texts) {
  const std::uint32_t height = photo.image_size.height == 0 ? 1 : photo.image_size.height;
  return {
      {std::string(texts.crop_free), std::nullopt},
      {std::string(texts.crop_as_taken),
       static_cast<float>(photo.image_size.width) / static_cast<float>(height)},
      {"1:1", 1.0f},
      {"4:5", 0.8f},
      {"3:2", 1.5f},
      {"16:9", 16.0f / 9.0f},
      {"2:3", 2.0f / 3.0f},
  };
}

void commit_straighten(EditorState& editor, LibraryHost& host, float angle,
                       std::string_view label) {
  if (!loaded_in_library(editor)) return;
  settings::Settings s = editor.loaded_photo->settings;
  // A non-finite angle would be stored as 0 by the clamp of the template; it is 0 here already
  // so that the box is kept inside the photo that will be shown.
  s.crop.angle = std::isfinite(angle) ? std::clamp(angle, -kMaxStraighten, kMaxStraighten) : 0.0f;
  const auto [w, h] = frame_size(s, editor.loaded_photo->image_size);
  keep_box_inside(s, w, h);
  // The template ends the applied look for every key but a look's; straightening keeps it.
  std::optional<AppliedLook> look = std::move(editor.applied_look);
  const bool recorded = edit_loaded_photo(editor, host, std::string(label), "straighten",
                                          [&s](catalog::PhotoEdits& e) { e.settings = s; });
  editor.applied_look = std::move(look);
  if (recorded) report_step(host, "straighten");
}

void straighten_photo(EditorState& editor, LibraryHost& host, float value) {
  commit_straighten(editor, host, value, host.texts().straightened);
}

std::optional<TiltHistogram> tilt_histogram(const render::RenderedImage& image) {
  if (!render::well_formed(image) || image.width < 16 || image.height < 16) return std::nullopt;
  const std::uint32_t width = image.width;
  const std::uint32_t height = image.height;
  std::vector<float> own_plane;
  const bool keep = !kept_plane.busy;
  std::vector<float>& plane = keep ? kept_plane.values : own_plane;
  kept_plane.busy = kept_plane.busy || keep;
  struct Release {
    bool keep;
    ~Release() {
      if (!keep) return;
      kept_plane.busy = false;
      if (kept_plane.values.capacity() > kKeptPlane) kept_plane.values = {};
    }
  } release{keep};
  luminance_plane(image, plane);
  render::gaussian_blur_in_place(plane, width, height, 1.0f);

  // Rows are measured in blocks of kTiltRows, each into its own sums; the blocks' sums are
  // then added in row order, so that the result does not depend on how the blocks were spread
  // over the threads.
  const std::uint32_t inner = height - 2;
  const std::size_t blocks = (inner + kTiltRows - 1) / kTiltRows;
  std::vector<TiltHistogram> sums(blocks);
  tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t block) {
    const std::uint32_t first = 1 + static_cast<std::uint32_t>(block) * kTiltRows;
    const std::uint32_t end = std::min(first + kTiltRows, height - 1);
    // Summed in locals: through `sums`, which might alias the plane, every edge would wait
    // for the last one's store.
    TiltHistogram own;
    // Each row in three steps: the gradients of the whole row, the likely edges' leans (both on
    // vectors), then the sums over the likely edges only, gathered without a branch per pixel.
    std::vector<float> gxs(width), gys(width), edge_gx(width), edge_gy(width);
    std::vector<double> edge_leans(width);
    // The running total and count apart from the bins, which are indexed: in `own` they would
    // go through memory at every edge.
    float total = 0;
    std::size_t edges = 0;
    for (std::uint32_t y = first; y < end; ++y) {
      const float* __restrict up = plane.data() + std::size_t{y - 1} * width;
      const float* __restrict mid = up + width;
      const float* __restrict down = mid + width;
      float* __restrict row_gx = gxs.data();
      float* __restrict row_gy = gys.data();
      for (std::uint32_t x = 1; x + 1 < width; ++x) {
        row_gx[x] =
            (up[x + 1] + 2 * mid[x + 1] + down[x + 1]) - (up[x - 1] + 2 * mid[x - 1] + down[x - 1]);
        row_gy[x] = (down[x - 1] + 2 * down[x] + down[x + 1]) - (up[x - 1] + 2 * up[x] + up[x + 1]);
      }
      // Far below the threshold: hypot would not take it above (it is exact to an ulp).
      std::size_t count = 0;
      for (std::uint32_t x = 1; x + 1 < width; ++x) {
        const float gx = row_gx[x];
        const float gy = row_gy[x];
        edge_gx[count] = gx;
        edge_gy[count] = gy;
        count += !(gx * gx + gy * gy < kEdgeThreshold * kEdgeThreshold * 0.999f);
      }
      leans(edge_gx.data(), edge_gy.data(), edge_leans.data(), count);
      for (std::size_t c = 0; c < count; ++c) {
        const float gx = edge_gx[c];
        const float gy = edge_gy[c];
        const float m = edge_length(gx, gy);
        if (!(m > kEdgeThreshold)) continue;
        ++edges;
        total += m;
        if (const std::int32_t bin = bin_of_lean(edge_leans[c], gx, gy); bin >= 0)
          own.bins[static_cast<std::size_t>(bin)] += m;
      }
    }
    own.total = total;
    own.edges = edges;
    sums[block] = own;
  });
  TiltHistogram all;
  for (const TiltHistogram& own : sums) {
    for (std::size_t i = 0; i < kTiltBins; ++i) all.bins[i] += own.bins[i];
    all.total += own.total;
    all.edges += own.edges;
  }
  return all;
}

std::optional<float> measure_tilt(const render::RenderedImage& image) {
  const std::optional<TiltHistogram> sums = tilt_histogram(image);
  if (!sums || sums->edges < kMinimumEdges) return std::nullopt;
  const std::array<float, kTiltBins>& bins = sums->bins;

  std::array<float, kTiltBins> smoothed{};
  for (std::size_t i = 0; i < kTiltBins; ++i) {
    for (std::size_t j = i < 2 ? 0 : i - 2; j <= std::min(i + 2, kTiltBins - 1); ++j) {
      smoothed[i] += bins[j];
    }
  }
  // The last of the largest sums.
  std::size_t peak = 0;
  for (std::size_t i = 1; i < kTiltBins; ++i) {
    if (smoothed[i] >= smoothed[peak]) peak = i;
  }
  const float best = smoothed[peak];
  if (best < kPeakShare * sums->total) return std::nullopt;
  return static_cast<float>(peak) / 160 * 40 - 20;
}

void level_photo(EditorState& editor, LibraryHost& host) {
  if (!loaded_in_library(editor) || !editor.loaded_photo->source_image) return;
  const LoadedPhoto& photo = *editor.loaded_photo;
  settings::Settings s = photo.settings;
  const float alpha = s.crop.angle;
  s.crop.left = 0;
  s.crop.top = 0;
  s.crop.right = 1;
  s.crop.bottom = 1;
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = kLevelLongEdge;
  auto rendered = render::render_develop(*photo.source_image, s, request);
  const std::optional<float> tilt =
      rendered ? measure_tilt(*rendered) : std::optional<float>(std::nullopt);
  if (!tilt) {
    host.show_toast(Toast{.message = std::string(host.texts().no_horizon)});
    host.notify();
    return;
  }
  // Halves away from zero, as std::round does.
  const float angle = std::round((alpha - *tilt) * 10) / 10;
  commit_straighten(editor, host, angle, host.texts().levelled);
}

}  // namespace photo_app::library
