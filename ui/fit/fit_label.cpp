#include "ui/fit/fit_label.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "gui/div.h"
#include "gui/text_system.h"
#include "ui/components/tooltip.h"

namespace ui::fit {
namespace {

// What the last measurement found; kept under the label's id and shared with the element
// that measures.
struct Flags {
  bool cut = false;
  bool hidden = false;
  // The text's width as last shaped, and what it was shaped from: a label whose text and
  // font stay the same does not shape it again each frame.
  std::optional<float> text_width;
  gui::SharedString text;
  gui::SharedString family;
  float weight = 0;
  float size = 0;

  float width_of(const gui::SharedString& label, const gui::TextStyle& style,
                 gui::TextSystem& text_system) {
    if (!text_width || text != label || family != style.family || weight != style.weight ||
        size != style.size) {
      text_width =
          text_system.shape_line(label.view(), gui::Font{style.family, style.weight}, style.size)
              .width;
      text = label;
      family = style.family;
      weight = style.weight;
      size = style.size;
    }
    return *text_width;
  }
};
using SharedFlags = std::shared_ptr<Flags>;

// A text at most this much wider than the label still counts as fitting.
constexpr float kTolerance = 0.5f;
constexpr float kMinWidth = 20;

}  // namespace

// The label as one element: its render, made in request_layout under the current id path,
// is a div it holds by value, and it measures itself in prepaint before that div's own. A
// component around a div with a measuring child would cost every label two elements, a layout
// node and its two computations more, each frame.
class FitElement final : public gui::Element {
 public:
  explicit FitElement(FitLabel&& label) : label_(std::move(label)) {}

  gui::LayoutId request_layout(gui::Window& window, gui::App& app) override {
    flags_ = window.with_id(label_.id_, [&] {
      return window.with_element_state<SharedFlags>(
          [](std::optional<SharedFlags> kept, gui::Window&) {
            SharedFlags f = kept ? std::move(*kept) : std::make_shared<Flags>();
            return std::pair{f, std::move(f)};
          });
    });
    build();  // the id moves into the div
    return root_.request_layout(window, app);
  }

  // Shapes the text in the style in force inside the label (its own over the one around it)
  // and compares its width with the label's padding box, the room its text has.
  void prepaint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) override {
    const gui::Style& style = root_.style();
    window.with_text_style(style.text, [&] {
      const float text_width =
          flags_->width_of(label_.label_text_, window.text_style(), window.text_system());
      const float label_width =
          std::max(0.0f, bounds.size.width - style.border_widths.left - style.border_widths.right);
      const bool cut = label_width + kTolerance < text_width;
      const bool hidden = cut && label_.hide_below_ && label_width < *label_.hide_below_;
      if (cut == flags_->cut && hidden == flags_->hidden) return;
      flags_->cut = cut;
      flags_->hidden = hidden;
      window.refresh();
    });
    root_.prepaint(bounds, window, app);
  }
  void paint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) override {
    root_.paint(bounds, window, app);
  }

 private:
  // The render, with the flags as the last measurement left them: the caller's style first,
  // then the label's own.
  void build() {
    const Flags seen = *flags_;
    if (label_.style_) root_.style() = std::move(*label_.style_);
    // Styled in place: each builder returns the div it was called on.
    gui::Div& root = root_;
    std::move(root)
        .id(std::move(label_.id_))
        .relative()
        .min_w(gui::px(kMinWidth))
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis();
    if (seen.hidden) {
      std::move(root).child(gui::div().invisible().child(label_.label_text_));
    } else {
      std::move(root).child(label_.label_text_);
    }
    if (seen.cut && !seen.hidden) {
      std::move(root).tooltip([title = label_.label_text_](gui::Window&, gui::App& app) {
        return components::tooltip::Tip::view({.title = title}, app);
      });
    }
  }

  FitLabel label_;
  SharedFlags flags_;
  gui::Div root_;
};

gui::AnyElement FitLabel::into_element() && {
  return gui::AnyElement(std::make_unique<FitElement>(std::move(*this)));
}

gui::AnyElement FitLabel::render(gui::Window&, gui::App&) && {
  return std::move(*this).into_element();
}

}  // namespace ui::fit
