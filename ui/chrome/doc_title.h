// The open document's name in the title bar: a small coloured chip with a white icon, the
// title fitted into 260 px, and an optional detail text after it. Display only; keeps no state.
#pragma once

#include <optional>

#include "gui/color.h"
#include "gui/element.h"
#include "gui/shared_string.h"
#include "gui/widgets/icon.h"

namespace ui::chrome {

struct DocTitle {
  gui::SharedString title;
  std::optional<gui::SharedString> detail;
  gui::Hsla color;  // the chip's background
  gui::widgets::IconName icon = gui::widgets::IconName::Aperture;

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::chrome
