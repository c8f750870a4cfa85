/*
 * Turns one-click controls and slider commits into changes of the develop settings. Each function
 * wraps a small change in a lambda and hands it to the shared edit functions, or passes the work
 * on to auto_tone, try_look or level_photo. Where a guide step is reported, that comes after the
 * edit call.
 */
#include "library/quick_fixes.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "library/crop.h"
#include "library/edits.h"
#include "library/looks.h"
#include "render/looks.h"

namespace photo_app::library {

std::pair<float, float> warmer_or_cooler(const settings::Settings& s, int direction) {
  // Only a negative direction cools; 0 counts as warmer. With the sliders in charge, a temperature
  // of 95 made warmer gives 100, not 105.
  const float step = direction < 0 ? -10.0f : 10.0f;
  if (const auto preset = white_balance_preset(s.white_balance)) {
    return {preset->first + step, preset->second};
  }
  return {std::clamp(s.temperature + step, -100.0f, 100.0f), s.tint};
}

void quick_fix(EditorState& editor, LibraryHost& host, QuickFix fix, std::string_view label) {
  if (fix == QuickFix::Auto) {
    auto_tone(editor, host);
    return;
  }
  edit_photos(editor, host, Edit{.label = std::string(label)}, [fix](catalog::PhotoEdits& e) {
    settings::Settings& s = e.settings;
    switch (fix) {
      case QuickFix::Brighter:
        // The step only goes up, so only the upper end needs a check: 4.8 becomes 5.0. Darker
        // mirrors this at the lower end.
        s.exposure = std::min(s.exposure + 0.33f, 5.0f);
        break;
      case QuickFix::Darker:
        s.exposure = std::max(s.exposure - 0.33f, -5.0f);
        break;
      case QuickFix::Warmer:
      case QuickFix::Cooler: {
        const auto [temperature, tint] = warmer_or_cooler(s, fix == QuickFix::Warmer ? 1 : -1);
        s.temperature = temperature;
        s.tint = tint;
        // The new pair lives in the sliders, so the mode has to leave the preset. If it stayed,
        // the next step would start from the preset's pair again and give the same result.
        s.white_balance = settings::WhiteBalance::Custom;
        break;
      }
      case QuickFix::Contrast:
        s.contrast = std::min(s.contrast + 15, 100.0f);
        break;
      case QuickFix::BlackWhite:
        // Each photo is flipped from its own state, so one colour and one black-and-white photo
        // swap rather than end up alike.
        s.black_white = !s.black_white;
        break;
      // Not reached, as Auto returned above; the case keeps the switch complete.
      case QuickFix::Auto:
        break;
    }
  });
}

void quick_edit(EditorState& editor, LibraryHost& host, QuickEdit edit) {
  switch (edit) {
    case QuickEdit::Shadows:
      edit_loaded_photo(editor, host, std::string(host.texts().brighten_shadows), "quick",
                        [](catalog::PhotoEdits& e) {
                          e.settings.shadows = std::min(e.settings.shadows + 35, 100.0f);
                          e.settings.highlights = std::max(e.settings.highlights - 10, -100.0f);
                        });
      return;
    case QuickEdit::Sky:
      // A look that is not found leaves the photo as it is.
      if (const auto look = render::builtin_look("bluer_sky")) try_look(editor, host, *look);
      return;
    case QuickEdit::Straighten:
      level_photo(editor, host);
      return;
  }
}

void toggle_remove_fringes(EditorState& editor, LibraryHost& host, bool shown) {
  edit_loaded_photo(editor, host, std::string(host.texts().remove_fringes), "fringes",
                    [shown](catalog::PhotoEdits& e) { e.settings.lens.remove_fringes = !shown; });
}

void set_treatment(EditorState& editor, LibraryHost& host, std::uint8_t index) {
  // Any index other than 1 means colour.
  const bool black_white = index == 1;
  edit_loaded_photo(
      editor, host, std::string(host.texts().colour_or_bw), "treatment",
      [black_white](catalog::PhotoEdits& e) { e.settings.black_white = black_white; });
  if (black_white) report_step(host, "bw");
}

void commit_slider(EditorState& editor, LibraryHost& host, std::string_view key,
                   std::string_view label, const SliderSetter& setter, float value) {
  // The setter is captured by reference, which relies on the change being run before this call
  // returns.
  edit_loaded_photo(editor, host, std::string(label), key,
                    [&setter, value](catalog::PhotoEdits& e) { setter(e.settings, value); });
  if (key == "exposure" || key == "shadows") report_step(host, "brighten");
}

void apply_auto_tone_results(EditorState& editor, LibraryHost& host,
                             std::vector<AutoToneResult> results, std::string_view label) {
  if (!editor.library || results.empty()) return;
  std::vector<std::int64_t> ids;
  std::unordered_map<std::int64_t, settings::Settings> computed;
  for (AutoToneResult& result : results) {
    // insert_or_assign reports true only for a new photo, so a repeated one is targeted once and
    // its last result wins: photos 7, 9, 7 give the targets 7, 9 with the third result's settings
    // for 7. The ids and the map are filled together, so the lookup with at() below finds every
    // listed target.
    if (computed.insert_or_assign(result.photo, std::move(result.settings)).second) {
      ids.push_back(result.photo);
    }
  }
  const bool changed = edit_photos_each(
      editor, host, Edit{.label = std::string(label), .targets = std::move(ids)},
      [&computed](std::int64_t photo, catalog::PhotoEdits& e) { e.settings = computed.at(photo); });
  if (changed) report_step(host, "auto");
}

}  // namespace photo_app::library
