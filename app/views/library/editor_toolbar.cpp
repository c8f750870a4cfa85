/*
 * Assembles the compare, tool and zoom buttons and carries a click on a tool button back to the
 * Editor. Such a click goes from the button's handler through with_editor_update to
 * toggle_toolbar_tool, which sets the tool inside with_library. The highlight is fixed at render
 * from the tool passed in, while the click compares with the tool in force when it runs, so a
 * button drawn earlier still toggles from the present state.
 */
#include "app/views/library/editor_toolbar.h"

#include <string>
#include <utility>

#include "app/editor/access.h"
#include "app/editor/view_controls.h"
#include "app/preferences.h"
#include "app/window/photo_window.h"
#include "gui/div.h"
#include "gui/window.h"
#include "library/navigation.h"
#include "ui/component.h"
#include "ui/components/button.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

using library::EditTool;
using ui::components::tooltip::Tip;

gui::SharedString shared(std::string_view text) {
  return gui::SharedString(std::string(text));
}

// An empty key or alias leaves its field unset instead of storing an empty string. Red eye passes
// {} for both, so its tip carries just a title and a description.
Tip tool_tip(std::string_view title, std::string_view description, std::string_view key,
             std::string_view alias) {
  Tip tip{.title = shared(title), .description = shared(description)};
  if (!key.empty()) tip.key_binding = shared(key);
  if (!alias.empty()) tip.alias = shared(alias);
  return tip;
}

gui::AnyElement separator(const ui::theme::AccentPalette& palette) {
  // Shrinking is turned off so that a narrow row cannot squeeze the one-pixel line away.
  return gui::div().w(gui::px(1)).h(gui::px(20)).flex_shrink_0().bg(palette.border);
}

}  // namespace

void toggle_toolbar_tool(Editor& editor, EditTool tool, gui::Window& window,
                         gui::Context<Editor>& cx) {
  // With Crop active, a click on Crop sets None, while a click on Spots goes straight to Spots
  // without passing through None.
  editor.with_library(&window, cx, [tool](library::EditorState& s, library::LibraryHost& h) {
    // Unlike the tool keys, the button closes its tool in any mode.
    library::set_tool(s, h, s.tool == tool ? EditTool::None : tool);
  });
}

gui::AnyElement make_tool_button(gui::WeakEntity<Editor> editor, EditTool current,
                                 std::string_view id, std::string_view label, std::string_view icon,
                                 EditTool tool, Tip tip) {
  using ui::components::button::ButtonVariant;
  return ui::components::button::Button{
      .id = gui::ElementId(shared(id)),
      .label = shared(label),
      .variant = current == tool ? ButtonVariant::Secondary : ButtonVariant::Ghost,
      .size = ui::components::button::ButtonSize::Small,
      .tooltip = std::move(tip),
      .on_click =
          ui::window_action([editor = std::move(editor), tool](gui::Window& w, gui::App& a) {
            // The handler uses the window and app it receives with the click and captures only the
            // weak handle and the tool, because it runs after the render that made it has
            // returned.
            with_editor_update(editor, a, w,
                               [tool](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
                                 toggle_toolbar_tool(e, tool, win, cx);
                               });
          }),
      .icon_path = shared(icon)}
      .into_element();
}

// edit_bar.cpp stores this function's address in a window::ToolbarBuilder, so its parameters must
// keep fitting that type, the unused window included.
std::vector<gui::AnyElement> editor_toolbar(Editor& editor, gui::Window&,
                                            gui::Context<Editor>& cx) {
  const ui::texts::Texts& t = ui::texts::texts();
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
  const gui::WeakEntity<Editor> self = cx.weak_entity();
  const EditTool current = editor.state.tool;
  const auto tool = [&](std::string_view id, std::string_view label, std::string_view icon,
                        EditTool which, Tip tip) {
    return make_tool_button(self, current, id, label, icon, which, std::move(tip));
  };

  std::vector<gui::AnyElement> items;
  // Ten is the full set: three compare buttons, two separators, four tools and the zoom button.
  // Without the advanced preference there are nine.
  items.reserve(10);
  items.push_back(before_after_button(editor, self));
  items.push_back(split_button(editor, self));
  items.push_back(side_by_side_button(editor, self));
  items.push_back(separator(palette));
  // The "r" here, like "q" and "m" below, is just text for the tip. Nothing in this function binds
  // a key, so a changed shortcut has to be changed here as well.
  items.push_back(window::tour_target(
      "tool: crop", tool("tool-crop", t.tool_crop, "icons/crop.svg", EditTool::Crop,
                         tool_tip(t.tool_crop, t.toolbar_crop_tip, "r", {}))));
  items.push_back(window::tour_target(
      "tool: spots",
      tool("tool-spots", t.tool_spots, "icons/bandage.svg", EditTool::Spots,
           tool_tip(t.tool_spots, t.toolbar_spots_tip, "q", t.toolbar_spots_alias))));
  items.push_back(window::tour_target(
      "tool: masks",
      tool("tool-masks", t.tool_masks, "icons/paintbrush.svg", EditTool::Masks,
           tool_tip(t.tool_masks, t.toolbar_masks_tip, "m", t.toolbar_masks_alias))));
  if (current_preferences(cx).advanced) {
    items.push_back(tool("tool-red-eye", t.tool_red_eye, "icons/eye.svg", EditTool::RedEye,
                         tool_tip(t.tool_red_eye, t.toolbar_red_eye_tip, {}, {})));
  }
  items.push_back(separator(palette));
  items.push_back(zoom_one_button(editor, self));
  return items;
}

}  // namespace photo_app::editor
