/*
 * Builds the elements that edit one mask, top to bottom: a label with chips, the controls its
 * shape calls for, the amount and a slider for each local adjustment. Values are read from the
 * mask and the photo while building, and changes leave through the on_... handlers, so nothing
 * here writes the state itself. Sliders are made in three steps: an id and label, then the numbers
 * from scaled, then the change handler, after which into_element consumes them.
 */
#include "app/panels/mask_controls.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/editor/panel_inputs.h"
#include "app/panels/develop_panel.h"
#include "app/panels/panel_rows.h"
#include "gui/div.h"
#include "gui/window.h"
#include "library/panel_edits.h"
#include "ui/components/segmented.h"
#include "ui/components/slider.h"
#include "ui/texts/texts.h"

namespace photo_app::editor::panels {

namespace {

using ui::components::slider::Slider;
using ui::components::slider::TrackStyle;
using ui::theme::AccentPalette;

// The develop panel's rows whose names and descriptions the local sliders share, in the order
// of library::kLocalSliders; none for sharpness, which has texts of its own.
constexpr std::array<std::optional<std::size_t>, library::kLocalSliders.size()> kDevelopRow{
    0, 1, 2, 3, 4, 5, 6, 7, 9, 21, 22, 23, std::nullopt};
// The develop row of the vignette's "Softness", whose texts the circle's softness shares.
constexpr std::size_t kFeatherRow = 28;

// A pill-shaped button; `on` picks the accent colours. The callable is moved into a lambda that is
// not mutable, so it must be callable as const with a window and an app.
template <class OnClick>
gui::AnyElement chip(const AccentPalette& palette, std::string_view id, std::string_view label,
                     bool on, OnClick on_click) {
  return gui::div()
      .id(gui::ElementId(std::string(id)))
      .h(gui::px(26))
      .px(gui::px(10))
      .flex()
      .items_center()
      .rounded(gui::px(13))  // half the height: fully rounded ends
      .cursor(gui::CursorStyle::PointingHand)
      .bg(on ? palette.accent : palette.well)
      .text_color(on ? palette.on_accent : palette.text_muted)
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .on_click([f = std::move(on_click)](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
        f(w, a);
      })
      .child(gui::SharedString(label));
}

// The first two chips light up from different places: the overlay flag belongs to the photo, the
// inversion to the mask. Duplicate and delete are one-time actions with no state to show, so they
// pass false.
gui::AnyElement chips(const gui::WeakEntity<Editor>& e, const library::LoadedPhoto& photo,
                      const settings::Mask& mask, const AccentPalette& palette) {
  const library::Texts& t = ui::texts::texts().library;
  // Copied because the click handlers run after this function has returned, when the `mask`
  // reference may no longer be valid.
  const std::uint32_t id = mask.id;
  return gui::div()
      .flex()
      .flex_row()
      .flex_wrap()
      .gap(gui::px(6))
      .child(chip(palette, "mask-overlay", ui::texts::texts().show_the_area, photo.show_mask,
                  [e](gui::Window& w, gui::App& a) { on_mask_overlay_toggle(e, w, a); }))
      .child(chip(palette, "mask-invert", t.everything_else, mask.invert,
                  [e, id](gui::Window& w, gui::App& a) { on_mask_invert(e, id, w, a); }))
      .child(chip(palette, "mask-duplicate", t.duplicate, false,
                  [e, id](gui::Window& w, gui::App& a) { on_mask_duplicate(e, id, w, a); }))
      .child(chip(palette, "mask-delete", t.delete_, false,
                  [e, id](gui::Window& w, gui::App& a) { on_mask_delete(e, id, w, a); }));
}

// Fills in the numbers and leaves id, label, track style and handler as they were. Five doubles
// stand in a row, so a swapped pair still compiles: the order is value, min, max, default, step.
Slider scaled(Slider slider, double value, double min, double max, double default_value,
              double step, std::uint16_t decimals) {
  slider.value = value;
  slider.min = min;
  slider.max = max;
  slider.default_value = default_value;
  slider.step = step;
  slider.decimals = decimals;
  return slider;
}

// For sliders with a single name and no description. They look the same whether or not the pro
// names are on.
Slider plain_slider(std::string_view id, std::string_view label) {
  return Slider{.id = gui::ElementId(std::string(id)), .label = gui::SharedString(label)};
}

// A circle adds one slider, a brush adds three controls and other shapes add none. The circle's
// softness is a value of the mask and is changed by id; the brush's mode, size and softness are
// read from the photo, and their handlers take no mask id.
void add_shape_controls(std::vector<gui::AnyElement>& out, const gui::WeakEntity<Editor>& e,
                        const library::LoadedPhoto& photo, const settings::Mask& mask,
                        bool pro_names) {
  const ui::texts::Texts& texts = ui::texts::texts();
  const std::uint32_t id = mask.id;
  if (const auto* radial = std::get_if<settings::Area::Radial>(&mask.area.shape)) {
    const ui::texts::SliderNames& n = texts.develop.rows[kFeatherRow];
    Slider s = scaled(labelled_slider("mask-feather", n.plain, n.pro, n.description, pro_names),
                      radial->feather, 0, 100, 50, 1, 0);
    s.on_change =
        ui::components::slider::change_handler([e, id](double v, gui::Window& w, gui::App& a) {
          on_mask_feather_slider(e, id, static_cast<float>(v), w, a);
        });
    out.push_back(std::move(s).into_element());
    return;
  }
  if (!std::holds_alternative<settings::Area::Brush>(mask.area.shape)) return;
  // The order of the segments carries meaning: index 0 paints and 1 erases, both in `selected` and
  // in the index handed to the handler.
  ui::components::segmented::SegmentedControl mode{
      .id = "brush-mode",
      .segments = {{.label = gui::SharedString(texts.brush_paint)},
                   {.label = gui::SharedString(texts.brush_erase)}},
      .selected = photo.brush_erase ? 1u : 0u,
      .on_change = ui::components::segmented::change_handler(
          [e](std::size_t i, gui::Window& w, gui::App& a) { on_brush_mode_choice(e, i, w, a); }),
      .compact = true,
      .fill = true,
  };
  out.push_back(std::move(mode).into_element());
  // Steps of 0.5 from 0.5, so that the default 6 and every whole size lie on the grid.
  Slider size = scaled(plain_slider("brush-size", texts.brush_size),
                       static_cast<double>(photo.brush_size) * 100, 0.5, 40, 6, 0.5, 1);
  // The handler receives the slider's own units, 0.5 to 40, while photo.brush_size is a hundredth
  // of what is shown: a stored 0.06 appears as 6.
  size.on_change = ui::components::slider::change_handler(
      [e](double v, gui::Window& w, gui::App& a) { on_brush_size_slider(e, v, w, a); });
  out.push_back(std::move(size).into_element());
  // Shares only the plain name with the circle's softness; the default here is 60, not 50.
  Slider softness = scaled(plain_slider("brush-feather", texts.develop.rows[kFeatherRow].plain),
                           photo.brush_feather, 0, 100, 60, 1, 0);
  softness.on_change = ui::components::slider::change_handler(
      [e](double v, gui::Window& w, gui::App& a) { on_brush_softness_slider(e, v, w, a); });
  out.push_back(std::move(softness).into_element());
}

// `index` addresses both kLocalSliders and kDevelopRow, so the two must keep the same order, and
// it must be below their common size, as neither access is checked.
gui::AnyElement local_row(const gui::WeakEntity<Editor>& e, const settings::Mask& mask,
                          std::size_t index, bool pro_names) {
  const ui::texts::Texts& texts = ui::texts::texts();
  const library::LocalSlider& local = library::kLocalSliders[index];
  const ui::texts::SliderNames& n =
      kDevelopRow[index] ? texts.develop.rows[*kDevelopRow[index]] : texts.local_sharpness;
  // The field is recognised by its member pointer, so this does not depend on the slider's
  // position or id.
  const bool exposure = local.field == &settings::Local::exposure;
  const float scale = exposure ? kLocalExposureScale : 1.0f;
  const double limit = exposure ? 80 : 100;
  // Exposure is multiplied by 20 for display and divided by 20 in the handler below: a stored 1.5
  // shows as 30, and dragging to 30 sends 1.5 back. The limit of 80 thus means 4 in stored units.
  // The other fields use a scale of 1 and pass through unchanged.
  Slider s = scaled(labelled_slider(local.id, n.plain, n.pro, n.description, pro_names),
                    static_cast<double>(mask.adjust.*local.field * scale), -limit, limit, 0, 1, 0);
  if (local.field == &settings::Local::temperature) s.track_style = TrackStyle::Temperature;
  if (local.field == &settings::Local::tint) s.track_style = TrackStyle::Tint;
  // local.id serves twice, as the slider's element id and as the key handed to the handler. The
  // scale is captured too, so that the division matches the multiplication used for display.
  s.on_change = ui::components::slider::change_handler(
      [e, id = mask.id, key = local.id, scale](double v, gui::Window& w, gui::App& a) {
        on_mask_slider_change(e, id, key, static_cast<float>(v) / scale, w, a);
      });
  return std::move(s).into_element();
}

}  // namespace

std::vector<gui::AnyElement> selected_mask_controls(const gui::WeakEntity<Editor>& editor,
                                                    const library::LoadedPhoto& photo,
                                                    const settings::Mask& mask, bool pro_names,
                                                    const AccentPalette& palette) {
  const ui::texts::Texts& texts = ui::texts::texts();
  std::vector<gui::AnyElement> out;
  // The label with its chips, at most three shape controls and the amount make five items, so this
  // covers the largest case without a reallocation.
  out.reserve(6 + library::kLocalSliders.size());
  // The stack's 10 px gap plus 2 above the label, 4 between it and the chips.
  out.push_back(gui::div()
                    .flex()
                    .flex_col()
                    .gap(gui::px(4))
                    .mt(gui::px(2))
                    .child(panel_small_text(palette, texts.mask_changes))
                    .child(chips(editor, photo, mask, palette)));
  add_shape_controls(out, editor, photo, mask, pro_names);
  const ui::texts::SliderNames& amount = texts.mask_amount;
  Slider s = scaled(
      labelled_slider("mask-amount", amount.plain, amount.pro, amount.description, pro_names),
      mask.amount, 0, 100, 100, 1, 0);
  s.on_change = ui::components::slider::change_handler(
      [editor, id = mask.id](double v, gui::Window& w, gui::App& a) {
        on_mask_amount_change(editor, id, static_cast<float>(v), w, a);
      });
  out.push_back(std::move(s).into_element());
  // Counted by index rather than by element, since local_row needs the position for its second
  // table.
  for (std::size_t i = 0; i < library::kLocalSliders.size(); ++i) {
    out.push_back(local_row(editor, mask, i, pro_names));
  }
  return out;
}

}  // namespace photo_app::editor::panels
