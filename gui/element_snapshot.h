// What tests read of an element after a frame: recorded while the window records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/accessibility.h"
#include "gui/color.h"
#include "gui/element.h"
#include "gui/geometry.h"
#include "gui/style.h"

namespace gui {

// An element with an id as the last frame drew it (recorded for tests).
struct ElementSnapshot {
  GlobalElementId id;
  Bounds<Pixels> bounds;
  std::optional<Background> background;
  Hsla border_color;
  Hsla text_color;
  std::vector<BoxShadow> shadows;
  float opacity = 1;
  bool visible = true;
  std::string text;  // the painted texts inside it, joined
  bool hovered = false;
  bool active = false;   // pressed (an element with an active style)
  bool focused = false;  // it tracks the focused handle
  Accessibility a11y;
};

}  // namespace gui
