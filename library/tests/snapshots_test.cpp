/*
 * Checks keeping versions of the open photo and clearing its history list. Snapshots are taken
 * from the working copy in the editor and read back from the catalogue, with the toast and the
 * left tab as visible signs. The history list is stored apart from the undo and redo stacks, and
 * the last test shows that emptying it affects neither.
 */
#include "library/snapshots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "catalog/lists.h"
#include "library/edits.h"
#include "library/history.h"
#include "library/navigation.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

// One photo open in the editor.
struct Versions : testing::LibraryFixture {
  Versions() {
    id = add_photos(1)[0];
    reload();
    open_in_editor(id);
  }
  // Uses EXPECT_TRUE and an if, because GoogleTest's ASSERT macros cannot be used in a function
  // that returns a value.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    auto list = catalog::list_snapshots(catalog(), id);
    EXPECT_TRUE(list);
    if (list) {
      for (const auto& s : *list) out.push_back(s.name);
    }
    return out;
  }
  std::int64_t id = 0;
};

TEST(TakeSnapshot, NamesByTheCountAndKeepsTheSettingsOnScreen) {
  Versions f;
  f.editor.loaded_photo->settings.exposure = 1.25f;  // not in the catalogue row
  take_snapshot(f.editor, f.host);
  EXPECT_EQ(f.names(), std::vector<std::string>{"Version 1"});
  EXPECT_EQ(f.editor.edit_left_tab, 2);
  ASSERT_EQ(f.host.toasts.size(), 1u);
  EXPECT_EQ(f.host.toasts[0].message, "Kept: Version 1");
  EXPECT_FALSE(f.host.toasts[0].sticky);
  EXPECT_FALSE(f.host.toasts[0].action);
  auto list = catalog::list_snapshots(f.catalog(), f.id);
  ASSERT_TRUE(list);
  EXPECT_EQ((*list)[0].settings.exposure, 1.25f);
  // The host's clock counts nanoseconds, while a snapshot stores whole seconds.
  EXPECT_EQ((*list)[0].at, f.host.wall_ns / 1'000'000'000);
  EXPECT_TRUE(f.library().undo_stack.empty()) << "no change of the photo";

  take_snapshot(f.editor, f.host);
  take_snapshot(f.editor, f.host);
  take_snapshot(f.editor, f.host);
  EXPECT_EQ(f.names().back(), "Version 4");

  // After a deletion the count gives a name that is already there.
  delete_snapshot(f.editor, f.host, (*list)[0].id);
  // Three versions are left, and the name is the count plus one, so "Version 4" appears twice.
  // Names are therefore not unique; deleting goes by id.
  take_snapshot(f.editor, f.host);
  EXPECT_EQ(f.names(),
            (std::vector<std::string>{"Version 2", "Version 3", "Version 4", "Version 4"}));
}

TEST(TakeSnapshot, WithoutALoadedPhotoOrWhenTheInsertFails) {
  Versions f;
  set_mode(f.editor, f.host, Mode::Library);
  take_snapshot(f.editor, f.host);
  EXPECT_TRUE(f.names().empty());
  EXPECT_EQ(f.editor.edit_left_tab, 0);

  f.open_in_editor(f.id);
  // The trigger makes SQLite itself refuse the row, so the failure comes from a real insert.
  f.exec(
      "CREATE TRIGGER refuse_snapshot BEFORE INSERT ON snapshots "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Opening the photo may have notified already, so only the difference is checked.
  const int notified = f.host.notifications;
  take_snapshot(f.editor, f.host);
  EXPECT_TRUE(f.host.toasts.empty());
  EXPECT_EQ(f.editor.edit_left_tab, 2) << "the tab is switched all the same";
  EXPECT_EQ(f.host.notifications, notified + 1);
  EXPECT_TRUE(f.host.logs().empty());
}

TEST(ClearHistory, EmptiesTheListAndLeavesTheStacks) {
  Versions f;
  ASSERT_TRUE(rotate(f.editor, f.host, +1));
  ASSERT_TRUE(rotate(f.editor, f.host, +1));
  record_history(f.editor, f.host);
  ASSERT_EQ(f.history_rows(f.id).size(), 2u);

  // The flag true means undo: one of the two rotations moves to the redo stack, leaving one step
  // on each.
  undo_redo(f.editor, f.host, true);
  clear_history(f.editor, f.host);
  EXPECT_TRUE(f.history_rows(f.id).empty());
  EXPECT_EQ(f.library().undo_stack.size(), 1u);
  EXPECT_EQ(f.library().redo_stack.size(), 1u);
  undo_redo(f.editor, f.host, true);
  EXPECT_EQ(f.stored(f.id).settings.orientation.turns, 0) << "undo still works";
  EXPECT_EQ(f.library().redo_stack.size(), 2u);
  EXPECT_TRUE(f.history_rows(f.id).empty()) << "until the next flushed change";
  // A new edit after the clearing. Its row is the only one, so the rotations from before do not
  // come back into the list.
  ASSERT_TRUE(mirror(f.editor, f.host));
  record_history(f.editor, f.host);
  EXPECT_EQ(f.history_rows(f.id).size(), 1u);
}

}  // namespace
}  // namespace photo_app::library
