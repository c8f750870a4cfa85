// Input as windows deliver it and listeners receive it: mouse, wheel, pinch, keys, files
// dropped from outside and input-method text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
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

// The pointer events a window hands its mouse listeners, one bit each: a listener names the
// events it takes as a mask.
using MouseEventBits = std::uint8_t;
template <class E>
inline constexpr MouseEventBits mouse_event_bit = [] {
  if constexpr (std::is_same_v<E, MouseDownEvent>)
    return MouseEventBits{1};
  else if constexpr (std::is_same_v<E, MouseUpEvent>)
    return MouseEventBits{2};
  else if constexpr (std::is_same_v<E, MouseMoveEvent>)
    return MouseEventBits{4};
  else if constexpr (std::is_same_v<E, MouseExitEvent>)
    return MouseEventBits{8};
  else if constexpr (std::is_same_v<E, ScrollWheelEvent>)
    return MouseEventBits{16};
  else if constexpr (std::is_same_v<E, PinchEvent>)
    return MouseEventBits{32};
  else if constexpr (std::is_same_v<E, FileDropEvent>)
    return MouseEventBits{64};
  else
    static_assert(sizeof(E) == 0, "not an event a window hands its mouse listeners");
}();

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
