/*
 * Turns the logo's SVG text into images for the painter, one per pixel size, and shows them as an
 * element. The text is parsed once per app and drawn once as a large master, from which sizes up
 * to the master's edge are resampled; larger ones are drawn from the SVG directly. Pixels stay
 * premultiplied until the last step converts them to straight BGRA. Document, master and finished
 * images, failures included, live in the app's BrandLogoCache. A logo of the program's own must be
 * installed before logo_svg() is first called, since that call fixes the choice.
 */
#include "ui/logo/logo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <numbers>

#include <cairo.h>
#include <fmt/format.h>
#include <librsvg/rsvg.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include "base/log_sink.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/img.h"
#include "gui/window.h"

namespace ui::logo {

// Owns one reference to the librsvg object. SvgDocument holds this through a shared pointer, so
// the reference is dropped when the last sharer goes.
struct SvgDocument::Handle {
  RsvgHandle* rsvg = nullptr;
  ~Handle() {
    if (rsvg) g_object_unref(rsvg);
  }
};

namespace {

// Guards installed_logo for both the writer and the readers: whichever of set_logo_svg and
// logo_svg runs first uses it up.
std::once_flag logo_installed;
// A view, not a copy: the installed text must stay alive as long as the logo may be read.
std::string_view installed_logo;

// Cairo's ARGB32 is one native-endian word a pixel, premultiplied. `rgba` may be `data` itself
// when its rows have no padding: each word is read before its bytes are written.
void cairo_to_rgba(const std::uint8_t* data, int stride, std::uint32_t n,
                   std::vector<std::uint8_t>& rgba) {
  // The word reads 0xAARRGGBB, so 0x80402010 becomes the bytes 40 20 10 80. Input rows are
  // `stride` bytes apart, output rows are packed at n * 4.
  for (std::uint32_t y = 0; y < n; ++y) {
    const std::uint8_t* row = data + std::size_t(y) * stride;
    std::uint8_t* out = rgba.data() + std::size_t(y) * n * 4;
    for (std::uint32_t x = 0; x < n; ++x) {
      std::uint32_t p;
      std::memcpy(&p, row + 4 * std::size_t(x), sizeof p);
      out[4 * x + 0] = static_cast<std::uint8_t>(p >> 16);
      out[4 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      out[4 * x + 2] = static_cast<std::uint8_t>(p);
      out[4 * x + 3] = static_cast<std::uint8_t>(p >> 24);
    }
  }
}

// Four floats in one register (GCC's vector extension).
typedef float V4 __attribute__((vector_size(16)));

V4 load4(const float* p) {
  V4 v;
  // Copying the bytes avoids the 16-byte alignment that a cast to V4* would demand of the float
  // buffers.
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The Lanczos window of three lobes: sinc(t) * sinc(t / 3), zero from |t| = 3 on. Zero is answered
// first because the formula would divide 0 by 0. Some weights are negative, about -0.135 at t =
// 1.5, so resampled values can overshoot and need clamping later.
double lanczos3(double t) {
  if (t == 0) return 1;
  if (std::abs(t) >= 3) return 0;
  const double pt = std::numbers::pi * t;
  return 3 * std::sin(pt) * std::sin(pt / 3) / (pt * pt);
}

// Straight-alpha BGRA, as the painter takes it.
std::vector<std::uint8_t> to_straight_bgra(const Pixmap& pixmap) {
  std::vector<std::uint8_t> bgra(pixmap.rgba.size());
  for (std::size_t i = 0; i < pixmap.rgba.size(); i += 4) {
    const std::uint8_t a = pixmap.rgba[i + 3];
    std::uint8_t c[3] = {pixmap.rgba[i], pixmap.rgba[i + 1], pixmap.rgba[i + 2]};
    // A clear pixel has no colour to recover and would divide by zero; an opaque one already holds
    // its straight colour.
    if (a == 0) {
      c[0] = c[1] = c[2] = 0;
    } else if (a != 255) {
      for (std::uint8_t& v : c) {
        // Divides the alpha out again and rounds by adding a half before truncating: 32 at alpha
        // 128 gives 63.75, then 64.25, stored as 64.
        const double un = v / (a / 255.0) + 0.5;
        v = static_cast<std::uint8_t>(std::trunc(std::min(std::max(un, 0.0), 255.0)));
      }
    }
    bgra[i + 0] = c[2];
    bgra[i + 1] = c[1];
    bgra[i + 2] = c[0];
    bgra[i + 3] = a;
  }
  return bgra;
}

// Resamples the master's source rectangle to n x n and sharpens small sizes; premultiplied
// bytes out.
Pixmap resample(const LogoMaster& master, std::uint32_t n) {
  constexpr std::uint32_t E = LogoMaster::edge;
  const gui::Bounds<float>& box = master.content;
  // Maps master to output as out = in * s + o on each axis. These defaults shrink the whole
  // master, margins included.
  double sx = double(n) / E, sy = sx, ox = 0, oy = 0;
  auto alpha = [&](float x, float y) {
    // The clamp keeps a sample at the content's edge inside the master's pixels.
    const auto ix = std::clamp<std::int64_t>(static_cast<std::int64_t>(x), 0, E - 1);
    const auto iy = std::clamp<std::int64_t>(static_cast<std::int64_t>(y), 0, E - 1);
    return master.rgba[(std::size_t(iy) * E + std::size_t(ix)) * 4 + 3] / 255.0f;
  };
  const float bx = box.origin.x, by = box.origin.y, bw = box.size.width, bh = box.size.height;
  constexpr float full = 0.9f * E;
  // A logo that fills at least nine tenths of the master both ways, and is opaque at its centre
  // and just inside its four sides, counts as a tile. Its content box is then stretched over the
  // whole output so that no thin clear margin remains.
  if (bw >= full && bh >= full) {
    const float cx = bx + 0.5f * bw, cy = by + 0.5f * bh;
    const bool opaque = alpha(cx, cy) > 0.99f && alpha(bx + 0.03f * bw, cy) > 0.99f &&
                        alpha(bx + 0.97f * bw, cy) > 0.99f && alpha(cx, by + 0.03f * bh) > 0.99f &&
                        alpha(cx, by + 0.97f * bh) > 0.99f;
    if (opaque && !(bw == E && bh == E)) {
      sx = n / double(bw);
      sy = n / double(bh);
      // Moves the box's near edge to 0. With bx = 0.02 E and bw = 0.96 E, the left edge lands on 0
      // and the right edge, 0.98 E, on n.
      ox = -bx * sx;
      oy = -by * sy;
    }
  }
  // The filter is separable, so one set of taps per output column and one per output row serve the
  // whole image.
  const auto cols = lanczos3_weights(n, sx, ox);
  const auto rows = lanczos3_weights(n, sy, oy);

  // The master rows the vertical taps read, across to n columns; then the columns down to n
  // rows. A pixel's four channels travel as one vector: one multiply-add a tap.
  std::uint32_t first_row = E, last_row = 0;
  for (const auto& taps : rows) {
    if (taps.empty()) continue;
    // Taps are in ascending order of index, so the ends give the range. If no row has taps,
    // first_row stays above last_row and the pass across is skipped.
    first_row = std::min(first_row, taps.front().index);
    last_row = std::max(last_row, taps.back().index);
  }
  // Indexed by master row, so it has room for E rows although only those from first_row to
  // last_row are filled.
  std::vector<float> across(std::size_t(E) * n * 4);
  if (first_row <= last_row) {
    // Safe to run in parallel because each task writes only its own row of `across` and the master
    // is only read. The pass down needs this one complete.
    tbb::parallel_for(first_row, last_row + 1, [&](std::uint32_t y) {
      const float* src = master.rgba.data() + std::size_t(y) * E * 4;
      float* dst = across.data() + std::size_t(y) * n * 4;
      for (std::uint32_t i = 0; i < n; ++i) {
        V4 acc = {0, 0, 0, 0};
        for (const Tap& t : cols[i]) acc += t.weight * load4(src + std::size_t(t.index) * 4);
        std::memcpy(dst + std::size_t(i) * 4, &acc, sizeof acc);
      }
    });
  }
  std::vector<float> out(std::size_t(n) * n * 4, 0.0f);
  tbb::parallel_for(std::uint32_t(0), n, [&](std::uint32_t i) {
    float* dst = out.data() + std::size_t(i) * n * 4;
    for (const Tap& t : rows[i]) {
      const float* src = across.data() + std::size_t(t.index) * n * 4;
      // Adds whole rows at a time, which reads `across` in memory order; `out` must therefore
      // start at zero.
      for (std::size_t k = 0; k < std::size_t(n) * 4; ++k) dst[k] += t.weight * src[k];
    }
  });

  // Small sizes get an unsharp mask: blur along x, then along y, and add back a share k of what
  // the blur removed. Below 21 pixels, a value of 200 with a blur of 160 becomes 200 + 40 * 0.6 =
  // 224.
  if (n <= 32) {
    const float k = n < 21 ? 0.6f : 0.4f;
    const std::vector<float> blur = shifted_blend_rgba(
        n, {0.25f, 0.5f, 0.25f}, shifted_blend_rgba(n, {0.25f, 0.5f, 0.25f}, out, 1, 0), 0, 1);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += (out[i] - blur[i]) * k;
  }

  Pixmap pixmap{n, n, std::vector<std::uint8_t>(out.size())};
  for (std::size_t i = 0; i < out.size(); i += 4) {
    auto q = [](float v) {
      return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
    };
    const std::uint8_t a = q(out[i + 3]);
    // Premultiplied colour may not exceed its alpha, yet overshoot and sharpening act on each
    // channel separately. A colour of 130 under alpha 120 is cut to 120.
    for (int c = 0; c < 3; ++c) pixmap.rgba[i + c] = std::min(q(out[i + c]), a);
    pixmap.rgba[i + 3] = a;
  }
  return pixmap;
}

// The app's one logo state, created on first use. It is read back from the app after being set, so
// the reference belongs to the stored global and not to the temporary.
BrandLogoCache::State& cache(gui::App& app) {
  if (const BrandLogoCache* c = app.try_global<BrandLogoCache>()) return *c->state;
  app.set_global(BrandLogoCache{});
  return *app.global<BrandLogoCache>().state;
}

// Makes the image for one size, preparing the document and master on the way if they are not there
// yet. A failure is logged and gives null.
std::shared_ptr<const gui::RenderImage> make_image(BrandLogoCache::State& state, std::uint32_t n) {
  if (!state.document) {
    // A source already in the state wins over the installed or built-in text.
    if (!state.source) state.source = logo_svg();
    auto parsed = parse_logo_svg(*state.source);
    if (!parsed) {
      base::log_warning(log_target, fmt::format("brand logo: {}", parsed.error()));
      return nullptr;
    }
    state.document = std::move(*parsed);
    // A master belongs to the document it was drawn from, so a new document discards the old one.
    state.master = std::monostate{};
  }
  auto fail = [n](const std::string& error) -> std::shared_ptr<const gui::RenderImage> {
    base::log_warning(log_target, fmt::format("brand logo at {} px: {}", n, error));
    return nullptr;
  };
  if (n == 0) return fail("icon size must not be zero");
  Pixmap pixmap;
  // Resampling the master upwards would blur, so sizes above its edge are drawn from the SVG
  // itself.
  if (n > LogoMaster::edge) {
    auto direct = rasterize_svg_square(*state.document, n);
    if (!direct) return fail(direct.error());
    pixmap = std::move(*direct);
  } else {
    // The variant has three states: empty before the first attempt, then a master or an error
    // text. A stored error is reported for later sizes without building again.
    if (std::holds_alternative<std::monostate>(state.master)) {
      auto built = build_logo_master(*state.document);
      if (built) {
        state.master = std::move(*built);
      } else {
        state.master = std::move(built.error());
      }
    }
    if (const std::string* error = std::get_if<std::string>(&state.master)) return fail(*error);
    pixmap = resample(std::get<LogoMaster>(state.master), n);
  }
  const int side = static_cast<int>(n);
  return std::make_shared<const gui::RenderImage>(side, side, to_straight_bgra(pixmap));
}

}  // namespace

void set_logo_svg(std::string_view svg) {
  // The first call wins; a later one, or one after logo_svg(), has no effect and gives no sign of
  // it.
  std::call_once(logo_installed, [svg] { installed_logo = svg; });
}

std::string_view logo_svg() {
  // Installing after the first read is too late anyway; closing the door keeps the read safe.
  std::call_once(logo_installed, [] {});
  return installed_logo.empty() ? DEFAULT_LOGO_SVG : installed_logo;
}

base::Result<SvgDocument, std::string> parse_logo_svg(std::string_view svg) {
  GError* error = nullptr;
  RsvgHandle* rsvg =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  // The message is copied before the GError that owns it is freed.
  if (!rsvg) {
    std::string message = error ? error->message : "unreadable";
    if (error) g_error_free(error);
    return std::unexpected("logo.svg: " + message);
  }
  SvgDocument doc;
  doc.handle_ = std::make_shared<SvgDocument::Handle>();
  // From here the document owns the handle, so the early return below releases it too.
  doc.handle_->rsvg = rsvg;
  gdouble w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(rsvg, &w, &h)) {
    // Width and height relative or missing: the view box gives the size.
    gboolean has_w = false, has_h = false, has_box = false;
    RsvgLength lw, lh;
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(rsvg, &has_w, &lw, &has_h, &lh, &has_box, &box);
    w = has_box ? box.width : 0;
    h = has_box ? box.height : 0;
  }
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
  // draw_square divides by the larger side.
  if (!(w > 0) || !(h > 0)) return std::unexpected(std::string("logo.svg has no size"));
  doc.width_ = w;
  doc.height_ = h;
  return doc;
}

struct Rasterizer {
  static bool render(const SvgDocument& d, cairo_t* cr) {
    // The viewport is the document's own size; fitting it to the pixels is left to the transform
    // the caller has set on `cr`.
    const RsvgRectangle viewport{0, 0, d.width_, d.height_};
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(d.handle_->rsvg, cr, &viewport, &error);
    if (error) g_error_free(error);
    return ok;
  }
};

namespace {

// Draws `document` centred and scaled to fit into the n x n `surface` (ARGB32, cleared).
void draw_square(const SvgDocument& document, std::uint32_t n, cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  const double w = document.width();
  // A height that is not a number is taken as equal to the width, making the document square.
  const double h = std::isnan(document.height()) ? w : document.height();
  // The longer side fills the square. A 200 x 100 document at n = 50 gets scale 0.25, covers 50 x
  // 25 and starts 12.5 pixels down.
  const double scale = n / std::max(w, h);
  // Translation comes before scaling so that the offset counts in surface pixels, not document
  // units.
  cairo_translate(cr, (n - w * scale) / 2, (n - h * scale) / 2);
  cairo_scale(cr, scale, scale);
  // A document that fails part-way leaves what it drew; the caller sees the pixels.
  (void)Rasterizer::render(document, cr);
  cairo_destroy(cr);
  // Callers read the pixel memory directly, which Cairo allows only after a flush.
  cairo_surface_flush(surface);
}

}  // namespace

base::Result<Pixmap, std::string> rasterize_svg_square(const SvgDocument& document,
                                                       std::uint32_t n) {
  // Both limits are checked before the size is narrowed to int and used to allocate.
  if (n == 0) return std::unexpected(std::string("icon size must not be zero"));
  if (n > max_icon_size) return std::unexpected(std::string("icon size is too large"));
  const int side = static_cast<int>(n);
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, side);
  // The surface draws into this buffer without owning it, so the buffer must outlive the surface.
  // Zero bytes are the clear background.
  std::vector<std::uint8_t> data(std::size_t(stride) * n, 0);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_ARGB32, side, side, stride);
  draw_square(document, n, surface);
  cairo_surface_destroy(surface);
  Pixmap pixmap{n, n, {}};
  if (stride == side * 4) {
    // Rows without padding: the surface's bytes become the pixmap's, reordered in place.
    cairo_to_rgba(data.data(), stride, n, data);
    pixmap.rgba = std::move(data);
  } else {
    pixmap.rgba.resize(std::size_t(n) * n * 4);
    cairo_to_rgba(data.data(), stride, n, pixmap.rgba);
  }
  return pixmap;
}

