/*
 * Builds the framed blocks, cards and note paragraphs of the settings pages from the current
 * theme. Callers make rows first and hand them to settings_block, which moves them into one frame
 * and draws the lines between them. The two overloads share block_frame, so their border, radius
 * and background stay alike.
 */
#include "shell/ui/settings/blocks.h"

#include "gui/color.h"
#include "gui/div.h"
#include "gui/widgets/theme.h"

namespace shell::settings {

namespace {

// The clipping keeps row content, such as a line or a background, inside the rounded corners.
gui::Div block_frame(const gui::widgets::Theme& theme, gui::Hsla border) {
  return gui::div()
      .flex()
      .flex_col()
      .border_1()
      .border_color(border)
      .rounded(gui::px(12))
      .bg(theme.color("background"))
      .overflow_hidden();
}

}  // namespace

gui::AnyElement settings_block(std::vector<gui::AnyElement> rows, gui::App& app) {
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);
  const gui::Hsla border = theme.color("border");
  gui::Div block = block_frame(theme, border);
  // Each row but the last sits in a box that draws the line under it; the last, with no line,
  // is stretched across the block as that box would be.
  const std::size_t count = rows.size();
  // The bound is written as i + 1 < count because count is unsigned: with no rows, count - 1 would
  // wrap to a huge number. With three rows, rows 0 and 1 are boxed here and row 2 is added below.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    gui::Div row = gui::div();
    row =
        std::move(row).flex().flex_col().border_b(1).border_color(border).child(std::move(rows[i]));
    block = std::move(block).child(std::move(row));
  }
  // The test guards the index, so an empty list gives a frame with nothing in it.
  if (count > 0) block = std::move(block).child(std::move(rows[count - 1]));
  return gui::AnyElement(std::move(block));
}

gui::AnyElement settings_block(std::vector<gui::Div> rows, gui::App& app) {
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);
  const gui::Hsla border = theme.color("border");
  gui::Div block = block_frame(theme, border);
  const std::size_t count = rows.size();
  // This loop visits the last row too and tells it apart inside: of three rows, 0 and 1 get the
  // line and 2 does not. A single row gets none.
  for (std::size_t i = 0; i < count; ++i) {
    gui::Div& row = rows[i];
    if (i + 1 < count) std::move(row).border_b(1).border_color(border);
    block = std::move(block).child(std::move(row));
  }
  return gui::AnyElement(std::move(block));
}

gui::Div settings_card(gui::SharedString title, std::optional<gui::SharedString> description,
                       std::vector<gui::AnyElement> controls, gui::App& app) {
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);
  gui::Div label = gui::div();
  // The zero minimum width lets the label column shrink below the width of its text, so a long
  // title or description gives way instead of pushing the controls out of the row.
  label = std::move(label)
              .flex()
              .flex_col()
              .flex_1()
              .min_w(gui::px(0))
              .gap(gui::px(2))
              .child(gui::div()
                         .text_size(gui::px(13))
                         .font_weight(500)
                         .text_color(theme.color("foreground"))
                         .child(std::move(title)));
  // Without a description no child is added, so the 2 px gap doesn't appear and the title stays
  // centred against the controls.
  if (description) {
    label = std::move(label).child(gui::div()
                                       .text_size(gui::px(12))
                                       .line_height(gui::px(16))
                                       .text_color(theme.color("muted.foreground"))
                                       .child(std::move(*description)));
  }
  return gui::div()
      .flex()
      .flex_row()
      .items_center()
      .px(gui::px(16))
      .py(gui::px(12))
      .gap(gui::px(16))
      .child(std::move(label))
      .children(std::move(controls));
}

gui::Div settings_section_box(gui::SharedString text, gui::App& app) {
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);
  return gui::div()
      .px(gui::px(16))
      .py(gui::px(12))
      .text_size(gui::px(12))
      .line_height(gui::px(17))
      .text_color(theme.color("muted.foreground"))
      .child(std::move(text));
}

}  // namespace shell::settings
