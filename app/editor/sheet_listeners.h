// The listeners of the sheets' switches, preset chips and group rows, the changes they make to
// the records a sheet holds until it is confirmed, and the small builders of the sheets' form
// rows and preset chips. A listener holds a weak handle of its
// sheet's entity: a sheet that has closed makes it do nothing. The sheets' listeners leave the
// library alone; only the preset save and the looks list's delete write photo.json, through
// the Editor. UI thread only.
//
// The listeners are templates over the sheet's entity type, which names its state as below:
//   export sheet: `settings::Options options` and `gui::Entity<gui::widgets::InputState>
//     size_input` (or `long_edge_input`); groups sheet: `std::vector<settings::SettingsGroup>
//     chosen`;
//   name sheet: `bool add_selected`; print sheet: `settings::PrintSettings settings`.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/editor.h"
#include "app/editor/job_tasks.h"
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
#include "ui/component.h"
#include "ui/components/segmented.h"
#include "ui/components/slider.h"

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
// The print sheet's choices, brought into range the same way: the paper segment (1 Letter,
// any other A4), the per-page segment (0 → 1, 1 → 2, 2 and above → 4) and the margin slider's
// value in millimetres.
void set_paper(settings::PrintSettings& print, std::size_t segment);
void set_per_page(settings::PrintSettings& print, std::size_t segment);
void set_margin(settings::PrintSettings& print, double millimetres);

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

// The export sheet's long-edge field: `size_input` where the sheet names it so, else
// `long_edge_input`.
template <class S>
auto& long_edge_input_of(S& s) {
  if constexpr (requires { s.size_input; }) {
    return s.size_input;
  } else {
    return s.long_edge_input;
  }
}

template <class S>
concept ExportSheetState = requires(S& s) {
  { s.options } -> std::same_as<settings::Options&>;
  { long_edge_input_of(s) } -> std::same_as<gui::Entity<gui::widgets::InputState>&>;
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
        show_long_edge(long_edge_input_of(s), *edge, cx);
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

template <PrintSheetState S>
ui::components::segmented::ChangeHandler on_print_paper_change(gui::WeakEntity<S> sheet) {
  return ui::components::segmented::change_handler(
      [sheet = std::move(sheet)](std::size_t index, gui::Window&, gui::App& app) {
        with_sheet_update(sheet, app,
                          [index](S& s, gui::Context<S>&) { set_paper(s.settings, index); });
      });
}

template <PrintSheetState S>
ui::components::segmented::ChangeHandler on_print_per_page_change(gui::WeakEntity<S> sheet) {
  return ui::components::segmented::change_handler(
      [sheet = std::move(sheet)](std::size_t index, gui::Window&, gui::App& app) {
        with_sheet_update(sheet, app,
                          [index](S& s, gui::Context<S>&) { set_per_page(s.settings, index); });
      });
}

template <PrintSheetState S>
ui::components::slider::ChangeHandler on_print_margin_change(gui::WeakEntity<S> sheet) {
  return ui::components::slider::change_handler(
      [sheet = std::move(sheet)](double value, gui::Window&, gui::App& app) {
        with_sheet_update(sheet, app,
                          [value](S& s, gui::Context<S>&) { set_margin(s.settings, value); });
      });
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
// A sheet's title, with the element id `id`: 18 px on a 24 px line, semibold.
gui::Div sheet_title(const char* id, gui::SharedString text);

// A row of a sheet's form: the label (12/16 regular text in the muted colour) in a column
// `label_width` wide, 12 px, then the control in the rest of the row, items centred.
gui::AnyElement sheet_form_row(gui::SharedString label, float label_width, gui::AnyElement control,
                               gui::App& app);
gui::AnyElement sheet_form_row(gui::SharedString label, float label_width,
                               ui::components::segmented::SegmentedControl control, gui::App& app);

// --- The import and groups sheets ------------------------------------------------------------
// The import sheet names `std::optional<std::filesystem::path> folder` and `bool copy`.

template <class S>
concept ImportSheetState = requires(S& s) {
  { s.folder } -> std::same_as<std::optional<std::filesystem::path>&>;
  { s.copy } -> std::same_as<bool&>;
};

// The folder prompt's answer: its first path becomes the folder (an empty list leaves none),
// the others are dropped.
void set_import_folder(std::optional<std::filesystem::path>& folder,
                       std::vector<std::filesystem::path> chosen);

// "import-folder": asks for one folder (no files) with `prompt` as the dialog's accept text and
// returns at once; a foreground task hands the answer to the sheet (set_import_folder). A
// cancelled prompt changes nothing; an answer that finds the sheet closed is dropped.
template <ImportSheetState S>
ui::WindowAction on_import_folder_click(gui::WeakEntity<S> sheet, std::string prompt) {
  return ui::window_action(
      [sheet = std::move(sheet), prompt = std::move(prompt)](gui::Window&, gui::App& app) {
        gui::PathPromptOptions options;
        options.files = false;
        options.directories = true;
        options.multiple = false;
        options.prompt = prompt;
        import_sheet_task(
            app.prompt_for_paths(options), sheet,
            [](S& s, std::vector<std::filesystem::path> chosen, gui::Context<S>& cx) {
              set_import_folder(s.folder, std::move(chosen));
              cx.notify();
            },
            app)
            .detach();
      });
}

// "import-mode": segment 1 copies into the folder, any other adds the photos where they are.
template <ImportSheetState S>
ui::components::segmented::ChangeHandler on_import_mode_choice(gui::WeakEntity<S> sheet) {
  return ui::components::segmented::change_handler(
      [sheet = std::move(sheet)](std::size_t index, gui::Window&, gui::App& app) {
        with_sheet_update(sheet, app, [index](S& s, gui::Context<S>&) { s.copy = index == 1; });
      });
}

// "import-go", with the sources and the destination the sheet showed (none: in place): closes
// the top sheet, then imports through the Editor (confirm_import), which remembers the
// destination and whether it copied. Nothing more once the Editor is gone.
ui::WindowAction on_import_go_click(gui::WeakEntity<Editor> editor,
                                    std::vector<std::filesystem::path> sources,
                                    std::optional<std::filesystem::path> destination);

// "groups-all" chooses all 14 groups in code order; "groups-none" chooses none.
template <GroupsSheetState S>
ui::WindowAction on_groups_all_click(gui::WeakEntity<S> sheet) {
  return ui::window_action([sheet = std::move(sheet)](gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app, [](S& s, gui::Context<S>&) {
      s.chosen.assign(settings::all_settings_groups.begin(), settings::all_settings_groups.end());
    });
  });
}
template <GroupsSheetState S>
ui::WindowAction on_groups_none_click(gui::WeakEntity<S> sheet) {
  return ui::window_action([sheet = std::move(sheet)](gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app, [](S& s, gui::Context<S>&) { s.chosen.clear(); });
  });
}

