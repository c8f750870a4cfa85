/*
 * Builds the gallery's column of sliders from values kept in window state under one key. A draw
 * reads those values, describes the sliders from them and turns the descriptions into elements. A
 * change travels the other way: the slider's handler writes one field of the state and notifies,
 * and the next draw reads the new value.
 */
#include "ui/gallery/sliders.h"

#include <utility>

#include "gui/div.h"
#include "gui/window.h"
#include "ui/components/slider.h"
#include "ui/texts/texts.h"

namespace ui_gallery {
namespace {

using ui::components::slider::Slider;
using ui::components::slider::TrackStyle;

// The values the sliders show, as a panel would keep them.
struct Values {
  // Starting values only. Each lies inside its slider's range and differs from its default_value,
  // so the gallery opens with the sliders moved away from their defaults.
  double exposure = 35;
  double temperature = 6400;
  double tint = -24;
  double mark_size = 12;
  double crop_angle = 2.5;
};

}  // namespace

gui::AnyElement sliders(gui::Window& window, gui::App& app) {
  const gui::Entity<Values> values = window.use_keyed_state<Values>(
      "slider-values", app, [](gui::Window&, gui::App&) { return Values{}; });
  const Values& v = values.read(app);
  // Each slider stores its value back here; the gallery then draws it again.
  auto store = [&](double Values::*field) {
    // The member pointer lets one lambda serve every field. The handler runs after sliders() has
    // returned, so it captures `values` and `field` by value; a reference to `v` would dangle.
    return ui::components::slider::change_handler(
        [values, field](double x, gui::Window&, gui::App& a) {
          values.update(a, [&](Values& s, gui::Context<Values>& cx) {
            // Stored as it comes, with no clamping or rounding here: range and step are left to
            // the slider.
            s.*field = x;
            cx.notify();
          });
        });
  };
  std::vector<Slider> list = {
      Slider{.id = "exposure",
             .label = "Exposure",
             .value = v.exposure,
             .min = -100,
             .max = 100,
             .default_value = 0,
             .step = 1,
             .on_change = store(&Values::exposure)},
      Slider{.id = "temperature",
             .label = "Temperature",
             .value = v.temperature,
             .min = 2000,
             .max = 12000,
             .default_value = 5500,
             .step = 50,
             .on_change = store(&Values::temperature),
             .track_style = TrackStyle::Temperature},
      Slider{.id = "tint",
             .label = "Tint",
             .value = v.tint,
             .min = -150,
             .max = 150,
             .default_value = 0,
             .step = 1,
             .on_change = store(&Values::tint),
             .track_style = TrackStyle::Tint},
      Slider{.id = "mark-size",
             .label = "Watermark size",
             .unit = gui::SharedString("%"),
             .tip = ui::components::tooltip::Tip{.title = "Watermark size",
                                                 .description = "Its width, as a share of the "
                                                                "photo's shorter side."},
             .value = v.mark_size,
             .min = 1,
             .max = 30,
             .default_value = 4,
             .step = 1,
             .on_change = store(&Values::mark_size)},
      Slider{.id = "crop-angle",
             .label = "Angle",
             .value = v.crop_angle,
             .min = -45,
             .max = 45,
             .default_value = 0,
             .step = 0.1,
             .decimals = 1,
             .on_change = store(&Values::crop_angle)},
  };
  auto column = gui::div().flex().flex_col().gap(gui::px(14)).w(gui::px(260));
  // into_element() consumes its slider, so `list` holds only moved-from objects afterwards. The
  // order of the list is the order in the column.
  for (Slider& s : list) column = std::move(column).child(std::move(s).into_element());
  return column;
}

}  // namespace ui_gallery
