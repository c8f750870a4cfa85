// A small floating card listing the steps of a task: done steps ticked and dimmed, the first
// step not done marked as the current one (with the hint line under it), a close control and,
// once every step is done, a Done button. The owner places the card and decides what closing
// means. Built anew at every render; only the close control's focus handle is kept.
#pragma once

#include <optional>
#include <vector>

#include "gui/element.h"
#include "gui/shared_string.h"
#include "ui/component.h"

namespace ui::components::checklist {

struct ChecklistItem {
  gui::SharedString label;
  bool done = false;
};

struct Checklist {
  std::vector<ChecklistItem> items;
  gui::ElementId id;  // "<id>-close" keys the close control's focus, "<id>-done" the button
  gui::SharedString title;
  std::optional<gui::SharedString> hint;  // under the current step only
  WindowAction on_close;                  // none: no close control and no Done button

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::components::checklist
