/*
 * Drives the photo list's reload, refresh, filter, sort and navigation functions on a fixture's
 * editor and host, then compares the library state they leave behind. A typical test adds photos,
 * calls reload() so the list holds them, changes one thing, runs the function under test and reads
 * back ids, revisions, counts or logs. Rated supplies five photos with known stars, and Watch
 * hooks the catalog's SQLite connection to count chunk reads or make chosen SELECTs fail. Order
 * matters: a Watch sees statements from its construction on, so it is made after the set-up whose
 * reads must not count.
 */
#include "library/photo_list.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "catalog/collections.h"
#include "library/navigation.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

using testing::LibraryFixture;
using testing::TestPhoto;

// Watches a connection: counts the "?" of each chunk statement that reads rows by id, and can
// refuse the n-th SELECT prepared from now on (SQLITE_AUTH), as a failing read would.
class Watch {
 public:
  // SQLite keeps one trace callback and one authorizer per connection, so a second Watch on the
  // same catalog would replace the first. Both hooks hold this object's address, so it must stay
  // where it was built.
  explicit Watch(catalog::Catalog& catalog) : db_(catalog.connection().handle()) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Watch::on_statement, this);
    sqlite3_set_authorizer(db_, &Watch::on_authorize, this);
  }
  // The connection outlives the Watch, because tests declare the fixture first. Hooks left in
  // place would call into a destroyed object at the next statement.
  ~Watch() {
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
  }
  // A value of 1 refuses the very next SELECT. The count falls as statements are compiled, and the
  // refusal happens once, after which SELECTs pass again.
  void refuse_select(int nth) { refuse_at_ = nth; }
  void refuse_every_select() { refuse_all_ = true; }
  void allow() { refuse_at_ = 0, refuse_all_ = false; }
  std::vector<int> chunk_sizes;  // one entry per chunk statement run

 private:
  static int on_statement(unsigned, void* self, void* stmt, void*) {
    // sqlite3_sql gives the text with its placeholders unexpanded, so the question marks can be
    // counted. A chunk of 500 ids shows up as 500 as long as the statement has no other
    // placeholder.
    const std::string text = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    if (text.find("p.id IN (") != std::string::npos) {
      static_cast<Watch*>(self)->chunk_sizes.push_back(
          static_cast<int>(std::count(text.begin(), text.end(), '?')));
    }
    // SQLite asks trace callbacks to return zero.
    return 0;
  }
  // A denied action makes the prepare call fail, so a refused statement never runs and
  // on_statement never sees it.
  static int on_authorize(void* self_, int action, const char*, const char*, const char*,
                          const char*) {
    auto* self = static_cast<Watch*>(self_);
    if (action != SQLITE_SELECT) return SQLITE_OK;
    if (self->refuse_all_) return SQLITE_DENY;
    // Zero means no refusal is planned, hence the test before the decrement. After
    // refuse_select(3) the counter goes 3 to 2, 2 to 1, then 1 to 0, where the third SELECT is
    // denied; it stays at 0 from then on.
    if (self->refuse_at_ > 0 && --self->refuse_at_ == 0) return SQLITE_DENY;
    return SQLITE_OK;
  }
  // Borrowed from the catalog's connection and never closed here.
  sqlite3* db_;
  int refuse_at_ = 0;
  bool refuse_all_ = false;
};

// Five photos by name, rated 5, 0, 5, 0, 5.
struct Rated : LibraryFixture {
  Rated() {
    for (int i = 0; i < 5; ++i) {
      // Names run from p0.png to p4.png in the order the photos are added, so name order,
      // insertion order and the index given to row() agree.
      ids.push_back(add_photo(TestPhoto{.name = fmt::format("p{}.png", i),
                                        .rating = static_cast<std::uint8_t>(i % 2 ? 0 : 5)}));
    }
    // Set before the reload so that the first list is already in name order.
    library().sort = SortOrder::Name;
    reload();
  }
  // Turns a position from 0 to 4 into the catalog id, so tests can be written without knowing ids.
  std::int64_t row(int i) const { return ids[static_cast<std::size_t>(i)]; }
  std::vector<std::int64_t> ids;
};

