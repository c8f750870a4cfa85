#include "gui/widgets/scrollable.h"

#include "gui/div.h"

namespace gui::widgets {
namespace {

struct KeptScroll {
  ScrollHandle handle;
};

}  // namespace

AnyElement Scrollable::render(Window& window, App& app) && {
  ScrollHandle handle =
      handle_
          ? *handle_
          : window.use_keyed_state<KeptScroll>(id_, app, [](Window&, App&) { return KeptScroll{}; })
                .read(app)
                .handle;
  const bool vertical = axis_ != ScrollAxis::Horizontal, horizontal = axis_ != ScrollAxis::Vertical;
  Div viewport =
      div().id("viewport").size_full().track_scroll(handle).children(std::move(children_));
  Div scrolling_y =
      vertical ? std::move(viewport).overflow_y_scroll() : std::move(viewport).overflow_y_hidden();
  // Sideways the children keep their own widths (a block would make them as wide as the
  // viewport, leaving nothing to scroll): a column whose items do not stretch.
  Div scrolling = horizontal
                      ? std::move(scrolling_y).overflow_x_scroll().flex().flex_col().items_start()
                      : std::move(scrolling_y).overflow_x_hidden();

  Div area = div().id(id_);
  Style style = std::move(style_);
  // The scrollbars lie along the area's edges, over the content.
  if (style.position != Position::Absolute) style.position = Position::Relative;
  area.style() = std::move(style);
  // The bars come after the viewport: they read the sizes its prepaint records, and lie above it.
  Div with_viewport = std::move(area).child(std::move(scrolling));
  Div with_y =
      !vertical ? std::move(with_viewport)
      : horizontal
          ? std::move(with_viewport)
                .child(Scrollbar("scrollbar-y", handle, ScrollAxis::Vertical).leave_corner())
          : std::move(with_viewport).child(Scrollbar("scrollbar-y", handle, ScrollAxis::Vertical));
  return horizontal
             ? std::move(with_y).child(Scrollbar("scrollbar-x", handle, ScrollAxis::Horizontal))
             : std::move(with_y);
}

}  // namespace gui::widgets
