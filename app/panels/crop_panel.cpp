// The crop panel: the shape chips, the straighten slider, levelling, quarter turns and the
// mirror, and the crop reset. The frame itself is dragged on the canvas; this panel offers
// what the frame cannot.
#include "app/panels/crop_panel.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/develop_listeners.h"
#include "app/editor/panel_inputs.h"
#include "app/editor/spots_crop_listeners.h"
#include "app/panels/develop_panel.h"
#include "app/panels/panel_rows.h"
#include "app/panels/tool_panels.h"
#include "app/preferences.h"
#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "library/crop.h"
#include "ui/components/button.h"
#include "ui/components/slider.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::panels {

namespace {

using ui::components::button::Button;
using ui::components::button::ButtonVariant;
using ui::theme::AccentPalette;

// Ratios that differ by less than this are the same shape ("As taken" on a 3:2 photo is 3:2).
constexpr float kSameRatio = 0.001f;

// A chip without a ratio stands for the free shape and is active when nothing is locked. Otherwise
// both values must exist and lie close together: a lock of 1.5 matches 1.4995 but not 4:3, which
// is 1.333. Two chips whose ratios agree this closely are both shown as active.
bool chip_active(const std::optional<float>& lock, const std::optional<float>& ratio) {
  if (!ratio) return !lock;
  return lock && std::fabs(*lock - *ratio) < kSameRatio;
}

// The position makes the element id, "aspect-0" for the first chip, so ids follow the order of the
// entries. The click handler copies the ratio, because `entry` refers to a list that is gone once
// crop_panel returns.
gui::AnyElement aspect_chip(const gui::WeakEntity<Editor>& editor, const AccentPalette& palette,
                            std::size_t position, const library::CropAspectEntry& entry,
                            bool active) {
  return gui::div()
      .id(gui::ElementId("aspect-" + std::to_string(position)))
      .h(gui::px(26))
      .px(gui::px(10))
      .flex()
      .items_center()
      .flex_shrink_0()
      .rounded(gui::px(13))
      .bg(active ? palette.accent : palette.sunken)
      .text_color(active ? palette.on_accent : palette.text_muted)
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .whitespace_nowrap()
      .cursor(gui::CursorStyle::PointingHand)
      .role(gui::Role::Button)
      .aria_selected(active)
      .on_click([editor, ratio = entry.ratio](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
        on_crop_aspect_choice(editor, ratio, w, a);
      })
      .child(gui::SharedString(entry.label));
}

// The turn and mirror listeners share one signature, so a plain function pointer is enough to tell
// the buttons apart. The handler copies that pointer and the weak editor handle, which leaves it
// independent of this call's arguments.
gui::AnyElement turn_button(std::string_view id, std::string_view icon, std::string_view tooltip,
                            void (*listener)(const gui::WeakEntity<Editor>&, gui::Window&,
                                             gui::App&),
                            const gui::WeakEntity<Editor>& editor) {
  return ui::widgets::IconButton{
      .icon = gui::widgets::icon_path(gui::SharedString(std::string(icon))),
      .id = gui::ElementId(std::string(id)),
      .tooltip = gui::SharedString(tooltip),
      .on_click = ui::click_handler([editor, listener](const gui::ClickEvent&, gui::Window& w,
                                                       gui::App& a) { listener(editor, w, a); })}
      .into_element();
}

}  // namespace