// A minimum of 3 stars leaves rows 0, 2 and 4, and a minimum of 6 leaves none. With selection {1,
// 4, 2} and current 1, row 1 drops out, {4, 2} stays in that order and current becomes 4, the
// first survivor, not list row 0. When the selection is emptied too, row 0 fills both. A current
// photo chosen for want of one does not join an existing selection, as the fourth case shows.
TEST(ReloadSources, RepairsTheSelectionAndTheCurrentPhoto) {
  struct Case {
    const char* name;
    std::uint8_t min_rating;
    // Positions for row(), in selection order; the order is part of what is checked.
    std::vector<int> selection;
    std::optional<int> current;
    std::vector<int> want_selection;
    std::optional<int> want_current;
  };
  const std::vector<Case> cases = {
      {"current still listed stays, selection order kept", 3, {4, 2}, 2, {4, 2}, 2},
      {"current gone: the first selected", 3, {1, 4, 2}, 1, {4, 2}, 4},
      {"current and selection gone: the first row", 3, {3}, 1, {0}, 0},
      {"no current: the first row, selection kept", 3, {4}, std::nullopt, {4}, 0},
      {"nothing matches", 6, {0, 2}, 2, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rated f;
    Library& lib = f.library();
    // The constructor has already reloaded once, which may have chosen a selection of its own.
    lib.selection.clear();
    for (int r : c.selection) lib.selection.push_back(f.row(r));
    lib.current = c.current ? std::optional(f.row(*c.current)) : std::nullopt;
    lib.filter.min_rating = c.min_rating;
    // Taken after the set-up, so the difference measured below belongs to a single reload.
    const auto revisions = std::pair(lib.list_revision, lib.view_revision);

    f.reload();
    std::vector<std::int64_t> want;
    for (int r : c.want_selection) want.push_back(f.row(r));
    EXPECT_EQ(lib.selection, want);
    EXPECT_EQ(lib.current, c.want_current ? std::optional(f.row(*c.want_current)) : std::nullopt);
    EXPECT_EQ(lib.list_revision, revisions.first + 1);
    EXPECT_EQ(lib.view_revision, revisions.second + 1);
  }
}

// Three photos share two folders and two distinct keywords. The word "sea" is on a and b, which
// gives its count of 2, and it is expected at index 1, after "boat".
TEST(ReloadSources, FillsTheSourcesListAndMarksMissingPhotos) {
  LibraryFixture f;
  const auto a = f.add_photo(TestPhoto{
      .name = "a.png", .flag = Flag::Picked, .keywords = {"sea", "boat"}, .folder = "one"});
  const auto b = f.add_photo(TestPhoto{.name = "b.png", .keywords = {"sea"}, .folder = "two"});
  f.add_photo(TestPhoto{.name = "c.png", .folder = "two", .batch = 0});
  // Must be set before the reload, which carries the marks onto the listed rows.
  f.library().missing = {b};
  f.reload();
  const Library& lib = f.library();
  EXPECT_EQ(lib.counts, (SourceCounts{.all = 3, .last_import = 0, .picked = 1}));
  ASSERT_EQ(lib.folders.size(), 2u);
  ASSERT_EQ(lib.keywords.size(), 2u);
  EXPECT_EQ(lib.keywords[1].name, "sea");
  EXPECT_EQ(lib.keywords[1].count, 2u);
  // Checks the unmarked rows as well, so a mark spread too widely also fails.
  for (const auto& row : lib.photos) EXPECT_EQ(row.missing, row.id == b) << row.id;
  EXPECT_EQ(lib.current, lib.photos.front().id);
  (void)a;
}

// The parts behave differently on failure: the photo rows survive, while folders, albums and
// counts are reset. One error is logged although several reads are refused.
TEST(ReloadSources, AFailedListIsLoggedAndKeepsThePreviousList) {
  Rated f;
  const auto before = f.listed();
  Watch watch(f.catalog());
  watch.refuse_every_select();
  f.reload();
  EXPECT_EQ(f.listed(), before);
  EXPECT_TRUE(f.library().folders.empty());
  EXPECT_TRUE(f.library().albums.empty());
  EXPECT_EQ(f.library().counts, SourceCounts{});
  const auto logs = f.host.logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].level, LogLevel::Error);
  EXPECT_EQ(logs[0].target, "photo_app::library");
  // The message is built in layers: what was attempted, that the library could not be read, and
  // SQLite's own text for a refused statement.
  EXPECT_EQ(logs[0].message,
            "could not list photos: the library could not be read: not authorized");
}

