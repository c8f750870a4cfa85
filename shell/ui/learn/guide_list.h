// The learn panel's list: the side panel's search row, then the search hits, the empty state,
// or the "Start here" group (with its read count) followed by one group per section.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/entity.h"
#include "shell/core/learn.h"

namespace ui::theme {
struct AccentPalette;
}

namespace shell::learn {

class LearnPanel;

// Columns of the list's grids and whether its cards are narrow, from the panel's width.
struct ListColumns {
  std::uint16_t columns = 1;
  bool narrow = true;
};
ListColumns list_columns(bool full_page, float width);
// Columns of the "Start here" grid for a group of `count` guides.
std::uint16_t start_columns(bool full_page, float width, std::size_t count);

// A group's header: the title and, when given, a trailing element at the far end.
gui::AnyElement learn_section_header(std::string title, std::optional<gui::AnyElement> trailing,
                                     bool first, const ui::theme::AccentPalette& p);

// The list's element for `shown` (the hits when `searching`, else the whole `list` in group
// order); `list` is the panel's ordered list.
gui::AnyElement guide_list(LearnPanel& panel, const std::vector<const Guide*>& shown,
                           bool searching, const std::vector<Guide>& list, gui::Window& window,
                           gui::Context<LearnPanel>& cx);

}  // namespace shell::learn
