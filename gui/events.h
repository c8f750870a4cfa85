// Input as windows deliver it and listeners receive it: mouse, wheel, pinch, keys, files
// dropped from outside and input-method text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gui/geometry.h"
#include "gui/keystroke.h"

namespace gui {

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward };

struct MouseDownEvent {
  MouseButton button = MouseButton::Left;
  Point<> position;
  Modifiers modifiers;
  // 1 for a single press, 2 for a double press (same button, close in time and place), ...
  int click_count = 1;
};

struct MouseUpEvent {
  MouseButton button = MouseButton::Left;
  Point<> position;
  Modifiers modifiers;
  int click_count = 1;
};

struct MouseMoveEvent {
  Point<> position;
  std::optional<MouseButton> pressed_button;
  Modifiers modifiers;
};

// The pointer left the window.
struct MouseExitEvent {
  Point<> position;
  Modifiers modifiers;
};

struct ClickEvent {
  MouseDownEvent down;
  MouseUpEvent up;
};

struct ScrollDelta {
  enum class Kind : std::uint8_t { Pixels, Lines };
  Kind kind = Kind::Pixels;
  Point<> value;
};

struct ScrollWheelEvent {
  Point<> position;
  ScrollDelta delta;
  Modifiers modifiers;
};

// A touchpad pinch: `delta` is the change of scale (0.1 = ten per cent larger).
struct PinchEvent {
  Point<> position;
  float delta = 0;
  Modifiers modifiers;
};

struct KeyDownEvent {
  Keystroke keystroke;
  // Sent again by key repeat while the key is held.
  bool is_held = false;
};

struct KeyUpEvent {
  Keystroke keystroke;
};

// Files dragged in from another program: the only payload of drops.
struct ExternalPaths {
  std::vector<std::filesystem::path> paths;
  friend bool operator==(const ExternalPaths&, const ExternalPaths&) = default;
};

// A drag of files from outside: it enters with its paths, moves, and is dropped or leaves.
struct FileDropEvent {
  enum class Kind : std::uint8_t { Entered, Pending, Submit, Exited };
  Kind kind = Kind::Entered;
  Point<> position;
  ExternalPaths paths;  // Entered only
};

// Text from an input method: `commit` replaces the composition, then `preedit` (possibly
// empty) is the new uncommitted composition with the caret at byte `preedit_caret`.
struct ImeInputEvent {
  std::string commit;
  std::string preedit;
  std::optional<std::size_t> preedit_caret;
};

enum class DispatchPhase : std::uint8_t { Capture, Bubble };

using PlatformInput =
    std::variant<MouseDownEvent, MouseUpEvent, MouseMoveEvent, MouseExitEvent, ScrollWheelEvent,
                 PinchEvent, KeyDownEvent, KeyUpEvent, FileDropEvent, ImeInputEvent>;

}  // namespace gui
