/*
 * Turns a constant table of JSON texts into ready-to-apply looks. Each row is parsed into full
 * settings, switched to a custom white balance if its text names a white-balance slider, and then
 * compared with the default settings to find the groups that applying it must copy. The order
 * matters: the groups are derived from the finished settings, and the mixer group is added last
 * for colour looks. Lookup by id and the full list share this one path, so both give the same look
 * for a row.
 */
#include "render/looks.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/json/parse.h"
#include "base/json/value.h"
#include "settings/load.h"
#include "settings/write_json.h"

namespace render {

namespace {

using settings::SettingsGroup;

// One row of the table. The views point at string literals, so the table can be constexpr and its
// rows stay valid for the whole run.
struct LookText {
  std::string_view id;
  std::uint8_t category;
  // Colour looks also carry the mixer group, so that applying one turns black and white off
  // and resets the colour mixer to the look's values.
  bool colour;
  // A JSON object with just the values the look names; the settings reader supplies the rest.
  std::string_view text;
};

// Numbers are given as integers where they are whole; the settings reader takes either form.
constexpr std::array<LookText, 21> look_texts{{
    {"natural", 0, true,
     R"({"contrast": 8, "shadows": 10, "highlights": -10, "vibrance": 10, "clarity": 5})"},
    {"vivid", 0, true,
     R"({"contrast": 20, "vibrance": 35, "saturation": 10, "clarity": 10, "blacks": -8})"},
    {"soft", 0, true,
     R"({"contrast": -15, "highlights": -20, "shadows": 15, "clarity": -10, "vibrance": 5})"},
    {"golden_hour", 0, true,
     R"({"temperature": 22, "tint": 5, "vibrance": 15, "shadows": 10,
        "grading": {"highlights": {"hue": 40, "saturation": 18}, "shadows": {"hue": 25, "saturation": 8}}})"},
    {"cool_morning", 0, true,
     R"({"temperature": -18, "tint": -3, "highlights": -10, "vibrance": 8,
        "grading": {"shadows": {"hue": 215, "saturation": 12}}})"},
    {"landscape", 1, true,
     R"({"contrast": 12, "clarity": 18, "dehaze": 12, "vibrance": 22, "highlights": -25, "shadows": 15,
        "hsl": {"saturation": [0, 0, 0, 12, 10, 15, 0, 0], "luminance": [0, 0, 0, 0, 0, -15, 0, 0]}})"},
    {"portrait", 1, true,
     R"({"contrast": 5, "texture": -15, "clarity": -8, "vibrance": 8, "shadows": 10,
        "hsl": {"saturation": [0, -8, 0, 0, 0, 0, 0, 0], "luminance": [5, 10, 0, 0, 0, 0, 0, 0]}})"},
    {"faded_film", 2, true,
     R"({"contrast": -10, "vibrance": -10, "curve": {"rgb": [[0, 0.1], [0.5, 0.52], [1, 0.94]]},
        "grading": {"shadows": {"hue": 210, "saturation": 10}}})"},
    {"film", 2, true,
     R"({"contrast": 15, "saturation": -8, "curve": {"rgb": [[0, 0.04], [0.25, 0.22], [0.75, 0.8], [1, 0.97]]},
        "effects": {"grain": 18, "grain_size": 30}, "grading": {"highlights": {"hue": 45, "saturation": 8}}})"},
    {"vintage", 2, true,
     R"({"temperature": 15, "contrast": -5, "saturation": -20, "curve": {"rgb": [[0, 0.08], [1, 0.92]]},
        "effects": {"vignette": -20, "grain": 12}, "grading": {"midtones": {"hue": 35, "saturation": 15}}})"},
    {"cinematic", 2, true,
     R"({"contrast": 18, "highlights": -20, "shadows": -5, "saturation": -10,
        "grading": {"shadows": {"hue": 190, "saturation": 25}, "highlights": {"hue": 35, "saturation": 20}},
        "effects": {"vignette": -15}})"},
    {"teal_orange", 2, true,
     R"({"contrast": 12, "vibrance": 10,
        "hsl": {"hue": [0, -10, -25, 30, 0, -10, 0, 0], "saturation": [0, 15, 0, -20, 15, 20, 0, 0]},
        "grading": {"shadows": {"hue": 185, "saturation": 22}, "highlights": {"hue": 30, "saturation": 18}}})"},
    {"fresh", 2, true,
     R"({"exposure": 0.15, "contrast": -5, "highlights": -15, "shadows": 20, "temperature": -5, "vibrance": 18,
        "hsl": {"luminance": [0, 0, 0, 10, 10, 0, 0, 0]}})"},
    {"black_white", 3, false, R"({"black_white": true, "contrast": 10})"},
    {"bw_strong", 3, false,
     R"({"black_white": true, "contrast": 40, "clarity": 20, "blacks": -15, "whites": 10,
        "bw_mix": [10, 5, 0, -10, -20, -30, -10, 0]})"},
    {"bw_soft", 3, false,
     R"({"black_white": true, "contrast": -15, "highlights": -20, "shadows": 20, "clarity": -10})"},
    {"selenium", 3, false,
     R"({"black_white": true, "contrast": 15,
        "grading": {"shadows": {"hue": 280, "saturation": 18}, "highlights": {"hue": 300, "saturation": 6}}})"},
    {"sepia", 3, false,
     R"({"black_white": true, "contrast": 5,
        "grading": {"global": {"hue": 35, "saturation": 30}, "shadows": {"hue": 25, "saturation": 15}}})"},
    {"fix_backlight", 4, false,
     R"({"shadows": 60, "highlights": -40, "exposure": 0.3, "blacks": 5, "clarity": 8})"},
    {"bluer_sky", 4, false,
     R"({"highlights": -30, "dehaze": 10,
        "hsl": {"saturation": [0, 0, 0, 0, 15, 30, 0, 0], "luminance": [0, 0, 0, 0, -10, -25, 0, 0]}})"},
    {"less_noise", 4, false,
     R"({"detail": {"noise": 40, "color_noise": 50, "sharpen": 20, "masking": 40}})"},
}};