gui::AnyElement crop_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  (void)window;
  auto panel = gui::div().id("crop-panel");
  // Both values are needed below, the photo by dereference. Without them the caller still gets an
  // element with the panel's id, but with no children.
  if (!editor.state.library || !editor.state.loaded_photo) return panel;
  // These references are for building the panel. The handlers run later and capture `self`
  // instead, so they must reach the photo through the editor again.
  const library::LoadedPhoto& photo = *editor.state.loaded_photo;
  const ui::texts::Texts& texts = ui::texts::texts();
  const ui::texts::SpotsCropTexts& t = texts.spots_crop;
  const library::Texts& lt = texts.library;
  const AccentPalette& palette = ui::theme::accent_palette(cx);
  const gui::WeakEntity<Editor> self = cx.weak_entity();
  // The items keep 16 px at the sides; the shape label brings its own.
  auto padded = [](gui::AnyElement e) { return gui::div().px(gui::px(16)).child(std::move(e)); };

  auto chips = gui::div().id("crop-shapes").flex().flex_row().flex_wrap().gap(gui::px(6));
  // The list is worked out for this photo, so its entries can differ from one photo to the next.
  const std::vector<library::CropAspectEntry> entries = library::crop_aspect_entries(photo, lt);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // child() consumes the element it is called on, hence the move and the assignment back in each
    // round.
    chips = std::move(chips).child(aspect_chip(self, palette, i, entries[i],
                                               chip_active(photo.crop_aspect, entries[i].ratio)));
  }

  // Uses the develop panel's helper, so the plain and professional names swap between label and
  // tooltip here as they do for the develop sliders. The helper sets no value or range; that
  // happens below.
  ui::components::slider::Slider angle =
      labelled_slider("crop-angle", t.straighten.plain, t.straighten.pro, t.straighten.description,
                      current_preferences(cx).pro_names);
  // The range is symmetrical around 0, the unrotated default. A step of 0.1 goes with one decimal,
  // so each step shows as a change in the number.
  angle.value = photo.settings.crop.angle;
  angle.min = -library::kMaxStraighten;
  angle.max = library::kMaxStraighten;
  angle.default_value = 0;
  angle.step = 0.1;
  angle.decimals = 1;
  // Every straighten step is "Straightened", whichever name the slider shows.
  angle.on_change = ui::components::slider::change_handler(
      [self, label = std::string(lt.straightened)](double v, gui::Window& w, gui::App& a) {
        // The slider works in double and the listener takes float, hence the cast. The label was
        // copied into the handler when the panel was built.
        on_straighten_angle_change(self, static_cast<float>(v), label, w, a);
      });

  // The levelling button has a text label and a two-part tooltip, while the three after it show
  // just an icon and so depend on their tooltips to name them.
  auto turns = gui::div()
                   .flex()
                   .flex_row()
                   .items_center()
                   .gap(gui::px(8))
                   .child(Button{.id = "crop-level",
                                 .label = gui::SharedString(lt.level_it),
                                 .tooltip =
                                     ui::components::tooltip::Tip{
                                         .title = gui::SharedString(lt.level_it),
                                         .description = gui::SharedString(texts.develop.level_tip)},
                                 .on_click = ui::window_action([self](gui::Window& w, gui::App& a) {
                                   // This is the listener that the develop panel's level_button
                                   // also calls, so a change to it affects both buttons.
                                   on_auto_level_click(self, w, a);
                                 }),
                                 .icon_path = gui::SharedString("icons/ruler.svg")}
                              .into_element())
                   .child(turn_button("crop-left", "icons/rotate-ccw.svg", lt.turn_left,
                                      &on_crop_rotate_left_click, self))
                   .child(turn_button("crop-right", "icons/rotate-cw.svg", lt.turn_right,
                                      &on_crop_rotate_right_click, self))
                   .child(turn_button("crop-flip", "icons/flip-horizontal-2.svg", lt.mirror,
                                      &on_crop_flip_click, self));

  // The reset acts through its own listener, whereas the second button comes ready-made from
  // tool_done_button and is given the context instead of `self`.
  auto ending = gui::div()
                    .flex()
                    .flex_row()
                    .gap(gui::px(8))
                    .child(Button{
                        .id = "crop-reset",
                        .label = gui::SharedString(t.reset_crop),
                        .variant = ButtonVariant::Ghost,
                        .on_click = ui::window_action([self](gui::Window& w, gui::App& a) {
                          on_crop_reset_click(self, w, a);
                        })}.into_element())
                    .child(tool_done_button("crop-done", cx));

  // The pieces built above are moved in here, each one once. The shape title stays outside
  // `padded`, since wrapping it too would indent it twice; the chips below it have no margin of
  // their own and are wrapped.
  return std::move(panel)
      .flex()
      .flex_col()
      .gap(gui::px(12))
      .py(gui::px(16))
      .child(padded(panel_body_text(palette, t.crop_title)))
      .child(padded(panel_small_text(palette, t.crop_hint)))
      .child(gui::div()
                 .flex()
                 .flex_col()
                 .child(panel_section_title(palette, t.shape))
                 .child(padded(std::move(chips))))
      .child(padded(std::move(angle).into_element()))
      .child(padded(std::move(turns)))
      .child(padded(std::move(ending)));
}

}  // namespace photo_app::editor::panels
