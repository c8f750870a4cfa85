// The application-level commands that do not depend on the document: each an action of the
// UI framework, so menus, key bindings and buttons dispatch the same command. Every unit action
// is built from any JSON value (the value is ignored); SetAppearance never is.
#pragma once

#include <cstdint>

#include "base/json/value.h"
#include "base/result.h"
#include "gui/action.h"
#include "gui/key_binding.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace shell {

// A unit action that accepts any JSON value and ignores it.
template <class A>
struct AnyJson {
  static base::Result<A, std::string> from_json(const base::json::Value&) { return A{}; }
};

struct CheckForUpdates : AnyJson<CheckForUpdates> {};
// The appearance byte: 0 System, 1 Light, 2 Dark. No from_json: key-binding files cannot make it.
struct SetAppearance {
  std::uint8_t appearance = 0;
  bool operator==(const SetAppearance&) const = default;
};
struct ContactSupport : AnyJson<ContactSupport> {};
struct CloseDocument : AnyJson<CloseDocument> {};
struct ToggleAiConnect : AnyJson<ToggleAiConnect> {};
struct AiConnectSettings : AnyJson<AiConnectSettings> {};
struct Quit : AnyJson<Quit> {};
struct ShowAll : AnyJson<ShowAll> {};
struct Minimize : AnyJson<Minimize> {};
struct ZoomWindow : AnyJson<ZoomWindow> {};
struct OpenSettings : AnyJson<OpenSettings> {};
struct About : AnyJson<About> {};
struct Hide : AnyJson<Hide> {};
struct HideOthers : AnyJson<HideOthers> {};

// The shell's global key bindings: "ctrl-," settings, "ctrl-w" close, "ctrl-q" quit.
std::vector<gui::KeyBinding> shell_key_bindings();

// Quit: the host's quit, deferred to the end of the current update.
void handle_quit(gui::App& app);
// SetAppearance: the appearance preference set through update_preferences.
void handle_set_appearance(const SetAppearance& action, gui::App& app);

}  // namespace shell

GUI_ACTION(shell, CheckForUpdates, "Checks for a newer version now.");
GUI_ACTION(shell, SetAppearance, "Sets the colour scheme.");
GUI_ACTION(shell, ContactSupport, "Opens a new e-mail to support.");
GUI_ACTION(shell, CloseDocument, "Closes the current document window.");
GUI_ACTION(shell, ToggleAiConnect, "Turns AI Connect on or off.");
GUI_ACTION(shell, AiConnectSettings, "Opens the settings on the AI Connect page.");
GUI_ACTION(shell, Quit, "Quits the application.");
GUI_ACTION(shell, ShowAll, "Shows all applications again.");
GUI_ACTION(shell, Minimize, "Minimises the window.");
GUI_ACTION(shell, ZoomWindow, "Zooms the window.");
GUI_ACTION(shell, OpenSettings, "Opens the settings window.");
GUI_ACTION(shell, About, "Shows the About box.");
GUI_ACTION(shell, Hide, "Hides the application.");
GUI_ACTION(shell, HideOthers, "Hides the other applications.");
