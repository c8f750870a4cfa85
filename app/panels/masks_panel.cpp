/*
 * Builds the masks panel from the editor's current state: buttons that add a mask, a row for each
 * existing mask and, below the rows, the controls of the selected one. The table of add buttons
 * also supplies the kind names shown in the rows, through row_texts. Clicks go to the on_...
 * handlers with a weak editor handle and a mask id or kind, so the elements keep no reference to
 * the masks they were built from.
 */
#include "app/panels/masks_panel.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/editor/detect_tasks.h"
#include "app/editor/panel_inputs.h"
#include "app/panels/mask_controls.h"
#include "app/panels/panel_rows.h"
#include "app/panels/tool_panels.h"
#include "app/preferences.h"
#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "library/masks.h"
#include "ui/components/button.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::panels {

namespace {

using library::NewMaskKind;
using ui::theme::AccentPalette;

struct AddButton {
  // Besides choosing the label, its numeric value ends the button's element id and indexes
  // RowTexts::kinds.
  NewMaskKind kind;
  // A view that does not own its text; the table below fills it with string literals, which live
  // as long as the program.
  std::string_view icon;
};
// Shape kinds first, then the two the local models find.
constexpr std::array<AddButton, 5> kAddButtons{{
    {NewMaskKind::Gradient, "icons/spline.svg"},
    {NewMaskKind::Circle, "icons/circle-dot.svg"},
    {NewMaskKind::Brush, "icons/paintbrush.svg"},
    {NewMaskKind::Subject, "icons/focus.svg"},
    {NewMaskKind::People, "icons/users.svg"},
}};

// The add button's kind that makes such an area.
NewMaskKind kind_of(const settings::Area& area) {
  // A new AreaKind needs a case of its own: left out, it would reach the std::get below, which
  // throws unless the shape holds a Detected.
  switch (area.kind()) {
    case settings::AreaKind::Linear:
      return NewMaskKind::Gradient;
    case settings::AreaKind::Radial:
      return NewMaskKind::Circle;
    case settings::AreaKind::Brush:
      return NewMaskKind::Brush;
    case settings::AreaKind::Detected:
      break;
  }
  // Whatever was detected other than people is shown as a subject.
  return std::get<settings::Area::Detected>(area.shape).what == settings::DetectedKind::People
             ? NewMaskKind::People
             : NewMaskKind::Subject;
}

// `detecting` affects only the two kinds that need a model. The shape buttons stay enabled and
// have no tooltip.
gui::AnyElement add_button(const gui::WeakEntity<Editor>& e, const AddButton& b, bool detecting) {
  const ui::texts::Texts& texts = ui::texts::texts();
  const std::string_view label = library::mask_kind_label(texts.library, b.kind);
  std::optional<ui::components::tooltip::Tip> tip;
  bool disabled = false;
  if (b.kind == NewMaskKind::Subject || b.kind == NewMaskKind::People) {
    const bool people = b.kind == NewMaskKind::People;
    const bool available = mask_model_available(people ? settings::DetectedKind::People
                                                       : settings::DetectedKind::Subject);
    // One running detection blocks both the subject and the people button, whichever of them
    // started it.
    disabled = !available || detecting;
    // A missing model takes precedence, so the tooltip explains why the button is disabled. While
    // a detection runs with the model present, the usual description stays.
    const std::string_view description = !available ? texts.no_mask_model
                                         : people   ? texts.people_mask_tip
                                                    : texts.subject_mask_tip;
    tip = ui::components::tooltip::Tip{.title = gui::SharedString(label),
                                       .description = gui::SharedString(description)};
  }
  return ui::components::button::Button{
      .id = gui::ElementId("add-mask-" + std::to_string(static_cast<int>(b.kind))),
      .label = gui::SharedString(label),
      .size = ui::components::button::ButtonSize::Small,
      .tooltip = std::move(tip),
      .on_click = ui::window_action(
          [e, kind = b.kind](gui::Window& w, gui::App& a) { on_add_mask_click(e, kind, w, a); }),
      .disabled = disabled,
      .icon_path = gui::SharedString(b.icon)}
      .into_element();
}

// What every row shows alike, made once a render.
struct RowTexts {
  gui::SharedString eye_tip;
  // The array has one place per add button, so each NewMaskKind value used as an index must be
  // below that count.
  std::array<gui::SharedString, kAddButtons.size()> kinds;  // by NewMaskKind
};

RowTexts row_texts() {
  const ui::texts::Texts& texts = ui::texts::texts();
  RowTexts out{.eye_tip = gui::SharedString(texts.mask_eye_tip), .kinds = {}};
  // Filled by enum value, not by position in the table, so the buttons can be reordered without
  // mixing up the names. A kind without a button would keep an empty text.
  for (const AddButton& b : kAddButtons) {
    out.kinds[static_cast<std::size_t>(b.kind)] =
        gui::SharedString(library::mask_kind_label(texts.library, b.kind));
  }
  return out;
}

// One clickable line: the eye button, the mask's name and the name of its kind. Element ids are
// built from the mask id, not the position, so a row keeps its identity when masks before it are
// added or removed.
gui::AnyElement mask_row(const gui::WeakEntity<Editor>& e, const settings::Mask& mask,
                         bool selected, const AccentPalette& palette, const RowTexts& texts) {
  // Made on the first call and reused by later rows and renders.
  static const gui::SharedString eye("icons/eye.svg");
  static const gui::SharedString eye_off("icons/eye-off.svg");
  const std::uint32_t id = mask.id;
  auto row = gui::div()
                 .id(gui::ElementId("mask-row-" + std::to_string(id)))
                 .h(gui::px(32))
                 .px(gui::px(10))
                 .flex()
                 .flex_row()
                 .items_center()
                 .gap(gui::px(8))
                 .rounded(gui::px(6))
                 .cursor(gui::CursorStyle::PointingHand)
                 .on_click([e, id](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
                   on_mask_row_click(e, id, w, a);
                 });
  // Only unselected rows get the hover colour; a selected row keeps its tint under the pointer.
  if (selected) {
    row = std::move(row).bg(palette.accent_tint);
  } else {
    row = std::move(row).hover(
        [bg = palette.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); });
  }
  // The icon shows the present state, an open eye for a visible mask. The name takes the free
  // width, and its minimum of 0 lets a long one shrink and be truncated; the kind does not shrink
  // and so stays readable.
  return std::move(row)
      .child(ui::widgets::IconButton{
          .icon = gui::widgets::icon_path(mask.visible ? eye : eye_off),
          .id = gui::ElementId("mask-eye-" + std::to_string(id)),
          .tooltip = texts.eye_tip,
          .on_click =
              ui::click_handler([e, id](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
                on_mask_visibility_toggle(e, id, w, a);
              })}.into_element())
      .child(gui::div()
                 .flex_1()
                 .min_w(gui::px(0))
                 .truncate()
                 .text_size(gui::px(13))
                 .line_height(gui::px(18))
                 .child(gui::SharedString(mask.name)))
      .child(gui::div()
                 .flex_shrink_0()
                 .text_size(gui::px(12))
                 .line_height(gui::px(16))
                 .text_color(palette.text_muted)
                 .child(texts.kinds[static_cast<std::size_t>(kind_of(mask.area))]));
}

}  // namespace

