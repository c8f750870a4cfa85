#include "ui/chrome/doc_title.h"

#include <utility>

#include "gui/div.h"
#include "ui/fit/fit_label.h"
#include "ui/theme/palette.h"

namespace ui::chrome {

using gui::px;

gui::AnyElement DocTitle::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement DocTitle::render(gui::Window&, gui::App& app) && {
  const theme::AccentPalette& p = theme::accent_palette(app);
  gui::Div row = gui::div();
  row = std::move(row)
            .flex()
            .flex_row()
            .items_center()
            .gap(px(8))
            .ml(px(4))
            .min_w(px(0))
            .child(gui::div()
                       .id("doc-title-chip")
                       .w(px(18))
                       .h(px(18))
                       .flex_shrink_0()
                       .rounded(px(4))
                       .bg(color)
                       .flex()
                       .items_center()
                       .justify_center()
                       // The same white on every chip colour and in either mode.
                       .text_color(gui::white())
                       .child(gui::widgets::icon(icon).size(px(12))))
            .child(fit::FitLabel("doc-title", std::move(title))
                       .text_size(px(13))
                       .line_height(px(18))
                       .font_weight(600)
                       .text_color(p.text)
                       .max_w(px(260))
                       .into_element());
  if (detail) {
    row = std::move(row).child(gui::div()
                                   .id("doc-title-detail")
                                   .flex_shrink_0()
                                   .text_size(px(12))
                                   .line_height(px(16))
                                   .font_weight(400)
                                   .text_color(p.text_muted)
                                   .child(std::move(*detail)));
  }
  return row;
}

}  // namespace ui::chrome
