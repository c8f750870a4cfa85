/*
 * Checks the operations that change photos in the library: ratings, flags, labels, keywords,
 * turns, resets, texts and removal. An edit picks its target photos, changes what their rows hold,
 * saves them one by one, records those that were saved as one group on the undo stack, then
 * refreshes the list, the sidecars and the loaded photo. Removal differs in that it writes all its
 * photos or none. The tests compare the stored rows with the state in memory, and use SQL triggers
 * to make single writes fail or to play a second writer.
 */
#include "library/edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "catalog/xmp_read.h"
#include "library/commands.h"
#include "library/history.h"
#include "library/navigation.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

using testing::LibraryFixture;
using testing::LogRecord;
using testing::TestPhoto;
using testing::WriteCounter;

// Three photos by name in the list, the first current and selected; a guide is being followed.
struct Three : LibraryFixture {
  // The sort order is set before reload, which builds the list by it. Listed by name, the photos
  // come in the order of ids, so tests can compare listed() with ids directly. The guide's name
  // becomes the prefix of reported steps, as in "basics/rate".
  Three() {
    ids = add_photos(3);
    library().sort = SortOrder::Name;
    reload();
    host.guide = "basics";
  }
  // Looks the photo up in the list held in memory, whereas stored() reads the catalog; comparing
  // the two shows whether a refresh happened. The id must be in the list, since the result of the
  // search is dereferenced unchecked, and the reference should not be kept across a refresh.
  const catalog::PhotoRow& row(std::int64_t id) const {
    return *std::find_if(editor.library->photos.begin(), editor.library->photos.end(),
                         [&](const catalog::PhotoRow& r) { return r.id == id; });
  }
  std::vector<std::int64_t> ids;
};

// The rating is clamped before it is used, so 7 gives 5 both in the rows and in the step's label.
TEST(EditTemplate, ARatingOf7IsStoredAs5UnderStars5) {
  Three f;
  f.library().selection = {f.ids[0], f.ids[2]};
  const int notified = f.host.notifications;
  ASSERT_TRUE(set_rating(f.editor, f.host, 7));
  EXPECT_EQ(f.stored(f.ids[0]).rating, 5);
  EXPECT_EQ(f.stored(f.ids[2]).rating, 5);
  EXPECT_EQ(f.row(f.ids[0]).rating, 5) << "rows refreshed";
  ASSERT_EQ(f.library().undo_stack.size(), 1u);
  const ChangeGroup& group = f.library().undo_stack.back();
  EXPECT_EQ(group.label, "Stars: 5");
  EXPECT_FALSE(group.merge_key);
  EXPECT_FALSE(group.history_pending) << "made in the Library mode";
  EXPECT_EQ(group.entries.size(), 2u);
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"basics/rate"});
  // One notification for the whole edit, not one for each of the two photos.
  EXPECT_EQ(f.host.notifications, notified + 1);
  EXPECT_EQ(f.editor.last_change, f.host.monotonic_now());
}

// The first rating makes the second a repeat. The photos have no flag, no edits and no keywords,
// so the other three calls find nothing to change either.
TEST(EditTemplate, AChangeThatChangesNothingSavesNothing) {
  Three f;
  f.library().selection = {f.ids[0], f.ids[1]};
  ASSERT_TRUE(set_rating(f.editor, f.host, 3));
  f.host.steps.clear();
  const int notified = f.host.notifications;
  const auto revision = f.library().view_revision;

  // Counting starts after the first rating, whose writes would otherwise be included.
  WriteCounter counter(f.catalog());
  EXPECT_FALSE(set_rating(f.editor, f.host, 3));
  EXPECT_FALSE(flag_selection(f.editor, f.host, Flag::None));
  EXPECT_FALSE(reset_photos(f.editor, f.host));
  EXPECT_FALSE(remove_keyword(f.editor, f.host, "absent"));
  EXPECT_EQ(counter.writes, 0);
  EXPECT_EQ(f.library().undo_stack.size(), 1u);
  EXPECT_TRUE(f.host.steps.empty());
  EXPECT_EQ(f.host.notifications, notified);
  EXPECT_EQ(f.library().view_revision, revision) << "nothing refreshed";
}

