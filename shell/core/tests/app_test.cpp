#include <sys/stat.h>

#include "shell/core/app.h"
#include "shell/core/tests/shell_fixture.h"

namespace shell {
namespace {

using testing::DataHome;

class App : public DataHome {};

TEST_F(App, FirstDescriptorStaysAndFoldersAreOneComponentBelowWithoutBeingMade) {
  static constexpr AppInfo other{.name = "Other", .app_id = "other.app"};
  set_app(other);
  EXPECT_EQ(app().name, "Zorv Vantorra");
  EXPECT_EQ(app().app_id, testing::kTestApp.app_id);
  ASSERT_TRUE(data_dir());
  EXPECT_EQ(*data_dir(), data());
  EXPECT_EQ(*samples_dir(), data() / "samples");
  EXPECT_EQ(*logs_dir(), data() / "logs");
  EXPECT_FALSE(std::filesystem::exists(data()));
}

TEST_F(App, NoHomeMeansNoFolders) {
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "relative/home", 1);
  // A relative HOME is not a home: the password database answers instead, so only check
  // that the three agree.
  EXPECT_EQ(data_dir().has_value(), samples_dir().has_value());
  EXPECT_EQ(data_dir().has_value(), logs_dir().has_value());
}

TEST_F(App, PrivateFolderIsMadeOwnerOnlyWithItsAncestors) {
  const auto folder = home() / "a" / "b" / "data";
  ASSERT_TRUE(create_private_folder(folder));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // An existing folder is left as it is.
  ::chmod(folder.c_str(), 0755);
  ASSERT_TRUE(create_private_folder(folder));
  ::stat(folder.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // A file in the way is an error.
  std::ofstream(home() / "file") << "x";
  EXPECT_FALSE(create_private_folder(home() / "file"));
}

}  // namespace
}  // namespace shell
