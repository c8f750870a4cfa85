// The settings window's page body and the builders its pages share: the scrolling column with
// the page's title and blocks, a switch and a drop-down menu bound to one preference, the
// choice lists of the General page, and the General, Appearance, On-device models and About
// pages. Everything is built anew at each render from the preferences, the host and the page;
// every control changes preferences only through update_preferences.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/action.h"
#include "gui/element.h"
#include "gui/focus.h"
#include "gui/shared_string.h"
#include "shell/core/preferences.h"

namespace gui {
class App;
class Window;
template <class T>
class Context;
}  // namespace gui

// A menu choice of the settings window: `set` stores `value`. Dispatched to the window's root
// by the menu's entries, which carry actions. Internal to the window, so outside the shell's
// own commands; without from_json no key-binding file can make it.
namespace shell_settings {

struct ChoosePreference {
  void (*set)(shell::ShellPreferences&, std::uint64_t) = nullptr;
  std::uint64_t value = 0;
  bool operator==(const ChoosePreference&) const = default;
};

}  // namespace shell_settings

GUI_ACTION(shell_settings, ChoosePreference, "Stores one choice of a settings menu.");

namespace shell::settings {

using shell_settings::ChoosePreference;
class Settings;

// The focus handle of the open settings window's root, or none.
std::optional<gui::FocusHandle> settings_focus(gui::App& app);

// The body of the shown page: "settings-body", scrolling, a column of at most 640 px.
gui::AnyElement render_settings_body(const Settings& settings, bool compact, gui::Window& window,
                                     gui::App& app);

// Stores `value` in one field of the preferences.
using FlagSetter = void (*)(ShellPreferences&, bool);
using ChoiceSetter = void (*)(ShellPreferences&, std::uint64_t);

struct Choice {
  gui::SharedString label;
  std::uint64_t value = 0;
};
using ChoiceList = std::vector<Choice>;

// The language menu's choices: "Same as system" with the system language's own name (255),
// then the seven languages by their own names.
ChoiceList language_choices();
ChoiceList on_launch_choices();
ChoiceList recent_limit_choices();

// A switch with `id`, on when `on`; a toggle stores the new state through `set`.
gui::AnyElement preference_switch(gui::ElementId id, bool on, FlagSetter set);
using ChoiceMaker = ChoiceList (*)();
// The label of the choice of `current` in `choices`; empty when none matches.
std::string choice_label(const ChoiceList& choices, std::uint64_t current);
// choice_label(language_choices(), current), without making the list.
std::string language_label(std::uint64_t current);

// A button with `id` showing `shown` (the label of the choice of `current`); it opens a menu of
// the choices `make` gives, made when the menu is built, the current one checked; a choice is
// stored through `set`.
gui::AnyElement preference_menu(std::string id, std::string shown, ChoiceMaker make,
                                std::uint64_t current, ChoiceSetter set);

// One colour-scheme option, "appearance-" + `name`; highlighted when `value` is `current`.
gui::AnyElement appearance_option(std::uint8_t value, std::uint8_t current, std::string_view name,
                                  std::string label, std::string icon, gui::App& app);

// The text of a project address without the code host's and then the model hub's leading
// address (each removed while the text still starts with it).
std::string project_text(std::string_view source);

}  // namespace shell::settings
