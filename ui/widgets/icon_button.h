// The small square button that shows one icon: toolbars, close buttons, panel headers. It
// takes no keyboard focus; a press hides its tooltip until the pointer has left it.
#pragma once

#include <memory>
#include <optional>

#include "gui/action.h"
#include "gui/div.h"
#include "gui/element.h"
#include "gui/shared_string.h"
#include "gui/widgets/icon.h"
#include "ui/component.h"
#include "ui/components/tooltip.h"

namespace ui::widgets {

// Built anew at every render; its press and hover state lives in per-element state under `id`.
struct IconButton {
  gui::widgets::Icon icon;  // always drawn 16 x 16 in a 28 x 28 box
  gui::ElementId id;
  std::optional<gui::SharedString> tooltip;  // the library's plain tooltip; wins over tip
  // A plain tooltip's builder made once for many buttons (a row of chips); wins over both.
  std::shared_ptr<gui::Div::TooltipFn> shared_tooltip;
  std::optional<components::tooltip::Tip> tip;  // the kit's rich tooltip
  std::optional<gui::BoxedAction> action;       // dispatched on click without on_click
  ClickHandler on_click;
  bool selected = false;
  bool disabled = false;  // dimmed, no hover look, no click

  gui::AnyElement into_element() &&;
  gui::Div render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::widgets
