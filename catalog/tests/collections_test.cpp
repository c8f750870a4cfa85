// Albums and smart albums: the rules text read and written, collection rows, adding photos,
// and the LIKE pattern and local time stamp of the rule conditions.
#include "catalog/collections.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "catalog/tests/catalog_fixture.h"

namespace photo_app::catalog {
namespace {

using namespace testing;

// Checks the rules text as plain values first, then the collection calls on a catalogue in a
// temporary folder. read_rules reports no error, so a refused text shows only as a default Rules.
// The Collections fixture gives each test its own catalogue with three photos; the tests write
// through the collection calls and then also look at the tables with SQL of their own, so that a
// wrong row does not hide behind load_collection. Ids follow the order of insertion, and the row
// order test counts on that.
constexpr const char* default_rules_text =
    R"({"min_rating":0,"flag":null,"label":null,"keyword":"","camera":"","edited":null,"days":null})";

// One bad value spoils the whole text: {"camera":null,"min_rating":3} gives rating 0, not 3,
// although the rating alone is fine. A missing or unknown key spoils nothing. Some refused cases
// carry a second, good key, since its loss shows that the text was refused and not just one field.
TEST(Rules, ReadTolerantlyButAllOrNothing) {
  const Rules full{.min_rating = 3,
                   .flag = Flag::Picked,
                   .label = ColorLabel::Blue,
                   .keyword = "sun",
                   .camera = "Canon",
                   .edited = true,
                   .days = 30};
  struct Case {
    const char* name;
    std::string text;
    Rules expected;
  };
  // Array values fill the fields in the order min_rating, flag, label, keyword, camera, edited,
  // days, so moving a field would change what that form means. Numbers are bounded by their width
  // alone: a rating of 255 is kept and 256 gives the defaults, and days goes up to 4294967295.
  const Case cases[] = {
      {"empty object", "{}", {}},
      {"every key",
       R"({"min_rating":3,"flag":"picked","label":"blue","keyword":"sun","camera":"Canon","edited":true,"days":30})",
       full},
      {"keys in another order, white space around",
       " \n{ \"days\" : 30, \"edited\":true,\"camera\":\"Canon\",\"keyword\":\"sun\",\"label\":"
       "\"blue\",\"flag\":\"picked\",\"min_rating\":3 }\t\r\n",
       full},
      {"unknown key skipped with its value",
       R"({"min_rating":2,"colour":{"deep":[1,{"x":null}],"n":-5.5},"flag":"rejected"})",
       {.min_rating = 2, .flag = Flag::Rejected}},
      {"a key in capitals is unknown", R"({"MIN_RATING":3,"keyword":"x"})", {.keyword = "x"}},
      {"duplicate key", R"({"min_rating":2,"min_rating":2})", {}},
      {"duplicate key apart", R"({"keyword":"a","flag":"none","keyword":"b"})", {}},
      {"array form",
       R"([4,"none","red","kw","cam",false,7])",
       {.min_rating = 4,
        .flag = Flag::None,
        .label = ColorLabel::Red,
        .keyword = "kw",
        .camera = "cam",
        .edited = false,
        .days = 7}},
      {"short array keeps later defaults", "[1]", {.min_rating = 1}},
      {"empty array", "[]", {}},
      {"eighth value", R"([0,null,null,"","",null,null,1])", {}},
      {"flag as an object", R"({"flag":{"picked":null}})", {.flag = Flag::Picked}},
      {"label as an object in an array",
       R"([0,null,{"purple":null}])",
       {.label = ColorLabel::Purple}},
      {"a word object alone is an unknown key", R"({"picked":null})", {}},
      {"word object with a value", R"({"flag":{"picked":1}})", {}},
      {"word object with two keys", R"({"flag":{"picked":null,"rejected":null}})", {}},
      {"empty word object", R"({"flag":{}})", {}},
      {"none is a value of its own",
       R"({"flag":"none","label":"none"})",
       {.flag = Flag::None, .label = ColorLabel::None}},
      {"flag word in capitals", R"({"flag":"Picked","min_rating":1})", {}},
      {"label word in capitals", R"({"label":"RED"})", {}},
      {"word object in capitals", R"({"label":{"Purple":null}})", {}},
      {"unknown word", R"({"label":"orange"})", {}},
      {"nulls of the optional fields",
       R"({"flag":null,"label":null,"edited":null,"days":null,"min_rating":1})",
       {.min_rating = 1}},
      {"null keyword", R"({"keyword":null})", {}},
      {"null camera", R"({"camera":null,"min_rating":3})", {}},
      {"null rating", R"({"min_rating":null})", {}},
      {"null rating in an array", "[null]", {}},
      {"rating as text", R"({"min_rating":"3"})", {}},
      {"negative rating", R"({"min_rating":-1})", {}},
      {"rating above a byte", R"({"min_rating":256})", {}},
      {"rating 255", R"({"min_rating":255})", {.min_rating = 255}},
      {"rating with a fraction", R"({"min_rating":3.0})", {}},
      {"days beyond 32 bits", R"({"days":4294967296})", {}},
      {"days at 32 bits", R"({"days":4294967295})", {.days = 4294967295u}},
      {"edited as a number", R"({"edited":1})", {}},
      {"keyword as a number", R"({"keyword":5})", {}},
      {"escapes in a text", R"({"keyword":"a\"b\\c\u00e9"})", {.keyword = "a\"b\\c\u00e9"}},
      {"trailing characters", R"({"min_rating":1} x)", {}},
      {"second value", R"({"min_rating":1}{})", {}},
      {"not JSON", "{min_rating:1}", {}},
      {"empty text", "", {}},
      {"a number", "5", {}},
      {"null", "null", {}},
      {"byte-order mark", "\xEF\xBB\xBF{\"min_rating\":1}", {}},
      {"cut off", R"({"min_rating":1,"keyword":"x)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_rules(c.text), c.expected);
  }
}

