#include "ui/fit/fit_label.h"

#include <memory>
#include <utility>

#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/text_system.h"
#include "ui/components/tooltip.h"

namespace ui::fit {
namespace {

// What the last measurement found; shared between the render and the measuring canvas.
struct Flags {
  bool cut = false;
  bool hidden = false;
};
using SharedFlags = std::shared_ptr<Flags>;

// A text at most this much wider than the label still counts as fitting.
constexpr float kTolerance = 0.5f;
constexpr float kMinWidth = 20;

}  // namespace

gui::AnyElement FitLabel::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement FitLabel::render(gui::Window& window, gui::App&) && {
  SharedFlags flags = window.with_id(id_, [&] {
    return window.with_element_state<SharedFlags>(
        window.global_id(), [](std::optional<SharedFlags> kept, gui::Window&) {
          SharedFlags f = kept ? std::move(*kept) : std::make_shared<Flags>();
          return std::pair{f, f};
        });
  });
  const Flags seen = *flags;

  gui::Div bare = gui::div();
  bare.style() = std::move(style_);
  gui::Div root = std::move(bare)
                      .id(id_)
                      .relative()
                      .min_w(gui::px(kMinWidth))
                      .overflow_hidden()
                      .whitespace_nowrap()
                      .text_ellipsis();
  if (seen.hidden) {
    root = std::move(root).child(gui::div().invisible().child(label_text_));
  } else {
    root = std::move(root).child(label_text_);
  }

  // The style in force here is the root's, so the canvas shapes the text exactly as the
  // text element beside it lays it out.
  auto measure = [flags, text = label_text_, hide_below = hide_below_](
                     gui::Bounds<gui::Pixels> bounds, gui::Window& w, gui::App&) {
    const gui::TextStyle& style = w.text_style();
    const float text_width =
        w.text_system()
            .shape_line(text.view(), gui::Font{style.family, style.weight}, style.size)
            .width;
    const float label_width = bounds.size.width;
    const bool cut = label_width + kTolerance < text_width;
    const bool hidden = cut && hide_below && label_width < *hide_below;
    if (cut == flags->cut && hidden == flags->hidden) return;
    flags->cut = cut;
    flags->hidden = hidden;
    w.refresh();
  };
  root = std::move(root).child(
      gui::canvas(std::move(measure), [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {})
          .absolute()
          .top(gui::px(0))
          .left(gui::px(0))
          .size_full());

  if (seen.cut && !seen.hidden) {
    root = std::move(root).tooltip(components::tooltip::Tip::builder({.title = label_text_}));
  }
  return root;
}

}  // namespace ui::fit
