/*
 * Connects the ids of chips, sliders and switches to small functions that each write into a value
 * passed by reference. Constant tables hold the pairs, the accessors at the end hand them out as
 * spans, and find_setter() searches one of them by id. The lambdas capture nothing, which lets
 * them convert to plain function pointers; a toggle therefore reads its present state from the
 * value it is given.
 */
#include "app/setters.h"

#include <array>

#include "ui/texts/texts.h"

namespace photo_app {
namespace {

using catalog::FlagFilter;
using catalog::PhotoQuery;
using settings::Local;
using settings::Settings;
using settings::WhiteBalance;

// Ids must be unique within a table, since find_setter() returns the first match. Chips on
// different fields combine: "f-picked" and then "f-three" leave flag at Picked and min_rating at
// 3. "f-three" raises a minimum of 2 to 3, and clears one of 3 or more to 0.
constexpr std::array<Setter<FilterToggle>, 5> kFilterChips{{
    {"f-all",
     [](PhotoQuery& q) {
       // Besides the fields the other chips change, this also resets label, which none of them
       // touches. Other fields of the query keep their values.
       q.edited = false;
       q.flag = FlagFilter::Any;
       q.label = 255;
       q.min_rating = 0;
     }},
    {"f-picked",
     [](PhotoQuery& q) {
       // Picked and Rejected share one field, so choosing one replaces the other: from Rejected,
       // the first press gives Picked and the second gives Any.
       q.flag = q.flag == FlagFilter::Picked ? FlagFilter::Any : FlagFilter::Picked;
     }},
    {"f-rejected",
     [](PhotoQuery& q) {
       q.flag = q.flag == FlagFilter::Rejected ? FlagFilter::Any : FlagFilter::Rejected;
     }},
    {"f-three", [](PhotoQuery& q) { q.min_rating = q.min_rating < 3 ? 3 : 0; }},
    {"f-edited", [](PhotoQuery& q) { q.edited = !q.edited; }},
}};

// The temperature a white-balance preset stands for, for the tint slider to keep; none for the
// choices whose temperature is the stored one (auto and custom).
std::optional<float> preset_temperature(WhiteBalance wb) {
  switch (wb) {
    case WhiteBalance::AsShot:
      // An optional holding 0 still counts as having a value, so for AsShot the tint slider does
      // write a temperature of 0 instead of keeping the stored one.
      return 0.0f;
    case WhiteBalance::Daylight:
      return 4.0f;
    case WhiteBalance::Cloudy:
      return 12.0f;
    case WhiteBalance::Shade:
      return 22.0f;
    case WhiteBalance::Tungsten:
      return -45.0f;
    case WhiteBalance::Fluorescent:
      return -30.0f;
    case WhiteBalance::Flash:
      return 8.0f;
    case WhiteBalance::Auto:
    case WhiteBalance::Custom:
      return std::nullopt;
  }
  // Reached only if wb holds a value outside the named ones; the stored temperature is then kept,
  // as for Custom.
  return std::nullopt;
}

// `field` is pasted after "s.", so it can be a nested path such as curve.highlights.
#define ZV_SLIDER(id, field)                      \
  {                                               \
    id, [](Settings& s, float v) { s.field = v; } \
  }

// Most rows store the slider's value unchanged. Exposure divides by 20, so 30 on the slider is
// stored as 1.5; code that shows the stored value on the slider has to multiply by 20.
constexpr std::array<Setter<SliderSetter>, 50> kDevelopSliders{{
    {"temperature",
     [](Settings& s, float v) {
       s.white_balance = WhiteBalance::Custom;
       s.temperature = v;
     }},
    {"tint",
     [](Settings& s, float v) {
       // Must run before white_balance becomes Custom, after which the preset can no longer be
       // looked up. With Cloudy in force, moving tint to 5 stores temperature 12, Custom and tint
       // 5; the next move finds Custom and leaves the 12 alone.
       if (auto t = preset_temperature(s.white_balance)) s.temperature = *t;
       s.white_balance = WhiteBalance::Custom;
       s.tint = v;
     }},
    {"exposure", [](Settings& s, float v) { s.exposure = v / 20; }},
    ZV_SLIDER("contrast", contrast),
    ZV_SLIDER("highlights", highlights),
    ZV_SLIDER("shadows", shadows),
    ZV_SLIDER("whites", whites),
    ZV_SLIDER("blacks", blacks),
    ZV_SLIDER("texture", texture),
    ZV_SLIDER("clarity", clarity),
    ZV_SLIDER("dehaze", dehaze),
    ZV_SLIDER("vibrance", vibrance),
    ZV_SLIDER("saturation", saturation),
    ZV_SLIDER("p-high", curve.highlights),
    ZV_SLIDER("p-lights", curve.lights),
    ZV_SLIDER("p-darks", curve.darks),
    ZV_SLIDER("p-shadows", curve.shadows),
    ZV_SLIDER("blending", grading.blending),
    ZV_SLIDER("balance", grading.balance),
    ZV_SLIDER("cal-shadow", calibration.shadow_tint),
    ZV_SLIDER("cal-red-h", calibration.red_hue),
    ZV_SLIDER("cal-red-s", calibration.red_saturation),
    ZV_SLIDER("cal-green-h", calibration.green_hue),
    ZV_SLIDER("cal-green-s", calibration.green_saturation),
    ZV_SLIDER("cal-blue-h", calibration.blue_hue),
    ZV_SLIDER("cal-blue-s", calibration.blue_saturation),
    ZV_SLIDER("sharpen", detail.sharpen),
    ZV_SLIDER("radius", detail.radius),
    ZV_SLIDER("masking", detail.masking),
    ZV_SLIDER("noise", detail.noise),
    ZV_SLIDER("color-noise", detail.color_noise),
    ZV_SLIDER("purple", lens.purple),
    ZV_SLIDER("green", lens.green),
    ZV_SLIDER("distortion", lens.distortion),
    ZV_SLIDER("lens-vig", lens.vignette),
    ZV_SLIDER("lens-vig-mid", lens.vignette_midpoint),
    ZV_SLIDER("vertical", transform.vertical),
    ZV_SLIDER("horizontal", transform.horizontal),
    ZV_SLIDER("t-rotate", transform.rotate),
    ZV_SLIDER("aspect", transform.aspect),
    ZV_SLIDER("scale", transform.scale),
    ZV_SLIDER("offset-x", transform.x),
    ZV_SLIDER("offset-y", transform.y),
    ZV_SLIDER("vignette", effects.vignette),
    ZV_SLIDER("vig-mid", effects.midpoint),
    ZV_SLIDER("vig-round", effects.roundness),
    ZV_SLIDER("vig-feather", effects.feather),
    ZV_SLIDER("grain", effects.grain),
    ZV_SLIDER("grain-size", effects.grain_size),
    ZV_SLIDER("grain-rough", effects.roughness),
}};

#undef ZV_SLIDER
// The counterpart of ZV_SLIDER for settings::Local; the function pointer types differ, so one
// macro cannot serve both tables.
#define ZV_LOCAL(id, field)                    \
  {                                            \
    id, [](Local& l, float v) { l.field = v; } \
  }

// Temperature and tint are plain writes here, with no white-balance preset to pin first.
// "l-exposure" is scaled like the global slider: 10 is stored as 0.5.
constexpr std::array<Setter<LocalSliderSetter>, 13> kLocalSliders{{
    {"l-exposure", [](Local& l, float v) { l.exposure = v / 20; }},
    ZV_LOCAL("l-contrast", contrast),
    ZV_LOCAL("l-highlights", highlights),
    ZV_LOCAL("l-shadows", shadows),
    ZV_LOCAL("l-whites", whites),
    ZV_LOCAL("l-blacks", blacks),
    ZV_LOCAL("l-temperature", temperature),
    ZV_LOCAL("l-tint", tint),
    ZV_LOCAL("l-saturation", saturation),
    ZV_LOCAL("l-texture", texture),
    ZV_LOCAL("l-clarity", clarity),
    ZV_LOCAL("l-dehaze", dehaze),
    ZV_LOCAL("l-sharpness", sharpness),
}};

#undef ZV_LOCAL

// Switches take the new state instead of flipping the old one, so applying the same call twice
// changes nothing more, unlike the filter chips.
constexpr std::array<Setter<SwitchSetter>, 4> kSwitches{{
    {"import-copy", [](Preferences& p, bool on) { p.import_copy = on; }},
    {"sidecars", [](Preferences& p, bool on) { p.sidecars = on; }},
    {"confirm-remove", [](Preferences& p, bool on) { p.confirm_remove = on; }},
    {"pro-names", [](Preferences& p, bool on) { p.pro_names = on; }},
}};

}  // namespace

// The spans point at constant arrays that live as long as the program, so callers may keep them.
std::span<const Setter<FilterToggle>> filter_chip_toggles() {
  return kFilterChips;
}
std::span<const Setter<SliderSetter>> develop_slider_setters() {
  return kDevelopSliders;
}
std::span<const Setter<LocalSliderSetter>> local_slider_setters() {
  return kLocalSliders;
}
std::span<const Setter<SwitchSetter>> preference_switch_setters() {
  return kSwitches;
}

// Read anew at each call, so a label kept by the caller does not follow a later language change.
std::string_view library_tab_label() {
  return ui::texts::texts().tab_library;
}
std::string_view editing_tab_label() {
  return ui::texts::texts().tab_editing;
}

}  // namespace photo_app
