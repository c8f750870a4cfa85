/*
 * Changes the records the sheets hold, builds the click actions that reach the Editor, and lays
 * out the sheets' titles, form rows and preset chips. The record functions touch only the object
 * they are given, so a sheet can call them freely before it is confirmed. The click actions
 * capture a weak Editor handle and their values when they are built, then go through
 * with_editor_update or with_editor_library when they run. The import and album actions close
 * their dialog before they turn to the Editor.
 */
#include "app/editor/sheet_listeners.h"

#include <fmt/format.h>
#include <algorithm>

#include "app/editor/access.h"
#include "app/editor/edit_controls.h"
#include "gui/div.h"
#include "gui/widgets/root.h"
#include "library/albums.h"
#include "library/open_paths.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

// Switching off destroys the whole watermark, so its corner, size and opacity are lost along with
// the text.
void toggle_watermark(settings::Options& options) {
  if (options.watermark) {
    options.watermark.reset();
  } else {
    options.watermark.emplace();
  }
}

std::optional<std::uint32_t> apply_export_preset(settings::Options& options,
                                                 settings::Options preset) {
  // Taken out before the assignment below overwrites every option; afterwards the earlier folder
  // could no longer be recovered.
  std::optional<std::filesystem::path> folder = std::move(options.folder);
  options = std::move(preset);
  if (!options.folder) options.folder = std::move(folder);
  // Read after the replacement, so this is the preset's value and never the earlier one.
  return options.long_edge;
}

// The list keeps the order of the clicks: with A, B, C chosen, toggling A twice gives B, C and
// then B, C, A. Code that needs a fixed order must not take it from here.
void toggle_group(std::vector<settings::SettingsGroup>& chosen, settings::SettingsGroup group) {
  if (auto found = std::find(chosen.begin(), chosen.end(), group); found != chosen.end()) {
    chosen.erase(found);
  } else {
    chosen.push_back(group);
  }
}

// The whole record is brought into range, not just the flag, so a flip can also correct a margin
// or per-page count that was out of range before.
void toggle_print_fill(settings::PrintSettings& print) {
  print.fill = !print.fill;
  print = settings::print_settings_in_range(print);
}

void toggle_print_names(settings::PrintSettings& print) {
  print.names = !print.names;
  print = settings::print_settings_in_range(print);
}

void set_paper(settings::PrintSettings& print, std::size_t segment) {
  print.paper = segment == 1 ? settings::Paper::Letter : settings::Paper::A4;
  print = settings::print_settings_in_range(print);
}

void set_per_page(settings::PrintSettings& print, std::size_t segment) {
  print.per_page = segment == 0 ? 1 : segment == 1 ? 2 : 4;
  print = settings::print_settings_in_range(print);
}

// The raw slider value is stored first and corrected at once: 60 becomes 50, and NaN becomes 10.
// No caller sees the uncorrected value.
void set_margin(settings::PrintSettings& print, double millimetres) {
  print.margin_mm = millimetres;
  print = settings::print_settings_in_range(print);
}

// Works on its own copy of the list. Saving B into A, B, C gives A, C, B, and if several entries
// share the name all of them go. The names are compared before `added` is moved into the list,
// while its name is still intact.
std::vector<settings::Preset> presets_with(std::vector<settings::Preset> presets,
                                           settings::Preset added) {
  std::erase_if(presets, [&](const settings::Preset& p) { return p.name == added.name; });
  presets.push_back(std::move(added));
  return presets;
}

// The Store's list is passed by copy, so it is not altered here; the new list takes effect only
// through save_export_presets.
void save_new_export_preset(Editor& editor, settings::Preset added, gui::Window& window,
                            gui::Context<Editor>& cx) {
  save_export_presets(editor, presets_with(editor.state.store.export_presets, std::move(added)),
                      window, cx);
}

// The index is fixed when the listener is built. After a look is added, removed or moved, the rows
// need new listeners, or a click would act on whichever look now has that index.
ClickListener on_delete_look_click(gui::WeakEntity<Editor> editor, std::size_t index) {
  return [editor = std::move(editor), index](const gui::ClickEvent&, gui::Window& window,
                                             gui::App& app) {
    with_editor_update(editor, app, window,
                       [index](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
                         delete_user_look(e, index, w, cx);
                       });
  };
}

void show_long_edge(const gui::Entity<gui::widgets::InputState>& input, std::uint32_t pixels,
                    gui::App& app) {
  // A handle that holds no input is skipped, so applying a preset still changes the options when
  // there is no field to show the number in.
  if (!input) return;
  input.update(app,
               [&](gui::widgets::InputState& state, gui::Context<gui::widgets::InputState>& cx) {
                 state.set_value(fmt::format("{}", pixels), cx);
               });
}

// Built from the position and not the name, so presets with equal names still get distinct ids.
// The id belongs to the place in the row: once an earlier preset goes, the next one takes over its
// id.
gui::ElementId export_preset_chip_id(std::size_t position) {
  return gui::ElementId(gui::SharedString(fmt::format("export-preset-{}", position)));
}

