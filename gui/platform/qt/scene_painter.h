// Draws a Scene with QPainter into a QImage: rounded quads with borders and gradients,
// blurred outer shadows (9-slice, cached), text, images, tinted SVG masks and paths.
// Keeps per-window caches (premultiplied images until dropped, icon masks, shadows) and, on
// the cached route, small rounded quads and text lines drawn once and copied after.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gui/platform/qt/qt_text_system.h"
#include "gui/scene.h"

namespace gui {
class AssetSource;
}

namespace gui::qt {

// Images drawn once and copied after, by key; the least recently used go past a byte budget
// or a number of entries (a key may hold more than its image, such as a shaped line).
template <class Key, class Hash>
class SpriteCache {
 public:
  SpriteCache(std::size_t budget, std::size_t max_entries)
      : budget_(budget), max_entries_(max_entries) {}
  const QImage* find(const Key& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.order);
    return &it->second.image;
  }
  // Drops the least recently used images until `bytes` more fit. Called before drawing a new
  // image, so that its memory is most likely what the dropped ones just gave back.
  void make_room(std::size_t bytes) {
    while (!order_.empty() && (bytes_ + bytes > budget_ || order_.size() >= max_entries_)) {
      auto last = map_.find(order_.back());
      bytes_ -= static_cast<std::size_t>(last->second.image.sizeInBytes());
      map_.erase(last);
      order_.pop_back();
    }
  }
  const QImage& insert(const Key& key, QImage image) {
    const auto bytes = static_cast<std::size_t>(image.sizeInBytes());
    make_room(bytes);
    order_.push_front(key);
    bytes_ += bytes;
    Entry& e = map_[key];
    e.image = std::move(image);
    e.order = order_.begin();
    return e.image;
  }

 private:
  struct Entry {
    QImage image;
    typename std::list<Key>::iterator order;
  };
  std::size_t budget_;
  std::size_t max_entries_;
  std::size_t bytes_ = 0;
  std::unordered_map<Key, Entry, Hash> map_;
  std::list<Key> order_;  // most recent first
};

enum class PaintRoute : std::uint8_t {
  // Small rounded quads and text lines copied from images they were drawn into once; the
  // clip set only for a primitive that reaches outside it.
  Cached,
  // Every primitive clipped and drawn from its shape: what the cached route must match.
  Plain,
};

class ScenePainter {
 public:
  explicit ScenePainter(QtTextSystem& text, PaintRoute route = PaintRoute::Cached);
  // Draws `scene` into `target` (device pixels) at `scale` device pixels per logical one, as if
  // the target were cleared first. On the cached route, when `target` is the image this painter
  // drew last, untouched since and at the same scale, only the pixels that primitives added,
  // removed, changed or moved in the drawing order since that frame may touch are drawn again
  // (a removed one that opaque ones hid entirely touches none): an unchanged frame draws
  // nothing.
  void paint(const Scene& scene, QImage& target, float scale, const AssetSource* assets);
  void drop_image(ImageId id);

