#include "gui/platform/qt/scene_painter.h"

#include <QLinearGradient>
#include <QRegion>
#include <QSvgRenderer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <numbers>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "gui/assets.h"
#include "gui/platform/qt/digest.h"
#include "gui/platform/qt/qt_text_system.h"

namespace gui::qt {

namespace {

constexpr std::size_t cache_limit = 256;
// Drawn quads and text lines are kept up to this size each (a 128 x 128 device-pixel tile),
// and this much in all: a grid of thumbnails repeats a few shapes hundreds of times.
constexpr std::size_t sprite_max_bytes = 128 * 128 * 4;
constexpr std::size_t sprite_cache_bytes = 8u << 20;
constexpr std::size_t sprite_cache_entries = 2048;
// New images a frame may draw; past it, primitives are drawn in place. A frame with more
// distinct lines than the caches hold would otherwise draw every one twice, every frame.
constexpr int sprites_per_frame = 512;
// Shadow images, box cut out, are kept up to this size each (a card of about 500 x 500 device
// pixels with its shadow) and this much in all.
constexpr std::size_t shadow_layer_max_bytes = 1024 * 1024;
constexpr std::size_t shadow_cache_bytes = 16u << 20;
constexpr std::size_t shadow_cache_entries = 512;
// Filled paths (histograms, plot areas) are kept up to this size each and this much in all.
constexpr std::size_t path_sprite_max_bytes = 512 * 512 * 4;
constexpr std::size_t path_cache_bytes = 8u << 20;
constexpr std::size_t path_cache_entries = 256;
// Tinted icons: a toolbar's worth in each of a few colours.
constexpr std::size_t icon_cache_bytes = 4u << 20;
constexpr std::size_t icon_cache_entries = 1024;

QColor to_qcolor(const Hsla& c) {
  Rgba r = c.to_rgba();
  return QColor::fromRgbF(r.r, r.g, r.b, std::clamp(r.a, 0.0f, 1.0f));
}

// Edges snap to device pixels.
QRectF device_rect(const Bounds<Pixels>& b, float s) {
  double l = std::round(b.left() * s), t = std::round(b.top() * s);
  double r = std::round(b.right() * s), bt = std::round(b.bottom() * s);
  return QRectF(l, t, std::max(0.0, r - l), std::max(0.0, bt - t));
}

// CSS: radii that do not fit shrink together.
Corners<float> fit_radii(Corners<float> r, double w, double h) {
  double f = 1;
  auto limit = [&](double side, double a, double b) {
    if (a + b > side && a + b > 0) f = std::min(f, side / (a + b));
  };
  limit(w, r.top_left, r.top_right);
  limit(w, r.bottom_left, r.bottom_right);
  limit(h, r.top_left, r.bottom_left);
  limit(h, r.top_right, r.bottom_right);
  auto s = [&](float v) { return static_cast<float>(std::max(0.0, v * f)); };
  return {s(r.top_left), s(r.top_right), s(r.bottom_right), s(r.bottom_left)};
}

Corners<float> scaled(const Corners<Pixels>& r, float s) {
  return {r.top_left * s, r.top_right * s, r.bottom_right * s, r.bottom_left * s};
}

QPainterPath rounded_path(const QRectF& rect, Corners<float> radii) {
  QPainterPath path;
  radii = fit_radii(radii, rect.width(), rect.height());
  if (radii.top_left <= 0 && radii.top_right <= 0 && radii.bottom_right <= 0 &&
      radii.bottom_left <= 0) {
    path.addRect(rect);
    return path;
  }
  const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
  const double tl = radii.top_left, tr = radii.top_right, br = radii.bottom_right,
               bl = radii.bottom_left;
  path.moveTo(l + tl, t);
  path.lineTo(r - tr, t);
  if (tr > 0) path.arcTo(QRectF(r - 2 * tr, t, 2 * tr, 2 * tr), 90, -90);
  path.lineTo(r, b - br);
  if (br > 0) path.arcTo(QRectF(r - 2 * br, b - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(l + bl, b);
  if (bl > 0) path.arcTo(QRectF(l, b - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(l, t + tl);
  if (tl > 0) path.arcTo(QRectF(l, t, 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}

QBrush background_brush(const Background& bg, const QRectF& rect) {
  if (bg.kind == Background::Kind::Solid) return QBrush(to_qcolor(bg.color));
  // CSS gradient line: through the centre at `angle` (0 = upwards), long enough that the
  // corners get the end colours.
  double a = bg.angle * std::numbers::pi / 180.0;
  double dx = std::sin(a), dy = -std::cos(a);
  double len = std::fabs(rect.width() * dx) + std::fabs(rect.height() * dy);
  QPointF c = rect.center();
  QLinearGradient g(c - QPointF(dx, dy) * (len / 2), c + QPointF(dx, dy) * (len / 2));
  g.setColorAt(0, to_qcolor(bg.color));
  g.setColorAt(1, to_qcolor(bg.to));
  g.setInterpolationMode(QGradient::ComponentInterpolation);
  return QBrush(g);
}

bool has_border(const PaintQuad& q) {
  const Edges<Pixels>& b = q.border_widths;
  return (b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0) &&
         !q.border_color.is_transparent();
}

// A quad with rounded corners as paths: the background, then the border ring over it.
void fill_rounded_quad(QPainter& p, const QRectF& rect, const Corners<float>& radii,
                       const PaintQuad& q, float scale) {
  QPainterPath outer = rounded_path(rect, radii);
  p.setPen(Qt::NoPen);
  if (!q.background.is_transparent()) p.fillPath(outer, background_brush(q.background, rect));
  if (!has_border(q)) return;
  const Edges<Pixels>& b = q.border_widths;
  double bt = std::round(b.top * scale), br = std::round(b.right * scale);
  double bb = std::round(b.bottom * scale), bl = std::round(b.left * scale);
  // Thin borders stay at least one device pixel.
  auto at_least_one = [](double v, Pixels logical) { return logical > 0 ? std::max(1.0, v) : 0.0; };
  bt = at_least_one(bt, b.top), br = at_least_one(br, b.right), bb = at_least_one(bb, b.bottom),
  bl = at_least_one(bl, b.left);
  QRectF inner = rect.adjusted(bl, bt, -br, -bb);
  QPainterPath ring = outer;
  if (inner.width() > 0 && inner.height() > 0) {
    Corners<float> ir{static_cast<float>(std::max(0.0, radii.top_left - std::max(bl, bt))),
                      static_cast<float>(std::max(0.0, radii.top_right - std::max(br, bt))),
                      static_cast<float>(std::max(0.0, radii.bottom_right - std::max(br, bb))),
                      static_cast<float>(std::max(0.0, radii.bottom_left - std::max(bl, bb)))};
    ring.addPath(rounded_path(inner, ir));
    ring.setFillRule(Qt::OddEvenFill);
  }
  p.fillPath(ring, to_qcolor(q.border_color));
}

void set_clip(QPainter& p, const Bounds<Pixels>& clip, float s, const QRect& target) {
  QRectF r = device_rect(clip, s);
  if (r.contains(QRectF(target))) {
    p.setClipping(false);
  } else {
    p.setClipRect(r);
  }
}

// A Gaussian blur of the alpha channel in place (premultiplied white: all channels alike).
void blur_alpha(QImage& img, float sigma) {
  int radius = static_cast<int>(std::ceil(3 * sigma));
  if (radius <= 0) return;
  std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
  float sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    float v = std::exp(-(i * i) / (2 * sigma * sigma));
    kernel[static_cast<std::size_t>(i + radius)] = v;
    sum += v;
  }
  for (float& v : kernel) v /= sum;
  const int w = img.width(), h = img.height();
  std::vector<float> a(static_cast<std::size_t>(w) * h), tmp(a.size());
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) a[static_cast<std::size_t>(y) * w + x] = qAlpha(row[x]);
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float acc = 0;
      for (int k = -radius; k <= radius; ++k) {
        int xx = std::clamp(x + k, 0, w - 1);
        acc +=
            a[static_cast<std::size_t>(y) * w + xx] * kernel[static_cast<std::size_t>(k + radius)];
      }
      tmp[static_cast<std::size_t>(y) * w + x] = acc;
    }
  }
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      float acc = 0;
      for (int k = -radius; k <= radius; ++k) {
        int yy = std::clamp(y + k, 0, h - 1);
        acc += tmp[static_cast<std::size_t>(yy) * w + x] *
               kernel[static_cast<std::size_t>(k + radius)];
      }
      int v = std::clamp(static_cast<int>(std::lround(acc)), 0, 255);
      row[x] = qRgba(v, v, v, v);
    }
  }
}

QImage tinted(const QImage& mask, const QColor& color) {
  QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(color);
  QPainter p(&out);
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.drawImage(0, 0, mask);
  return out;
}

template <class Map>
void remember(Map& map, std::list<std::string>& order, const std::string& key) {
  order.push_front(key);
  if (order.size() > cache_limit) {
    map.erase(order.back());
    order.pop_back();
  }
}

// Whether the first primitive paints every pixel of the target opaquely, so that clearing the
// target first would change nothing.
bool covers_target(const Scene& scene, const QRect& target, float scale) {
  if (scene.primitives().empty()) return false;
  const auto* q = std::get_if<QuadPrimitive>(&scene.primitives().front());
  if (!q || q->opacity < 1) return false;
  const PaintQuad& quad = q->quad;
  const Corners<Pixels>& r = quad.corner_radii;
  const QRectF whole(target);
  return quad.background.kind == Background::Kind::Solid && quad.background.color.a >= 1 &&
         r.top_left <= 0 && r.top_right <= 0 && r.bottom_right <= 0 && r.bottom_left <= 0 &&
         device_rect(quad.bounds, scale).contains(whole) &&
         device_rect(q->clip, scale).contains(whole);
}

// Whether `r` lies inside the union of `covers[from..]`: what the covers leave of it is split
// into at most four rectangles, each looked at against the rest. `budget` bounds the work; a
// rectangle not settled within it counts as showing.
bool covered(const QRect& r, std::span<const QRect> covers, int& budget) {
  for (std::size_t i = 0; i < covers.size(); ++i) {
    const QRect& c = covers[i];
    if (!c.intersects(r)) continue;
    if (c.contains(r)) return true;
    if (--budget < 0) return false;
    const QRect in = c.intersected(r);
    const std::span<const QRect> rest = covers.subspan(i + 1);
    const QRect parts[] = {
        QRect(QPoint(r.left(), r.top()), QPoint(r.right(), in.top() - 1)),
        QRect(QPoint(r.left(), in.bottom() + 1), QPoint(r.right(), r.bottom())),
        QRect(QPoint(r.left(), in.top()), QPoint(in.left() - 1, in.bottom())),
        QRect(QPoint(in.right() + 1, in.top()), QPoint(r.right(), in.bottom())),
    };
    for (const QRect& part : parts) {
      if (!part.isEmpty() && !covered(part, rest, budget)) return false;
    }
    return true;
  }
  return false;
}

// A quad that paints every pixel of its rectangle opaquely: square corners, an opaque solid
// background, drawn at full opacity (device rectangles are whole pixels already).
bool opaque_square(const QuadPrimitive& q) {
  const PaintQuad& quad = q.quad;
  const Corners<Pixels>& r = quad.corner_radii;
  return q.opacity >= 1 && quad.background.kind == Background::Kind::Solid &&
         quad.background.color.a >= 1 && r.top_left <= 0 && r.top_right <= 0 &&
         r.bottom_right <= 0 && r.bottom_left <= 0;
}

// The points a verb holds.
int verb_points(const Path::Verb& v) {
  switch (v.kind) {
    case Path::Verb::Kind::Close:
      return 0;
    case Path::Verb::Kind::Cubic:
      return 3;
    default:
      return 1;
  }
}

// A stroke of a device pixel or less, which Qt draws a pixel at a time, blending a pixel
// again where the stroke meets itself.
bool thin_stroke(const PathPrimitive& prim, float scale) {
  return prim.path.mode() == Path::Mode::Stroke && prim.path.stroke_width() * scale <= 1;
}

// A thin stroke of separate straight lines (a plot's grid) draws them one after another: each
// line is drawn, and kept, as a path of its own, with the same pixels.
bool line_by_line(const PathPrimitive& prim, float scale) {
  const auto& verbs = prim.path.verbs();
  if (!thin_stroke(prim, scale) || verbs.size() < 4 || verbs.size() % 2 != 0) return false;
  for (std::size_t k = 0; k < verbs.size(); k += 2) {
    if (verbs[k].kind != Path::Verb::Kind::Move || verbs[k + 1].kind != Path::Verb::Kind::Line)
      return false;
  }
  return true;
}

}  // namespace

bool ScenePainter::opaque_image(const RenderImage& image) {
  auto it = opaque_.find(image.id.value);
  if (it != opaque_.end()) return it->second;
  bool opaque = image.is_valid() && image.width > 0 && image.height > 0;
  if (opaque && !image.opaque) {
    // Alpha is every fourth byte; one pass over the whole picture, kept per image.
    std::uint8_t all = 0xFF;
    const std::uint8_t* bytes = image.bgra.data();
    const std::size_t size = image.bgra.size();
    for (std::size_t k = 3; k < size; k += 4) all &= bytes[k];
    opaque = all == 0xFF;
  }
  opaque_.emplace(image.id.value, opaque);
  return opaque;
}

void ScenePainter::mark_hidden_quads(const Scene& scene, std::span<const QRect> damage) {
  // Panels laid over a window's own background hide all of it, and opaque pictures laid
  // edge to edge (a zoomed photo's tiles) hide what lies under them: going back from the
  // last primitive, a quad or picture that later opaque ones cover entirely is not drawn.
  // Only quads and pictures are judged and only large ones cover, which keeps the pass to a
  // few rectangle tests each.
  constexpr std::size_t max_covers = 512;
  constexpr int min_cover_area = 64 * 64;
  const auto& prims = scene.primitives();
  hidden_.assign(prims.size(), 0);
  covers_.clear();
  part_spans_.clear();
  part_rects_.clear();
  QRect reach;  // the bounding box of the covers
  const QRectF whole(target_rect_);
  for (std::size_t i = prims.size(); i-- > 0;) {
    const auto* q = std::get_if<QuadPrimitive>(&prims[i]);
    const auto* picture = q ? nullptr : std::get_if<ImagePrimitive>(&prims[i]);
    if (!q && !picture) continue;
    const QRectF drawn = q ? extent(*q).intersected(device_rect(q->clip, scale_))
                           : extent(*picture).intersected(device_rect(picture->clip, scale_));
    const QRect area = drawn.intersected(whole).toAlignedRect();
    if (area.isEmpty()) continue;
    int budget = 64;
    if (reach.intersects(area) && covered(area, covers_, budget)) {
      hidden_[i] = 1;
      continue;
    }
    // Filled in parts only where it is drawn.
    if (q && reach.intersects(area) &&
        std::any_of(damage.begin(), damage.end(),
                    [&](const QRect& d) { return d.intersects(area); })) {
      fill_around_covers(i, *q, area);
    }
    if (covers_.size() >= max_covers) continue;
    QRect cover;
    if (q) {
      if (opaque_square(*q)) cover = area;
    } else if (picture->image && picture->opacity >= 1 && picture->fit == ObjectFit::Fill &&
               picture->corner_radii.top_left <= 0 && picture->corner_radii.top_right <= 0 &&
               picture->corner_radii.bottom_right <= 0 && picture->corner_radii.bottom_left <= 0 &&
               opaque_image(*picture->image)) {
      // Stretched over its box: only the device pixels wholly inside are painted opaquely.
      const QRectF in = drawn.intersected(whole);
      cover = QRect(
          QPoint(static_cast<int>(std::ceil(in.left())), static_cast<int>(std::ceil(in.top()))),
          QPoint(static_cast<int>(std::floor(in.right())) - 1,
                 static_cast<int>(std::floor(in.bottom())) - 1));
    }
    if (!cover.isEmpty() && cover.width() * cover.height() >= min_cover_area) {
      covers_.push_back(cover);
      reach = reach.united(cover);
    }
  }
}

void ScenePainter::fill_around_covers(std::size_t index, const QuadPrimitive& prim,
                                      const QRect& area) {
  // A plain fill's pixels under an opaque cover are all painted over: only what the covers
  // leave of it is filled, in whole device pixels as the fill's own box (device_rect) has
  // them. A border or rounded corner would be cut where the pieces meet, so those quads are
  // drawn whole.
  constexpr int max_parts = 32;
  const PaintQuad& q = prim.quad;
  const Corners<Pixels>& r = q.corner_radii;
  if (q.background.kind != Background::Kind::Solid || q.background.is_transparent() ||
      has_border(q) || r.top_left > 0 || r.top_right > 0 || r.bottom_right > 0 ||
      r.bottom_left > 0) {
    return;
  }
  // The covers take no more of it than their overlaps with it added up: under a quarter, it
  // is drawn whole without working out the parts.
  long over = 0;
  for (const QRect& cover : covers_) {
    if (!cover.intersects(area)) continue;
    const QRect in = cover & area;
    over += static_cast<long>(in.width()) * in.height();
  }
  if (4 * over < static_cast<long>(area.width()) * area.height()) return;
  QRegion left(area);
  for (const QRect& cover : covers_) {
    if (cover.intersects(area)) left -= cover;
  }
  long kept = 0;
  for (const QRect& part : left) kept += static_cast<long>(part.width()) * part.height();
  // Not worth the pieces unless the covers take a quarter of the fill.
  if (left.rectCount() > max_parts ||
      4 * kept > 3 * static_cast<long>(area.width()) * area.height()) {
    return;
  }
  hidden_[index] = 2;
  part_spans_.push_back({part_rects_.size(), part_rects_.size() + left.rectCount()});
  for (const QRect& part : left) part_rects_.push_back(part);
}

void ScenePainter::paint(const Scene& scene, QImage& target, float scale,
                         const AssetSource* assets) {
  scale_ = scale;
  sprites_left_ = sprites_per_frame;
  assets_ = assets;
  target_rect_ = target.rect();
  if (route_ == PaintRoute::Plain) {
    drawn_key_ = 0;
    target.fill(Qt::transparent);
    QPainter p(&target);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                     QPainter::TextAntialiasing);
    for (const Primitive& prim : scene.primitives()) {
      std::visit(
          [&](const auto& x) {
            p.save();
            set_clip(p, x.clip, scale_, target_rect_);
            p.setOpacity(std::clamp(x.opacity, 0.0f, 1.0f));
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, TextPrimitive>) {
              draw(p, x, *text_.line(x.text, x.font, x.size, x.highlights));
            } else {
              draw(p, x);
            }
            p.restore();
          },
          prim);
    }
    return;
  }
  // The last frame's primitives that this one repeats at its start and at its end are drawn
  // where they were; between them, the primitives either frame has and the other lacks in the
  // same order are what changed (match_changed), in a few rectangles drawn one by one.
  encode(scene);
  const std::size_t old_count = drawn_.size(), new_count = next_drawn_.size();
  auto same = [&](std::size_t old_index, std::size_t new_index) {
    return drawn_[old_index].digest == next_drawn_[new_index].digest;
  };
  const bool follows = drawn_key_ != 0 && drawn_key_ == target.cacheKey() &&
                       drawn_scale_ == scale && target_rect_ == drawn_target_ &&
                       drawn_assets_ == assets;
  std::size_t head = 0, tail = 0;
  if (follows) {
    while (head < old_count && head < new_count && same(head, head)) ++head;
    while (tail < old_count - head && tail < new_count - head &&
           same(old_count - 1 - tail, new_count - 1 - tail)) {
      ++tail;
    }
  }
  damage_.clear();
  for (std::size_t i = 0; i < head; ++i) next_drawn_[i] = drawn_[i];
  for (std::size_t i = new_count - tail; i < new_count; ++i) {
    next_drawn_[i] = drawn_[old_count - (new_count - i)];
  }
  if (follows) {
    match_changed(scene, head, old_count - tail, new_count - tail);
  } else {
    for (std::size_t i = 0; i < new_count; ++i)
      next_drawn_[i].area = touched(scene.primitives()[i]);
    damage_.push_back(target_rect_);
  }
  std::swap(drawn_, next_drawn_);
  drawn_scale_ = scale;
  drawn_target_ = target_rect_;
  drawn_assets_ = assets;
  if (!damage_.empty()) paint_cached(scene, target, damage_);
  drawn_key_ = target.cacheKey();
}

