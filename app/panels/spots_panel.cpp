// The spots and red-eye panel: one panel for the two tools, told apart by the Editor's tool.
// The mode and size of new spots are view state of the loaded photo; the selected spot's
// sliders and its delete button carry the spot's position as it was when the panel rendered,
// and the library ignores a position the list no longer has.
#include "app/panels/spots_panel.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/editor/spots_crop_listeners.h"
#include "app/panels/panel_rows.h"
#include "app/panels/tool_panels.h"
#include "gui/div.h"
#include "gui/window.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"
#include "ui/components/slider.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::panels {

namespace {

using ui::components::button::Button;
using ui::components::button::ButtonVariant;
using ui::components::slider::Slider;

// A whole-number slider without a tooltip.
Slider plain_slider(std::string_view id, std::string_view label, double value, double min,
                    double max, double default_value) {
  // Three of the arguments after value are doubles as well, so a swapped min, max or default_value
  // compiles without a warning: the order is value, min, max, default. No change handler is set;
  // the caller has to add on_change before turning the slider into an element.
  return Slider{.id = gui::ElementId(std::string(id)),
                .label = gui::SharedString(label),
                .value = value,
                .min = min,
                .max = max,
                .default_value = default_value,
                .step = 1};
}

// The order of the segments is a contract: index 0 blends and index 1 copies exactly. It must
// agree with the mapping of spot_clone to selected here and with on_spot_mode_choice, which
// receives the bare index.
gui::AnyElement spot_mode(const gui::WeakEntity<Editor>& editor, const library::LoadedPhoto& photo,
                          const ui::texts::SpotsCropTexts& t) {
  return ui::components::segmented::SegmentedControl{
      .id = "spot-mode",
      .segments = {{.label = gui::SharedString(t.blend_in)},
                   {.label = gui::SharedString(t.copy_exactly)}},
      .selected = photo.spot_clone ? 1u : 0u,
      .on_change = ui::components::segmented::change_handler(
          [editor](std::size_t i, gui::Window& w, gui::App& a) {
            on_spot_mode_choice(editor, i, w, a);
          }),
      .compact = true,
      .fill = true}
      .into_element();
}

// The button is disabled while detection_running is set, so a second search cannot be started from
// here during the first. The same text serves as the label and as the tooltip's title.
gui::AnyElement find_button(const gui::WeakEntity<Editor>& editor,
                            const library::LoadedPhoto& photo, const ui::texts::Texts& texts) {
  const std::string_view label = texts.library.find_red_eyes;
  return Button{.id = "find-red-eyes",
                .label = gui::SharedString(label),
                .tooltip = ui::components::tooltip::Tip{.title = gui::SharedString(label),
                                                        .description = gui::SharedString(
                                                            texts.spots_crop.find_red_eyes_tip)},
                .on_click = ui::window_action([editor](gui::Window& w, gui::App& a) {
                  on_find_red_eyes_click(editor, w, a);
                }),
                .disabled = photo.detection_running,
                .icon_path = gui::SharedString("icons/scan-face.svg")}
      .into_element();
}

}  // namespace

