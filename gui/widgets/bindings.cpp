/*
 * Prepares an app for the widgets: their globals and their default keys. default_bindings turns
 * three tables of keystroke texts and actions into one list, each entry tied to its table's key
 * context, and init hands that list to the app. Calling init again is harmless to existing state,
 * since each global is set only when absent.
 */
#include "gui/widgets/bindings.h"

#include <utility>

#include "gui/app.h"
#include "gui/executor.h"
#include "gui/widgets/app_menus.h"
#include "gui/widgets/init.h"
#include "gui/widgets/theme.h"

namespace gui::widgets {
namespace {

// Marks an app whose keymap holds the bindings below, so that init adds them once.
struct Installed {};

}  // namespace

std::vector<KeyBinding> default_bindings() {
  // The flags of input::Enter are secondary, then shift, so "ctrl-enter" carries {true, false}.
  const std::pair<const char*, BoxedAction> in_input[] = {
      {"left", input::Left{}},
      {"right", input::Right{}},
      {"shift-left", input::SelectLeft{}},
      {"shift-right", input::SelectRight{}},
      {"ctrl-left", input::WordLeft{}},
      {"ctrl-right", input::WordRight{}},
      {"ctrl-shift-left", input::SelectWordLeft{}},
      {"ctrl-shift-right", input::SelectWordRight{}},
      {"home", input::Home{}},
      {"end", input::End{}},
      {"shift-home", input::SelectToHome{}},
      {"shift-end", input::SelectToEnd{}},
      {"backspace", input::Backspace{}},
      {"shift-backspace", input::Backspace{}},
      {"delete", input::Delete{}},
      {"ctrl-backspace", input::DeleteWordLeft{}},
      {"ctrl-delete", input::DeleteWordRight{}},
      {"ctrl-a", input::SelectAll{}},
      {"ctrl-c", input::Copy{}},
      {"ctrl-x", input::Cut{}},
      {"ctrl-v", input::Paste{}},
      {"enter", input::Enter{false, false}},
      {"ctrl-enter", input::Enter{true, false}},
      {"shift-enter", input::Enter{false, true}},
      {"ctrl-shift-enter", input::Enter{true, true}},
  };
  // Keys may repeat between tables because the context separates them: "enter" is menu::Confirm
  // here and input::Enter in "Input".
  const std::pair<const char*, BoxedAction> in_menu[] = {
      {"escape", menu::Cancel{}},
      {"enter", menu::Confirm{}},
      {"down", menu::SelectNext{}},
      {"up", menu::SelectPrevious{}},
      {"home", menu::SelectFirst{}},
      {"end", menu::SelectLast{}},
      {"right", menu::OpenSubmenu{}},
      {"left", menu::CloseSubmenu{}},
      // Tab steps through the entries instead of taking the focus out of an open menu.
      {"tab", menu::SelectNext{}},
      {"shift-tab", menu::SelectPrevious{}},
  };
  const std::pair<const char*, BoxedAction> in_dialog[] = {
      {"escape", dialog::Cancel{}},
      {"enter", dialog::Confirm{}},
  };
  std::vector<KeyBinding> out;
  // Generic because the tables are arrays of different lengths, hence of different types.
  auto add = [&](const auto& table, const char* context) {
    for (const auto& [keys, action] : table) {
      auto b = KeyBinding::parse(keys, action, context);
      // The texts are literals of this file; one that does not parse is a bug here.
      if (!b) detail::fatal("a widgets key binding does not parse");
      out.push_back(std::move(*b));
    }
  };
  add(in_input, "Input");
  add(in_menu, "PopupMenu");
  add(in_dialog, "Dialog");
  return out;
}

void init(App& app) {
  // A theme the app set before init is kept.
  if (!app.has_global<Theme>()) app.set_global(Theme{});
  if (!app.has_global<AppMenus>()) app.set_global(AppMenus{});
  // Tested on its own marker, not on Theme or AppMenus: an app that set those itself still gets
  // the bindings.
  if (app.has_global<Installed>()) return;
  app.set_global(Installed{});
  app.bind_keys(default_bindings());
}

}  // namespace gui::widgets
