// Draws a Scene with QPainter into a QImage: rounded quads with borders and gradients,
// blurred outer shadows (9-slice, cached), text, images, tinted SVG masks and paths.
// Keeps per-window caches (premultiplied images until dropped, icon masks, shadows).
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "gui/scene.h"

namespace gui {
class AssetSource;
}

namespace gui::qt {

class QtTextSystem;

class ScenePainter {
 public:
  explicit ScenePainter(QtTextSystem& text) : text_(text) {}
  // Clears `target` (device pixels) and draws `scene` at `scale` device pixels per logical one.
  void paint(const Scene& scene, QImage& target, float scale, const AssetSource* assets);
  void drop_image(ImageId id);

 private:
  void draw(QPainter& p, const QuadPrimitive& q);
  void draw(QPainter& p, const ShadowPrimitive& s);
  void draw(QPainter& p, const TextPrimitive& t);
  void draw(QPainter& p, const ImagePrimitive& i);
  void draw(QPainter& p, const SvgPrimitive& s);
  void draw(QPainter& p, const PathPrimitive& s);
  const QImage& image(const RenderImage& image);
  // The image drawn into a box of `size` device pixels under `fit`, cached.
  const QImage& fitted(const RenderImage& image, QSize size, ObjectFit fit);
  const QImage& svg_mask(const SharedString& path, int width, int height);
  const QImage& blurred(const Corners<float>& radii, float sigma, int width, int height,
                        bool* nine_slice);

  QtTextSystem& text_;
  float scale_ = 1;
  const AssetSource* assets_ = nullptr;
  QRect target_rect_;
  std::unordered_map<std::uint64_t, QImage> images_;
  std::unordered_map<std::string, QImage> fitted_;
  std::list<std::string> fitted_order_;
  std::unordered_map<std::string, QImage> svg_masks_;
  std::list<std::string> svg_order_;
  std::unordered_map<std::string, QImage> shadows_;
  std::list<std::string> shadow_order_;
};

}  // namespace gui::qt