// Composed from top to bottom: title and hint, the tool's own control, the size slider, the
// sliders of the selected spot if there is one, the count, and the buttons. The handlers hold a
// weak editor handle, and positions by value, because they run after the references taken here may
// have gone stale.
gui::AnyElement spots_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  (void)window;
  auto panel = gui::div().id("spots-panel");
  // Without a library or a loaded photo the panel is an empty box that still has its id; the
  // dereference below relies on this check.
  if (!editor.state.library || !editor.state.loaded_photo) return panel;
  const library::LoadedPhoto& photo = *editor.state.loaded_photo;
  const ui::texts::Texts& texts = ui::texts::texts();
  const ui::texts::SpotsCropTexts& t = texts.spots_crop;
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
  const gui::WeakEntity<Editor> self = cx.weak_entity();
  const bool red_eye = editor.state.tool == library::EditTool::RedEye;
  const auto& spots = photo.settings.spots;
  std::optional<std::size_t> selected;
  // The stored selection may point past the end of the list, for example 3 when only the spots 0
  // to 2 are left. It then counts as no selection, which keeps the index into spots below in range
  // and hides the sliders and the delete button.
  if (photo.selected_spot && *photo.selected_spot < spots.size()) selected = photo.selected_spot;

  // The builder is moved from and its result assigned back at each step; a child added without the
  // assignment would be lost from the panel.
  panel = std::move(panel)
              .flex()
              .flex_col()
              .gap(gui::px(12))
              .p(gui::px(16))
              .child(panel_body_text(palette, red_eye ? t.red_eye_title : t.spots_title))
              .child(panel_small_text(palette, red_eye ? t.red_eye_hint : t.spots_hint))
              .child(red_eye ? find_button(self, photo, texts) : spot_mode(self, photo, t));

  // The stored size is a fraction and the slider shows thousandths: 0.025 appears as 25, the
  // default, and the range of 3 to 150 stands for 0.003 to 0.15. The handler passes on the
  // slider's value v unconverted, so on_spot_size_change receives 25 and not 0.025.
  Slider size = plain_slider("spot-size", t.spot_size, photo.spot_size * 1000.0, 3, 150, 25);
  size.on_change = ui::components::slider::change_handler(
      [self](double v, gui::Window& w, gui::App& a) { on_spot_size_change(self, v, w, a); });
  panel = std::move(panel).child(std::move(size).into_element());

  if (selected) {
    // The two handlers below copy this index and do not touch spot, which refers into the settings
    // of this render.
    const std::size_t index = *selected;
    const settings::Spot& spot = spots[index];
    Slider feather = plain_slider("spot-feather", t.softness, spot.feather, 0, 100, 50);
    feather.on_change = ui::components::slider::change_handler(
        [self, index](double v, gui::Window& w, gui::App& a) {
          on_spot_feather_change(self, index, v, w, a);
        });
    // Unlike the size, softness and opacity are shown in the unit they are stored in, 0 to 100, so
    // neither is scaled on the way in or out.
    Slider opacity = plain_slider("spot-opacity", t.strength, spot.opacity, 0, 100, 100);
    opacity.on_change = ui::components::slider::change_handler(
        [self, index](double v, gui::Window& w, gui::App& a) {
          on_spot_opacity_change(self, index, v, w, a);
        });
    panel = std::move(panel)
                .child(std::move(feather).into_element())
                .child(std::move(opacity).into_element());
  }

  // Counts all spots of the photo, selected or not, and is shown for an empty list too, with n as
  // 0.
  panel = std::move(panel).child(
      gui::div()
          .id("spots-count")
          .child(panel_small_text(
              palette, ui::texts::fill_placeholders(t.spots_fixed,
                                                    {{"n", fmt::format("{}", spots.size())}}))));

  // Deleting needs a selected spot, so that button comes and goes and stands first when present.
  // The other two are there in either case, whatever the number of spots.
  auto buttons = gui::div().flex().flex_row().gap(gui::px(8));
  if (selected) {
    buttons = std::move(buttons).child(Button{
        .id = "delete-spot",
        .label = gui::SharedString(texts.library.delete_spot),
        .on_click = ui::window_action([self, index = *selected](gui::Window& w, gui::App& a) {
          on_delete_spot_click(self, index, w, a);
        })}.into_element());
  }
  buttons = std::move(buttons)
                .child(Button{
                    .id = "remove-spots",
                    .label = gui::SharedString(texts.library.remove_all),
                    .variant = ButtonVariant::Ghost,
                    .on_click = ui::window_action([self](gui::Window& w, gui::App& a) {
                      on_remove_spots_click(self, w, a);
                    })}.into_element())
                .child(tool_done_button("spots-done", cx));
  return std::move(panel).child(std::move(buttons));
}

}  // namespace photo_app::editor::panels
