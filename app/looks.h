// Small shared pieces of the photo application's views: the shown name of a built-in look,
// the colour of a colour label, and the row of buttons at the bottom of a sheet.
#pragma once

#include <cstdint>
#include <string_view>

#include "gui/color.h"
#include "gui/element.h"
#include "gui/shared_string.h"

namespace photo_app {

// The name of the built-in look `key` in the current language ("golden_hour" gives "Golden
// hour"); "Look" for any other key. Compared whole and byte for byte.
std::string_view look_label(std::string_view key);

// The colour of the colour label 0 (none) to 5 (purple), alpha 1. A label above 5 is a
// programming error and stops the program.
gui::Hsla label_colour_hsla(std::uint8_t label);

// A row, 8 px between its children: a "cancel" button labelled `cancel_label`, which closes
// the window's topmost sheet, then `confirm`.
gui::AnyElement sheet_buttons_row(gui::AnyElement confirm, gui::SharedString cancel_label);

}  // namespace photo_app
