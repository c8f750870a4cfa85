/*
 * Builds the tooltip card and the callbacks that create it when a tooltip shows. A builder keeps
 * one Tip and at each showing copies it into a new entity, whose render measures the texts to
 * choose the card's width and then lays them out. OptionalTip keeps the tip and its callback in
 * one shared block and gives out a pointer to the callback that owns the whole block.
 */
#include "ui/components/tooltip.h"

#include <algorithm>
#include <memory>
#include <string>

#include "gui/detail/block_pool.h"
#include "ui/component.h"
#include "ui/components/kbd.h"
#include "ui/texts/texts.h"
#include "ui/theme/looks.h"
#include "ui/theme/palette.h"

namespace ui::components::tooltip {
namespace {

// Left and right padding together, and the widest a card gets before its lines wrap.
constexpr float kHorizontalPadding = 22, kMaxWidth = 300;
// Room for the key chip and the gap before it.
constexpr float kKeyRoom = 60;

}  // namespace

// The tip is moved on into the entity, which then owns it independently of whoever made the view.
gui::AnyView Tip::view(Tip tip, gui::App& app) {
  return gui::AnyView::from(
      app.new_entity<Tip>([&](gui::Context<Tip>&) { return std::move(tip); }));
}

// Passing *this by value makes the copy, so the kept tip stays whole for the next showing.
gui::AnyView Tip::clone_view(gui::App& app) const {
  return view(*this, app);
}

gui::Div::TooltipFn Tip::builder(Tip tip) {
  // The tip in a block of gui's pool, so that the builder holds a pointer and fits in place:
  // views make these for rows by the dozen each frame, and most never show.
  auto held = std::allocate_shared<const Tip>(gui::detail::PoolAllocator<Tip>(), std::move(tip));
  // Copies of the callback share the one const Tip; it is freed with the last of them.
  return [held = std::move(held)](gui::Window&, gui::App& app) { return held->clone_view(app); };
}

// The callback captures a plain pointer to its own block. A shared pointer there would make the
// block own itself and never be freed.
OptionalTip::Held::Held(Tip t)
    : tip(std::move(t)),
      show([this](gui::Window&, gui::App& app) { return tip.clone_view(app); }) {}

std::shared_ptr<OptionalTip::Held> OptionalTip::hold(Tip tip) {
  // Controls make these every frame: the block comes from gui's pool.
  return std::allocate_shared<Held>(gui::detail::PoolAllocator<Held>(), std::move(tip));
}

std::shared_ptr<gui::Div::TooltipFn> OptionalTip::builder() && {
  // Taken before the move below, which leaves held_ empty.
  gui::Div::TooltipFn* show = &held_->show;
  // The result points at the callback but shares ownership of all of Held, so the tip lives as
  // long as the callback that reads it.
  return {std::move(held_), show};
}

gui::AnyElement Tip::render(gui::Window& window, gui::Context<Tip>& cx) {
  const theme::AccentPalette& palette = theme::accent_palette(cx);
  std::optional<std::string> also_called;
  if (alias) {
    also_called =
        texts::fill_placeholders(texts::component_texts().also_called, {{"name", alias->view()}});
  }

  // The sizes and weights measured must match those set on the texts below, or the card would be
  // too narrow or too wide for them.
  float width = measure_text_width(title, 13, 600, 0, window) + (key_binding ? kKeyRoom : 0);
  if (description) width = std::max(width, measure_text_width(*description, 12, 400, 0, window));
  if (also_called) width = std::max(width, measure_text_width(*also_called, 12, 400, 0, window));
  // With a 100 px title, a key chip and a 180 px description, the width is max(160, 180) + 22 =
  // 202. The 22 is the card's 11 px padding on both sides.
  width = std::min(width + kHorizontalPadding, kMaxWidth);

  std::vector<gui::BoxShadow> shadows = theme::elevation_shadows(palette);

  gui::Div title_row = gui::div();
  title_row = std::move(title_row)
                  .flex()
                  .flex_row()
                  .items_center()
                  .gap(gui::px(8))
                  .child(gui::div()
                             .flex_1()
                             .min_w(gui::px(0))
                             .text_size(gui::px(13))
                             .line_height(gui::px(18))
                             .font_weight(600)
                             .text_color(palette.text)
                             .child(title));
  if (key_binding) {
    // The chip keeps its size; the title beside it shrinks and wraps when the card is at its
    // widest.
    title_row = std::move(title_row).child(gui::div().flex_shrink_0().child(
        kbd::Kbd{kbd::keystroke_label(*key_binding)}.into_element()));
  }

  auto small_line = [&](float margin_top, gui::Hsla color, gui::SharedString text) {
    return gui::div()
        .mt(gui::px(margin_top))
        .min_w(gui::px(0))
        .text_size(gui::px(12))
        .line_height(gui::px(16))
        .font_weight(400)
        .text_color(color)
        .child(std::move(text));
  };

  gui::Div card = gui::div();
  card = std::move(card)
             .id("tip")
             .flex()
             .flex_col()
             .w(gui::px(width))
             .py(gui::px(9))
             .px(gui::px(11))
             .rounded(gui::px(8))
             .bg(palette.surface)
             .shadow(std::move(shadows))
             .child(std::move(title_row));
  if (description) card = std::move(card).child(small_line(3, palette.text_muted, *description));
  if (also_called) {
    card = std::move(card).child(small_line(4, palette.text_subtle, std::move(*also_called)));
  }
  return card;
}

}  // namespace ui::components::tooltip