base::Result<LogoMaster, std::string> build_logo_master(const SvgDocument& document) {
  constexpr std::uint32_t E = LogoMaster::edge;
  // Cairo's own surface: its memory comes cleared from the system, where a buffer of ours
  // would be cleared by hand first.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, E, E);
  // Cairo reports failure through an error surface, never a null pointer, and that surface is
  // destroyed like any other.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::unexpected(std::string("no memory for the logo's master"));
  }
  draw_square(document, E, surface);
  const std::uint8_t* data = cairo_image_surface_get_data(surface);
  const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));

  // One pass on the pool from Cairo's premultiplied words to the master's floats, each row
  // also giving its first and last pixel of alpha 128 or more (found from both ends inwards:
  // an opaque tile stops the scan at its edges).
  struct Extent {
    // Starts inside out, so any solid pixel narrows it and merging an empty extent changes
    // nothing. x1 and y1 are exclusive: solid columns 10 to 19 give x0 = 10, x1 = 20, width 10.
    std::uint32_t x0 = E, y0 = E, x1 = 0, y1 = 0;
  };
  LogoMaster master;
  master.rgba.resize(std::size_t(E) * E * 4);
  // Each range writes its own rows of the master, and the extents, the only shared result, are
  // merged by minimum and maximum.
  const Extent extent = tbb::parallel_reduce(
      tbb::blocked_range<std::uint32_t>(0, E, 16), Extent{},
      [&](const tbb::blocked_range<std::uint32_t>& rows, Extent e) {
        for (std::uint32_t y = rows.begin(); y < rows.end(); ++y) {
          const std::uint8_t* row = data + y * stride;
          float* out = master.rgba.data() + std::size_t(y) * E * 4;
          auto word = [row](std::uint32_t x) {
            std::uint32_t p;
            std::memcpy(&p, row + 4 * std::size_t(x), sizeof p);
            return p;
          };
          for (std::uint32_t x = 0; x < E; ++x) {
            const std::uint32_t p = word(x);
            // The floats keep the 0 to 255 scale, which resample relies on when it rounds them
            // back to bytes.
            out[4 * x + 0] = float((p >> 16) & 0xFF);
            out[4 * x + 1] = float((p >> 8) & 0xFF);
            out[4 * x + 2] = float(p & 0xFF);
            out[4 * x + 3] = float(p >> 24);
          }
          auto solid = [&](std::uint32_t x) { return (word(x) >> 24) >= 128; };
          std::uint32_t left = 0;
          while (left < E && !solid(left)) ++left;
          // A row without a solid pixel adds nothing to the extent. Skipping it also means the
          // scan from the right needs no bound: it stops at `left` at the latest.
          if (left == E) continue;
          std::uint32_t right = E;
          while (!solid(right - 1)) --right;
          e.x0 = std::min(e.x0, left);
          e.x1 = std::max(e.x1, right);
          e.y0 = std::min(e.y0, y);
          e.y1 = std::max(e.y1, y + 1);
        }
        return e;
      },
      [](Extent a, const Extent& b) {
        a.x0 = std::min(a.x0, b.x0);
        a.x1 = std::max(a.x1, b.x1);
        a.y0 = std::min(a.y0, b.y0);
        a.y1 = std::max(a.y1, b.y1);
        return a;
      });
  cairo_surface_destroy(surface);
  // No row had a pixel of alpha 128 or more, so a logo that is faint throughout counts as empty
  // too.
  if (extent.x1 == 0) return std::unexpected(std::string("the logo is empty"));
  master.content = {{float(extent.x0), float(extent.y0)},
                    {float(extent.x1 - extent.x0), float(extent.y1 - extent.y0)}};
  return master;
}