// ids[1] is picked beforehand, so picking all three leaves ids[0] and ids[2] as the entries, in
// the order of the selection.
TEST(EditTemplate, SomeAlreadyPickedGiveAGroupOfTheOthers) {
  Three f;
  f.library().selection = {f.ids[1]};
  ASSERT_TRUE(flag_selection(f.editor, f.host, Flag::Picked));
  f.library().selection = f.ids;
  ASSERT_TRUE(flag_selection(f.editor, f.host, Flag::Picked));
  const ChangeGroup& group = f.library().undo_stack.back();
  ASSERT_EQ(group.entries.size(), 2u);
  EXPECT_EQ(group.entries[0].photo, f.ids[0]);
  EXPECT_EQ(group.entries[1].photo, f.ids[2]);
  EXPECT_EQ(group.label, "Picked");
  // Steps are reported once per operation, however many photos it changed.
  EXPECT_EQ(f.host.steps, (std::vector<std::string>{"basics/pick", "basics/pick"}));
  // Rejecting reports no step.
  ASSERT_TRUE(flag_selection(f.editor, f.host, Flag::Rejected));
  EXPECT_EQ(f.library().undo_stack.back().label, "Marked not used");
  EXPECT_EQ(f.host.steps.size(), 2u);
  EXPECT_EQ(f.row(f.ids[1]).flag, Flag::Rejected);
}

// A save writes the photo's settings along with whatever was changed, so setting a flag also turns
// the stored exposure of 42 into 5 and the contrast of -900 into -100. The doubled braces in the
// SQL are fmt's escape for single ones.
TEST(EditTemplate, OutOfRangeStoredSettingsAreSavedClampedWithAnyChange) {
  Three f;
  f.exec(fmt::format(
      "UPDATE photos SET settings = '{{\"exposure\":42.0,\"contrast\":-900.0}}' WHERE id = {}",
      f.ids[0]));
  f.library().selection = {f.ids[0]};
  ASSERT_TRUE(flag_selection(f.editor, f.host, Flag::Picked));
  // Reads the column's text instead of calling stored(), so that clamping on reading cannot be
  // mistaken for clamping on saving.
  auto query = f.catalog().connection().prepare("SELECT settings FROM photos WHERE id = ?1");
  ASSERT_TRUE(query);
  ASSERT_TRUE(*query->bind(1, f.ids[0]).step());
  const std::string text = *query->column_text(0);
  EXPECT_NE(text.find("\"exposure\":5.0"), std::string::npos) << text;
  EXPECT_NE(text.find("\"contrast\":-100.0"), std::string::npos) << text;
}

// Unlike a rating, a label number that is too high is not brought down to the highest one: 9
// clears the label. The undo entry holds the value that was stored, not the number that was given.
TEST(EditTemplate, LabelsAboveFiveStoreNone) {
  Three f;
  f.library().selection = {f.ids[0]};
  ASSERT_TRUE(set_label(f.editor, f.host, 3));
  EXPECT_EQ(f.stored(f.ids[0]).label, catalog::ColorLabel::Green);
  ASSERT_TRUE(set_label(f.editor, f.host, 9));
  EXPECT_EQ(f.stored(f.ids[0]).label, catalog::ColorLabel::None);
  EXPECT_EQ(f.library().undo_stack.back().entries[0].after.label, catalog::ColorLabel::None);
  EXPECT_EQ(f.library().undo_stack.back().label, "Colour label");
}

