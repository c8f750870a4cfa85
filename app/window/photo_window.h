// The photo window's render: the Editor's view inside the main window's root. One element tree
// for the whole window (the root with the window's listeners, the title bar with the photo
// window's controls, the start screen or the library views, the Editor's tour and the toast),
// rebuilt from the Editor, the preferences and the AI Connect session at every render. It
// changes nothing but the window's title and, when nothing useful holds it, the focus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/shared_string.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace shell::ai {
struct ConnectedClient;
}

namespace photo_app::editor {
class Editor;
}

namespace photo_app::window {

gui::AnyElement render_photo_window(editor::Editor& editor, gui::Window& window,
                                    gui::Context<editor::Editor>& cx);

// The AI Connect chip's label and the theme key of its dot, from the session's assistants (in
// order of arrival; a name is counted once) and whether a call is being carried out.
struct ChipLabel {
  std::string label;
  std::string_view color_key;
  bool operator==(const ChipLabel&) const = default;
};
ChipLabel ai_chip_label(std::span<const shell::ai::ConnectedClient> clients, bool working);

// A relatively positioned box around `child` that records its laid-out bounds as the window's
// tour target `id` (the coach-mark tour points at it); the box takes `id` as its element id.
gui::AnyElement tour_target(std::string_view id, gui::AnyElement child);

}  // namespace photo_app::window
