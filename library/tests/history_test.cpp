/*
 * Tests the way of an edit through undo and the saved history. An edit puts a group on the undo
 * stack, where quick changes with the same key merge into one. Rows for the catalogue are held
 * back until a flush, which comes from record_history, an idle period, a mode change or an undo or
 * redo. undo_redo then writes the old or new values back and moves the group to the other stack.
 * The last tests cover refresh_photos, which brings listed rows up to date, and the choice of
 * target photos.
 */
#include "library/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/tests/run_tool.h"
#include "library/edits.h"
#include "library/navigation.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

using namespace std::chrono_literals;
using testing::LibraryFixture;

// A change of a photo's exposure, as a saved entry.
ChangeEntry exposure_entry(std::int64_t photo, float before, float after) {
  // Only the exposure differs between the two sides. The merge test hands such entries straight to
  // add_change_group, so the photo ids need no rows in the catalogue.
  ChangeEntry entry;
  entry.photo = photo;
  entry.before.settings.exposure = before;
  entry.after.settings.exposure = after;
  return entry;
}

// The slider step of a keyed control on the loaded photo, through the edit template.
bool slide(LibraryFixture& f, float exposure, std::string key = "exposure") {
  // LoadedPhotoOnly aims at the photo open in the editor, whatever is selected, so the fixture
  // must have opened one. Calls with the same key can merge.
  return edit_photos(f.editor, f.host,
                     Edit{.label = "Exposure", .merge_key = key, .targets = LoadedPhotoOnly{}},
                     [exposure](catalog::PhotoEdits& e) { e.settings.exposure = exposure; });
}

