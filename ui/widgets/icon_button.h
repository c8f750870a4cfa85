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

// The icon an icon button draws, as `gui::widgets::icon` or `icon_path` give it: its path
// alone, or the whole icon in a block of its own when a style was set on it. Keeps the
// button's builder small.
class ButtonIcon {
 public:
  ButtonIcon(gui::widgets::Icon icon);  // NOLINT: takes an icon as it is written
  // The icon, moved out.
  gui::widgets::Icon take() &&;

 private:
  gui::SharedString path_;
  std::unique_ptr<gui::widgets::Icon> styled_;
};

// Built anew at every render; its press and hover state lives in per-element state under `id`.
struct IconButton {
  ButtonIcon icon;  // always drawn 16 x 16 in a 28 x 28 box
  gui::ElementId id;
  std::optional<gui::SharedString> tooltip;  // the library's plain tooltip; wins over tip
  // A plain tooltip's builder made once for many buttons (a row of chips); wins over both.
  std::shared_ptr<gui::Div::TooltipFn> shared_tooltip;
  components::tooltip::OptionalTip tip;    // the kit's rich tooltip
  std::optional<gui::BoxedAction> action;  // dispatched on click without on_click
  ClickHandler on_click;
  bool selected = false;
  bool disabled = false;  // dimmed, no hover look, no click

  gui::AnyElement into_element() &&;
  gui::Div render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::widgets
