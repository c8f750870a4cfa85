// The kit's push button with a text label: four looks, three sizes, an optional icon before
// the label, a tooltip from its label and key binding, and one click action run by a click or
// by Enter or Space while it holds the keyboard focus. A press never moves the focus.
#pragma once

#include <cstdint>
#include <optional>

#include "gui/element.h"
#include "gui/shared_string.h"
#include "gui/widgets/icon.h"
#include "ui/component.h"
#include "ui/components/tooltip.h"

namespace ui::components::button {

enum class ButtonVariant : std::uint8_t { Primary = 0, Secondary = 1, Ghost = 2, Danger = 3 };
// Heights 28, 32 and 40 px.
enum class ButtonSize : std::uint8_t { Small = 0, Medium = 1, Large = 2 };

// Built anew at every render; the focus handle lives in per-element state under `id`.
struct Button {
  gui::ElementId id;
  gui::SharedString label;
  ButtonVariant variant = ButtonVariant::Secondary;
  ButtonSize size = ButtonSize::Medium;
  std::optional<gui::widgets::IconName> icon;
  std::optional<gui::SharedString> key_binding;  // shown in the tooltip's key chip
  tooltip::OptionalTip tooltip;
  WindowAction on_click;  // none: the button does nothing
  bool disabled = false;
  // Takes the container's width and may shrink, cutting the label with "…".
  bool full_width = false;
  // An icon of the application's own assets ("icons/bandage.svg"), drawn when `icon` is none.
  std::optional<gui::SharedString> icon_path;

  gui::AnyElement into_element() &&;
  gui::Div render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::components::button
