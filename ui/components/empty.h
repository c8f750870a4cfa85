// The placeholder of an empty list or area: an icon in a soft badge, a title, an explanation
// and, when the view offers one, one action button. Keeps no state.
#pragma once

#include <optional>

#include "gui/element.h"
#include "gui/shared_string.h"
#include "gui/widgets/icon.h"
#include "ui/component.h"

namespace ui::components::empty {

struct EmptyAction {
  gui::SharedString label;
  WindowAction run;
};

struct EmptyState {
  gui::ElementId id;  // the action button is this id followed by "-action"
  gui::widgets::IconName icon;
  gui::SharedString title;
  gui::SharedString description;  // wraps at 320 px at most
  std::optional<EmptyAction> action;

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::components::empty
