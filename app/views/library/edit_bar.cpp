/*
 * Builds two element trees for the library view: the bar above the canvas and the message that
 * stands in for an empty grid. Both are drawn from the Editor's state at render time and keep
 * nothing afterwards. The bar wraps the items of editor_toolbar for an overflow row, and also
 * gives that row a builder that can make the items again later. By then the Editor may have
 * changed or gone, so the callbacks hold a weak handle and not the reference used for rendering.
 */
#include "app/views/library/edit_bar.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/editor/access.h"
#include "app/editor/action_handlers.h"
#include "app/editor/sources_listeners.h"
#include "app/views/library/editor_toolbar.h"
#include "app/views/library/grid.h"
#include "app/window/update_steps.h"
#include "gui/div.h"
#include "gui/window.h"
#include "library/masks.h"
#include "ui/components/empty.h"
#include "ui/components/overflow.h"
#include "ui/fit/fit_label.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

using gui::px;
using library::EditTool;

// The bar's height, its side padding and the room between toolbar items.
constexpr float kBarHeight = 44;
constexpr float kBarPadding = 12;
constexpr float kItemGap = 8;
// Below this width a hint that does not fit shows nothing rather than a stub of itself.
constexpr float kHintFit = 80;

// Copies the characters into a string of its own, so the element does not depend on the storage
// behind the view.
gui::SharedString shared(std::string_view text) {
  return gui::SharedString(std::string(text));
}

// A source other than all photos, or any filter: the list shows less than the library holds.
bool narrows_list(const library::Library& library) {
  const library::PhotoFilter& f = library.filter;
  // A label of 255 means that no label filter is set. Zero cannot mean that, because 0 is the
  // value of the "no colour" chip: a filter with label 0 and everything else at rest still counts
  // as narrowing.
  return !std::holds_alternative<catalog::scope::All>(library.source) || !f.text.empty() ||
         f.min_rating > 0 || f.flag != catalog::FlagFilter::Any || f.label != 255 || f.edited;
}

bool brush_selected(const library::LoadedPhoto& photo) {
  // The pointer is null when no mask is selected, which counts as "not a brush".
  const settings::Mask* mask = library::selected_mask(photo);
  return mask && mask->area.kind() == settings::AreaKind::Brush;
}

std::string_view tool_hint(const library::EditorState& state) {
  const ui::texts::Texts& t = ui::texts::texts();
  // There is no default case, so a compiler with enum-switch warnings on can report a tool that
  // has no hint here. A value outside the cases falls through to the final return and gets the
  // no-tool hint.
  switch (state.tool) {
    case EditTool::None:
      return t.hint_no_tool;
    case EditTool::Crop:
      return t.hint_crop;
    case EditTool::Spots:
      return t.hint_spots;
    case EditTool::Masks:
      // The photo is tested before it is dereferenced; with no photo loaded the general masks hint
      // is shown.
      return state.loaded_photo && brush_selected(*state.loaded_photo) ? t.hint_brush
                                                                       : t.hint_masks;
    case EditTool::RedEye:
      return t.hint_red_eye;
  }
  return t.hint_no_tool;
}

}  // namespace

ui::components::overflow::MenuBuilder on_edit_bar_toolbar(gui::WeakEntity<Editor> editor) {
  return ui::components::overflow::menu_builder(
      [editor = std::move(editor)](gui::Window& window, gui::App& app) {
        std::vector<gui::AnyElement> items;
        std::optional<gui::Entity<Editor>> strong = editor.upgrade();
        // A builder that outlives its Editor returns an empty list.
        if (!strong) return items;
        window::ToolbarBuilder build = &editor_toolbar;
        // The lambda fills `items` by reference and the list is returned right after, so this
        // relies on update running the lambda before it returns.
        strong->update(app, [&](Editor& e, gui::Context<Editor>& cx) {
          window::editor_edit_bar(e, build, items, window, cx);
        });
        return items;
      });
}

gui::AnyElement edit_bar(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
  std::vector<ui::components::overflow::OverflowItem> items;
  // The loop keeps the returned vector alive until it ends, so each element can be moved out of
  // it.
  for (gui::AnyElement& item : editor_toolbar(editor, window, cx)) {
    items.push_back({.element = std::move(item)});
  }
  auto hint = gui::div().flex_1().min_w(px(0)).pl(px(8)).flex().items_center().justify_end().child(
      ui::fit::FitLabel("edit-hint", shared(tool_hint(editor.state)))
          .hide_below(kHintFit)
          .min_w(px(0))
          .text_size(px(12))
          .line_height(px(16))
          .text_color(palette.text_muted));
  // The hint goes in the row's trailing room: the toolbar takes the width it needs first and
  // the hint what is left, down to nothing.
  return gui::div()
      .h(px(kBarHeight))
      .flex_shrink_0()
      .px(px(kBarPadding))
      .flex()
      .items_center()
      .border_b(1)
      .border_color(palette.border)
      .child(ui::components::overflow::OverflowRow{
          .id = "edit-bar",
          .items = std::move(items),
          .gap = kItemGap,
          .menu_builder = on_edit_bar_toolbar(cx.weak_entity()),
          .trailing = std::move(hint),
          .start_aligned = true}
                 .into_element());
}

gui::AnyElement empty_library(Editor& editor, gui::Window&, gui::Context<Editor>& cx) {
  const ui::texts::Texts& t = ui::texts::texts();
  // With no library open this is false, so the general texts appear; the narrowed texts need an
  // open library with a source or filter set. The import button is the same in both cases.
  const bool narrowed = editor.state.library && narrows_list(*editor.state.library);
  // The box is relative so that the absolute probe inside it covers this whole area and takes no
  // room beside the centred message.
  return gui::div()
      .relative()
      .flex_1()
      .size_full()
      .flex()
      .items_center()
      .justify_center()
      // The first grid after an import lays out at the width measured here.
      .child(gui::AnyElement(ui::bounds_probe(grid_width_cell()).absolute().inset_0()))
      .child(ui::components::empty::EmptyState{
          .id = "empty-library",
          .icon = gui::widgets::IconName::ImagePlus,
          .title = shared(narrowed ? t.empty_narrowed_title : t.empty_title),
          .description = shared(narrowed ? t.empty_narrowed_body : t.empty_body),
          .action = ui::components::empty::EmptyAction{.label = shared(t.empty_import),
                                                       .run = on_import_click(cx.weak_entity())}}
                 .into_element());
}

}  // namespace photo_app::editor