// Two changes merge when they share a key and a photo, the top group has one entry, and less than
// 600 ms lie between them. The limit itself is outside: 599,999,999 ns merges, 600,000,000 ns does
// not.
TEST(AddChangeGroup, MergesOnlyKeyedChangesOfOnePhotoInsideTheWindow) {
  struct Case {
    const char* name;
    std::int64_t gap_ns;  // from the first change to the second; negative: the clock went back
    bool two_photos_on_top;
    const char* second_key;  // nullptr: no key
    std::int64_t second_photo;
    std::size_t want_groups;
  };
  const Case cases[] = {
      {"599,999,999 ns apart", 599'999'999, false, "exposure", 1, 1},
      {"600 ms apart", 600'000'000, false, "exposure", 1, 2},
      {"a stamp later than now counts as no time", -5'000'000'000, false, "exposure", 1, 1},
      {"a top group of two entries", 0, true, "exposure", 1, 2},
      {"another key", 0, false, "contrast", 1, 2},
      {"another photo", 0, false, "exposure", 2, 2},
      {"no key", 0, false, nullptr, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryFixture f;
    // Seeded so that each case also proves that an added change empties the redo stack, whether it
    // merges or not.
    f.library().redo_stack.push_back(ChangeGroup{.label = "undone earlier"});
    std::vector<ChangeEntry> first = {exposure_entry(1, 0, 1)};
    if (c.two_photos_on_top) first.push_back(exposure_entry(2, 0, 1));
    const auto start = f.host.monotonic_now();
    add_change_group(f.editor, f.host, first, "Exposure", "exposure", Mode::Library, start);
    // Starts at the value where the first change ended, so a merge has to give 0 to 2 and not 1 to
    // 2.
    add_change_group(f.editor, f.host, {exposure_entry(c.second_photo, 1, 2)}, "Exposure",
                     c.second_key ? std::optional<std::string_view>(c.second_key) : std::nullopt,
                     Mode::Library, start + std::chrono::nanoseconds(c.gap_ns));

    const auto& undo = f.library().undo_stack;
    ASSERT_EQ(undo.size(), c.want_groups);
    EXPECT_TRUE(f.library().redo_stack.empty());
    if (c.want_groups == 1) {
      // One undo step: back to before the first change, forward to the second's values.
      ASSERT_EQ(undo.back().entries.size(), 1u);
      EXPECT_EQ(undo.back().entries[0].before.settings.exposure, 0);
      EXPECT_EQ(undo.back().entries[0].after.settings.exposure, 2);
      // The merged group takes the second stamp, so the window is measured from the latest change
      // and a long drag can stay one step. This holds even for the stamp five seconds back.
      EXPECT_EQ(undo.back().stamp, start + std::chrono::nanoseconds(c.gap_ns));
    }
  }
}

TEST(AddChangeGroup, KeepsTwoHundredGroupsAndARemovalMayAddOne) {
  LibraryFixture f;
  const auto ids = f.add_photos(2);
  f.reload();
  f.library().selection = {ids[0]};
  // 201 ratings, each a change from the one before: 1, 2, 3, 4, 5, 1, ...
  for (int i = 0; i < 201; ++i) {
    // Neighbouring values always differ, so every call is a real change and makes a group of its
    // own.
    ASSERT_TRUE(set_rating(f.editor, f.host, static_cast<std::uint8_t>(i % 5 + 1)));
  }
  // The 201st group pushed out the oldest, the step from no stars to 1.
  EXPECT_EQ(f.library().undo_stack.size(), 200u);

  // A removal on a full stack drops nothing; the next edit drops one and keeps 201.
  f.library().selection = {ids[1]};
  remove_from_library(f.editor, f.host);
  EXPECT_EQ(f.library().undo_stack.size(), 201u);
  f.library().selection = {ids[0]};
  // The photo stands at 1 star after the loop (200 % 5 + 1), so 4 is a change. It pushes out the
  // step from 1 to 2, and the stack stays one above its usual limit.
  ASSERT_TRUE(set_rating(f.editor, f.host, 4));
  EXPECT_EQ(f.library().undo_stack.size(), 201u);

  // The first two ratings fell off: undoing everything ends at the second one's 2 stars.
  while (!f.library().undo_stack.empty()) undo_redo(f.editor, f.host, true);
  // The oldest group left is the third rating, from 2 to 3, so its earlier value is where undo
  // ends.
  EXPECT_EQ(f.stored(ids[0]).rating, 2);
  EXPECT_EQ(f.listed().size(), 2u) << "the removal was undone too";
}

// Two photos, the first open in the editor.
struct Editing : LibraryFixture {
  Editing() {
    ids = add_photos(2);
    reload();
    // This also leaves the editor in Edit mode, which the history tests need: a group made in
    // Library writes no row.
    open_in_editor(ids[0]);
  }
  std::vector<std::int64_t> ids;
};

// Three slider steps 100 ms apart become one group, and its row holds the last exposure, 1.5, not
// the values on the way.
TEST(RecordHistory, WritesOneRowPerPhotoAndGroupWithItsFinalSettingsAtTheFlush) {
  Editing f;
  for (float exposure : {0.5f, 1.0f, 1.5f}) {
    ASSERT_TRUE(slide(f, exposure));
    f.host.advance(100ms);
  }
  EXPECT_EQ(f.library().undo_stack.size(), 1u);
  EXPECT_TRUE(f.history_rows(f.ids[0]).empty()) << "rows wait for the flush";

  // The periodic update flushes a group that has rested 600 ms since its last change.
  f.host.advance(499ms);
  // The loop already let 100 ms pass after the last change, so the group has now rested 599 ms,
  // one short of the limit.
  close_idle_group(f.editor, f.host);
  EXPECT_TRUE(f.history_rows(f.ids[0]).empty());
  f.host.advance(1ms);
  close_idle_group(f.editor, f.host);
  auto rows = f.history_rows(f.ids[0]);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].label, "Exposure");
  EXPECT_EQ(rows[0].settings.exposure, 1.5f);
  // The row's time is in whole seconds: the division drops the rest of the nanoseconds.
  EXPECT_EQ(rows[0].at, f.host.wall_ns / 1'000'000'000) << "the time of writing";
  close_idle_group(f.editor, f.host);
  EXPECT_EQ(f.history_rows(f.ids[0]).size(), 1u) << "written once";
}

// The two changes have the same key and lie 200 ms apart, so they would merge by time alone. Only
// the flush between them keeps them separate, because a row already written must go on matching
// its group.
TEST(RecordHistory, AFlushedGroupIsNotMergedInto) {
  Editing f;
  ASSERT_TRUE(slide(f, 0.5f));
  f.host.advance(100ms);
  set_mode(f.editor, f.host, Mode::Edit);  // a mode change flushes the open group
  f.host.advance(100ms);
  ASSERT_TRUE(slide(f, 1.0f));
  EXPECT_EQ(f.library().undo_stack.size(), 2u);
  record_history(f.editor, f.host);
  const auto rows = f.history_rows(f.ids[0]);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].settings.exposure, 0.5f)
      << "the first row keeps the values it was written with";
  EXPECT_EQ(rows[1].settings.exposure, 1.0f);
}

