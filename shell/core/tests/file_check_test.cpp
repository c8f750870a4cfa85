/*
 * Checks how a path on disk turns into an Exists, Missing or Failed state, and how requests for
 * such checks are merged. The second test touches no disk: it plays the caller, feeding answers to
 * apply_check by hand and watching the in_flight and again flags of the entry.
 */
#include "shell/core/file_check.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "shell/core/tests/shell_fixture.h"

namespace shell::home {
namespace {

namespace fs = std::filesystem;

TEST(FileCheck, StatesOfFilesOnDisk) {
  base::testing::TempFolder tmp;
  const fs::path file = tmp / "a.jpg";
  std::ofstream(file) << "a";
  // UTIME_OMIT leaves the access time as it is; only the modification time is set.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  // The state counts 100 ns units: 123456789 ns becomes 1234567 and the last 89 ns are cut. The
  // added constant is the value of Unix time zero.
  EXPECT_EQ(check_file(file), FileState(Exists{1700000000'1234567ull + 116444736000000000ull}));
  fs::create_symlink(file, tmp / "link");
  EXPECT_EQ(check_file(tmp / "link"), check_file(file));
  EXPECT_EQ(check_file(tmp / "none"), FileState(Missing{}));
  // A link to itself can't be resolved, which is Failed and not Missing.
  fs::create_symlink(tmp / "loop", tmp / "loop");
  EXPECT_EQ(check_file(tmp / "loop"), FileState(Failed{}));
  EXPECT_EQ(check_file(file / "below"), FileState(Failed{}));  // not a folder
  EXPECT_EQ(file_time_from_unix_ns(0), 116444736000000000ull);
}

TEST(FileCheck, RequestsWhileInFlightCauseExactlyOneMoreCheck) {
  FileChecks checks;
  const fs::path p = "/photos/a.jpg";
  EXPECT_FALSE(request_check(checks, p));  // no entry: ignored
  // operator[] makes the entry that request_check needs.
  checks[p];
  EXPECT_TRUE(request_check(checks, "/photos//a.jpg"));  // keys compare as paths
  EXPECT_FALSE(request_check(checks, p));
  EXPECT_FALSE(request_check(checks, p));
  EXPECT_TRUE(checks[p].again);
  // The entry stays in flight because the caller now owes the second check; two waiting requests
  // became one.
  const CheckAnswer first = apply_check(checks, p, Exists{5});
  EXPECT_TRUE(first.redraw);
  EXPECT_TRUE(first.check_again);
  EXPECT_TRUE(checks[p].in_flight);
  EXPECT_FALSE(checks[p].again);
  const CheckAnswer second = apply_check(checks, p, Exists{5});
  EXPECT_FALSE(second.redraw);  // the same answer draws nothing
  EXPECT_FALSE(second.check_again);
  EXPECT_FALSE(checks[p].in_flight);
  EXPECT_TRUE(request_check(checks, p));
  EXPECT_TRUE(apply_check(checks, p, Missing{}).redraw);
  EXPECT_TRUE(request_check(checks, p));
  EXPECT_FALSE(apply_check(checks, p, Missing{}).redraw);
  // An entry dropped while its check ran: the answer is dropped.
  EXPECT_TRUE(request_check(checks, p));
  checks.erase(p);
  const CheckAnswer dropped = apply_check(checks, p, Exists{1});
  EXPECT_FALSE(dropped.redraw);
  // A late answer must not bring the entry back.
  EXPECT_TRUE(checks.empty());
}

}  // namespace
}  // namespace shell::home
