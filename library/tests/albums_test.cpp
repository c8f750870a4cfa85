/*
 * Checks the album operations against a real catalogue in a temporary folder, with FakeHost
 * standing in for the window. Each test but the last builds its own Albums fixture of four photos,
 * calls an operation, and then compares the library's lists, the stored rows and what the host
 * recorded. Set-up often writes straight to the catalogue, so the lists held in memory follow only
 * after a reload, by the fixture or by the operation under test.
 */
#include "library/albums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/collections.h"
#include "catalog/text.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

using testing::LibraryFixture;
using testing::WriteCounter;

// The album the photo list shows, or none (any other source).
std::optional<std::int64_t> shown_album(const Library& library) {
  const auto* c = std::get_if<catalog::scope::Collection>(&library.source);
  return c ? std::optional(c->id) : std::nullopt;
}
bool shows_all(const Library& library) {
  return std::holds_alternative<catalog::scope::All>(library.source);
}

struct Albums : LibraryFixture {
  Albums() {
    ids = add_photos(4);
    // Sorting by name lists p01.png to p04.png in the order of `ids`, so expected lists can be
    // written from it. The reload is needed because add_photos only inserts rows.
    library().sort = SortOrder::Name;
    reload();
  }
  // Goes straight to the catalogue and not through save_album_name, so a test starts with an album
  // without having used the operation it checks. A failure fails the test and gives 0.
  std::int64_t create(std::string_view name, bool smart = false) {
    auto id = catalog::create_collection(catalog(), name, smart, {});
    EXPECT_TRUE(id);
    reload();
    return id ? *id : 0;
  }
  // An empty result means the album is not there, or that reading failed, in which case the test
  // has failed already.
  std::optional<catalog::Collection> load(std::int64_t id) {
    auto c = catalog::load_collection(catalog(), id);
    EXPECT_TRUE(c);
    return c ? *c : std::nullopt;
  }
  std::vector<std::int64_t> ids;
};

TEST(Albums, CreatingTrimsCutsAndShowsTheNewAlbumWithItsTargets) {
  Albums f;
  // The second and fourth photos are the targets, and the current one is the first of them, so the
  // new album's count, list and current photo can all be told from those of the whole library.
  f.library().selection = {f.ids[1], f.ids[3]};
  f.library().current = f.ids[1];
  // 250 characters with accented letters: trimmed, then cut to 200 characters (not bytes).
  std::string name = "  ";
  // Each round adds two characters in three bytes, 375 bytes in all. A cut at 200 bytes would
  // leave 133 characters, so the count below tells the two apart. The literal is split because a
  // hex escape would take the following "a" as another digit.
  for (int i = 0; i < 125; ++i)
    name +=
        "\xc3\xa9"
        "a";
  name += "  ";
  save_album_name(f.editor, f.host, AlbumNameSheet::NewAlbum{}, true, name);

  ASSERT_EQ(f.library().albums.size(), 1u);
  const catalog::Collection& album = f.library().albums[0];
  EXPECT_EQ(catalog::count_chars(album.name), 200u);
  EXPECT_EQ(album.name, catalog::truncate_chars(catalog::trim_white_space(name), 200));
  EXPECT_FALSE(album.smart);
  EXPECT_EQ(album.count, 2u);
  EXPECT_EQ(shown_album(f.library()), album.id);
  EXPECT_EQ(f.listed(), (std::vector<std::int64_t>{f.ids[1], f.ids[3]}));
  EXPECT_EQ(f.library().current, f.ids[1]);  // the new source's first photo
  EXPECT_GE(f.host.notifications, 1);
}