gui::AnyElement export_preset_chip_element(std::size_t position, const settings::Preset& preset,
                                           ClickListener on_click, gui::App& app) {
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(app);
  // The corner radius is far more than half the 24 px height, which gives fully round ends at any
  // width. The hover colour is copied into its closure, so the closure does not hold on to the
  // palette reference after this call.
  return gui::div()
      .id(export_preset_chip_id(position))
      .flex()
      .items_center()
      .h(gui::px(24))
      .px(gui::px(10))
      .rounded(gui::px(9999))
      .border_1()
      .border_color(palette.border)
      .bg(palette.surface)
      .hover([overlay = palette.hover_overlay](gui::StyleRefinement s) {
        return std::move(s).bg(overlay);
      })
      .cursor(gui::CursorStyle::PointingHand)
      .text_size(gui::px(12))
      .text_color(palette.text)
      .whitespace_nowrap()
      .on_click(std::move(on_click))
      .child(gui::SharedString(preset.name));
}

gui::Div sheet_title(const char* id, gui::SharedString text) {
  return gui::div()
      .id(id)
      .text_size(gui::px(18))
      .line_height(gui::px(24))
      .font_weight(600)
      .child(std::move(text));
}

// The label may not shrink, so controls in rows with the same label width start at the same place.
// The zero minimum width lets a wide control shrink to the space left instead of pushing the row
// beyond the sheet.
gui::AnyElement sheet_form_row(gui::SharedString label, float label_width, gui::AnyElement control,
                               gui::App& app) {
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(app);
  return gui::div()
      .flex()
      .flex_row()
      .items_center()
      .gap(gui::px(12))
      .child(gui::div()
                 .w(gui::px(label_width))
                 .flex_shrink_0()
                 .text_size(gui::px(12))
                 .line_height(gui::px(16))
                 .font_weight(400)
                 .text_color(palette.text_muted)
                 .child(std::move(label)))
      .child(gui::div().flex_1().min_w(gui::px(0)).child(std::move(control)));
}

// Only converts the control and hands on to the overload above, so both kinds of row share one
// layout.
gui::AnyElement sheet_form_row(gui::SharedString label, float label_width,
                               ui::components::segmented::SegmentedControl control, gui::App& app) {
  return sheet_form_row(std::move(label), label_width, std::move(control).into_element(), app);
}

void set_import_folder(std::optional<std::filesystem::path>& folder,
                       std::vector<std::filesystem::path> chosen) {
  if (chosen.empty()) {
    folder.reset();
  } else {
    folder = std::move(chosen.front());
  }
}

ui::WindowAction on_import_go_click(gui::WeakEntity<Editor> editor,
                                    std::vector<std::filesystem::path> sources,
                                    std::optional<std::filesystem::path> destination) {
  return ui::window_action([editor = std::move(editor), sources = std::move(sources),
                            destination = std::move(destination)](gui::Window& window,
                                                                  gui::App& app) {
    // Needs no Editor, so the dialog closes even when the handle below turns out to be dead.
    gui::widgets::close_dialog(window, app);
    with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
      // The captured paths are passed without a move, so the action keeps them and would import
      // the same list if it ran again.
      library::confirm_import(s, h, sources, destination);
    });
  });
}

// Each choice replaces the whole naming record, so a name typed earlier is dropped, even when
// Numbered is chosen again.
void set_export_naming(settings::Options& options, std::size_t index) {
  switch (index) {
    case 1:
      options.naming = settings::Naming{settings::NamingKind::Numbered, {}};
      break;
    case 2:
      options.naming = settings::Naming{settings::NamingKind::Taken, {}};
      break;
    default:
      options.naming = settings::Naming{};
  }
}

void set_export_sharpen(settings::Options& options, std::size_t index) {
  options.sharpen = index == 1   ? settings::Sharpening::Screen
                    : index == 2 ? settings::Sharpening::Print
                                 : settings::Sharpening::None;
}

void set_export_space(settings::Options& options, std::size_t index) {
  options.space = index == 1 ? settings::OutputSpace::DisplayP3 : settings::OutputSpace::Srgb;
}

void set_watermark_corner(settings::Options& options, std::size_t index) {
  if (!options.watermark) return;
  // Limited before the cast, so a larger index cannot become an enum value past the last corner: 7
  // is stored as 4.
  options.watermark->corner =
      static_cast<settings::WatermarkCorner>(std::min<std::size_t>(index, 4));
}

void set_watermark_size(settings::Options& options, double value) {
  if (options.watermark) options.watermark->size = static_cast<float>(value);
}

void set_watermark_opacity(settings::Options& options, double value) {
  if (options.watermark) options.watermark->opacity = static_cast<float>(value);
}

// Copying the listener's pick copies a pointer and not the name, so rebuilding a row at each
// render stays cheap. The pick is const, so rows that share it cannot change it for one another.
ClickListener on_album_pick(std::shared_ptr<const AlbumPick> pick) {
  return [pick = std::move(pick)](const gui::ClickEvent&, gui::Window& window, gui::App& app) {
    gui::widgets::close_dialog(window, app);
    const std::string name = pick->name;
    with_editor_library(pick->editor, app, window,
                        [&](library::EditorState& s, library::LibraryHost& h) {
                          library::add_to_album(s, h, pick->album, name);
                        });
  };
}

// Allocates a new pick on each call; a picker that renders repeatedly should keep one pick and use
// the overload above.
ClickListener on_album_pick(gui::WeakEntity<Editor> editor, std::int64_t album, std::string name) {
  return on_album_pick(std::make_shared<const AlbumPick>(
      AlbumPick{.editor = std::move(editor), .album = album, .name = std::move(name)}));
}

}  // namespace photo_app::editor
