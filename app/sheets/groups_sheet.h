// The settings groups sheet: which of the 14 groups of develop settings an operation carries,
// for copying the current photo's edits, giving them to the other selected photos, or saving
// them as a look under a name. Its confirm hands the chosen groups, in the order they were
// chosen, to the Editor. Nothing is stored while it is open. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/editor/editor.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/widgets/input.h"
#include "settings/groups.h"

namespace gui {
class Window;
}

namespace photo_app::editor::sheets {

inline constexpr float kGroupsSheetWidth = 480.0f;

enum class GroupsPurpose : std::uint8_t { Copy = 0, Match = 1, SaveLook = 2 };

struct GroupsSheet {
  std::vector<settings::SettingsGroup> chosen;  // no duplicates, in the order they were added
  gui::WeakEntity<Editor> editor;
  std::optional<gui::Entity<gui::widgets::InputState>> name_input;  // SaveLook only
  GroupsPurpose purpose = GroupsPurpose::Copy;

  gui::AnyElement render(gui::Window& window, gui::Context<GroupsSheet>& cx);
};

}  // namespace photo_app::editor::sheets