// The writer puts out all seven keys in a fixed order, with null for an absent option, though the
// reader would accept fewer. A moved or dropped key fails here even where the text would still
// read back the same.
TEST(Rules, WriteGivesExactBytesThatReadBack) {
  EXPECT_EQ(write_rules({}), default_rules_text);
  const Rules full{.min_rating = 255,
                   .flag = Flag::Rejected,
                   .label = ColorLabel::Purple,
                   .keyword = "say \"hi\"\\\n\t\x01",
                   .camera = "\u00c9os",
                   .edited = false,
                   .days = 4294967295u};
  EXPECT_EQ(
      write_rules(full),
      R"({"min_rating":255,"flag":"rejected","label":"purple","keyword":"say \"hi\"\\\n\t\u0001","camera":"Éos","edited":false,"days":4294967295})");
  // None, false-like and zero values are present values, not absent ones: Flag::None is written as
  // "none" and days 0 as 0, while an unset option is written as null.
  EXPECT_EQ(
      write_rules({.flag = Flag::None, .label = ColorLabel::None, .edited = true, .days = 0}),
      R"({"min_rating":0,"flag":"none","label":"none","keyword":"","camera":"","edited":true,"days":0})");

  for (const Rules& r : {Rules{}, full, Rules{.label = ColorLabel::Yellow, .keyword = "k"}}) {
    EXPECT_EQ(read_rules(write_rules(r)), r);
  }
  // Bytes that are no UTF-8 would make the reader refuse the whole text; they are written as
  // U+FFFD so that the other rules survive.
  const Rules broken{.min_rating = 2,
                     .keyword =
                         "a\xFF"
                         "b"};
  EXPECT_EQ(read_rules(write_rules(broken)), (Rules{.min_rating = 2, .keyword = "a\uFFFDb"}));
  // A code outside the words counts as absent.
  EXPECT_EQ(write_rules({.label = static_cast<ColorLabel>(9)}), default_rules_text);
}

// The text is wrapped in % on both sides, and %, _ and the backslash each get a backslash in
// front, so 50% becomes %50\%%. SQLite's LIKE has no escape character by default, so a statement
// using the pattern must name the backslash in an ESCAPE clause. An empty text gives %%, which
// matches any text, and blanks are kept.
TEST(Rules, LikePatternEscapesItsWildcards) {
  EXPECT_EQ(like_pattern(""), "%%");
  EXPECT_EQ(like_pattern("Sun"), "%Sun%");
  EXPECT_EQ(like_pattern("50%"), "%50\\%%");
  EXPECT_EQ(like_pattern("a_b"), "%a\\_b%");
  EXPECT_EQ(like_pattern("C:\\x"), "%C:\\\\x%");
  EXPECT_EQ(like_pattern(" é "), "% é %");
}