 private:
  // The cached route, limited to the rectangles of `damage` (device pixels, inside the target,
  // apart from each other), each drawn in turn as if the frame were drawn whole.
  void paint_cached(const Scene& scene, QImage& target, std::span<const QRect> damage);
  // One rectangle of the damage, cleared first unless `clear` is false (the first primitive
  // covers the target).
  void draw_damage(const Scene& scene, QImage& target, const QRect& damage, bool clear);
  // Fills next_drawn_ with the digests of the scene's primitives.
  void encode(const Scene& scene);
  // Pairs the last frame's primitives [first, old_end) with this frame's [first, new_end) of
  // the same digest, keeping their order, and gives the pixels the others touch (this frame's)
  // or touched (the last one's) to `damage_`: a pixel outside it is drawn over by the same
  // primitives in the same order in both frames.
  void match_changed(const Scene& scene, std::size_t first, std::size_t old_end,
                     std::size_t new_end);
  // Adds `r` to damage_, merged with the rectangles it meets or lies close to; past a few
  // rectangles, the two whose union adds the fewest pixels are merged.
  void add_damage(QRect r);
  // The device pixels drawing the primitive may touch, inside its clip and the target.
  QRect touched(const Primitive& prim);
  void draw(QPainter& p, const QuadPrimitive& q);
  void draw(QPainter& p, const ShadowPrimitive& s);
  void draw(QPainter& p, const TextPrimitive& t, const QtTextSystem::ShapedLine& shaped);
  void draw(QPainter& p, const ImagePrimitive& i);
  void draw(QPainter& p, const SvgPrimitive& s);
  void draw(QPainter& p, const PathPrimitive& s);
  // The path's verbs [first, last) with their points moved by `by` device pixels.
  void draw_path(QPainter& p, const PathPrimitive& s, QPointF by, std::size_t first = 0,
                 std::size_t last = SIZE_MAX) const;
  // Device pixels that drawing the primitive may touch.
  QRectF extent(const QuadPrimitive& q) const;
  QRectF extent(const ShadowPrimitive& s) const;
  QRectF extent(const TextPrimitive& t, const QtTextSystem::ShapedLine& shaped) const;
  QRectF extent(const ImagePrimitive& i) const;
  QRectF extent(const SvgPrimitive& s) const;
  QRectF extent(const PathPrimitive& s, std::size_t first = 0, std::size_t last = SIZE_MAX) const;
  // Fills hidden_: the quads and pictures that opaque ones drawn after them cover entirely
  // (1), and the plain fills that they cover in good part (2, drawn in the parts left) among
  // those that meet the damage.
  void mark_hidden_quads(const Scene& scene, std::span<const QRect> damage);
  // Records what the covers found so far leave of the quad at `index` over `area` (device
  // pixels), when it is a plain fill and that is worth drawing in parts.
  void fill_around_covers(std::size_t index, const QuadPrimitive& q, const QRect& area);
  // Whether every pixel of the picture is opaque; worked out once per picture.
  bool opaque_image(const RenderImage& image);
  // A rounded quad drawn once into a small image, or null when it is too large to keep or
  // this frame drew its share of new ones.
  const QImage* quad_sprite(const PaintQuad& q, QSize size, const Corners<float>& radii);
  const QImage& image(const std::shared_ptr<const RenderImage>& image);
  // The device box of a picture stretched over it that is drawn from a copy at its size
  // (whole device pixels, no larger than the picture, small), or none.
  std::optional<QRect> copy_box(const ImagePrimitive& i, const QImage& whole) const;
  // Whether the picture, drawn from a copy at its box's size, is drawn as a blit: stretched
  // over its box at full opacity, square, opaque.
  bool blittable(const ImagePrimitive& i);
  // Such a picture drawn from its copy without alpha: the rows of the copy that `to` takes
  // (device pixels, inside the damage and the clip), the copy drawn first from `whole`
  // when it is new.
  struct Blit {
    std::uint64_t id = 0;  // the picture's
    QImage* copy = nullptr;
    QImage whole;
    QPoint from_corner;
    QRect to;
  };
  // The picture's blit (with an empty `to` when nothing of it shows), when it is drawn as
  // one; else none.
  std::optional<Blit> blit_of(const ImagePrimitive& i, const QRect& damage);
  // Writes blits_ into the target, making the new copies first, and empties it.
  void write_blits(QImage& target);
  // A copy of `image` at `size` to draw it into: without alpha for an opaque picture.
  QImage blank_copy(const RenderImage& image, QSize size);
  // Makes the copies this frame's shown pictures are drawn from and that are not made yet;
  // many at once on the pool.
  void make_new_copies(const Scene& scene);
  // The image drawn into a box of `size` device pixels under `fit`, cached.
  const QImage& fitted(const std::shared_ptr<const RenderImage>& image, QSize size, ObjectFit fit);
  const QImage& svg_mask(const SharedString& path, int width, int height);
  const QImage& blurred(const Corners<float>& radii, float sigma, int width, int height,
                        bool* nine_slice);

  struct QuadKey {
    int width, height;
    Corners<float> radii;
    Background background;
    Edges<Pixels> border_widths;
    Hsla border_color;
    float scale;
    bool operator==(const QuadKey&) const = default;
  };
  struct TextKey {
    // Held, so that the address is not reused for another line while the image lives.
    std::shared_ptr<const QtTextSystem::ShapedLine> line;
    Hsla color;
    double fraction_x, fraction_y;  // of the line's origin, in device pixels
    float scale;
    bool operator==(const TextKey&) const = default;
  };
  // A text line drawn once into an image placed at whole device pixels: the line's
  // fraction of a pixel is part of the key, so the copy matches drawing it in place.
  struct TextSprite {
    TextKey key;
    double top = 0;     // of the glyphs, logical
    QPoint whole;       // the line's origin, whole device pixels
    QRect image_rect;   // the image, device pixels from `whole`
    QRect rect;         // the image, device pixels
    bool fits = false;  // small enough to keep
  };
  TextSprite place_text_sprite(const TextPrimitive& t,
                               const std::shared_ptr<const QtTextSystem::ShapedLine>& shaped) const;
  // The image, or null when this frame drew its share of new ones.
  const QImage* text_sprite(const TextSprite& sprite, const TextPrimitive& t);
  // A box's shadows drawn once, with the box cut out: boxes snap to device pixels, so the
  // same box, radii and shadows draw the same image wherever the box is.
  struct ShadowKey {
    int width, height;   // the box, device pixels
    QPoint area_origin;  // of the image, from the box's top left
    QSize area_size;
    Corners<float> radii;  // the box's, device pixels
    std::vector<BoxShadow> shadows;
    float scale;
    bool operator==(const ShadowKey&) const = default;
  };
  // A path drawn once into an image placed at whole device pixels. A fill of straight edges
  // (a histogram, a plot's area) is keyed by its points relative to the image, so the copy
  // matches drawing it wherever it lies; any other (a stroke, a curve) by its points where
  // they lie, as it is drawn the same only there.
  struct PathKey {
    std::pair<std::uint64_t, std::uint64_t> digest;
    QSize size;
    bool operator==(const PathKey&) const = default;
  };
  struct PathSprite {
    PathKey key;
    QRect rect;             // the image, device pixels
    bool fits = false;      // kept: small enough, wholly in the target, at full opacity
    bool in_place = false;  // keyed where it lies: kept once it is drawn a second time
  };
  // Of the path's verbs [first, last).
  PathSprite place_path_sprite(const PathPrimitive& s, std::size_t first, std::size_t last) const;
  // The image, or null when this frame drew its share of new ones (or, for a path kept in
  // place, when it is seen for the first time).
  const QImage* path_sprite(const PathSprite& sprite, const PathPrimitive& s, std::size_t first,
                            std::size_t last);
  // An icon's mask in one colour: the mask by its image's key, the colour as QColor holds it.
  struct IconKey {
    qint64 mask;
    quint64 color;
    bool operator==(const IconKey&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const QuadKey& k) const noexcept;
    std::size_t operator()(const TextKey& k) const noexcept;
    std::size_t operator()(const ShadowKey& k) const noexcept;
    std::size_t operator()(const IconKey& k) const noexcept;
    std::size_t operator()(const PathKey& k) const noexcept;
  };