void ScenePainter::match_changed(const Scene& scene, std::size_t first, std::size_t old_end,
                                 std::size_t new_end) {
  const auto& prims = scene.primitives();
  constexpr std::size_t none = SIZE_MAX;
  // Each digest's primitives in order: the map holds the first, `next` the one after each.
  auto chain = [first](const std::vector<Drawn>& list, std::size_t end,
                       std::vector<std::size_t>& next, auto& firsts) {
    next.resize(end - first);
    firsts.clear();
    for (std::size_t k = end; k-- > first;) {
      auto [it, fresh] = firsts.try_emplace(list[k].digest, k);
      next[k - first] = fresh ? none : it->second;
      it->second = k;
    }
  };
  // The first primitive at `from` or after of the digest; the ones before are never asked for
  // again, as `from` only grows.
  auto find = [first](const std::vector<std::size_t>& next, auto& firsts,
                      const std::pair<std::uint64_t, std::uint64_t>& digest, std::size_t from) {
    const auto it = firsts.find(digest);
    if (it == firsts.end()) return none;
    std::size_t k = it->second;
    while (k != none && k < from) k = next[k - first];
    it->second = k;
    return k;
  };
  auto added = [&](std::size_t i) {
    next_drawn_[i].area = touched(prims[i]);
    add_damage(next_drawn_[i].area);
  };
  // A primitive that opaque ones drawn after it hid entirely showed no pixel: the topmost
  // of those over each of its pixels was not hidden itself, so it is in this frame still
  // (or its own area is damage), over whatever lies under it.
  auto removed = [&](std::size_t j) {
    if (!drawn_[j].hidden) add_damage(drawn_[j].area);
  };
  std::size_t i = first, j = first;
  if (i < new_end && j < old_end) {
    chain(drawn_, old_end, next_old_, first_old_);
    chain(next_drawn_, new_end, next_new_, first_new_);
  }
  while (i < new_end && j < old_end) {
    if (drawn_[j].digest == next_drawn_[i].digest) {
      next_drawn_[i++] = drawn_[j++];
      continue;
    }
    // Where this frame's primitive comes in the last one, and the last one's in this: the
    // nearer is kept for a pair, the other side's primitives before it change.
    const std::size_t in_old = find(next_old_, first_old_, next_drawn_[i].digest, j);
    const std::size_t in_new = find(next_new_, first_new_, drawn_[j].digest, i);
    if (in_old == none) {
      added(i++);
      if (in_new == none) removed(j++);
    } else if (in_new != none && in_new - i <= in_old - j) {
      added(i++);
    } else {
      removed(j++);
    }
  }
  for (; i < new_end; ++i) added(i);
  for (; j < old_end; ++j) removed(j);
}

