// The first-run welcome sheet over the start screen: how the user wants to start (the simple
// way with a short tour, or the advanced mode), with the interface language and the colour
// scheme beside it. Language and scheme apply the moment they are chosen; the experience
// choice lives in the start screen until Start. The builder keeps no state of its own.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/color.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/function.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace shell {
class StartContent;
}

namespace shell::home::view {
class StartScreen;
}

namespace shell::welcome {

// Called with the chosen flag: the experience card (true: "pro"), or how the sheet ended
// (true: Start, false: Skip).
using FlagCallback = std::shared_ptr<gui::Function<void(bool, gui::Window&, gui::App&)>>;

struct WelcomeInputs {
  std::string app_name;
  std::string craft;
  std::string app_icon;  // an icon asset path ("icons/aperture.svg")
  gui::Hsla app_colour;
  bool advanced = false;  // the card shown selected: false "new", true "pro"
  FlagCallback on_choose;
  FlagCallback on_finish;
};

// One entry of the language menu: its label and the preference value it stores (0 to 6 a
// language, 255 follow the system).
struct LanguageChoice {
  std::string label;
  std::uint8_t value = 0;
};

// "Same as system (…)" with the system language's own name, then the seven languages by
// their own names; asked of the system afresh at each call.
std::vector<LanguageChoice> language_choices();

// The overlay "welcome": the scrim over the whole parent and the sheet in its middle.
gui::AnyElement welcome_sheet(WelcomeInputs in, gui::Window& window, gui::App& app);

// One experience card, `id` "new" or "pro": a checkable option that calls `choose` when
// clicked or activated from the keyboard.
gui::AnyElement welcome_choice_card(std::string id, std::string icon, std::string title,
                                    std::string description, bool selected,
                                    const FlagCallback& choose, bool value, gui::Window& window,
                                    gui::App& app);

// Store one preference field through the shared preferences.
void set_language_pref(std::uint8_t language, gui::App& app);
// Segment 0 System, 1 Light, 2 Dark; any higher index counts as Dark.
void set_appearance_pref(std::size_t segment, gui::App& app);

// The start screen's welcome child: the sheet while the user has not been welcomed and the
// content wants a welcome, else nothing. Its callbacks hold the screen.
std::vector<gui::AnyElement> welcome_child(const home::view::StartScreen& screen,
                                           const StartContent& content, gui::Window& window,
                                           gui::Context<home::view::StartScreen>& cx);

// Start (`start`) or Skip: stores welcomed (and, with Start, the chosen advanced flag), then
// starts the start screen's tour after Start with the simple choice, else focuses the screen.
void finish_welcome(bool start, home::view::StartScreen& screen, gui::Window& window,
                    gui::Context<home::view::StartScreen>& cx);

}  // namespace shell::welcome
