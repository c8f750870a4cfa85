/*
 * Holds the English wording of the library's operations as one constant record and gives the rest
 * of the program read access to it. The record is built at compile time from string literals and
 * does not change afterwards, so there is nothing to load, lock or free. Callers reach it through
 * the accessor at the end, pick a field, and replace the names in braces with their own values.
 * The wording is also what tests and users see: the red-eye tests expect "Red eyes fixed: 3",
 * which is red_eyes_fixed_n with 3 in place of {n}.
 */
#include "library/texts.h"

namespace photo_app::library {

namespace {

// Fields must stand in the order the struct declares them, or this doesn't compile. A
// std::string_view field left out still compiles and becomes an empty text, so add new fields in
// both places. Names in braces are matched as text and must keep their spelling. Adjacent literals
// are joined with nothing between them, so a piece that breaks between words ends in a space:
// "Update the app to " and "open it." Fields with equal wording, such as picked, filter_picked and
// flag_picked, are separate, so one can be reworded alone. The 200 in looks_full is plain text,
// not a placeholder.
constexpr Texts kEnglish{
    .all_photos = "All photos",
    .last_import = "Last import",
    .picked = "Picked",
    .edited = "Edited",
    .extra_versions = "Extra versions",
    .keywords = "Keywords",
    .sort_newest = "Newest first",
    .sort_oldest = "Oldest first",
    .sort_name = "File name",
    .sort_edited = "Last edited",
    .sort_rating = "Stars",
    .sort_label = "Colour label",
    .filter_all = "All",
    .filter_picked = "Picked",
    .filter_three_stars = "3 stars and up",
    .filter_edited = "Edited",
    .filter_rejected = "Not used",
    .label_chip_tip = "Show only photos with this colour; click again to show all.",
    .take_out_of_view = "Take out of this view",
    .zoom_both = "Zoom both",
    .zoom_both_tip =
        "Double-click a spot to zoom both photos in on it; scroll to move around; "
        "double-click again to see them whole.",

    .prompt_new_library = "Start a new library",
    .prompt_open_library = "Open another library",
    .prompt_import = "Choose photos or folders",
    .library_newer =
        "This library was made by a newer version of the app. Update the app to "
        "open it.",
    .library_not_opened = "The library could not be opened: {error}",
    .library_restored =
        "The library was damaged, so its newest backup was opened. The damaged "
        "copy was kept next to it.",
    .library_started_empty =
        "The library was damaged and had no backup yet, so it starts empty. "
        "The damaged copy was kept next to it.",
    .no_library_open = "No library is open.",
    .library_backed_up = "The library was backed up.",
    .library_in_order = "The library is in good order.",
    .photos_found = "Photos found: {n}",
    .import_copy = "Copy into a folder",
    .import_in_place = "Leave them where they are",
    .import_no_photos = "No photos there that the app can open.",
    .import_only_raw =
        "Only camera raw files there. Raw files cannot be opened yet; use the "
        "camera’s JPEG or HEIC copies.",
    .import_all_known = "No new photos: they are all in the library already.",
    .imported = {"{n} photo imported.", "{n} photos imported.", "{n} photos imported."},
    .already_there = {"{n} was already in the library.", "{n} were already in the library.",
                      "{n} were already in the library."},
    .raw_skipped = {"{n} camera raw file skipped.", "{n} camera raw files skipped.",
                    "{n} camera raw files skipped."},
    .not_read = {"{n} could not be read.", "{n} could not be read.", "{n} could not be read."},
    .importing = "Importing {done} of {total}",
    .sample_album = "Summer in Quebec",

    .undone = "Undone: {step}",
    .redone = "Redone: {step}",
    .back_to = "Back to: {step}",
    .sidecars_failed =
        "XMP files that could not be written: {n}. Check that the photo folders "
        "can be written to.",
    .history = "History",
    .versions = "Versions",

    .stars = "Stars: {n}",
    .flag_picked = "Picked",
    .flag_rejected = "Marked not used",
    .flag_cleared = "Flag cleared",
    .colour_label = "Colour label",
    .title = "Title",
    .caption = "Caption",
    .keywords_label = "Keywords",
    .turn_left = "Turn left",
    .turn_right = "Turn right",
    .mirror = "Mirror",
    .back_to_original = "Back to the original",
    .photo_removed = "Photo taken out of the library",
    .photos_removed = "Photos taken out of the library: {n}",
    .removed_detail = "{what}. The files are still on your computer.",
    .undo = "Undo",

    .version_n = "Version {n}",
    .kept = "Kept: {name}",
    .keep_this_version = "Keep this version",
    .version_name = "Version: {name}",
    .clear_the_list = "Clear the list",

    .mask = "Mask",
    .mask_added = "Mask added",
    .mask_deleted = "Mask deleted",
    .mask_duplicated = "Mask duplicated",
    .mask_brush = "Brush",
    .mask_gradient = "Gradient",
    .mask_circle = "Circle",
    .mask_subject = "Subject",
    .mask_people = "People",
    .everything_else = "Everything else",
    .duplicate = "Duplicate",
    .delete_ = "Delete",
    .spot_changed = "Spot fix changed",
    .spot_deleted = "Spot fix deleted",
    .delete_spot = "Delete this spot",
    .spots_removed = "All spot fixes removed",
    .remove_all = "Remove all",
    .find_red_eyes = "Find red eyes",
    .red_eyes_fixed = "Red eyes fixed",
    .red_eyes_fixed_n = "Red eyes fixed: {n}",
    .no_red_eyes = "No red eyes were found. Click each eye that needs it.",
    .looking = "Looking at the photo",
    .found_automatically = "Found automatically. Move the sliders to change just that part.",
    .no_people = "No people were found. Paint the area with the brush or use a gradient.",
    .no_subject =
        "Nothing stood out as a subject. Paint the area with the brush or use a gradient.",
    .model_damaged =
        "A downloaded model was damaged on this computer and was removed. Download "
        "it again to use it.",

    .look = "Look: {name}",
    .look_saved = "Look saved: {name}",
    .looks = "Looks",
    .my_looks = "My looks",
    .my_looks_empty =
        "Looks you save appear here. Crop, masks and removed spots are only kept "
        "when you choose them.",
    .save_as_look = "Save as a look",
    .look_name_hint = "Name of the look",
    .looks_full = "You have 200 saved looks. Delete one to save another.",
    .auto_tone = "Auto",
    .light_source = "Light source",
    .brighter = "Brighter",
    .darker = "Darker",
    .warmer = "Warmer",
    .cooler = "Cooler",
    .more_contrast = "More contrast",
    .brighten_shadows = "Brighten shadows",
    .bring_out_sky = "Bring out the sky",
    .black_and_white = "Black and white",
    .colour = "Colour",
    .colour_or_bw = "Colour or black and white",
    .remove_fringes = "Remove colour fringes",
    .as_it_was_taken = "As it was taken",
    .edits_copied = "Edits copied.",
    .copy_edits = "Copy edits…",
    .matched_edits = "Matched edits",
    .edits_given = "Edits given to other photos: {n}",
    .select_two_first =
        "Select two or more photos first; the one you are on gives its edits to "
        "the others.",

    .pasted_edits = "Pasted edits",
    .edits_pasted = "Edits pasted.",
    .copy_edits_first = "Copy edits from a photo first.",
    .previous_edits = "Edits of the previous photo",
    .version_made = "Another version was made. It has its own edits and uses the same file.",
    .sidecars_written = "XMP files written: {n}",
    .remove_question = "Take photos out of the library: {n}?",
    .remove_detail =
        "The files stay on your computer. Their ratings, keywords and edits in this library are "
        "lost.",
    .remove_confirm = "Remove from library",
    .tone_curve = "Tone curve",
    .colour_mixer = "Colour mixer",
    .colour_grading = "Colour grading",
    .grey_level = "Grey level",
    .reds = "Reds",
    .magentas = "Magentas",
    .crop = "Crop",
    .crop_free = "Free",
    .crop_as_taken = "As taken",
    .straighten = "Straighten",
    .straightened = "Straightened",
    .level_it = "Level it",
    .levelled = "Levelled",
    .no_horizon = "No clear horizon or straight lines found. Turn it with the Straighten slider.",
    .spot_removed = "Spot removed",
    .brush_stroke = "Brush stroke",
    .canvas_edit = "Edit",

    .add_selected = "Add the selected photos",
    .add_to_album = "Add to album…",
    .added_to_album = "Added to “{name}”: {n}",
    .not_added_to_album = "The photos could not be added to “{name}”: {error}",
    .create = "Create",
    .delete_album = "Delete album",
    .keyword_contains = "Keyword contains",
    .camera_contains = "Camera contains",

    .exporting = "Exporting {done} of {total}",
    .photos_exported = "Photos exported: {n}",
    .exported_some = "Exported {n} of {total}. The others are missing or could not be read.",
    .export_unfinished = "The export did not finish.",
    .show_in_folder = "Show in the file manager",
    .preparing_print = "Preparing the print {done} of {total}",
    .pdf_saved = "The PDF is saved.",
    .pdf_open = "The pages are open in your PDF viewer. Print them from there.",
    .print_failed = "The print could not be prepared.",
    .print_unread = "Photos that could not be read: {n}. Their places stay empty.",
    .original_moved =
        "The original file is not where it was. Put it back, or import it again from its new "
        "place.",
    .camera_raw_unread =
        "Camera raw files cannot be opened yet. Use the camera’s JPEG or HEIC copy of this photo.",
    .ai_photos = "Photos: {n}",
    .ai_export = "Export as {format}",
    .ai_choose = "Choose…",
    .ai_step = "{step} (AI)",
    .ai_adjust = "Light and colour changes",
    .ai_tag = "Stars, flags, labels and keywords",
};

}  // namespace

// The record sits in an unnamed namespace, so this function is how other files get at it. Since
// the record is constant-initialized, calling this is fine even while the static objects of other
// files are still being set up, and from several threads at once. A record for another language
// would need the same placeholders in its texts, though it may order them differently within a
// sentence, because they go by name and not by position.
const Texts& english_texts() {
  // Returns the record itself and not a copy. Because it has static storage, a caller may keep the
  // reference, or a std::string_view taken from one of its fields, for as long as the program
  // runs. Such a view stays in the language it was taken from, so code that must follow a change
  // of language should ask the host for the current record again and not store single texts. Some
  // texts hold characters beyond ASCII, such as the ellipsis in copy_edits, so a view's size
  // counts bytes, not characters shown.
  return kEnglish;
}

}  // namespace photo_app::library
