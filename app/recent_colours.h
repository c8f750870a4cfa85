// The photo application's pair behind the kit's RecentColourStore: the recent colours live in
// the shell part of the installed preferences.
#pragma once

#include "ui/recent_colours.h"

namespace gui {
class App;
}

namespace photo_app {

// The installed preferences' six slots; six empty slots when none is installed.
ui::RecentColours load_recent_colours(const gui::App& app);
// Replaces the slots in the installed preferences (the shell's defaults when none is) and
// installs the result through shell::set_preferences, which saves it.
void save_recent_colours(const ui::RecentColours& colours, gui::App& app);

// The store as shell::run installs it.
inline constexpr ui::RecentColourStore kRecentColourStore{&load_recent_colours,
                                                          &save_recent_colours};

}  // namespace photo_app