TEST(Albums, SmartAlbumShowsItsRulesMatchesWhateverWasSelected) {
  Albums f;
  f.exec(fmt::format("UPDATE photos SET rating = 5 WHERE id = {}", f.ids[2]));
  // One photo is selected to show that a smart album ignores it: the list below has 4 photos, not
  // 1.
  f.library().selection = {f.ids[0]};
  f.host.guide = "albums-guide";
  save_album_name(f.editor, f.host, AlbumNameSheet::NewSmartAlbum{}, true, "Best");
  // The step is reported under the guide set above.
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"albums-guide/album"});
  ASSERT_EQ(f.library().albums.size(), 1u);
  EXPECT_TRUE(f.library().albums[0].smart);
  const std::int64_t smart = f.library().albums[0].id;
  EXPECT_EQ(f.listed().size(), 4u);  // rules of "{}" match every photo
  change_smart_album_rules(f.editor, f.host, smart, [](catalog::Rules& r) { r.min_rating = 5; });
  // The changed rule takes effect without a reload by the test: the list and the count both shrink
  // from 4 to 1, and the last check reads the rule back from the catalogue.
  EXPECT_EQ(f.listed(), std::vector<std::int64_t>{f.ids[2]});
  EXPECT_EQ(f.library().albums.at(0).count, 1u);
  EXPECT_EQ(f.load(smart)->rules.min_rating, 5);
}

TEST(Albums, RenamingTrimsAndKeepsTheSource) {
  Albums f;
  const auto id = f.create("Old");
  // Set to all photos so that a rename which switched to its album, as creating one does, would be
  // noticed.
  f.library().source = catalog::scope::All{};
  save_album_name(f.editor, f.host, AlbumNameSheet::Rename{id}, false, "  New name \t");
  EXPECT_EQ(f.library().albums.at(0).name, "New name");
  EXPECT_TRUE(shows_all(f.library()));
}

TEST(Albums, DeletingTheShownAlbumSwitchesToAllAndAnotherKeepsTheSource) {
  Albums f;
  const auto shown = f.create("Shown");
  const auto other = f.create("Other");
  // Gives the shown album a membership row, without which the count of 0 at the end would prove
  // nothing.
  ASSERT_TRUE(catalog::add_to_collection(f.catalog(), shown, std::vector{f.ids[0]}));
  set_source(f.editor, f.host, catalog::scope::Collection{shown});

  // The album not shown goes first, while the source still points at the other one; deleting that
  // one then has to move the source.
  delete_album(f.editor, f.host, other);
  EXPECT_EQ(shown_album(f.library()), shown);
  EXPECT_EQ(f.library().albums.size(), 1u);

  delete_album(f.editor, f.host, shown);
  EXPECT_TRUE(shows_all(f.library()));
  EXPECT_TRUE(f.library().albums.empty());
  EXPECT_EQ(f.listed().size(), 4u);
  ASSERT_TRUE(f.library().current);
  EXPECT_EQ(f.library().current, f.listed().front());
  // The memberships went with the album.
  auto left = f.catalog().connection().prepare("SELECT COUNT(*) FROM collection_photos");
  // The statement must have been prepared and have reached its row before the column is read.
  ASSERT_TRUE(left && left->step());
  EXPECT_EQ(*left->column_int(0), 0);
}

TEST(Albums, AddingCountsOnlyPhotosNotYetInTheAlbum) {
  Albums f;
  const auto id = f.create("Trip");
  // The second photo is already a member. The cases then build on each other: three selected add
  // 2, no selection falls back to the current photo and adds 1, and neither adds 0 but still shows
  // a toast. With the first member that makes the 4 checked at the end.
  ASSERT_TRUE(catalog::add_to_collection(f.catalog(), id, std::vector{f.ids[1]}));
  struct Case {
    std::vector<std::int64_t> selection;
    std::optional<std::int64_t> current;
    const char* toast;
  };
  for (const Case& c :
       {Case{{f.ids[0], f.ids[1], f.ids[2]}, f.ids[0], "Added to “Trip”: 2"},
        Case{{}, f.ids[3], "Added to “Trip”: 1"}, Case{{}, std::nullopt, "Added to “Trip”: 0"}}) {
    f.library().selection = c.selection;
    f.library().current = c.current;
    add_to_album(f.editor, f.host, id, "Trip");
    ASSERT_FALSE(f.host.toasts.empty());
    EXPECT_EQ(f.host.toasts.back().message, c.toast);
    EXPECT_FALSE(f.host.toasts.back().sticky);
  }
  EXPECT_EQ(f.library().albums.at(0).count, 4u);
}