// A row needs both Edit mode and a change of the settings. A flag is not part of the settings, so
// flagging leaves none even in Edit.
TEST(RecordHistory, OnlyEditModeGroupsThatChangedSettingsLeaveRows) {
  struct Case {
    const char* name;
    Mode mode;
    bool both_photos;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*change)(EditorState&, LibraryHost&);
    std::size_t want_rows_each;
  };
  const Case cases[] = {
      {"a flag change in Edit", Mode::Edit, false,
       [](EditorState& e, LibraryHost& h) { return flag_selection(e, h, Flag::Picked); }, 0},
      {"a rotation in Library", Mode::Library, false,
       [](EditorState& e, LibraryHost& h) { return rotate(e, h, +1); }, 0},
      {"a rotation in Edit", Mode::Edit, false,
       [](EditorState& e, LibraryHost& h) { return rotate(e, h, +1); }, 1},
      {"a mirror of two photos in Edit", Mode::Edit, true,
       [](EditorState& e, LibraryHost& h) { return mirror(e, h); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editing f;
    // The fixture starts in Edit, so only the Library case has to switch.
    if (c.mode == Mode::Library) set_mode(f.editor, f.host, Mode::Library);
    if (c.both_photos) f.library().selection = f.ids;
    ASSERT_TRUE(c.change(f.editor, f.host));
    record_history(f.editor, f.host);
    EXPECT_EQ(f.history_rows(f.ids[0]).size(), c.want_rows_each);
    // The second photo gets a row only where it was part of the change.
    EXPECT_EQ(f.history_rows(f.ids[1]).size(), c.both_photos ? c.want_rows_each : 0);
    // Every one of them can be undone.
    undo_redo(f.editor, f.host, true);
    // The group lands on the redo stack even in the cases that wrote no row: undo works from the
    // stack, not from the history table.
    EXPECT_EQ(f.library().redo_stack.size(), 1u);
  }
}

// The limit counts characters, not bytes. Of 250 two-byte letters 200 stay, which makes 400 bytes,
// and no letter is cut in half.
TEST(RecordHistory, CutsTheRowLabelTo200CharactersAndUndoShowsItWhole) {
  Editing f;
  std::string label;
  for (int i = 0; i < 250; ++i) label += "\u00e9";  // two bytes each
  ASSERT_TRUE(edit_photos(f.editor, f.host, Edit{.label = label},
                          [](catalog::PhotoEdits& e) { e.settings.exposure = 1; }));
  record_history(f.editor, f.host);

  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  const auto db = f.library_folder() / catalog::catalog_file_name;
  // SQLite's length counts characters for text and bytes for a blob, so one query shows both
  // sizes.
  const auto out = base::testing::run_tool(
      {"sqlite3", db.string(), "SELECT length(label), length(CAST(label AS BLOB)) FROM history"});
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, "200|400\n");

  undo_redo(f.editor, f.host, true);
  // The message uses the label kept in the undo group, which is not cut.
  EXPECT_EQ(f.editor.status_message, "Undone: " + label);
}