void ScenePainter::add_damage(QRect r) {
  // Rectangles are drawn one pass each over the primitives; two that lie this close cost
  // less drawn as one.
  constexpr std::size_t max_rects = 8;
  constexpr long close_pixels = 128 * 128;
  if (r.isEmpty()) return;
  auto area = [](const QRect& a) { return static_cast<long>(a.width()) * a.height(); };
  for (std::size_t k = 0; k < damage_.size();) {
    const QRect both = damage_[k] | r;
    if (damage_[k].intersects(r) || area(both) <= area(damage_[k]) + area(r) + close_pixels) {
      r = both;
      damage_[k] = damage_.back();
      damage_.pop_back();
      k = 0;
    } else {
      ++k;
    }
  }
  damage_.push_back(r);
  if (damage_.size() <= max_rects) return;
  std::size_t a = 0, b = 1;
  long least = std::numeric_limits<long>::max();
  for (std::size_t x = 0; x < damage_.size(); ++x) {
    for (std::size_t y = x + 1; y < damage_.size(); ++y) {
      const long more = area(damage_[x] | damage_[y]) - area(damage_[x]) - area(damage_[y]);
      if (more < least) least = more, a = x, b = y;
    }
  }
  const QRect merged = damage_[a] | damage_[b];
  damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(b));
  damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(a));
  add_damage(merged);
}

void ScenePainter::encode(const Scene& scene) {
  next_drawn_.resize(scene.primitives().size());
  for (std::size_t i = 0; i < scene.primitives().size(); ++i) {
    const Primitive& prim = scene.primitives()[i];
    Digest digest;
    digest.put(static_cast<std::uint8_t>(prim.index()));
    std::visit([&](const auto& x) { digest.put(x); }, prim);
    next_drawn_[i] = {digest.finish(), QRect(), false};
  }
}

QRect ScenePainter::touched(const Primitive& prim) {
  return std::visit(
      [&](const auto& x) {
        QRectF area;
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, TextPrimitive>) {
          // In place or copied from its image, whichever this frame does.
          auto shaped = text_.line(x.text, x.font, x.size, x.highlights);
          area = extent(x, *shaped);
          if (TextSprite sprite = place_text_sprite(x, shaped); sprite.fits) {
            area = area.united(QRectF(sprite.rect));
          }
        } else {
          area = extent(x);
        }
        // A pixel more all round for antialiasing, then only what the clip lets through.
        const QRect reach = area.toAlignedRect().adjusted(-1, -1, 1, 1);
        return reach & device_rect(x.clip, scale_).toAlignedRect() & target_rect_;
      },
      prim);
}

