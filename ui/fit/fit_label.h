// A one-line label for places whose width only the layout decides (menu entries, segment
// labels, section titles). A text too wide for its room is cut with "…" and offered whole
// as a tooltip; with `hide_below`, a label narrower than that whose text does not fit shows
// no text at all. Whether the text fits is known only after layout: the label measures
// itself while the frame is prepared and uses the answer in the next frame.
#pragma once

#include <memory>
#include <optional>

#include "gui/element.h"
#include "gui/shared_string.h"
#include "gui/style.h"
#include "gui/styled.h"

namespace ui::fit {

class FitElement;  // the element a label becomes (fit_label.cpp)

// Built anew at every render from an id and a text; the caller may style it like any
// container (text size, weight and colour, flex sizing, maximum width). The flags the
// measurement leaves live in per-element state under the id.
class FitLabel : public gui::Styled<FitLabel> {
 public:
  FitLabel(gui::ElementId id, gui::SharedString label_text)
      : id_(std::move(id)), label_text_(std::move(label_text)) {}

  // Narrower than `width` with a text that does not fit: the label keeps its size, shows
  // nothing and offers no tooltip.
  FitLabel&& hide_below(float width) && {
    hide_below_ = width;
    return std::move(*this);
  }

  // Made on the first styling call: most labels take their style from around them, and a
  // style record is large to build and move for each of them every frame.
  gui::Style& style() {
    if (!style_) style_ = std::make_unique<gui::Style>();
    return *style_;
  }
  // One element that renders, measures and draws the label.
  gui::AnyElement into_element() &&;
  // The same element, for a label passed where a component goes.
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;

 private:
  friend class FitElement;
  std::optional<float> hide_below_;
  gui::ElementId id_;
  gui::SharedString label_text_;
  std::unique_ptr<gui::Style> style_;
};

}  // namespace ui::fit