TEST(EditTemplate, KeywordsIgnoreAsciiCaseAndKeepTheirOrder) {
  LibraryFixture f;
  const auto id = f.add_photo(TestPhoto{.keywords = {"beach", "Dog"}});
  f.reload();
  f.library().current = id;
  f.host.guide = "basics";

  // Three spellings of a word it holds, with both separators: nothing to add.
  EXPECT_FALSE(edit_keywords(f.editor, f.host, "Beach; BEACH, beach"));
  EXPECT_FALSE(edit_keywords(f.editor, f.host, " ;, "));
  EXPECT_TRUE(f.host.steps.empty());

  // Splits into sea, dog, Sun and SEA. "dog" matches the "Dog" already there and "SEA" the "sea"
  // just added, so two words are appended, in the order and spelling in which they were typed.
  ASSERT_TRUE(edit_keywords(f.editor, f.host, "sea;dog, Sun;SEA"));
  EXPECT_EQ(f.library().undo_stack.back().entries[0].after.keywords,
            (std::vector<std::string>{"beach", "Dog", "sea", "Sun"}));
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"basics/keywords"});
  ASSERT_EQ(f.library().keywords.size(), 4u) << "the sources list's keywords follow";

  // Removal ignores case as well, so "DOG" takes out "Dog" and leaves three.
  ASSERT_TRUE(remove_keyword(f.editor, f.host, "DOG"));
  EXPECT_EQ(f.stored(id).keywords.size(), 3u);
  EXPECT_EQ(f.library().keywords.size(), 3u);
  EXPECT_EQ(f.library().undo_stack.back().label, "Keywords");
}

// turns counts quarter turns to the right and wraps at 4, so one left turn from 0 is stored as 3.
// On a mirrored photo the count runs the other way: a right turn gives 3 and a left turn gives 1.
// Four turns end at 0 either way.
TEST(EditTemplate, RotateAndMirror) {
  struct Case {
    const char* name;
    bool flip;
    std::vector<int> turns;
    std::uint8_t want;
  };
  const Case cases[] = {
      {"right", false, {+1}, 1},
      {"left", false, {-1}, 3},
      {"right on a mirrored photo", true, {+1}, 3},
      {"left on a mirrored photo", true, {-1}, 1},
      {"four rights", false, {+1, +1, +1, +1}, 0},
      {"four rights mirrored", true, {+1, +1, +1, +1}, 0},
  };
  // Each case has its own fixture, so it starts from an unturned, unmirrored photo and an empty
  // undo stack.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Three f;
    f.library().selection = {f.ids[0]};
    if (c.flip) {
      ASSERT_TRUE(mirror(f.editor, f.host));
    }
    for (int d : c.turns) ASSERT_TRUE(rotate(f.editor, f.host, d));
    EXPECT_EQ(f.stored(f.ids[0]).settings.orientation.turns, c.want);
    // The label follows the direction asked for, not the stored count, which on a mirrored photo
    // moves the opposite way.
    EXPECT_EQ(f.library().undo_stack.back().label, c.turns[0] < 0 ? "Turn left" : "Turn right");
  }

  // Mirroring twice: two steps, the second back where it started.
  Three f;
  f.library().selection = {f.ids[0]};
  ASSERT_TRUE(mirror(f.editor, f.host));
  ASSERT_TRUE(mirror(f.editor, f.host));
  EXPECT_EQ(f.library().undo_stack.size(), 2u);
  EXPECT_FALSE(f.stored(f.ids[0]).settings.orientation.flip);
  // The last argument chooses the direction: true undoes, false redoes. Undoing the second
  // mirroring brings back the state after the first, which is flipped.
  undo_redo(f.editor, f.host, true);
  EXPECT_TRUE(f.stored(f.ids[0]).settings.orientation.flip);
  EXPECT_EQ(f.editor.status_message, "Undone: Mirror");
}

