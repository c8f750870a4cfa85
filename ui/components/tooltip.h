// The content of every tooltip of the program: a bold title, optionally the key chip of a key
// binding beside it, a line of description and an "Also called" line, on a small card whose
// width follows its texts up to 300 px. When and where it shows is the framework's.
#pragma once

#include <optional>

#include "gui/div.h"
#include "gui/shared_string.h"

namespace ui::components::tooltip {

struct Tip {
  gui::SharedString title;
  std::optional<gui::SharedString> description;
  std::optional<gui::SharedString> key_binding;  // binding notation: "escape", "secondary-k"
  std::optional<gui::SharedString> alias;        // another name of the command

  // A new entity owning `tip`, as the view a tooltip builder returns.
  static gui::AnyView view(Tip tip, gui::App& app);
  // view() of a copy of this value: the body of a builder that keeps one Tip.
  gui::AnyView clone_view(gui::App& app) const;
  // A builder for Div::tooltip that shows a copy of `tip` at each showing.
  static gui::Div::TooltipFn builder(Tip tip);

  // The card, at each draw of the tooltip.
  gui::AnyElement render(gui::Window& window, gui::Context<Tip>& cx);
};

}  // namespace ui::components::tooltip
