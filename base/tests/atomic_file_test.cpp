/*
 * Checks that the two atomic writers either replace a target completely or report an error,
 * leaving no temporary file of their own behind. Most tests loop over kForms, so that the file and
 * document forms meet the same expectations, and work on real files in a fresh TempFolder. To
 * inject failures or inspect the order of calls, a test installs its own FileOps through
 * ScopedFileOps and then examines the result, the call log and the folder's contents. The closing
 * tests cover folder creation and the use of the system file table during process exit.
 */
#include "base/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/tests/fault_file_ops.h"
#include "base/tests/temp_folder.h"

namespace base {
namespace {

using testing::FaultFileOps;
using testing::FileCall;
using testing::list_names;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

using WriteFn =
    std::function<Result<void, IoError>(const std::filesystem::path&, std::string_view)>;

// The two forms share one implementation; every fault test runs on both.
struct Form {
  // Shown through SCOPED_TRACE, so a failure tells which form it came from.
  const char* name;
  // The file name to write inside each test's own folder.
  const char* target;
  WriteFn write;
};

// The order matters: the flush test picks its expected temporary name by position, the file form
// at 0 and the document form at 1.
const Form kForms[] = {
    {"file", "sidecar.xmp",
     [](const std::filesystem::path& p, std::string_view t) {
       return write_file_atomically(p, t);
     }},
    {"document", "photo.json",
     [](const std::filesystem::path& p, std::string_view t) {
       return write_document_atomically(p, t);
     }},
};

// Index of the first log entry that starts with `prefix`, or -1.
int find_entry(const std::vector<std::string>& log, const std::string& prefix, int from = 0) {
  // Starting at `from` lets a caller find the first match after an earlier event, where the same
  // text may also occur before it.
  for (int i = from; i < static_cast<int>(log.size()); ++i) {
    if (log[i].starts_with(prefix)) return i;
  }
  return -1;
}

bool rename_succeeded(const std::vector<std::string>& log) {
  // A failed call's entry ends in " FAILED", so a rename that was attempted but refused does not
  // count.
  return std::any_of(log.begin(), log.end(), [](const std::string& e) {
    return e.starts_with("rename ") && !e.ends_with(" FAILED");
  });
}

TEST(AtomicFile, CreatesAndReplacesLeavingOnlyTheTarget) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    TempFolder dir;
    const auto target = dir / form.target;
    ASSERT_TRUE(form.write(target, "first"));
    EXPECT_EQ(read_text(target), "first");
    // Growing from 5 bytes to 100000 and then shrinking to none shows that no bytes of the
    // previous content survive a replacement.
    ASSERT_TRUE(form.write(target, std::string(100000, 'x')));
    EXPECT_EQ(read_text(target), std::string(100000, 'x'));
    ASSERT_TRUE(form.write(target, ""));
    EXPECT_EQ(read_text(target), "");
    EXPECT_EQ(list_names(dir.path()), std::set<std::string>{form.target});
  }
}

// The flush of the temporary file must come before the rename, and the folder's after it: only
// then can a power loss not leave an empty or missing target.
TEST(AtomicFile, FlushesFileBeforeRenameAndFolderAfter) {
  const std::string pid = std::to_string(::getpid());
  const std::pair<const Form*, std::regex> cases[] = {
      {&kForms[0], std::regex("open .*/\\.sidecar\\.xmp\\." + pid + "-[0-9]+\\.part -> ([0-9]+)")},
      {&kForms[1], std::regex("open .*/photo\\.json\\.tmp -> ([0-9]+)")},
  };
  for (const auto& [form, temporary_open] : cases) {
    SCOPED_TRACE(form->name);
    TempFolder dir;
    FaultFileOps ops;
    // Declared after ops and so destroyed before it, which ends the override while ops still
    // exists.
    ScopedFileOps use(ops);
    // Nothing is meant to fail here; the write must succeed, and only its log is of interest.
    ops.arm(FileCall::Any, 0, 0);
    ASSERT_TRUE(form->write(dir / form->target, "content"));
    const auto log = ops.log();

    std::smatch m;
    ASSERT_FALSE(log.empty());
    ASSERT_TRUE(std::regex_match(log[0], m, temporary_open)) << log[0];
    const std::string fd = m[1];
    const int write = find_entry(log, "write " + fd);
    const int sync = find_entry(log, "fsync " + fd);
    const int close = find_entry(log, "close " + fd);
    const int rename = find_entry(log, "rename ");
    // The search starts at the rename, so an earlier opening of the folder would not satisfy the
    // test.
    const int open_folder = find_entry(log, "open " + dir.path().string() + " -> ", rename);
    ASSERT_GE(open_folder, 0);
    // The entry ends in "-> N", so the text after its last space is the descriptor.
    const std::string folder_fd = log[open_folder].substr(log[open_folder].rfind(' ') + 1);
    // The folder may get the number the closed file had. Searching from its opening keeps the
    // file's own fsync from being taken for the folder's.
    const int sync_folder = find_entry(log, "fsync " + folder_fd, open_folder);
    // The temporary's open is entry 0, hence write > 0. An entry that was not found is -1 and
    // breaks the chain as well.
    EXPECT_TRUE(write > 0 && write < sync && sync < close && close < rename &&
                rename < open_folder && open_folder < sync_folder)
        << ::testing::PrintToString(log);
  }
}

