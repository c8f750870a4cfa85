#include "ui/fit/fit_label.h"

#include <memory>
#include <utility>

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

// The label's measuring canvas: laid out over the whole label, it draws nothing and, in
// prepaint, shapes the text in the style in force there (the root's, which the text element
// beside it lays out in) and keeps what it finds. Written out as an element of its own
// rather than a gui::canvas, which would cost every label two callbacks and a style record
// each frame.
class Measure final : public gui::Element {
 public:
  Measure(SharedFlags flags, gui::SharedString text, std::optional<float> hide_below)
      : flags_(std::move(flags)), text_(std::move(text)), hide_below_(hide_below) {}

  gui::LayoutId request_layout(gui::Window& window, gui::App&) override {
    static const gui::Style cover = [] {
      gui::Style s;
      s.position = gui::Position::Absolute;
      s.inset.top = s.inset.left = gui::px(0);
      s.size = {gui::relative(1), gui::relative(1)};
      return s;
    }();
    return window.request_layout(cover, {});
  }
  void prepaint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App&) override {
    const gui::TextStyle& style = window.text_style();
    const float text_width =
        window.text_system()
            .shape_line(text_.view(), gui::Font{style.family, style.weight}, style.size)
            .width;
    const float label_width = bounds.size.width;
    const bool cut = label_width + kTolerance < text_width;
    const bool hidden = cut && hide_below_ && label_width < *hide_below_;
    if (cut == flags_->cut && hidden == flags_->hidden) return;
    flags_->cut = cut;
    flags_->hidden = hidden;
    window.refresh();
  }
  void paint(gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) override {}

 private:
  SharedFlags flags_;
  gui::SharedString text_;
  std::optional<float> hide_below_;
};

}  // namespace

gui::AnyElement FitLabel::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement FitLabel::render(gui::Window& window, gui::App&) && {
  SharedFlags flags = window.with_id(id_, [&] {
    return window.with_element_state<SharedFlags>(
        [](std::optional<SharedFlags> kept, gui::Window&) {
          SharedFlags f = kept ? std::move(*kept) : std::make_shared<Flags>();
          return std::pair{f, std::move(f)};
        });
  });
  const Flags seen = *flags;

  // Made in place and styled through itself: the caller's style first, then the label's own.
  gui::Div root = gui::div();
  if (style_) root.style() = std::move(*style_);
  root = std::move(root)
             .id(std::move(id_))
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

  root = std::move(root).child(
      gui::AnyElement(std::make_unique<Measure>(std::move(flags), label_text_, hide_below_)));

  if (seen.cut && !seen.hidden) {
    root = std::move(root).tooltip([title = std::move(label_text_)](gui::Window&, gui::App& app) {
      return components::tooltip::Tip::view({.title = title}, app);
    });
  }
  return root;
}

}  // namespace ui::fit