// Edits made while a photo is open must also reach the editor's working copy, and their group is
// marked history_pending, unlike one made in the Library mode.
TEST(EditTemplate, TheLoadedPhotoFollowsAndResetsRecordOnce) {
  Three f;
  f.open_in_editor(f.ids[0]);
  f.editor.applied_look = AppliedLook{.look_id = "vivid", .photo = f.ids[0]};
  ASSERT_TRUE(rotate(f.editor, f.host, +1));
  EXPECT_EQ(f.editor.loaded_photo->settings.orientation.turns, 1);
  EXPECT_TRUE(f.editor.applied_look) << "an unkeyed change keeps the look";
  EXPECT_TRUE(f.library().undo_stack.back().history_pending);

  // "As it was taken": keyed, so it ends the look, also when it changes nothing afterwards.
  ASSERT_TRUE(reset_loaded_photo(f.editor, f.host));
  EXPECT_FALSE(f.editor.applied_look);
  EXPECT_EQ(f.editor.loaded_photo->settings, settings::default_settings());
  EXPECT_EQ(f.library().undo_stack.back().merge_key, "history");
  EXPECT_FALSE(reset_loaded_photo(f.editor, f.host)) << "already at the defaults";
  // The turn and the first reset; the second reset added nothing.
  EXPECT_EQ(f.library().undo_stack.size(), 2u);

  // With no loaded photo, nothing.
  set_mode(f.editor, f.host, Mode::Library);
  EXPECT_FALSE(reset_loaded_photo(f.editor, f.host));
}

// The loaded photo has to be refreshed by its id and not through the list's rows, because a filter
// can hide it while it stays open and selected.
TEST(EditTemplate, TheLoadedPhotoFollowsAlsoWhenTheListNoLongerShowsIt) {
  Three f;
  f.open_in_editor(f.ids[1]);
  f.library().filter.min_rating = 5;  // the list shows none of the three
  // The photos are unrated, so a minimum of 5 empties the list once it is read again with the new
  // filter.
  reload_sources(f.library(), f.host);
  ASSERT_TRUE(f.listed().empty());
  f.library().selection = {f.ids[1]};
  ASSERT_TRUE(rotate(f.editor, f.host, -1));
  // One left turn from 0 wraps to 3.
  EXPECT_EQ(f.editor.loaded_photo->settings.orientation.turns, 3);
  undo_redo(f.editor, f.host, true);
  EXPECT_EQ(f.editor.loaded_photo->settings.orientation.turns, 0);
}

// The inspector's photo comes before the current one and the selection. Here that is ids[2], which
// is neither current nor selected, so a text stored on ids[0] would show the wrong target.
TEST(EditTemplate, TitleAndCaptionGoToTheInspectorsPhoto) {
  Three f;
  f.library().current = f.ids[0];
  f.library().selection = {f.ids[0], f.ids[1]};
  f.editor.inspector_photo = f.ids[2];
  ASSERT_TRUE(set_title_or_caption(f.editor, f.host, TextField::Title, "  Harbour "));
  EXPECT_EQ(f.stored(f.ids[2]).title, "  Harbour ") << "unchanged, no trimming";
  EXPECT_EQ(f.stored(f.ids[0]).title, "");
  EXPECT_EQ(f.library().undo_stack.back().label, "Title");
  EXPECT_FALSE(set_title_or_caption(f.editor, f.host, TextField::Title, "  Harbour "));

  // Without an inspector photo the caption goes to the current photo.
  f.editor.inspector_photo.reset();
  ASSERT_TRUE(set_title_or_caption(f.editor, f.host, TextField::Caption, "Low tide"));
  EXPECT_EQ(f.stored(f.ids[0]).caption, "Low tide");
  EXPECT_EQ(f.library().undo_stack.back().label, "Caption");
}

TEST(EditTemplate, NoLibraryOrNoTargetDoesNothing) {
  Three f;
  f.library().current.reset();
  f.library().selection.clear();
  EXPECT_FALSE(set_rating(f.editor, f.host, 2)) << "no selection, no current photo";
  EXPECT_FALSE(set_title_or_caption(f.editor, f.host, TextField::Title, "x"));
  // This call returns nothing, so the absence of a toast is the sign that it stopped early.
  remove_from_library(f.editor, f.host);
  EXPECT_TRUE(f.host.toasts.empty());
  // A default state has no library open; the operations must return false before they reach for
  // one.
  EditorState closed;
  testing::FakeHost host(closed);
  EXPECT_FALSE(set_rating(closed, host, 2));
  EXPECT_FALSE(edit_keywords(closed, host, "a"));
}

