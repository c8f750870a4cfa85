// Push buttons. A Button has a label and/or an icon, one of four looks, and runs on_click on
// a left click or, while focused, on space or enter; a disabled one is dimmed and inert.
// A DropdownButton opens a popup menu below itself on a left press (built afresh at each
// opening; keys, submenus and closing are the menu's), in an overlay whose element id is
// "dropdown-menu:" + the button's id.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "gui/div.h"
#include "gui/element.h"
#include "gui/function.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/menu.h"
#include "gui/window.h"

namespace gui::widgets {

enum class ButtonVariant : unsigned char {
  Primary,  // "primary.*" colours
  Plain,    // the background colour with a border (the default)
  Ghost,    // no fill until hovered
  Danger,   // "button.danger.*" colours
};

class Button {
 public:
  using ClickFn = Function<void(const ClickEvent&, Window&, App&)>;

  explicit Button(ElementId id) : id_(std::move(id)) {}
  Button&& label(std::string text) && {
    label_ = std::move(text);
    return std::move(*this);
  }
  Button&& icon(IconName name) && {
    icon_ = name;
    return std::move(*this);
  }
  Button&& variant(ButtonVariant v) && {
    variant_ = v;
    return std::move(*this);
  }
  Button&& disabled(bool on) && {
    disabled_ = on;
    return std::move(*this);
  }
  Button&& tooltip(std::string text) && {
    tooltip_ = std::move(text);
    return std::move(*this);
  }
  Button&& on_click(ClickFn f) && {
    on_click_ = std::move(f);
    return std::move(*this);
  }

  AnyElement render(Window& window, App& app) &&;

 private:
  friend class DropdownButton;
  Div build(App& app) &&;
  ElementId id_;
  std::string label_;
  std::optional<IconName> icon_;
  ButtonVariant variant_ = ButtonVariant::Plain;
  bool disabled_ = false;
  std::optional<std::string> tooltip_;
  std::optional<ClickFn> on_click_;
  bool chevron_ = false;  // a dropdown's trailing arrow
};

class DropdownButton {
 public:
  explicit DropdownButton(std::string id) : id_(std::move(id)) {}
  DropdownButton&& label(std::string text) && {
    label_ = std::move(text);
    return std::move(*this);
  }
  DropdownButton&& icon(IconName name) && {
    icon_ = name;
    return std::move(*this);
  }
  DropdownButton&& variant(ButtonVariant v) && {
    variant_ = v;
    return std::move(*this);
  }
  DropdownButton&& disabled(bool on) && {
    disabled_ = on;
    return std::move(*this);
  }
  DropdownButton&& tooltip(std::string text) && {
    tooltip_ = std::move(text);
    return std::move(*this);
  }
  // Runs each time the menu opens.
  DropdownButton&& dropdown_menu(PopupMenu::Builder build) && {
    build_ = std::move(build);
    return std::move(*this);
  }

  AnyElement render(Window& window, App& app) &&;

 private:
  std::string id_;
  std::string label_;
  std::optional<IconName> icon_;
  ButtonVariant variant_ = ButtonVariant::Ghost;
  bool disabled_ = false;
  std::optional<std::string> tooltip_;
  std::optional<PopupMenu::Builder> build_;
};

}  // namespace gui::widgets
