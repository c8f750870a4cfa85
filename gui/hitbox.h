// Hitboxes: the areas elements claim for the mouse in prepaint, top-down in paint order,
// and the window control areas of a frameless window.
#pragma once

#include <cstdint>

#include "gui/geometry.h"

namespace gui {

class Window;

enum class HitboxBehavior : std::uint8_t {
  Normal,
  // Hides everything beneath it from the mouse.
  BlockMouse,
  // Hides what is beneath from the mouse, except scroll wheel events.
  BlockMouseExceptScroll,
};

struct HitboxId {
  std::uint64_t value = 0;
  friend bool operator==(const HitboxId&, const HitboxId&) = default;
};

struct Hitbox {
  HitboxId id;
  Bounds<Pixels> bounds;  // already clipped to the content mask
  HitboxBehavior behavior = HitboxBehavior::Normal;
  bool is_hovered(const Window& window) const;
};

// A part of a frameless window that the windowing system acts on: pressing on Drag moves
// the window (a double press maximises), a click on the others minimises, maximises or closes.
enum class WindowControlArea : std::uint8_t { Drag, Minimize, Maximize, Close };

}  // namespace gui
