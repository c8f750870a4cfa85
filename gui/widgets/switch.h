// An on/off switch without a label: a click, space or enter (while focused) toggles it.
// The owner keeps the value: on_click gets the new value and the owner redraws with it.
#pragma once

#include <optional>
#include <utility>

#include "gui/element.h"
#include "gui/function.h"
#include "gui/window.h"

namespace gui::widgets {

class Switch {
 public:
  using ClickFn = Function<void(bool, Window&, App&)>;

  explicit Switch(ElementId id) : id_(std::move(id)) {}
  Switch&& checked(bool on) && {
    checked_ = on;
    return std::move(*this);
  }
  Switch&& disabled(bool on) && {
    disabled_ = on;
    return std::move(*this);
  }
  Switch&& on_click(ClickFn f) && {
    on_click_ = std::move(f);
    return std::move(*this);
  }

  AnyElement render(Window& window, App& app) &&;

 private:
  ElementId id_;
  bool checked_ = false;
  bool disabled_ = false;
  std::optional<ClickFn> on_click_;
};

}  // namespace gui::widgets
