// The interface texts in seven languages: the current language, the per-language records and
// their tables, lookup, plural choice in the current language, and the system's language.
// Texts are static for the whole run; a lookup never allocates or copies one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/text.h"
#include "library/texts.h"
#include "ui/texts/develop_texts.h"
#include "ui/texts/export_texts.h"
#include "ui/texts/settings_pages_texts.h"
#include "ui/texts/spots_crop_texts.h"

namespace ui::texts {

// 0 English, 1 German, 2 French, 3 Spanish, 4 Hungarian, 5 Slovak, 6 Romanian.
using Language = std::uint8_t;
inline constexpr std::size_t kLanguageCount = 7;

// The language every lookup uses; 0 at start, never above 6. Written by the shell only (at
// start-up and when the preferences change), read at every render; UI thread only.
extern Language CURRENT_LANGUAGE;
// Maps the current language to the index of every per-language table.
inline constexpr std::array<std::uint8_t, kLanguageCount> LANGUAGE_ORDER{0, 1, 2, 3, 4, 5, 6};
// The two-letter codes, in language order.
inline constexpr std::array<std::string_view, kLanguageCount> LANGUAGE_CODES{"en", "de", "fr", "es",
                                                                             "hu", "sk", "ro"};

// Sets CURRENT_LANGUAGE to the smaller of `language` and 6.
void set_current_language(Language language);
// The language whose code is `code` ("de"), if one is.
std::optional<Language> language_from_code(std::string_view code);

using base::fill_placeholders;
using base::Plural;
// The form of `forms` that `count` takes in the current language, "{n}" filled with it.
std::string plural(const Plural& forms, std::uint32_t count);

// The small kit-wide texts of dialogs and the menu strip.
struct UiTexts {
  std::string_view ok;
  std::string_view cancel;
  std::string_view close;
  std::string_view menu;
};

// The shell's texts: menus, the settings window, the update prompts, the start screen's date
// labels. Fields with the same English text are distinct, since their translations differ.
struct ShellTexts {
  const UiTexts& ui;
  std::string_view about_app;  // {app}
  std::string_view hide_app;   // {app}
  std::string_view hide_others;
  std::string_view show_all;
  std::string_view quit_app;  // {app}
  std::string_view services_menu;
  std::string_view version_line;  // {version}
  std::string_view window_menu;
  std::string_view minimize_item;
  std::string_view zoom_item;
  std::string_view appearance_title;
  std::string_view appearance_system;
  std::string_view appearance_light;
  std::string_view appearance_dark;
  std::string_view clear_button;
  std::string_view help_menu;
  std::string_view settings_menu;
  std::string_view settings_title;
  std::string_view page_general;
  std::string_view page_appearance;
  std::string_view page_about;
  std::string_view language_title;
  std::string_view language_note;
  std::string_view language_system;  // {language}
  std::string_view on_launch_title;
  std::string_view on_launch_start_screen;
  std::string_view on_launch_last_document;
  std::string_view recent_documents;
  std::string_view recent_documents_note;
  std::string_view recent_none;
  std::string_view colour_scheme;
  std::string_view support_title;
  std::string_view write_to_us;
  std::string_view log_files_title;
  std::string_view log_files_note;
  std::string_view open_folder;
  std::string_view tools_title;
  std::string_view today_at;      // {time}
  std::string_view yesterday_at;  // {time}
  std::string_view month_names;
  std::string_view date_short;  // {day}, {month}
  std::string_view date_long;   // {day}, {month}, {year}
  std::string_view check_for_updates_menu;
  std::string_view contact_support_menu;
  std::string_view update_available;           // {app}, {version}
  std::string_view update_downloading;         // {app}, {version}
  std::string_view update_ready;               // {app}, {version}
  std::string_view update_install_note_image;  // {app}
  std::string_view update_install_note;        // {app}
  std::string_view download_failed;
  std::string_view download_failed_note;
  std::string_view download_rejected;
  std::string_view download_rejected_note;
  std::string_view later_button;
  std::string_view download_button;
  std::string_view install_now;
  std::string_view try_again;
  std::string_view up_to_date_title;  // {app}
  std::string_view up_to_date_note;   // {version}
  std::string_view check_failed_title;
  std::string_view check_failed_note;
  std::string_view updates_unavailable;
  std::string_view auto_check;
  std::string_view auto_check_note;
  std::string_view check_now;
  std::string_view checking;
  std::string_view file_menu;
  std::string_view file_menu_alt;
  std::string_view close_item;
  std::string_view view_menu;
  std::string_view models_title;
  std::string_view model_downloading;
  std::string_view model_downloaded;
  std::string_view model_not_downloaded;
  std::string_view model_unavailable;
  std::string_view model_delete;
  std::string_view acknowledgements;
  std::string_view translation_models;
  std::string_view model_project_licence;
};

// The start screen's texts: ui/texts/home_texts.h.
struct HomeTexts;

// The application's texts; each issue that shows one adds its field here, in all seven
// languages.
struct Texts {
  const ShellTexts& shell;
  // The texts of library operations; the library's host hands this part to the library.
  const photo_app::library::Texts& library;

