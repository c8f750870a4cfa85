// The interface texts of library operations (history labels, toasts, notices, prompts and the
// names the sources list, sort menu and filter buttons show), one record per language. The
// host hands out the current language's record; the texts are static and never freed.
#pragma once

#include <string_view>

#include "base/text.h"

namespace photo_app::library {

struct Texts {
  // Sources list.
  std::string_view all_photos;      // "All photos"
  std::string_view last_import;     // "Last import"
  std::string_view picked;          // "Picked"
  std::string_view edited;          // "Edited"
  std::string_view extra_versions;  // "Extra versions"
  std::string_view keywords;        // "Keywords"
  // Sort menu.
  std::string_view sort_newest;  // "Newest first"
  std::string_view sort_oldest;  // "Oldest first"
  std::string_view sort_name;    // "File name"
  std::string_view sort_edited;  // "Last edited"
  std::string_view sort_rating;  // "Stars"
  std::string_view sort_label;   // "Colour label"
  // Filter buttons, chips and the compare and survey views.
  std::string_view filter_all;          // "All"
  std::string_view filter_picked;       // "Picked"
  std::string_view filter_three_stars;  // "3 stars and up"
  std::string_view filter_edited;       // "Edited"
  std::string_view filter_rejected;     // "Not used"
  std::string_view label_chip_tip;      // "Show only photos with this colour; ..."
  std::string_view take_out_of_view;    // "Take out of this view"
  std::string_view zoom_both;           // "Zoom both"
  std::string_view zoom_both_tip;       // "Double-click a spot to zoom both photos in on it; ..."

  // Opening libraries, prompts and import.
  std::string_view prompt_new_library;     // "Start a new library"
  std::string_view prompt_open_library;    // "Open another library"
  std::string_view prompt_import;          // "Choose photos or folders"
  std::string_view library_newer;          // "This library was made by a newer version ..."
  std::string_view library_not_opened;     // "The library could not be opened: {error}"
  std::string_view library_restored;       // "The library was damaged, so its newest backup ..."
  std::string_view library_started_empty;  // "The library was damaged and had no backup yet ..."
  std::string_view no_library_open;        // "No library is open."
  std::string_view library_backed_up;      // "The library was backed up."
  std::string_view library_in_order;       // "The library is in good order."
  std::string_view photos_found;           // "Photos found: {n}"
  std::string_view import_copy;            // "Copy into a folder"
  std::string_view import_in_place;        // "Leave them where they are"
  std::string_view import_no_photos;       // "No photos there that the app can open."
  std::string_view import_only_raw;        // "Only camera raw files there. ..."
  std::string_view import_all_known;       // "No new photos: they are all in the library already."
  base::Plural imported;                   // "{n} photo imported." ...
  base::Plural already_there;              // "{n} was already in the library." ...
  base::Plural raw_skipped;                // "{n} camera raw file skipped." ...
  base::Plural not_read;                   // "{n} could not be read."
  std::string_view importing;              // "Importing {done} of {total}"
  std::string_view sample_album;           // "Summer in Quebec"

  // Changes, history and undo.
  std::string_view undone;           // "Undone: {step}"
  std::string_view redone;           // "Redone: {step}"
  std::string_view back_to;          // "Back to: {step}"
  std::string_view sidecars_failed;  // "XMP files that could not be written: {n}. ..."
  std::string_view history;          // "History"
  std::string_view versions;         // "Versions"

  // Photo edits (history labels and toasts).
  std::string_view stars;             // "Stars: {n}"
  std::string_view flag_picked;       // "Picked"
  std::string_view flag_rejected;     // "Marked not used"
  std::string_view flag_cleared;      // "Flag cleared"
  std::string_view colour_label;      // "Colour label"
  std::string_view title;             // "Title"
  std::string_view caption;           // "Caption"
  std::string_view keywords_label;    // "Keywords"
  std::string_view turn_left;         // "Turn left"
  std::string_view turn_right;        // "Turn right"
  std::string_view mirror;            // "Mirror"
  std::string_view back_to_original;  // "Back to the original"
  std::string_view photo_removed;     // "Photo taken out of the library"
  std::string_view photos_removed;    // "Photos taken out of the library: {n}"
  std::string_view removed_detail;    // "{what}. The files are still on your computer."
  std::string_view undo;              // "Undo": the component kit's toast action label

  // Snapshots.
  std::string_view version_n;          // "Version {n}"
  std::string_view kept;               // "Kept: {name}"
  std::string_view keep_this_version;  // "Keep this version"
  std::string_view version_name;       // "Version: {name}"
  std::string_view clear_the_list;     // "Clear the list"

  // Masks, spots and red eye.
  std::string_view mask;                 // "Mask"
  std::string_view mask_added;           // "Mask added"
  std::string_view mask_deleted;         // "Mask deleted"
  std::string_view mask_duplicated;      // "Mask duplicated"
  std::string_view mask_brush;           // "Brush"
  std::string_view mask_gradient;        // "Gradient"
  std::string_view mask_circle;          // "Circle"
  std::string_view mask_subject;         // "Subject"
  std::string_view mask_people;          // "People"
  std::string_view everything_else;      // "Everything else"
  std::string_view duplicate;            // "Duplicate"
  std::string_view delete_;              // "Delete"
  std::string_view spot_changed;         // "Spot fix changed"
  std::string_view spot_deleted;         // "Spot fix deleted"
  std::string_view delete_spot;          // "Delete this spot"
  std::string_view spots_removed;        // "All spot fixes removed"
  std::string_view remove_all;           // "Remove all"
  std::string_view find_red_eyes;        // "Find red eyes"
  std::string_view red_eyes_fixed;       // "Red eyes fixed"
  std::string_view red_eyes_fixed_n;     // "Red eyes fixed: {n}"
  std::string_view no_red_eyes;          // "No red eyes were found. ..."
  std::string_view looking;              // "Looking at the photo"
  std::string_view found_automatically;  // "Found automatically. Move the sliders ..."
  std::string_view no_people;            // "No people were found. ..."
  std::string_view no_subject;           // "Nothing stood out as a subject. ..."
  std::string_view model_damaged;        // "A downloaded model was damaged on this computer ..."

