// The titled, foldable group of the develop panel: a header with a fold chevron, the title and
// an optional reset control, and below it, while open, the group's controls (and, in advanced
// mode, its advanced ones). The open state is the caller's when it passes `open`, else the
// section's own, kept under its id.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "gui/element.h"
#include "gui/function.h"
#include "gui/shared_string.h"
#include "ui/component.h"

namespace ui::components::section {

using ToggleHandler = std::shared_ptr<gui::Function<void(bool, gui::Window&, gui::App&)>>;

template <class F>
ToggleHandler toggle_handler(F f) {
  return std::make_shared<gui::Function<void(bool, gui::Window&, gui::App&)>>(std::move(f));
}

// Built anew at every render from `id` and `title`; everything else is optional.
struct Section {
  gui::ElementId id;  // keys the focus handle and, as "<id>-open", the stored open state
  gui::SharedString title;
  // The header's tooltip text and accessible description; the title is then cut plainly.
  std::optional<gui::SharedString> description;
  std::vector<gui::AnyElement> children;           // shown while open
  std::vector<gui::AnyElement> advanced_children;  // shown after them in advanced mode
  std::optional<bool> open;                        // the caller's state; none: the stored one
  ToggleHandler on_toggle;  // gets the new state; none: the section flips its stored state
  WindowAction on_reset;    // shows the reset control in the header

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::components::section