TEST(Rules, LocalTimestampUsesTheSystemZone) {
  {
    LocalZone zone("UTC0");
    EXPECT_EQ(format_local_timestamp(at_unix(fixed_unix_seconds)), "2024-03-05T14:07:09");
    // Fractions of a second are dropped, also before 1970.
    EXPECT_EQ(format_local_timestamp(at_unix(fixed_unix_seconds) + std::chrono::milliseconds(999)),
              "2024-03-05T14:07:09");
    // This is half a second before 1970, at -0.5 s. It must round down to second -1, which is
    // 23:59:59; cutting towards zero would give second 0 and the next year.
    EXPECT_EQ(format_local_timestamp(at_unix(-1) + std::chrono::milliseconds(500)),
              "1969-12-31T23:59:59");
  }
  {
    // The sign in a POSIX zone string counts westwards, so -5:30 lies east of UTC: 14:07:09 plus
    // 5:30 is 19:37:09.
    LocalZone zone("XST-5:30");
    EXPECT_EQ(format_local_timestamp(at_unix(fixed_unix_seconds)), "2024-03-05T19:37:09");
  }
}

class Collections : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so catalog() and db() may dereference
  // the optional without a check.
  void SetUp() override {
    auto opened = open_or_create_catalog(dir_.path());
    ASSERT_TRUE(opened) << opened.error().message();
    catalog_.emplace(std::move(*opened));
    for (int i = 0; i < 3; ++i) photos_.push_back(insert_raw_photo(db(), {}));
  }
  Catalog& catalog() { return *catalog_; }
  sql::Connection& db() { return catalog_->connection(); }

  // Two layers are unwrapped: the result says whether the read worked, the optional inside whether
  // there was a row. Either failure is recorded with its own message, and an empty Collection is
  // returned so that the caller's comparisons can go on.
  Collection load(std::int64_t id) {
    auto c = load_collection(catalog(), id);
    EXPECT_TRUE(c && *c) << (c ? "no row" : c.error().message());
    return c && *c ? **c : Collection{};
  }
  // Counts the link rows directly, because the count field of a loaded collection does not give
  // the number of members: it is 0 for an album of three.
  std::int64_t members(std::int64_t id) {
    auto s = db().prepare("SELECT COUNT(*) FROM collection_photos WHERE collection = ?1");
    EXPECT_TRUE(s);
    auto row = s->bind(1, id).step();
    EXPECT_TRUE(row && *row);
    return *s->column_int(0);
  }

  // Members are destroyed in reverse order, so the catalogue goes before the folder it lies in.
  // Keep dir_ declared first.
  TempFolder dir_;
  std::optional<Catalog> catalog_;
  std::vector<std::int64_t> photos_;
};

TEST_F(Collections, CreateTrimsAndCutsTheNameAndFillsOnlyAlbums) {
  std::string long_name;
  for (int i = 0; i < 250; ++i) long_name += "\u00e9";  // two bytes each
  auto album = create_collection(catalog(), "\u3000 Trip \t", false, photos_);
  ASSERT_TRUE(album) << album.error().message();
  // The same photos are passed as for the album, to show that a smart collection takes no members:
  // members() finds 0 for it below.
  auto smart = create_collection(catalog(), long_name, true, photos_);
  ASSERT_TRUE(smart) << smart.error().message();
  auto blank = create_collection(catalog(), "   ", false, {});
  ASSERT_TRUE(blank) << blank.error().message();

  const Collection a = load(*album);
  EXPECT_EQ(a.id, *album);
  EXPECT_EQ(a.name, "Trip");
  EXPECT_FALSE(a.smart);
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(members(*album), 3);

  const Collection s = load(*smart);
  // The cut counts characters, not bytes: 250 letters of two bytes are 500 bytes, and the 200 kept
  // are 400.
  EXPECT_EQ(s.name, long_name.substr(0, 400));
  EXPECT_TRUE(s.smart);
  EXPECT_EQ(s.rules, Rules{});
  EXPECT_EQ(members(*smart), 0);

  EXPECT_EQ(load(*blank).name, "");
  // The stored rules of a new collection are the short text {}, for albums too, and not the full
  // text that write_rules gives; reading it yields the defaults. The doubled braces are fmt's way
  // to print a single one.
  EXPECT_EQ(sqlite_cli(dir_.path() / "catalog.sqlite",
                       "SELECT id, name, smart, rules FROM collections ORDER BY id;"),
            fmt::format("{}|Trip|0|{{}}\n{}|{}|1|{{}}\n{}||0|{{}}\n", *album, *smart,
                        long_name.substr(0, 400), *blank));
}