// The trigger fires when an update names the rating column, which is how the save of one chosen
// photo is made to fail. The others are saved separately and keep their new rating.
TEST(EditTemplate, AFailedSaveIsNoChange) {
  Three f;
  f.exec(
      fmt::format("CREATE TRIGGER refuse_rating BEFORE UPDATE OF rating ON photos WHEN NEW.id = {} "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  f.ids[1]));
  // The last word is the text passed to RAISE, carried through the catalog's error into the log.
  const LogRecord refused{LogLevel::Error, "photo_app::library",
                          "could not save a change: the library could not be read: refused"};

  // The only photo fails: no group, false, the log.
  f.library().selection = {f.ids[1]};
  const int notified = f.host.notifications;
  EXPECT_FALSE(set_rating(f.editor, f.host, 4));
  EXPECT_TRUE(f.library().undo_stack.empty());
  EXPECT_EQ(f.host.logs(), std::vector<LogRecord>{refused});
  EXPECT_TRUE(f.host.steps.empty());
  EXPECT_EQ(f.stored(f.ids[1]).rating, 0);
  EXPECT_EQ(f.host.notifications, notified + 1) << "the panels show what is stored";

  // One of three fails: the group holds the two that were saved.
  f.library().selection = f.ids;
  ASSERT_TRUE(set_rating(f.editor, f.host, 4));
  const ChangeGroup& group = f.library().undo_stack.back();
  ASSERT_EQ(group.entries.size(), 2u);
  EXPECT_EQ(group.entries[0].photo, f.ids[0]);
  EXPECT_EQ(group.entries[1].photo, f.ids[2]);
  EXPECT_EQ(f.host.logs().size(), 2u);
  // The trigger is still in place, so an undo that also wrote ids[1] would be refused and log a
  // third error.
  undo_redo(f.editor, f.host, true);
  EXPECT_EQ(f.editor.status_message, "Undone: Stars: 4");
  EXPECT_EQ(f.host.logs().size(), 2u) << "the undo wrote only what had been saved";
}

// After a change each row, sidecar and the loaded photo show what that photo's row holds: its
// own settings (each photo has others), the stored ones where its save failed, and another
// writer's text where one rewrote the row within the save.
TEST(EditTemplate, TheRefreshShowsWhatEachRowHoldsAfterItsSave) {
  Three f;
  f.host.prefs.sidecars = true;
  // Gives the photos exposures of 0.5, 1.0 and 1.5, so values taken from the wrong photo would be
  // noticed. These saves come before the triggers are created, which would otherwise refuse or
  // rewrite them.
  for (int i = 0; i < 3; ++i) {
    catalog::PhotoEdits edits = f.stored(f.ids[i]);
    edits.settings.exposure = 0.5f * static_cast<float>(i + 1);
    ASSERT_TRUE(catalog::save_photo(f.catalog(), f.ids[i], edits));
  }
  // Mirroring leaves the rating as it is, yet this stops the save: SQLite fires an UPDATE OF
  // trigger when the column is named in the statement, whether or not its value changes.
  f.exec(
      fmt::format("CREATE TRIGGER refuse_rating BEFORE UPDATE OF rating ON photos WHEN NEW.id = {} "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  f.ids[1]));
  // Plays another writer that replaces the settings of ids[0] right after they are saved and
  // within the same statement. Its own update does not fire it again, as SQLite keeps recursive
  // triggers off by default.
  f.exec(
      fmt::format("CREATE TRIGGER other_writer AFTER UPDATE OF settings ON photos WHEN NEW.id = {} "
                  "BEGIN UPDATE photos SET settings = '{{\"exposure\":3}}' WHERE id = NEW.id; END",
                  f.ids[0]));
  f.open_in_editor(f.ids[2]);
  f.library().selection = f.ids;
  ASSERT_TRUE(mirror(f.editor, f.host));

  // Exposure and flip by photo: ids[0] has the other writer's text, which holds no flip; ids[1]
  // keeps its old values because its save was refused; ids[2] is mirrored with its own exposure.
  const std::vector<std::pair<float, bool>> expected{{3.0f, false}, {1.0f, false}, {1.5f, true}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto record = catalog::read_photo(f.catalog(), f.ids[i]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->settings.exposure, expected[i].first) << i;
    EXPECT_EQ(record->settings.orientation.flip, expected[i].second) << i;
    // The refused photo is expected to have a sidecar too, with the values its row still holds.
    const auto sidecar = catalog::read_sidecar(record->path);
    ASSERT_TRUE(sidecar && sidecar->settings) << i;
    EXPECT_EQ(sidecar->settings->exposure, expected[i].first) << i;
    EXPECT_EQ(sidecar->settings->orientation.flip, expected[i].second) << i;
    EXPECT_TRUE(f.row(f.ids[i]).edited) << i;
  }
  EXPECT_EQ(f.editor.loaded_photo->settings, f.stored(f.ids[2]).settings);
  EXPECT_EQ(f.editor.loaded_photo->settings.exposure, 1.5f);
}

