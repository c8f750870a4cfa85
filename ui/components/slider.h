// The kit's control for one number within a range: a label, the value as text (a click on it
// opens a field for a typed number or sum), a reset button shown while the pointer is over the
// slider, and a track with a round thumb that follows drags, clicks and the arrow keys. The
// slider never keeps the value: every change goes to `on_change`, and the caller builds the
// slider again with the new value at its next render.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "gui/detail/block_pool.h"
#include "gui/div.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/function.h"
#include "gui/shared_string.h"
#include "gui/widgets/input.h"
#include "ui/component.h"
#include "ui/components/tooltip.h"

namespace ui::components::slider {

enum class TrackStyle : std::uint8_t {
  Temperature = 0,  // a blue to yellow gradient, no fill
  Tint = 1,         // a green to magenta gradient, no fill
  Plain = 2,        // a plain rail with a fill from the default (or the left end) to the value
};

// The caller's change callback: the new value, already snapped and clamped.
using ChangeHandler = std::shared_ptr<gui::Function<void(double, gui::Window&, gui::App&)>>;

template <class F>
ChangeHandler change_handler(F f) {
  // Callers make one per slider in every render: the shared block comes from gui's pool.
  using Fn = gui::Function<void(double, gui::Window&, gui::App&)>;
  return std::allocate_shared<Fn>(gui::detail::PoolAllocator<Fn>(), std::move(f));
}

// What one slider keeps between frames, an entity under the slider's id.
struct State {
  // The text input of the typed-value field, while it is open.
  std::optional<gui::Entity<gui::widgets::InputState>> editor;
  // Between a press on the track and the release of the left button.
  bool dragging = false;
  // Made when the slider first shows: the track's focus target (a tab stop), where the track
  // was last laid out, and the hover group of the slider's elements ("slider-<id>").
  gui::FocusHandle focus;
  SharedBoundsCell track_bounds;
  gui::SharedString group;
};

// The commit operation of one render (each render's `commit_value`), with copies of what it
// needs as they were then. Every change goes through it: the proposed value is snapped to the
// grid min + k * step (step > 0), clamped to the range and handed to `on_change` only when it
// differs from `value` by more than the double's epsilon.
struct Commit {
  ChangeHandler on_change;
  double min = 0, max = 0, step = 0, value = 0;
  // Asserts that the range is one (min <= max, no NaN); without assertions such a range
  // commits nothing.
  void operator()(double proposed, gui::Window& window, gui::App& app) const;
};
using SharedCommit = std::shared_ptr<const Commit>;

// What one render's handlers share, in one block that each of them holds by a single pointer,
// small enough to sit inside the handler itself: the render's commit operation, the slider's
// state, and the default and the decimals as they were then.
struct RenderShared {
  Commit commit;
  gui::Entity<State> state;
  double default_value = 0;
  std::uint16_t decimals = 0;
};
using SharedRender = std::shared_ptr<const RenderShared>;

// Built anew at every render. Callers set the id, label, value, range, default and step.
struct Slider {
  gui::ElementId id;
  gui::SharedString label;                // also the track's accessible name
  std::optional<gui::SharedString> unit;  // "%" shows 50 as "50 %"
  std::optional<tooltip::Tip> tip;        // the label's tooltip
  double value = 0;
  double min = 0;
  double max = 0;
  // What a reset and a double click restore; strictly inside the range it anchors the fill.
  double default_value = 0;
  double step = 0;  // the grid and the keyboard step; 0 or less: no grid
  std::uint16_t decimals = 0;
  ChangeHandler on_change;  // none: the slider changes nothing
  TrackStyle track_style = TrackStyle::Plain;

  // One element that renders the slider in its layout request and holds what it made.
  gui::AnyElement into_element() &&;
  gui::Div render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::components::slider
