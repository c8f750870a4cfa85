// The SQLite wrapper: statement cache, typed binds and reads, transactions.
#include "catalog/sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "catalog/tests/catalog_fixture.h"

namespace photo_app::catalog::sql {
namespace {

namespace fs = std::filesystem;
using testing::open_raw;
using testing::query_int;
using testing::TempFolder;

// Whether a statement with this text is prepared on the connection right now.
bool is_prepared(Connection& c, std::string_view text) {
  for (sqlite3_stmt* s = sqlite3_next_stmt(c.handle(), nullptr); s != nullptr;
       s = sqlite3_next_stmt(c.handle(), s)) {
    if (text == sqlite3_sql(s)) return true;
  }
  return false;
}

int run_select(Connection& c, Sql sql) {
  auto s = c.prepare(sql);
  EXPECT_TRUE(s) << (s ? "" : s.error().text);
  auto row = s->step();
  EXPECT_TRUE(row && *row);
  return static_cast<int>(*s->column_int(0));
}

TEST(SqliteWrapper, CacheKeepsSixteenAndDropsTheLeastRecentlyUsed) {
  TempFolder dir;
  Connection c = open_raw(dir / "t.sqlite");
  // Seventeen distinct texts; A is used again after fifteen others, so B is the oldest.
  static constexpr Sql texts[] = {"SELECT 0",  "SELECT 1",  "SELECT 2",  "SELECT 3",  "SELECT 4",
                                  "SELECT 5",  "SELECT 6",  "SELECT 7",  "SELECT 8",  "SELECT 9",
                                  "SELECT 10", "SELECT 11", "SELECT 12", "SELECT 13", "SELECT 14",
                                  "SELECT 15", "SELECT 16"};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(run_select(c, texts[i]), i);
  EXPECT_EQ(c.cached_statement_count(), 16u);
  EXPECT_EQ(run_select(c, texts[0]), 0);  // a hit: A becomes the most recent
  EXPECT_EQ(c.cached_statement_count(), 16u);
  EXPECT_EQ(run_select(c, texts[16]), 16);  // one too many: the least recently used goes
  EXPECT_EQ(c.cached_statement_count(), 16u);
  EXPECT_TRUE(is_prepared(c, "SELECT 0"));
  EXPECT_FALSE(is_prepared(c, "SELECT 1"));
  EXPECT_TRUE(is_prepared(c, "SELECT 2"));
}

TEST(SqliteWrapper, CachedStatementComesBackResetAndUnbound) {
  TempFolder dir;
  Connection c = open_raw(dir / "t.sqlite");
  sqlite3_stmt* first = nullptr;
  {
    auto s = c.prepare("SELECT ?1");
    ASSERT_TRUE(s);
    first = s->handle();
    ASSERT_TRUE(s->bind(1, std::int64_t{41}).step());
    EXPECT_EQ(*s->column_int(0), 41);
  }  // dropped in the middle of its rows
  auto again = c.prepare("SELECT ?1");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->handle(), first);
  ASSERT_TRUE(again->step());
  EXPECT_EQ(*again->column_optional_int(0), std::nullopt);  // the old binding is gone

  // The same text used twice at once gets a second statement.
  auto other = c.prepare("SELECT ?1");
  ASSERT_TRUE(other);
  EXPECT_NE(other->handle(), first);
}

TEST(SqliteWrapper, ReadsCheckTheStorageClass) {
  TempFolder dir;
  Connection c = open_raw(dir / "t.sqlite");
  auto s = c.prepare("SELECT 7, 2.5, 'text', NULL");
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->step());
  EXPECT_EQ(*s->column_int(0), 7);
  EXPECT_EQ(*s->column_real(0), 7.0);  // an integer reads as a real
  EXPECT_EQ(*s->column_real(1), 2.5);
  EXPECT_EQ(*s->column_text(2), "text");
  EXPECT_EQ(*s->column_optional_real(3), std::nullopt);

  auto fails = [](auto r) { return !r.has_value() && r.error().code == SQLITE_MISMATCH; };
  EXPECT_TRUE(fails(s->column_int(1)));   // real as integer
  EXPECT_TRUE(fails(s->column_int(2)));   // text as integer
  EXPECT_TRUE(fails(s->column_int(3)));   // null as integer
  EXPECT_TRUE(fails(s->column_text(0)));  // integer as text
  EXPECT_TRUE(fails(s->column_text(3)));  // null as text
  EXPECT_TRUE(fails(s->column_real(2)));  // text as real
  EXPECT_EQ(s->column_int(9).error().code, SQLITE_RANGE);
  EXPECT_EQ(s->column_text(-1).error().code, SQLITE_RANGE);
}

TEST(SqliteWrapper, BindFailuresSurfaceAtStep) {
  TempFolder dir;
  Connection c = open_raw(dir / "t.sqlite");
  auto s = c.prepare("SELECT ?1");
  ASSERT_TRUE(s);
  auto row = s->bind(2, std::int64_t{1}).step();  // no parameter 2
  ASSERT_FALSE(row);
  EXPECT_EQ(row.error().primary_code(), SQLITE_RANGE);

  auto big = c.prepare("SELECT ?1");
  ASSERT_TRUE(big);
  auto too_big = big->bind(1, std::uint64_t{1} << 63).step();
  ASSERT_FALSE(too_big);
  EXPECT_EQ(too_big.error().code, SQLITE_RANGE);
}

