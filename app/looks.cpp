/*
 * Turns a look's key and a colour label's number into what the views show, each through a constant
 * table, and builds a sheet's closing button row. The texts are fetched at each call and nothing
 * is kept between calls, so a caller that renders again picks up whatever texts are current then.
 */
#include "app/looks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/editor/title_listeners.h"
#include "gui/div.h"
#include "ui/components/button.h"
#include "ui/texts/texts.h"

namespace photo_app {
namespace {

using LookName = std::string_view ui::texts::Texts::*;

// Member pointers instead of texts let the table be constexpr while look_label reads the text from
// the current Texts. The count must equal the number of entries: a larger one compiles, but leaves
// an empty key with a null member pointer for look_label to find.
constexpr std::array<std::pair<std::string_view, LookName>, 21> kLookNames{{
    {"natural", &ui::texts::Texts::look_natural},
    {"vivid", &ui::texts::Texts::look_vivid},
    {"soft", &ui::texts::Texts::look_soft},
    {"golden_hour", &ui::texts::Texts::look_golden_hour},
    {"cool_morning", &ui::texts::Texts::look_cool_morning},
    {"landscape", &ui::texts::Texts::look_landscape},
    {"portrait", &ui::texts::Texts::look_portrait},
    {"faded_film", &ui::texts::Texts::look_faded_film},
    {"film", &ui::texts::Texts::look_film},
    {"vintage", &ui::texts::Texts::look_vintage},
    {"cinematic", &ui::texts::Texts::look_cinematic},
    {"teal_orange", &ui::texts::Texts::look_teal_orange},
    {"fresh", &ui::texts::Texts::look_fresh},
    {"black_white", &ui::texts::Texts::look_black_white},
    {"bw_strong", &ui::texts::Texts::look_bw_strong},
    {"bw_soft", &ui::texts::Texts::look_bw_soft},
    {"selenium", &ui::texts::Texts::look_selenium},
    {"sepia", &ui::texts::Texts::look_sepia},
    {"fix_backlight", &ui::texts::Texts::look_fix_backlight},
    {"bluer_sky", &ui::texts::Texts::look_bluer_sky},
    {"less_noise", &ui::texts::Texts::look_less_noise},
}};

// 8-bit sRGB of the labels 0 (none) to 5 (purple).
constexpr std::array<std::uint32_t, 6> kLabelColours{0xa0a0a8, 0xe5484d, 0xf0be28,
                                                     0x3caa5a, 0x3c82e6, 0x965ad2};

}  // namespace

std::string_view look_label(std::string_view key) {
  const ui::texts::Texts& t = ui::texts::texts();
  auto it = std::find_if(kLookNames.begin(), kLookNames.end(),
                         [&](const auto& entry) { return entry.first == key; });
  return it != kLookNames.end() ? t.*(it->second) : t.look_other;
}

gui::Hsla label_colour_hsla(std::uint8_t label) {
  if (label >= kLabelColours.size()) {
    std::fprintf(stderr, "colour label %u is out of range\n", static_cast<unsigned>(label));
    std::abort();
  }
  const std::uint32_t c = kLabelColours[label];
  // Label 1 is 229, 72, 77: max 0.898 and min 0.282 give l = 0.590 and s = 0.616 / 0.820 = 0.751,
  // and the red formula gives h = 0.995, just below a full turn.
  const float r = static_cast<float>((c >> 16) & 0xff) / 255.0f;
  const float g = static_cast<float>((c >> 8) & 0xff) / 255.0f;
  const float b = static_cast<float>(c & 0xff) / 255.0f;
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  const float l = (max + min) / 2, d = max - min;
  float s = 0;
  // Black (l = 0) and white (l = 1) would divide by zero here, so they keep s = 0. Any grey has d
  // = 0 and ends with both s and h at 0.
  if (l != 0 && l != 1) s = l < 0.5f ? d / (2 * l) : d / (2 - 2 * l);
  float h = 0;
  if (d != 0) {
    // Red is tested first, so a tie between red and green takes the red formula.
    if (max == r) {
      // fmod keeps the sign of its input, so a red with more blue than green comes out negative
      // and is moved up by one turn of 6.
      h = std::fmod((g - b) / d, 6.0f);
      if (h < 0) h += 6;
      h /= 6;
    } else if (max == g) {
      h = ((b - r) / d + 2) / 6;
    } else {
      h = ((r - g) / d + 4) / 6;
    }
  }
  return gui::Hsla{h, s, l, 1.0f};
}

gui::AnyElement sheet_buttons_row(gui::AnyElement confirm, gui::SharedString cancel_label) {
  namespace button = ui::components::button;
  return gui::div()
      .flex()
      .flex_row()
      .gap(gui::px(8))
      .child(button::Button{
          .id = gui::ElementId("cancel"),
          .label = std::move(cancel_label),
          .on_click = editor::close_sheet_listener(),
      }
                 .into_element())
      .child(std::move(confirm));
}

}  // namespace photo_app
