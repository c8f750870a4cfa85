/*
 * Tries try_lock_file on a lock file in a fresh temporary folder: twice in one process, from a
 * forked child, after starting another program, and below a folder that does not exist. A
 * successful result owns the lock, so the tests release it by letting the holder go out of scope.
 * Refusals are told from open failures by the error's kind and errno code.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "base/tests/temp_folder.h"

extern char** environ;

namespace platform {
namespace {

using base::testing::read_text;
using base::testing::TempFolder;
using base::testing::write_text;

TEST(FileLock, SecondHolderInThisProcessIsRefusedUntilRelease) {
  TempFolder dir;
  const auto path = dir / "instance.lock";
  {
    auto first = try_lock_file(path);
    ASSERT_TRUE(first) << first.error().message();
    auto second = try_lock_file(path);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, LockErrorKind::Taken);
    EXPECT_EQ(second.error().code, EWOULDBLOCK);
    EXPECT_EQ(second.error().message(), "the lock is held elsewhere");

    // Both `first` and `moved` end at the brace below, so the last attempt finds no holder left.
    FileLock moved = std::move(*first);  // still held after a move
    EXPECT_FALSE(try_lock_file(path));
  }
  EXPECT_TRUE(try_lock_file(path));
}

TEST(FileLock, OtherProcessIsRefused) {
  TempFolder dir;
  const auto path = dir / "instance.lock";
  auto held = try_lock_file(path);
  ASSERT_TRUE(held);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The exit status carries the child's result: 0 for a lock gained, 1 for Taken, 2 for another
  // error. _exit keeps the child from running the parent's destructors and the remaining tests.
  if (child == 0) {
    auto lock = try_lock_file(path);
    ::_exit(lock ? 0 : lock.error().kind == LockErrorKind::Taken ? 1 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// A program we start must not keep the lock alive: the descriptor is closed across exec.
TEST(FileLock, ProgramsStartedByTheHolderDoNotInheritIt) {
  TempFolder dir;
  const auto path = dir / "instance.lock";
  pid_t child = -1;
  {
    auto held = try_lock_file(path);
    ASSERT_TRUE(held);
    char sleep_path[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = {sleep_path, seconds, nullptr};
    ASSERT_EQ(::posix_spawn(&child, sleep_path, nullptr, nullptr, argv, environ), 0);
  }
  // Tried while sleep still runs, since an inherited descriptor would be open only until then.
  auto again = try_lock_file(path);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(again);
}

TEST(FileLock, KeepsTheFileContentAndReportsOpenFailures) {
  TempFolder dir;
  write_text(dir / "instance.lock", "keep");
  {
    auto held = try_lock_file(dir / "instance.lock");
    ASSERT_TRUE(held);
  }
  EXPECT_EQ(read_text(dir / "instance.lock"), "keep");

  auto missing = try_lock_file(dir / "no-such-folder" / "instance.lock");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, LockErrorKind::Open);
  EXPECT_EQ(missing.error().code, ENOENT);
}

}  // namespace
}  // namespace platform