// "Alpha" and the smart "alpha" tie when case is ignored, so the lower id, created first, comes
// first.
TEST(ListAlbums, ByNameIgnoringCaseThenIdWithTheirCounts) {
  LibraryFixture f;
  const auto ids = f.add_photos(4);
  auto& c = f.catalog();
  const auto beta = catalog::create_collection(c, "beta", false, ids);
  const auto alpha = catalog::create_collection(c, "Alpha", false, {{ids[0], ids[1]}});
  const auto smart = catalog::create_collection(c, "alpha", true, {});
  const auto empty = catalog::create_collection(c, "Gamma", false, {});
  ASSERT_TRUE(beta && alpha && smart && empty);
  // Removing one photo after the albums are filled takes Alpha from 2 to 1 and beta from 4 to 3;
  // the smart album matches the 3 that remain.
  ASSERT_TRUE(catalog::set_removed(c, {{ids[1]}}, true));
  ASSERT_TRUE(catalog::set_collection_rules(c, *smart, catalog::Rules{.flag = Flag::None}));
  f.reload();
  const auto& albums = f.library().albums;
  ASSERT_EQ(albums.size(), 4u);
  EXPECT_EQ(albums[0].id, *alpha);
  EXPECT_EQ(albums[0].count, 1u);  // the removed member is not counted
  EXPECT_EQ(albums[1].id, *smart);
  EXPECT_TRUE(albums[1].smart);
  EXPECT_EQ(albums[1].count, 3u);  // unflagged photos not removed
  EXPECT_EQ(albums[2].id, *beta);
  EXPECT_EQ(albums[2].count, 3u);
  EXPECT_EQ(albums[3].id, *empty);
  EXPECT_EQ(albums[3].count, 0u);
  // The same counts as the album's own source gives.
  for (const auto& album : albums) {
    // Keeps the number shown beside an album equal to the number of photos found by opening it.
    EXPECT_EQ(album.count, search_count_query(c, catalog::scope::Collection{album.id}))
        << album.name;
  }
}

