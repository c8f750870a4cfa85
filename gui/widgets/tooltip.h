// Plain tooltips for Div::tooltip: `.tooltip(Tooltip::text("Rotate"))`, or with the keys bound
// to an action at the focus: `.tooltip(Tooltip::for_action("Undo", gui::BoxedAction(Undo{})))`.
#pragma once

#include <optional>
#include <string>

#include "gui/action.h"
#include "gui/div.h"

namespace gui::widgets {

class Tooltip {
 public:
  static Div::TooltipFn text(std::string text);
  static Div::TooltipFn for_action(std::string text, BoxedAction action);

  std::string label;
  std::optional<std::string> keys;
  AnyElement render(Window& window, Context<Tooltip>& cx);
};

}  // namespace gui::widgets
