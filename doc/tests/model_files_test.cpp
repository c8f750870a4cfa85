/*
 * Exercises the handling of model files on disk: which files a platform needs, whether they are
 * present, whether their digests match, and how they are removed. Verified files are remembered
 * for the life of the process, so the tests work in temporary folders of their own and tell a
 * remembered file from a hashed one by counting opens through OpenCounter. Three helpers for line
 * sets, folder walks and file ages are tested at the end.
 */
#include "doc/models/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "base/tests/fault_file_ops.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "doc/tests/model_fixtures.h"

namespace doc::models {
namespace {

namespace fs = std::filesystem;
using base::testing::FaultFileOps;
using base::testing::FileCall;
using base::testing::TempFolder;
using base::testing::write_text;

using doc::testing::file_for;
using doc::testing::model_with;

// Writes the model's files below `root` with the given contents.
void install(const fs::path& root, const Model& model, const std::vector<std::string>& contents) {
  // `contents` runs parallel to model.file and must have at least as many entries. The text need
  // not match the digest in the model, and tests use that to plant damaged files.
  for (std::size_t i = 0; i < model.file.size(); ++i) {
    const fs::path path = installed_model_file(root, model, model.file[i]);
    fs::create_directories(path.parent_path());
    write_text(path, contents[i]);
  }
}

// How many times the code under test opened `path` since the last reset.
class OpenCounter {
 public:
  // faults_ is declared before use_, so it exists when use_ takes it and is destroyed only after
  // use_ has gone. Exchanging the two members would break both ends.
  OpenCounter() : use_(faults_) { reset(); }
  void reset() { faults_.arm(FileCall::Open, 0, 0); }  // nothing fails, the log starts over
  std::size_t opens_of(const fs::path& path) const {
    const auto log = faults_.log();
    // Matches the start of a log entry, so a path that merely begins with this one would be
    // counted as well. The spelling has to be the one used for opening, as nothing is normalised
    // here.
    const std::string prefix = "open " + path.string();
    return static_cast<std::size_t>(std::count_if(
        log.begin(), log.end(), [&](const auto& e) { return e.starts_with(prefix); }));
  }
  FaultFileOps& faults() { return faults_; }

