// The listeners of the sheets' switches, preset chips and group rows, the changes they make to
// the records a sheet holds until it is confirmed, and the small builders of the sheets' form
// rows, preset chips and the side panels' captions. A listener holds a weak handle of its
// sheet's entity: a sheet that has closed makes it do nothing. The sheets' listeners leave the
// library alone; only the preset save and the looks list's delete write photo.json, through
// the Editor. UI thread only.
//
// The listeners are templates over the sheet's entity type, which names its state as below:
//   export sheet: `settings::Options options` and `gui::Entity<gui::widgets::InputState>
//     long_edge_input`; groups sheet: `std::vector<settings::SettingsGroup> chosen`;
//   name sheet: `bool add_selected`; print sheet: `settings::PrintSettings settings`.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/events.h"
#include "gui/function.h"
#include "gui/shared_string.h"
#include "gui/widgets/input.h"
#include "settings/documents/export_options.h"
#include "settings/documents/looks.h"
#include "settings/documents/print_settings.h"
#include "settings/groups.h"
#include "ui/components/segmented.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// A switch's listener: the switch's own value is not read, the flag is flipped in the sheet,
// so a click after another change still flips what the sheet shows.
using SwitchListener = gui::Function<void(bool, gui::Window&, gui::App&)>;
using ClickListener = gui::Function<void(const gui::ClickEvent&, gui::Window&, gui::App&)>;

// --- The records' changes ---------------------------------------------------------------------

// No watermark becomes the default one (no text, size 4, opacity 70, bottom right); a
// watermark becomes none, so switching it on again never brings back the old text.
void toggle_watermark(settings::Options& options);

// The preset's options replace `options` whole, except that a preset without a folder keeps
// the folder chosen before. Gives the preset's long edge, which the caller shows in the
// long-edge field, or none.
std::optional<std::uint32_t> apply_export_preset(settings::Options& options,
                                                 settings::Options preset);

// A group already chosen leaves the list (the first entry of it, the others keep their order);
// any other is added at the end.
void toggle_group(std::vector<settings::SettingsGroup>& chosen, settings::SettingsGroup group);

// Flip their flag, then bring the settings into the range the page layout takes (the one
// normalisation the print sheet and Print use): per page 1, 2 or 4, margin 0..50, 10 when not
// finite.
void toggle_print_fill(settings::PrintSettings& print);
void toggle_print_names(settings::PrintSettings& print);

// The preset list after saving `added` from the export sheet: a preset of the same name (byte
// for byte) leaves its place, and `added` goes to the end.
std::vector<settings::Preset> presets_with(std::vector<settings::Preset> presets,
                                           settings::Preset added);
// The export sheet's preset save, once its name sheet is confirmed: the Store's list with
// `added` (presets_with) goes to save_export_presets, which refuses a list past 100 with a toast.
void save_new_export_preset(Editor& editor, settings::Preset added, gui::Window& window,
                            gui::Context<Editor>& cx);

// "delete-look-" followed by the look's index in the looks list: delete_user_look on the Editor.
ClickListener on_delete_look_click(gui::WeakEntity<Editor> editor, std::size_t index);

// --- Listeners ---------------------------------------------------------------------------------

template <class S>
concept ExportSheetState = requires(S& s) {
  { s.options } -> std::same_as<settings::Options&>;
  { s.long_edge_input } -> std::same_as<gui::Entity<gui::widgets::InputState>&>;
};
template <class S>
concept GroupsSheetState = requires(S& s) {
  { s.chosen } -> std::same_as<std::vector<settings::SettingsGroup>&>;
};
template <class S>
concept NameSheetState = requires(S& s) {
  { s.add_selected } -> std::same_as<bool&>;
};
template <class S>
concept PrintSheetState = requires(S& s) {
  { s.settings } -> std::same_as<settings::PrintSettings&>;
};

// Runs `change(S&, gui::Context<S>&)` as an update of the sheet and notifies it; a sheet that
// is gone ("entity released") is dropped without a word.
template <class S, class F>
void with_sheet_update(const gui::WeakEntity<S>& sheet, gui::App& app, F&& change) {
  gui::Result<void> done = sheet.update(app, [&](S& s, gui::Context<S>& cx) {
    std::forward<F>(change)(s, cx);
    cx.notify();
  });
  (void)done;  // a closed sheet ignores late clicks
}

template <ExportSheetState S>
SwitchListener on_export_capture_toggle(gui::WeakEntity<S> sheet) {
  return [sheet = std::move(sheet)](bool, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app, [](S& s, gui::Context<S>&) {
      s.options.keep_capture = !s.options.keep_capture;
    });
  };
}

