// Popup menus and context menus. A menu closes on a choice, Escape or a press outside it; an
// entry's action is dispatched with the focus back on the menu's action context (else where
// the focus was before the menu opened), so the handlers of that place run.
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
#include "gui/window.h"

namespace gui::widgets {

class PopupMenu {
 public:
  using ItemFn = Function<void(Window&, App&)>;
  using Builder = Function<PopupMenu(PopupMenu, Window&, App&)>;

  PopupMenu&& min_w(Pixels w) && { min_w_ = w; return std::move(*this); }
  PopupMenu&& action_context(FocusHandle h) && { context_ = std::move(h); return std::move(*this); }
  // Left out at the start and after another separator; a trailing one is not drawn.
  PopupMenu&& separator() && {
    if (!items_.empty() && !items_.back().separator) items_.push_back(Item{{}, false, true, std::nullopt, nullptr});
    return std::move(*this);
  }
  PopupMenu&& entry(std::string label, bool checked, BoxedAction action) && {
    items_.push_back(Item{std::move(label), checked, false, std::move(action), nullptr});
    return std::move(*this);
  }
  PopupMenu&& item(std::string label, ItemFn f) && {
    items_.push_back(Item{std::move(label), false, false, std::nullopt, std::make_shared<ItemFn>(std::move(f))});
    return std::move(*this);
  }

  struct Item {
    std::string label;
    bool checked = false;
    bool separator = false;
    std::optional<BoxedAction> action;
    std::shared_ptr<ItemFn> fn;
  };
  const std::vector<Item>& items() const { return items_; }
  const std::optional<FocusHandle>& context() const { return context_; }
  Pixels min_width() const { return min_w_; }

 private:
  Pixels min_w_ = 160;
  std::optional<FocusHandle> context_;
  std::vector<Item> items_;
};

// `child` inside an element `id` that opens the menu `build` makes (afresh at each opening)
// at the pointer on a right press. The open state is kept as "context-menu-" + id.
class ContextMenu {
 public:
  ContextMenu(std::string id, AnyElement child, PopupMenu::Builder build)
      : id_(std::move(id)), child_(std::move(child)), build_(std::make_shared<PopupMenu::Builder>(std::move(build))) {}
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
