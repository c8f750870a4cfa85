#include "gui/img.h"

#include "gui/window.h"

namespace gui {

LayoutId Img::request_layout(Window& window, App&) {
  Pixels iw = 0, ih = 0;
  if (image_ && image_->is_valid()) {
    iw = static_cast<Pixels>(image_->width);
    ih = static_cast<Pixels>(image_->height);
  }
  // Without a size of its own the picture takes its pixel size, keeping its shape. The room
  // is never read.
  return window.request_measured_layout(
      style_,
      [iw, ih](Size<std::optional<Pixels>> known, Size<AvailableSpace>, Window&,
               App&) -> Size<Pixels> {
        if (known.width && known.height) return {*known.width, *known.height};
        if (known.width) return {*known.width, iw > 0 ? *known.width * ih / iw : 0};
        if (known.height) return {ih > 0 ? *known.height * iw / ih : 0, *known.height};
        return {iw, ih};
      },
      MeasureRoom::WidthOnly);
}

void Img::paint(Bounds<Pixels> bounds, Window& window, App&) {
  if (style_.visibility == Visibility::Hidden) return;
  std::optional<float> opacity;
  if (style_.opacity != 1) opacity = style_.opacity;
  window.with_element_opacity(opacity, [&] {
    Corners<Pixels> radii =
        resolve_corner_radii(style_.corner_radii, bounds.size, window.rem_size());
    // A bad image draws nothing; the element still takes its room.
    (void)window.paint_image(bounds, radii, image_, fit_);
  });
}

}  // namespace gui
