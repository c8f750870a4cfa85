/*
 * Checks how write_sample puts a bundled sample into a folder and picks a name that is still free.
 * A sample without companions becomes a single file, numbered when the name is taken; one with
 * companions gets a numbered folder that holds them all. Failures come back as errors with fixed
 * texts.
 */
#include "shell/core/samples.h"

#include "shell/core/tests/shell_fixture.h"

namespace shell {
namespace {

using testing::read_file;
namespace fs = std::filesystem;

constexpr std::uint8_t kBytes[] = {'J', 'P', 'G'};
constexpr std::uint8_t kSide[] = {'x', 'm', 'p'};

class Samples : public testing::DataHome {};

TEST_F(Samples, EachChoiceGetsTheNextFreeName) {
  struct Case {
    std::string_view file;
    std::vector<std::string> names;
  };
  // The folder part of a name is dropped. The number goes before the last extension, as in "a.b
  // 2.tar", and a leading dot starts no extension, as in ".hidden 2".
  const Case cases[] = {
      {"photos/X.jpg", {"X.jpg", "X 2.jpg", "X 3.jpg"}},
      {"Notes", {"Notes", "Notes 2", "Notes 3"}},
      {".hidden", {".hidden", ".hidden 2", ".hidden 3"}},
      {"a.b.tar", {"a.b.tar", "a.b 2.tar", "a.b 3.tar"}},
  };
  for (const Case& c : cases) {
    // The first character picks the folder, so that cases do not use up each other's names. For
    // ".hidden" that is ".", the samples folder itself.
    const fs::path folder = home() / "samples" / std::string(c.file).substr(0, 1);
    const SampleInfo sample{.key = "x", .file = {c.file, kBytes}};
    for (const auto& name : c.names) {
      auto path = write_sample(sample, folder);
      ASSERT_TRUE(path) << path.error().message();
      EXPECT_EQ(*path, folder / name);
      EXPECT_EQ(read_file(*path), "JPG");
    }
  }
}

TEST_F(Samples, AfterTheLastNumberNoFreeName) {
  const fs::path folder = home() / "full";
  fs::create_directories(folder);
  std::ofstream(folder / "X.jpg");
  // With X.jpg this takes the plain name and the numbers 2 to 999, so the search has to give up
  // rather than go on to 1000.
  for (int i = 2; i <= 999; ++i) std::ofstream(folder / ("X " + std::to_string(i) + ".jpg"));
  auto path = write_sample({.file = {"X.jpg", kBytes}}, folder);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().message(), "no free name for the sample");
  EXPECT_FALSE(fs::exists(folder / "X 1000.jpg"));
}

TEST_F(Samples, CompanionsGoIntoAFolderOfTheirOwn) {
  const fs::path folder = home() / "samples";
  const SampleInfo sample{.file = {"Lake.jpg", kBytes},
                          .companions = {{"sub/Lake.xmp", kSide}, {"B.jpg", kBytes}}};
  // The second write of the same sample must open "Lake 2" and not add to the first folder.
  for (const char* own : {"Lake", "Lake 2"}) {
    auto path = write_sample(sample, folder);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, folder / own / "Lake.jpg");
    EXPECT_EQ(base::testing::list_names(folder / own),
              (std::set<std::string>{"B.jpg", "Lake.jpg", "Lake.xmp"}));
    EXPECT_EQ(read_file(folder / own / "Lake.xmp"), "xmp");
  }
}

TEST_F(Samples, ErrorTexts) {
  EXPECT_EQ(write_sample({.file = {""}}, home()).error().message(), "a sample needs a file name");
  // A path that ends in a slash has an empty last part, so it counts as no name.
  EXPECT_EQ(write_sample({.file = {"dir/"}}, home()).error().message(),
            "a sample needs a file name");
  EXPECT_EQ(
      write_sample({.file = {"A.jpg"}, .companions = {{"..", kSide}}}, home()).error().message(),
      "a companion needs a file name");
  // A regular file stands where a folder is needed, so the folder cannot be made and the system's
  // error comes through.
  std::ofstream(home() / "file") << "x";
  auto blocked = write_sample({.file = {"A.jpg"}}, home() / "file" / "in");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().kind, base::IoErrorKind::System);
}

}  // namespace
}  // namespace shell
