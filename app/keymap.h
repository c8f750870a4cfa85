// The main window's key bindings: the helpers that make one binding, and the whole list that
// the main window adds to the application's keymap when it opens.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "gui/key_binding.h"

namespace photo_app {

// The window-wide context (the main window's root) and the photo areas' context.
inline constexpr std::string_view kPhotoWindowContext = "PhotoWindow";
inline constexpr std::string_view kPhotosContext = "Photos";

// The keystrokes of `keystrokes` (split at any white space, kept in order) bound to `action`,
// within `context` when one is given. Fails with the first piece that does not parse.
base::Result<gui::KeyBinding, gui::KeyParseError> new_key_binding(
    std::string_view keystrokes, gui::BoxedAction action,
    std::optional<gui::ContextPredicate> context = std::nullopt);

// Bindings of the actions bound twice; the texts are the program's own, so one that does not
// parse stops the program.
gui::KeyBinding bind_remove_from_library(std::string_view keystrokes);  // in "Photos"
gui::KeyBinding bind_show_edit(std::string_view keystrokes, std::string_view context);
gui::KeyBinding bind_close_tool(std::string_view keystrokes);  // in "Photos"
gui::KeyBinding bind_loupe_view(std::string_view keystrokes);  // in "Photos"

// The 60 bindings of the main window, in the order the keymap takes them.
std::vector<gui::KeyBinding> photo_window_keymap();

}  // namespace photo_app
