/*
 * Connects the develop panel's controls to the Editor. Each listener takes a weak handle and
 * enters the Editor through with_editor_update, for action handlers and view choices, or
 * with_editor_library, for changes made by the library. Index and band arguments are narrowed or
 * clamped here where a listener needs it.
 */
#include "app/editor/develop_listeners.h"

#include <algorithm>
#include <string>

#include "app/editor/access.h"
#include "app/editor/action_handlers.h"
#include "app/editor/edit_controls.h"
#include "gui/window.h"
#include "library/auto_tone.h"
#include "library/crop.h"
#include "library/edits.h"
#include "library/quick_fixes.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

namespace {

// A segment index narrowed to the byte the view state keeps (a control never passes more).
std::uint8_t choice_byte(std::size_t index) {
  // Clamping comes before the cast because a bare cast would wrap: 300 becomes 255 here, not 44.
  return static_cast<std::uint8_t>(std::min<std::size_t>(index, 255));
}

}  // namespace

// The two buttons run the handlers of the AutoTone and ResetPhoto actions.
void on_auto_tone_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app) {
  // The handler is passed as a function pointer, so its signature has to match what
  // with_editor_update calls: Editor, window, context.
  with_editor_update(editor, app, window, &on_auto_tone);
}

void on_reset_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app) {
  with_editor_update(editor, app, window, &on_reset_photo);
}

void on_treatment_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                         gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    // Index 1 selects treatment 1 and any other index falls back to 0. The lambda captures index
    // by reference, so it must not be kept beyond this call.
    library::set_treatment(s, h, index == 1 ? 1 : 0);
  });
}

void on_curve_channel_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                             gui::Window& window, gui::App& app) {
  with_editor_update(editor, app, window, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    choose_curve_channel(e, choice_byte(index), cx);
  });
}

void on_grading_range_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                             gui::Window& window, gui::App& app) {
  with_editor_update(editor, app, window, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    choose_grading_range(e, choice_byte(index), cx);
  });
}

void on_hsl_band_click(const gui::WeakEntity<Editor>& editor, std::uint8_t band,
                       gui::Window& window, gui::App& app) {
  // The band is already a byte and is passed on unchanged, without the clamp that the tooltip
  // applies.
  with_editor_update(editor, app, window, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    choose_hsl_band(e, band, cx);
  });
}

gui::AnyView hsl_band_tooltip(std::uint8_t band, gui::App& app) {
  const auto& bands = ui::texts::texts().develop.bands;
  // A band past the end shows the last name instead of reading outside the list: with 8 names,
  // band 200 uses index 7. The list must not be empty, since size() - 1 would wrap around.
  const std::string_view name = bands[std::min<std::size_t>(band, bands.size() - 1)];
  return ui::components::tooltip::Tip::view({.title = gui::SharedString(std::string(name))}, app);
}

void on_auto_level_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                         gui::App& app) {
  with_editor_library(editor, app, window, [](library::EditorState& s, library::LibraryHost& h) {
    library::level_photo(s, h);
  });
}

void on_tool_done_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app) {
  // The tool is read inside the update, from the current state, so a second click after the tool
  // has closed does nothing.
  with_editor_library(editor, app, window, [](library::EditorState& s, library::LibraryHost& h) {
    // A "Done" button exists only while a tool is open, so no guide is ended here; closing the
    // tool gives the keyboard back to the photos area.
    if (s.tool != library::EditTool::None) close_tool(s, h, {});
  });
}

}  // namespace photo_app::editor
