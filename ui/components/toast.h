// The application's one transient notice: a line or a few lines in a dark card near the
// bottom of the main window, a close button and, optionally, one action ("Undo"). A new
// toast replaces the one on screen at once; an ordinary toast hides itself after 8 seconds,
// a sticky one (failures, warnings: alert icon and red border) stays until closed or
// replaced. UI thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "gui/element.h"
#include "gui/shared_string.h"
#include "ui/component.h"

namespace ui::components::toast {

struct ToastAction {
  gui::SharedString label;
  WindowAction run;
};

struct Toast {
  gui::SharedString message;  // shown in full, wrapping as needed
  std::optional<ToastAction> action;
  bool sticky = false;  // no auto-hide, alert look
};

// The app global behind the one toast slot: made by the first show_toast, never removed.
struct ToastState {
  std::uint64_t counter = 0;  // raised by every show_toast; names the latest toast
  std::optional<Toast> current;
};

// Shows `toast` at once in place of any other and redraws every window; an ordinary toast is
// hidden 8 s later unless a newer one has come by then.
void show_toast(Toast toast, gui::App& app);
// Hides the current toast, if there is one (and redraws only then).
void dismiss_toast(gui::App& app);
// The positioned, animated toast for the main window to add last to its root's children;
// nothing while there is no toast.
std::optional<gui::AnyElement> toast_view(gui::Window& window, gui::App& app);

// The appear animation's easing: the cubic Bézier from (0, 0) to (1, 1) through (0.2, 0) and
// (0, 1), solved for the time fraction `x` (clamped to 0..1) by exactly 24 bisections.
float ease_appear(float x);

}  // namespace ui::components::toast
