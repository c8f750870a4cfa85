// The faster list statements against the plain statements they stand for, on one catalogue of
// 10,000 photos made here (twice: written by the import's batch write, and made without the
// derived schema and given it at open): the same rows in the same order for every search word
// that could tell them apart, every scope, smart-album rule, count and sidebar list. Then the
// search index kept current through edits and imports, and rebuilt when it is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "catalog/collections.h"
#include "catalog/lists.h"
#include "catalog/log.h"
#include "catalog/photos.h"
#include "catalog/search.h"
#include "catalog/search_index.h"
#include "catalog/tests/catalog_fixture.h"
#include "catalog/tests/reference_queries.h"

namespace photo_app::catalog {
namespace {

using namespace testing;

// Ids are expected to follow insertion order, so the photo at index i of the library gets id i +
// 1. The row counts and fixed ids in the tests below build on this number.
constexpr int library_photos = 10'000;

// Texts that the two statements could read differently: LIKE's wildcards and escape, ASCII
// and other letter cases, short and long words, quotes, ill-formed UTF-8.
const std::vector<std::string> odd_texts = {"50% off",
                                            "a_b",
                                            "axb",
                                            "C:\\photos\\x",
                                            "C:photos",
                                            "\xc3\x89mile",
                                            "\xc3\xa9mile",
                                            "stra\xc3\x9f"
                                            "e",
                                            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                                            "LAKE view",
                                            "lakes",
                                            "ab",
                                            "x\"y",
                                            "it's",
                                            "Can\xc3on",
                                            "\xff\xfe lens",
                                            "sea\tside",
                                            "\xef\xbf\xbd",
                                            "zz top"};

// many_words() reads this list from the front without a bounds check, so its argument must stay
// within these 24 entries. Some entries are part of others ("sun" in "sunset"), so a substring
// search finds more than the whole word.
const std::vector<std::string> subjects = {
    "beach", "sunset", "mountain", "forest", "city", "street",  "portrait", "family",
    "dog",   "cat",    "bird",     "flower", "tree", "river",   "lake",     "sea",
    "snow",  "rain",   "night",    "bridge", "sun",  "harbour", "boat",     "garden"};
const std::vector<std::string> cameras = {"Canon EOS R5", "Nikon Z 6II", "Sony ILCE-7M3",
                                          "FUJIFILM X-T4", "Apple iPhone 13"};

// Keyword names: subjects and numbered variants, spellings that differ only in ASCII case (one
// keyword row), and the odd texts.
std::vector<std::string> keyword_vocabulary() {
  // With the numbered variants each subject gives nine names, so this comes to 24 * 9 + 19 odd
  // texts + 5 = 240 spellings. Adding a name shifts what each seed picks.
  std::vector<std::string> names;
  for (const std::string& s : subjects) {
    names.push_back(s);
    for (int v = 1; v <= 8; ++v) names.push_back(fmt::format("{} {}", s, v));
  }
  for (const std::string& t : odd_texts) names.push_back(t);
  // "Sky" and "sky" fold together under ASCII rules. The last two names differ in the case of an
  // accented letter, which ASCII folding leaves apart.
  names.insert(names.end(), {"Sky", "sky", "SKY high", "\xc3\x89t\xc3\xa9", "\xc3\xa9t\xc3\xa9"});
  return names;
}

// Makes count photos from a seed. What depends on i (folder, date, batch, most lenses) is fixed,
// and the rest comes from one generator. The picks are drawn in sequence, so adding or moving a
// draw changes every later photo for that seed.
std::vector<NewPhoto> library(int count, int seed) {
  const std::vector<std::string> vocabulary = keyword_vocabulary();
  std::mt19937 random(static_cast<unsigned>(seed));
  // Returns a reference into the list, which must not be empty: size() - 1 would wrap around to
  // the largest value.
  const auto pick = [&](const auto& list) -> const auto& {
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
  };
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<NewPhoto> photos;
  for (int i = 0; i < count; ++i) {
    NewPhoto p;
    // Index 3 lands in /pictures/2024/3 and index 4 in /pictures/other/3. A folder list that
    // grouped by name alone would merge the two.
    const int folder = i % 17;
    // Folders 3 and 4 share a name under different parents.
    p.path =
        fmt::format("/pictures/{}/{}/{}{:05}.jpg", folder == 4 ? "other" : "2024",
                    folder == 4 ? 3 : folder, percent(random) < 3 ? pick(odd_texts) : "IMG_", i);
    p.capture.camera = percent(random) < 2 ? pick(odd_texts) : pick(cameras);
    // Every third photo normally has an empty lens, so searches also meet blank fields.
    p.capture.lens = percent(random) < 2 ? pick(odd_texts) : (i % 3 ? "RF24-105mm F4 L" : "");
    // The day stops at 28, so each month gives a valid date. Index 100 becomes
    // 2020-05-17T04:00:00. The pattern repeats every 840 photos, so indexes 100 and 940 share a
    // time, and a sort by date has ties that both statements must break the same way.
    p.capture.taken =
        fmt::format("20{:02}-{:02}-{:02}T{:02}:00:00", 10 + i % 15, 1 + i % 12, 1 + i % 28, i % 24);
    // Photos without a date give the date sorts and the rules with a number of days an empty value
    // to place.
    if (i % 97 == 0) p.capture.taken.clear();
    p.rating = static_cast<std::uint8_t>(percent(random) % 6);
    p.flag = static_cast<Flag>(percent(random) % 3);
    p.label = static_cast<ColorLabel>(percent(random) % 6);
    if (percent(random) < 20) p.title = pick(subjects) + " at the " + pick(subjects);
    // This may overwrite the title set just above, so the odd texts also stand alone as whole
    // titles.
    if (percent(random) < 3) p.title = pick(odd_texts);
    if (percent(random) < 10) p.caption = "A day by the " + pick(subjects) + " " + pick(odd_texts);
    const int keywords = percent(random) % 6;
    // Names are drawn with replacement, so one photo may list a keyword twice or in two letter
    // cases. The inserts have to cope with both.
    for (int k = 0; k < keywords; ++k) p.keywords.push_back(pick(vocabulary));
    // Gives the "edited" scope and rule something to find; the other photos keep the default
    // settings.
    if (percent(random) < 30) p.settings.exposure = 0.5f;
    // Indexes 0 to 999 form batch 1 and 9,000 to 9,999 batch 10. Libraries of fewer than 1,000
    // photos are a single batch.
    p.batch = 1 + i / 1000;
    photos.push_back(std::move(p));
  }
  return photos;
}

// Passes the photos on in runs of 500, the last one shorter if need be. A failed assertion returns
// from this helper only, so the caller goes on unless it checks for fatal failures itself.
void insert_library(Catalog& catalog, const std::vector<NewPhoto>& photos) {
  for (std::size_t first = 0; first < photos.size(); first += 500) {
    const std::size_t n = std::min<std::size_t>(500, photos.size() - first);
    auto ids = insert_photo_batch(catalog, std::span(photos).subspan(first, n));
    ASSERT_TRUE(ids) << ids.error().message();
  }
}

// What another program or an older version may have left: removed photos, a virtual copy,
// stored bytes our writers would never store, a NUL inside a title, a blob.
void add_odd_rows(sql::Connection& c) {
  // The copies come from ids 3, 403, ... 9603, which makes 25 extra rows in the large library.
  // None of these ids has remainder 7 when divided by 50, so no copy is made of a removed photo.
  // CAST(... AS TEXT) relabels bytes without checking them, which is how ill-formed text gets into
  // the table; the caption given without a CAST stays a blob. The copies get no keyword links.
  ASSERT_TRUE(c.execute_batch(
      "UPDATE photos SET removed = 1 WHERE id % 50 = 7;\n"
      "INSERT INTO photos (folder, path, file_name, title, copy_of, copy_name, camera) SELECT "
      "folder, path, file_name, title, id, 'copy 1', camera FROM photos WHERE id % 400 = 3;\n"
      "UPDATE photos SET title = CAST(X'4361C3286E6F6E' AS TEXT) WHERE id = 11;\n"
      "UPDATE photos SET caption = 'sea' || char(0) || 'hidden beach' WHERE id = 12;\n"
      "UPDATE photos SET caption = X'626561636820626C6F62' WHERE id = 13;\n"
      "UPDATE photos SET lens = CAST(X'C3' AS TEXT) || 'A' WHERE id = 14;\n"
      "INSERT INTO imports (id, at) VALUES (1, 100), (2, 200);\n"));
}

// The queries of the table: free text with every scope and filter, each sort order.
struct ListCase {
  // Goes into the trace, so a failure inside the shared loop tells which case it belongs to.
  std::string name;
  PhotoScope scope;
  PhotoQuery query;
  PhotoSort sort = PhotoSort::TakenNewest;
};

// The first n subjects with single spaces between them: many_words(3) is "beach sunset mountain".
// n must not exceed the size of subjects.
std::string many_words(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? " " : "") + subjects[static_cast<std::size_t>(i)];
  return text;
}

// The album, folder and smart-album ids are passed in because they are known only once the
// catalogue has been filled. Each case is independent of the others, so their order carries no
// meaning.
std::vector<ListCase> list_cases(std::int64_t album, std::int64_t folder,
                                 const std::vector<std::int64_t>& smart_albums) {
  std::vector<ListCase> cases;
  // Literals are split after some hex escapes because an escape takes every hex digit that
  // follows: "\xc3A" would be read as one escape. The word with a NUL is built with its length, 3
  // + 1 + 4 = 8 bytes, since a plain literal would end at the NUL.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"no words", ""},
      {"white space only", " \t\n\u3000"},
      {"one word", "beach"},
      {"two words", "beach canon"},
      {"upper-case ASCII", "BEACH"},
      {"words in different fields", "canon sunset 2019"},
      {"percent sign", "%"},
      {"underscore", "_"},
      {"backslash", "\\"},
      {"percent in a word", "50%"},
      {"underscore in a word", "a_b"},
      {"backslash in a word", "C:\\photos"},
      {"one letter", "a"},
      {"two letters", "ab"},
      {"two letters and a long word", "ab beach"},
      {"non-ASCII letter, its case", "\xc3\x89mile"},
      {"non-ASCII letter, other case", "\xc3\xa9mile"},
      {"non-ASCII upper case", "\xc3\x89T\xc3\x89"},
      {"two-character non-ASCII word", "\xe6\x97\xa5\xe6\x9c\xac"},
      {"three-character non-ASCII word", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
      {"sharp s", "stra\xc3\x9f"},
      {"ill-formed, stored ill-formed too", "Can\xc3on"},
      {"ill-formed lead byte alone", "\xc3"},
      {"ill-formed bytes", "\xff\xfe"},
      {"replacement character", "\xef\xbf\xbd"},
      {"ill-formed before ASCII",
       "\xc3"
       "A"},
      {"quote", "\""},
      {"quote inside", "x\"y"},
      {"apostrophe", "it's"},
      {"full-text syntax", "beach OR NOT canon*"},
      {"behind a NUL", "hidden"},
      {"word with a NUL", std::string("sea\0side", 8)},
      {"blob text", "blob"},
      {"sixteen words", many_words(16)},
      {"seventeen words", many_words(17)},
      {"copy name", "copy"},
  };
  for (const auto& [name, text] : texts) cases.push_back({name, scope::All{}, {.text = text}});
  // The keyword scopes are asked for in several spellings, to show which letter cases count as the
  // same name. The id 987654 belongs to no collection made here, so both statements must also
  // agree about a collection that is not there.
  const std::vector<std::pair<std::string, PhotoScope>> scopes = {
      {"keyword, its case", scope::Keyword{"sky"}},
      {"keyword, ASCII case", scope::Keyword{"SKY"}},
      {"keyword, non-ASCII case", scope::Keyword{"\xc3\xa9t\xc3\xa9"}},
      {"keyword with wildcards", scope::Keyword{"50%"}},
      {"folder", scope::Folder{folder}},
      {"album", scope::Collection{album}},
      {"last import", scope::LastImport{}},
      {"picked", scope::Picked{}},
      {"edited", scope::Edited{}},
      {"virtual copies", scope::VirtualCopies{}},
      {"deleted collection", scope::Collection{987654}},
  };
  // Every scope runs once alone and once with words, because the index then has to combine with
  // the scope's own condition.
  for (const auto& [name, scope] : scopes) {
    cases.push_back({name, scope, {}});
    cases.push_back({name + " and words", scope, {.text = "sea canon"}});
  }
  // The number in the name is the position in smart_rules, as the albums are created in that
  // order.
  for (std::size_t i = 0; i < smart_albums.size(); ++i) {
    cases.push_back({fmt::format("smart album {}", i), scope::Collection{smart_albums[i]}, {}});
    cases.push_back({fmt::format("smart album {} and a word", i),
                     scope::Collection{smart_albums[i]},
                     {.text = "harbour"}});
  }
  // Combines all the browser's filters with a word, so that parameters bound in the wrong order
  // would show up as different rows.
  cases.push_back({"browser filters and words",
                   scope::All{},
                   {.text = "sea",
                    .edited = true,
                    .flag = FlagFilter::NotRejected,
                    .label = 3,
                    .min_rating = 2}});
  // Casts 0 to 5 to the sort orders, so a new PhotoSort value needs this bound raised. The words
  // bring in the index, whose own row order must not show through in the result.
  for (int s = 0; s < 6; ++s) {
    cases.push_back({fmt::format("two words, sort {}", s),
                     scope::All{},
                     {.text = "sea boat"},
                     static_cast<PhotoSort>(s)});
  }
  return cases;
}

// Each entry becomes one smart album. The empty rules come first. The wildcards must be taken as
// plain characters, and the blanks around "sky" test how a rule's keyword is trimmed. A minimum
// rating of 9 lies above the library's highest, 5, and 200'000 days reach back about 547 years.
const std::vector<Rules> smart_rules = {
    {},
    {.min_rating = 3, .keyword = "sun", .days = 5 * 365},
    {.keyword = "%"},
    {.keyword = "_"},
    {.keyword = "\\"},
    {.keyword = "  sky  "},
    {.keyword = "\xc3\xa9t"},
    {.flag = Flag::None, .label = ColorLabel::None, .camera = "canon"},
    {.camera = "Can\xc3on", .edited = true},
    {.min_rating = 9, .keyword = "a_b", .edited = false, .days = 200'000},
    {.min_rating = 1, .keyword = "a"},
};

// Keeps the order and any repeats, so comparing two of these lists checks the sort order and
// duplicate rows as well as which photos were found.
std::vector<std::int64_t> ids_of(const std::vector<PhotoRow>& rows) {
  std::vector<std::int64_t> ids;
  for (const PhotoRow& r : rows) ids.push_back(r.id);
  return ids;
}

// Runs a statement without parameters and gives its rows as text. A statement that fails gives an
// empty list, but the failure is already recorded, so two empty results cannot pass as agreement.
std::vector<std::string> fixed_rows(Catalog& catalog, sql::Sql text) {
  auto statement = catalog.connection().prepare(text);
  EXPECT_TRUE(statement) << statement.error().text << "\n" << text.text();
  if (!statement) return {};
  auto rows = rows_as_text(*statement);
  EXPECT_TRUE(rows) << rows.error().text;
  return rows ? *rows : std::vector<std::string>{};
}

// Joins the fields with "|" in the column order of the reference statement, so that the lists can
// be compared as text. A change to either side needs the same change in the other.
std::vector<std::string> keyword_lines(const std::vector<KeywordCount>& list) {
  std::vector<std::string> out;
  for (const KeywordCount& k : list) out.push_back(fmt::format("{}|{}", k.name, k.count));
  return out;
}

std::vector<std::string> folder_lines(const std::vector<FolderCount>& list) {
  std::vector<std::string> out;
  for (const FolderCount& f : list) {
    out.push_back(fmt::format("{}|{}|{}|{}", f.id, f.path.string(), f.name, f.count));
  }
  return out;
}

// Every case of the table, and the sidebar lists, on one catalogue.
void expect_plain_answers(Catalog& catalog, std::int64_t album, std::int64_t folder,
                          const std::vector<std::int64_t>& smart_albums) {
  // These count clauses, not cases: one case may add more than one. Equal rows alone would not
  // show whether the index took part.
  std::size_t narrowed = 0;
  std::size_t keyword_leads = 0;
  std::size_t keyword_tests = 0;
  for (const ListCase& c : list_cases(album, folder, smart_albums)) {
    SCOPED_TRACE(c.name);
    auto ours = query_photos(catalog, c.scope, c.query, c.sort);
    auto plain = reference_query(catalog, c.scope, c.query, c.sort);
    // A statement that fails ends the whole table here, while a wrong row list below is only
    // recorded and the next case still runs.
    ASSERT_TRUE(ours) << ours.error().message();
    ASSERT_TRUE(plain) << plain.error().message();
    EXPECT_EQ(ids_of(*ours), ids_of(*plain));
    // The count depends on the scope alone, so the words of a case play no part in it.
    auto count = count_photos(catalog, c.scope);
    auto plain_count = reference_count(catalog, c.scope);
    ASSERT_TRUE(count && plain_count);
    EXPECT_EQ(*count, *plain_count);
    // The filter is built again from the same arguments, because the rows do not tell how they
    // were found. Its clauses are recognised by their text: any MATCH is a search in the index,
    // and the two keyword forms are compared with the library's own constants.
    auto filter = build_photo_filter(catalog, c.scope, c.query, c.sort);
    ASSERT_TRUE(filter);
    for (sql::Sql clause : filter->clauses) {
      if (clause.text().find("MATCH") != std::string_view::npos) ++narrowed;
      if (clause.text() == keyword_rule_clause.text()) ++keyword_leads;
      if (clause.text() == keyword_rule_test_clause.text()) ++keyword_tests;
    }
  }
  // The index really narrowed most of the searches (the table would pass without it), and the
  // keyword rule was seen in both its forms.
  EXPECT_GT(narrowed, 30u);
  EXPECT_GT(keyword_leads, 0u);
  EXPECT_GT(keyword_tests, 0u);

  auto keywords = keyword_counts(catalog);
  ASSERT_TRUE(keywords) << keywords.error().message();
  // Compared as lists, so the order of the sidebar is part of what must agree.
  EXPECT_EQ(keyword_lines(*keywords), fixed_rows(catalog, reference_keyword_counts_sql));
  auto folders = folder_counts(catalog);
  ASSERT_TRUE(folders) << folders.error().message();
  EXPECT_EQ(folder_lines(*folders), fixed_rows(catalog, reference_folder_counts_sql));
}

// The two catalogues of the table, made once for the suite.
struct Libraries {
  // Members are destroyed in reverse order, so the catalogues declared below close before the
  // folders that hold their files go.
  TempFolder written;   // through the batch write, index kept as it went
  TempFolder upgraded;  // the same rows without the derived schema, given it at open
  std::optional<Catalog> written_catalog;
  std::optional<Catalog> upgraded_catalog;
  std::int64_t album = 0;
  std::int64_t folder = 0;
  std::vector<std::int64_t> smart_albums;
  std::vector<std::string> build_log;
  // Its address is given to the clocks of both catalogues, so it lives here beside them and not in
  // a local of the set-up.
  std::chrono::system_clock::time_point now = at_unix(fixed_unix_seconds);
};

// Null outside the suite's run. SetUp() relies on that to skip tests when there is nothing to
// test.
Libraries* libraries = nullptr;

// Filling two catalogues of this size is slow, so it is done once and the tests share them. Tests
// in this suite must therefore only read; those that change data belong to the SearchIndex
// fixture.
class SearchIndexTable : public ::testing::Test {
 protected:
  // Fills one catalogue and closes it, copies its file, strips the copy, then opens both. An
  // assertion that fails on the way leaves upgraded_catalog empty, which makes SetUp() skip each
  // test.
  static void SetUpTestSuite() {
    // Stored before anything can fail, so the tear-down frees it even after a set-up that stopped
    // half way.
    libraries = new Libraries;
    Libraries& l = *libraries;
    auto* now = &l.now;
    {
      auto catalog = open_or_create_catalog(l.written.path(), fixed_clock(now));
      ASSERT_TRUE(catalog) << catalog.error().message();
      insert_library(*catalog, library(library_photos, 1));
      add_odd_rows(catalog->connection());
      // The album mixes ordinary photos with odd rows (12 and 13) and a removed one (7), so its
      // list and its count must treat removed photos alike.
      auto album = create_collection(*catalog, "album", false,
                                     std::vector<std::int64_t>{1, 5, 9, 12, 13, 400, 7});
      ASSERT_TRUE(album);
      l.album = *album;
      for (const Rules& rules : smart_rules) {
        auto id = create_collection(*catalog, "smart", true, {});
        ASSERT_TRUE(id && set_collection_rules(*catalog, *id, rules));
        l.smart_albums.push_back(*id);
      }
      // Photo 5 has index 4, so this is /pictures/other/3, the folder that shares its name with
      // another. A scope that matched by name would return too many photos.
      l.folder = query_int(catalog->connection(), "SELECT folder FROM photos WHERE id = 5");
      // Moves everything from the write-ahead log into the main file. Only that file is copied
      // below, so rows still in the log would be missing from the copy.
      ASSERT_TRUE(catalog->connection().execute_batch("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // The same file as an older program would have it: no derived objects at all.
    fs::copy_file(l.written / "catalog.sqlite", l.upgraded / "catalog.sqlite");
    {
      // The block closes this connection before the catalogue is opened. Dropping objects leaves
      // user_version as it was, so the version number does not tell the stripped file from the
      // complete one.
      sql::Connection c = open_raw(l.upgraded / "catalog.sqlite");
      ASSERT_TRUE(c.execute_batch(
          "DROP TRIGGER photo_search_photo_insert; DROP TRIGGER photo_search_photo_update; "
          "DROP TRIGGER photo_search_photo_delete; DROP TRIGGER photo_search_link_insert; "
          "DROP TRIGGER photo_search_link_delete; DROP TRIGGER photo_search_link_update; "
          "DROP TRIGGER photo_search_keyword_update; DROP VIEW photo_search_source; "
          "DROP TABLE photo_search; DROP TABLE photo_search_hold; "
          "DROP INDEX photo_keywords_keyword; DROP INDEX photos_removed_folder; "
          "DROP INDEX photos_unreadable; DROP INDEX photos_copy_of; DROP INDEX photos_order;"));
    }
    // Collects the messages of both opens in one list, so anything logged for the complete
    // catalogue would upset the count the upgrade test expects.
    LogSink previous = set_log_sink(
        [&](std::string_view, std::string_view message) { l.build_log.emplace_back(message); });
    auto written = open_or_create_catalog(l.written.path(), fixed_clock(now));
    auto upgraded = open_or_create_catalog(l.upgraded.path(), fixed_clock(now));
    // The former sink goes back before the assertions, because a failed one returns at once and
    // would leave the collecting sink in place for later tests.
    set_log_sink(std::move(previous));
    ASSERT_TRUE(written) << written.error().message();
    ASSERT_TRUE(upgraded) << upgraded.error().message();
    // Filled last, after both opens succeeded: upgraded_catalog having a value means the whole
    // set-up went through.
    l.written_catalog.emplace(std::move(*written));
    l.upgraded_catalog.emplace(std::move(*upgraded));
  }
  static void TearDownTestSuite() {
    delete libraries;
    libraries = nullptr;
  }
  void SetUp() override {
    if (libraries == nullptr || !libraries->upgraded_catalog) GTEST_SKIP();
  }
};

TEST_F(SearchIndexTable, WrittenCatalogueAnswersAsThePlainStatements) {
  Libraries& l = *libraries;
  EXPECT_EQ(l.written_catalog->search_index(), SearchIndexState::Ready);
  expect_plain_answers(*l.written_catalog, l.album, l.folder, l.smart_albums);
}

TEST_F(SearchIndexTable, CatalogueFromBeforeTheIndexGetsItAtOpenAndAnswersTheSame) {
  Libraries& l = *libraries;
  EXPECT_EQ(l.upgraded_catalog->search_index(), SearchIndexState::Ready);
  // The derived indexes and the build were logged with its progress: the start, ten steps,
  // the end (the catalogue that had them logged nothing).
  ASSERT_EQ(l.build_log.size(), 17u) << fmt::format("{}", fmt::join(l.build_log, "\n"));
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NE(l.build_log[i].find("adding the index"), std::string::npos) << l.build_log[i];
  }
  EXPECT_NE(l.build_log[5].find("building the search index"), std::string::npos);
  // The last step counts 10,000 photos and the 25 virtual copies, so 10,025 of 10,025. Removed
  // photos are in that number too.
  EXPECT_NE(l.build_log[15].find(fmt::format("{0} of {0} photos", library_photos + 25)),
            std::string::npos)
      << l.build_log[15];
  EXPECT_NE(l.build_log.back().find("built the search index"), std::string::npos);
  // The rebuilt index holds what the written one holds, row for row.
  const auto texts = [](Catalog& c) {
    return fixed_rows(c, "SELECT rowid, text FROM photo_search ORDER BY rowid");
  };
  std::vector<std::string> written = texts(*l.written_catalog);
  std::vector<std::string> upgraded = texts(*l.upgraded_catalog);
  ASSERT_EQ(written.size(), upgraded.size());
  expect_plain_answers(*l.upgraded_catalog, l.album, l.folder, l.smart_albums);
}

// The sqlite3 tool reads the files here, independently of the library's own code. table_info
// prints position, name, type, not-null, default and place in the primary key, so
// "1|keyword|INTEGER|1||2" is the second part of a two-column key.
TEST_F(SearchIndexTable, TablesAndColumnsOfTheSchemaStayAsTheyWere) {
  Libraries& l = *libraries;
  for (const fs::path& db : {l.written / "catalog.sqlite", l.upgraded / "catalog.sqlite"}) {
    SCOPED_TRACE(db.string());
    EXPECT_EQ(sqlite_cli(db, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(sqlite_cli(db, "PRAGMA table_info(photos)"),
              std::string(photos_columns) + "32|removed|INTEGER|1|0|0\n");
    EXPECT_EQ(sqlite_cli(db, "PRAGMA table_info(photo_keywords)"),
              "0|photo|INTEGER|1||1\n1|keyword|INTEGER|1||2\n");
    EXPECT_EQ(sqlite_cli(db, "PRAGMA table_info(keywords)"),
              "0|id|INTEGER|0||1\n1|name|TEXT|1||0\n");
    EXPECT_EQ(sqlite_cli(db, "PRAGMA user_version"), "2\n");
  }
}

// A small library for the tests that change it.
class SearchIndex : public OpenCatalogTest {
 protected:
  void SetUp() override {
    OpenCatalogTest::SetUp();
    // A failed assertion in the base set-up returns only from there. Without this check the next
    // line could use a catalogue that was never opened.
    if (HasFatalFailure()) return;
    insert_library(*catalog_, library(400, 2));
  }
  fs::path file() const { return dir_ / "catalog.sqlite"; }

  // Our search and the plain statement find the same photos for each text, and the index
  // narrowed at least one of them.
  void expect_exact(Catalog& catalog, const std::vector<std::string>& texts, bool narrowed = true) {
    bool any_narrowed = false;
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      auto ours = query_photos(catalog, scope::All{}, {.text = text}, PhotoSort::Name);
      auto plain = reference_query(catalog, scope::All{}, {.text = text}, PhotoSort::Name);
      ASSERT_TRUE(ours) << ours.error().message();
      ASSERT_TRUE(plain) << plain.error().message();
      EXPECT_EQ(ids_of(*ours), ids_of(*plain));
      auto filter = build_photo_filter(catalog, scope::All{}, {.text = text}, PhotoSort::Name);
      ASSERT_TRUE(filter);
      for (sql::Sql clause : filter->clauses) {
        if (clause.text().find("MATCH") != std::string_view::npos) any_narrowed = true;
      }
    }
    EXPECT_EQ(any_narrowed, narrowed);
  }
  std::int64_t found(const std::string& text) {
    auto rows = query_photos(catalog(), scope::All{}, {.text = text}, PhotoSort::Name);
    EXPECT_TRUE(rows) << rows.error().message();
    // -1 can never equal an expected count, so a failed search is not mistaken for one that found
    // nothing.
    return rows ? static_cast<std::int64_t>(rows->size()) : -1;
  }
  // The tool reads through a connection of its own and sees only committed rows, so call this with
  // no transaction open.
  void expect_sound_file() {
    EXPECT_EQ(sqlite_cli(file(), "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(sqlite_cli(file(), "PRAGMA table_info(photos)"),
              std::string(photos_columns) + "32|removed|INTEGER|1|0|0\n");
    EXPECT_EQ(sqlite_cli(file(), "PRAGMA table_info(keywords)"),
              "0|id|INTEGER|0||1\n1|name|TEXT|1||0\n");
    EXPECT_EQ(sqlite_cli(file(), "PRAGMA table_info(photo_keywords)"),
              "0|photo|INTEGER|1||1\n1|keyword|INTEGER|1||2\n");
    // One index row for each photo, copies included. This compares the numbers only; whether the
    // texts are right is left to expect_exact().
    EXPECT_EQ(sqlite_cli(file(),
                         "SELECT (SELECT COUNT(*) FROM photos) - (SELECT COUNT(*) FROM "
                         "photo_search)"),
              "0\n");
  }
};

// The changes build on each other and run in the order given: later ones search for words that
// earlier ones stored, and the counts at the end hold only after all of them.
TEST_F(SearchIndex, EditsAndImportsKeepItExact) {
  // Each change, as the library makes it (its own statements, or the record operations), and
  // then the words it touched.
  struct Change {
    const char* name;
    std::function<void()> make;
    std::vector<std::string> texts;
  };
  const std::int64_t photo = 7;
  const std::vector<Change> changes = {
      {"keyword renamed",
       [&] {
         // The old name is searched for as well as the new one, since text left behind in the
         // index would show only there.
         ASSERT_TRUE(
             db().execute_batch("UPDATE keywords SET name = 'zebra crossing' WHERE name "
                                "= 'harbour 3'"));
       },
       {"zebra", "harbour", "harbour 3", "crossing"}},
      {"keyword renamed in ASCII case only",
       [&] {
         ASSERT_TRUE(
             db().execute_batch("UPDATE keywords SET name = 'SUNSET' WHERE name = "
                                "'sunset'"));
       },
       {"sunset", "SUNSET"}},
      {"title edited",
       [&] {
         auto edits = load_photo(catalog(), photo);
         ASSERT_TRUE(edits);
         edits->title = "Xylophone recital";
         ASSERT_TRUE(save_photo(catalog(), photo, *edits));
       },
       {"xylophone", "recital"}},
      {"caption edited, title and keywords kept",
       [&] {
         auto edits = load_photo(catalog(), photo);
         ASSERT_TRUE(edits);
         // Leaves the title alone. Searching for "xylophone" again shows that the rewritten index
         // row still holds the fields this save did not change.
         edits->caption = "Marimba";
         edits->rating = 4;
         ASSERT_TRUE(save_photo(catalog(), photo, *edits));
       },
       {"marimba", "xylophone"}},
      {"only the rating and settings: the index row stays",
       [&] {
         auto edits = load_photo(catalog(), photo);
         ASSERT_TRUE(edits);
         edits->rating = 2;
         edits->settings.exposure = 1.0f;
         ASSERT_TRUE(save_photo(catalog(), photo, *edits));
       },
       {"marimba", "xylophone"}},
      {"keywords added, then reordered and one in another letter case",
       [&] {
         auto edits = load_photo(catalog(), photo);
         ASSERT_TRUE(edits);
         edits->keywords.push_back("okapi");
         edits->keywords.push_back("dugong");
         ASSERT_TRUE(save_photo(catalog(), photo, *edits));
         // Loaded again so that the second save starts from what the first one stored. After the
         // reversal, front() is the keyword that was last in the loaded list.
         edits = load_photo(catalog(), photo);
         ASSERT_TRUE(edits);
         std::reverse(edits->keywords.begin(), edits->keywords.end());
         edits->keywords.front() = "DUGONG";
         ASSERT_TRUE(save_photo(catalog(), photo, *edits));
       },
       {"okapi", "dugong", "marimba"}},
      {"keyword removed",
       [&] {
         auto edits = load_photo(catalog(), photo);
         ASSERT_TRUE(edits);
         // Replaces the whole list, so the links to every former keyword of the photo go, "okapi"
         // among them.
         edits->keywords = {"lighthouse"};
         ASSERT_TRUE(save_photo(catalog(), photo, *edits));
       },
       {"lighthouse", "xylophone"}},
      {"keyword link dropped by the library's own statement",
       [&] {
         ASSERT_TRUE(db().execute_batch(
             "DELETE FROM photo_keywords WHERE keyword = (SELECT id FROM keywords WHERE name = "
             "'lighthouse')"));
       },
       {"lighthouse"}},
      {"caption changed by another statement",
       [&] {
         ASSERT_TRUE(db().execute_batch("UPDATE photos SET caption = 'quokka' WHERE id = 9"));
       },
       {"quokka"}},
      {"virtual copy made by the library's own statement",
       [&] {
         // Only the columns named are copied, so the copy has its own title and no caption. From
         // here until the purge "quokka" finds two photos: number 9 by its caption and the copy by
         // its title.
         ASSERT_TRUE(db().execute_batch(
             "INSERT INTO photos (folder, path, file_name, copy_of, copy_name, title) SELECT "
             "folder, path, file_name, id, 'copy', 'quokka copy' FROM photos WHERE id = 9"));
       },
       {"quokka", "copy"}},
      {"import",
       [&] {
         std::vector<NewPhoto> batch = library(30, 3);
         for (NewPhoto& p : batch) p.keywords.push_back("wombat");
         // The first photo of the batch now has the keyword in two spellings but must still be
         // found once, which the count of 30 at the end relies on.
         batch[0].keywords.push_back("Wombat");  // the same keyword
         ASSERT_TRUE(insert_photo_batch(catalog(), batch));
       },
       {"wombat", "sea"}},
      {"photos taken out and purged at the next open",
       [&] {
         ASSERT_TRUE(set_removed(catalog(), std::vector<std::int64_t>{9, 10, 11}, true));
         // The old catalogue is closed first, because the purge belongs to opening the file. The
         // new one takes its place in catalog_ for the checks that follow.
         catalog_.reset();
         auto reopened = open_or_create_catalog(dir_.path(), fixed_clock(&now_));
         ASSERT_TRUE(reopened);
         catalog_.emplace(std::move(*reopened));
       },
       {"quokka", "sea"}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    // catalog() is called after the change and not before the loop, since the last change replaces
    // the object it returns.
    expect_exact(catalog(), change.texts);
    expect_sound_file();
    // A hold left in this table makes the index count as damaged, as the test of damages below
    // shows, so every write has to clear its own.
    EXPECT_EQ(sqlite_cli(file(), "SELECT COUNT(*) FROM photo_search_hold"), "0\n");
  }
  EXPECT_GT(found("zebra"), 0);
  // Photo 7 kept its title through all the later edits of its caption, rating and keywords.
  EXPECT_EQ(found("xylophone"), 1);
  EXPECT_EQ(found("marimba"), 1);
  EXPECT_EQ(found("okapi"), 0);  // the keyword went with "keyword removed"
  EXPECT_EQ(found("lighthouse"), 0);
  EXPECT_EQ(found("wombat"), 30);
  EXPECT_EQ(found("quokka"), 1);  // the copy, which the purge made an ordinary photo
  // The ASCII-case rename kept the one keyword row.
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM keywords WHERE name = 'sunset'"), 1);
}

TEST_F(SearchIndex, DamagedOrMissingIndexIsRebuiltAtOpenAndSearchStaysExact) {
  // Brings all rows into the main file before it is copied, as the copy below takes no log along.
  ASSERT_TRUE(db().execute_batch("PRAGMA wal_checkpoint(TRUNCATE)"));
  catalog_.reset();
  const fs::path pristine = dir_ / "pristine.sqlite";
  fs::copy_file(file(), pristine);
  struct Damage {
    const char* name;
    const char* sql;  // run by the sqlite3 tool
    // What a connection that does not repair must report: Absent where a table or trigger is
    // missing or defined differently, Damaged where the definitions are there but the contents or
    // the inner tables do not fit.
    SearchIndexState seen;
  };
  // Removing every seventh row takes 57 of the 400. The case of the newest row adds a stray one in
  // its place, so the number of rows still matches and counting alone would not notice. In the
  // trigger case photo 3 has "okapi" in the tables but not in the index, so a search that used the
  // index would miss it.
  const Damage damages[] = {
      {"table dropped", "DROP TABLE photo_search;", SearchIndexState::Absent},
      {"rows missing", "DELETE FROM photo_search WHERE rowid % 7 = 0;", SearchIndexState::Damaged},
      {"newest row missing",
       "DELETE FROM photo_search WHERE rowid = (SELECT MAX(id) FROM photos);"
       "INSERT INTO photo_search (rowid, text) VALUES (-5, 'stray');",
       SearchIndexState::Damaged},
      {"index data gone", "DELETE FROM photo_search_data;", SearchIndexState::Damaged},
      {"configuration gone", "DELETE FROM photo_search_config;", SearchIndexState::Damaged},
      {"one of its tables dropped", "DROP TABLE photo_search_idx;", SearchIndexState::Damaged},
      {"trigger dropped, then a keyword added behind its back",
       "DROP TRIGGER photo_search_link_insert;"
       "INSERT INTO keywords (name) VALUES ('okapi');"
       "INSERT INTO photo_keywords (photo, keyword) SELECT 3, id FROM keywords WHERE name = "
       "'okapi';",
       SearchIndexState::Absent},
      {"hold left behind", "INSERT INTO photo_search_hold (id) VALUES (5);",
       SearchIndexState::Damaged},
      {"defined another way",
       "DROP TABLE photo_search; CREATE VIRTUAL TABLE photo_search USING fts5(text);"
       "INSERT INTO photo_search (rowid, text) SELECT id, file_name FROM photos;",
       SearchIndexState::Absent},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    fs::copy_file(pristine, file(), fs::copy_options::overwrite_existing);
    // A log or shared-memory file left from the previous round belongs to other contents and must
    // not be read together with the restored file.
    fs::remove(dir_ / "catalog.sqlite-wal");
    fs::remove(dir_ / "catalog.sqlite-shm");
    sqlite_cli(file(), damage.sql);
    const std::vector<std::string> texts = {"sea", "harbour boat", "okapi", "ab", "canon"};
    {
      // Meanwhile, on a connection that finds the damage: the plain statements answer.
      auto job = open_catalog(dir_.path());
      ASSERT_TRUE(job) << job.error().message();
      auto state = search_index_state(*job);
      ASSERT_TRUE(state);
      EXPECT_EQ(*state, damage.seen);
      // With a damaged index no search may use it, so each text has to be answered without a MATCH
      // clause.
      expect_exact(*job, texts, /*narrowed=*/false);
    }
    auto reopened = open_or_create_catalog(dir_.path(), fixed_clock(&now_));
    ASSERT_TRUE(reopened) << reopened.error().message();
    EXPECT_EQ(reopened->search_index(), SearchIndexState::Ready);
    expect_exact(*reopened, texts);
    // Writes go through the rebuilt triggers.
    auto edits = load_photo(*reopened, 3);
    ASSERT_TRUE(edits);
    edits->keywords.push_back("tapir");
    ASSERT_TRUE(save_photo(*reopened, 3, *edits));
    expect_exact(*reopened, {"tapir", "okapi"});
    // Replaces the open catalogue with an error only to close it, so that the tool then checks a
    // file nobody has open. Which error it is has no meaning.
    reopened = base::fail(CatalogError::no_such_photo());
    expect_sound_file();
  }
}

// Stores the same photos by both ways of inserting and compares the tables, ids included. The edge
// cases are set by hand: repeated spellings, a path without a folder and a very long keyword list.
TEST_F(SearchIndex, BatchStoresWhatPhotoByPhotoStores) {
  std::vector<NewPhoto> photos = library(60, 4);
  // Three spellings of one keyword, the last with blanks around it: one keyword row and one link
  // should come of them. The next photo then has to link to that same row.
  photos[1].keywords = {"Quince", "quince", " QUINCE "};
  photos[2].keywords = {"quince", "plum"};
  photos[3].path = "no-parent.jpg";
  // Makes "k0" to "k1004", all different, so nothing drops out as a duplicate. Only 1,000 links
  // are expected for this photo below, so the list goes past what is stored.
  photos[4].keywords.assign(1005, "k");
  for (int i = 0; i < 1005; ++i) {
    photos[4].keywords[static_cast<std::size_t>(i)] += std::to_string(i);
  }
  // Two new catalogues, so that both start from the same keyword rows.
  TempFolder single_dir;
  TempFolder batch_dir;
  auto one_by_one = open_or_create_catalog(single_dir.path(), fixed_clock(&now_));
  auto batched = open_or_create_catalog(batch_dir.path(), fixed_clock(&now_));
  ASSERT_TRUE(one_by_one && batched);
  std::vector<std::int64_t> single_ids;
  for (const NewPhoto& p : photos) {
    auto id = insert_photo(*one_by_one, p);
    ASSERT_TRUE(id) << id.error().message();
    single_ids.push_back(*id);
  }
  auto batch_ids = insert_photo_batch(*batched, photos);
  ASSERT_TRUE(batch_ids) << batch_ids.error().message();
  EXPECT_EQ(*batch_ids, single_ids);  // in the order given

  // Keyword ids are compared too, so a batch that made its keyword rows in another order than the
  // single inserts would fail here.
  for (sql::Sql text : {
           sql::Sql("SELECT p.id, f.path, f.name, file_name, size, hash, taken, camera, lens, "
                    "rating, flag, label, title, caption, settings, edited, edited_at, thumb, "
                    "removed, imported FROM photos p JOIN folders f ON f.id = p.folder ORDER BY "
                    "p.id"),
           sql::Sql("SELECT id, name FROM keywords ORDER BY id"),
           sql::Sql("SELECT photo, keyword FROM photo_keywords ORDER BY photo, keyword"),
       }) {
    SCOPED_TRACE(text.text());
    const std::vector<std::string> single = fixed_rows(*one_by_one, text);
    const std::vector<std::string> batch = fixed_rows(*batched, text);
    // Must stop on unequal sizes, because the loop below uses one index for both lists.
    ASSERT_EQ(batch.size(), single.size());
    for (std::size_t i = 0; i < batch.size(); ++i) ASSERT_EQ(batch[i], single[i]) << i;
  }
  sql::Connection& db = batched->connection();
  // The first spelling of a keyword new to the batch is kept, as photo by photo.
  EXPECT_EQ(query_int(db, "SELECT COUNT(*) FROM keywords WHERE name = 'Quince' COLLATE BINARY"), 1);
  // Photo 5 is photos[4], the one given 1,005 keywords.
  EXPECT_EQ(query_int(db, "SELECT COUNT(*) FROM photo_keywords WHERE photo = 5"), 1000);
  expect_exact(*batched, {"quince", "k1004", "k999", "plum"});
  // Index rows written by the batch hold what the view the triggers use makes of the stored
  // rows: the same lines, the keyword lines perhaps in another order or repeated (spellings of
  // one keyword).
  const auto lines = [](std::string text) {
    std::vector<std::string> out;
    for (std::size_t at = 0;;) {
      const std::size_t end = text.find('\n', at);
      out.push_back(text.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    std::sort(out.begin() + 5, out.end());
    out.erase(std::unique(out.begin() + 5, out.end()), out.end());
    return out;
  };
  auto pairs = db.prepare(
      "SELECT s.text, v.text FROM photo_search s JOIN photo_search_source v ON v.id = s.rowid");
  ASSERT_TRUE(pairs);
  int compared = 0;
  while (*pairs->step()) {
    EXPECT_EQ(lines(*pairs->column_text(0)), lines(*pairs->column_text(1)));
    ++compared;
  }
  // The join silently leaves out an index row that has no partner in the view, or the reverse.
  // Counting the pairs catches that.
  EXPECT_EQ(compared, 60);
}

TEST_F(SearchIndex, FailedBatchLeavesNoneOfItsPhotos) {
  const std::int64_t before = count_photos(db());
  const std::int64_t rows_before = query_int(db(), "SELECT COUNT(*) FROM photo_search");
  // The library's import may meet a refusal half way (here a test trigger plays it).
  ASSERT_TRUE(db().execute_batch(
      "CREATE TEMP TRIGGER refuse BEFORE INSERT ON photos WHEN NEW.file_name = 'bad.jpg' BEGIN "
      "SELECT RAISE(ABORT, 'refused'); END"));
  std::vector<NewPhoto> batch = library(20, 5);
  // Twelve photos come before this one in the batch, so there is work to undo when it is refused.
  batch[12].path = "/elsewhere/new/bad.jpg";
  auto ids = insert_photo_batch(catalog(), batch);
  ASSERT_FALSE(ids);
  EXPECT_NE(ids.error().message().find("refused"), std::string::npos);
  EXPECT_EQ(count_photos(db()), before);
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM photo_search"), rows_before);
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM photo_search_hold"), 0);
  // Folder rows are made first, each by itself, and stay.
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM folders WHERE path = '/elsewhere/new'"), 1);

  // Inside a caller's transaction the batch is a savepoint: the caller's own write stays.
  ASSERT_TRUE(db().execute_batch("DROP TRIGGER temp.refuse"));
  auto nested = sql::with_transaction(db(), [&]() -> base::Result<void, CatalogError> {
    if (auto r = db().execute_batch("INSERT INTO imports (at) VALUES (1)"); !r) {
      return base::fail(CatalogError(r.error()));
    }
    auto inner = insert_photo_batch(catalog(), batch);
    // Handing the error on makes the outer transaction fail as well, so the assertion on nested
    // covers the batch too.
    if (!inner) return base::fail(inner.error());
    return {};
  });
  ASSERT_TRUE(nested);
  EXPECT_EQ(count_photos(db()), before + 20);
  expect_exact(catalog(), {"sea", "harbour"});
}

TEST_F(SearchIndex, NarrowsOnlyByWordsItCanAnswerFor) {
  struct Case {
    const char* name;
    std::string text;
    // The exact string bound to MATCH. Each usable word is put in double quotes, with quotes
    // inside it doubled, so that operators such as NEAR count as text, and the words are joined by
    // AND. Words under three characters are left out, as are ill-formed ones and those with a NUL.
    // In "ab beach c" only "beach" remains.
    const char* match;  // the full-text query, or "" for none
  };
  const Case cases[] = {
      {"two words", "Beach canon", "\"beach\" AND \"canon\""},
      {"short words left out", "ab beach c", "\"beach\""},
      {"only short words", "ab c", ""},
      {"quotes doubled", "x\"y\"z", "\"x\"\"y\"\"z\""},
      {"operators are text", "a OR b NEAR(c)", "\"near(c)\""},
      {"ill-formed word left out", "\xc3(x beach", "\"beach\""},
      {"word with a NUL left out", std::string("abc\0def", 7), ""},
      {"three characters of three bytes", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
       "\"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\""},
      {"non-ASCII letters keep their case", "\xc3\x89MILE", "\"\xc3\x89mile\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto filter = build_photo_filter(catalog(), scope::All{}, {.text = c.text}, PhotoSort::Name);
    ASSERT_TRUE(filter);
    std::string match;
    // p is the index of the first parameter of clause i, found by counting the "?" of the clauses
    // before it. If the first clause has two and the second is the MATCH, p is 2 when it is read.
    // This needs one parameter for each "?" and none written inside a quoted text.
    for (std::size_t i = 0, p = 0; i < filter->clauses.size(); ++i) {
      if (filter->clauses[i].text().find("MATCH") != std::string_view::npos) {
        match = std::get<std::string>(filter->params[p]);
      }
      for (char ch : filter->clauses[i].text()) p += ch == '?';
    }
    EXPECT_EQ(match, c.match);
  }
  // A pattern LIKE refuses as too long: it must still fail where the plain statement fails,
  // so nothing is narrowed.
  const std::string long_word(60'000, 'q');
  auto filter =
      build_photo_filter(catalog(), scope::All{}, {.text = "sea " + long_word}, PhotoSort::Name);
  ASSERT_TRUE(filter);
  // Not even "sea" may narrow the search: if the index left no candidate rows, LIKE would never
  // run and the search would succeed where the plain statement fails.
  for (sql::Sql clause : filter->clauses) EXPECT_EQ(clause.text().find("MATCH"), std::string::npos);
  auto ours = query_photos(catalog(), scope::All{}, {.text = "sea " + long_word}, PhotoSort::Name);
  auto plain =
      reference_query(catalog(), scope::All{}, {.text = "sea " + long_word}, PhotoSort::Name);
  // The plain statement has to fail first, or comparing the two messages would show nothing.
  ASSERT_FALSE(plain);
  ASSERT_FALSE(ours);
  EXPECT_EQ(ours.error().message(), plain.error().message());
}

}  // namespace
}  // namespace photo_app::catalog
