// A horizontal row of items (toolbar buttons, chips) in whatever width the layout gives it.
// When the items do not all fit, items are hidden one by one in a fixed order until the rest
// fits, and a more button after the visible items opens a popover offering the hidden ones.
// Widths are known only after layout: the row measures its items and itself while the frame
// is prepared, keeps the numbers under its id, and uses them in the next render.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "gui/element.h"
#include "gui/function.h"
#include "gui/geometry.h"
#include "gui/widgets/popover.h"
#include "ui/components/menu.h"

namespace ui::components::overflow {

struct OverflowItem {
  gui::AnyElement element;
  // What the popover offers for the item while it is hidden, in a row without a builder.
  // An item with none stays in such a row for good.
  std::optional<menu::MenuEntry> menu_entry;
};

// For each item, by index, what the popover shows while that item is hidden.
using MenuBuilder =
    std::shared_ptr<gui::Function<std::vector<gui::AnyElement>(gui::Window&, gui::App&)>>;

template <class F>
MenuBuilder menu_builder(F f) {
  return std::make_shared<gui::Function<std::vector<gui::AnyElement>(gui::Window&, gui::App&)>>(
      std::move(f));
}

struct OverflowRow {
  gui::ElementId id;  // keys the measurements; "-group", "-more" and "-more-button" follow it
  std::vector<OverflowItem> items;
  float gap = 0;  // between items and before the more button
  // When set, the row may use the room from its left edge up to this window x coordinate.
  std::optional<float> right_limit;
  float reserved_width = 0;  // taken off the measured room
  // When set, every item may be hidden and the popover shows what this returns for them.
  MenuBuilder menu_builder;
  gui::AnyElement trailing;  // after the items, given the rest of the width
  bool occlude = false;      // the items block the mouse from what lies behind them
  // Items keep to the left and are hidden from the last; otherwise they keep to the right
  // and are hidden from the first.
  bool start_aligned = false;

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

// The measurements of one row, kept in per-element state under its id and shared with its
// measuring canvases. UI thread only; touched only inside the render and each prepaint.
struct Measure {
  std::vector<std::optional<float>> widths;  // by item index; absent until measured
  std::optional<float> available;            // the room the row may use
};

// The width the items need with the flagged ones hidden: the others' widths (0 while not
// measured) with a gap between each two, plus a gap and the 28 px more button when any is
// hidden. Only indexes both lists hold count.
float row_width(const std::vector<std::optional<float>>& widths, const std::vector<bool>& hidden,
                float gap);

// The prepaint of item `index`'s canvas: keeps the wrapper's width when it is new or moved
// by more than half a pixel, and asks `window` for another frame then.
void record_item_width(Measure& measure, std::size_t index, gui::Bounds<gui::Pixels> bounds,
                       gui::Window& window);

// The prepaint of the row's canvas: the room is the row's width, or the distance from its
// left edge to `right_limit`, less `reserved_width`; kept as record_item_width keeps widths.
void record_available_width(std::optional<float> right_limit, Measure& measure,
                            float reserved_width, gui::Bounds<gui::Pixels> bounds,
                            gui::Window& window);

// The popover content of a row without a builder: a menu of `entries`, each closing the
// popover through `close` before its own action runs.
gui::AnyElement overflow_menu_content(std::vector<menu::MenuEntry> entries,
                                      gui::widgets::PopoverClose close);

}  // namespace ui::components::overflow