// The N-th call loop: every file call of a replacement fails once, in turn. Whatever fails,
// the target holds the old bytes (or, once the rename is done, the new ones) and no temporary
// file stays behind.
TEST(AtomicFile, EveryFailedCallKeepsOldFileAndLeavesNoTemporary) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    TempFolder dir;
    const auto target = dir / form.target;
    FaultFileOps ops;
    ScopedFileOps use(ops);
    std::set<std::string> failed_calls;
    // There is no fixed bound: n grows until it exceeds the number of calls a replacement makes.
    // The fault then does not fire, the write succeeds and the loop ends.
    for (int n = 1;; ++n) {
      SCOPED_TRACE(n);
      // Each round starts again from the old bytes, as a fault after the rename leaves the new
      // ones in place.
      write_text(target, "old");
      ops.arm(FileCall::Any, n, EIO);
      auto result = form.write(target, "new");
      const bool fired = ops.disarm();
      EXPECT_EQ(list_names(dir.path()), std::set<std::string>{form.target});
      if (!fired) {
        EXPECT_TRUE(result);
        EXPECT_EQ(read_text(target), "new");
        break;
      }
      failed_calls.insert(ops.fired_call());
      ASSERT_FALSE(result) << ops.fired_call();
      // The injected error must reach the caller unchanged, whichever call it came from.
      EXPECT_EQ(result.error(), IoError::system(EIO));
      EXPECT_EQ(result.error().message(), std::strerror(EIO));
      // A fault in the folder's flush comes after the rename: the write still reports failure, but
      // the target already holds the new bytes.
      EXPECT_EQ(read_text(target), rename_succeeded(ops.log()) ? "new" : "old");
    }
    // Proves that the loop reached each kind of call, and that a replacement uses no other kind
    // that can fail.
    EXPECT_EQ(failed_calls, (std::set<std::string>{"open", "write", "fsync", "close", "rename"}));
  }
}

TEST(AtomicFile, WriteTakingNoBytesFailsWithItsOwnMessage) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    TempFolder dir;
    const auto target = dir / form.target;
    write_text(target, "old");
    FaultFileOps ops;
    ScopedFileOps use(ops);
    // Error number 0 stands for a write that takes no bytes without a system error; the writer
    // must give up instead of retrying forever.
    ops.arm(FileCall::Write, 1, 0);
    auto result = form.write(target, "new");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, IoErrorKind::WriteZero);
    EXPECT_EQ(result.error().message(), "failed to write whole buffer");
    EXPECT_EQ(read_text(target), "old");
    EXPECT_EQ(list_names(dir.path()), std::set<std::string>{form.target});
  }
}

// A write that is interrupted, or takes only part of the buffer, is continued where it stopped.
class ShortWrites : public FileOps {
 public:
  Result<std::size_t, IoError> write(int fd, const void* bytes, std::size_t size) override {
    // Calls 0, 3, 6 and so on are interrupted, the very first included; the others take at most 7
    // bytes. A payload of 1000 bytes thus needs 143 successful writes.
    if (calls_++ % 3 == 0) return fail(IoError::system(EINTR));
    return FileOps::write(fd, bytes, std::min<std::size_t>(size, 7));
  }

 private:
  int calls_ = 0;
};

TEST(AtomicFile, InterruptedAndShortWritesAreContinued) {
  std::string payload;
  // The letters repeat every 26 bytes, so a 7-byte piece written twice or left out shows in the
  // comparison.
  for (int i = 0; i < 1000; ++i) payload += static_cast<char>('a' + i % 26);
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    TempFolder dir;
    ShortWrites ops;
    ScopedFileOps use(ops);
    ASSERT_TRUE(form.write(dir / form.target, payload));
    EXPECT_EQ(read_text(dir / form.target), payload);
  }
}