void ScenePainter::paint_cached(const Scene& scene, QImage& target, std::span<const QRect> damage) {
  const bool clear = !covers_target(scene, target_rect_, scale_);
  blits_on_ = target.format() == QImage::Format_ARGB32_Premultiplied ||
              target.format() == QImage::Format_RGB32;
  mark_hidden_quads(scene, damage);
  for (std::size_t i = 0; i < hidden_.size(); ++i) drawn_[i].hidden = hidden_[i] == 1;
  make_new_copies(scene);
  // The quads filled in parts, in drawing order (the spans were found from the last back).
  std::reverse(part_spans_.begin(), part_spans_.end());
  for (const QRect& rect : damage) draw_damage(scene, target, rect, clear);
}

void ScenePainter::draw_damage(const Scene& scene, QImage& target, const QRect& damage,
                               bool clear) {
  if (clear) {
    if (damage == target_rect_) {
      target.fill(Qt::transparent);
    } else {
      const auto row_bytes = static_cast<std::size_t>(damage.width()) * 4;
      for (int y = damage.top(); y <= damage.bottom(); ++y) {
        std::memset(target.scanLine(y) + static_cast<std::size_t>(damage.left()) * 4, 0, row_bytes);
      }
    }
  }
  QPainter p(&target);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                   QPainter::TextAntialiasing);
  // Saving and restoring the painter around every primitive costs more than most of them
  // take to draw: the clip and opacity change only when they differ, and a primitive that
  // stays inside its clip is drawn unclipped.
  std::optional<QRect> clip_now;
  float opacity_now = 1;
  // Only the damage is drawn: a primitive reaching out of it is clipped to it, so that what
  // lies outside keeps the pixels of the frames before.
  const QRectF whole(target_rect_), drawn(damage);
  auto place = [&](const auto& x, QRectF area, auto&& draw_it) {
    area = area.intersected(whole);
    const QRectF clip = device_rect(x.clip, scale_).intersected(drawn);
    if (area.isEmpty() || !area.intersects(clip)) return;
    std::optional<QRect> wanted;
    if (!clip.contains(area)) wanted = clip.toAlignedRect();
    if (wanted != clip_now) {
      if (wanted) {
        p.setClipRect(*wanted);
      } else {
        p.setClipping(false);
      }
      clip_now = wanted;
    }
    const float opacity = std::clamp(x.opacity, 0.0f, 1.0f);
    if (opacity != opacity_now) {
      p.setOpacity(opacity);
      opacity_now = opacity;
    }
    draw_it();
  };
  std::size_t next_span = 0;
  const bool part = damage != target_rect_;
  // Opaque pictures drawn from their copies are written into the target directly, a run of
  // them that do not overlap at a time (a photo's tiles), many at once on the pool: nothing
  // drawn between them, their order does not matter.
  blits_.clear();
  for (std::size_t i = 0; i < scene.primitives().size(); ++i) {
    if (hidden_[i] == 1) continue;
    // What the primitive may touch is known already: one outside the damage is not even shaped.
    const bool outside = part && !drawn_[i].area.intersects(damage);
    if (hidden_[i] == 2) {
      const PartSpan& span = part_spans_[next_span++];
      if (outside) continue;
      if (!blits_.empty()) write_blits(target);
      const auto& x = std::get<QuadPrimitive>(scene.primitives()[i]);
      place(x, extent(x), [&] {
        const QBrush brush =
            background_brush(x.quad.background, device_rect(x.quad.bounds, scale_));
        for (std::size_t k = span.first; k < span.last; ++k) p.fillRect(part_rects_[k], brush);
      });
      continue;
    }
    if (outside) continue;
    if (const auto* picture = std::get_if<ImagePrimitive>(&scene.primitives()[i]);
        picture && blits_on_) {
      // A picture of the run again waits for its copy.
      if (picture->image && std::any_of(blits_.begin(), blits_.end(), [&](const Blit& b) {
            return b.id == picture->image->id.value;
          })) {
        write_blits(target);
      }
      if (std::optional<Blit> blit = blit_of(*picture, damage)) {
        if (blit->to.isEmpty()) continue;
        const bool meets = std::any_of(blits_.begin(), blits_.end(),
                                       [&](const Blit& b) { return b.to.intersects(blit->to); });
        if (meets) write_blits(target);
        blits_.push_back(std::move(*blit));
        continue;
      }
    }
    if (!blits_.empty()) write_blits(target);
    std::visit(
        [&](const auto& x) {
          if constexpr (std::is_same_v<std::decay_t<decltype(x)>, TextPrimitive>) {
            auto shaped = text_.line(x.text, x.font, x.size, x.highlights);
            const bool marked = std::any_of(x.highlights.begin(), x.highlights.end(),
                                            [](const TextHighlight& h) { return h.background; });
            if (!marked) {
              if (TextSprite sprite = place_text_sprite(x, shaped); sprite.fits) {
                place(x, QRectF(sprite.rect), [&] {
                  if (const QImage* image = text_sprite(sprite, x)) {
                    p.drawImage(sprite.rect.topLeft(), *image);
                  } else {
                    draw(p, x, *shaped);
                  }
                });
                return;
              }
            }
            place(x, extent(x, *shaped), [&] { draw(p, x, *shaped); });
          } else if constexpr (std::is_same_v<std::decay_t<decltype(x)>, PathPrimitive>) {
            // Each piece drawn in turn, from its image where it has one.
            auto piece = [&](std::size_t first, std::size_t last) {
              if (const PathSprite sprite = place_path_sprite(x, first, last); sprite.fits) {
                place(x, QRectF(sprite.rect), [&] {
                  if (const QImage* image = path_sprite(sprite, x, first, last)) {
                    p.drawImage(sprite.rect.topLeft(), *image);
                  } else {
                    draw_path(p, x, QPointF(0, 0), first, last);
                  }
                });
              } else {
                place(x, extent(x, first, last),
                      [&] { draw_path(p, x, QPointF(0, 0), first, last); });
              }
            };
            if (line_by_line(x, scale_)) {
              for (std::size_t k = 0; k < x.path.verbs().size(); k += 2) piece(k, k + 2);
            } else {
              piece(0, x.path.verbs().size());
            }
          } else {
            place(x, extent(x), [&] { draw(p, x); });
          }
        },
        scene.primitives()[i]);
  }
  if (!blits_.empty()) write_blits(target);
}

void ScenePainter::draw(QPainter& p, const QuadPrimitive& prim) {
  const PaintQuad& q = prim.quad;
  QRectF rect = device_rect(q.bounds, scale_);
  if (rect.isEmpty()) return;
  Corners<float> radii = fit_radii(scaled(q.corner_radii, scale_), rect.width(), rect.height());
  const Edges<Pixels>& bw = q.border_widths;
  const bool square = radii.top_left <= 0 && radii.top_right <= 0 && radii.bottom_right <= 0 &&
                      radii.bottom_left <= 0;
  if (square) {
    // Pixel-aligned rectangles need no path (and no antialiasing).
    if (!q.background.is_transparent()) p.fillRect(rect, background_brush(q.background, rect));
    if ((bw.top > 0 || bw.right > 0 || bw.bottom > 0 || bw.left > 0) &&
        !q.border_color.is_transparent()) {
      auto w = [&](Pixels logical) {
        return logical > 0 ? std::max(1.0, std::round(static_cast<double>(logical) * scale_)) : 0.0;
      };
      double t = w(bw.top), r = w(bw.right), b = w(bw.bottom), l = w(bw.left);
      QColor c = to_qcolor(q.border_color);
      p.fillRect(QRectF(rect.left(), rect.top(), rect.width(), t), c);
      p.fillRect(QRectF(rect.left(), rect.bottom() - b, rect.width(), b), c);
      p.fillRect(QRectF(rect.left(), rect.top() + t, l, std::max(0.0, rect.height() - t - b)), c);
      p.fillRect(QRectF(rect.right() - r, rect.top() + t, r, std::max(0.0, rect.height() - t - b)),
                 c);
    }
    return;
  }
  // Under an opacity the border is blended over the background beneath it, which a drawn
  // copy of the two together would hide.
  const bool group_safe = p.opacity() >= 1 || q.background.is_transparent() || !has_border(q);
  if (route_ == PaintRoute::Cached && group_safe) {
    if (const QImage* sprite = quad_sprite(q, rect.size().toSize(), radii)) {
      p.drawImage(rect.topLeft(), *sprite);
      return;
    }
  }
  fill_rounded_quad(p, rect, radii, q, scale_);
}

namespace {

// Folds the bits of each value into a hash.
struct HashMix {
  std::size_t h = 0;
  template <class T>
  HashMix& operator()(const T& v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, std::min(sizeof v, sizeof bits));
    h ^= std::hash<std::uint64_t>{}(bits) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return *this;
  }
  HashMix& operator()(const Hsla& c) { return (*this)(c.h)(c.s)(c.l)(c.a); }
};

}  // namespace

