// The keyboard shortcuts sheet: a fixed card of the photo window's main keys, one row per
// group of keys with a short description, and the Cancel and Close buttons. The key caps are
// the same in every language; the three command-modifier shortcuts are written from their
// bindings at each render. Nothing in the rows reacts to the pointer or the keyboard.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "gui/element.h"
#include "ui/texts/settings_pages_texts.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace photo_app::editor::sheets {

inline constexpr gui::Pixels kShortcutsSheetWidth = 520;
inline constexpr gui::Pixels kShortcutCapsWidth = 150;

// The key caps of the 14 rows, in order.
std::array<std::string, ui::texts::kShortcutRows> shortcut_caps();

// One row: `caps` in a 150 px column that never shrinks, small and in the secondary text
// colour, then `description` in the body style taking the rest. `id` names the row; its
// parts are "keys" and "what".
gui::AnyElement shortcut_row(gui::ElementId id, std::string caps, std::string_view description,
                             const gui::App& app);

// The sheet's content, built afresh at each draw of the dialog.
struct Shortcuts {
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

}  // namespace photo_app::editor::sheets
