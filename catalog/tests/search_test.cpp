// Photo lists and counts: scopes, search words, filters, sort orders, smart-album rules over
// rows, row mapping, and the statements joined from pieces.
#include "catalog/search.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "catalog/collections.h"
#include "catalog/photos.h"
#include "catalog/tests/catalog_fixture.h"
#include "catalog/tests/reference_queries.h"

// GCC 12 at -O2 reads the clean-up path of a partly built table of cases as a use of
// uninitialised strings.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace photo_app::catalog {
namespace {

using namespace testing;

// Test-made SQL text, run on a connection: the SQLite result code.
int exec_text(sql::Connection& c, const std::string& text) {
  // sqlite3_exec runs each statement in the text in turn and stops at the first failure, so one
  // string may hold BEGIN, several writes and COMMIT. The code may be an extended one; a caller
  // that wants the primary code keeps the low byte, as 787 & 0xff is 19, SQLITE_CONSTRAINT.
  return sqlite3_exec(c.handle(), text.c_str(), nullptr, nullptr, nullptr);
}

// The first column of the first row of test-made SQL text; -1 without one.
std::int64_t int_of(sql::Connection& c, const std::string& text) {
  // Starts as null so that the finalize below also holds after a failed prepare: SQLite takes
  // finalizing a null statement as a no-op.
  sqlite3_stmt* statement = nullptr;
  std::int64_t value = -1;
  // The step runs only after a successful prepare. A text that does not compile and one that gives
  // no row both leave value at -1.
  if (sqlite3_prepare_v2(c.handle(), text.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  return value;
}

// One photo as a test wants it; everything else takes insert_photo's defaults.
struct Recipe {
  // The tests fill this with designated initialisers, which C++ accepts only in declaration order.
  // Moving a field breaks cases such as {.name, .keywords, .camera, .rating}; new fields can go
  // anywhere as long as the existing order stays.
  std::string name;
  std::string title;
  std::string caption;
  std::vector<std::string> keywords;
  std::string camera;
  std::string lens;
  std::string taken;
  std::uint8_t rating = 0;
  Flag flag = Flag::None;
  ColorLabel label = ColorLabel::None;
  // Written without a trailing slash, because new_photo puts one between folder and name:
  // "/pictures" and "a.jpg" give "/pictures/a.jpg".
  std::string folder = "/pictures";
};

// Photos go in through add, which uses the catalogue's own insert, and are then bent by set where
// a test needs values that insert does not give. Results come back through names and count, which
// record a test failure themselves, so callers can compare plain values.
class Search : public OpenCatalogTest {
 protected:
  // Only builds the record and touches no database, so that a test can also gather several records
  // and insert them as one batch.
  static NewPhoto new_photo(const Recipe& s) {
    NewPhoto p;
    p.path = s.folder + "/" + s.name;
    p.title = s.title;
    p.caption = s.caption;
    p.keywords = s.keywords;
    p.capture.camera = s.camera;
    p.capture.lens = s.lens;
    p.capture.taken = s.taken;
    p.rating = s.rating;
    p.flag = s.flag;
    p.label = s.label;
    return p;
  }
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so do
  // not compile in a function that returns one. A failed insert is recorded and gives -1.
  std::int64_t add(const Recipe& s) {
    auto id = insert_photo(catalog(), new_photo(s));
    EXPECT_TRUE(id) << id.error().message();
    return id ? *id : -1;
  }
  // Sets one integer column of a photo, bypassing the record code (as another program might).
  void set(sql::Sql update, std::int64_t id, std::int64_t value) {
    // The statement passed in must use ?1 for the photo's id and ?2 for the new value. Swapped
    // numbers would still compile and would update the wrong row.
    auto s = db().prepare(update);
    ASSERT_TRUE(s) << s.error().text;
    auto done = s->bind(1, id).bind(2, value).execute();
    ASSERT_TRUE(done) << done.error().text;
  }
  // Marks the photo as removed through the catalogue's own call instead of deleting its row. The
  // tests treat the two as separate events that both take a photo out of the lists.
  void remove(std::int64_t id) {
    ASSERT_TRUE(set_removed(catalog(), std::vector<std::int64_t>{id}, true));
  }

  // Keeps the order of the query, so a comparison checks order as well as content. With the
  // default sort, expected lists must be written in file name order, not in the order of the add
  // calls.
  std::vector<std::string> names(const PhotoScope& scope, const PhotoQuery& query = {},
                                 PhotoSort sort = PhotoSort::Name) {
    auto rows = query_photos(catalog(), scope, query, sort);
    EXPECT_TRUE(rows) << rows.error().message();
    std::vector<std::string> out;
    // A failed query holds no rows to read; the failure is already recorded, and the caller gets
    // an empty list.
    if (rows) {
      for (const PhotoRow& r : *rows) out.push_back(r.file_name);
    }
    return out;
  }
  // Sets only the search text. The other filters keep their defaults, so a photo missing from the
  // result was dropped by the words alone.
  std::vector<std::string> search(const std::string& text) {
    PhotoQuery q;
    q.text = text;
    return names(scope::All{}, q);
  }
  std::uint32_t count(const PhotoScope& scope) {
    auto n = count_photos(catalog(), scope);
    EXPECT_TRUE(n) << n.error().message();
    // 999 is more than any scope in these tests holds, so a failed count cannot pass for an
    // expected one, 0 included.
    return n ? *n : 999;
  }
  // Makes a new collection on every call, first empty and marked smart, then given its rules.
  // Cases in a table therefore do not inherit rules from one another.
  std::int64_t smart_album(const Rules& rules) {
    auto id = create_collection(catalog(), "smart", true, {});
    EXPECT_TRUE(id) << id.error().message();
    EXPECT_TRUE(set_collection_rules(catalog(), *id, rules));
    return *id;
  }
  std::vector<std::string> in_smart_album(const Rules& rules) {
    return names(scope::Collection{smart_album(rules)});
  }

  using Names = std::vector<std::string>;
};

// The photos come mostly in pairs, a match and a near miss that a careless pattern would also
// list. The numbered file names make the name order equal to the order of insertion.
TEST_F(Search, WordsMatchLiterallyInAnyFieldWithAsciiCaseFolding) {
  add({.name = "01.jpg", .title = "LAKE view"});
  add({.name = "02.jpg", .keywords = {"lakes"}});
  // Partner of the next photo: if the percent sign of "50%" acted as a wildcard, "500 off" would
  // match too.
  add({.name = "03 50% off.jpg"});
  add({.name = "04 500 off.jpg"});
  // As a wildcard the underscore stands for any one character, so an unescaped "a_b" would also
  // list "axb".
  add({.name = "05 a_b.jpg"});
  add({.name = "06 axb.jpg"});
  // The caption reads C:\photos\x. If the backslash in the search word were taken as an escape,
  // the word would shrink to "C:photos" and list the next photo instead.
  add({.name = "07.jpg", .caption = "C:\\photos\\x"});
  add({.name = "08.jpg", .caption = "C:photos"});
  // Has "red" in the caption and "car" in a keyword. The two photos after it hold one of the words
  // each, so they show that a single hit is not enough.
  add({.name = "09.jpg", .caption = "red sky", .keywords = {"car"}});
  add({.name = "10.jpg", .caption = "red"});
  add({.name = "11.jpg", .title = "car"});
  add({.name = "12.jpg", .title = "Émile"});
  // "canon 35mm" lists this photo and the next, whose "Canon" stands in the lens; "r5" occurs only
  // here, which is what narrows "canon r5 35MM" to one.
  add({.name = "13.jpg", .camera = "Canon EOS R5", .lens = "RF 35mm"});
  add({.name = "14.jpg", .camera = "Nikon", .lens = "Canon-fit 35mm"});
  // Taken with no search at all, as the yardstick for the blank texts. The size check keeps an
  // incomplete list from becoming the expected value.
  const Names all = names(scope::All{});
  ASSERT_EQ(all.size(), 14u);

  struct Case {
    const char* name;
    std::string text;
    Names expected;
  };
  // U+3000 and U+00A0 lie outside ASCII but must still split words. Otherwise the blank text would
  // hold a word that no photo contains and list nothing, and "red", U+00A0, "car" would be one
  // word.
  const Case cases[] = {
      {"empty text", "", all},
      {"white space only", " \t\n\u3000 ", all},
      {"title and keyword, ASCII folded, substring", "Lake", {"01.jpg", "02.jpg"}},
      {"percent sign is literal", "50%", {"03 50% off.jpg"}},
      {"underscore is literal", "a_b", {"05 a_b.jpg"}},
      {"backslash is literal", "C:\\photos", {"07.jpg"}},
      {"words may match different fields", "red car", {"09.jpg"}},
      {"split at no-break space too", "red\u00a0car", {"09.jpg"}},
      {"non-ASCII letter matches its own case", "Émile", {"12.jpg"}},
      {"non-ASCII letter is not folded", "émile", {}},
      {"camera and lens of one photo", "canon r5 35MM", {"13.jpg"}},
      {"every word must occur", "canon 35mm", {"13.jpg", "14.jpg"}},
      {"quotes stay text", "x'); DROP TABLE photos; --", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(search(c.text), c.expected);
  }
  // Runs after the search text with the DROP TABLE in it: the table must still exist and hold all
  // 14 rows.
  EXPECT_EQ(count_photos(db()), 14);
}

// Builds a title of "w1" to "w16" and searches for the same words, then moves a word without a
// match to place seventeen and to place sixteen to find the exact limit.
TEST_F(Search, OnlyTheFirstSixteenWordsFilter) {
  std::string title;
  std::string sixteen;
  for (int i = 1; i <= 16; ++i) {
    title.append("w").append(std::to_string(i)).append(" ");
    // Two spaces stand before each word, so splitting meets empty pieces. If those counted towards
    // the limit, "nowhere" in the last check would fall beyond it and words.jpg would be listed.
    sixteen.append("  w").append(std::to_string(i));
  }
  add({.name = "words.jpg", .title = title});
  // Holds the first two words and lacks the third, so it stays out only if the later words filter
  // as well.
  add({.name = "other.jpg", .title = "w1 w2"});

  EXPECT_EQ(search(sixteen), Names{"words.jpg"});
  // A seventeenth word that matches nothing is ignored ...
  EXPECT_EQ(search(sixteen + " nowhere"), Names{"words.jpg"});
  // ... while the sixteenth still counts.
  std::string fifteen_and_miss = sixteen.substr(0, sixteen.rfind("w16")) + "nowhere w16";
  // The text keeps "w1" to "w15", then has "nowhere" as word sixteen and "w16" as word seventeen.
  // Word sixteen filters and nothing contains it, so the list is empty.
  EXPECT_EQ(search(fifteen_and_miss), Names{});
}

TEST_F(Search, FiltersOfTheBrowser) {
  // Label and edited state are left at their defaults here; the edited column is set by a
  // statement further down, since Recipe has no field for it.
  const std::int64_t rated5 = add({.name = "rated5.jpg", .rating = 5, .flag = Flag::Picked});
  add({.name = "rated3.jpg", .rating = 3, .flag = Flag::Rejected, .label = ColorLabel::Red});
  add({.name = "plain.jpg", .label = ColorLabel::Green});
  add({.name = "unlabelled.jpg", .rating = 1});
  set("UPDATE photos SET edited = ?2 WHERE id = ?1", rated5, 1);

  struct Case {
    const char* name;
    // An unset label means no label filter, while label 0 asks for photos without one. The label
    // is a plain number here, 3 for green, not a ColorLabel.
    PhotoQuery query;
    Names expected;
  };
  // Minimum rating 6 lies above the top rating of 5 and is used as it stands, so nothing matches;
  // a smart album's rule behaves differently and lowers 9 to 5. In the combined case rated3.jpg
  // also contains "rated" but fails the other filters.
  const Case cases[] = {
      {"no filter", {}, {"plain.jpg", "rated3.jpg", "rated5.jpg", "unlabelled.jpg"}},
      {"min rating 3", {.min_rating = 3}, {"rated3.jpg", "rated5.jpg"}},
      {"min rating 6 is not clamped", {.min_rating = 6}, {}},
      {"label 0 is unlabelled only", {.label = 0}, {"rated5.jpg", "unlabelled.jpg"}},
      {"label green", {.label = 3}, {"plain.jpg"}},
      {"picked", {.flag = FlagFilter::Picked}, {"rated5.jpg"}},
      {"rejected", {.flag = FlagFilter::Rejected}, {"rated3.jpg"}},
      {"not rejected",
       {.flag = FlagFilter::NotRejected},
       {"plain.jpg", "rated5.jpg", "unlabelled.jpg"}},
      {"edited", {.edited = true}, {"rated5.jpg"}},
      {"all at once",
       {.text = "rated", .edited = true, .flag = FlagFilter::Picked, .label = 0, .min_rating = 5},
       {"rated5.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names(scope::All{}, c.query), c.expected);
  }
}

TEST_F(Search, SixSortOrdersEndInIdOrder) {
  // Ids 1..7 in this order. A.jpg and a.jpg are one name to the sort; ids 1, 2 and 6 share a
  // capture time, 1 and 2 a rating too.
  add({.name = "b.jpg", .taken = "2024-01-02T10:00:00", .rating = 2, .label = ColorLabel::Blue});
  // Differs from a.jpg, id 4, in letter case only. Sorted by name the two tie and the id decides,
  // which puts 2 before 4.
  add({.name = "A.jpg", .taken = "2024-01-02T10:00:00", .rating = 2, .label = ColorLabel::Red});
  add({.name = "c.jpg", .taken = "", .rating = 5, .label = ColorLabel::None});
  add({.name = "a.jpg", .taken = "2023-12-31T23:59:59", .rating = 0, .label = ColorLabel::Purple});
  add({.name = "d.jpg", .taken = "2024-06-01T08:00:00", .rating = 2, .label = ColorLabel::Red});
  add({.name = "e.jpg", .taken = "2024-01-02T10:00:00", .rating = 5, .label = ColorLabel::Yellow});
  add({.name = "f.jpg", .taken = "2022-05-05T05:05:05", .rating = 1, .label = ColorLabel::Green});
  set("UPDATE photos SET edited_at = ?2 WHERE id = ?1", 3, 300);
  set("UPDATE photos SET edited_at = ?2 WHERE id = ?1", 7, 300);
  set("UPDATE photos SET edited_at = ?2 WHERE id = ?1", 1, 100);

  // Expected results are ids, not names, since ids are what settles the ties. They hold because
  // the photos go into an empty catalogue in the order written above.
  struct Case {
    PhotoSort sort;
    std::string_view name;
    std::vector<std::int64_t> expected;
  };
  // Edited has a tie at 300 that capture time settles, newest first: 7 from 2022 comes before 3,
  // which has no time. Photos not edited follow in the same way as 5, 2, 6, 4. In Rating, ids 1
  // and 2 tie on rating and time and go by id, although A.jpg precedes b.jpg by name.
  const Case cases[] = {
      // Equal times by file name (letter case ignored), then id; no capture time is oldest.
      {PhotoSort::TakenNewest, "taken_newest", {5, 2, 1, 6, 4, 7, 3}},
      {PhotoSort::TakenOldest, "taken_oldest", {3, 7, 4, 2, 1, 6, 5}},
      {PhotoSort::Name, "name", {2, 4, 1, 3, 5, 6, 7}},
      {PhotoSort::Edited, "edited", {7, 3, 1, 5, 2, 6, 4}},
      {PhotoSort::Rating, "rating", {6, 3, 5, 1, 2, 7, 4}},
      // Red, yellow, green, blue, purple, then unlabelled; newest first within a label.
      {PhotoSort::Label, "label", {5, 2, 6, 7, 1, 4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each order's text name must lead back to the same order, so both directions are checked
    // against one table entry.
    EXPECT_EQ(photo_sort_name(c.sort), c.name);
    EXPECT_EQ(photo_sort_from_name(c.name), c.sort);
    auto rows = query_photos(catalog(), scope::All{}, {}, c.sort);
    ASSERT_TRUE(rows) << rows.error().message();
    std::vector<std::int64_t> ids;
    for (const PhotoRow& r : *rows) ids.push_back(r.id);
    EXPECT_EQ(ids, c.expected);
  }
  // The lookup is exact about letter case: "name" is known, "Name" gives nothing.
  EXPECT_EQ(photo_sort_from_name("Name"), std::nullopt);
}

// Lists and counts are checked against one expected list per scope, so a condition that reaches
// only one of the two queries shows up as a difference.
TEST_F(Search, ScopesListAndCountTheSamePhotosNeverRemovedOnes) {
  const std::int64_t sea = add({.name = "sea.jpg", .keywords = {"sea"}, .flag = Flag::Picked});
  // The keyword "s%" is there to be mistaken for a pattern: as one it would match "sea" too, and
  // the scope for "s%" would list sea.jpg.
  const std::int64_t sea_wild = add({.name = "s%.jpg", .keywords = {"s%"}, .folder = "/other"});
  const std::int64_t copy = add({.name = "copy.jpg", .folder = "/other"});
  const std::int64_t edited = add({.name = "edited.jpg"});
  // Built to meet the conditions of All, Picked, Edited, LastImport, Keyword and the album all at
  // once. Only its removal further down keeps it out of each of them.
  const std::int64_t gone = add({.name = "gone.jpg", .keywords = {"sea"}, .flag = Flag::Picked});
  set("UPDATE photos SET copy_of = ?2 WHERE id = ?1", copy, sea);
  set("UPDATE photos SET edited = ?2 WHERE id = ?1", edited, 1);
  set("UPDATE photos SET edited = ?2 WHERE id = ?1", gone, 1);
  // Import 2 is the last one by id as well as by time. sea.jpg is put in import 1 and must not
  // appear under LastImport.
  ASSERT_TRUE(db().execute_batch("INSERT INTO imports (id, at) VALUES (1, 10), (2, 20)"));
  set("UPDATE photos SET batch = ?2 WHERE id = ?1", sea, 1);
  set("UPDATE photos SET batch = ?2 WHERE id = ?1", copy, 2);
  set("UPDATE photos SET batch = ?2 WHERE id = ?1", edited, 2);
  set("UPDATE photos SET batch = ?2 WHERE id = ?1", gone, 2);
  auto album = create_collection(catalog(), "Album", false,
                                 std::vector<std::int64_t>{sea_wild, edited, gone});
  ASSERT_TRUE(album) << album.error().message();
  // Comes after the album is made, so the album has a member that was removed later, rather than
  // one that could not join.
  remove(gone);
  // The folder scope takes the number stored in the photo's folder column, not a path, so the
  // number is read back from a photo known to lie in "/other".
  const std::int64_t other_folder =
      query_int(db(), "SELECT folder FROM photos WHERE path = '/other/copy.jpg'");

  struct Case {
    const char* name;
    PhotoScope scope;
    Names expected;
  };
  const Case cases[] = {
      {"all", scope::All{}, {"copy.jpg", "edited.jpg", "s%.jpg", "sea.jpg"}},
      {"last import", scope::LastImport{}, {"copy.jpg", "edited.jpg"}},
      {"picked", scope::Picked{}, {"sea.jpg"}},
      {"edited", scope::Edited{}, {"edited.jpg"}},
      {"virtual copies", scope::VirtualCopies{}, {"copy.jpg"}},
      {"folder", scope::Folder{other_folder}, {"copy.jpg", "s%.jpg"}},
      {"keyword, whole and case-insensitive", scope::Keyword{"SEA"}, {"sea.jpg"}},
      {"keyword is no pattern", scope::Keyword{"s%"}, {"s%.jpg"}},
      {"part of a keyword", scope::Keyword{"se"}, {}},
      {"album", scope::Collection{*album}, {"edited.jpg", "s%.jpg"}},
      {"smart album with no rules",
       scope::Collection{smart_album({})},
       {"copy.jpg", "edited.jpg", "s%.jpg", "sea.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names(c.scope), c.expected);
    EXPECT_EQ(count(c.scope), c.expected.size());
  }
}

// The scope values keep the ids of collections that no longer exist. Such an id must give an empty
// result, not an error.
TEST_F(Search, DeletedCollectionGivesNoPhotosAndCountZero) {
  const std::int64_t a = add({.name = "a.jpg"});
  auto album = create_collection(catalog(), "Album", false, std::vector<std::int64_t>{a});
  ASSERT_TRUE(album);
  const std::int64_t smart = smart_album({});
  // Both albums must list the photo before the deletion; otherwise the zeros below would prove
  // nothing.
  ASSERT_EQ(count(scope::Collection{*album}), 1u);
  ASSERT_EQ(count(scope::Collection{smart}), 1u);

  ASSERT_TRUE(db().execute_batch("DELETE FROM collections"));
  for (std::int64_t id : {*album, smart}) {
    auto rows = query_photos(catalog(), scope::Collection{id}, {}, PhotoSort::Name);
    ASSERT_TRUE(rows) << rows.error().message();
    EXPECT_TRUE(rows->empty());
    EXPECT_EQ(count(scope::Collection{id}), 0u);
    auto filter = build_photo_filter(catalog(), scope::Collection{id}, {}, PhotoSort::Name);
    ASSERT_TRUE(filter);
    // The filter ends in the constant condition 0, which is false in SQL. Since all conditions
    // must hold, no row can pass, whatever the other clauses say.
    EXPECT_EQ(filter->clauses.back().text(), "0");
  }
}

// A rule left unset adds no condition, while one set to None asks for photos without a flag or
// label. That is why {} lists everything and {.flag = Flag::None} lists only five.jpg.
TEST_F(Search, SmartAlbumRulesSelectPhotos) {
  add({.name = "five.jpg", .keywords = {"sunset"}, .camera = "Canon EOS", .rating = 5});
  add({.name = "four.jpg", .keywords = {"Sunday"}, .rating = 4, .flag = Flag::Rejected});
  add({.name = "moon.jpg",
       .keywords = {"moon"},
       .camera = "Nikon",
       .flag = Flag::Picked,
       .label = ColorLabel::Blue});
  const Names all = names(scope::All{});

  struct Case {
    const char* name;
    Rules rules;
    Names expected;
  };
  // "  sun " is trimmed and then found inside "sunset" and "Sunday". "s_n" would match both as a
  // wildcard pattern, so its empty result shows that the underscore is escaped.
  const Case cases[] = {
      {"no rules", {}, all},
      {"min rating 9 means 5", {.min_rating = 9}, {"five.jpg"}},
      {"flag none is unflagged", {.flag = Flag::None}, {"five.jpg"}},
      {"flag rejected", {.flag = Flag::Rejected}, {"four.jpg"}},
      {"label none is unlabelled", {.label = ColorLabel::None}, {"five.jpg", "four.jpg"}},
      {"label blue", {.label = ColorLabel::Blue}, {"moon.jpg"}},
      {"keyword of blanks adds nothing", {.keyword = " \t "}, all},
      {"keyword trimmed, part of any keyword", {.keyword = "  sun "}, {"five.jpg", "four.jpg"}},
      {"keyword wildcard is literal", {.keyword = "s_n"}, {}},
      {"camera", {.camera = " canon"}, {"five.jpg"}},
      {"edited false", {.edited = false}, all},
      {"edited true", {.edited = true}, {}},
      {"every rule must hold", {.min_rating = 4, .keyword = "sun", .camera = "EOS"}, {"five.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(in_smart_album(c.rules), c.expected);
  }
}

TEST_F(Search, DaysRuleComparesCaptureTimeTexts) {
  const auto day = std::chrono::hours(24);
  // Generic because the callers pass seconds as well as multiples of a day. It reads now_ on each
  // call, so the photos must be added before the clock is moved below.
  const auto taken = [&](auto before) { return format_local_timestamp(now_ - before); };
  add({.name = "now.jpg", .taken = taken(std::chrono::seconds(0))});
  add({.name = "second-ago.jpg", .taken = taken(std::chrono::seconds(1))});
  add({.name = "two-days.jpg", .taken = taken(2 * day)});
  add({.name = "ten-days.jpg", .taken = taken(10 * day)});
  // Beyond what a nanosecond time point reaches back from the clock: written as text.
  add({.name = "90000-days.jpg", .taken = "1778-01-01T00:00:00"});
  // Lies within 200,000 days but outside 100,000. Its absence from the last case shows that larger
  // values are cut to 100,000.
  add({.name = "150000-days.jpg", .taken = "1613-01-01T00:00:00"});
  // An empty text sorts before every time stamp, so a photo without a capture time fails the
  // comparison for any number of days.
  add({.name = "no-time.jpg", .taken = ""});

  struct Case {
    const char* name;
    std::uint32_t days;
    Names expected;
  };
  // The limit itself is included: with 0 days a photo taken in the current second is listed and
  // one taken a second earlier is not.
  const Case cases[] = {
      {"0 days: not before the current second", 0, {"now.jpg"}},
      {"5 days", 5, {"now.jpg", "second-ago.jpg", "two-days.jpg"}},
      {"100000 days",
       100'000,
       {"90000-days.jpg", "now.jpg", "second-ago.jpg", "ten-days.jpg", "two-days.jpg"}},
      {"200000 days behaves as 100000",
       200'000,
       {"90000-days.jpg", "now.jpg", "second-ago.jpg", "ten-days.jpg", "two-days.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(in_smart_album({.days = c.days}), c.expected);
  }

  // The clock is read when the filter is built.
  now_ += 4 * day;
  // Four days later two-days.jpg is six days old and drops out, while now.jpg is four days old and
  // second-ago.jpg one second more, both still within five.
  EXPECT_EQ(in_smart_album({.days = 5}), (Names{"now.jpg", "second-ago.jpg"}));
}

// The keyword rule's test for long lists reads its list inside the statement that calls it:
// one statement run again after the links change sees the new links, a pattern LIKE refuses
// fails the statement as LIKE would, and no stored view may call it.
TEST_F(Search, KeywordRuleTestReadsItsListOnEveryRunOfAStatement) {
  const std::int64_t sun = add({.name = "sun.jpg", .keywords = {"sunset"}});
  const std::int64_t moon = add({.name = "moon.jpg", .keywords = {"moon"}});
  // Prepared once and run again throughout the test. A fresh statement for each check would not
  // show whether a list outlives the run that read it.
  auto statement = db().prepare("SELECT photo_keyword_like(?1, ?2)");
  ASSERT_TRUE(statement) << statement.error().text;
  // Turns each outcome into a text, so answers, null and errors can be compared alike in one
  // table.
  const auto test = [&](std::int64_t photo, const std::string& pattern) -> std::string {
    auto row = statement->bind(1, photo).bind(2, pattern).step();
    if (!row) return "failed: " + row.error().text;
    auto value = statement->column_optional_int(0);
    // The value is fetched first, since a statement that has been reset has no current row. The
    // reset then ends the read, so that the same statement can run again after a write.
    sqlite3_reset(statement->handle());
    // Two layers: the outer one says whether reading the column worked, the inner one whether the
    // value was NULL.
    if (!value) return "failed: " + value.error().text;
    return *value ? std::to_string(**value) : "null";
  };
  struct Case {
    std::int64_t photo;
    std::string pattern;
    std::string expected;
  };
  // The function takes a finished LIKE pattern, so the underscore in "%o_n%" is a wildcard here
  // and matches "oon" in "moon". A photo without links, such as 999, answers 0 rather than null,
  // even for "%".
  const Case before[] = {{sun, "%SUN%", "1"},
                         {moon, "%sun%", "0"},
                         {moon, "%o_n%", "1"},
                         {sun, "%\\%%", "0"},
                         {999, "%", "0"}};
  for (const Case& c : before) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(test(c.photo, c.pattern), c.expected);
  }
  // Changes the keyword's name and leaves the link rows alone, so the answer must depend on the
  // names as well as on the links.
  ASSERT_TRUE(db().execute_batch("UPDATE keywords SET name = 'sunrise' WHERE name = 'moon'"));
  EXPECT_EQ(test(moon, "%sun%"), "1");
  ASSERT_TRUE(db().execute_batch("DELETE FROM photo_keywords"));
  EXPECT_EQ(test(sun, "%sun%"), "0");

  auto null_pattern = db().prepare("SELECT photo_keyword_like(1, NULL) IS NULL");
  ASSERT_TRUE(null_pattern && null_pattern->step());
  EXPECT_EQ(null_pattern->column_int(0).value_or(-1), 1);
  // Beyond SQLite's limit on LIKE patterns (50,000 bytes).
  EXPECT_EQ(test(sun, "%" + std::string(60'000, 'a') + "%").substr(0, 8), "failed: ");
  // The list's collector called from SQL text, outside a list being read, collects nowhere.
  {
    auto stray = db().prepare("SELECT photo_keyword_collect(photo) FROM photo_keywords");
    ASSERT_TRUE(stray && stray->step());
  }
  // The renamed keyword still has its row after the links were deleted, so one new link makes
  // sun.jpg match. moon.jpg, which once had that keyword, stays without links and answers 0.
  auto link = db().prepare(
      "INSERT INTO photo_keywords (photo, keyword) SELECT ?1, id FROM keywords WHERE name = "
      "'sunrise'");
  ASSERT_TRUE(link && link->bind(1, sun).execute());
  EXPECT_EQ(test(sun, "%sun%"), "1");
  EXPECT_EQ(test(moon, "%sun%"), "0");
  // A catalogue's own schema cannot call it (a TEMP view, the connection's own, could).
  ASSERT_TRUE(db().execute_batch("CREATE VIEW calls AS SELECT photo_keyword_like(1, '%')"));
  // Creating the view succeeds; the refusal comes when the view is read.
  EXPECT_FALSE(db().execute_batch("SELECT * FROM calls"));
}

// The keyword rule's photo set is kept between reads of unchanged data. After every kind of
// write (this connection's, another's, one rolled back) the album lists what the plain
// statement lists on the same data.
TEST_F(Search, KeywordRuleSetKeptBetweenReadsFollowsEveryWrite) {
  // Odd photos get "sunset", even ones "moon", and all get "sea" as a keyword that the rule must
  // pass over.
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 8; ++i) {
    ids.push_back(add({.name = fmt::format("{}.jpg", i),
                       .keywords = {i % 2 == 1 ? "sunset" : "moon", "sea"},
                       .rating = 3}));
  }
  // Has a passing rating but no keyword, so later steps can bring it into the album or take it out
  // by writing a single link.
  const std::int64_t bare = add({.name = "bare.jpg", .rating = 3});
  const PhotoScope album = scope::Collection{smart_album({.min_rating = 1, .keyword = "sun"})};
  // Most photos carry the keyword, so beside the rating rule it takes the form that keeps its set.
  {
    auto filter = build_photo_filter(catalog(), album, {}, PhotoSort::Name);
    ASSERT_TRUE(filter) << filter.error().message();
    // Makes sure the album really uses the form under test. With another form the checks below
    // would still pass but would say nothing about a kept set.
    EXPECT_NE(std::find_if(filter->clauses.begin(), filter->clauses.end(),
                           [](sql::Sql c) { return c.text() == keyword_rule_test_clause.text(); }),
              filter->clauses.end());
  }
  // Every call compares the album with the reference query on the same data, so even a step that
  // looks at a single name checks the whole list.
  const auto listed = [&] {
    auto plain = reference_query(catalog(), album, {}, PhotoSort::Name);
    EXPECT_TRUE(plain) << plain.error().message();
    Names expected;
    if (plain) {
      for (const PhotoRow& r : *plain) expected.push_back(r.file_name);
    }
    Names ours = names(album);
    EXPECT_EQ(ours, expected);
    return ours;
  };
  const auto run = [&](sql::Sql text) {
    auto done = db().execute_batch(text);
    ASSERT_TRUE(done) << done.error().text;
  };

  EXPECT_EQ(listed(), (Names{"1.jpg", "3.jpg", "5.jpg", "7.jpg"}));
  // Repeated with no write in between, so the second read meets whatever the first one kept.
  EXPECT_EQ(listed(), (Names{"1.jpg", "3.jpg", "5.jpg", "7.jpg"}));
  {
    SCOPED_TRACE("an import's batch");
    const std::vector<NewPhoto> batch = {
        new_photo({.name = "b1.jpg", .keywords = {"sunny"}, .rating = 2}),
        new_photo({.name = "b2.jpg", .keywords = {"moon"}, .rating = 2})};
    auto inserted = insert_photo_batch(catalog(), batch);
    ASSERT_TRUE(inserted) << inserted.error().message();
    EXPECT_EQ(listed(), (Names{"1.jpg", "3.jpg", "5.jpg", "7.jpg", "b1.jpg"}));
  }
  {
    SCOPED_TRACE("one photo inserted");
    add({.name = "c.jpg", .keywords = {"SUN"}, .rating = 1});
    EXPECT_EQ(listed(), (Names{"1.jpg", "3.jpg", "5.jpg", "7.jpg", "b1.jpg", "c.jpg"}));
  }
  {
    SCOPED_TRACE("keywords of photos edited");
    // Both edits share one transaction and move in opposite directions: 1.jpg loses "sunset" and
    // 0.jpg gains "sundial". The number of listed photos stays at six, so only the names reveal a
    // stale set.
    auto edited = sql::with_transaction(db(), [&]() -> base::Result<void, CatalogError> {
      if (auto a = write_keywords(catalog(), ids[1], std::vector<std::string>{"moon"}); !a) {
        return a;
      }
      return write_keywords(catalog(), ids[0], std::vector<std::string>{"sundial"});
    });
    ASSERT_TRUE(edited) << edited.error().message();
    EXPECT_EQ(listed(), (Names{"0.jpg", "3.jpg", "5.jpg", "7.jpg", "b1.jpg", "c.jpg"}));
  }
  const Names all_but_bare = {"0.jpg", "1.jpg",  "2.jpg",  "4.jpg", "6.jpg",
                              "7.jpg", "b1.jpg", "b2.jpg", "c.jpg"};
  {
    SCOPED_TRACE("a keyword renamed, a photo deleted, one removed");
    run("UPDATE keywords SET name = 'sunrise' WHERE name = 'moon'");
    // The rename makes every "moon" photo match: 1, 2, 4, 6 and b2 join the six listed before,
    // which gives 11. Deleting 3.jpg and removing 5.jpg then leaves the nine names above.
    EXPECT_EQ(listed().size(), 11u);
    auto deleted = db().prepare("DELETE FROM photos WHERE id = ?1");
    ASSERT_TRUE(deleted && deleted->bind(1, ids[3]).execute());
    remove(ids[5]);
    EXPECT_EQ(listed(), all_but_bare);
  }
  Names with_bare = all_but_bare;
  // Position 8 lies between b2.jpg and c.jpg, where the name order puts bare.jpg, since "2" sorts
  // before "a".
  with_bare.insert(with_bare.begin() + 8, "bare.jpg");
  {
    SCOPED_TRACE("another connection's write");
    // SQLite reports changes per connection: neither the change counts nor the update hook of db()
    // notice this write, yet the album must follow it.
    sql::Connection other = open_raw(dir_.path() / catalog_file_name);
    auto link = other.prepare(
        "INSERT INTO photo_keywords (photo, keyword) SELECT ?1, id FROM keywords WHERE name = "
        "'sunset'");
    ASSERT_TRUE(link && link->bind(1, bare).execute());
    EXPECT_EQ(listed(), with_bare);
  }
  {
    SCOPED_TRACE("a write rolled back");
    // The read inside the open transaction must see the deletion, which takes out 7.jpg and
    // bare.jpg. What was kept from that read must not outlive the rollback.
    run("BEGIN; DELETE FROM photo_keywords WHERE keyword = (SELECT id FROM keywords WHERE name = "
        "'sunset')");
    EXPECT_EQ(listed(),
              (Names{"0.jpg", "1.jpg", "2.jpg", "4.jpg", "6.jpg", "b1.jpg", "b2.jpg", "c.jpg"}));
    run("ROLLBACK");
    EXPECT_EQ(listed(), with_bare);
  }
  const std::int64_t sunset = query_int(db(), "SELECT id FROM keywords WHERE name = 'sunset'");
  const auto run_text = [&](const std::string& text) {
    ASSERT_EQ(exec_text(db(), text), SQLITE_OK) << text << ": " << sqlite3_errmsg(db().handle());
  };
  const auto in_list = [&](std::string_view name) {
    const Names now = listed();
    return std::find(now.begin(), now.end(), name) != now.end();
  };
  {
    SCOPED_TRACE("writes beside the links: a rating, the album's own rules");
    set("UPDATE photos SET rating = ?2 WHERE id = ?1", ids[0], 0);
    // No link changed here; the rating 0 alone fails the album's minimum of 1. Keeping the keyword
    // set must not freeze the other rules.
    EXPECT_FALSE(in_list("0.jpg"));
    set("UPDATE photos SET rating = ?2 WHERE id = ?1", ids[0], 3);
    auto stored = set_collection_rules(catalog(), std::get<scope::Collection>(album).id,
                                       {.min_rating = 1, .keyword = "sun"});
    ASSERT_TRUE(stored) << stored.error().message();
    EXPECT_EQ(listed(), with_bare);
  }
  {
    SCOPED_TRACE("a transaction committed, read inside");
    run_text(fmt::format("BEGIN; DELETE FROM photo_keywords WHERE photo = {}", bare));
    // The first read happens before COMMIT and the second after it, so a set built inside the
    // transaction is tested across its end.
    EXPECT_FALSE(in_list("bare.jpg"));
    run("COMMIT");
    EXPECT_FALSE(in_list("bare.jpg"));
  }
  {
    SCOPED_TRACE("a savepoint rolled back, a statement failed halfway");
    run_text(
        fmt::format("BEGIN; SAVEPOINT s; DELETE FROM photo_keywords WHERE photo = {}; "
                    "INSERT INTO photo_keywords (photo, keyword) VALUES ({}, {}); ROLLBACK TO s; "
                    "RELEASE s; COMMIT",
                    ids[7], bare, sunset));
    // The rollback to the savepoint undoes both the deletion of 7.jpg's links and the new link of
    // bare.jpg, so the commit that follows changes nothing.
    EXPECT_TRUE(in_list("7.jpg"));
    EXPECT_FALSE(in_list("bare.jpg"));
    // The first row is written, the second refused by its foreign key, the statement undone.
    EXPECT_EQ(exec_text(db(), fmt::format("INSERT INTO photo_keywords (photo, keyword) VALUES "
                                          "({0}, {1}), ({0}, -5)",
                                          bare, sunset)) &
                  0xff,
              SQLITE_CONSTRAINT);
    EXPECT_FALSE(in_list("bare.jpg"));
  }
  {
    SCOPED_TRACE("a link replaced in place");
    // The conflict on the row id deletes 7.jpg's link without a DELETE statement.
    run_text(
        fmt::format("INSERT OR REPLACE INTO photo_keywords (rowid, photo, keyword) SELECT rowid, "
                    "{}, {} FROM photo_keywords WHERE photo = {} AND keyword = {}",
                    bare, sunset, ids[7], sunset));
    // The row keeps its rowid and only its photo changes, so the table has as many links as
    // before. 7.jpg still has "sea", which does not match the rule.
    EXPECT_FALSE(in_list("7.jpg"));
    EXPECT_TRUE(in_list("bare.jpg"));
  }
  {
    SCOPED_TRACE("a temporary table in the links' place, then dropped");
    run_text(
        fmt::format("CREATE TEMP TABLE photo_keywords AS SELECT * FROM main.photo_keywords WHERE "
                    "photo <> {}",
                    bare));
    // SQLite looks up an unqualified table name in the temp schema first, so the copy without
    // bare.jpg's link now answers for photo_keywords, although the real table did not change.
    EXPECT_FALSE(in_list("bare.jpg"));
    // The temp prefix makes sure that the copy is dropped and not the catalogue's own table. The
    // next read must go back to the real links.
    run("DROP TABLE temp.photo_keywords");
    EXPECT_TRUE(in_list("bare.jpg"));
  }
  {
    SCOPED_TRACE("a link whose photo is a text, written without the foreign keys");
    const std::int64_t bare_too = add({.name = "t.jpg", .rating = 3});
    // Foreign key enforcement is a setting of each connection, so switching it off on this one
    // leaves db() enforcing.
    sql::Connection other = open_raw(dir_.path() / catalog_file_name);
    ASSERT_EQ(exec_text(other, fmt::format("PRAGMA foreign_keys = OFF; INSERT INTO photo_keywords "
                                           "(photo, keyword) VALUES ('{}x', {})",
                                           bare_too, sunset)),
              SQLITE_OK);
    // Confirms that the value stayed a text: an integer column would turn '12' into a number but
    // keeps '12x'. Cast to an integer, '12x' becomes 12, so a careless read would credit the link
    // to that photo.
    EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM photo_keywords WHERE typeof(photo) = 'text'"),
              1);
    EXPECT_FALSE(in_list("t.jpg"));
  }
  {
    SCOPED_TRACE("every link deleted at once");
    // For a DELETE without WHERE, SQLite may clear the table in one go and skip the update hook
    // for the single rows. The album must come out empty all the same.
    run("DELETE FROM photo_keywords");
    EXPECT_EQ(listed(), Names{});
  }
}

// The rule counts the links of the ids of a library (small, dense) in bytes and those of any other
// id a file may hold, or a count beyond a byte, in a table: each side of every boundary must
// answer for itself.
TEST_F(Search, KeywordRuleTestAnswersForIdsOnEitherSideOfItsBitsBound) {
  constexpr std::int64_t bound = std::int64_t{1} << 23;
  // Covers a negative id, zero, both sides of a 64-bit word edge (63 and 64), both sides of the
  // bound (8,388,607 and 8,388,608) and one far beyond it.
  const std::int64_t tagged[] = {-7, 0, 63, 64, bound - 1, bound, std::int64_t{1} << 62};
  // The loop renumbers a photo and its link in two statements. Between them the link points at no
  // photo, a state that foreign key enforcement exists to prevent.
  ASSERT_TRUE(db().execute_batch("PRAGMA foreign_keys = OFF"));
  for (std::size_t i = 0; i < std::size(tagged); ++i) {
    const std::int64_t id = add({.name = fmt::format("{}.jpg", i), .keywords = {"sunset"}});
    set("UPDATE photos SET id = ?2 WHERE id = ?1", id, tagged[i]);
    set("UPDATE photo_keywords SET photo = ?2 WHERE photo = ?1", id, tagged[i]);
  }
  ASSERT_TRUE(db().execute_batch("PRAGMA foreign_keys = ON"));
  // json_each gives one row per array element, and ordering by key keeps the order of the array,
  // so the answers can be compared as one string.
  auto statement = db().prepare(
      "SELECT value, photo_keyword_like(value, '%sun%') FROM json_each(?1) ORDER BY key");
  ASSERT_TRUE(statement) << statement.error().text;
  // Sets untagged neighbours beside the tagged ids, so an answer that slips by one place shows: -8
  // and -1 around -7 and 0, 62 and 65 around 63 and 64.
  const std::string ids =
      fmt::format("[{},{},{},{},{},{},{},{},{},{},{},{},{},{}]", -8, -7, -1, 0, 1, 62, 63, 64, 65,
                  bound - 1, bound, bound + 1, std::int64_t{1} << 62, (std::int64_t{1} << 62) + 1);
  statement->bind(1, ids);
  std::string answers;
  for (;;) {
    auto row = statement->step();
    // The outer result tells whether the step worked, the inner one whether there was a row.
    // Testing them apart keeps an error from passing for the end of the rows.
    ASSERT_TRUE(row) << row.error().text;
    if (!*row) break;
    // -99 is neither an id in the list nor an answer the test expects, so a column that could not
    // be read stands out in the text.
    answers += fmt::format("{}:{} ", statement->column_int(0).value_or(-99),
                           statement->column_int(1).value_or(-99));
  }
  EXPECT_EQ(answers, fmt::format("-8:0 -7:1 -1:0 0:1 1:0 62:0 63:1 64:1 65:0 {}:1 {}:1 {}:0 {}:1 "
                                 "{}:0 ",
                                 bound - 1, bound, bound + 1, std::int64_t{1} << 62,
                                 (std::int64_t{1} << 62) + 1));
}

// The link count decides the rule's form; a photo's count beyond a byte is kept apart, and
// counted again there after a write.
TEST_F(Search, KeywordRuleLinkCountGoesBeyondAByteAndFollowsWrites) {
  std::vector<std::string> many;
  // 300 matching links on one photo are more than the 255 a byte can count.
  for (int i = 0; i < 300; ++i) many.push_back(fmt::format("sun {}", i));
  const std::int64_t photo = add({.name = "a.jpg", .keywords = many});
  // Adds one matching link, "sunset", and one that does not match, so the total starts at 301.
  add({.name = "b.jpg", .keywords = {"sunset", "moon"}});
  const auto beyond = [&](std::int64_t limit) {
    return int_of(db(), fmt::format("SELECT photo_keyword_links_beyond('%sun%', {})", limit));
  };
  // Takes an SQL condition on keyword names and deletes only a.jpg's links; the one on b.jpg stays
  // in every total below.
  const auto unlink = [&](std::string_view names) {
    ASSERT_EQ(exec_text(db(), fmt::format("DELETE FROM photo_keywords WHERE photo = {} AND keyword "
                                          "IN (SELECT id FROM keywords WHERE {})",
                                          photo, names)),
              SQLITE_OK);
  };
  // The comparison is strict: 301 links are beyond 300 but not beyond 301. Each pair of checks
  // thereby fixes the exact total.
  EXPECT_EQ(beyond(300), 1);
  EXPECT_EQ(beyond(301), 0);
  unlink("name IN ('sun 7', 'sun 8')");
  // Two links fewer leave 299, which is beyond 298 but not beyond 299.
  EXPECT_EQ(beyond(298), 1);
  EXPECT_EQ(beyond(299), 0);
  // "sun 1", "sun 10" to "sun 19" and "sun 100" to "sun 199": 187 links left on a.jpg.
  unlink("name LIKE 'sun 1%'");
  // The 187 links left on a.jpg and the one on b.jpg make 188.
  EXPECT_EQ(beyond(187), 1);
  EXPECT_EQ(beyond(188), 0);
}

TEST_F(Search, RowsMapStoredValuesAndABadRowFailsTheList) {
  const std::int64_t a = add({.name = "a.jpg", .taken = "2024-01-01T00:00:00"});
  const std::int64_t b = add({.name = "b.jpg"});
  set("UPDATE photos SET rating = ?2 WHERE id = ?1", a, 9);
  set("UPDATE photos SET flag = ?2 WHERE id = ?1", a, 2);
  set("UPDATE photos SET label = ?2 WHERE id = ?1", a, 7);
  set("UPDATE photos SET width = ?2 WHERE id = ?1", a, 6000);
  set("UPDATE photos SET rating = ?2 WHERE id = ?1", b, -3);
  set("UPDATE photos SET label = ?2 WHERE id = ?1", b, 4);
  set("UPDATE photos SET edited = ?2 WHERE id = ?1", b, 2);
  // Goes past set, which binds integers only, to store the two text values.
  ASSERT_TRUE(db().execute_batch(
      "UPDATE photos SET copy_name = 'Copy 1', thumb = 'unreadable' WHERE file_name = 'b.jpg'"));

  auto rows = query_photos(catalog(), scope::All{}, {}, PhotoSort::Name);
  ASSERT_TRUE(rows) << rows.error().message();
  ASSERT_EQ(rows->size(), 2u);
  // Out-of-range numbers are brought back into range without an error: rating 9 reads as 5, while
  // flag 2 and label 7 read as None.
  const PhotoRow& ra = (*rows)[0];
  EXPECT_EQ(ra.path, "/pictures/a.jpg");
  EXPECT_EQ(ra.rating, 5);
  EXPECT_EQ(ra.flag, Flag::None);
  EXPECT_EQ(ra.label, ColorLabel::None);
  EXPECT_EQ(ra.width, 6000u);
  EXPECT_EQ(ra.taken, "2024-01-01T00:00:00");
  EXPECT_FALSE(ra.edited);
  const PhotoRow& rb = (*rows)[1];
  // The other end of the range: rating -3 reads as 0. Label 4 is a valid one, blue, and any
  // non-zero edited value such as 2 counts as edited.
  EXPECT_EQ(rb.rating, 0);
  EXPECT_EQ(rb.label, ColorLabel::Blue);
  EXPECT_TRUE(rb.edited);
  EXPECT_EQ(rb.copy_name, "Copy 1");
  // The thumb text is handed on as stored, so a value that makes no sense does not fail the row.
  EXPECT_EQ(rb.thumb, "unreadable");
  EXPECT_FALSE(rb.selected);

  // A height beyond 32 bits fails the whole list, not only its row.
  set("UPDATE photos SET height = ?2 WHERE id = ?1", b, std::int64_t{1} << 32);
  // 4294967296 is one more than the largest unsigned 32-bit number. Unlike a rating it is not
  // clamped but refused, and the message must name the value.
  auto failed = query_photos(catalog(), scope::All{}, {}, PhotoSort::Name);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, CatalogErrorKind::Sqlite);
  EXPECT_NE(failed.error().message().find("4294967296"), std::string::npos)
      << failed.error().message();
}

TEST_F(Search, ParametersBindByTypeAndMustMatchInNumber) {
  add({.name = "a.jpg"});
  // The numbered parameters appear twice, once for their type and once for their value, so columns
  // 0 to 4 are types, 5 is a length and 6 to 8 are values.
  auto s = db().prepare(
      "SELECT typeof(?1), typeof(?2), typeof(?3), typeof(?4), typeof(?5), "
      "length(?5), ?2, ?3, ?4");
  ASSERT_TRUE(s);
  // The empty blob is the delicate one: SQLite binds a blob with a null data pointer as NULL, yet
  // the checks below expect type blob and length 0.
  const std::vector<SqlValue> values{std::monostate{}, std::int64_t{-7}, 2.5, std::string("it's"),
                                     SqlBlob{}};
  ASSERT_TRUE(bind_dynamic_params(*s, values));
  auto row = s->step();
  ASSERT_TRUE(row && *row);
  std::vector<std::string> types;
  for (int i = 0; i < 5; ++i) types.push_back(*s->column_text(i));
  EXPECT_EQ(types, (std::vector<std::string>{"null", "integer", "real", "text", "blob"}));
  EXPECT_EQ(*s->column_int(5), 0);
  EXPECT_EQ(*s->column_int(6), -7);
  EXPECT_EQ(*s->column_real(7), 2.5);
  EXPECT_EQ(*s->column_text(8), "it's");

  auto again = db().prepare("SELECT ?1 + ?2");
  ASSERT_TRUE(again);
  // SQLite reads an unbound parameter as NULL and would run the statement anyway, so a list that
  // is too short has to be refused while binding, as does one that is too long.
  EXPECT_FALSE(bind_dynamic_params(*again, std::vector<SqlValue>{std::int64_t{1}}));
  EXPECT_FALSE(bind_dynamic_params(
      *again, std::vector<SqlValue>{std::int64_t{1}, std::int64_t{2}, std::int64_t{3}}));

  // The photo list refuses a parameter list that does not fit its conditions.
  const std::vector<sql::Sql> clauses{"p.removed = 0", "p.rating >= ?"};
  auto rows = select_photo_rows(catalog(), clauses, {}, "p.id");
  ASSERT_FALSE(rows);
  // One condition has a placeholder and no value was passed, so the call fails instead of
  // comparing the rating with NULL and giving an empty list.
  EXPECT_EQ(rows.error().sqlite.code, SQLITE_RANGE);
  auto fetched =
      select_photo_rows(catalog(), clauses, std::vector<SqlValue>{std::int64_t{0}}, "p.id");
  ASSERT_TRUE(fetched) << fetched.error().message();
  // The photo's default rating of 0 meets "p.rating >= 0", so the same conditions work once the
  // number of values fits.
  EXPECT_EQ(fetched->size(), 1u);
}

TEST_F(Search, JoinedStatementsStayOutOfTheStatementCache) {
  add({.name = "a.jpg"});
  // Warm the cache with the fixed statements of a list, then list many different filters.
  ASSERT_TRUE(query_photos(catalog(), scope::All{}, {}, PhotoSort::Name));
  // Measured after one complete list, so that fixed statements prepared on first use are already
  // included and cannot be mistaken for growth.
  const std::size_t cached = db().cached_statement_count();
  for (int words = 1; words <= 16; ++words) {
    PhotoQuery q;
    // Each round adds another word and so asks for a longer filter, up to the limit of sixteen
    // words. Every word is found in "a.jpg", so the one photo stays listed.
    for (int i = 0; i < words; ++i) q.text += " a";
    auto rows = query_photos(catalog(), scope::All{}, q, PhotoSort::Name);
    ASSERT_TRUE(rows) << rows.error().message();
    EXPECT_EQ(rows->size(), 1u);
  }
  // Had the joined statements been cached, the rounds above would have raised this number.
  EXPECT_EQ(db().cached_statement_count(), cached);

  // A joined text is still one statement.
  sql::SqlBuilder two("SELECT 1;");
  two.append(" SELECT 2");
  // SQLite compiles only the first statement of a text and leaves the rest aside, so without this
  // refusal "SELECT 2" would be dropped silently.
  auto refused = db().prepare_uncached(two);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "more than one statement");
}

}  // namespace
}  // namespace photo_app::catalog