ScenePainter::ScenePainter(QtTextSystem& text, PaintRoute route)
    : text_(text),
      route_(route),
      quad_sprites_(sprite_cache_bytes, sprite_cache_entries),
      text_sprites_(sprite_cache_bytes, sprite_cache_entries),
      shadow_layers_(shadow_cache_bytes, shadow_cache_entries),
      icons_(icon_cache_bytes, icon_cache_entries),
      path_sprites_(path_cache_bytes, path_cache_entries) {}

std::size_t ScenePainter::KeyHash::operator()(const QuadKey& k) const noexcept {
  HashMix m;
  m(k.width)(k.height)(k.scale);
  m(k.radii.top_left)(k.radii.top_right)(k.radii.bottom_right)(k.radii.bottom_left);
  m(static_cast<int>(k.background.kind))(k.background.angle)(k.background.color)(k.background.to);
  m(k.border_widths.top)(k.border_widths.right)(k.border_widths.bottom)(k.border_widths.left);
  return m(k.border_color).h;
}

std::size_t ScenePainter::KeyHash::operator()(const TextKey& k) const noexcept {
  HashMix m;
  return m(k.line.get())(k.color)(k.fraction_x)(k.fraction_y)(k.scale).h;
}

std::size_t ScenePainter::KeyHash::operator()(const PathKey& k) const noexcept {
  return static_cast<std::size_t>(k.digest.first);
}

std::size_t ScenePainter::KeyHash::operator()(const IconKey& k) const noexcept {
  HashMix m;
  return m(k.mask)(k.color).h;
}

std::size_t ScenePainter::KeyHash::operator()(const ShadowKey& k) const noexcept {
  HashMix m;
  m(k.width)(k.height)(k.scale)(k.area_origin.x())(k.area_origin.y());
  m(k.area_size.width())(k.area_size.height());
  m(k.radii.top_left)(k.radii.top_right)(k.radii.bottom_right)(k.radii.bottom_left);
  for (const BoxShadow& sh : k.shadows) m(sh.color)(sh.offset.x)(sh.offset.y)(sh.blur)(sh.spread);
  return m.h;
}

const QImage* ScenePainter::quad_sprite(const PaintQuad& q, QSize size,
                                        const Corners<float>& radii) {
  if (static_cast<std::size_t>(size.width()) * size.height() * 4 > sprite_max_bytes) {
    return nullptr;
  }
  QuadKey key{size.width(),    size.height(),  radii, q.background,
              q.border_widths, q.border_color, scale_};
  if (const QImage* hit = quad_sprites_.find(key)) return hit;
  if (sprites_left_ <= 0) return nullptr;
  --sprites_left_;
  quad_sprites_.make_room(static_cast<std::size_t>(size.width()) * size.height() * 4);
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter sp(&img);
    sp.setRenderHint(QPainter::Antialiasing);
    fill_rounded_quad(sp, QRectF(QPointF(0, 0), QSizeF(size)), radii, q, scale_);
  }
  return &quad_sprites_.insert(key, std::move(img));
}

const QImage& ScenePainter::blurred(const Corners<float>& radii, float sigma, int width, int height,
                                    bool* nine_slice) {
  const int m = static_cast<int>(std::ceil(3 * sigma));
  const float big =
      std::max({radii.top_left, radii.top_right, radii.bottom_right, radii.bottom_left});
  const int c = static_cast<int>(std::ceil(big)) + 2 * m;
  // A shape wide and tall enough draws from a small cached image whose middle row and
  // column are far enough from every corner to stretch.
  *nine_slice = width + 2 * m >= 2 * c + 1 && height + 2 * m >= 2 * c + 1;
  int sw = *nine_slice ? 2 * c + 1 - 2 * m : width;
  int sh = *nine_slice ? 2 * c + 1 - 2 * m : height;
  char key_buf[128];
  std::snprintf(key_buf, sizeof key_buf, "%.2f,%.2f,%.2f,%.2f/%.2f/%dx%d", radii.top_left,
                radii.top_right, radii.bottom_right, radii.bottom_left, sigma, sw, sh);
  std::string key(key_buf);
  auto it = shadows_.find(key);
  if (it != shadows_.end()) return it->second;
  QImage img(sw + 2 * m, sh + 2 * m, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.fillPath(rounded_path(QRectF(m, m, sw, sh), radii), Qt::white);
  }
  blur_alpha(img, sigma);
  remember(shadows_, shadow_order_, key);
  return shadows_[key] = std::move(img);
}

QRectF ScenePainter::extent(const ShadowPrimitive& s) const {
  QRectF box = device_rect(s.bounds, scale_);
  QRectF all = box;
  for (const BoxShadow& sh : s.shadows) {
    double grow = (sh.spread + 1.5 * sh.blur) * scale_ + 2;
    all = all.united(box.translated(sh.offset.x * scale_, sh.offset.y * scale_)
                         .adjusted(-grow, -grow, grow, grow));
  }
  return QRectF(all.toAlignedRect());
}

void ScenePainter::draw(QPainter& p, const ShadowPrimitive& s) {
  QRectF box = device_rect(s.bounds, scale_);
  Corners<float> box_radii = fit_radii(scaled(s.corner_radii, scale_), box.width(), box.height());
  // Everything the shadows may touch, in device pixels.
  const QRect whole = extent(s).toRect();
  QRect area = whole.intersected(target_rect_);
  if (area.isEmpty()) return;
  // A layer the target does not cut is kept: the next frame copies it.
  const bool keep =
      route_ == PaintRoute::Cached && area == whole &&
      static_cast<std::size_t>(area.width()) * area.height() * 4 <= shadow_layer_max_bytes;
  ShadowKey key;
  if (keep) {
    const QPoint corner = box.toRect().topLeft();
    key = ShadowKey{static_cast<int>(box.width()),
                    static_cast<int>(box.height()),
                    area.topLeft() - corner,
                    area.size(),
                    box_radii,
                    s.shadows,
                    scale_};
    if (const QImage* hit = shadow_layers_.find(key)) {
      p.drawImage(area.topLeft(), *hit);
      return;
    }
    shadow_layers_.make_room(static_cast<std::size_t>(area.width()) * area.height() * 4);
  }
  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    lp.translate(-area.topLeft());
    lp.setPen(Qt::NoPen);
    // The first shadow is on top.
    for (auto it = s.shadows.rbegin(); it != s.shadows.rend(); ++it) {
      const BoxShadow& sh = *it;
      double spread = sh.spread * scale_;
      QRectF shape = box.translated(sh.offset.x * scale_, sh.offset.y * scale_)
                         .adjusted(-spread, -spread, spread, spread);
      if (shape.width() <= 0 || shape.height() <= 0) continue;
      auto grow = [&](float r) {
        return r > 0 ? std::max(0.0f, static_cast<float>(r + spread)) : 0.0f;
      };
      Corners<float> radii = fit_radii({grow(box_radii.top_left), grow(box_radii.top_right),
                                        grow(box_radii.bottom_right), grow(box_radii.bottom_left)},
                                       shape.width(), shape.height());
      QColor color = to_qcolor(sh.color);
      float sigma = sh.blur * scale_ / 2;
      if (sigma < 0.5f) {
        lp.fillPath(rounded_path(shape, radii), color);
        continue;
      }
      // Whole device pixels keep the slices seamless.
      QRect shape_px = shape.toAlignedRect();
      bool nine = false;
      const QImage& mask = blurred(radii, sigma, shape_px.width(), shape_px.height(), &nine);
      QImage src = tinted(mask, color);
      const int m = static_cast<int>(std::ceil(3 * sigma));
      QRect dest = shape_px.adjusted(-m, -m, m, m);
      if (!nine) {
        lp.drawImage(dest.topLeft(), src);
        continue;
      }
      const int c = (src.width() - 1) / 2;
      const int dw = dest.width(), dh = dest.height();
      const int x0 = dest.left(), y0 = dest.top();
      auto piece = [&](int dx, int dy, int w, int h, int sx, int sy, int sw, int sh2) {
        if (w > 0 && h > 0)
          lp.drawImage(QRect(x0 + dx, y0 + dy, w, h), src, QRect(sx, sy, sw, sh2));
      };
      const int mid_w = dw - 2 * c, mid_h = dh - 2 * c, far = src.width() - c;
      piece(0, 0, c, c, 0, 0, c, c);
      piece(dw - c, 0, c, c, far, 0, c, c);
      piece(0, dh - c, c, c, 0, far, c, c);
      piece(dw - c, dh - c, c, c, far, far, c, c);
      piece(c, 0, mid_w, c, c, 0, 1, c);
      piece(c, dh - c, mid_w, c, c, far, 1, c);
      piece(0, c, c, mid_h, 0, c, c, 1);
      piece(dw - c, c, c, mid_h, far, c, c, 1);
      piece(c, c, mid_w, mid_h, c, c, 1, 1);
    }
    // Outer shadows never show inside the border box (a transparent box stays clear).
    lp.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    lp.fillPath(rounded_path(box, box_radii), Qt::black);
  }
  if (keep) {
    p.drawImage(area.topLeft(), shadow_layers_.insert(key, std::move(layer)));
    return;
  }
  p.drawImage(area.topLeft(), layer);
}

