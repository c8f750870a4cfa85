/*
 * Lays out an icon as a leaf sized by its style and paints it in the inherited text colour as
 * refined by that style.
 */
#include "gui/svg.h"

#include "gui/window.h"

namespace gui {

LayoutId Svg::request_layout(Window& window, App&) {
  return window.request_layout(style_, {});
}

void Svg::paint(Bounds<Pixels> bounds, Window& window, App&) {
  if (style_.visibility == Visibility::Hidden || path_.empty()) return;
  TextStyle text = window.text_style();
  style_.text.apply_to(text, window.rem_size());
  std::optional<float> opacity;
  // Stays unset at exactly 1.
  if (style_.opacity != 1) opacity = style_.opacity;
  window.with_element_opacity(opacity, [&] { window.paint_svg(bounds, path_, text.color); });
}

}  // namespace gui