 private:
  FaultFileOps faults_;
  base::ScopedFileOps use_;
};

TEST(ModelFiles, PlatformDecidesWhichFilesAreNeeded) {
  const Model everywhere = model_with("a", {file_for("common.bin", "x")});
  const Model elsewhere = model_with("b", {file_for("lib.dll", "x", "windows-x86_64")});
  const Model mixed =
      model_with("c", {file_for("lib.dll", "x", "windows-x86_64"),
                       file_for("lib.so", "xy", "linux-x86_64"), file_for("weights.bin", "xyz")});
  EXPECT_EQ(model_files_for_platform(everywhere).size(), 1u);
  EXPECT_TRUE(model_files_for_platform(elsewhere).empty());
  // The result points into `mixed` and keeps the order of its file list, with the Windows file
  // left out. A file without a platform is needed everywhere.
  const auto here = model_files_for_platform(mixed);
  ASSERT_EQ(here.size(), 2u);
  EXPECT_EQ(here[0]->name, "lib.so");
  EXPECT_EQ(here[1]->name, "weights.bin");

  const std::vector<Model> list = {everywhere, elsewhere, mixed};
  EXPECT_TRUE(model_available_here(everywhere, list));
  EXPECT_FALSE(model_available_here(elsewhere, list));
  // 2 bytes for lib.so plus 3 for weights.bin. The single byte of the Windows library is not
  // counted.
  EXPECT_EQ(model_download_size(mixed, list), 5u);

  TempFolder root;
  // Nothing is installed, yet the answer is not "not downloaded": a model without a file for this
  // platform is reported as such, since downloading could not help.
  auto paths = verified_model_paths(root.path(), elsewhere);
  ASSERT_FALSE(paths.has_value());
  EXPECT_EQ(paths.error(), ModelError::not_for_this_computer("b"));
  EXPECT_EQ(paths.error().message(), "the model b is not made for this computer");
}

TEST(ModelFiles, NeededModelCountsForAvailabilityAndSize) {
  const Model runtime_elsewhere = model_with("rt", {file_for("rt.dll", "12345", "windows-x86_64")});
  const Model runtime_here = model_with("rt", {file_for("rt.so", "1234567", "linux-x86_64")});
  const Model mask = model_with("mask", {file_for("mask.onnx", "ab")}, "rt");

  EXPECT_FALSE(model_available_here(mask, std::vector<Model>{mask, runtime_elsewhere}));
  EXPECT_TRUE(model_available_here(mask, std::vector<Model>{mask, runtime_here}));
  // A needed model that is not in the list makes the model unavailable, just as one without files
  // for this platform does. The size below does not fail in these two cases and simply adds
  // nothing for it.
  EXPECT_FALSE(model_available_here(mask, std::vector<Model>{mask}));  // the needed one is absent

  EXPECT_EQ(model_download_size(mask, std::vector<Model>{mask, runtime_here}), 2u + 7u);
  EXPECT_EQ(model_download_size(mask, std::vector<Model>{mask, runtime_elsewhere}), 2u);
  EXPECT_EQ(model_download_size(mask, std::vector<Model>{mask}), 2u);
}

TEST(ModelFiles, PresenceLooksAtTypeAndLengthOnly) {
  TempFolder root;
  const Model m = model_with("a", {file_for("w.bin", "12345")});
  const fs::path path = installed_model_file(root.path(), m, m.file[0]);
  // The folder comes from the model's name and version. The id, "a" here, appears in error
  // messages but not in the path.
  EXPECT_EQ(path, root.path() / "a-model" / "1.0" / "w.bin");
  EXPECT_FALSE(model_file_present(root.path(), m, m.file[0]));

  // This also creates the parent folders, which remain after the removal below and are needed for
  // writing the file.
  fs::create_directories(path);  // a folder in its place
  EXPECT_FALSE(model_file_present(root.path(), m, m.file[0]));
  fs::remove(path);

  OpenCounter counter;
  write_text(path, "1234");  // one byte short
  EXPECT_FALSE(model_file_present(root.path(), m, m.file[0]));
  auto short_file = verified_model_paths(root.path(), m);
  ASSERT_FALSE(short_file.has_value());
  EXPECT_EQ(short_file.error(), ModelError::not_installed("a"));
  EXPECT_EQ(short_file.error().message(), "the model a is not downloaded");
  // The length is compared before the contents are read, so an incomplete file costs no hashing.
  EXPECT_EQ(counter.opens_of(path), 0u);  // refused without hashing

  write_text(path, "abcde");  // right length, other bytes: presence does not hash
  EXPECT_TRUE(model_file_present(root.path(), m, m.file[0]));

  const fs::path target = root.path() / "elsewhere.bin";
  write_text(target, "12345");
  fs::remove(path);
  fs::create_symlink(target, path);  // links are followed
  EXPECT_TRUE(model_file_present(root.path(), m, m.file[0]));
}

// Verified files are hashed once per run: a second check reads nothing, not even a file that
// could no longer be read, or one whose bytes changed behind the program's back.
TEST(ModelFiles, VerificationHashesAFileOnce) {
  TempFolder root;
  const Model m =
      model_with("a", {file_for("one.bin", "first file"), file_for("two.bin", "second file")});
  install(root.path(), m, {"first file", "second file"});
  const fs::path one = installed_model_file(root.path(), m, m.file[0]);
  const fs::path two = installed_model_file(root.path(), m, m.file[1]);

  OpenCounter counter;
  auto first = verified_model_paths(root.path(), m);
  ASSERT_TRUE(first.has_value()) << first.error().diagnostic();
  // The paths come back in the order of the model's file list, so a caller can match them up by
  // position.
  EXPECT_EQ(*first, (std::vector<fs::path>{one, two}));
  EXPECT_EQ(counter.opens_of(one), 1u);
  EXPECT_EQ(counter.opens_of(two), 1u);

  // Looking up type and length needs no read permission on the file itself, so the check can still
  // succeed. A test run as root could open the file anyway, which is why the open counts below
  // decide.
  fs::permissions(one, fs::perms::none);
  // The length has to stay the same, or the presence check would refuse the file before the
  // remembered entry comes into play.
  write_text(two, "SECOND FILE");  // same length, other bytes
  counter.reset();
  auto second = verified_model_paths(root.path(), m);
  ASSERT_TRUE(second.has_value()) << second.error().diagnostic();
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(counter.opens_of(one), 0u);
  EXPECT_EQ(counter.opens_of(two), 0u);

  // The same path written with a doubled separator and a "." component is the same entry.
  auto spelt_otherwise = verified_model_paths(root.path() / "." / "", m);
  ASSERT_TRUE(spelt_otherwise.has_value());
  // Counts under the spelling just used, because an open would have been logged with that text and
  // not with the plain path.
  EXPECT_EQ(counter.opens_of(root.path() / "." / "" / "a-model" / "1.0" / "one.bin"), 0u);
}

TEST(ModelFiles, WrongDigestIsDamagedAndNotRemembered) {
  TempFolder root;
  const Model m = model_with("a", {file_for("good.bin", "good"), file_for("mask.onnx", "right")});
  // "wrong" is as long as "right", so the file passes the length check and only the digest gives
  // it away. The error names this file and not the sound one before it.
  install(root.path(), m, {"good", "wrong"});
  const fs::path mask = installed_model_file(root.path(), m, m.file[1]);

  OpenCounter counter;
  auto damaged = verified_model_paths(root.path(), m);
  ASSERT_FALSE(damaged.has_value());
  EXPECT_EQ(damaged.error(), ModelError::damaged("mask.onnx"));
  EXPECT_EQ(damaged.error().message(), "the model file mask.onnx does not match its checksum");

  // Not entered in the set: the next check reads it again, and takes it once it is sound.
  counter.reset();
  EXPECT_FALSE(verified_model_paths(root.path(), m).has_value());
  // One more open shows that the failure itself is not remembered either: each check hashes the
  // file again until it matches.
  EXPECT_EQ(counter.opens_of(mask), 1u);
  write_text(mask, "right");
  EXPECT_TRUE(verified_model_paths(root.path(), m).has_value());
}

TEST(ModelFiles, ReadFailureIsIo) {
  TempFolder root;
  const Model m = model_with("a", {file_for("w.bin", "weights")});
  install(root.path(), m, {"weights"});
  OpenCounter counter;
  // Makes a read fail with EIO after the file was found with the right length. The result must be
  // an Io error with the system's text, not a report of damage.
  counter.faults().arm(FileCall::Read, 1, EIO);
  auto failed = verified_model_paths(root.path(), m);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), ModelError::io("Input/output error"));
  EXPECT_EQ(failed.error().message(), "file: Input/output error");
  // Without this the armed fault could reach the next check, which is meant to read the file
  // normally.
  counter.faults().disarm();
  EXPECT_TRUE(verified_model_paths(root.path(), m).has_value());  // nothing was remembered
}

