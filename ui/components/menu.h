// The program's drop-down menu: entries and separators in a column, shown inside a popover
// of the component library, and the trigger wrapper that element the popover opens from.
// Neither keeps state; whether the popup is open is the popover's, under its own id.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "gui/element.h"
#include "gui/shared_string.h"
#include "gui/widgets/icon.h"
#include "ui/component.h"

namespace ui::components::menu {

// One choosable line. `id` becomes its element id unchanged (unique within the menu).
struct MenuEntry {
  gui::ElementId id;
  gui::SharedString label;                     // shown, and the accessible name
  std::optional<gui::SharedString> key;        // binding notation ("ctrl-shift-s"), shown as a chip
  WindowAction action;                         // run by a click
  std::optional<gui::widgets::IconName> icon;  // in a 16 px column kept even without one
  bool danger = false;                         // destructive: label and icon in the danger colour
  bool disabled = false;                       // dimmed and inert
};

// A thin rule between groups of entries.
struct MenuSeparator {};

using MenuItem = std::variant<MenuEntry, MenuSeparator>;

// Between 200 and 360 px wide; the background, padding and shadow are the popup's.
struct Menu {
  std::vector<MenuItem> items;

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

// What a popover's trigger builder returns: the element it opens from and whether it counts
// as selected. Drawn as the element alone; `selected` changes nothing visible.
struct Trigger {
  gui::AnyElement element;
  bool selected = false;

  // The popover's open state: selected while open (a trigger already selected stays so).
  Trigger&& open(bool is_open) && {
    selected = selected || is_open;
    return std::move(*this);
  }
  gui::AnyElement into_element() && { return std::move(element); }
};

}  // namespace ui::components::menu