TEST(SqliteWrapper, TextIsBoundNeverSpliced) {
  TempFolder dir;
  Connection c = open_raw(dir / "t.sqlite");
  ASSERT_TRUE(c.execute_batch("CREATE TABLE t (v TEXT)"));
  const std::string hostile = "x'); DROP TABLE t; --";
  auto insert = c.prepare("INSERT INTO t (v) VALUES (?1)");
  ASSERT_TRUE(insert);
  ASSERT_TRUE(insert->bind(1, hostile).execute());
  auto read = c.prepare("SELECT v FROM t");
  ASSERT_TRUE(read);
  ASSERT_TRUE(*read->step());
  EXPECT_EQ(*read->column_text(0), hostile);
  // Text with an embedded NUL keeps every byte.
  auto nul = c.prepare("SELECT length(CAST(?1 AS BLOB))");
  ASSERT_TRUE(nul);
  ASSERT_TRUE(nul->bind(1, std::string_view("a\0b", 3)).step());
  EXPECT_EQ(*nul->column_int(0), 3);
}

TEST(SqliteWrapper, PrepareRefusesTextsThatAreNotOneStatement) {
  TempFolder dir;
  Connection c = open_raw(dir / "t.sqlite");
  auto two = c.prepare("SELECT 1; SELECT 2");
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().text, "more than one statement");
  EXPECT_TRUE(c.prepare("SELECT 1;"));
  auto empty = c.prepare("  ");
  ASSERT_FALSE(empty);
  auto bad = c.prepare("SELEC 1");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().primary_code(), SQLITE_ERROR);
  EXPECT_NE(bad.error().text.find("syntax error"), std::string::npos) << bad.error().text;
}

TEST(SqliteWrapper, TransactionCommitsOrRollsBackWhole) {
  TempFolder dir;
  Connection c = open_raw(dir / "t.sqlite");
  ASSERT_TRUE(c.execute_batch("CREATE TABLE t (v INTEGER NOT NULL)"));
  auto insert = [&](std::int64_t v) -> base::Result<void, SqliteFailure> {
    auto s = c.prepare("INSERT INTO t (v) VALUES (?1)");
    if (!s) return base::fail(s.error());
    auto r = s->bind(1, v).execute();
    if (!r) return base::fail(r.error());
    return {};
  };

  auto ok = with_transaction(c, [&]() -> base::Result<int, SqliteFailure> {
    if (auto r = insert(1); !r) return base::fail(r.error());
    if (auto r = insert(2); !r) return base::fail(r.error());
    return 2;
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 2);
  EXPECT_FALSE(c.in_transaction());

  // The second statement fails (NOT NULL): the first is undone, the first failure returned.
  auto failed = with_transaction(c, [&]() -> base::Result<void, SqliteFailure> {
    if (auto r = insert(3); !r) return r;
    auto s = c.prepare("INSERT INTO t (v) VALUES (NULL)");
    if (!s) return base::fail(s.error());
    if (auto r = s->execute(); !r) return base::fail(r.error());
    return {};
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, SQLITE_CONSTRAINT_NOTNULL);
  EXPECT_FALSE(c.in_transaction());
  EXPECT_EQ(query_int(c, "SELECT COUNT(*) FROM t"), 2);

  // A failing COMMIT (a deferred foreign key) is rolled back too.
  ASSERT_TRUE(
      c.execute_batch("PRAGMA foreign_keys = ON;"
                      "CREATE TABLE p (id INTEGER PRIMARY KEY);"
                      "CREATE TABLE k (p INTEGER REFERENCES p(id) DEFERRABLE INITIALLY "
                      "DEFERRED)"));
  auto commit_fails = with_transaction(c, [&]() -> base::Result<void, SqliteFailure> {
    if (auto r = insert(4); !r) return r;
    return c.execute_batch("INSERT INTO k (p) VALUES (99)");
  });
  ASSERT_FALSE(commit_fails);
  EXPECT_EQ(commit_fails.error().code, SQLITE_CONSTRAINT_FOREIGNKEY);
  EXPECT_FALSE(c.in_transaction());
  EXPECT_EQ(query_int(c, "SELECT COUNT(*) FROM t"), 2);
  EXPECT_EQ(query_int(c, "SELECT COUNT(*) FROM k"), 0);
}

TEST(SqliteWrapper, RelativeNameStartingWithFileIsNoUri) {
  TempFolder dir;
  std::error_code ec;
  fs::path old = fs::current_path();
  fs::current_path(dir.path());
  {
    // As a URI this would open an in-memory database and leave no file behind.
    auto c = Connection::open("file:x.sqlite?mode=memory");
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->execute_batch("CREATE TABLE t (v)"));
  }
  fs::current_path(old);
  EXPECT_TRUE(fs::exists(dir.path() / "file:x.sqlite?mode=memory"));
}

}  // namespace
}  // namespace photo_app::catalog::sql
