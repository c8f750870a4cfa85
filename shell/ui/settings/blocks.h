// The builders the settings pages draw their rows with: a block of rows in a bordered box, a
// card (a row with its own trailing controls) and a note paragraph outside the rows. Each is
// built afresh at every render with the theme's colours.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/div.h"
#include "gui/element.h"

namespace gui {
class App;
}

namespace shell::settings {

// A column with a 1 px border, corner radius 12 and the theme's background; every row but the
// last gets a 1 px bottom border, so rows are parted by single lines.
gui::AnyElement settings_block(std::vector<gui::AnyElement> rows, gui::App& app);
// The same block of rows made by the builders below (cards and paragraphs, which draw no border
// or background of their own): each row but the last draws the parting line as its own bottom
// border, with no box around it.
gui::AnyElement settings_block(std::vector<gui::Div> rows, gui::App& app);

// A row padded 16 by 12, items centred, 16 px between its parts: the label column (the title at
// 13/500, the description at 12 in the muted colour, 2 px apart) grows, then the controls. A div,
// so that a caller can give it an id.
gui::Div settings_card(gui::SharedString title, std::optional<gui::SharedString> description,
                       std::vector<gui::AnyElement> controls, gui::App& app);

// A paragraph of secondary text padded 16 by 12, 12 px on a 17 px line; a div, as the card.
gui::Div settings_section_box(gui::SharedString text, gui::App& app);

}  // namespace shell::settings