// Follows one rotation through undo, redo and undo again, and checks the stored photo, the loaded
// photo and both stacks on the way.
TEST(UndoRedo, WritesTheValuesBackAndMovesTheGroup) {
  Editing f;
  ASSERT_TRUE(rotate(f.editor, f.host, +1));
  EXPECT_EQ(f.editor.loaded_photo->settings.orientation.turns, 1);
  // Cleared by hand, so that finding it set below proves the undo asked for a new rendering.
  f.editor.loaded_photo->rerender = false;

  undo_redo(f.editor, f.host, true);
  EXPECT_EQ(f.stored(f.ids[0]).settings.orientation.turns, 0);
  EXPECT_EQ(f.editor.loaded_photo->settings.orientation.turns, 0);
  EXPECT_TRUE(f.editor.loaded_photo->rerender);
  EXPECT_EQ(f.editor.status_message, "Undone: Turn right");
  EXPECT_TRUE(f.library().undo_stack.empty());
  ASSERT_EQ(f.library().redo_stack.size(), 1u);
  EXPECT_EQ(f.history_rows(f.ids[0]).size(), 1u) << "undo flushed the group; it writes no row";

  undo_redo(f.editor, f.host, false);
  EXPECT_EQ(f.stored(f.ids[0]).settings.orientation.turns, 1);
  EXPECT_EQ(f.editor.status_message, "Redone: Turn right");
  EXPECT_EQ(f.history_rows(f.ids[0]).size(), 1u);

  // A new change after an undo empties the redo stack.
  undo_redo(f.editor, f.host, true);
  // The rotation has just been undone and waits for redo; the mirror makes that step obsolete.
  ASSERT_TRUE(mirror(f.editor, f.host));
  EXPECT_TRUE(f.library().redo_stack.empty());
  // Taken before the call, to show that a redo with an empty stack does not even notify.
  const int notified = f.host.notifications;
  undo_redo(f.editor, f.host, false);
  EXPECT_EQ(f.stored(f.ids[0]).settings.orientation.turns, 0) << "nothing to redo";
  EXPECT_EQ(f.host.notifications, notified);
}

// An undo or redo with nothing to move still records the time of the call and writes pending rows,
// but shows no message.
TEST(UndoRedo, EmptyStacksShowNothingButStampAndFlush) {
  Editing f;
  // Moves the clock off its start, so that the stamp can be told from an older one.
  f.host.advance(3s);
  undo_redo(f.editor, f.host, true);
  EXPECT_EQ(f.editor.last_change, f.host.monotonic_now());
  EXPECT_FALSE(f.editor.status_message);

  ASSERT_TRUE(slide(f, 2.0f));
  undo_redo(f.editor, f.host, false);
  EXPECT_FALSE(f.editor.status_message);
  EXPECT_EQ(f.history_rows(f.ids[0]).size(), 1u) << "redo first writes the pending rows";
  // The flush writes the row and leaves the group where it is, still open to undo.
  EXPECT_EQ(f.library().undo_stack.size(), 1u);
}

// The rows are deleted directly in the catalogue, so the undo stack still names photos that are
// gone. A group moves whatever could be written, which keeps a dead group from blocking the ones
// below it.
TEST(UndoRedo, AGroupWhosePhotoVanishedStillMovesAndIsLogged) {
  LibraryFixture f;
  const auto ids = f.add_photos(3);
  f.reload();
  f.library().selection = {ids[0], ids[1]};
  ASSERT_TRUE(set_rating(f.editor, f.host, 4));  // two photos
  f.library().selection = {ids[2]};
  ASSERT_TRUE(set_rating(f.editor, f.host, 2));  // one photo
  f.exec(fmt::format("DELETE FROM photos WHERE id IN ({}, {})", ids[0], ids[2]));

  // Nothing of the single-photo group could be written: it moves, without a message.
  undo_redo(f.editor, f.host, true);
  // The rating of the third photo came last, so its group is undone first, and its single photo no
  // longer exists.
  EXPECT_EQ(f.library().redo_stack.size(), 1u);
  EXPECT_FALSE(f.editor.status_message);
  const testing::LogRecord warned{LogLevel::Warn, "photo_app::library",
                                  "could not undo a change: no such photo"};
  EXPECT_EQ(f.host.logs(), std::vector<testing::LogRecord>{warned});

  // Half of the two-photo group is written: the message is shown.
  undo_redo(f.editor, f.host, true);
  // The second photo goes back to no stars although the first one of its group failed. That
  // failure adds the second log entry.
  EXPECT_EQ(f.stored(ids[1]).rating, 0);
  EXPECT_EQ(f.editor.status_message, "Undone: Stars: 4");
  EXPECT_EQ(f.library().redo_stack.size(), 2u);
  EXPECT_EQ(f.host.logs().size(), 2u);
}

