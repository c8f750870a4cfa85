// The texts of the spots, red-eye and crop panels that the library's own texts lack: titles,
// hints, the spot controls' names and the crop panel's shape and straighten rows. One record
// per language, reached from each language's Texts.
#pragma once

#include <string_view>

#include "ui/texts/develop_texts.h"

namespace ui::texts {

struct SpotsCropTexts {
  std::string_view spots_title;        // "Remove spots"
  std::string_view red_eye_title;      // "Red eyes"
  std::string_view spots_hint;         // "Click a spot to cover it with a nearby part ..."
  std::string_view red_eye_hint;       // "Click each red eye."
  std::string_view blend_in;           // "Blend in", the heal segment
  std::string_view copy_exactly;       // "Copy exactly", the clone segment
  std::string_view find_red_eyes_tip;  // "Finds the faces in the photo and fixes ..."
  std::string_view spot_size;          // "Spot size"
  std::string_view softness;           // "Softness", the selected spot's feather
  std::string_view strength;           // "Strength", the selected spot's opacity
  std::string_view spots_fixed;        // "Spots fixed: {n}"
  std::string_view crop_title;         // "Crop and straighten"
  std::string_view crop_hint;          // "Drag the corners or move the frame. ..."
  std::string_view shape;              // "Shape", above the aspect chips
  SliderNames straighten;              // "Straighten" / "Angle" and what it does
  std::string_view reset_crop;         // "Reset the crop"
};

}  // namespace ui::texts
