// The coach-mark tour: walks the user through parts of a window one step at a time. A step
// names its target by element id; views record where their targets were laid out in the
// app-wide TourTargets, and the tour looks the current one up at every render. While a step
// is shown the window is dimmed around the target, a ring marks it and a bubble beside it
// holds the counter, the step's title and text and the Skip, Back and Next (Done) buttons.
// The tour is an entity the hosting view renders as a child in every frame; it draws in the
// deferred layer above everything else. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/events.h"
#include "gui/focus.h"
#include "gui/geometry.h"
#include "gui/shared_string.h"

namespace gui {
class Window;
}

namespace ui::components::tour {

struct TourStep {
  gui::SharedString target;  // element id the target's bounds are recorded under
  gui::SharedString title;
  gui::SharedString text;
};

enum class TourOutcome : std::uint8_t {
  Finished = 0,  // past the last step, by the user or by itself
  Skipped = 1,   // "Skip tour" or escape
};

// Emitted by the tour entity when a tour ends.
struct TourEnded {
  TourOutcome outcome;
};

// The app global behind the tour's targets: the laid-out bounds of every target ever
// recorded, by window and element id, in the window's logical pixels. A write replaces the
// bounds of its key; nothing is removed. Writes happen while windows are laid out and never
// redraw anything (the map is shared, not the global's value): the tour checks its target
// again in every frame.
struct TourTargets {
  struct Key {
    std::uint64_t window = 0;
    std::string id;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
      return std::hash<std::string_view>{}(k.id) ^ (k.window * 0x9e3779b97f4a7c15ull);
    }
  };
  std::shared_ptr<std::unordered_map<Key, gui::Bounds<gui::Pixels>, KeyHash>> bounds =
      std::make_shared<std::unordered_map<Key, gui::Bounds<gui::Pixels>, KeyHash>>();
};

void record_tour_target(gui::App& app, const gui::Window& window, std::string_view id,
                        gui::Bounds<gui::Pixels> bounds);
std::optional<gui::Bounds<gui::Pixels>> tour_target_bounds(const gui::App& app,
                                                           const gui::Window& window,
                                                           std::string_view id);

// The bubble's top left corner beside `target` in a window of `viewport`: right of it, else
// left, else below, else above, then kept 8 px inside the window.
gui::Point<> place_bubble(gui::Bounds<gui::Pixels> target, gui::Size<gui::Pixels> viewport);

class Tour {
 public:
  explicit Tour(gui::Context<Tour>& cx);

  std::optional<std::size_t> current;  // the step shown; none while idle
  std::vector<TourStep> steps;
  gui::FocusHandle focus_handle;  // the overlay's: keys reach the tour while it holds focus
  std::optional<gui::WeakFocusHandle> previous_focus;  // given the focus back at the end
  std::uint8_t missed_frames = 0;                      // renders of this step without target bounds

  // Shows the first of `steps` and takes the keyboard focus; an empty list changes nothing.
  void start(std::vector<TourStep> steps, gui::Window& window, gui::Context<Tour>& cx);
  // Hides the tour, gives the focus back and emits TourEnded; nothing while idle.
  void end(TourOutcome outcome, gui::Window& window, gui::Context<Tour>& cx);
  // The next step, or the end (Finished) after the last.
  void next(gui::Window& window, gui::Context<Tour>& cx);
  // The step before; nothing on the first.
  void back(gui::Context<Tour>& cx);
  // "left" goes back, "right" and "enter" forward, "escape" skips; those four keys stop
  // there whatever they changed, every other key passes on.
  void on_key_down(const gui::KeyDownEvent& event, gui::Window& window, gui::Context<Tour>& cx);

  // Runs `change(Tour&, Context<Tour>&)` in an update of the tour while it exists; once it
  // has been released, nothing happens.
  template <class F>
  static void update_entity(const gui::WeakEntity<Tour>& tour, F&& change, gui::App& app) {
    (void)tour.update(app, std::forward<F>(change));
  }

  gui::AnyElement render(gui::Window& window, gui::Context<Tour>& cx);
};

}  // namespace ui::components::tour