TEST_F(Collections, AddCountsOnlyNewPhotosAndKeepsRowsBeforeAFailure) {
  auto album = create_collection(catalog(), "A", false, std::vector<std::int64_t>{photos_[0]});
  ASSERT_TRUE(album);
  auto added = add_to_collection(catalog(), *album, photos_);
  ASSERT_TRUE(added) << added.error().message();
  // Three photos are given, but photos_[0] is already in the album, so two are new.
  EXPECT_EQ(*added, 2u);
  added = add_to_collection(catalog(), *album, std::vector<std::int64_t>{photos_[1], photos_[1]});
  ASSERT_TRUE(added);
  EXPECT_EQ(*added, 0u);
  added = add_to_collection(catalog(), *album, {});
  ASSERT_TRUE(added);
  EXPECT_EQ(*added, 0u);

  // A photo that does not exist breaks the reference to photos; the row before it stays.
  auto other = create_collection(catalog(), "B", false, {});
  ASSERT_TRUE(other);
  auto failed =
      add_to_collection(catalog(), *other, std::vector<std::int64_t>{photos_[2], 999, photos_[0]});
  ASSERT_FALSE(failed);
  // SQLite gives a broken reference an extended code within the constraint family; the primary
  // code is the family alone.
  EXPECT_EQ(failed.error().sqlite.primary_code(), SQLITE_CONSTRAINT);
  // One row, not two: the call stops at 999 and does not reach photos_[0]. Nor is it zero, since
  // photos_[2] is not rolled back.
  EXPECT_EQ(members(*other), 1);

  // An album made with such a photo stays, partly filled.
  auto partial =
      create_collection(catalog(), "C", false, std::vector<std::int64_t>{photos_[0], 999});
  ASSERT_FALSE(partial);
  // The caller gets an error and no id, so the album can only be found by its name here.
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM collections WHERE name = 'C'"), 1);
}

TEST_F(Collections, RulesAreStoredAsTheirTextAndDamagedTextReadsAsDefaults) {
  auto smart = create_collection(catalog(), "S", true, {});
  ASSERT_TRUE(smart);
  // The apostrophe would end a string literal if the rules were pasted into the SQL statement.
  const Rules rules{.min_rating = 4, .keyword = "it's", .days = 7};
  ASSERT_TRUE(set_collection_rules(catalog(), *smart, rules));
  EXPECT_EQ(load(*smart).rules, rules);
  auto stored = db().prepare("SELECT rules FROM collections WHERE id = ?1");
  ASSERT_TRUE(stored);
  ASSERT_TRUE(stored->bind(1, *smart).step());
  EXPECT_EQ(*stored->column_text(0), write_rules(rules));

  // No such collection: nothing changes, and that is no failure.
  EXPECT_TRUE(set_collection_rules(catalog(), 999, {}));
  auto missing = load_collection(catalog(), 999);
  ASSERT_TRUE(missing);
  // A missing row is a good result holding an empty optional, not an error.
  EXPECT_FALSE(*missing);

  // The text is cut in the middle of its JSON but is a valid column value, so the load succeeds
  // and only the rules fall back to defaults.
  ASSERT_TRUE(
      db().execute_batch("UPDATE collections SET rules = '{\"min_rating\":' WHERE name = 'S'"));
  EXPECT_EQ(load(*smart).rules, Rules{});
}

TEST_F(Collections, RowsListInNameOrderAndABadColumnFailsTheRow) {
  for (const char* name : {"beta", "Alpha", "alpha", "Gamma"}) {
    ASSERT_TRUE(create_collection(catalog(), name, false, {}));
  }
  // next_collection_row steps a statement of the caller's, so the order is set here. Alpha and
  // alpha are equal under NOCASE, and the id decides between them: 2 before 3.
  auto list = db().prepare(
      "SELECT id, name, smart, rules FROM collections ORDER BY name COLLATE NOCASE, id");
  ASSERT_TRUE(list);
  std::vector<std::string> seen;
  for (;;) {
    auto next = next_collection_row(*list);
    ASSERT_TRUE(next) << next.error().message();
    // An empty optional in a good result marks the end of the rows.
    if (!*next) break;
    seen.push_back((*next)->name + ":" + std::to_string((*next)->id));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Alpha:2", "alpha:3", "beta:1", "Gamma:4"}));

  // SQLite lets the text into the column, so the type is checked on reading. Unlike damaged rules,
  // this fails the whole row. Row 1 is beta, the first one created.
  ASSERT_TRUE(db().execute_batch("UPDATE collections SET smart = 'yes' WHERE name = 'beta'"));
  auto bad = load_collection(catalog(), 1);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().sqlite.code, SQLITE_MISMATCH);
}

}  // namespace
}  // namespace photo_app::catalog
