// One-click edits: the inspector's quick fixes on the target photos, the develop panel's quick
// row, the colour-fringe box and the colour or black-and-white choice on the open photo, the
// commit of a develop slider, and the results of automatic tone measured in the background.
// Each is the edit template; the open photo's edits carry their control's merge key. UI
// thread only, inside Editor updates.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "library/auto_tone.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "settings/settings.h"

namespace photo_app::library {

// The inspector's quick-fix buttons, in their order.
enum class QuickFix : std::uint8_t {
  Auto = 0,
  Brighter = 1,
  Darker = 2,
  Warmer = 3,
  Cooler = 4,
  Contrast = 5,
  BlackWhite = 6,
};

// The develop panel's quick row, in its order.
enum class QuickEdit : std::uint8_t { Shadows = 0, Sky = 1, Straighten = 2 };

// The temperature and tint after one step warmer (+1) or cooler (-1) from the photo's
// white-balance mode: a preset's own pair moved by 10, else the sliders moved by 10 within
// -100..100 with the tint kept.
std::pair<float, float> warmer_or_cooler(const settings::Settings& s, int direction);

// A quick-fix button with the text it showed (the history label); auto hands over to
// auto_tone. The fixes work on the target photos, each from its stored settings.
void quick_fix(EditorState& editor, LibraryHost& host, QuickFix fix, std::string_view label);

// A button of the quick row: shadows brightened ("Brighten shadows", key "quick"), the look
// "bluer_sky" tried, or the photo levelled.
void quick_edit(EditorState& editor, LibraryHost& host, QuickEdit edit);

// "Remove colour fringes" becomes the opposite of what the box showed (key "fringes").
void toggle_remove_fringes(EditorState& editor, LibraryHost& host, bool shown);

// The treatment choice: 0 colour, 1 black and white (key "treatment"). Marks the guide step
// "bw" for 1 whether or not anything changed.
void set_treatment(EditorState& editor, LibraryHost& host, std::uint8_t index);

// Writes a slider's value into the settings.
using SliderSetter = std::function<void(settings::Settings&, float)>;

// A develop slider's commit under its key and label; a drag is one undo step. Marks the guide
// step "brighten" for the keys "exposure" and "shadows" whether or not anything changed.
void commit_slider(EditorState& editor, LibraryHost& host, std::string_view key,
                   std::string_view label, const SliderSetter& setter, float value);

// Each listed photo takes its computed settings, as one change under `label` without a key;
// the guide step "auto" is marked when one changed. Sidecars and the open photo follow as after
// any edit.
void apply_auto_tone_results(EditorState& editor, LibraryHost& host,
                             std::vector<AutoToneResult> results, std::string_view label);

}  // namespace photo_app::library
