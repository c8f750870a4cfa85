// `svg().path("icons/x.svg")`: an icon from the app's assets drawn in the text colour.
#pragma once

#include "gui/element.h"
#include "gui/shared_string.h"
#include "gui/styled.h"

namespace gui {

class Svg final : public Element, public Styled<Svg> {
 public:
  Style& style() { return style_; }
  Svg&& path(SharedString p) && {
    path_ = std::move(p);
    return std::move(*this);
  }

  LayoutId request_layout(Window& window, App& app) override;
  void prepaint(Bounds<Pixels>, Window&, App&) override {}
  void paint(Bounds<Pixels> bounds, Window& window, App& app) override;

 private:
  Style style_;
  SharedString path_;
};

inline Svg svg() {
  return Svg();
}

}  // namespace gui
