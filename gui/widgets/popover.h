// A popover: a trigger element and a floating panel below it. A left press on the trigger
// opens the panel (a second press closes it); a press outside both, Escape, or the
// close handle the content builder gets close it. The open state is kept under the
// popover's element id, so the owner builds a new Popover value each render; the panel's
// element id is "popover" (under the popover's).
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "gui/element.h"
#include "gui/focus.h"
#include "gui/function.h"
#include "gui/overlay.h"
#include "gui/style.h"
#include "gui/styled.h"
#include "gui/window.h"

namespace gui::widgets {

namespace detail {
struct PopoverState {
  bool open = false;
  FocusHandle focus;
  std::optional<FocusHandle> previous;
};
}  // namespace detail

// Handed to the content builder: closes the popover it came from (focus goes back where it
// was before the popover opened).
class PopoverClose {
 public:
  explicit PopoverClose(Entity<detail::PopoverState> state) : state_(std::move(state)) {}
  void close(Window& window, App& app) const;
  void operator()(Window& window, App& app) const { close(window, app); }

 private:
  Entity<detail::PopoverState> state_;
};

// Styles apply to the panel (by default: "popover.background", a border, rounded corners).
class Popover : public Styled<Popover> {
 public:
  using TriggerFn = Function<AnyElement(bool open, Window&, App&)>;
  using ContentFn = Function<AnyElement(PopoverClose, Window&, App&)>;

  explicit Popover(ElementId id);
  // Built every render with whether the panel is open.
  Popover&& trigger(TriggerFn f) && {
    trigger_ = std::move(f);
    return std::move(*this);
  }
  // Built only while the panel is open.
  Popover&& content(ContentFn f) && {
    content_ = std::move(f);
    return std::move(*this);
  }
  // The panel's corner that meets the trigger: TopLeft (default) puts the panel below the
  // trigger, left edges aligned; TopRight aligns the right edges; the Bottom corners put it
  // above.
  Popover&& anchor(Corner c) && {
    anchor_ = c;
    return std::move(*this);
  }

  Style& style() { return style_; }
  AnyElement render(Window& window, App& app) &&;

 private:
  ElementId id_;
  std::optional<TriggerFn> trigger_;
  std::optional<ContentFn> content_;
  Corner anchor_ = Corner::TopLeft;
  Style style_;
};

inline Popover popover(ElementId id) {
  return Popover(std::move(id));
}

}  // namespace gui::widgets