  QtTextSystem& text_;
  PaintRoute route_;
  // Per frame, kept for their storage: one flag per primitive, and the covering rectangles.
  std::vector<std::uint8_t> hidden_;
  std::vector<QRect> covers_;
  // The parts of the fills marked 2, each fill's in part_rects_[first, last).
  struct PartSpan {
    std::size_t first, last;
  };
  std::vector<PartSpan> part_spans_;
  std::vector<QRect> part_rects_;
  // What the last frame drew, primitive by primitive: a digest of its paint, the pixels it
  // may have touched, and whether opaque primitives drawn after it covered all of them (as
  // the last frame that drew anything found; a frame that draws nothing keeps what the one
  // before found of its primitives). The next frame's is built beside it.
  struct Drawn {
    std::pair<std::uint64_t, std::uint64_t> digest;
    QRect area;
    bool hidden = false;
  };
  std::vector<Drawn> drawn_, next_drawn_;
  // Per frame, kept for their storage: the rectangles to draw, and for the primitives between
  // the repeated start and end of both frames, the next one of the same digest in the same
  // frame (SIZE_MAX: none), and the first of each digest not passed yet.
  std::vector<QRect> damage_;
  std::vector<Blit> blits_;
  // Whether this frame's target takes blits (cached route, 32-bit pixels).
  bool blits_on_ = false;
  std::vector<std::size_t> next_old_, next_new_;
  struct DigestHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& d) const noexcept {
      return static_cast<std::size_t>(d.first);
    }
  };
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, std::size_t, DigestHash> first_old_,
      first_new_;
  // The target's cache key once the last frame was drawn (0: no frame to build on), and that
  // frame's scale, size and icons.
  qint64 drawn_key_ = 0;
  float drawn_scale_ = 0;
  QRect drawn_target_;
  const AssetSource* drawn_assets_ = nullptr;
  float scale_ = 1;
  int sprites_left_ = 0;
  const AssetSource* assets_ = nullptr;
  QRect target_rect_;
  // Per image, the picture the painter draws: an opaque image's own pixels read in place (the
  // image kept alive with it), any other a premultiplied copy.
  struct PaintImage {
    QImage image;
    std::shared_ptr<const RenderImage> pixels;
  };
  std::unordered_map<std::uint64_t, PaintImage> images_;
  std::unordered_map<std::uint64_t, bool> opaque_;
  // Per image stretched over whole device pixels: its copy at the size it was last drawn at
  // twice in a row (or first), and the size it was last drawn at.
  struct ScaledImage {
    QImage image;
    QSize last_size;
  };
  std::unordered_map<std::uint64_t, ScaledImage> scaled_;
  std::unordered_map<std::string, QImage> fitted_;
  std::list<std::string> fitted_order_;
  std::unordered_map<std::string, QImage> svg_masks_;
  std::list<std::string> svg_order_;
  std::unordered_map<std::string, QImage> shadows_;
  std::list<std::string> shadow_order_;
  SpriteCache<QuadKey, KeyHash> quad_sprites_;
  SpriteCache<TextKey, KeyHash> text_sprites_;
  SpriteCache<ShadowKey, KeyHash> shadow_layers_;
  SpriteCache<IconKey, KeyHash> icons_;
  SpriteCache<PathKey, KeyHash> path_sprites_;
  // Paths kept in place seen once and drawn as they are: a path that changes every frame
  // (a curve being dragged) costs no image.
  std::unordered_set<PathKey, KeyHash> paths_seen_;
};

}  // namespace gui::qt
