// The typed-value field of a slider: a click on the value text opens it with the number
// alone; Enter commits what it reads, Escape drops it, and losing the keyboard focus commits
// it too. The slider's render attaches these; nothing else uses them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gui/div.h"
#include "gui/entity.h"
#include "gui/shared_string.h"
#include "ui/components/slider.h"

namespace ui::components::slider {

// The value text's click handler: a new input holding the render's value written with its
// decimals (caret at its end, nothing selected) takes the keyboard focus and becomes the
// state's editor. The text is written on the click, not at each render.
gui::Div::ClickFn begin_value_edit(SharedRender render);

// The capture-phase key handler of the open field's frame: "enter" commits the text read
// against `value` (the value of that render) and closes, "escape" only closes; both keys stop
// there. Every other key goes on to the input.
gui::Div::KeyDownFn on_edit_key(std::optional<gui::SharedString> unit, gui::Entity<State> state,
                                SharedCommit commit_value, double value);

// The value text's tooltip: the hint on what may be typed, in the language shown when it
// opens. One builder for every slider and frame.
const std::shared_ptr<gui::Div::TooltipFn>& typed_value_hint_tooltip();
// The reset button's tooltip, the same way.
const std::shared_ptr<gui::Div::TooltipFn>& reset_tooltip();

// Made at each render while the field is open: when its input no longer holds the focus, the
// field closes in this render and its text, when it reads, is committed right after the
// current update (the caller's callback may update the very view that is rendering).
void close_value_edit_on_focus_loss(const gui::Entity<State>& state,
                                    const SharedCommit& commit_value,
                                    const std::optional<gui::SharedString>& unit,
                                    gui::Window& window, gui::App& app);

}  // namespace ui::components::slider
