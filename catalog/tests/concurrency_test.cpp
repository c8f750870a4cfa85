// Several connections at once, and a writer killed in the middle of a transaction.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>

#include "catalog/catalog.h"
#include "catalog/tests/catalog_fixture.h"

namespace photo_app::catalog {
namespace {

using namespace testing;

// `count` transactions of two imports rows each, holding the write lock for a moment so that
// the writers really do overlap. Returns the failures seen.
int write_imports(Catalog& catalog, int count, std::int64_t tag) {
  int failures = 0;
  sql::Connection& c = catalog.connection();
  for (int i = 0; i < count; ++i) {
    auto done = sql::with_transaction(c, [&]() -> base::Result<void, sql::SqliteFailure> {
      for (int k = 0; k < 2; ++k) {
        auto s = c.prepare("INSERT INTO imports (at) VALUES (?1)");
        if (!s) return base::fail(s.error());
        if (auto r = s->bind(1, tag).execute(); !r) return base::fail(r.error());
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
      return {};
    });
    if (!done) ++failures;
  }
  return failures;
}

TEST(CatalogConcurrency, TwoConnectionsWriteTogether) {
  TempFolder dir;
  auto main = open_or_create_catalog(dir.path());
  ASSERT_TRUE(main) << main.error().message();
  auto job = open_catalog(dir.path());
  ASSERT_TRUE(job) << job.error().message();

  constexpr int rounds = 150;
  int job_failures = -1;
  std::thread worker([&] { job_failures = write_imports(*job, rounds, 2); });
  const int main_failures = write_imports(*main, rounds, 1);
  worker.join();

  EXPECT_EQ(main_failures, 0);
  EXPECT_EQ(job_failures, 0);
  EXPECT_EQ(sqlite_cli(dir / "catalog.sqlite", "SELECT at, COUNT(*) FROM imports GROUP BY at"),
            "1|300\n2|300\n");
}

TEST(CatalogConcurrency, WithoutTheBusyTimeoutWritersCollide) {
  // The same load with no waiting: it shows that the test above measures the timeout.
  TempFolder dir;
  CatalogOptions impatient;
  impatient.connection.busy_timeout = std::chrono::milliseconds(0);
  auto main = open_or_create_catalog(dir.path(), impatient);
  ASSERT_TRUE(main);
  auto job = open_catalog(dir.path(), impatient);
  ASSERT_TRUE(job);
  int job_failures = 0;
  std::thread worker([&] { job_failures = write_imports(*job, 150, 2); });
  const int main_failures = write_imports(*main, 150, 1);
  worker.join();
  EXPECT_GT(main_failures + job_failures, 0);
}

// The child: commits batches of `batch` photos and reports each committed total on `report`;
// after `commits` batches it starts one more, writes half of it, says 'M' and waits to die.
// With `endless`, it never stops committing.
[[noreturn]] void run_writer(const fs::path& folder, int report, int batch, int commits,
                             bool endless) {
  auto catalog = open_catalog(folder);
  if (!catalog) ::_exit(2);
  sql::Connection& c = catalog->connection();
  // A tiny page cache makes the open transaction spill pages into the log before it commits.
  if (!c.execute_batch("PRAGMA cache_size = 2")) ::_exit(3);
  const std::string payload(3000, 'x');
  std::int64_t total = 0;
  auto insert = [&]() -> bool {
    auto s =
        c.prepare("INSERT INTO photos (folder, path, file_name, title) VALUES (1, 'p', 'f', ?1)");
    return s && s->bind(1, payload).execute().has_value();
  };
  for (int n = 0; endless || n < commits; ++n) {
    auto done = sql::with_transaction(c, [&]() -> base::Result<void, sql::SqliteFailure> {
      for (int i = 0; i < batch; ++i) {
        if (!insert()) return base::fail(sql::SqliteFailure{1, "insert"});
      }
      return {};
    });
    if (!done) ::_exit(4);
    total += batch;
    const std::string line = std::to_string(total) + "\n";
    if (::write(report, line.data(), line.size()) < 0) ::_exit(5);
  }
  if (!c.execute_batch("BEGIN DEFERRED")) ::_exit(6);
  for (int i = 0; i < batch / 2; ++i) {
    if (!insert()) ::_exit(7);
  }
  if (::write(report, "M\n", 2) < 0) ::_exit(8);
  for (;;) ::pause();
}

// Reads the child's reports until `until` (a line) or the end; returns the last total seen.
std::int64_t read_reports(int fd, const std::string& until, bool* saw_until) {
  std::string buffer;
  std::int64_t last = 0;
  char chunk[256];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return last;
    buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = buffer.find('\n')) != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      if (line == until) {
        *saw_until = true;
        return last;
      }
      last = std::stoll(line);
    }
  }
}

void prepare_library(const fs::path& folder) {
  auto catalog = open_or_create_catalog(folder);
  ASSERT_TRUE(catalog) << catalog.error().message();
  ASSERT_TRUE(catalog->connection().execute_batch(
      "INSERT INTO folders (id, path, name) VALUES (1, '/p', 'p')"));
}

// Reopens as the application would and checks the file and the photos in it.
void expect_intact(const fs::path& folder, std::int64_t low, std::int64_t high) {
  auto catalog = open_or_create_catalog(folder);
  ASSERT_TRUE(catalog) << catalog.error().message();
  auto check = catalog->connection().prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check && *check->step());
  EXPECT_EQ(*check->column_text(0), "ok");
  const std::int64_t photos = count_photos(catalog->connection());
  EXPECT_GE(photos, low);
  EXPECT_LE(photos, high);
}

TEST(CatalogCrash, KilledInTheMiddleOfATransactionKeepsTheLastCommit) {
  TempFolder dir;
  prepare_library(dir.path());
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int batch = 40, commits = 5;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_fds[0]);
    run_writer(dir.path(), pipe_fds[1], batch, commits, /*endless=*/false);
  }
  ::close(pipe_fds[1]);
  bool mid_transaction = false;
  const std::int64_t committed = read_reports(pipe_fds[0], "M", &mid_transaction);
  ASSERT_TRUE(mid_transaction) << "the writer ended early";
  // The open transaction has written into the log: there is something to lose.
  EXPECT_GT(fs::file_size(dir / "catalog.sqlite-wal"), 0u);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipe_fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  EXPECT_EQ(committed, batch * commits);
  expect_intact(dir.path(), committed, committed);
}

TEST(CatalogCrash, KilledAtRandomMomentsLosesNoCommit) {
  TempFolder dir;
  prepare_library(dir.path());
  std::mt19937 random(12345);
  std::int64_t expected = 0;
  const int batch = 25;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      run_writer(dir.path(), pipe_fds[1], batch, 0, /*endless=*/true);
    }
    ::close(pipe_fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 80));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    bool unused = false;
    const std::int64_t reported = read_reports(pipe_fds[0], "M", &unused);
    ::close(pipe_fds[0]);
    // Whatever was reported is committed; a commit may have landed just before the kill
    // without being reported. Never part of a batch.
    expected += reported;
    expect_intact(dir.path(), expected, expected + batch);
    auto catalog = open_catalog(dir.path());
    ASSERT_TRUE(catalog);
    const std::int64_t photos = count_photos(catalog->connection());
    EXPECT_EQ(photos % batch, 0);
    expected = photos;
    // The next child starts its totals from zero.
  }
}

}  // namespace
}  // namespace photo_app::catalog
