// The masks panel's controls of the selected mask: the chips that show its area, invert,
// duplicate and delete it, the controls of its shape (a circle's softness, or the brush that
// paints it), its amount and its thirteen local adjustments. Every change acts on the mask
// whose id was captured at render; a mask gone meanwhile changes nothing. UI thread only.
#pragma once

#include <vector>

#include "app/editor/editor.h"
#include "gui/element.h"
#include "library/editor_state.h"
#include "settings/settings.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::panels {

// The element id of a local adjustment slider's merge key is its own ("l-exposure"); exposure
// is shown as the stored value times this (−4..4 stops become −80..80).
inline constexpr float kLocalExposureScale = 20.0f;

// The controls in panel order, each an item of the panel's stack.
std::vector<gui::AnyElement> selected_mask_controls(const gui::WeakEntity<Editor>& editor,
                                                    const library::LoadedPhoto& photo,
                                                    const settings::Mask& mask, bool pro_names,
                                                    const ui::theme::AccentPalette& palette);

}  // namespace photo_app::editor::panels