QRectF ScenePainter::extent(const QuadPrimitive& q) const {
  return device_rect(q.quad.bounds, scale_);
}

QRectF ScenePainter::extent(const TextPrimitive& t, const QtTextSystem::ShapedLine& shaped) const {
  const LineMetrics& m = shaped.metrics;
  const double top = t.origin.y + (t.line_height - (m.ascent + m.descent)) / 2;
  // The glyphs' ink and the highlights' line box; a pixel more for antialiasing.
  QRectF r = shaped.ink.translated(t.origin.x, top);
  r = r.united(QRectF(t.origin.x, t.origin.y, m.width, t.line_height));
  return QRectF(r.x() * scale_ - 1, r.y() * scale_ - 1, r.width() * scale_ + 2,
                r.height() * scale_ + 2);
}

ScenePainter::TextSprite ScenePainter::place_text_sprite(
    const TextPrimitive& t, const std::shared_ptr<const QtTextSystem::ShapedLine>& shaped) const {
  const LineMetrics& m = shaped->metrics;
  TextSprite out;
  out.top = t.origin.y + (t.line_height - (m.ascent + m.descent)) / 2;
  const double x = static_cast<double>(t.origin.x) * scale_, y = out.top * scale_;
  out.whole = QPoint(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  out.key = TextKey{shaped, t.color, x - out.whole.x(), y - out.whole.y(), scale_};
  // The ink from `whole`, a pixel more on each side for antialiasing.
  const QRectF& ink = shaped->ink;
  out.image_rect =
      QRectF(ink.left() * scale_ + out.key.fraction_x, ink.top() * scale_ + out.key.fraction_y,
             ink.width() * scale_, ink.height() * scale_)
          .toAlignedRect()
          .adjusted(-1, -1, 1, 1);
  out.rect = out.image_rect.translated(out.whole);
  out.fits = static_cast<std::size_t>(out.rect.width()) * out.rect.height() * 4 <= sprite_max_bytes;
  return out;
}

const QImage* ScenePainter::text_sprite(const TextSprite& sprite, const TextPrimitive& t) {
  if (const QImage* hit = text_sprites_.find(sprite.key)) return hit;
  if (sprites_left_ <= 0) return nullptr;
  --sprites_left_;
  text_sprites_.make_room(static_cast<std::size_t>(sprite.image_rect.width()) *
                          sprite.image_rect.height() * 4);
  QImage img(sprite.image_rect.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter sp(&img);
    sp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Drawn where it would be drawn in the window, moved by whole pixels only.
    sp.setWorldTransform(QTransform(scale_, 0, 0, scale_, -sprite.rect.left(), -sprite.rect.top()));
    sp.setPen(to_qcolor(t.color));
    sprite.key.line->layout.draw(&sp, QPointF(t.origin.x, sprite.top));
  }
  return &text_sprites_.insert(sprite.key, std::move(img));
}

QRectF ScenePainter::extent(const ImagePrimitive& i) const {
  return device_rect(i.bounds, scale_);
}

QRectF ScenePainter::extent(const SvgPrimitive& s) const {
  return device_rect(s.bounds, scale_);
}

QRectF ScenePainter::extent(const PathPrimitive& prim, std::size_t first, std::size_t last) const {
  // The control points hold the curves; a stroke reaches half its width beyond them.
  const auto& verbs = prim.path.verbs();
  last = std::min(last, verbs.size());
  Bounds<Pixels> b = prim.path.bounds();
  if (first > 0 || last < verbs.size()) {
    float l = std::numeric_limits<float>::max(), t = l, r = -l, bottom = -l;
    for (std::size_t k = first; k < last; ++k) {
      for (int i = 0; i < verb_points(verbs[k]); ++i) {
        l = std::min(l, verbs[k].points[i].x), r = std::max(r, verbs[k].points[i].x);
        t = std::min(t, verbs[k].points[i].y), bottom = std::max(bottom, verbs[k].points[i].y);
      }
    }
    b = l > r ? Bounds<Pixels>{} : Bounds<Pixels>::from_corners({l, t}, {r, bottom});
  }
  const double grow =
      (prim.path.mode() == Path::Mode::Stroke ? prim.path.stroke_width() / 2 : 0) * scale_ + 1;
  return QRectF(b.left() * scale_, b.top() * scale_, b.size.width * scale_, b.size.height * scale_)
      .adjusted(-grow, -grow, grow, grow);
}

void ScenePainter::draw(QPainter& p, const TextPrimitive& t,
                        const QtTextSystem::ShapedLine& shaped) {
  const LineMetrics& m = shaped.metrics;
  if (scale_ != 1) p.setWorldTransform(QTransform::fromScale(scale_, scale_));
  const double top = t.origin.y + (t.line_height - (m.ascent + m.descent)) / 2;
  QTextLine line = shaped.layout.lineAt(0);
  for (const TextHighlight& h : t.highlights) {
    if (!h.background || h.start >= h.end || !line.isValid()) continue;
    double x0 = line.cursorToX(shaped.text.utf16_of(h.start));
    double x1 = line.cursorToX(shaped.text.utf16_of(h.end));
    p.fillRect(QRectF(t.origin.x + x0, t.origin.y, x1 - x0, t.line_height),
               to_qcolor(*h.background));
  }
  p.setPen(to_qcolor(t.color));
  shaped.layout.draw(&p, QPointF(t.origin.x, top));
  if (scale_ != 1) p.resetTransform();
}

const QImage& ScenePainter::image(const std::shared_ptr<const RenderImage>& shared) {
  const RenderImage& img = *shared;
  auto it = images_.find(img.id.value);
  if (it != images_.end()) return it->second.image;
  // Without alpha to premultiply (a photo's tiles, thumbnails) the bytes are already what the
  // painter reads: no copy of them per image.
  if (opaque_image(img)) {
    const QImage wrapped(img.bgra.data(), img.width, img.height, img.width * 4,
                         QImage::Format_RGB32);
    return (images_[img.id.value] = PaintImage{wrapped, shared}).image;
  }
  QImage wrapped(img.bgra.data(), img.width, img.height, img.width * 4, QImage::Format_ARGB32);
  return (images_[img.id.value] =
              PaintImage{wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied), nullptr})
      .image;
}

const QImage& ScenePainter::fitted(const std::shared_ptr<const RenderImage>& shared, QSize size,
                                   ObjectFit fit) {
  const RenderImage& img = *shared;
  std::string key = std::to_string(img.id.value) + "/" + std::to_string(size.width()) + "x" +
                    std::to_string(size.height()) + "/" + std::to_string(static_cast<int>(fit));
  auto it = fitted_.find(key);
  if (it != fitted_.end()) return it->second;
  const QImage& src = image(shared);
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  {
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Bounds<Pixels> box{{0, 0},
                       {static_cast<Pixels>(size.width()), static_cast<Pixels>(size.height())}};
    Bounds<Pixels> f =
        fit_image(fit, box, {static_cast<Pixels>(src.width()), static_cast<Pixels>(src.height())});
    // drawImage clamps at the source's edges (a textured brush would wrap around).
    p.drawImage(QRectF(f.origin.x, f.origin.y, f.size.width, f.size.height), src);
  }
  remember(fitted_, fitted_order_, key);
  return fitted_[key] = std::move(out);
}

void ScenePainter::drop_image(ImageId id) {
  images_.erase(id.value);
  opaque_.erase(id.value);
  scaled_.erase(id.value);
  std::string prefix = std::to_string(id.value) + "/";
  std::erase_if(fitted_, [&](const auto& kv) { return kv.first.starts_with(prefix); });
  fitted_order_.remove_if([&](const std::string& k) { return k.starts_with(prefix); });
}

// The largest copy of a stretched image kept, in device pixels: a tile's, not a photo's.
constexpr int max_scaled_area = 512 * 512;
// Rows drawn at a time into a copy. Qt hands a draw of many rows to its own threads and waits
// for them; bands this short it draws on the calling thread, which is what a worker wants and
// saves the UI thread the hand-over.
constexpr int copy_band_rows = 64;
// New copies in one frame from which they are made on the pool (a zoomed photo's new tiles).
constexpr int pooled_copies_from = 4;
// Pixels of opaque copies written in one run from which they are written on the pool.
constexpr long pooled_blit_pixels = 256 * 256;

