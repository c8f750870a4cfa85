// `img(image)`: a picture from pixels in memory, sized by its style or its own size.
#pragma once

#include <memory>

#include "gui/element.h"
#include "gui/image.h"
#include "gui/styled.h"

namespace gui {

class Img final : public Element, public Styled<Img> {
 public:
  explicit Img(std::shared_ptr<const RenderImage> image) : image_(std::move(image)) {}
  Style& style() { return style_; }
  Img&& object_fit(ObjectFit fit) && {
    fit_ = fit;
    return std::move(*this);
  }

  LayoutId request_layout(Window& window, App& app) override;
  void prepaint(Bounds<Pixels>, Window&, App&) override {}
  void paint(Bounds<Pixels> bounds, Window& window, App& app) override;

 private:
  Style style_;
  std::shared_ptr<const RenderImage> image_;
  ObjectFit fit_ = ObjectFit::Fill;
};

inline Img img(std::shared_ptr<const RenderImage> image) {
  return Img(std::move(image));
}

}  // namespace gui
