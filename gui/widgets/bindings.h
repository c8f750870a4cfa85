// The actions of the component library's own keys and their bindings, in the key contexts
// its components carry: "Input" (a text input), "PopupMenu" (an open menu) and "Dialog" (the
// topmost dialog). Being deeper in the focus path than the app's contexts, these bindings win
// over the app's for the same keys while such a component has the focus; keys they leave
// unbound (ctrl-z) reach the app's bindings.
#pragma once

#include <vector>

#include "gui/action.h"
#include "gui/key_binding.h"

namespace input {
struct Left {};
struct Right {};
struct SelectLeft {};
struct SelectRight {};
struct WordLeft {};
struct WordRight {};
struct SelectWordLeft {};
struct SelectWordRight {};
struct Home {};
struct End {};
struct SelectToHome {};
struct SelectToEnd {};
struct Backspace {};
struct Delete {};
struct DeleteWordLeft {};
struct DeleteWordRight {};
struct SelectAll {};
struct Copy {};
struct Cut {};
struct Paste {};
// Enter, with ctrl held (the secondary enter) or shift held.
struct Enter {
  bool secondary = false;
  bool shift = false;
  friend bool operator==(const Enter&, const Enter&) = default;
};
}  // namespace input

namespace menu {
struct Cancel {};
struct Confirm {};
struct SelectNext {};
struct SelectPrevious {};
struct SelectFirst {};
struct SelectLast {};
struct OpenSubmenu {};
struct CloseSubmenu {};
}  // namespace menu

namespace dialog {
struct Cancel {};
struct Confirm {};
}  // namespace dialog

GUI_ACTION(input, Left, "Moves the caret one character left.");
GUI_ACTION(input, Right, "Moves the caret one character right.");
GUI_ACTION(input, SelectLeft, "Extends the selection one character left.");
GUI_ACTION(input, SelectRight, "Extends the selection one character right.");
GUI_ACTION(input, WordLeft, "Moves the caret to the start of the word.");
GUI_ACTION(input, WordRight, "Moves the caret to the end of the word.");
GUI_ACTION(input, SelectWordLeft, "Extends the selection to the start of the word.");
GUI_ACTION(input, SelectWordRight, "Extends the selection to the end of the word.");
GUI_ACTION(input, Home, "Moves the caret to the start.");
GUI_ACTION(input, End, "Moves the caret to the end.");
GUI_ACTION(input, SelectToHome, "Extends the selection to the start.");
GUI_ACTION(input, SelectToEnd, "Extends the selection to the end.");
GUI_ACTION(input, Backspace, "Deletes the selection or the character before the caret.");
GUI_ACTION(input, Delete, "Deletes the selection or the character after the caret.");
GUI_ACTION(input, DeleteWordLeft, "Deletes to the start of the word.");
GUI_ACTION(input, DeleteWordRight, "Deletes to the end of the word.");
GUI_ACTION(input, SelectAll, "Selects the whole text.");
GUI_ACTION(input, Copy, "Copies the selection.");
GUI_ACTION(input, Cut, "Cuts the selection.");
GUI_ACTION(input, Paste, "Pastes the clipboard's text.");
GUI_ACTION(input, Enter, "Confirms the text.");
GUI_ACTION(menu, Cancel, "Closes the menu, or the submenu it is in.");
GUI_ACTION(menu, Confirm, "Chooses the highlighted entry.");
GUI_ACTION(menu, SelectNext, "Highlights the next entry.");
GUI_ACTION(menu, SelectPrevious, "Highlights the previous entry.");
GUI_ACTION(menu, SelectFirst, "Highlights the first entry.");
GUI_ACTION(menu, SelectLast, "Highlights the last entry.");
GUI_ACTION(menu, OpenSubmenu, "Opens the highlighted submenu.");
GUI_ACTION(menu, CloseSubmenu, "Closes the submenu and goes back to its parent.");
GUI_ACTION(dialog, Cancel, "Dismisses the topmost dialog.");
GUI_ACTION(dialog, Confirm, "Confirms the topmost dialog.");

namespace gui::widgets {

// Every binding of the three contexts; widgets::init adds them to the app's keymap once.
std::vector<KeyBinding> default_bindings();

}  // namespace gui::widgets