namespace {

// The threads that make a frame's batch of copies with the drawing thread: Qt's global pool
// is kept to one thread (qt_platform.cpp). Made at the first batch, kept for the process.
QThreadPool* copy_pool() {
  static QThreadPool* const pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    return p;
  }();
  return pool;
}

// Runs `work` on each of `items`, the pool's threads and this one taking the next item until
// none is left, and returns when all are done. The items must share nothing but the count. The
// state outlives a pool task that starts after the last item is taken.
template <class T, class Work>
void run_on_pool(std::vector<T>&& items, Work work) {
  struct Shared {
    std::vector<T> items;
    Work work;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable all_done;
    std::size_t done = 0;
    void run() {
      std::size_t finished = 0;
      for (std::size_t k; (k = next.fetch_add(1)) < items.size(); ++finished) work(items[k]);
      if (finished == 0) return;
      std::lock_guard lock(mutex);
      done += finished;
      if (done == items.size()) all_done.notify_all();
    }
  };
  auto shared = std::make_shared<Shared>(std::move(items), std::move(work));
  QThreadPool* pool = copy_pool();
  const int helpers = std::min(pool->maxThreadCount(), static_cast<int>(shared->items.size()) - 1);
  for (int h = 0; h < helpers; ++h) pool->start([shared] { shared->run(); });
  shared->run();
  std::unique_lock lock(shared->mutex);
  shared->all_done.wait(lock, [&] { return shared->done == shared->items.size(); });
}

// `whole` drawn over all of `out`, smoothly, a band of rows at a time: the pixels of one draw.
void draw_copy(QImage& out, const QImage& whole) {
  QPainter sp(&out);
  sp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QRectF box(QPointF(0, 0), QSizeF(out.size()));
  for (int top = 0; top < out.height(); top += copy_band_rows) {
    sp.setClipRect(QRect(0, top, out.width(), copy_band_rows));
    sp.drawImage(box, whole);
  }
}

}  // namespace

std::optional<QRect> ScenePainter::copy_box(const ImagePrimitive& i, const QImage& whole) const {
  const QRectF rect = device_rect(i.bounds, scale_);
  const QRect device = rect.toRect();
  if (QRectF(device) != rect || device.width() > whole.width() ||
      device.height() > whole.height() || device.width() * device.height() > max_scaled_area) {
    return std::nullopt;
  }
  return device;
}