TEST(ModelFiles, RemovalForgetsTheModelsChecks) {
  TempFolder root;
  // Both models have a file called w.bin, so forgetting by file name alone would also drop the
  // entry of the other model.
  const Model a = model_with("a", {file_for("w.bin", "weights")});
  const Model b = model_with("b", {file_for("w.bin", "other")});
  install(root.path(), a, {"weights"});
  install(root.path(), b, {"other"});
  ASSERT_TRUE(verified_model_paths(root.path(), a).has_value());
  ASSERT_TRUE(verified_model_paths(root.path(), b).has_value());

  ASSERT_TRUE(remove_model_files(root.path(), a.name).has_value());
  EXPECT_FALSE(fs::exists(root.path() / a.name));
  EXPECT_TRUE(fs::exists(root.path() / b.name));
  EXPECT_TRUE(remove_model_files(root.path(), a.name).has_value());  // gone already: success

  // A fresh copy is hashed again: a damaged one is found out.
  install(root.path(), a, {"WEIGHTS"});
  OpenCounter counter;
  auto again = verified_model_paths(root.path(), a);
  ASSERT_FALSE(again.has_value());
  // The new bytes have the old length. Had the entry survived the removal, the check would have
  // accepted them without opening the file.
  EXPECT_EQ(again.error(), ModelError::damaged("w.bin"));
  // The other model keeps its entry.
  EXPECT_TRUE(verified_model_paths(root.path(), b).has_value());
  EXPECT_EQ(counter.opens_of(installed_model_file(root.path(), b, b.file[0])), 0u);

  // A name that is not one path component is refused before anything is removed.
  for (const char* name : {"", ".", "..", "a/b"}) {
    SCOPED_TRACE(name);
    // The root passed here is the folder of model b, so "" and "." would mean that folder and ".."
    // the one above it. If a refusal came too late, b's file would be gone, which the last line of
    // the test checks.
    auto refused = remove_model_files(root.path() / b.name, name);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ModelError::Kind::Io);
  }
  EXPECT_TRUE(fs::exists(installed_model_file(root.path(), b, b.file[0])));
}

TEST(ModelFiles, RememberedDownloadIsNotHashed) {
  TempFolder root;
  const Model m = model_with("a", {file_for("w.bin", "weights")});
  install(root.path(), m, {"weights"});
  // Recorded under an untidy spelling on purpose. The check below builds the plain path and must
  // still find the entry, so both have to be brought to one form.
  remember_verified_model_file(root.path() / "a-model//1.0/./w.bin", m.file[0].sha256);
  OpenCounter counter;
  EXPECT_TRUE(verified_model_paths(root.path(), m).has_value());
  EXPECT_EQ(counter.opens_of(installed_model_file(root.path(), m, m.file[0])), 0u);
}