// Each step starts from what the row holds, not from what the previous step saved: another
// writer's change between two steps, and an undo, are kept by the next step.
TEST(EditTemplate, AStepStartsFromTheRowNotFromThePreviousSave) {
  Three f;
  f.open_in_editor(f.ids[0]);
  // Makes one keyed edit of the loaded photo, as a slider would. The change receives the photo's
  // edits and alters them in place.
  const auto step = [&](std::string_view key, auto change) {
    return edit_photos(
        f.editor, f.host,
        Edit{.label = "Step", .merge_key = std::string(key), .targets = LoadedPhotoOnly{}}, change);
  };
  ASSERT_TRUE(step("exposure", [](catalog::PhotoEdits& e) { e.settings.exposure = 1.0f; }));
  // Saved straight through the catalog, so the editor is not told: its working copy still lacks
  // the contrast when the next step runs.
  catalog::PhotoEdits other = f.stored(f.ids[0]);
  other.settings.contrast = 30.0f;
  ASSERT_TRUE(catalog::save_photo(f.catalog(), f.ids[0], other));
  ASSERT_TRUE(step("exposure", [](catalog::PhotoEdits& e) { e.settings.exposure = 1.5f; }));
  EXPECT_EQ(f.stored(f.ids[0]).settings.contrast, 30.0f) << "the other writer's change stays";
  EXPECT_EQ(f.editor.loaded_photo->settings, f.stored(f.ids[0]).settings);

  // Both exposure steps had the same key and no time passed between them, so they merged into one:
  // a single undo goes from 1.5 back to 0, not to 1.0.
  undo_redo(f.editor, f.host, true);
  ASSERT_EQ(f.stored(f.ids[0]).settings.exposure, 0.0f);
  ASSERT_TRUE(step("tint", [](catalog::PhotoEdits& e) { e.settings.tint = 5.0f; }));
  const settings::Settings stored = f.stored(f.ids[0]).settings;
  EXPECT_EQ(stored.exposure, 0.0f) << "the undone value does not come back";
  EXPECT_EQ(stored.tint, 5.0f);
  EXPECT_EQ(f.editor.loaded_photo->settings, stored);
}