// Names left by someone else are skipped, and stay theirs.
class PlantTakenNames : public FileOps {
 public:
  Result<int, IoError> open(const char* path, int flags, mode_t mode) override {
    // An exclusive open marks the creation of a temporary. The first three find their name planted
    // a moment before, so the real call fails with EEXIST; the fourth goes through.
    if ((flags & O_EXCL) && planted_.size() < 3) {
      // Calls the system directly, so that planting a name does not pass through the replaced
      // table.
      int fd = ::open(path, O_WRONLY | O_CREAT, 0600);
      if (fd >= 0) ::close(fd);
      planted_.push_back(std::filesystem::path(path).filename().string());
    }
    return FileOps::open(path, flags, mode);
  }
  std::vector<std::string> planted_;
};

TEST(AtomicFile, TakenTemporaryNamesAreSkipped) {
  TempFolder dir;
  PlantTakenNames ops;
  {
    ScopedFileOps use(ops);
    ASSERT_TRUE(write_file_atomically(dir / "export.jpg", "jpeg"));
  }
  EXPECT_EQ(read_text(dir / "export.jpg"), "jpeg");
  std::set<std::string> expected(ops.planted_.begin(), ops.planted_.end());
  // Three different names show that the writer moved on to a new one after each collision.
  ASSERT_EQ(expected.size(), 3u);
  expected.insert("export.jpg");
  EXPECT_EQ(list_names(dir.path()), expected);
}

TEST(AtomicFile, ThousandTakenNamesGiveNoFreeTemporaryName) {
  TempFolder dir;
  write_text(dir / "export.jpg", "old");
  FaultFileOps ops;
  ScopedFileOps use(ops);
  // Persistent, so every open from the first on reports its name as taken.
  ops.arm(FileCall::Open, 1, EEXIST, /*persistent=*/true);
  auto result = write_file_atomically(dir / "export.jpg", "new");
  const auto log = ops.log();
  ops.disarm();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, IoErrorKind::NoFreeTemporaryName);
  EXPECT_EQ(result.error().message(), "no free temporary name");
  // One entry per attempt: the writer stops after 1000 opens and makes no other call.
  EXPECT_EQ(log.size(), 1000u);
  EXPECT_EQ(std::set<std::string>(log.begin(), log.end()).size(), 1000u);  // all names differ
  EXPECT_EQ(read_text(dir / "export.jpg"), "old");
}

TEST(AtomicFile, MissingFolderFailsWithoutCreatingIt) {
  TempFolder dir;
  auto file = write_file_atomically(dir / "gone" / "a.xmp", "x");
  ASSERT_FALSE(file);
  // The forms differ here: the file form passes on the system's error, while the document form has
  // a kind of its own for a missing folder.
  EXPECT_EQ(file.error(), IoError::system(ENOENT));

  auto document = write_document_atomically(dir / "gone" / "photo.json", "{}");
  ASSERT_FALSE(document);
  EXPECT_EQ(document.error().kind, IoErrorKind::NoParentDirectory);
  EXPECT_EQ(document.error().message(), "no parent directory");
  EXPECT_TRUE(list_names(dir.path()).empty());
}

TEST(AtomicFile, DocumentWithoutParentIsRefused) {
  // Neither path names a file, so permission to create folders makes no difference.
  for (const char* target : {"", "/"}) {
    SCOPED_TRACE(target);
    for (ParentFolder parent : {ParentFolder::MustExist, ParentFolder::Create}) {
      auto result = write_document_atomically(target, "{}", parent);
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().kind, IoErrorKind::NoParentDirectory);
    }
  }
}

TEST(AtomicFile, DocumentCanCreateItsFolders) {
  TempFolder dir;
  ASSERT_TRUE(write_document_atomically(dir / "a" / "b" / "recent.json", "{\"paths\": []}",
                                        ParentFolder::Create));
  EXPECT_EQ(read_text(dir / "a" / "b" / "recent.json"), "{\"paths\": []}");

  // A file where a folder should be is the system's error, not a missing parent.
  write_text(dir / "plain", "");
  auto blocked =
      write_document_atomically(dir / "plain" / "recent.json", "{}", ParentFolder::Create);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), IoError::system(ENOTDIR));
}

