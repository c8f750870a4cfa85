// The inspector's section of a smart album's rules: a row of choice chips for each rule and
// the keyword and camera fields, shown while the sidebar's source is a smart album. The chips
// show the rules of the sidebar's album list, which is reloaded after every change. UI thread
// only.
#pragma once

#include <optional>

#include "app/editor/editor.h"
#include "gui/element.h"
#include "ui/theme/palette.h"

namespace gui {
class Window;
}

namespace photo_app::editor::panels {

// None unless a library is open, its source is an album, that album is in the sidebar's list
// and it is a smart album.
std::optional<gui::AnyElement> smart_rules_section(Editor& editor,
                                                   const ui::theme::AccentPalette& palette,
                                                   gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor::panels
