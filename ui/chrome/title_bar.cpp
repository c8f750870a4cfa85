#include "ui/chrome/title_bar.h"

#include <utility>

#include "gui/div.h"
#include "gui/widgets/theme.h"
#include "gui/window.h"
#include "ui/chrome/caption_buttons.h"
#include "ui/chrome/menu_strip.h"
#include "ui/logo/logo.h"

namespace ui::chrome {

using gui::px;

namespace {

// The right row may reach up to this far from the window's right edge.
constexpr float kTrailingInset = 144;

}  // namespace

gui::AnyElement TitleBar::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement TitleBar::render(gui::Window& window, gui::App& app) && {
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);

  gui::Div left = gui::div();
  left = std::move(left)
             .id("title-bar-leading")
             .flex()
             .flex_row()
             .items_center()
             .gap(px(4))
             .occlude()
             .child(gui::div()
                        .id("title-bar-logo")
                        .px(px(6))
                        .flex()
                        .flex_row()
                        .items_center()
                        .child(logo::BrandLogo{.size = 16}.into_element()));
  if (menu) left = std::move(left).child(MenuStrip{.compact = *menu}.into_element());
  for (gui::AnyElement& e : leading) left = std::move(left).child(std::move(e));

  gui::Div middle = gui::div();
  middle = std::move(middle).flex().flex_row().justify_center().px(px(12));
  middle = center_fixed ? std::move(middle).flex_shrink_0()
                        : std::move(middle).flex_shrink(1).min_w(px(0));
  if (center) middle = std::move(middle).child(std::move(*center));

  auto right = components::overflow::OverflowRow{
      .id = "title-bar-trailing",
      .items = std::move(trailing),
      .gap = 4,
      .right_limit = window.viewport_size().width - kTrailingInset,
      .occlude = true,
  };

  gui::Div drag = gui::div();
  drag = std::move(drag)
             .id("title-bar-drag")
             .flex()
             .flex_row()
             .items_center()
             .flex_grow(1)
             .flex_shrink(1)
             .flex_basis(px(0))
             .min_w(px(0))
             .h_full()
             .pl(px(8))
             .pr(px(6))
             .window_control_area(gui::WindowControlArea::Drag)
             .child(gui::div()
                        .flex()
                        .flex_row()
                        .items_center()
                        .flex_grow(1)
                        .flex_shrink(1)
                        .flex_basis(px(0))
                        .h_full()
                        .child(std::move(left)))
             .child(std::move(middle))
             .child(std::move(right).into_element());

  return gui::div()
      .id("title-bar")
      .flex()
      .flex_row()
      .items_center()
      .w_full()
      .h(px(40))
      .flex_shrink_0()
      .bg(transparent ? gui::transparent_black() : theme.color("title_bar.background"))
      .border_b(1)
      .border_color(theme.color("title_bar.border"))
      .child(std::move(drag))
      .child(CaptionButtons{}.into_element());
}

}  // namespace ui::chrome
