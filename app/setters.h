// What the generic controls of the library view, the develop and masks panels and the
// preferences sheet change: plain functions that change a value the caller owns in place. The
// caller applies one to its current value and stores or saves the result. No setter clamps;
// the settings are clamped where they are sanitised.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "app/preferences.h"
#include "catalog/search.h"
#include "settings/settings.h"

namespace photo_app {

template <class Fn>
struct Setter {
  std::string_view id;  // the element id of the control
  Fn set;
};

// The library's filter chips: "f-all", "f-picked", "f-rejected", "f-three", "f-edited".
using FilterToggle = void (*)(catalog::PhotoQuery&);
std::span<const Setter<FilterToggle>> filter_chip_toggles();

// The develop sliders (one per row of the develop panel and the colour mixer). The exposure
// slider works in twentieths of a stop; the tint slider first pins the temperature to the white
// balance in force, then both switch the white balance to custom.
using SliderSetter = void (*)(settings::Settings&, float);
std::span<const Setter<SliderSetter>> develop_slider_setters();

// The masks panel's sliders of the selected mask's local adjustment, "l-exposure" (in
// twentieths) to "l-sharpness".
using LocalSliderSetter = void (*)(settings::Local&, float);
std::span<const Setter<LocalSliderSetter>> local_slider_setters();

// The preferences sheet's yes/no switches: "import-copy", "sidecars", "confirm-remove",
// "pro-names".
using SwitchSetter = void (*)(Preferences&, bool);
std::span<const Setter<SwitchSetter>> preference_switch_setters();

// The setter of the control `id` in one of the tables above.
template <class Fn>
std::optional<Fn> find_setter(std::span<const Setter<Fn>> table, std::string_view id) {
  for (const Setter<Fn>& s : table) {
    if (s.id == id) return s.set;
  }
  return std::nullopt;
}

// The preferences sheet's tab labels in the current language.
std::string_view library_tab_label();
std::string_view editing_tab_label();

}  // namespace photo_app