TEST(RefreshPhotos, UpdatesTheListedRowsAndTheRevisionOnce) {
  LibraryFixture f;
  const auto ids = f.add_photos(3);
  f.reload();
  // Written past the library, so the listed row is out of date until refresh_photos reads it
  // again. The doubled braces come out as single ones, which makes the settings valid JSON.
  f.exec(
      fmt::format("UPDATE photos SET rating = 4, flag = -1, label = 2, thumb = 'abcdefabcdef', "
                  "settings = '{{\"exposure\":1.0}}' WHERE id = {}",
                  ids[1]));
  const auto revision = f.library().view_revision;
  // An id that is not listed and one that has no row are skipped.
  refresh_photos(f.library(), std::vector<std::int64_t>{ids[1], 999, ids[1]});
  // The revision rises once per call that changed something, not once per id, though the same
  // photo is named twice.
  EXPECT_EQ(f.library().view_revision, revision + 1);
  const auto& row = *std::find_if(f.library().photos.begin(), f.library().photos.end(),
                                  [&](const catalog::PhotoRow& r) { return r.id == ids[1]; });
  EXPECT_EQ(row.rating, 4);
  EXPECT_EQ(row.flag, Flag::Rejected);
  EXPECT_EQ(row.label, catalog::ColorLabel::Yellow);
  // Derived from the stored settings, whose exposure of 1.0 differs from the default.
  EXPECT_TRUE(row.edited);
  EXPECT_EQ(row.thumb, "abcdefabcdef");
}

// A lookup from id to position is kept between calls. It must not be trusted when rows move or the
// list is replaced, or the wrong row would be updated or none found.
TEST(RefreshPhotos, FindsRowsThatMovedOrAListMadeAnew) {
  LibraryFixture f;
  const auto ids = f.add_photos(4);
  f.reload();
  // The search result is used without a check, so the id must be in the list.
  const auto rating_of = [&](std::int64_t id) {
    return std::find_if(f.library().photos.begin(), f.library().photos.end(),
                        [&](const catalog::PhotoRow& r) { return r.id == id; })
        ->rating;
  };
  const auto rate = [&](std::int64_t id, int stars) {
    f.exec(fmt::format("UPDATE photos SET rating = {} WHERE id = {}", stars, id));
  };
  rate(ids[0], 1);
  refresh_photos(f.library(), std::vector<std::int64_t>{ids[0]});  // the index is made
  EXPECT_EQ(rating_of(ids[0]), 1);

  // Rows moved in place, with no new list revision.
  std::reverse(f.library().photos.begin(), f.library().photos.end());
  // All four rows changed places in the reversal, so a position remembered from the first refresh
  // now points at another photo.
  rate(ids[0], 2);
  refresh_photos(f.library(), std::vector<std::int64_t>{ids[0]});
  EXPECT_EQ(rating_of(ids[0]), 2);

  // A list of the same length assigned anew, holding a photo the old one did not.
  const auto extra = f.add_photos(1)[0];
  // One row is dropped and one added, so the length stays at four and cannot give the change away.
  std::vector<catalog::PhotoRow> rows(f.library().photos.begin() + 1, f.library().photos.end());
  // Only the id is filled in; the 3 stars checked below can come from the refresh alone.
  rows.push_back(catalog::PhotoRow{.id = extra});
  f.library().photos = std::move(rows);
  rate(extra, 3);
  refresh_photos(f.library(), std::vector<std::int64_t>{extra});
  EXPECT_EQ(rating_of(extra), 3);
}

// A selection wins over the current photo, here 7, and keeps its own order: 9 before 3, not
// sorted.
TEST(TargetIds, SelectionElseCurrentElseNothing) {
  LibraryFixture f;
  EXPECT_TRUE(target_ids(f.library()).empty());
  f.library().current = 7;
  EXPECT_EQ(target_ids(f.library()), std::vector<std::int64_t>{7});
  f.library().selection = {9, 3};
  EXPECT_EQ(target_ids(f.library()), (std::vector<std::int64_t>{9, 3}));
  // An id without a row gives the default settings instead of an error.
  EXPECT_EQ(load_settings_or_default(f.library(), 12345), settings::default_settings());
}

}  // namespace
}  // namespace photo_app::library