std::vector<std::vector<Tap>> lanczos3_weights(std::uint32_t n, double scale, double offset) {
  constexpr std::int64_t E = LogoMaster::edge;
  // When shrinking, the filter widens so that every master pixel contributes: at scale 0.25 it
  // reaches 3 * 4 = 12 pixels each way. When enlarging it keeps its natural width.
  const double support = std::max(1 / scale, 1.0);
  std::vector<std::vector<Tap>> out(n);
  std::vector<std::pair<std::int64_t, double>> taps;
  for (std::uint32_t i = 0; i < n; ++i) {
    // The output pixel's centre in master coordinates, the inverse of resample's mapping. At scale
    // 0.25 and offset 0, pixel 0 has its centre at 2.0, and j runs from -10 to 14.
    const double centre = (i + 0.5 - offset) / scale;
    const auto first = static_cast<std::int64_t>(std::floor(centre - 3 * support));
    const auto last = static_cast<std::int64_t>(std::ceil(centre + 3 * support));
    taps.clear();
    double sum = 0;
    for (std::int64_t j = first; j <= last; ++j) {
      const double w = lanczos3((j + 0.5 - centre) / support);
      taps.emplace_back(j, w);
      sum += w;
    }
    // Weights that cancel out cannot be normalised; the empty list leaves that row or column
    // clear.
    if (std::abs(sum) < std::numeric_limits<float>::epsilon()) continue;
    for (const auto& [j, w] : taps) {
      // Positions off the master are dropped after being counted in the sum, so they act as
      // transparent pixels and the edge fades as it should. Ascending j gives the order resample
      // needs.
      if (j < 0 || j >= E || w == 0) continue;
      out[i].push_back({static_cast<std::uint32_t>(j), static_cast<float>(w / sum)});
    }
  }
  return out;
}