// The runtime file the manifest describes is the library the tests unpacked.
TEST(ModelFiles, BuiltInRuntimeMatchesTheUnpackedLibrary) {
  const char* library = std::getenv("ORT_DYLIB_PATH");
  if (!library || !fs::is_regular_file(library)) {
    ZV_REQUIRE_TOOLS(false,
                     "the ONNX Runtime library is not unpacked (scripts/install-deps.sh does it)");
  }
  const Model* runtime = nullptr;
  for (const Model& m : model_manifest().model) {
    if (m.kind == ModelKind::Runtime) runtime = &m;
  }
  ASSERT_NE(runtime, nullptr);
  TempFolder root;
  const auto files = model_files_for_platform(*runtime);
  ASSERT_EQ(files.size(), 1u);
  const fs::path path = installed_model_file(root.path(), *runtime, *files[0]);
  fs::create_directories(path.parent_path());
  // A link saves copying a library of some 45 MB and works because presence and hashing follow
  // links. The path returned is that of the link, not of its target.
  fs::create_symlink(library, path);
  auto verified = verified_model_paths(root.path(), *runtime);
  ASSERT_TRUE(verified.has_value()) << verified.error().diagnostic();
  EXPECT_EQ(verified->front(), path);
}

TEST(ModelFiles, LineSets) {
  // A line feed ends a line and does not start another, so "a\n" yields one line and "" none,
  // while an empty line in the middle counts as "". Text after the last line feed is still a line.
  const std::vector<std::pair<std::string, std::set<std::string>>> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\r", {"a\r"}},  // only a carriage return before a line feed is dropped
      {"x/1\nx/1\n", {"x/1"}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // The set starts with an entry to show that collect_line_set adds to what is there and does
    // not clear it.
    std::unordered_set<std::string> lines = {"kept"};
    collect_line_set(text, lines);
    // Copied into ordered sets so that a failure prints its lines in a steady order.
    std::set<std::string> want = expected;
    want.insert("kept");
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), want);
  }
}

TEST(ModelFiles, WalkVisitsTheEntriesOfEachFolderInside) {
  TempFolder root;
  fs::create_directories(root / "people/1.0");
  fs::create_directories(root / "people/0.9");
  fs::create_directories(root / "subject/2");
  write_text(root / "loose.txt", "x");          // a file at the top: not a folder to list
  write_text(root / "subject/notes.txt", "x");  // a file inside a folder: an entry
  TempFolder outside;
  fs::create_directories(outside / "hidden");
  fs::create_directory_symlink(outside.path(), root / "link");  // never followed

  // A set, because the order in which a folder lists its entries is not fixed. Only the second
  // level is expected: "people" itself is not reported, and following the link would add
  // "link/hidden".
  std::set<std::string> seen;
  walk_model_folders(root.path(), [&](const fs::directory_entry& e) {
    seen.insert(fs::relative(e.path(), root.path()).string());
  });
  EXPECT_EQ(seen,
            (std::set<std::string>{"people/1.0", "people/0.9", "subject/2", "subject/notes.txt"}));
  bool any = false;
  // A missing top folder counts as an empty one: the callback is not called, and no exception
  // leaves the walk.
  walk_model_folders(root / "missing", [&](const fs::directory_entry&) { any = true; });
  EXPECT_FALSE(any);
}

TEST(ModelFiles, FileAge) {
  TempFolder root;
  const fs::path path = root / "f";
  write_text(path, "x");
  auto age = file_age(path);
  ASSERT_TRUE(age.has_value());
  EXPECT_LT(*age, std::chrono::minutes(1));

  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(48));
  age = file_age(path);
  ASSERT_TRUE(age.has_value());
  EXPECT_GE(*age, std::chrono::hours(48));
  // The upper bound leaves an hour for the time that passes between setting the file's time and
  // reading its age.
  EXPECT_LT(*age, std::chrono::hours(49));

  fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::hours(1));
  // A time in the future has no age. Returning nothing keeps a caller from working with a negative
  // duration, and a missing file is answered the same way.
  EXPECT_EQ(file_age(path), std::nullopt);
  EXPECT_EQ(file_age(root / "missing"), std::nullopt);
}

}  // namespace
}  // namespace doc::models
