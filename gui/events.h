// Mouse input as windows deliver it and listeners receive it.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "gui/geometry.h"

namespace gui {

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward };

struct Modifiers {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool platform = false;
  bool function = false;
  // The command modifier of shortcuts; control on Linux.
  bool secondary() const { return control; }
  bool any() const { return control || alt || shift || platform || function; }
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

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

enum class DispatchPhase : std::uint8_t { Capture, Bubble };

using PlatformInput =
    std::variant<MouseDownEvent, MouseUpEvent, MouseMoveEvent, MouseExitEvent, ScrollWheelEvent>;

}  // namespace gui
