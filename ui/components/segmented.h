// The row of mutually exclusive choices for small settings and modes: segments on a tinted
// track, the selected one with a background of its own. The selection is the caller's: the
// control shows `selected` and reports another index through `on_change`.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "gui/element.h"
#include "gui/function.h"
#include "gui/shared_string.h"
#include "gui/widgets/icon.h"
#include "ui/components/tooltip.h"

namespace ui::components::segmented {

struct Segment {
  std::optional<gui::SharedString> label;
  std::optional<tooltip::Tip> tip;  // with a tip the label is cut plainly, without its own tooltip
  std::optional<gui::widgets::IconName> icon;  // drawn before the label
  // An icon of the application's own assets ("icons/columns-2.svg"), drawn where `icon` would
  // be when `icon` is not set.
  std::optional<gui::SharedString> icon_path;
};

using ChangeHandler = std::shared_ptr<gui::Function<void(std::size_t, gui::Window&, gui::App&)>>;

template <class F>
ChangeHandler change_handler(F f) {
  return std::make_shared<gui::Function<void(std::size_t, gui::Window&, gui::App&)>>(std::move(f));
}

// Built anew at every render; the focus handle lives in per-element state under `id`.
struct SegmentedControl {
  gui::ElementId id;
  std::vector<Segment> segments;
  std::size_t selected = 0;  // at or past the end: none is selected
  ChangeHandler on_change;   // none: the control only shows
  bool compact = false;      // 24 px high, 9 px side padding, 12/16 text
  bool fill = false;         // the container's full width, shared equally
  bool wrap = false;         // segments flow onto further lines

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::components::segmented
