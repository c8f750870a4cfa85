// The search box of the start screen and the learn panel: a rounded, bordered row with the
// magnifier, the caller's text input, a placeholder layer while the query is empty, and room
// for one control at the end. Keeps no state; the caller owns the input state.
#pragma once

#include <optional>
#include <string>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/widgets/input.h"

namespace shell {

gui::AnyElement search_field(const gui::Entity<gui::widgets::InputState>& input,
                             std::string placeholder, bool show_placeholder,
                             std::optional<gui::AnyElement> trailing, gui::Window& window,
                             gui::App& app);

}  // namespace shell