std::vector<float> shifted_blend_rgba(std::uint32_t n, std::array<float, 3> weights,
                                      const std::vector<float>& image, int dx, int dy) {
  std::vector<float> out(image.size());
  const auto last = static_cast<std::int64_t>(n) - 1;
  auto at = [&](std::int64_t r, std::int64_t c) {
    // Beyond the border the nearest edge pixel repeats. With weights 0.25, 0.5, 0.25 and a row
    // starting 100, 200, the first pixel becomes 25 + 50 + 50 = 125.
    return image.data() +
           (std::clamp<std::int64_t>(r, 0, last) * n + std::clamp<std::int64_t>(c, 0, last)) * 4;
  };
  for (std::int64_t r = 0; r <= last; ++r) {
    for (std::int64_t c = 0; c <= last; ++c) {
      const float* a = at(r - dy, c - dx);
      const float* b = at(r, c);
      const float* d = at(r + dy, c + dx);
      float* o = out.data() + (r * n + c) * 4;
      for (int k = 0; k < 4; ++k) o[k] = weights[0] * a[k] + weights[1] * b[k] + weights[2] * d[k];
    }
  }
  return out;
}

std::uint32_t logo_pixel_size(float size, float scale) {
  const float product = size * scale;
  if (std::isnan(product)) return 1;
  const float rounded = std::round(product);
  // The float literal rounds to 2^32, one past the largest value, so this catches infinity and
  // whatever the cast below could not hold.
  if (rounded >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  // At least one pixel, even for a zero or negative size. For example, 13 at scale 1.25 is 16.25
  // and gives 16.
  return std::max<std::uint32_t>(1, rounded <= 0 ? 0 : static_cast<std::uint32_t>(rounded));
}

std::shared_ptr<const gui::RenderImage> BrandLogo::image(std::uint32_t n, gui::App& app) {
  BrandLogoCache::State& state = cache(app);
  if (auto it = state.images.find(n); it != state.images.end()) return it->second;
  auto made = make_image(state, n);
  // Null is stored as well, so a size that failed is neither tried nor logged again.
  state.images.emplace(n, made);
  return made;
}

gui::AnyElement BrandLogo::render(float size, float scale, gui::App& app) {
  const std::uint32_t n = logo_pixel_size(size, scale);
  // The image has device pixels while the element keeps its logical size: 20 at scale 1.5 shows a
  // 30-pixel image 20 wide.
  if (auto image = BrandLogo::image(n, app)) {
    return gui::img(std::move(image)).w(gui::px(size)).h(gui::px(size)).flex_shrink_0();
  }
  // Without an image an empty box of the same size takes its place, so the layout around it does
  // not move.
  return gui::div().w(gui::px(size)).h(gui::px(size)).flex_shrink_0();
}

gui::AnyElement BrandLogo::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement BrandLogo::render(gui::Window& window, gui::App& app) && {
  // The scale is read from the window at each draw, so a changed scale factor picks the image for
  // the new pixel size.
  return render(size, window.scale_factor(), app);
}

}  // namespace ui::logo
