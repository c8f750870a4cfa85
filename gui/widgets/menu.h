// Popup menus and context menus. A popup menu is an entity made by PopupMenu::build from a
// builder; its host shows it (in a deferred, anchored overlay) until it emits MenuDismissed.
// It closes on a choice, Escape or a press outside it. A chosen entry's action is dispatched
// with the focus back on the menu's action context (else where the focus was before the menu
// opened), so the handlers of that place run. Submenus open on hover, a click, enter or the
// right arrow, and close on the left arrow or Escape; their entries dispatch from the same
// context as the menu they hang from. Keys come from the "PopupMenu" context's bindings.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/action.h"
#include "gui/element.h"
#include "gui/focus.h"
#include "gui/function.h"
#include "gui/overlay.h"
#include "gui/subscription.h"
#include "gui/window.h"

namespace gui::widgets {

// Emitted by a PopupMenu entity when it closes (after a choice, Escape or a press outside).
struct MenuDismissed {};

class PopupMenu {
 public:
  using ItemFn = Function<void(Window&, App&)>;
  using Builder = Function<PopupMenu(PopupMenu, Window&, App&)>;

  // Runs `build(PopupMenu, Window&, App&)` and makes the menu; the focus moves into it.
  static Entity<PopupMenu> build(Window& window, App& app, Builder build);

  // Each builder hands back the menu by value, so that `m = std::move(m).entry(..)` in a loop
  // assigns a new value rather than moving the menu onto itself.
  PopupMenu min_w(Pixels w) && {
    min_w_ = w;
    return std::move(*this);
  }
  PopupMenu action_context(FocusHandle h) && {
    context_ = std::move(h);
    return std::move(*this);
  }
  // Left out at the start and after another separator.
  PopupMenu separator() && {
    if (!items_.empty() && !items_.back().separator) {
      Item it;
      it.separator = true;
      items_.push_back(std::move(it));
    }
    return std::move(*this);
  }
  // An entry that opens the menu `build` makes (afresh at each opening) beside it.
  PopupMenu submenu(std::string label, Builder build) && {
    Item it;
    it.label = std::move(label);
    it.submenu = std::make_shared<Builder>(std::move(build));
    items_.push_back(std::move(it));
    return std::move(*this);
  }
  PopupMenu entry(std::string label, bool checked, BoxedAction action) && {
    Item it;
    it.label = std::move(label);
    it.checked = checked;
    it.action = std::move(action);
    items_.push_back(std::move(it));
    return std::move(*this);
  }
  PopupMenu item(std::string label, ItemFn f) && {
    Item it;
    it.label = std::move(label);
    it.fn = std::make_shared<ItemFn>(std::move(f));
    items_.push_back(std::move(it));
    return std::move(*this);
  }

  struct Item {
    std::string label;
    bool checked = false;
    bool separator = false;
    std::optional<BoxedAction> action;
    std::shared_ptr<ItemFn> fn;
    std::shared_ptr<Builder> submenu;
  };
  const std::vector<Item>& items() const { return items_; }
  const std::optional<FocusHandle>& context() const { return context_; }
  Pixels min_width() const { return min_w_; }

  // While open.
  const FocusHandle& focus_handle() const { return focus_; }
  // The entry keys act on (-1: none).
  int highlighted() const { return highlighted_; }
  std::optional<Entity<PopupMenu>> open_submenu() const {
    return sub_ ? std::optional<Entity<PopupMenu>>(sub_->menu) : std::nullopt;
  }

  AnyElement render(Window& window, Context<PopupMenu>& cx);

 private:
  friend struct MenuOps;
  struct Open {
    int index = -1;
    Entity<PopupMenu> menu;
    Subscription dismissed;
    Point<> at;
    Corner corner = Corner::TopLeft;
  };

  Pixels min_w_ = 160;
  std::optional<FocusHandle> context_;
  std::vector<Item> items_;

  FocusHandle focus_ = FocusHandle::create();
  // Where the focus was before the outermost menu opened.
  std::optional<FocusHandle> return_focus_;
  int highlighted_ = -1;
  std::optional<Open> sub_;
  std::optional<WeakEntity<PopupMenu>> parent_;
  // The entries' bounds of the last layout, to place submenus beside them.
  std::shared_ptr<std::vector<Bounds<Pixels>>> rows_ =
      std::make_shared<std::vector<Bounds<Pixels>>>();
  bool dismissed_ = false;
};

// `child` inside an element `id` that opens the menu `build` makes (afresh at each opening)
// at the pointer on a right press. The open state is kept as "context-menu-" + id; the
// overlay's element id is "context-menu".
class ContextMenu {
 public:
  ContextMenu(std::string id, AnyElement child, PopupMenu::Builder build)
      : id_(std::move(id)),
        child_(std::move(child)),
        build_(std::make_shared<PopupMenu::Builder>(std::move(build))) {}
  AnyElement render(Window& window, App& app) &&;

 private:
  std::string id_;
  AnyElement child_;
  std::shared_ptr<PopupMenu::Builder> build_;
};

inline ContextMenu context_menu(std::string id, AnyElement child, PopupMenu::Builder build) {
  return ContextMenu(std::move(id), std::move(child), std::move(build));
}

}  // namespace gui::widgets