// --- The export sheet's choices and watermark controls ------------------------------------

using ChoiceListener = gui::Function<void(std::size_t, gui::Window&, gui::App&)>;
using ValueListener = gui::Function<void(double, gui::Window&, gui::App&)>;
// Writes a chosen index into one field of the options.
using ExportChoiceSetter = void (*)(settings::Options&, std::size_t);

// "export-naming": 1 a name and number (with an empty name), 2 the date taken, any other the
// photos' own names.
void set_export_naming(settings::Options& options, std::size_t index);
// "export-sharpen": 1 for screens, 2 for paper, any other none.
void set_export_sharpen(settings::Options& options, std::size_t index);
// "export-space": 1 Display P3, any other sRGB.
void set_export_space(settings::Options& options, std::size_t index);
// With a watermark only: its corner (an index above 4 is the middle), its text size, its
// opacity. Without one nothing changes.
void set_watermark_corner(settings::Options& options, std::size_t index);
void set_watermark_size(settings::Options& options, double value);
void set_watermark_opacity(settings::Options& options, double value);

template <ExportSheetState S>
ChoiceListener on_export_choice(gui::WeakEntity<S> sheet, ExportChoiceSetter setter) {
  return [sheet = std::move(sheet), setter](std::size_t index, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app, [&](S& s, gui::Context<S>&) { setter(s.options, index); });
  };
}

template <ExportSheetState S>
ChoiceListener on_watermark_corner_choice(gui::WeakEntity<S> sheet) {
  return [sheet = std::move(sheet)](std::size_t index, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app,
                      [&](S& s, gui::Context<S>&) { set_watermark_corner(s.options, index); });
  };
}

template <ExportSheetState S>
ValueListener on_watermark_size_change(gui::WeakEntity<S> sheet) {
  return [sheet = std::move(sheet)](double value, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app,
                      [&](S& s, gui::Context<S>&) { set_watermark_size(s.options, value); });
  };
}

template <ExportSheetState S>
ValueListener on_watermark_opacity_change(gui::WeakEntity<S> sheet) {
  return [sheet = std::move(sheet)](double value, gui::Window&, gui::App& app) {
    with_sheet_update(sheet, app,
                      [&](S& s, gui::Context<S>&) { set_watermark_opacity(s.options, value); });
  };
}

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
