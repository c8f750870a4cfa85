// Photo edit operations. Every change to stored photo values goes through one sequence, the
// edit template: find the target photos, load each record, change a copy, clamp it, keep only
// real changes, save them, record them as one change group, refresh the photo list, rewrite
// the sidecars when the user wants them, and bring the loaded photo up to date. The
// operations below (flags, stars, colour labels, title and caption, keywords, resets, mirror,
// quarter turns) state only their change; taking photos out of the library has its own
// sequence. UI thread only, inside Editor updates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalog/photos.h"
#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library {

// Which photos an edit changes: the selection (else the current photo), the loaded photo
// alone, or the ids given.
struct SelectedPhotos {};
struct LoadedPhotoOnly {};
using EditTargets = std::variant<SelectedPhotos, LoadedPhotoOnly, std::vector<std::int64_t>>;

struct Edit {
  std::string label;  // the history label, in the current language, placeholders filled
  std::optional<std::string> merge_key;  // names the control; none for several photos
  EditTargets targets;
  // Ends the applied look even without a key (the resets do); a key that does not begin
  // with "look" always ends it.
  bool ends_look = false;
  // When set, receives how many changed photos could not be saved (Match reports only the
  // photos that took the edits).
  std::size_t* failed_saves = nullptr;
  // When set, receives the text of the first failed save (left alone when none failed).
  std::string* first_failure = nullptr;
};

// Changes one record copy in place.
using EditChange = std::function<void(catalog::PhotoEdits&)>;
// The same, told which photo the record belongs to (results measured per photo).
using EditChangeOf = std::function<void(std::int64_t photo, catalog::PhotoEdits&)>;

// The edit template. True when a group was added or merged; false when nothing changed (or
// no library or target was there, or every save failed: the failures are logged, the rows
// and the loaded photo then show what is stored).
bool edit_photos(EditorState& editor, LibraryHost& host, const Edit& edit,
                 const EditChange& change);
bool edit_photos_each(EditorState& editor, LibraryHost& host, const Edit& edit,
                      const EditChangeOf& change);

// The template on the loaded photo alone, with the control's key: the panels' edits. Nothing
// without a library or a loaded photo.
bool edit_loaded_photo(EditorState& editor, LibraryHost& host, std::string label,
                       std::string_view merge_key, const EditChange& change);

// The operations. Each returns the template's result.
bool set_flag(EditorState& editor, LibraryHost& host, std::string_view label, Flag flag);
bool flag_selection(EditorState& editor, LibraryHost& host, Flag flag);        // "pick" for picked
bool set_rating(EditorState& editor, LibraryHost& host, std::uint8_t rating);  // "rate"
// A value above 5 is no label and stores 0.
bool set_label(EditorState& editor, LibraryHost& host, std::uint8_t label);

enum class TextField : std::uint8_t { Title, Caption };
// On the inspector's photo, else the current one; a text equal to the stored one (byte for
// byte) changes nothing.
bool set_title_or_caption(EditorState& editor, LibraryHost& host, TextField field,
                          std::string_view text);

// Keywords compare equal with ASCII letters taken without regard to case.
bool same_ignoring_ascii_case(std::string_view a, std::string_view b);

// Appends the keywords of `text` (split at "," and ";") that a photo lacks, ASCII case
// ignored; then "keywords" and the sources list's keywords.
bool edit_keywords(EditorState& editor, LibraryHost& host, std::string_view text);
// Removes every keyword equal to `keyword` ignoring ASCII case.
bool remove_keyword(EditorState& editor, LibraryHost& host, std::string_view keyword);

bool reset_photos(EditorState& editor, LibraryHost& host);        // the targets' settings
bool reset_loaded_photo(EditorState& editor, LibraryHost& host);  // "As it was taken"
bool mirror(EditorState& editor, LibraryHost& host);
// A quarter turn left (-1) or right (+1); on a mirrored photo the turn counts the other way.
bool rotate(EditorState& editor, LibraryHost& host, int direction);

// A grid tile's star row: a photo outside the selection becomes the selection first.
bool rate_tile(EditorState& editor, LibraryHost& host, std::int64_t photo, std::uint8_t rating);

// Takes the targets out of the library in one transaction (a failure is logged and changes
// nothing), pushes a removal group, reloads the list and shows a toast whose Undo undoes
// this removal while it is the newest group, and does nothing once another change came.
void remove_from_library(EditorState& editor, LibraryHost& host);

}  // namespace photo_app::library
