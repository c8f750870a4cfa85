/*
 * Checks that private_runtime_folder gives a folder of mode 0700 named after the id, below
 * XDG_RUNTIME_DIR or, if that is unset, empty or relative, in /tmp with the user id appended. The
 * fixture points the variable at a temporary folder. Other tests first put something unsuitable at
 * the expected path and want an error.
 */
#include "platform/runtime_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/tests/temp_folder.h"

namespace platform {
namespace {

using base::testing::TempFolder;

mode_t mode_of(const std::filesystem::path& path) {
  // lstat reports a symlink itself, not its target. The mask drops the file type, so 040700
  // becomes 0700; if the call fails, the zeroed struct gives 0.
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// Each test runs in its own process, so the environment is theirs to change.
class RuntimeFolder : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1); }
  TempFolder dir;
};

TEST_F(RuntimeFolder, MadePrivateBelowXdgRuntimeDirEvenUnderAWideUmask) {
  // Under this umask a plain mkdir with 0700 would yield 0500, so the mode cannot come from mkdir
  // alone. The old mask returns before the assertions, as a failed ASSERT leaves the test early.
  const mode_t old = ::umask(0277);
  auto folder = private_runtime_folder("org.zorv.photo");
  ::umask(old);
  ASSERT_TRUE(folder.has_value()) << folder.error().message();
  EXPECT_EQ(*folder, dir.path() / "org.zorv.photo");
  EXPECT_EQ(mode_of(*folder), 0700u);
  // A second call finds the same folder and keeps it.
  EXPECT_EQ(private_runtime_folder("org.zorv.photo"), folder);
}

TEST_F(RuntimeFolder, FallsBackToAPerUserFolderInTmp) {
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/run"}) {
    SCOPED_TRACE(value ? value : "unset");
    if (value) {
      ::setenv("XDG_RUNTIME_DIR", value, 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    // The process id keeps concurrent runs apart in the shared /tmp: process 1234 of user 1000
    // expects /tmp/zv-test-runtime-1234-1000.
    const std::string id = "zv-test-runtime-" + std::to_string(::getpid());
    auto folder = private_runtime_folder(id);
    ASSERT_TRUE(folder.has_value()) << folder.error().message();
    EXPECT_EQ(*folder, std::filesystem::path("/tmp") / (id + "-" + std::to_string(::getuid())));
    EXPECT_EQ(mode_of(*folder), 0700u);
    std::filesystem::remove(*folder);
  }
}

TEST_F(RuntimeFolder, RefusesWhatIsNotOursAloneAndLeavesItAlone) {
  // The link's target is itself private, so only being a symlink can get "link" refused.
  const auto target = dir / "elsewhere";
  std::filesystem::create_directory(target);
  ::chmod(target.c_str(), 0700);

  std::filesystem::create_directory(dir / "wide");
  ::chmod((dir / "wide").c_str(), 0755);
  std::filesystem::create_directory_symlink(target, dir / "link");
  base::testing::write_text(dir / "file", "x");
  for (const char* id : {"wide", "link", "file"}) {
    SCOPED_TRACE(id);
    auto folder = private_runtime_folder(id);
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error().message(), kFolderNotPrivate);
  }
  // The refusal must not tighten the mode or replace the link.
  EXPECT_EQ(mode_of(dir / "wide"), 0755u);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
}

TEST_F(RuntimeFolder, RefusesAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  std::filesystem::create_directory(dir / "theirs");
  ::chmod((dir / "theirs").c_str(), 0700);
  // The mode is already 0700, which leaves the owner as the only ground for refusal.
  ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
  auto folder = private_runtime_folder("theirs");
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error().message(), kFolderNotPrivate);
}

TEST_F(RuntimeFolder, RefusesIdsThatAreNotOneNameAndMissingParents) {
  for (std::string_view id : {"", ".", "..", "a/b", "../up"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(private_runtime_folder(id).has_value());
  }
  EXPECT_FALSE(private_runtime_folder(std::string_view("a\0b", 3)).has_value());
  ::setenv("XDG_RUNTIME_DIR", (dir / "missing").c_str(), 1);
  // The missing parent is not created; its ENOENT comes back as a system error.
  auto folder = private_runtime_folder("org.zorv.photo");
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error(), base::IoError::system(ENOENT));
}

}  // namespace
}  // namespace platform