TEST(Albums, FailedAddShowsAStickyToastWithTheError) {
  Albums f;
  const auto id = f.create("Trip");
  // The trigger makes SQLite refuse the insert, and its text "refused" has to come through to the
  // end of the toast.
  f.exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON collection_photos BEGIN SELECT RAISE(ABORT, "
      "'refused'); END");
  f.library().selection = {f.ids[0]};
  add_to_album(f.editor, f.host, id, "Trip");
  ASSERT_EQ(f.host.toasts.size(), 1u);
  EXPECT_EQ(f.host.toasts[0].message,
            "The photos could not be added to “Trip”: the library could not be read: refused");
  EXPECT_TRUE(f.host.toasts[0].sticky);
}

TEST(Albums, SmartAlbumTextIsWrittenOnlyWhenItChanges) {
  Albums f;
  const auto smart = f.create("Smart", true);
  const auto plain = f.create("Plain");
  f.editor.rules_album = smart;
  // The flag picks the text: true sets the keyword, false the camera, as the calls below show.
  set_smart_album_text(f.editor, f.host, true, "  sea  ");
  EXPECT_EQ(f.load(smart)->rules.keyword, "sea");
  {
    // The block matters: the counter's hook is removed at its end, so only the two calls inside
    // are counted. Both trim to the stored "sea", so neither may write a row.
    WriteCounter writes(f.catalog());
    set_smart_album_text(f.editor, f.host, true, "sea");
    set_smart_album_text(f.editor, f.host, true, " sea\t");
    EXPECT_EQ(writes.writes, 0);
  }
  // 150 characters are cut to 100, and the keyword must survive a change of the camera text.
  set_smart_album_text(f.editor, f.host, false, std::string(150, 'c'));
  EXPECT_EQ(f.load(smart)->rules.camera, std::string(100, 'c'));
  EXPECT_EQ(f.load(smart)->rules.keyword, "sea");

  // Only smart albums take texts, and only with a library and a rules album.
  f.editor.rules_album = plain;
  set_smart_album_text(f.editor, f.host, true, "x");
  EXPECT_EQ(f.load(plain)->rules.keyword, "");
  f.editor.rules_album.reset();
  set_smart_album_text(f.editor, f.host, true, "y");
  EXPECT_EQ(f.load(smart)->rules.keyword, "sea");
}

TEST(Albums, RuleChangeForADeletedAlbumChangesNothing) {
  Albums f;
  const auto id = f.create("Gone", true);
  delete_album(f.editor, f.host, id);
  // Taken after the deletion, so that notifications from creating and deleting the album do not
  // count against the rule change.
  const int notified = f.host.notifications;
  bool called = false;
  {
    WriteCounter writes(f.catalog());
    change_smart_album_rules(f.editor, f.host, id, [&](catalog::Rules&) { called = true; });
    EXPECT_EQ(writes.writes, 0);
  }
  // The callback edits rules loaded from the album, so with the album gone it must not be called
  // at all.
  EXPECT_FALSE(called);
  EXPECT_TRUE(f.library().albums.empty());
  EXPECT_EQ(f.host.notifications, notified);
}

TEST(Albums, NothingHappensWithoutALibrary) {
  // An Editor of its own, because the fixture opens a library.
  EditorState editor;
  testing::FakeHost host(editor);
  save_album_name(editor, host, AlbumNameSheet::NewAlbum{}, true, "A");
  delete_album(editor, host, 1);
  add_to_album(editor, host, 1, "A");
  change_smart_album_rules(editor, host, 1, [](catalog::Rules&) {});
  EXPECT_TRUE(host.toasts.empty());
  EXPECT_EQ(host.notifications, 0);
  // Opening the name sheet needs no library, unlike the four operations above, which leave no
  // toast or notification.
  on_new_smart_album_click(editor, host);
  ASSERT_EQ(host.sheets.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<AlbumNameSheet::NewSmartAlbum>(
      std::get<AlbumNameSheet>(host.sheets[0]).mode));
}

}  // namespace
}  // namespace photo_app::library