// The three photos already shown are not read again: doing so would make the last chunk 203
// instead of 200.
TEST(RefreshPhotoList, ReadsOnlyNewRowsInChunksOf500) {
  LibraryFixture f;
  f.add_photos(3);
  f.reload();
  const auto shown = f.listed();
  Watch watch(f.catalog());

  f.host.advance(std::chrono::seconds(2));
  refresh_photo_list(f.editor, f.host);  // nothing new: one id query, nothing else
  EXPECT_TRUE(watch.chunk_sizes.empty());
  // Still the revision of the single reload, so a poll that finds nothing new does not look like a
  // changed list.
  EXPECT_EQ(f.library().list_revision, 1u);
  // The poll time is recorded even when the poll finds nothing.
  EXPECT_EQ(f.editor.last_list_poll.time_since_epoch(), std::chrono::seconds(2));

  f.fill({.photos = 1'200, .folders = 4, .keywords = 20, .albums = 0, .smart_albums = 0});
  refresh_photo_list(f.editor, f.host);
  EXPECT_EQ(watch.chunk_sizes, (std::vector{500, 500, 200}));
  EXPECT_EQ(f.library().photos.size(), 1'203u);
  EXPECT_EQ(f.library().counts.all, 1'203u);
  EXPECT_EQ(f.library().list_revision, 2u);
  // The list is in the id query's order, old rows among the new.
  auto ids = query_photo_ids(f.catalog(), catalog::scope::All{}, {}, f.library().sort);
  ASSERT_TRUE(ids);
  EXPECT_EQ(f.listed(), *ids);
  for (auto id : shown) EXPECT_NE(std::find(ids->begin(), ids->end(), id), ids->end());
}

TEST(RefreshPhotoList, AFailedChunkDiscardsItsRowsAndTheNextRefreshTriesAgain) {
  LibraryFixture f;
  f.add_photos(3);
  f.reload();
  // Cleared so the test can show that the refresh repairs them even when reading the new rows
  // fails.
  f.library().current.reset();
  f.library().selection.clear();
  const auto shown = f.listed();
  f.fill({.photos = 1'200, .folders = 4, .keywords = 20, .albums = 0, .smart_albums = 0});
  // Made after the photos are filled in, so that no SELECT run by fill() uses up the countdown.
  Watch watch(f.catalog());
  watch.refuse_select(3);  // the id query, the first chunk, then the second chunk fails

  refresh_photo_list(f.editor, f.host);
  // The second chunk is refused while being prepared, so it leaves no entry.
  EXPECT_EQ(watch.chunk_sizes, std::vector{500});
  // Both sides are sorted because this check is about which photos are listed, not their order.
  auto kept = shown;
  auto listed = f.listed();
  std::sort(kept.begin(), kept.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, kept);  // only what was shown before
  EXPECT_EQ(f.library().current, f.library().photos.front().id);
  EXPECT_EQ(f.library().selection, std::vector{f.library().photos.front().id});
  const auto logs = f.host.logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].message,
            "could not read new photos: the library could not be read: not authorized");

  watch.allow();
  watch.chunk_sizes.clear();
  refresh_photo_list(f.editor, f.host);
  // The first 500 are read again, which shows that the earlier run kept none of them.
  EXPECT_EQ(watch.chunk_sizes, (std::vector{500, 500, 200}));
  EXPECT_EQ(f.library().photos.size(), 1'203u);
}

TEST(RefreshPhotoList, AFailedIdQueryChangesNothing) {
  Rated f;
  const auto before = f.library().list_revision;
  Watch watch(f.catalog());
  // The id query is the first SELECT of a refresh, so no chunk is reached.
  watch.refuse_select(1);
  refresh_photo_list(f.editor, f.host);
  EXPECT_EQ(f.library().list_revision, before);
  ASSERT_EQ(f.host.logs().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // ignores the detail after it.
  EXPECT_EQ(f.host.logs()[0].message.rfind("could not list photos: ", 0), 0u);
}

// Picked and Rejected share one flag field, so pressing one replaces the other, and pressing the
// active one clears it. Three compares with a threshold: 0 or 2 becomes 3, while 3 or 5 becomes 0.
TEST(FilterButtons, EachChangesItsFilterAndReloads) {
  struct Case {
    const char* name;
    PhotoFilter before;
    FilterButton button;
    PhotoFilter want;
  };
  // Sets each compared field to a value other than its default, so a field that All forgot to
  // reset would show up.
  const PhotoFilter all_on{
      .text = "sea boat", .edited = true, .flag = FlagFilter::Picked, .label = 3, .min_rating = 4};
  const std::vector<Case> cases = {
      {"All keeps the words", all_on, FilterButton::All, {.text = "sea boat"}},
      {"Picked on", {}, FilterButton::Picked, {.flag = FlagFilter::Picked}},
      {"Picked off", {.flag = FlagFilter::Picked}, FilterButton::Picked, {}},
      {"Picked from rejected",
       {.flag = FlagFilter::Rejected},
       FilterButton::Picked,
       {.flag = FlagFilter::Picked}},
      {"Not used on",
       {.flag = FlagFilter::NotRejected},
       FilterButton::Rejected,
       {.flag = FlagFilter::Rejected}},
      {"Not used off", {.flag = FlagFilter::Rejected}, FilterButton::Rejected, {}},
      {"3 stars from 0", {}, FilterButton::Three, {.min_rating = 3}},
      {"3 stars from 2", {.min_rating = 2}, FilterButton::Three, {.min_rating = 3}},
      {"3 stars from 3", {.min_rating = 3}, FilterButton::Three, {}},
      {"3 stars from 5", {.min_rating = 5}, FilterButton::Three, {}},
      {"Edited inverts", {.edited = true}, FilterButton::Edited, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rated f;
    f.library().filter = c.before;
    // Rated has already reloaded, so the check is for one step more and not for a fixed number.
    const auto revision = f.library().list_revision;
    apply_filter_button(f.editor, f.host, c.button);
    const PhotoFilter& got = f.library().filter;
    EXPECT_EQ(got.text, c.want.text);
    EXPECT_EQ(got.edited, c.want.edited);
    EXPECT_EQ(got.flag, c.want.flag);
    EXPECT_EQ(got.label, c.want.label);
    EXPECT_EQ(got.min_rating, c.want.min_rating);
    EXPECT_EQ(f.library().list_revision, revision + 1);
    EXPECT_EQ(f.host.notifications, 1);
  }
}

TEST(FilterButtons, ThreeStarsNarrowsTheList) {
  Rated f;
  apply_filter_button(f.editor, f.host, FilterButton::Three);
  EXPECT_EQ(f.listed(), (std::vector{f.row(0), f.row(2), f.row(4)}));
}

// The second chip replaces the first instead of adding to it. Pressing the active chip returns the
// label to 255, the value with no label filter, and the five photos come back.
TEST(LabelChips, ToggleTheirLabelOrSwitchToAnother) {
  Rated f;
  toggle_label_filter(f.editor, f.host, 2);
  EXPECT_EQ(f.library().filter.label, 2);
  EXPECT_TRUE(f.library().photos.empty());  // no photo has label 2
  toggle_label_filter(f.editor, f.host, 4);
  EXPECT_EQ(f.library().filter.label, 4);
  toggle_label_filter(f.editor, f.host, 4);
  EXPECT_EQ(f.library().filter.label, 255);
  EXPECT_EQ(f.library().photos.size(), 5u);
}

TEST(ChooseSort, WithoutALibraryChangesOnlyThePreference) {
  LibraryFixture f;
  // An editor can have no library open; the choice must then be saved without touching a list.
  f.editor.library.reset();
  choose_sort(f.editor, f.host, SortOrder::Rating);
  EXPECT_EQ(f.host.prefs.sort, SortOrder::Rating);
  EXPECT_EQ(f.host.preference_saves, 1);
  EXPECT_FALSE(f.editor.library);
}

TEST(ChooseSort, WithALibraryReordersTheListAndKeepsThePreference) {
  Rated f;
  // Row 1 moves from second to fourth place in the new order. Current is held as an id, so it
  // follows the photo and not the position.
  f.library().current = f.row(1);
  choose_sort(f.editor, f.host, SortOrder::Rating);
  EXPECT_EQ(f.library().sort, SortOrder::Rating);
  EXPECT_EQ(f.host.prefs.sort, SortOrder::Rating);
  // Stars descending, then capture time (all empty), then id.
  EXPECT_EQ(f.listed(), (std::vector{f.row(0), f.row(2), f.row(4), f.row(1), f.row(3)}));
  EXPECT_EQ(f.library().current, f.row(1));
}

// The replacement comes from the selection in its own order. Once that is empty there is no
// current photo, unlike a reload, which falls back to the first listed row.
TEST(TakeOutOfView, TheFirstRemainingSelectedPhotoBecomesCurrent) {
  Rated f;
  f.library().selection = {f.row(0), f.row(2), f.row(4)};
  f.library().current = f.row(0);
  take_out_of_view(f.editor, f.host, f.row(0));
  EXPECT_EQ(f.library().selection, (std::vector{f.row(2), f.row(4)}));
  EXPECT_EQ(f.library().current, f.row(2));
  take_out_of_view(f.editor, f.host, f.row(4));  // not current: only the selection shrinks
  EXPECT_EQ(f.library().current, f.row(2));
  take_out_of_view(f.editor, f.host, f.row(2));
  EXPECT_TRUE(f.library().selection.empty());
  EXPECT_FALSE(f.library().current);
}

TEST(PanCompareZoom, MovesTheCentreOnlyWhileZoomedAndClamps) {
  LibraryFixture f;
  pan_compare_zoom(f.editor, f.host, 30, 100, 0, 100);
  EXPECT_EQ(f.editor.compare_zoom.x, 0.5f);
  EXPECT_EQ(f.host.notifications, 0);
  f.editor.compare_zoom = {.on = true, .x = 0.5f, .y = 0.5f};
  // The centre moves against the drag by a third of the dragged share of the tile: 30 of 100 takes
  // x from 0.5 to 0.4, and -60 of 200 takes y from 0.5 to 0.6.
  pan_compare_zoom(f.editor, f.host, 30, 100, -60, 200);
  EXPECT_FLOAT_EQ(f.editor.compare_zoom.x, 0.4f);
  EXPECT_FLOAT_EQ(f.editor.compare_zoom.y, 0.6f);
  // The drag would carry x far past the edge, so it stops at 1. With no height there is nothing to
  // divide by, so y keeps its value.
  pan_compare_zoom(f.editor, f.host, -3000, 100, 0, 0);  // clamped; a tile of no height
  EXPECT_EQ(f.editor.compare_zoom.x, 1.0f);
  EXPECT_FLOAT_EQ(f.editor.compare_zoom.y, 0.6f);
  // The two pans made while zoomed notify; the ignored one does not.
  EXPECT_EQ(f.host.notifications, 2);
}

// Paths are compared by component. As plain text "/Photos-old" would sort before "/Photos/2024",
// because "-" comes before "/", and would separate a folder from its contents. Capitals sort
// before small letters, so "/Photos" precedes "/a".
TEST(FolderOrder, EachFolderComesBeforeTheFoldersInsideIt) {
  const auto order_of = [](std::vector<std::string> paths) {
    std::vector<catalog::FolderCount> folders;
    for (auto& p : paths) folders.push_back({.path = p});
    std::vector<std::string> out;
    // folder_order returns positions in its input, not folders, so each is looked up again here.
    for (auto i : folder_order(folders)) out.push_back(folders[i].path.string());
    return out;
  };
  EXPECT_EQ(order_of({"/b", "/a/x", "/a", "/Photos-old", "/Photos/2024"}),
            (std::vector<std::string>{"/Photos/2024", "/Photos-old", "/a", "/a/x", "/b"}));
  EXPECT_EQ(order_of({"/Photos-old", "/Photos/2024", "/Photos"}),
            (std::vector<std::string>{"/Photos", "/Photos/2024", "/Photos-old"}));
  // Repeated separators do not count; equal paths keep their order.
  std::vector<catalog::FolderCount> same = {{.id = 1, .path = "/x//y"}, {.id = 2, .path = "/x/y"}};
  EXPECT_EQ(folder_order(same), (std::vector<std::size_t>{0, 1}));
}

}  // namespace
}  // namespace photo_app::library