template <ExportSheetState S>
SwitchListener on_export_info_toggle(gui::WeakEntity<S> sheet) {
  return [sheet = std::move(sheet)](bool, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app,
                      [](S& s, gui::Context<S>&) { s.options.write_info = !s.options.write_info; });
  };
}

template <ExportSheetState S>
SwitchListener on_watermark_toggle(gui::WeakEntity<S> sheet) {
  return [sheet = std::move(sheet)](bool, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app, [](S& s, gui::Context<S>&) { toggle_watermark(s.options); });
  };
}

// The long-edge field shows the number of pixels in decimal, set without a change event (the
// field's own subscription would otherwise read it back as typed).
void show_long_edge(const gui::Entity<gui::widgets::InputState>& input, std::uint32_t pixels,
                    gui::App& app);

template <ExportSheetState S>
ClickListener on_export_preset_chip(gui::WeakEntity<S> sheet, settings::Options preset) {
  return [sheet = std::move(sheet), preset = std::move(preset)](const gui::ClickEvent&,
                                                                gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app, [&](S& s, gui::Context<S>& cx) {
      if (auto edge = apply_export_preset(s.options, preset)) {
        show_long_edge(s.long_edge_input, *edge, cx);
      }
    });
  };
}

template <GroupsSheetState S>
ClickListener on_groups_sheet_toggle(gui::WeakEntity<S> sheet, settings::SettingsGroup group) {
  return [sheet = std::move(sheet), group](const gui::ClickEvent&, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app, [&](S& s, gui::Context<S>&) { toggle_group(s.chosen, group); });
  };
}

template <NameSheetState S>
SwitchListener on_add_selected_toggle(gui::WeakEntity<S> sheet) {
  return [sheet = std::move(sheet)](bool, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app, [](S& s, gui::Context<S>&) { s.add_selected = !s.add_selected; });
  };
}

template <PrintSheetState S>
SwitchListener on_print_fill_toggle(gui::WeakEntity<S> sheet) {
  return [sheet = std::move(sheet)](bool, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app, [](S& s, gui::Context<S>&) { toggle_print_fill(s.settings); });
  };
}

template <PrintSheetState S>
SwitchListener on_print_names_toggle(gui::WeakEntity<S> sheet) {
  return [sheet = std::move(sheet)](bool, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app, [](S& s, gui::Context<S>&) { toggle_print_names(s.settings); });
  };
}

// --- Builders ----------------------------------------------------------------------------------

// The element id of the preset chip at `position` in the row: "export-preset-<position>".
gui::ElementId export_preset_chip_id(std::size_t position);
// A chip with the preset's name and `on_click` (on_export_preset_chip with a copy of its
// options).
gui::AnyElement export_preset_chip_element(std::size_t position, const settings::Preset& preset,
                                           ClickListener on_click, gui::App& app);
template <ExportSheetState S>
gui::AnyElement export_preset_chip(const gui::WeakEntity<S>& sheet, std::size_t position,
                                   const settings::Preset& preset, gui::App& app) {
  return export_preset_chip_element(position, preset, on_export_preset_chip(sheet, preset.options),
                                    app);
}

// The label column's width in the print sheet, and in the export and import sheets.
inline constexpr float kPrintFormLabelWidth = 120.0f;
inline constexpr float kExportFormLabelWidth = 130.0f;
// A row of a sheet's form: the label in a column `label_width` wide, 12 px, then the control.
gui::AnyElement sheet_form_row(gui::SharedString label, float label_width, gui::AnyElement control,
                               gui::App& app);
gui::AnyElement sheet_form_row(gui::SharedString label, float label_width,
                               ui::components::segmented::SegmentedControl control, gui::App& app);

// A side panel's caption: muted text with 12 px above, 16 px right, 4 px below and 16 px left.
gui::AnyElement panel_caption(gui::SharedString text, gui::App& app);

// --- Album picker ------------------------------------------------------------------------------

// What an album row's click holds: the Editor's handle and a copy of the album's id and name,
// made once when the picker opens and shared by the row's listener at every render.
struct AlbumPick {
  gui::WeakEntity<Editor> editor;
  std::int64_t album = 0;
  std::string name;
};
// "pick-album-" + the album's id: closes the top sheet, then add_to_album on the Editor with the
// album's id and name (nothing when the Editor is gone).
ClickListener on_album_pick(std::shared_ptr<const AlbumPick> pick);
ClickListener on_album_pick(gui::WeakEntity<Editor> editor, std::int64_t album, std::string name);

}  // namespace photo_app::editor