  // Looks, quick fixes and copied edits.
  std::string_view look;              // "Look: {name}"
  std::string_view look_saved;        // "Look saved: {name}"
  std::string_view looks;             // "Looks"
  std::string_view my_looks;          // "My looks"
  std::string_view my_looks_empty;    // "Looks you save appear here. ..."
  std::string_view save_as_look;      // "Save as a look"
  std::string_view look_name_hint;    // "Name of the look"
  std::string_view looks_full;        // "You have 200 saved looks. Delete one to save another."
  std::string_view auto_tone;         // "Auto"
  std::string_view light_source;      // "Light source"
  std::string_view brighter;          // "Brighter"
  std::string_view darker;            // "Darker"
  std::string_view warmer;            // "Warmer"
  std::string_view cooler;            // "Cooler"
  std::string_view more_contrast;     // "More contrast"
  std::string_view brighten_shadows;  // "Brighten shadows"
  std::string_view bring_out_sky;     // "Bring out the sky"
  std::string_view black_and_white;   // "Black and white"
  std::string_view colour;            // "Colour"
  std::string_view colour_or_bw;      // "Colour or black and white"
  std::string_view remove_fringes;    // "Remove colour fringes"
  std::string_view as_it_was_taken;   // "As it was taken"
  std::string_view edits_copied;      // "Edits copied."
  std::string_view copy_edits;        // "Copy edits…"
  std::string_view matched_edits;     // "Matched edits"
  std::string_view edits_given;       // "Edits given to other photos: {n}"
  std::string_view select_two_first;  // "Select two or more photos first; ..."
  std::string_view pasted_edits;      // "Pasted edits"
  std::string_view edits_pasted;      // "Edits pasted."
  std::string_view copy_edits_first;  // "Copy edits from a photo first."
  std::string_view previous_edits;    // "Edits of the previous photo"
  std::string_view version_made;      // "Another version was made. ..."
  std::string_view sidecars_written;  // "XMP files written: {n}"
  std::string_view remove_question;   // "Take photos out of the library: {n}?"
  std::string_view remove_detail;     // "The files stay on your computer. ..."
  std::string_view remove_confirm;    // "Remove from library"

  // Develop panels, crop and straighten.
  std::string_view tone_curve;      // "Tone curve"
  std::string_view colour_mixer;    // "Colour mixer"
  std::string_view colour_grading;  // "Colour grading"
  std::string_view grey_level;      // "Grey level"
  std::string_view reds;            // "Reds"
  std::string_view magentas;        // "Magentas"
  std::string_view crop;            // "Crop"
  std::string_view crop_free;       // "Free"
  std::string_view crop_as_taken;   // "As taken"
  std::string_view straighten;      // "Straighten"
  std::string_view straightened;    // "Straightened"
  std::string_view level_it;        // "Level it"
  std::string_view levelled;        // "Levelled"
  std::string_view no_horizon;      // "No clear horizon or straight lines found. ..."
  // Drags on the photo canvas.
  std::string_view spot_removed;  // "Spot removed"
  std::string_view brush_stroke;  // "Brush stroke"
  std::string_view canvas_edit;   // "Edit"

  // Albums.
  std::string_view add_selected;        // "Add the selected photos"
  std::string_view add_to_album;        // "Add to album…"
  std::string_view added_to_album;      // "Added to “{name}”: {n}"
  std::string_view not_added_to_album;  // "The photos could not be added to “{name}”: {error}"
  std::string_view create;              // "Create"
  std::string_view delete_album;        // "Delete album"
  std::string_view keyword_contains;    // "Keyword contains"
  std::string_view camera_contains;     // "Camera contains"

  // Export and print.
  std::string_view exporting;          // "Exporting {done} of {total}"
  std::string_view photos_exported;    // "Photos exported: {n}"
  std::string_view exported_some;      // "Exported {n} of {total}. The others are ..."
  std::string_view export_unfinished;  // "The export did not finish."
  std::string_view show_in_folder;     // "Show in Explorer"
  std::string_view preparing_print;    // "Preparing the print {done} of {total}"
  std::string_view pdf_saved;          // "The PDF is saved."
  std::string_view pdf_open;           // "The pages are open in your PDF viewer. ..."
  std::string_view print_failed;       // "The print could not be prepared."
  std::string_view print_unread;       // "Photos that could not be read: {n}. ..."

  // Opening a photo.
  std::string_view original_moved;     // "The original file is not where it was. ..."
  std::string_view camera_raw_unread;  // "Camera raw files cannot be opened yet. ..."

  // The assistant's changes: the approval's line, the export step and its folder prompt, the
  // history label of every change and the step names that "Look: {name}", "Crop" and "Auto"
  // do not already give.
  std::string_view ai_photos;  // "Photos: {n}"
  std::string_view ai_export;  // "Export as {format}"
  std::string_view ai_choose;  // "Choose…"
  std::string_view ai_step;    // "{step} (AI)"
  std::string_view ai_adjust;  // "Light and colour changes"
  std::string_view ai_tag;     // "Stars, flags, labels and keywords"
};

// The English record.
const Texts& english_texts();

}  // namespace photo_app::library