  // Photo application: menus, look names, colour labels and the preferences tabs.
  std::string_view menu_edit;
  std::string_view menu_photo;
  std::string_view menu_library;
  std::string_view import_photos;
  std::string_view new_library;
  std::string_view open_library;
  std::string_view home;
  std::string_view export_item;
  std::string_view export_again;
  std::string_view print;
  std::string_view show_in_file_manager;
  std::string_view sync_folder;
  std::string_view write_sidecars;
  std::string_view remove_from_library;
  std::string_view undo;
  std::string_view redo;
  std::string_view select_all;
  std::string_view select_only_current;
  std::string_view edit_the_photo;
  std::string_view auto_colour_balance;
  std::string_view reset;
  std::string_view paste_edits;
  std::string_view use_previous_edits;
  std::string_view match_selected;
  std::string_view stars_menu;
  std::string_view no_stars;
  std::string_view n_stars;  // {n}
  std::string_view colour_label_menu;
  std::string_view no_colour;
  std::string_view label_red;
  std::string_view label_yellow;
  std::string_view label_green;
  std::string_view label_blue;
  std::string_view label_purple;
  std::string_view pick;
  std::string_view not_used;
  std::string_view clear_flag;
  std::string_view make_another_version;
  std::string_view new_album;
  std::string_view new_smart_album;
  std::string_view remove_from_album;
  std::string_view view_library;
  std::string_view view_edit;
  std::string_view view_map;
  std::string_view view_slideshow;
  std::string_view play_slideshow;
  std::string_view view_grid;
  std::string_view view_loupe;
  std::string_view view_compare;
  std::string_view view_survey;
  std::string_view before_after;
  std::string_view split;
  std::string_view side_by_side;
  std::string_view show_lost_detail;
  std::string_view actual_or_fit;
  std::string_view fit_to_window;
  std::string_view tool_crop;
  std::string_view tool_spots;
  std::string_view tool_masks;
  std::string_view tool_red_eye;
  std::string_view toggle_panels;
  std::string_view filmstrip;
  std::string_view keyboard_shortcuts;
  std::string_view look_natural;
  std::string_view look_vivid;
  std::string_view look_soft;
  std::string_view look_golden_hour;
  std::string_view look_cool_morning;
  std::string_view look_landscape;
  std::string_view look_portrait;
  std::string_view look_faded_film;
  std::string_view look_film;
  std::string_view look_vintage;
  std::string_view look_cinematic;
  std::string_view look_teal_orange;
  std::string_view look_fresh;
  std::string_view look_black_white;
  std::string_view look_bw_strong;
  std::string_view look_bw_soft;
  std::string_view look_selenium;
  std::string_view look_sepia;
  std::string_view look_fix_backlight;
  std::string_view look_bluer_sky;
  std::string_view look_less_noise;
  std::string_view look_other;
  std::string_view tab_library;
  std::string_view tab_editing;
  // The Editor's inputs and its part help.
  std::string_view rule_keyword_placeholder;
  std::string_view rule_camera_placeholder;
  std::string_view help_develop_title;
  std::string_view help_develop_body;
  std::string_view help_workspaces_title;
  std::string_view help_workspaces_body;
  // The photo area's hint while it has no picture.
  std::string_view no_photo_selected;        // "No photo selected"
  std::string_view opening_the_photo;        // "Opening the photo…"
  std::string_view no_mask_model;            // a people or subject model could not be installed
  std::string_view too_many_export_presets;  // the export preset list is full
  // The library view's switch and grid tiles.
  std::string_view file_missing;   // "File missing"
  std::string_view view_grid_tip;  // "Many photos at once."
  std::string_view view_loupe_tip;
  std::string_view view_compare_tip;
  std::string_view view_survey_tip;
  std::string_view loupe_name;   // "Loupe", the one-photo view's other name
  std::string_view survey_name;  // "Survey", the all-selected view's other name
  const DevelopTexts& develop;   // the develop panel
  // The map view and the inspector's web map button.
  std::string_view map_empty_title;
  std::string_view map_empty_body;
  std::string_view map_back_to_library;
  std::string_view map_group_tooltip;  // {n}
  std::string_view map_pin_count;      // {n}
  std::string_view map_zoom_out;
  std::string_view map_zoom_in;
  std::string_view map_show_all;
  std::string_view map_show_all_description;
  std::string_view show_on_a_map;
  std::string_view show_on_a_map_tooltip;
  // The edit bar's toolbar tooltips, its tool hints and the empty library.
  std::string_view toolbar_before_after_tip;
  std::string_view toolbar_split_tip;
  std::string_view toolbar_side_by_side_tip;
  std::string_view toolbar_crop_tip;
  std::string_view toolbar_spots_tip;
  std::string_view toolbar_spots_alias;  // "Spot healing"
  std::string_view toolbar_masks_tip;
  std::string_view toolbar_masks_alias;  // "Local adjustments"
  std::string_view toolbar_red_eye_tip;
  std::string_view hint_no_tool;  // "Double-click any slider to reset it."
  std::string_view hint_crop;
  std::string_view hint_spots;
  std::string_view hint_brush;  // the masks tool on a brush mask
  std::string_view hint_masks;
  std::string_view hint_red_eye;
  std::string_view empty_title;  // "Your photos go here"
  std::string_view empty_body;
  std::string_view empty_narrowed_title;  // "No photos here": a source or filter narrows the list
  std::string_view empty_narrowed_body;
  std::string_view empty_import;     // "Import photos", the empty library's button
  const SpotsCropTexts& spots_crop;  // the spots, red-eye and crop panels
  // The left edit column: the history, versions and looks tabs.
  std::string_view history_intro;      // "Every change is listed here. ..."
  std::string_view versions_intro;     // "Keep a version of your edit to compare with later. ..."
  std::string_view no_versions_title;  // "No versions yet"
  std::string_view no_versions_body;   // "Take one to keep how the photo looks now, ..."
  std::string_view looks_intro;        // "Previews use your photo. ..."
  std::string_view look_strength;      // "Strength"
  std::string_view look_strength_tip;  // "How strongly the look is applied."
  // The masks panel; its other texts are the library's and the develop panel's.
  std::string_view masks_title;       // "Change only part of the photo"
  std::string_view masks_hint;        // "Add a gradient, circle or brush on the right, ..."
  std::string_view subject_mask_tip;  // "Finds the main subject with a model that runs ..."
  std::string_view people_mask_tip;   // "Finds every person with a model that runs ..."
  std::string_view mask_eye_tip;      // "Show or hide its effect"
  std::string_view no_masks_yet;      // "No masks yet. Add a gradient for a sky, ..."
  std::string_view mask_changes;      // "What the mask changes"
  std::string_view show_the_area;     // "Show the area"
  std::string_view brush_paint;       // "Paint"
  std::string_view brush_erase;       // "Erase"
  std::string_view brush_size;        // "Brush size"
  SliderNames mask_amount;            // "Amount"
  SliderNames local_sharpness;        // "Sharpness", the one local slider without a global twin
  // The library view's filter bar, status bar and menus.
  std::string_view search_placeholder;  // "Search: name, keyword, camera, title"
  std::string_view status_counts;       // "Photos: {n}, selected: {selected}"
  std::string_view thumbs_smaller;      // "Smaller thumbnails"
  std::string_view thumbs_larger;       // "Larger thumbnails"
  std::string_view thumb_size_label;    // "Size"
  std::string_view status_hint;         // the status bar's key hint
  std::string_view rule_any;            // "Any" (a rule chip that sets nothing)
  // The inspector's information rows, keywords, quick fixes and smart album rules.
  std::string_view info_taken;
  std::string_view info_camera;
  std::string_view info_lens;
  std::string_view info_exposure;
  std::string_view info_size;
  std::string_view info_file_size;
  std::string_view info_folder;
  std::string_view info_place;
  std::string_view keywords_empty;
  std::string_view keywords_hint;
  std::string_view used_before;
  std::string_view remove_keyword;
  std::string_view quick_fixes;
  std::string_view quick_fixes_hint;
  std::string_view apply_a_look;
  std::string_view smart_rules_title;
  std::string_view smart_rules_description;
  std::string_view rule_stars;
  std::string_view rule_flag;
  std::string_view rule_label;
  std::string_view rule_edited;
  std::string_view rule_taken;
  std::string_view rule_yes;
  std::string_view rule_no;
  std::string_view rule_last_7_days;
  std::string_view rule_last_30_days;
  std::string_view rule_last_year;
  // The compare, survey and slideshow views.
  std::string_view compare_selected;      // "Selected"
  std::string_view compare_with;          // "Compared with"
  std::string_view compare_hint;          // "Pick a second photo to compare with: ..."
  std::string_view survey_hint;           // "Select several photos in the grid ..."
  std::string_view slide_previous;        // "Previous photo"
  std::string_view slide_next;            // "Next photo"
  std::string_view slide_play;            // "Play"
  std::string_view slide_pause;           // "Pause"
  std::string_view no_photos_to_show;     // "No photos to show"
  std::string_view slideshow_empty_hint;  // "Choose photos in Library, then come back ..."
  // The sources sidebar: section titles, hints, the import button, fold tooltips.
  std::string_view sources_library;  // "Library", the first section
  std::string_view sources_folders;
  std::string_view sources_albums;
  std::string_view sources_smart_albums;
  std::string_view sources_import;      // "Import photos": the button and its tooltip
  std::string_view sources_import_tip;  // the import button's description
  std::string_view sources_folder_hint;
  std::string_view sources_album_hint;
  std::string_view sources_show_inside;
  std::string_view sources_hide_inside;
  std::string_view sources_rename;
  // The import sheet and the settings groups sheet.
  std::string_view import_sheet_title;    // "Import photos", also its confirm button
  std::string_view import_in_place_hint;  // "The library remembers where each photo is. ..."
  std::string_view import_copy_hint;      // "Copies go into folders by year and day, ..."
  std::string_view import_folder;         // "Folder"
  std::string_view import_no_folder;      // "No folder chosen"
  std::string_view import_choose;         // "Choose…": the folder button and its prompt
  std::string_view groups_copy_hint;      // "Choose which edits to copy from this photo. ..."
  std::string_view groups_match_hint;     // "The chosen edits of the photo you are on go ..."
  std::string_view groups_look_hint;      // "Saves these settings so you can use them ..."
  std::string_view groups_copy;           // "Copy": the confirm buttons by purpose
  std::string_view groups_apply;          // "Apply"
  std::string_view groups_save;           // "Save"
  std::string_view groups_all;            // "All"
  std::string_view groups_none;           // "None"
  // The settings groups in code order: "White balance" ... "Removed spots".
  std::array<std::string_view, 14> group_names;
  const SettingsPagesTexts& settings_pages;  // the settings pages and the shortcuts card
  // End of the photo application's menus, look names and tabs.
  const ExportTexts& export_sheet;  // the export sheet
};

// The texts of the kit's own components (tour bubble, tooltip, toast, slider, section,
// overflow row, guide checklist).
struct ComponentTexts {
  std::string_view step_counter;  // "{current}", "{total}"
  std::string_view next;
  std::string_view back;
  std::string_view done;
  std::string_view skip_tour;
  std::string_view also_called;  // "{name}"
  std::string_view undo;
  std::string_view dismiss;
  std::string_view reset;
  std::string_view close_guide;
  std::string_view typed_value_hint;
  std::string_view more;
};

// The AI Connect texts: the menus, the main window's chip, the settings page and the approval
// dialog. Placeholders: {app}, {clients}, {client}, {assistant}, {name}, {count}.
struct AiConnectTexts {
  std::string_view ai_connect;
  std::string_view menu_turn_on;
  std::string_view menu_turn_off;
  std::string_view menu_settings;
  std::string_view page_intro;
  std::string_view state_on;
  std::string_view state_on_note;
  std::string_view state_off;
  std::string_view state_waiting;
  std::string_view state_connected;
  std::string_view could_not_start;
  std::string_view session_allowed_note;
  std::string_view ask_every_time_label;
  std::string_view assistants_heading;
  std::string_view setup_note;
  std::string_view assistant_not_found;
  std::string_view assistant_not_set_up;
  std::string_view assistant_set_up;
  std::string_view assistant_set_up_elsewhere;
  std::string_view assistant_unreadable;
  std::string_view temporary_place;
  std::string_view set_up_button;
  std::string_view update_button;
  std::string_view remove_button;
  std::string_view setup_done;
  std::string_view remove_done;
  std::string_view setup_failed;
  std::string_view claude_desktop_name;
  std::string_view codex_name;
  std::string_view other_assistants;
  std::string_view copy_note;
  std::string_view copy_button;
  std::string_view copied;
  std::string_view chip_on;
  std::string_view chip_connected;
  std::string_view chip_working;
  std::string_view chip_tip;
  std::string_view approval_title;
  std::string_view approval_document;
  std::string_view approval_undo_note;
  std::string_view approval_more;
  std::string_view allow_once;
  std::string_view allow_session;
  std::string_view dont_allow;
};

// One static record per language, in language order.
extern const std::array<const Texts*, kLanguageCount> TEXTS;
extern const std::array<const ShellTexts*, kLanguageCount> SHELL_TEXTS;
extern const std::array<const UiTexts*, kLanguageCount> UI_TEXTS;
extern const std::array<const ComponentTexts*, kLanguageCount> COMPONENT_TEXTS;
extern const std::array<const HomeTexts*, kLanguageCount> HOME_TEXTS;
extern const std::array<const AiConnectTexts*, kLanguageCount> AI_CONNECT_TEXTS;

// The current language's index into the tables.
inline std::size_t current_index() {
  return LANGUAGE_ORDER[CURRENT_LANGUAGE % kLanguageCount];
}
// The current language's records.
inline const Texts& texts() {
  return *TEXTS[current_index()];
}
inline const ShellTexts& shell_texts() {
  return *SHELL_TEXTS[current_index()];
}
inline const HomeTexts& home_texts() {
  return *HOME_TEXTS[current_index()];
}
inline const AiConnectTexts& ai_connect_texts() {
  return *AI_CONNECT_TEXTS[current_index()];
}
inline const ComponentTexts& component_texts() {
  return *COMPONENT_TEXTS[current_index()];
}

// The first of `names` (language tags in order of preference, "de-AT", "zh_CN.UTF-8") whose
// part before "-", "_", "." or "@" is, in small letters, one of the seven codes; English when
// none is. Names that are empty or not valid UTF-8 are skipped.
Language language_from_names(std::span<const std::string> names);
// language_from_names of the system's preferred interface languages.
Language detect_system_language();

}  // namespace ui::texts

// After the tables, as it needs kLanguageCount; home_texts() callers read its fields.
#include "ui/texts/home_texts.h"  // IWYU pragma: export
