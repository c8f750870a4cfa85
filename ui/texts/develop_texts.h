// The texts of the develop panel: its buttons, sections, slider names and descriptions, light
// sources, curve channels, mixer bands and grading ranges. One record per language, reached
// from each language's Texts.
#pragma once

#include <array>
#include <string_view>

namespace ui::texts {

// A control with two names: the plain one, the professional one, and what it does.
struct SliderNames {
  std::string_view plain;
  std::string_view pro;
  std::string_view description;
};

// The slider rows of the develop panel, in the order of the panel's row table (Light, Colour,
// Tone curve, Grading, Detail, Effects, Lens, Perspective, Camera colours).
inline constexpr std::size_t kDevelopRows = 50;

struct DevelopTexts {
  std::string_view auto_tip;   // "Sets brightness, contrast, highlights and shadows ..."
  std::string_view reset_tip;  // "Takes every edit off; the photo looks as it was taken."
  std::string_view sec_light;
  std::string_view sec_colour;
  std::string_view sec_detail;
  std::string_view sec_effects;
  std::string_view sec_lens;
  std::string_view sec_transform;
  std::string_view sec_calibration;
  std::string_view fringes_tip;    // "Fixes the coloured edges a lens adds near the corners."
  std::string_view fringes_alias;  // "Remove chromatic aberration"
  std::string_view level_tip;      // "Finds the horizon or the upright lines ..."
  std::string_view light_trigger;  // "Light: {name}"
  // As taken, Automatic, Daylight, Cloudy, Shade, Light bulbs, Fluorescent tubes, Flash,
  // Your own: the white balance kinds in their stored order.
  std::array<std::string_view, 9> white_balance;
  std::array<std::string_view, 4> curve_channels;  // All, Red, Green, Blue
  std::string_view curve_hint;
  // A control's plain and professional names, without a description of its own.
  struct NamePair {
    std::string_view plain;
    std::string_view pro;
  };

  // Reds, Oranges, Yellows, Greens, Aquas, Blues, Purples, Magentas.
  std::array<std::string_view, 8> bands;
  // Hue, saturation, luminance, grey level; they share mixer_description.
  std::array<NamePair, 4> mixer_kinds;
  std::string_view mixer_description;              // "Changes only this colour."
  std::array<std::string_view, 4> grading_ranges;  // Shadows, Middle, Highlights, Everything
  std::string_view grading_hint;
  SliderNames grading_luminance;
  std::array<SliderNames, kDevelopRows> rows;
};

}  // namespace ui::texts