// Rating a tile outside the selection first makes that photo the selection, the current photo and
// the anchor, so the photos selected before keep their rating of 0.
TEST(RateTile, AStarOutsideTheSelectionRatesOnlyThatPhotoAndSelectsIt) {
  Three f;
  f.library().selection = {f.ids[0], f.ids[1]};
  ASSERT_TRUE(rate_tile(f.editor, f.host, f.ids[2], 3));
  EXPECT_EQ(f.library().selection, std::vector<std::int64_t>{f.ids[2]});
  EXPECT_EQ(f.library().current, f.ids[2]);
  EXPECT_EQ(f.library().anchor, f.ids[2]);
  EXPECT_EQ(f.stored(f.ids[0]).rating, 0);
  // Inside the selection the whole selection is rated.
  f.library().selection = {f.ids[0], f.ids[2]};
  ASSERT_TRUE(rate_tile(f.editor, f.host, f.ids[0], 1));
  EXPECT_EQ(f.stored(f.ids[2]).rating, 1);
  EXPECT_EQ(f.library().selection.size(), 2u);
}

// The open photo is among those removed, so the removal also has to close it and return to the
// Library mode.
TEST(RemoveFromLibrary, TheToastsUndoBringsThePhotosBack) {
  Three f;
  f.open_in_editor(f.ids[1]);
  f.library().selection = {f.ids[0], f.ids[1]};
  remove_from_library(f.editor, f.host);
  EXPECT_EQ(f.listed(), std::vector<std::int64_t>{f.ids[2]});
  EXPECT_FALSE(f.editor.loaded_photo);
  EXPECT_EQ(f.editor.mode, Mode::Library);
  ASSERT_EQ(f.host.toasts.size(), 1u);
  const Toast& toast = f.host.toasts.back();
  EXPECT_EQ(toast.message,
            "Photos taken out of the library: 2. The files are still on your computer.");
  EXPECT_EQ(toast.action_label, "Undo");
  EXPECT_FALSE(toast.sticky);
  EXPECT_EQ(f.library().undo_stack.back().kind, ChangeKind::Removal);
  EXPECT_TRUE(std::filesystem::exists(f.folder.path() / "photos" / "p01.png")) << "files stay";

  ASSERT_TRUE(f.host.press_toast_action());
  // The action's work is carried out by the host's queue, so it has to be drained before the list
  // is checked.
  f.host.run_until_idle();
  EXPECT_EQ(f.listed(), f.ids);
  EXPECT_FALSE(f.editor.loaded_photo) << "back in the list, not reopened";
  EXPECT_EQ(f.editor.status_message, "Undone: Photos taken out of the library: 2");
  undo_redo(f.editor, f.host, false);
  EXPECT_EQ(f.listed(), std::vector<std::int64_t>{f.ids[2]}) << "redo takes them out again";
}

// The toast's action belongs to the removal's group. By the time it is pressed a rating is on top
// of the stack, so it closes the toast and undoes nothing: both groups stay, and the redo stack
// stays empty.
TEST(RemoveFromLibrary, TheToastNeverUndoesALaterChange) {
  Three f;
  f.library().selection = {f.ids[0]};
  remove_from_library(f.editor, f.host);
  EXPECT_EQ(f.host.toasts.back().message,
            "Photo taken out of the library. The files are still on your computer.");
  f.library().selection = {f.ids[2]};
  ASSERT_TRUE(set_rating(f.editor, f.host, 5));

  ASSERT_TRUE(f.host.press_toast_action());
  f.host.run_until_idle();
  EXPECT_FALSE(f.host.toast_showing);
  EXPECT_EQ(f.stored(f.ids[2]).rating, 5) << "the rating stays";
  EXPECT_EQ(f.listed(), (std::vector<std::int64_t>{f.ids[1], f.ids[2]})) << "still removed";
  EXPECT_EQ(f.library().undo_stack.size(), 2u);
  EXPECT_TRUE(f.library().redo_stack.empty());
}