// Whether the look's text names the white-balance sliders: the render uses them only under a
// white balance of auto or custom, so such a look switches to custom.
bool names_white_balance_sliders(std::string_view text) {
  // The document stays in a local because top points into it. A text that does not parse, or is
  // not an object, leaves top null and counts as naming no slider.
  auto doc = base::json::parse(text);
  const base::json::Object* top = doc ? doc->if_object() : nullptr;
  // Only the presence of a top-level key counts, not its value: golden_hour, with a temperature of
  // 22, gives true, and natural, with neither key, gives false.
  return top != nullptr && (top->contains("temperature") || top->contains("tint"));
}

BuiltinLook build_look(const LookText& row) {
  BuiltinLook look{std::string(row.id), row.category, settings::parse_settings(row.text), {}};
  // Done before the groups are derived, so that the comparison with the defaults sees the switched
  // white balance too.
  if (names_white_balance_sliders(row.text)) {
    look.settings.white_balance = settings::WhiteBalance::Custom;
  }
  look.groups = changed_groups(look.settings);
  // A colour look such as natural names no mixer value, so without this step applying it would
  // leave a black and white photo as it was. The search keeps the group from being listed twice
  // when the comparison has already found it.
  if (row.colour && std::find(look.groups.begin(), look.groups.end(), SettingsGroup::Mixer) ==
                        look.groups.end()) {
    // Appended at the end, so a look's groups need not be in ascending order as those of
    // changed_groups are.
    look.groups.push_back(SettingsGroup::Mixer);
  }
  return look;
}

}  // namespace

// Both settings are compared in their JSON form, key by key within each group. A value explicitly
// set to its default therefore does not mark its group, and a key that group_keys does not list
// has no effect.
std::vector<SettingsGroup> changed_groups(const settings::Settings& s) {
  const base::json::Object a = settings::settings_to_value(s);
  const base::json::Object d = settings::settings_to_value(settings::default_settings());
  std::vector<SettingsGroup> changed;
  for (SettingsGroup g : settings::all_settings_groups) {
    for (std::string_view key : settings::group_keys(g)) {
      const base::json::Value* va = a.find(key);
      const base::json::Value* vd = d.find(key);
      // A key present on one side only is a difference, and one missing from both is not. The
      // values are compared only when the first test is false and va is set, so vd cannot be null
      // there.
      const bool differs = (va == nullptr) != (vd == nullptr) || (va != nullptr && !(*va == *vd));
      if (differs) {
        changed.push_back(g);
        // One differing key settles the group; leaving the key loop here keeps the group from
        // being added again.
        break;
      }
    }
  }
  return changed;
}

// Each row is parsed twice and compared with the defaults, so a caller that needs a single look
// does less work through builtin_look.
std::vector<BuiltinLook> builtin_looks() {
  std::vector<BuiltinLook> looks;
  looks.reserve(look_texts.size());
  for (const LookText& row : look_texts) looks.push_back(build_look(row));
  return looks;
}

std::optional<BuiltinLook> builtin_look(std::string_view id) {
  // Only the look asked for is built: the strength slider looks its look up on every step.
  for (const LookText& row : look_texts) {
    // The ids in the table are distinct, so the first match is the only one.
    if (row.id == id) return build_look(row);
  }
  // Reached for an unknown id, and also for an empty one, since no row has an empty id.
  return std::nullopt;
}

}  // namespace render
