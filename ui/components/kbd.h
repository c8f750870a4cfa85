// Key bindings as people read them: keystroke_label turns "secondary-shift-e" into
// "Ctrl+Shift+E", and the key chip Kbd draws such a label as a small rounded chip.
#pragma once

#include <string>
#include <string_view>

#include "gui/div.h"
#include "gui/element.h"
#include "gui/shared_string.h"

namespace ui::components::kbd {

// The display form of one keystroke in the binding notation: the modifiers that are set, in
// the order Ctrl, Alt, Shift, Win, then the key, joined by "+". Never fails; unknown modifier
// names are left out.
std::string keystroke_label(std::string_view binding);

// A chip showing `label`, normally a keystroke_label. No id, no state, no interaction.
struct Kbd {
  gui::SharedString label;

  gui::AnyElement into_element() &&;
  gui::Div render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::components::kbd
