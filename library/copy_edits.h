// The groups sheet's confirmation: copying the current photo's edits for a later paste,
// giving them at once to the other selected photos ("Matched edits"), or saving a look. UI
// thread only, inside an Editor update, after the sheet has closed.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "library/editor_state.h"
#include "library/host.h"
#include "settings/groups.h"

namespace photo_app::library {

// The develop groups copied and pasted by default: the first eleven, without the crop, the
// masks and the spots, which belong to one photo's framing and content.
inline constexpr std::array<settings::SettingsGroup, 11> kDevelopGroups = {
    settings::SettingsGroup::WhiteBalance, settings::SettingsGroup::Tone,
    settings::SettingsGroup::Presence,     settings::SettingsGroup::Curve,
    settings::SettingsGroup::Mixer,        settings::SettingsGroup::Grading,
    settings::SettingsGroup::Detail,       settings::SettingsGroup::Lens,
    settings::SettingsGroup::Transform,    settings::SettingsGroup::Effects,
    settings::SettingsGroup::Calibration};

// Copy: the Store's copied edits become the current photo's stored settings (the defaults when
// its row cannot be read) with `groups`. Sync: the groups of the current photo's stored
// settings onto each other selected photo, one change; the toast counts the others whose save
// did not fail, and nothing is shown when none changed. Save look: looks.h. Any purpose past
// SaveLook counts as SaveLook.
void confirm_groups(EditorState& editor, LibraryHost& host, GroupsSheet::Purpose purpose,
                    std::span<const settings::SettingsGroup> groups, std::string_view name);

}  // namespace photo_app::library
