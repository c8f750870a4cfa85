/*
 * Checks URI recognition and encoding, launching through xdg-open, and the recently-used list.
 * Launch tests share a fixture that puts a logging script first on PATH and hides the session bus,
 * so what would have been opened is read back from the log. The recent-list tests need no fixture:
 * they pass their own list file and compare its text.
 */
#include "platform/desktop.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/tests/temp_folder.h"

namespace platform {
namespace {

using base::testing::TempFolder;
using base::testing::write_text;

// A file that cannot be opened reads as "", so a missing log or list fails the comparison that
// follows.
std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Desktop, UriSchemesAndFileUris) {
  for (const char* good :
       {"https://example.org", "mailto:a@b.c", "file:///tmp/x", "x-scheme+1.2:rest"}) {
    EXPECT_TRUE(has_uri_scheme(good)) << good;
  }
  for (const char* bad :
       {"", "--help", "-x:y", "1http://x", "/tmp/a:b", "no scheme here", ":x", "ht tp://x"}) {
    EXPECT_FALSE(has_uri_scheme(bad)) << bad;
  }
  struct Case {
    const char* path;
    const char* uri;
  };
  // Encoding works on bytes, not characters: the two-byte letter C3 A9 becomes "%C3%A9". A literal
  // "%" becomes "%25", so text that already looks encoded is not mistaken for an escape.
  const Case cases[] = {{"/home/a b/x.jpg", "file:///home/a%20b/x.jpg"},
                        {"/p/100%#?.png", "file:///p/100%25%23%3F.png"},
                        {"/p/\xC3\xA9t\xC3\xA9~_-.tif", "file:///p/%C3%A9t%C3%A9~_-.tif"},
                        {"/", "file:///"}};
  for (const Case& c : cases) EXPECT_EQ(file_uri(c.path), c.uri) << c.path;
  EXPECT_EQ(file_uri("relative/x.jpg"), std::nullopt);
}

// A stand-in `xdg-open` on PATH that writes its arguments to a log, and a desktop whose
// GIO knows no programs, so that nothing real is launched.
class Launching : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "share");
    // Each run appends the argument count, then one line per argument, so one launch with one URI
    // logs "1", then the URI. ZV_OPEN_STATUS sets the exit status, 0 when unset.
    write_text(dir / "bin" / "xdg-open",
               "#!/bin/sh\n"
               "printf '%s\\n' \"$#\" \"$@\" >> \"$ZV_OPEN_LOG\"\n"
               "exit \"${ZV_OPEN_STATUS:-0}\"\n");
    ::chmod((dir / "bin" / "xdg-open").c_str(), 0755);
    // The log is not created here, so its mere existence shows that the script ran.
    log = dir / "open.log";
    ::setenv("ZV_OPEN_LOG", log.c_str(), 1);
    ::unsetenv("ZV_OPEN_STATUS");
    ::setenv("PATH", ((dir / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir / "share").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (dir / "config").c_str(), 1);
    ::setenv("GIO_USE_VFS", "local", 1);
    // No session bus: the file manager cannot be asked.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  }

  TempFolder dir;
  std::filesystem::path log;
};

TEST_F(Launching, XdgOpenGetsTheUriAsItsOnlyArgumentWithoutAShell) {
  // Passed through a shell, this text would be split at the space and ";", and the touch would
  // create `pwned`. The log must instead show one argument, unchanged byte for byte.
  const std::string pwned = (dir / "pwned").string();
  const std::string uri = "https://example.org/a b;$(touch " + pwned + ")&c='d'";
  ASSERT_TRUE(open_uri_with_xdg_open(uri));
  EXPECT_EQ(read_text(log), "1\n" + uri + "\n");
  EXPECT_FALSE(std::filesystem::exists(pwned));

  ::setenv("ZV_OPEN_STATUS", "4", 1);
  auto failed = open_uri_with_xdg_open("https://example.org");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, DesktopErrorKind::LaunchFailed);

  ::setenv("PATH", (dir / "share").c_str(), 1);
  // This folder holds no xdg-open, so the program cannot be found; the case above found it but got
  // exit status 4. Both must come back as errors.
  EXPECT_FALSE(open_uri_with_xdg_open("https://example.org"));
}

TEST_F(Launching, TextsWithoutASchemeAreNeverLaunched) {
  for (const char* bad : {"--help", "-v", "plain words", ""}) {
    auto r = open_uri(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().kind, DesktopErrorKind::InvalidUri);
  }
  EXPECT_FALSE(open_path("relative/file.jpg"));
  // Checked after all the refused inputs, so a launch by one of them would show here.
  EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(Launching, WithoutAHandlerOrAFileManagerTheFolderOpensThroughXdgOpen) {
  ASSERT_TRUE(open_uri("https://example.org/help"));
  std::filesystem::create_directories(dir / "photos");
  write_text(dir / "photos" / "a b.jpg", "x");
  ASSERT_TRUE(reveal_path(dir / "photos" / "a b.jpg"));
  // The log holds both launches in order. The second names the folder "photos", not "a b.jpg",
  // because without a file manager to select the file its parent is opened.
  EXPECT_EQ(read_text(log), "1\nhttps://example.org/help\n1\n" + *file_uri(dir / "photos") + "\n");
}

TEST(RecentDocuments, AddingCountsVisitsAndKeepsOtherEntries) {
  TempFolder dir;
  const auto list = dir / "share" / "recently-used.xbel";
  const auto a = dir / "a photo.jpg", b = dir / "b.png";
  // The "share" folder does not exist yet, so the first call must create it along with the list.
  ASSERT_TRUE(add_recent_document_to(list, a, "zorv-vantorra", "zorv-vantorra %u"));
  ASSERT_TRUE(add_recent_document_to(list, b, "other-app", "other-app %u"));
  // The same file and application as the first call, with another entry added in between. The
  // visit must raise the existing count from 1 to 2: still one bookmark for `a` and one
  // application entry, and `b` with its "other-app" must survive the rewrite.
  ASSERT_TRUE(add_recent_document_to(list, a, "zorv-vantorra", "zorv-vantorra %u"));
  const std::string text = read_text(list);
  EXPECT_EQ(count_of(text, "href=\"" + *file_uri(a) + "\""), 1u);
  EXPECT_EQ(count_of(text, "href=\"" + *file_uri(b) + "\""), 1u);
  EXPECT_EQ(count_of(text, "name=\"zorv-vantorra\""), 1u);
  EXPECT_NE(text.find("count=\"2\""), std::string::npos);
  EXPECT_NE(text.find("image/jpeg"), std::string::npos);
  EXPECT_NE(text.find("name=\"other-app\""), std::string::npos);
}

TEST(RecentDocuments, AListThatDoesNotParseIsLeftAlone) {
  TempFolder dir;
  const auto list = dir / "recently-used.xbel";
  // The text stops in the middle of an attribute, so it cannot parse. Comparing the whole file
  // afterwards shows that the failed call did not replace the user's list with a fresh one.
  write_text(list, "<xbel version=\"1.0\"><bookmark href=");
  auto r = add_recent_document_to(list, dir / "a.jpg", "zorv-vantorra", "zorv-vantorra %u");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, DesktopErrorKind::RecentList);
  EXPECT_EQ(read_text(list), "<xbel version=\"1.0\"><bookmark href=");
  EXPECT_FALSE(add_recent_document_to(list, "relative.jpg", "zorv-vantorra", "zorv-vantorra %u"));
}

}  // namespace
}  // namespace platform
