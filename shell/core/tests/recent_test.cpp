/*
 * Checks the list of recent files in memory and on disk. add_recent_path works on a plain vector,
 * which shows order, merging and limits; save_recent_files writes recent.json into the test's own
 * data folder, where it is compared as text and through jq.
 */
#include "shell/core/recent.h"

#include "base/tests/run_tool.h"
#include "shell/core/tests/shell_fixture.h"

namespace shell {
namespace {

using testing::read_file;
namespace fs = std::filesystem;

class Recent : public testing::DataHome {};

TEST_F(Recent, AFileAndALinkToItAreOneEntryAtTheHead) {
  // Entries for existing files hold resolved paths, so the expected ones must start from a folder
  // without links in it.
  const fs::path folder = fs::canonical(home());
  std::ofstream(folder / "a.jpg") << "a";
  std::ofstream(folder / "b.jpg") << "b";
  fs::create_directory(folder / "sub");
  fs::create_symlink(folder / "a.jpg", folder / "link.jpg");
  std::vector<fs::path> list;
  add_recent_path(list, folder / "a.jpg", 10);
  add_recent_path(list, folder / "b.jpg", 10);
  add_recent_path(list, folder / "link.jpg", 10);
  add_recent_path(list, folder / "sub" / ".." / "b.jpg", 10);
  // The list grows as a, then b a. The link resolves to a.jpg and moves it up: a b. The path
  // through sub/.. is b.jpg again: b a.
  EXPECT_EQ(list, (std::vector<fs::path>{folder / "b.jpg", folder / "a.jpg"}));
  // A missing file stays as given.
  add_recent_path(list, "gone/x.jpg", 10);
  EXPECT_EQ(list.front(), fs::path("gone/x.jpg"));
}

TEST_F(Recent, LimitsKeepTheNewest) {
  struct Case {
    std::uint64_t limit;
    std::size_t kept;
  };
  // A limit of 100 still keeps 20 entries, so 20 is the cap; a limit of 0 empties the list.
  for (const Case c : {Case{5, 5}, Case{20, 20}, Case{100, 20}, Case{0, 0}}) {
    std::vector<fs::path> list;
    for (int i = 0; i < 30; ++i) add_recent_path(list, "/none/" + std::to_string(i), c.limit);
    ASSERT_EQ(list.size(), c.kept) << c.limit;
    if (c.kept > 0) {
      EXPECT_EQ(list.front(), fs::path("/none/29"));
      // With 5 kept out of 0 to 29, the list runs from 29 down to 30 - 5 = 25.
      EXPECT_EQ(list.back(), fs::path("/none/" + std::to_string(30 - c.kept)));
    }
  }
}

TEST_F(Recent, SavedFileReadsBackThroughJq) {
  const std::vector<fs::path> paths{"/photos/a \"b\".jpg", "/photos/back\\slash.jpg", "/ü.jpg"};
  ASSERT_TRUE(save_recent_files(paths, data()));
  const auto file = data() / "recent.json";
  auto jq = base::testing::run_tool({"jq", "-r", ".paths[]", file.string()});
  ASSERT_TRUE(jq);
  EXPECT_EQ(*jq, "/photos/a \"b\".jpg\n/photos/back\\slash.jpg\n/ü.jpg\n");
  EXPECT_EQ(read_file(file).substr(0, 25), "{\n  \"paths\": [\n    \"/phot");

  ASSERT_TRUE(save_recent_files({}, data()));
  EXPECT_EQ(read_file(file), "{\n  \"paths\": []\n}");
  auto keys = base::testing::run_tool({"jq", "-c", "keys_unsorted", file.string()});
  ASSERT_TRUE(keys);
  EXPECT_EQ(*keys, "[\"paths\"]\n");
}

TEST_F(Recent, InvalidUtf8FailsAndKeepsTheOldFile) {
  ASSERT_TRUE(save_recent_files({"/ok.jpg"}, data()));
  // The bad path follows a good one, so a writer that stored entries as it went would leave half a
  // list behind.
  auto saved = save_recent_files({"/ok.jpg", std::string("/bad\xff.jpg")}, data());
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().message(), "path contains invalid UTF-8 characters");
  EXPECT_EQ(read_file(data() / "recent.json"), "{\n  \"paths\": [\n    \"/ok.jpg\"\n  ]\n}");
  EXPECT_EQ(base::testing::list_names(data()), std::set<std::string>{"recent.json"});
}

}  // namespace
}  // namespace shell
