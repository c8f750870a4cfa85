// The window's own title bar, drawn in place of the windowing system's: the brand logo, an
// optional menu strip and the caller's controls on the left, an optional centre element, the
// caller's controls on the right in an overflow row, and the caption buttons. The empty part
// of the bar is marked as the window's drag area, so pressing there and moving moves the
// window; the left group and the right row block the pointer, so pressing on their controls
// never starts a move. Built anew at every render; keeps no state.
#pragma once

#include <optional>
#include <vector>

#include "gui/element.h"
#include "ui/components/overflow.h"

namespace ui::chrome {

struct TitleBar {
  std::vector<gui::AnyElement> leading;  // after the logo and the menu strip
  std::vector<components::overflow::OverflowItem> trailing;
  std::optional<gui::AnyElement> center;
  std::optional<bool> menu;   // present: a menu strip, compact when true
  bool transparent = false;   // no fill behind the bar (the border stays)
  bool center_fixed = false;  // the centre keeps its natural width

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::chrome
