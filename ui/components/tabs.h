// The row of text tabs at the top of a side panel. As many tabs as fit the strip's width are
// shown; the rest move into a "More" drop-down at the end of the row, and the selected tab is
// always kept in view. Driven by presses, by the arrow, Home and End keys while the strip has
// the focus, and through the drop-down. Built anew at every render; the width the strip had
// at its last layout is kept under its id and decides what the next render shows.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "gui/element.h"
#include "gui/function.h"
#include "gui/shared_string.h"

namespace ui::components::tabs {

using SelectFn = std::shared_ptr<gui::Function<void(std::size_t, gui::Window&, gui::App&)>>;

template <class F>
SelectFn select_fn(F f) {
  return std::make_shared<gui::Function<void(std::size_t, gui::Window&, gui::App&)>>(std::move(f));
}

struct PanelTabs {
  std::vector<gui::SharedString> tabs;
  // A description per tab, by index; the list may be shorter than `tabs`.
  std::vector<std::optional<gui::SharedString>> tips;
  gui::ElementId id;         // "<id>-more" is the drop-down
  std::size_t selected = 0;  // at or past the count: none
  SelectFn on_select;        // none: picking changes nothing

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

// Which tabs show, by index, given their widths, the room the More control takes, the strip's
// room (none before its first layout: all show) and the selected tab. Tabs are taken in order
// up to the first that does not fit beside the More control; a selected tab left out is put
// back, and the visible tabs after it are taken out from the right until the row fits again.
std::vector<bool> visible_tabs(const std::vector<float>& widths, float more,
                               std::optional<float> room, std::size_t selected);

}  // namespace ui::components::tabs