// The photos are written in one transaction. The update of ids[0] goes through before ids[1] is
// refused, and has to be taken back with it.
TEST(RemoveFromLibrary, IsAllOrNothing) {
  Three f;
  f.exec(fmt::format(
      "CREATE TRIGGER refuse_removal BEFORE UPDATE OF removed ON photos WHEN NEW.id = {} "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
      f.ids[1]));
  f.library().selection = f.ids;
  remove_from_library(f.editor, f.host);
  // Reads the list from the catalog again, so the check covers the stored rows and not a list left
  // as it was.
  f.reload();
  EXPECT_EQ(f.listed(), f.ids) << "the first id's update was rolled back too";
  EXPECT_TRUE(f.library().undo_stack.empty());
  EXPECT_TRUE(f.host.toasts.empty());
  const LogRecord refused{LogLevel::Error, "photo_app::library",
                          "could not take photos out of the library: the library could not be "
                          "read: refused"};
  EXPECT_EQ(f.host.logs(), std::vector<LogRecord>{refused});
}

TEST(RemoveFromLibrary, AnUndoThatCannotWriteKeepsThemAllRemoved) {
  Three f;
  f.library().selection = f.ids;
  remove_from_library(f.editor, f.host);
  ASSERT_TRUE(f.listed().empty());
  // Created after the removal, so that this succeeds and the return of ids[1] is what fails.
  f.exec(fmt::format(
      "CREATE TRIGGER refuse_return BEFORE UPDATE OF removed ON photos WHEN NEW.id = {} "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
      f.ids[1]));
  undo_redo(f.editor, f.host, true);
  EXPECT_TRUE(f.listed().empty()) << "the first id's return was rolled back too";
  EXPECT_FALSE(f.editor.status_message) << "nothing was undone";
  EXPECT_TRUE(f.library().undo_stack.empty());
  ASSERT_EQ(f.library().redo_stack.size(), 1u) << "the group moves all the same";
  const LogRecord refused{LogLevel::Error, "photo_app::library",
                          "could not undo a change: the library could not be read: refused"};
  EXPECT_EQ(f.host.logs(), std::vector<LogRecord>{refused});

  // Once the photos can be written again, redo and undo work on the same group.
  f.exec("DROP TRIGGER refuse_return");
  // The photos are still removed, so this redo leaves them so and moves the group back to the undo
  // stack, where the next call finds it.
  undo_redo(f.editor, f.host, false);
  undo_redo(f.editor, f.host, true);
  EXPECT_EQ(f.listed(), f.ids);
  EXPECT_EQ(f.editor.status_message, "Undone: Photos taken out of the library: 3");
}

// The commands are thin entry points, so what is checked is that each passes the right argument
// on: the flag, the label number, the direction of a turn or the keyword.
TEST(Commands, CallTheirOperationsWithTheTablesArguments) {
  Three f;
  f.library().selection = {f.ids[0]};
  commands::reject_photos(f.editor, f.host);
  EXPECT_EQ(f.stored(f.ids[0]).flag, Flag::Rejected);
  EXPECT_EQ(f.library().undo_stack.back().label, "Marked not used");
  commands::unflag_photos(f.editor, f.host);
  EXPECT_EQ(f.library().undo_stack.back().label, "Flag cleared");
  commands::colour_label(f.editor, f.host, 2);
  // 2 sets a label first, so that None afterwards is the effect of 6, which is above the highest
  // label, and not the starting state.
  commands::colour_label(f.editor, f.host, 6);
  EXPECT_EQ(f.stored(f.ids[0]).label, catalog::ColorLabel::None);
  commands::rotate_left(f.editor, f.host);
  EXPECT_EQ(f.stored(f.ids[0]).settings.orientation.turns, 3);
  commands::keyword_input(f.editor, f.host, "Fox");
  commands::keyword_chip_remove(f.editor, f.host, "fox");
  EXPECT_TRUE(f.stored(f.ids[0]).keywords.empty());
  // The keyword returns in its original spelling, "Fox", although it was removed as "fox".
  commands::undo(f.editor, f.host);
  EXPECT_EQ(f.stored(f.ids[0]).keywords, std::vector<std::string>{"Fox"});
  commands::redo(f.editor, f.host);
  EXPECT_TRUE(f.stored(f.ids[0]).keywords.empty());
}

}  // namespace
}  // namespace photo_app::library
