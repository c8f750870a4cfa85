// The develop panel of the right edit column: the histogram header (advanced form), "Auto" and
// "Reset", the one-click fixes (simple form) and the foldable sections with a slider for every
// global develop setting, the light-source menu, the tone curve, the colour mixer and the
// colour grading wheel. It renders from the Editor at every frame and keeps nothing: every
// control hands its value to an Editor listener. UI thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "app/editor/editor.h"
#include "app/setters.h"
#include "gui/element.h"
#include "gui/geometry.h"
#include "settings/settings.h"
#include "ui/components/slider.h"
#include "ui/texts/develop_texts.h"

namespace gui {
class Window;
}

namespace photo_app::editor::panels {

// One slider's scale. `decimals` digits are shown, with trailing zeros dropped.
struct SliderRange {
  double min = -100;
  double max = 100;
  double default_value = 0;
  double step = 1;
  std::uint16_t decimals = 0;
  ui::components::slider::TrackStyle track = ui::components::slider::TrackStyle::Plain;
};

// A slider named by the `pro_names` rule: the professional name as the label when it is on,
// else the plain one; the tooltip's title is the label, with the description and, only when
// the two names differ, the other one as its "Also called" line. The caller sets the value,
// the scale and the listener.
ui::components::slider::Slider labelled_slider(std::string_view id, std::string_view plain,
                                               std::string_view pro, std::string_view description,
                                               bool pro_names);

// One row of the panel: the labelled slider showing `value` on `range`, whose every change goes
// to on_develop_slider_change with the label shown (the history label) and `id` (the history
// key), and there through `setter` into a copy of the settings.
gui::AnyElement develop_slider(const gui::WeakEntity<Editor>& editor, std::string_view id,
                               const ui::texts::SliderNames& names, double value,
                               const SliderRange& range, SliderSetter setter, bool pro_names);

// The colour mixer's row of one kind ("hue", "sat", "lum" or "bw", kind 0 to 3) for `band`
// (0 to 7): id "<key>-<band>", the kind's two names, the band's value, into the mixer edit
// of that element ("Colour mixer").
gui::AnyElement band_slider(const gui::WeakEntity<Editor>& editor, std::uint8_t kind,
                            std::uint8_t band, double value, bool pro_names);

// The value the "temperature" and "tint" rows show: a preset's own pair (as taken and the
// presets daylight to flash), else the stored one (auto and custom).
std::pair<float, float> shown_white_balance(const settings::Settings& s);

// The three channels' areas of a histogram in `bounds`, each bin m at
// x = left + m / 255 × width, y = bottom − min(√(count / scale), 1) × (height − 6), where
// scale is the largest count of the bins 1 to 254 (1 when all are 0); filled red, green, blue
// over one another. Nothing when a channel has fewer than 255 bins.
void histogram_paint(std::span<const std::uint32_t> red, std::span<const std::uint32_t> green,
                     std::span<const std::uint32_t> blue, gui::Bounds<> bounds,
                     gui::Window& window);

// The panel: empty without an open library or a photo loaded for editing.
gui::AnyElement develop_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// Which of the panel's two pictures are painted. Without them (a benchmark's floor) the
// histogram and the curve areas stay as empty boxes of their size.
struct PanelPictures {
  bool histogram = true;
  bool curve = true;
};
gui::AnyElement develop_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                              PanelPictures pictures);

}  // namespace photo_app::editor::panels