TEST(AtomicFile, BareNamesAreWrittenInTheCurrentFolder) {
  TempFolder dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  auto file = write_file_atomically("bare.xmp", "xmp");
  auto document = write_document_atomically("learned.json", "[]");
  // The current folder belongs to the whole process. It is restored before the assertions, because
  // a failing ASSERT returns at once and would leave later tests in this test's folder.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(file);
  ASSERT_TRUE(document);
  EXPECT_EQ(read_text(dir / "bare.xmp"), "xmp");
  EXPECT_EQ(read_text(dir / "learned.json"), "[]");
  EXPECT_EQ(list_names(dir.path()), (std::set<std::string>{"bare.xmp", "learned.json"}));
}

TEST(AtomicFile, DocumentOverwritesAStaleTemporaryButNeverFollowsALink) {
  TempFolder dir;
  // Much longer than the new content, so a temporary reused without truncation would leave a tail
  // of '#' in the target.
  write_text(dir / "photo.json.tmp", std::string(5000, '#'));  // left by a crash
  ASSERT_TRUE(write_document_atomically(dir / "photo.json", "{}"));
  EXPECT_EQ(read_text(dir / "photo.json"), "{}");
  EXPECT_EQ(list_names(dir.path()), std::set<std::string>{"photo.json"});

  write_text(dir / "elsewhere", "keep");
  // Writing through this link would overwrite "elsewhere". ELOOP is what open reports for a link
  // it was told not to follow.
  std::filesystem::create_symlink(dir / "elsewhere", dir / "photo.json.tmp");
  auto result = write_document_atomically(dir / "photo.json", "{\"a\": 1}");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), IoError::system(ELOOP));
  EXPECT_EQ(read_text(dir / "elsewhere"), "keep");
  EXPECT_EQ(read_text(dir / "photo.json"), "{}");
}

// Writers on several threads replace one target over and over while a reader watches: the
// reader only ever sees whole contents, and every write succeeds.
TEST(AtomicFile, ConcurrentWritersNeverExposeAPartialFile) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    TempFolder dir;
    const auto target = dir / form.target;
    // The target must exist before the reader starts, or its first read could find nothing and
    // count as torn.
    ASSERT_TRUE(form.write(target, std::string(20000, 'a')));
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
      while (!done) {
        std::string seen = read_text(target);
        // Each write is 20000 copies of one letter, so a wrong length or a second letter reveals a
        // partial or mixed file. The size test comes first and keeps seen[0] from being evaluated
        // on an empty string.
        if (seen.size() != 20000 || seen.find_first_not_of(seen[0]) != std::string::npos) ++torn;
      }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
      // t is captured by value because the loop changes it while the threads run; each writer
      // keeps its own letter, 'b' to 'e'.
      writers.emplace_back([&, t] {
        for (int i = 0; i < 25; ++i) {
          if (!form.write(target, std::string(20000, static_cast<char>('b' + t)))) ++failures;
        }
      });
    }
    for (auto& w : writers) w.join();
    // Set only after all writers have joined, so the reader watches through the last replacement.
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(list_names(dir.path()), std::set<std::string>{form.target});
  }
}

TEST(FileOps, CreateFoldersMakesMissingAncestors) {
  TempFolder dir;
  ASSERT_TRUE(create_folders(dir / "a" / "b" / "c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b" / "c"));
  // A trailing slash must not count as one more, nameless folder.
  ASSERT_TRUE(create_folders((dir / "x" / "y").string() + "/"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "x" / "y"));
  EXPECT_TRUE(create_folders(dir / "a" / "b"));  // existing

  write_text(dir / "file", "");
  auto blocked = create_folders(dir / "file" / "sub");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), IoError::system(ENOTDIR));

  FaultFileOps ops;
  ScopedFileOps use(ops);
  // Both p and q are missing, so one mkdir is not enough, and the refusal of the second must reach
  // the caller.
  ops.arm(FileCall::Mkdir, 2, EACCES);
  auto refused = create_folders(dir / "p" / "q");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), IoError::system(EACCES));
}

}  // namespace
}  // namespace base

namespace base {
namespace {

// Job threads are detached and may still be writing when the process exits, after the
// statics' destructors have started to run. The system table must stay usable then.
void open_and_close_at_exit() {
  auto fd = UniqueFd::open("/dev/null", O_RDONLY);
  const bool closed = fd && fd->close().has_value();
  // Ends the process inside the exit handler, so this status replaces the 0 given to std::exit: 3
  // tells the parent that the open or close failed.
  std::_Exit(closed ? 0 : 3);
}

TEST(FileOpsDeathTest, SystemTableOutlivesTheStaticsAtExit) {
  // This style runs the test program anew for the child, so the table's first use there really
  // comes after the handler is registered.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Registered before the table is first used, so this runs after its destructor would.
        std::atexit(open_and_close_at_exit);
        (void)file_ops();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace base
