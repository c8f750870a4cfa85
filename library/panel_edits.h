// The develop panels' edits of the loaded photo: a colour mixer slider, the tone curve of the
// channel shown, a grading wheel and its luminance, a local adjustment slider of a mask, and a
// click on a history step or a snapshot. Each is the edit template on the loaded photo alone:
// what the control passes is written over the stored record, clamped, and a drag (calls with
// the same key less than 600 ms apart) is one undo step. UI thread only, inside Editor updates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/lists.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "settings/settings.h"

namespace photo_app::library {

// The colour mixer's slider kinds; any band past Luminance is the grey level ("bw_mix").
enum class MixerBand : std::uint8_t { Hue = 0, Saturation = 1, Luminance = 2, GreyLevel = 3 };

// A mask's local adjustment slider: its element id (also its merge key) and the field it sets.
struct LocalSlider {
  std::string_view id;
  float settings::Local::*field;
};
inline constexpr std::array<LocalSlider, 13> kLocalSliders{{
    {"l-exposure", &settings::Local::exposure},
    {"l-contrast", &settings::Local::contrast},
    {"l-highlights", &settings::Local::highlights},
    {"l-shadows", &settings::Local::shadows},
    {"l-whites", &settings::Local::whites},
    {"l-blacks", &settings::Local::blacks},
    {"l-temperature", &settings::Local::temperature},
    {"l-tint", &settings::Local::tint},
    {"l-saturation", &settings::Local::saturation},
    {"l-texture", &settings::Local::texture},
    {"l-clarity", &settings::Local::clarity},
    {"l-dehaze", &settings::Local::dehaze},
    {"l-sharpness", &settings::Local::sharpness},
}};
// The slider of that id, or none.
std::optional<LocalSlider> local_slider(std::string_view id);

// Colour `colour` (Reds 0 .. Magentas 7; others change nothing) of the band. The key is the
// slider kind's: "hue", "sat", "lum" or "bw".
void set_mixer_value(EditorState& editor, LibraryHost& host, std::string_view merge_key,
                     MixerBand band, std::uint8_t colour, float value);
// The point list of a curve channel: 1 red, 2 green, 3 blue, anything else rgb.
settings::PointList& curve_of(settings::ToneCurve& curve, std::uint8_t channel);
inline const settings::PointList& curve_of(const settings::ToneCurve& curve, std::uint8_t channel) {
  return curve_of(const_cast<settings::ToneCurve&>(curve), channel);
}
// A grading wheel: 0 shadows, 1 midtones, 2 highlights, anything else global.
settings::Wheel& wheel_of(settings::Grading& grading, std::uint8_t wheel);
inline const settings::Wheel& wheel_of(const settings::Grading& grading, std::uint8_t wheel) {
  return wheel_of(const_cast<settings::Grading&>(grading), wheel);
}
// The mixer's bands of a kind: hue, saturation, luminance, or the black-and-white mix.
settings::Bands& bands_of(settings::Settings& s, MixerBand band);
inline const settings::Bands& bands_of(const settings::Settings& s, MixerBand band) {
  return bands_of(const_cast<settings::Settings&>(s), band);
}
// The whole point list of the loaded photo's curve_channel (1 red, 2 green, 3 blue, else rgb).
void set_curve_points(EditorState& editor, LibraryHost& host, const settings::PointList& points);
// The wheel of the loaded photo's grading_wheel (0 shadows, 1 midtones, 2 highlights, else
// global).
void set_grading_wheel(EditorState& editor, LibraryHost& host, float hue, float saturation);
void set_grading_luminance(EditorState& editor, LibraryHost& host, float value);
// The slider's field of the first mask with the id; a mask deleted meanwhile changes nothing.
void set_mask_adjustment(EditorState& editor, LibraryHost& host, std::uint32_t mask,
                         const LocalSlider& slider, float value);
// The whole settings become the step's or the snapshot's: "Back to: {step}", "Version: {name}".
void restore_history_step(EditorState& editor, LibraryHost& host,
                          const catalog::HistoryEntry& step);
void restore_snapshot(EditorState& editor, LibraryHost& host, const catalog::Snapshot& snapshot);

}  // namespace photo_app::library