gui::AnyElement masks_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  (void)window;
  auto panel = gui::div().id("masks-panel");
  // Must come before the dereference below. Without a library or a loaded photo the panel is an
  // empty div that still has its id.
  if (!editor.state.library || !editor.state.loaded_photo) return panel;
  const library::LoadedPhoto& photo = *editor.state.loaded_photo;
  const ui::texts::Texts& texts = ui::texts::texts();
  const AccentPalette& palette = ui::theme::accent_palette(cx);
  // Handlers copy this weak handle, so elements that outlive the render do not keep the editor
  // alive.
  const gui::WeakEntity<Editor> e = cx.weak_entity();
  const std::vector<settings::Mask>& masks = photo.settings.masks;

  // The styling calls work on the moved div and hand it back, so each result has to be assigned to
  // `panel` again before the next use.
  panel = std::move(panel)
              .flex()
              .flex_col()
              .gap(gui::px(10))
              .p(gui::px(16))
              .text_color(palette.text)
              .child(gui::div()
                         .text_size(gui::px(13))
                         .line_height(gui::px(18))
                         .child(gui::SharedString(texts.masks_title)))
              .child(panel_small_text(palette, texts.masks_hint));
  // Five labelled buttons do not fit the column's width in one line: they wrap.
  auto add_row =
      gui::div().id("add-masks").flex().flex_row().flex_wrap().items_center().gap(gui::px(6));
  for (const AddButton& b : kAddButtons) {
    add_row = std::move(add_row).child(add_button(e, b, photo.detection_running));
  }
  panel = std::move(panel).child(std::move(add_row));

  // Points into the photo's mask list, which this function does not change, so it stays valid
  // until the controls are built. It remains null when no mask has the selected id.
  const settings::Mask* selected = nullptr;
  const RowTexts shared = row_texts();
  for (const settings::Mask& m : masks) {
    // Only the first match counts, so at most one row is highlighted and the controls below belong
    // to that same mask.
    const bool is_selected = selected == nullptr && photo.selected_mask == m.id;
    if (is_selected) selected = &m;
    panel = std::move(panel).child(mask_row(e, m, is_selected, palette, shared));
  }
  if (masks.empty()) {
    panel = std::move(panel).child(
        gui::div().id("no-masks").child(panel_small_text(palette, texts.no_masks_yet)));
  }
  if (selected != nullptr) {
    // The returned vector lives until the loop ends, so its elements can be moved out one by one.
    // Each becomes a direct child of the panel and gets the same 10 px gap as the rows.
    for (gui::AnyElement& c :
         selected_mask_controls(e, photo, *selected, current_preferences(cx).pro_names, palette)) {
      panel = std::move(panel).child(std::move(c));
    }
  }
  // Added whenever a photo is loaded, even with no masks, so the tool can be left from an empty
  // list.
  return std::move(panel).child(
      gui::div().mt(gui::px(8)).child(tool_done_button("masks-done", cx)));
}

}  // namespace photo_app::editor::panels