QImage ScenePainter::blank_copy(const RenderImage& image, QSize size) {
  // An opaque copy is kept without alpha: drawn over the frame it is copied, not blended.
  // The picture covers all of it, so it needs no clearing first.
  const bool opaque = opaque_image(image);
  QImage out(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  if (!opaque) out.fill(Qt::transparent);
  return out;
}

void ScenePainter::make_new_copies(const Scene& scene) {
  // The pictures of this frame that are drawn from a copy not made yet, each once.
  struct Job {
    QImage whole;
    QImage* out;
  };
  std::vector<Job> jobs;
  const QRectF whole_target(target_rect_);
  const auto& prims = scene.primitives();
  for (std::size_t k = 0; k < prims.size(); ++k) {
    const auto* i = std::get_if<ImagePrimitive>(&prims[k]);
    if (!i || hidden_[k] || !i->image || i->fit != ObjectFit::Fill) continue;
    // Those written into the target directly get their copies as they are written.
    if (blits_on_ && blittable(*i)) continue;
    const Corners<Pixels>& r = i->corner_radii;
    if (r.top_left > 0 || r.top_right > 0 || r.bottom_right > 0 || r.bottom_left > 0) continue;
    // Only what the frame shows, as the drawing below skips the rest.
    const QRectF area = extent(*i).intersected(whole_target);
    if (area.isEmpty() || !area.intersects(device_rect(i->clip, scale_).intersected(whole_target)))
      continue;
    const QImage& whole = image(i->image);
    const std::optional<QRect> box = copy_box(*i, whole);
    if (!box) continue;
    auto [it, fresh] = scaled_.try_emplace(i->image->id.value);
    ScaledImage& scaled = it->second;
    if (scaled.image.size() == box->size()) continue;
    if (!fresh && scaled.last_size != box->size()) continue;
    scaled.image = blank_copy(*i->image, box->size());
    scaled.last_size = box->size();
    jobs.push_back({whole, &scaled.image});
  }
  if (jobs.empty()) return;
  if (static_cast<int>(jobs.size()) < pooled_copies_from) {
    for (Job& job : jobs) draw_copy(*job.out, job.whole);
    return;
  }
  // Each copy is its own image.
  run_on_pool(std::move(jobs), [](Job& job) { draw_copy(*job.out, job.whole); });
}

bool ScenePainter::blittable(const ImagePrimitive& i) {
  const Corners<Pixels>& r = i.corner_radii;
  return i.image && i.fit == ObjectFit::Fill && i.opacity >= 1 && r.top_left <= 0 &&
         r.top_right <= 0 && r.bottom_right <= 0 && r.bottom_left <= 0 && opaque_image(*i.image);
}

std::optional<ScenePainter::Blit> ScenePainter::blit_of(const ImagePrimitive& i,
                                                        const QRect& damage) {
  // As `draw` below draws such a picture on whole device pixels: from its copy at the box's
  // size, made when it is first drawn there. The copy has no alpha, so drawing it at full
  // opacity replaces what lies under it.
  if (!blittable(i)) return std::nullopt;
  const QImage& whole = image(i.image);
  const std::optional<QRect> box = copy_box(i, whole);
  if (!box) return std::nullopt;
  const QRect clip =
      device_rect(i.clip, scale_).intersected(QRectF(damage)).toAlignedRect() & target_rect_;
  Blit blit;
  blit.id = i.image->id.value;
  blit.to = *box & clip;
  // Nothing shows: nothing drawn, no copy made.
  if (blit.to.isEmpty()) return blit;
  auto [it, fresh] = scaled_.try_emplace(blit.id);
  ScaledImage& scaled = it->second;
  if (scaled.image.size() == box->size()) {
    if (scaled.image.format() != QImage::Format_RGB32) return std::nullopt;
  } else {
    // Drawn at another size the frame before: `draw` draws it straight from the picture.
    if (!fresh && scaled.last_size != box->size()) return std::nullopt;
    scaled.image = blank_copy(*i.image, box->size());
    scaled.last_size = box->size();
    blit.whole = whole;
  }
  blit.copy = &scaled.image;
  blit.from_corner = blit.to.topLeft() - box->topLeft();
  return blit;
}

void ScenePainter::write_blits(QImage& target) {
  // Rows copied as they are: what drawing the copy at full opacity writes.
  uchar* const bits = target.bits();
  const auto stride = static_cast<std::size_t>(target.bytesPerLine());
  auto write = [bits, stride](const Blit& b) {
    if (!b.whole.isNull()) draw_copy(*b.copy, b.whole);
    const auto row_bytes = static_cast<std::size_t>(b.to.width()) * 4;
    for (int y = 0; y < b.to.height(); ++y) {
      std::memcpy(bits + static_cast<std::size_t>(b.to.top() + y) * stride +
                      static_cast<std::size_t>(b.to.left()) * 4,
                  b.copy->constScanLine(b.from_corner.y() + y) +
                      static_cast<std::size_t>(b.from_corner.x()) * 4,
                  row_bytes);
    }
  };
  long pixels = 0;
  int copies = 0;
  for (const Blit& b : blits_) {
    pixels += static_cast<long>(b.to.width()) * b.to.height();
    copies += !b.whole.isNull();
  }
  if ((pixels < pooled_blit_pixels && copies < pooled_copies_from) || blits_.size() < 2) {
    for (const Blit& b : blits_) write(b);
    blits_.clear();
    return;
  }
  // As the copies are made, each blit into pixels of its own.
  run_on_pool(std::exchange(blits_, {}), [write](const Blit& b) { write(b); });
}

void ScenePainter::draw(QPainter& p, const ImagePrimitive& i) {
  QRectF rect = device_rect(i.bounds, scale_);
  if (rect.isEmpty() || !i.image) return;
  Corners<float> radii = fit_radii(scaled(i.corner_radii, scale_), rect.width(), rect.height());
  const bool square = radii.top_left <= 0 && radii.top_right <= 0 && radii.bottom_right <= 0 &&
                      radii.bottom_left <= 0;
  if (square && i.fit == ObjectFit::Fill) {
    // Stretched over the whole box. A small box on whole device pixels no larger than the
    // image (a zoomed photo's tiles) is drawn from a copy at its size, made when the image is
    // first drawn (before the frame draws, all of a frame's new copies at once): the frames
    // after copy it in place of scaling it again. Once it is drawn at another size (a view
    // that zooms) it is drawn straight from the image, with no copy per size, until a frame
    // draws it at the size of the one before.
    const QImage& whole = image(i.image);
    const std::optional<QRect> box = copy_box(i, whole);
    if (!box) {
      p.drawImage(rect, whole);
      return;
    }
    const QRect device = *box;
    auto [it, fresh] = scaled_.try_emplace(i.image->id.value);
    ScaledImage& scaled = it->second;
    if (scaled.image.size() == device.size()) {
      p.drawImage(device.topLeft(), scaled.image);
      return;
    }
    if (fresh || scaled.last_size == device.size()) {
      scaled.image = blank_copy(*i.image, device.size());
      draw_copy(scaled.image, whole);
      scaled.last_size = device.size();
      p.drawImage(device.topLeft(), scaled.image);
      return;
    }
    scaled.image = QImage();
    scaled.last_size = device.size();
    p.drawImage(rect, whole);
    return;
  }
  const QImage& img = fitted(i.image, rect.size().toSize(), i.fit);
  if (square) {
    p.drawImage(rect.topLeft(), img);
    return;
  }
  // Rounded: the fitted image, unscaled, as the brush of the rounded box.
  QBrush brush(img);
  brush.setTransform(QTransform::fromTranslate(rect.left(), rect.top()));
  p.setPen(Qt::NoPen);
  p.fillPath(rounded_path(rect, radii), brush);
}

const QImage& ScenePainter::svg_mask(const SharedString& path, int width, int height) {
  std::string key = path.str() + "@" + std::to_string(width) + "x" + std::to_string(height);
  auto it = svg_masks_.find(key);
  if (it != svg_masks_.end()) return it->second;
  QImage mask;
  if (assets_) {
    if (auto bytes = assets_->load(path.view())) {
      QSvgRenderer renderer(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
      if (renderer.isValid()) {
        mask = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing);
        renderer.render(&mp, QRectF(0, 0, width, height));
      }
    }
  }
  // A missing or broken icon is remembered as nothing, so it is not loaded every frame.
  remember(svg_masks_, svg_order_, key);
  return svg_masks_[key] = std::move(mask);
}

void ScenePainter::draw(QPainter& p, const SvgPrimitive& s) {
  QRectF rect = device_rect(s.bounds, scale_);
  int w = static_cast<int>(rect.width()), h = static_cast<int>(rect.height());
  if (w <= 0 || h <= 0) return;
  const QImage& mask = svg_mask(s.path, w, h);
  if (mask.isNull()) return;
  const QColor color = to_qcolor(s.color);
  if (route_ == PaintRoute::Plain) {
    p.drawImage(rect.topLeft(), tinted(mask, color));
    return;
  }
  // A mask's image keeps its key while it is cached, and a new image never takes an old key.
  const IconKey key{mask.cacheKey(), color.rgba64()};
  const QImage* icon = icons_.find(key);
  if (!icon) icon = &icons_.insert(key, tinted(mask, color));
  p.drawImage(rect.topLeft(), *icon);
}

void ScenePainter::draw(QPainter& p, const PathPrimitive& prim) {
  draw_path(p, prim, QPointF(0, 0));
}

void ScenePainter::draw_path(QPainter& p, const PathPrimitive& prim, QPointF by, std::size_t first,
                             std::size_t last) const {
  QPainterPath path;
  const float s = scale_;
  const auto& verbs = prim.path.verbs();
  last = std::min(last, verbs.size());
  for (std::size_t k = first; k < last; ++k) {
    const Path::Verb& v = verbs[k];
    auto pt = [&](int i) {
      return QPointF(v.points[i].x * s - by.x(), v.points[i].y * s - by.y());
    };
    switch (v.kind) {
      case Path::Verb::Kind::Move:
        path.moveTo(pt(0));
        break;
      case Path::Verb::Kind::Line:
        path.lineTo(pt(0));
        break;
      case Path::Verb::Kind::Cubic:
        path.cubicTo(pt(0), pt(1), pt(2));
        break;
      case Path::Verb::Kind::Close:
        path.closeSubpath();
        break;
    }
  }
  if (prim.path.mode() == Path::Mode::Fill) {
    p.fillPath(path, to_qcolor(prim.color));
  } else {
    p.strokePath(path, QPen(to_qcolor(prim.color), prim.path.stroke_width() * s, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
  }
}

ScenePainter::PathSprite ScenePainter::place_path_sprite(const PathPrimitive& prim,
                                                         std::size_t first,
                                                         std::size_t last) const {
  PathSprite sprite;
  // At full opacity the image blends as the path would; a translucent one rounds otherwise.
  if (prim.opacity < 1) return sprite;
  // A path that does not start with a move starts at the origin, outside its bounds.
  const std::span<const Path::Verb> verbs =
      std::span(prim.path.verbs()).subspan(first, last - first);
  if (verbs.empty() || verbs.front().kind != Path::Verb::Kind::Move) return sprite;
  sprite.rect = extent(prim, first, last).toAlignedRect();
  if (sprite.rect.isEmpty() || !target_rect_.contains(sprite.rect) ||
      static_cast<std::size_t>(sprite.rect.width()) * sprite.rect.height() * 4 >
          path_sprite_max_bytes) {
    return sprite;
  }
  // A fill of straight edges moves by whole pixels exactly. Curves (a stroke's round joins and
  // caps among them) are flattened where they lie, and come out a level or so apart once
  // moved: such a path is kept only for where it lies.
  sprite.in_place = prim.path.mode() != Path::Mode::Fill ||
                    std::any_of(verbs.begin(), verbs.end(), [](const Path::Verb& v) {
                      return v.kind == Path::Verb::Kind::Cubic;
                    });
  // A stroke of a device pixel or less is drawn a pixel at a time: where it meets itself a
  // pixel is blended twice, which an image blended once rounds otherwise. Only single
  // straight lines of it are kept (see `line_by_line`).
  if (thin_stroke(prim, scale_) &&
      !(verbs.size() == 2 && verbs[1].kind == Path::Verb::Kind::Line)) {
    return sprite;
  }
  // The points go in as the image's painter sees them: in device pixels, relative to the
  // image's corner unless kept in place, with the colour and the pen.
  Digest digest;
  const double left = sprite.in_place ? 0 : sprite.rect.left();
  const double top = sprite.in_place ? 0 : sprite.rect.top();
  const double s = scale_;
  digest.put(prim.color);
  digest.put(static_cast<std::uint8_t>(sprite.in_place));
  digest.put(static_cast<std::uint8_t>(prim.path.mode()));
  if (prim.path.mode() != Path::Mode::Fill) digest.put(prim.path.stroke_width() * s);
  for (const Path::Verb& v : verbs) {
    digest.put(static_cast<std::uint8_t>(v.kind));
    for (int k = 0; k < verb_points(v); ++k) {
      digest.put(v.points[k].x * s - left);
      digest.put(v.points[k].y * s - top);
    }
  }
  sprite.key = {digest.finish(), sprite.rect.size()};
  sprite.fits = true;
  return sprite;
}

const QImage* ScenePainter::path_sprite(const PathSprite& sprite, const PathPrimitive& prim,
                                        std::size_t first, std::size_t last) {
  if (const QImage* hit = path_sprites_.find(sprite.key)) return hit;
  if (sprite.in_place) {
    // Seen for the first time: drawn as it is. The record of paths seen once stays small.
    if (paths_seen_.size() >= path_cache_entries) paths_seen_.clear();
    if (paths_seen_.insert(sprite.key).second) return nullptr;
  }
  if (sprites_left_ <= 0) return nullptr;
  --sprites_left_;
  if (sprite.in_place) paths_seen_.erase(sprite.key);
  const QRect& r = sprite.rect;
  path_sprites_.make_room(static_cast<std::size_t>(r.width()) * r.height() * 4);
  if (!sprite.in_place) {
    QImage img(r.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter sp(&img);
      sp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                        QPainter::TextAntialiasing);
      draw_path(sp, prim, QPointF(r.topLeft()), first, last);
    }
    return &path_sprites_.insert(sprite.key, std::move(img));
  }
  // Drawn where it lies, in an image reaching from the target's corner to the path's far
  // corner, of which only the path's rectangle is cleared, drawn into and kept.
  QImage scratch(r.right() + 1, r.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
  if (scratch.isNull()) return nullptr;
  const auto row_bytes = static_cast<std::size_t>(r.width()) * 4;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    std::memset(scratch.scanLine(y) + static_cast<std::size_t>(r.left()) * 4, 0, row_bytes);
  }
  {
    QPainter sp(&scratch);
    sp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                      QPainter::TextAntialiasing);
    draw_path(sp, prim, QPointF(0, 0), first, last);
  }
  return &path_sprites_.insert(sprite.key, scratch.copy(r));
}

}  // namespace gui::qt
