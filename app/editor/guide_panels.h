// The guide overlay over the photo area while a guide is followed, and the help side column.
// UI thread only.
#pragma once

#include <optional>

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// None while no guide is being followed.
std::optional<gui::AnyElement> guide_overlay(gui::App& app);
gui::AnyElement help_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
