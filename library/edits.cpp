/*
 * Photo changes are passed to one shared template as small lambdas that alter a record copy. The
 * template owns loading, comparing, saving, undo grouping and refreshing, and its true result
 * tells the callers whether to report a step or recount keywords. Its order matters: rows are
 * saved before the undo group is made, and the refresh then borrows settings from that group, so
 * the undo stack must not change in between. The loaded photo is brought up to date after the
 * refresh, from what the refresh kept. Removal bypasses the template: it marks the rows, pushes
 * its own group and ties the toast's Undo to that group's serial.
 */
#include "library/edits.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "base/text.h"
#include "catalog/lists.h"
#include "catalog/xmp_read.h"
#include "library/history.h"
#include "library/photo_list.h"
#include "library/sidecars.h"
#include "settings/sanitize.h"

namespace photo_app::library {

namespace {

// Bytes outside A to Z pass through unchanged, so the parts of a multi-byte UTF-8 character are
// never altered and the result does not depend on the locale.
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// The size test comes first because this form of std::equal reads as many characters from b as a
// has. "Sea" equals "SEA", but an accented capital and its small form differ, since their bytes
// are compared as they are.
bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

namespace {

// Dereferences the library for the selection case, so the caller must have checked that one is
// open; edit_photos_each does so first.
std::vector<std::int64_t> edit_targets(const EditorState& editor, const EditTargets& targets) {
  if (std::holds_alternative<LoadedPhotoOnly>(targets)) {
    if (!editor.loaded_photo) return {};
    return {editor.loaded_photo->photo_id};
  }
  // Ids given by the caller are used as they stand and leave the selection out of it. What remains
  // after this line is SelectedPhotos, the variant's first alternative and so the default of an
  // Edit that names no targets.
  if (const auto* ids = std::get_if<std::vector<std::int64_t>>(&targets)) return *ids;
  return target_ids(*editor.library);
}

// The sources list's keywords after keywords changed; empty when the count fails.
void refresh_keyword_list(EditorState& editor) {
  if (!editor.library) return;
  auto counts = catalog::keyword_counts(editor.library->catalog);
  editor.library->keywords = counts ? std::move(*counts) : std::vector<catalog::KeywordCount>{};
}

}  // namespace

bool edit_photos(EditorState& editor, LibraryHost& host, const Edit& edit,
                 const EditChange& change) {
  // Capturing the caller's function by reference is enough, because the template calls it before
  // returning and does not store it.
  return edit_photos_each(editor, host, edit,
                          [&change](std::int64_t, catalog::PhotoEdits& e) { change(e); });
}

bool edit_photos_each(EditorState& editor, LibraryHost& host, const Edit& edit,
                      const EditChangeOf& change) {
  // Set to zero ahead of the early returns, so the caller reads a count for this call even when
  // nothing was edited. first_failure is not cleared here.
  if (edit.failed_saves) *edit.failed_saves = 0;
  if (!editor.library) return false;
  if (std::holds_alternative<LoadedPhotoOnly>(edit.targets) && !editor.loaded_photo) return false;
  // Before anything is loaded, also when nothing will change.
  if (edit.ends_look || (edit.merge_key && !edit.merge_key->starts_with("look"))) {
    // A key that begins with "look" keeps the applied look, and so does an edit with no key unless
    // ends_look is set. A flag or a rating, which have neither, therefore leave it alone.
    editor.applied_look.reset();
  }
  const bool sidecars = host.preferences().sidecars;
  const Mode mode = editor.mode;
  const std::vector<std::int64_t> targets = edit_targets(editor, edit.targets);
  if (targets.empty()) return false;

  Library& library = *editor.library;
  // Every target is loaded and compared before any is saved.
  std::vector<ChangeEntry> entries;
  // A drag's step finds the row as its previous step saved it.
  const catalog::KnownSettings last_saved = last_saved_settings();
  for (const std::int64_t id : targets) {
    auto loaded = catalog::load_photo(library.catalog, id, last_saved);
    // A photo that cannot be loaded is skipped without a log line and is not counted in
    // failed_saves; the other targets go on.
    if (!loaded) continue;
    catalog::PhotoEdits after = *loaded;
    change(id, after);
    // Clamping comes before the comparison, so a control pushed past its limit on a photo already
    // at that limit counts as no change and adds no undo step.
    settings::sanitize_settings(after.settings);
    if (edits_equal(after, *loaded)) continue;
    entries.push_back(ChangeEntry{std::move(*loaded), id, std::move(after)});
  }
  if (entries.empty()) return false;

  // A save that failed changed nothing, so its entry leaves the group: undoing it would write
  // values the photo never had.
  std::vector<SavedSettings> saved;
  saved.reserve(entries.size());
  // Works as filter and save in one pass: returning true drops the entry, returning false keeps
  // it. Each kept entry adds one item to saved, so the two lists match in length and order, which
  // the pairing by index further down builds on.
  std::erase_if(entries, [&](const ChangeEntry& entry) {
    auto text = catalog::save_photo_text(library.catalog, entry.photo, entry.after);
    if (text) {
      saved.push_back(SavedSettings{.photo = entry.photo, .text = std::move(*text)});
      return false;
    }
    host.log(LogLevel::Error, kLogTarget, "could not save a change: " + text.error().message());
    if (edit.failed_saves) ++*edit.failed_saves;
    // Filled only while still empty, so the first message survives later failures, also across
    // several calls that share one string.
    if (edit.first_failure && edit.first_failure->empty()) {
      *edit.first_failure = text.error().message();
    }
    return true;
  });
  // The loaded photo's settings come from the rows' refresh: sidecars change no row.
  const std::optional<std::int64_t> loaded = loaded_among(editor, targets);
  // Every save failed, so there is no group to add. The refresh and the reload still run, to show
  // the stored values in place of the ones the user tried to set.
  if (entries.empty()) {
    auto kept = refresh_photos_keeping(library, targets, loaded);
    if (loaded) reload_loaded_settings(editor, std::move(kept));
    host.notify();
    return false;
  }

  // The entries are moved away here. Code below must read them through the group on top of the
  // undo stack.
  add_change_group(editor, host, std::move(entries), edit.label, edit.merge_key, mode,
                   host.monotonic_now());
  // The values saved now live in the group on top, merged (one entry) or new (the entries in
  // order); the refresh reads each row back and, where it still holds the text saved, takes
  // them instead of parsing that text.
  const std::vector<ChangeEntry>& grouped = library.undo_stack.back().entries;
  // A merged group may hold another number of entries than were saved now, hence both bounds and
  // the check on the photo id. The pointers set here lead into the undo stack and are valid only
  // while that group's entries stay where they are.
  for (std::size_t i = 0; i < saved.size() && i < grouped.size(); ++i) {
    if (grouped[i].photo == saved[i].photo) saved[i].value = &grouped[i].after.settings;
  }
  // The sidecars are written from the refresh's own read of each row: a photo with many masks
  // holds hundreds of kilobytes of settings, and a drag sends a step every 30 ms.
  SidecarCounts counts;
  // Photos whose sidecar was dealt with during the refresh, so that the pass below does not write
  // them a second time.
  std::unordered_set<std::int64_t> handled;
  auto kept = refresh_photos_keeping(
      library, targets, loaded,
      [&](const catalog::Photo& photo, std::optional<std::string_view> stored_text) {
        if (!sidecars) return;
        write_sidecar_counted(host, photo, counts, stored_text);
        handled.insert(photo.id);
      },
      saved);
  editor.last_change = host.monotonic_now();
  if (sidecars) {
    // Photos the refresh did not read (not listed, or their read failed) are read for it.
    std::vector<std::int64_t> rest;
    for (const std::int64_t id : targets) {
      if (!handled.contains(id)) rest.push_back(id);
    }
    const SidecarCounts more = write_sidecars(editor, host, rest);
    // Failures of both passes are added up, so one edit gives one report however its photos were
    // split between them.
    report_sidecar_failures(host, counts.failed + more.failed);
  }
  // Kept for a single photo only, as in a drag, where the next step passes it to load_photo. It
  // must follow the refresh, which still reads saved, because the item is moved out.
  if (saved.size() == 1) remember_saved_settings(std::move(saved.front()));
  if (loaded) reload_loaded_settings(editor, std::move(kept));
  host.notify();
  return true;
}

// The key is set even when merge_key is empty, and an empty key does not begin with "look", so
// such an edit ends the applied look too.
bool edit_loaded_photo(EditorState& editor, LibraryHost& host, std::string label,
                       std::string_view merge_key, const EditChange& change) {
  if (!editor.library || !editor.loaded_photo) return false;
  return edit_photos(editor, host,
                     Edit{.label = std::move(label),
                          .merge_key = std::string(merge_key),
                          .targets = LoadedPhotoOnly{}},
                     change);
}

// Gives no targets and no key, so it acts on the selection.
bool set_flag(EditorState& editor, LibraryHost& host, std::string_view label, Flag flag) {
  return edit_photos(editor, host, Edit{.label = std::string(label)},
                     [flag](catalog::PhotoEdits& e) { e.flag = flag; });
}

bool flag_selection(EditorState& editor, LibraryHost& host, Flag flag) {
  const Texts& texts = host.texts();
  const std::string_view label = flag == Flag::Picked     ? texts.flag_picked
                                 : flag == Flag::Rejected ? texts.flag_rejected
                                                          : texts.flag_cleared;
  const bool changed = set_flag(editor, host, label, flag);
  // The step is reported only if a photo really changed: picking photos that are all picked
  // already returns false and reports nothing.
  if (changed && flag == Flag::Picked) report_step(host, "pick");
  return changed;
}

bool set_rating(EditorState& editor, LibraryHost& host, std::uint8_t rating) {
  // Limited before the label is built, so the history text and the stored value agree: a rating of
  // 9 is stored and shown as 5.
  const std::uint8_t stars = std::min<std::uint8_t>(rating, 5);
  const std::string label =
      base::fill_placeholders(host.texts().stars, {{"n", fmt::format("{}", stars)}});
  const bool changed = edit_photos(editor, host, Edit{.label = label},
                                   [stars](catalog::PhotoEdits& e) { e.rating = stars; });
  if (changed) report_step(host, "rate");
  return changed;
}

bool set_label(EditorState& editor, LibraryHost& host, std::uint8_t label) {
  const auto value =
      label > 5 ? catalog::ColorLabel::None : static_cast<catalog::ColorLabel>(label);
  return edit_photos(editor, host, Edit{.label = std::string(host.texts().colour_label)},
                     [value](catalog::PhotoEdits& e) { e.label = value; });
}

bool set_title_or_caption(EditorState& editor, LibraryHost& host, TextField field,
                          std::string_view text) {
  if (!editor.library) return false;
  // The inspector's photo wins over the current one, so text typed there lands on the photo it was
  // shown for.
  const std::optional<std::int64_t> photo =
      editor.inspector_photo ? editor.inspector_photo : editor.library->current;
  if (!photo) return false;
  auto stored = catalog::load_photo(editor.library->catalog, *photo);
  if (!stored) return false;
  const bool title = field == TextField::Title;
  if ((title ? stored->title : stored->caption) == text) return false;
  const Texts& texts = host.texts();
  // The target is passed as a list of one id, so the other selected photos keep their texts.
  return edit_photos(editor, host,
                     Edit{.label = std::string(title ? texts.title : texts.caption),
                          .targets = std::vector<std::int64_t>{*photo}},
                     [title, text = std::string(text)](catalog::PhotoEdits& e) {
                       (title ? e.title : e.caption) = text;
                     });
}

bool edit_keywords(EditorState& editor, LibraryHost& host, std::string_view text) {
  const std::vector<std::string> typed = catalog::parse_keyword_list(text);
  // Text without a single keyword, such as an empty field, ends here before any photo is loaded.
  if (typed.empty()) return false;
  const bool changed =
      edit_photos(editor, host, Edit{.label = std::string(host.texts().keywords_label)},
                  [&typed](catalog::PhotoEdits& e) {
                    // The count of keywords before any is added. With "Sea" held and "sea;
                    // Harbour" typed, held stays 1: "sea" matches and is skipped, "Harbour" is
                    // appended.
                    const std::size_t held = e.keywords.size();
                    for (const std::string& keyword : typed) {
                      // The list is free of case-folded repeats, so only the held keywords need a
                      // look.
                      const auto first = e.keywords.begin();
                      // The range is rebuilt for each typed keyword because push_back may
                      // reallocate the vector and invalidate earlier iterators.
                      const auto last = first + static_cast<std::ptrdiff_t>(held);
                      if (std::none_of(first, last, [&](const std::string& k) {
                            return same_ignoring_ascii_case(k, keyword);
                          })) {
                        e.keywords.push_back(keyword);
                      }
                    }
                  });
  if (changed) {
    report_step(host, "keywords");
    refresh_keyword_list(editor);
  }
  return changed;
}

bool remove_keyword(EditorState& editor, LibraryHost& host, std::string_view keyword) {
  const bool changed = edit_photos(
      editor, host, Edit{.label = std::string(host.texts().keywords_label)},
      [keyword = std::string(keyword)](catalog::PhotoEdits& e) {
        // Takes out all spellings at once, "Sea" as well as "SEA". A photo without the keyword
        // stays equal to its stored record and gets no undo entry.
        std::erase_if(e.keywords,
                      [&](const std::string& k) { return same_ignoring_ascii_case(k, keyword); });
      });
  if (changed) refresh_keyword_list(editor);
  return changed;
}

// Replaces the settings alone; flag, stars, label, texts and keywords stay. ends_look is needed
// because without a key the template would otherwise keep the applied look.
bool reset_photos(EditorState& editor, LibraryHost& host) {
  return edit_photos(editor, host,
                     Edit{.label = std::string(host.texts().back_to_original), .ends_look = true},
                     [](catalog::PhotoEdits& e) { e.settings = settings::default_settings(); });
}

bool reset_loaded_photo(EditorState& editor, LibraryHost& host) {
  return edit_photos(editor, host,
                     Edit{.label = std::string(host.texts().back_to_original),
                          .merge_key = "history",
                          .targets = LoadedPhotoOnly{},
                          .ends_look = true},
                     [](catalog::PhotoEdits& e) { e.settings = settings::default_settings(); });
}

// Toggles each photo by its own state, so a selection of mirrored and unmirrored photos stays
// mixed, with each one flipped.
bool mirror(EditorState& editor, LibraryHost& host) {
  return edit_photos(
      editor, host, Edit{.label = std::string(host.texts().mirror)},
      [](catalog::PhotoEdits& e) { e.settings.orientation.flip = !e.settings.orientation.flip; });
}

bool rotate(EditorState& editor, LibraryHost& host, int direction) {
  // Only the sign counts: -3 is still one quarter turn left, and 0 turns right.
  const int d = direction < 0 ? -1 : 1;
  const Texts& texts = host.texts();
  return edit_photos(editor, host,
                     Edit{.label = std::string(d < 0 ? texts.turn_left : texts.turn_right)},
                     [d](catalog::PhotoEdits& e) {
                       auto& o = e.settings.orientation;
                       // Mirrored, the picture's right is the screen's left.
                       const int turned = (o.turns + (o.flip ? -d : d)) % 4;
                       // In C++ the remainder keeps the sign of the dividend, so a left turn from
                       // 0 gives -1 and is stored as 3. On a mirrored photo at 3, a left turn adds
                       // one instead: 4 % 4 is 0.
                       o.turns = static_cast<std::uint8_t>(turned < 0 ? turned + 4 : turned);
                     });
}

// A tile inside the selection rates the whole selection: with three photos selected, a click on
// one tile's stars sets all three.
bool rate_tile(EditorState& editor, LibraryHost& host, std::int64_t photo, std::uint8_t rating) {
  if (editor.library) {
    Library& library = *editor.library;
    if (std::find(library.selection.begin(), library.selection.end(), photo) ==
        library.selection.end()) {
      // Selection, current photo and anchor move together, and they stay moved even if the rating
      // then changes nothing.
      library.selection = {photo};
      library.current = photo;
      library.anchor = photo;
    }
  }
  return set_rating(editor, host, rating);
}

void remove_from_library(EditorState& editor, LibraryHost& host) {
  if (!editor.library) return;
  Library& library = *editor.library;
  // Copied before the list is reloaded, because the group and the check on the loaded photo still
  // need these ids afterwards.
  const std::vector<std::int64_t> targets = target_ids(library);
  if (targets.empty()) return;
  const Texts& texts = host.texts();
  const std::string message =
      targets.size() == 1 ? std::string(texts.photo_removed)
                          : base::fill_placeholders(texts.photos_removed,
                                                    {{"n", fmt::format("{}", targets.size())}});
  // On failure the function returns before the undo stack, the redo stack or the list is touched.
  if (auto removed = set_removed_together(library.catalog, targets, true); !removed) {
    host.log(LogLevel::Error, kLogTarget,
             "could not take photos out of the library: " + removed.error().message());
    return;
  }
  record_history(editor, host);
  ChangeGroup group;
  // A removal group carries photo ids and gets no before and after entries, since no edit values
  // change.
  group.kind = ChangeKind::Removal;
  group.photos = targets;
  group.label = message;
  group.stamp = host.monotonic_now();
  group.history_pending = false;
  group.mergeable = false;
  group.serial = editor.next_group_serial++;
  // Copied out because the group is moved into the stack next, while the toast's action needs the
  // number later.
  const std::uint64_t serial = group.serial;
  // No old group is dropped for a removal: the stack may hold one more than the limit.
  library.undo_stack.push_back(std::move(group));
  // Steps undone earlier are dropped, since they belong to a state before this removal.
  library.redo_stack.clear();
  reload_sources(library, host);
  // A loaded photo that was just removed is let go and the view returns to the library. One that
  // was not among the targets stays open in its mode.
  if (editor.loaded_photo &&
      std::find(targets.begin(), targets.end(), editor.loaded_photo->photo_id) != targets.end()) {
    editor.loaded_photo.reset();
    editor.mode = Mode::Library;
  }
  host.show_toast(Toast{
      .message = base::fill_placeholders(texts.removed_detail, {{"what", message}}),
      .action_label = std::string(texts.undo),
      // The toast names this removal, so its Undo must never undo a later change instead.
      .action =
          [serial](EditorState& editor, LibraryHost& host) {
            // By the time of the click the library may be closed or the stack changed. If this
            // removal has serial 12 and a rating then pushes 13, the numbers differ and the click
            // does nothing. Only the serial is captured; editor and host are handed in at the
            // click.
            if (!editor.library || editor.library->undo_stack.empty() ||
                editor.library->undo_stack.back().serial != serial) {
              return;
            }
            undo_redo(editor, host, true);
          },
  });
  host.notify();
}

}  // namespace photo_app::library
