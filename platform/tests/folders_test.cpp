/*
 * Checks how the data, config, home and pictures folders follow from environment variables, the
 * password database and user-dirs.dirs. The fixture puts HOME inside a temporary folder and clears
 * both XDG variables, so each test starts from the defaults and sets what it needs. Several tests
 * change a variable or the file and ask again within one process, so an answer kept from an
 * earlier call would fail them.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "base/tests/temp_folder.h"

namespace platform {
namespace {

using base::testing::TempFolder;
using base::testing::write_text;

// Each test runs in its own process, so the environment is theirs to change.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    // Home lies one level below `dir`, so dir / "data" and dir / "cfg" are outside it and cannot
    // be mistaken for a default below home.
    home = dir / "home";
    std::filesystem::create_directories(home / ".config");
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
  }

  TempFolder dir;
  std::filesystem::path home;
};

TEST_F(Folders, DataFolderFollowsXdgDataHome) {
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  EXPECT_EQ(data_home(), dir / "data");
  EXPECT_EQ(data_folder("org.zorv.photo"), dir / "data" / "org.zorv.photo");
}

TEST_F(Folders, DataFolderDefaultsBelowHome) {
  EXPECT_EQ(data_folder("org.zorv.photo"), home / ".local" / "share" / "org.zorv.photo");
  // An empty or relative XDG_DATA_HOME is to be ignored.
  for (const char* value : {"", "relative/data"}) {
    SCOPED_TRACE(value);
    ::setenv("XDG_DATA_HOME", value, 1);
    EXPECT_EQ(data_folder("org.zorv.photo"), home / ".local" / "share" / "org.zorv.photo");
  }
}

TEST_F(Folders, ConfigHomeFollowsAnAbsoluteXdgConfigHomeOnly) {
  EXPECT_EQ(config_home(), home / ".config");
  for (const char* value : {"", "relative/config"}) {
    SCOPED_TRACE(value);
    ::setenv("XDG_CONFIG_HOME", value, 1);
    EXPECT_EQ(config_home(), home / ".config");
  }
  ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
  EXPECT_EQ(config_home(), dir / "cfg");
}

TEST_F(Folders, DataFolderRefusesIdsThatAreNotOneName) {
  // "/abs" matters because joining an absolute path with operator/ drops the left side, which
  // would lead out of the data folder altogether.
  for (std::string_view id : {"", ".", "..", "a/b", "../up", "/abs"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(data_folder(id), std::nullopt);
  }
  // The explicit length keeps the NUL inside the view; built from the bare literal it would end at
  // "a", which is one plain name.
  EXPECT_EQ(data_folder(std::string_view("a\0b", 3)), std::nullopt);
}

TEST_F(Folders, HomeWithoutUsableHomeVariableComesFromPasswordDatabase) {
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  // Empty and relative values count as no HOME at all, so they give the same folder as the unset
  // variable below.
  for (const char* value : {"", "not/absolute"}) {
    ::setenv("HOME", value, 1);
    EXPECT_EQ(home_folder(), std::filesystem::path(entry->pw_dir));
  }
  ::unsetenv("HOME");
  EXPECT_EQ(home_folder(), std::filesystem::path(entry->pw_dir));
}

TEST_F(Folders, PicturesFromUserDirsFile) {
  std::filesystem::copy_file(std::filesystem::path(ZV_TEST_DIR) / "data" / "user-dirs.dirs",
                             home / ".config" / "user-dirs.dirs");
  EXPECT_EQ(pictures_folder(), home / "Bilder");

  // XDG_CONFIG_HOME moves the file.
  std::filesystem::create_directories(dir / "cfg");
  // The first file is still in home / ".config", so this result shows that only the moved one
  // counts.
  write_text(dir / "cfg" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/photos\"\n");
  ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
  EXPECT_EQ(pictures_folder(), std::filesystem::path("/srv/photos"));
}

TEST_F(Folders, PicturesLineForms) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // relative to home unless absolute; "" means the fallback
  };
  // In the file, the escapes case reads \" for each inner quote, and the backslash must go: the
  // folder is My "Pics" below home. A later line replaces an earlier one only if it is usable, so
  // A then B gives B, but A then an unquoted B keeps A. The last case has a valid line after 70000
  // filler bytes and still expects the fallback.
  const Case cases[] = {
      {"absolute", "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
      {"blanks and escapes", "  XDG_PICTURES_DIR = \"$HOME/My \\\"Pics\\\"\"\n", "My \"Pics\""},
      {"trailing slashes", "XDG_PICTURES_DIR=\"$HOME/Pictures/2024//\"", "Pictures/2024"},
      {"home itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", "."},
      {"later line wins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "B"},
      {"unusable later line", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=B\n", "A"},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/Bilder\n", ""},
      {"relative", "XDG_PICTURES_DIR=\"Bilder\"\n", ""},
      {"other variable", "XDG_PICTURES_DIR=\"$HOMEDIR/x\"\n", ""},
      {"longer key", "XDG_PICTURES_DIRS=\"/x\"\n", ""},
      {"comment", "# XDG_PICTURES_DIR=\"/x\"\n", ""},
      {"unterminated", "XDG_PICTURES_DIR=\"/x\n", ""},
      {"empty file", "", ""},
      {"too large", std::string(70000, '#') + "\nXDG_PICTURES_DIR=\"/x\"\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(home / ".config" / "user-dirs.dirs", c.text);
    // "." needs its own branch because paths compare by their elements: home / "." is not equal to
    // home, though both lead to the same folder.
    std::filesystem::path expected = c.expected.empty()     ? home / "Pictures"
                                     : c.expected == "."    ? home
                                     : c.expected[0] == '/' ? std::filesystem::path(c.expected)
                                                            : home / c.expected;
    EXPECT_EQ(pictures_folder(), expected);
  }
  std::filesystem::remove(home / ".config" / "user-dirs.dirs");
  EXPECT_EQ(pictures_folder(), home / "Pictures");
}

}  // namespace
}  // namespace platform
