/*
 * Runs lists of URLs through paths_from_file_urls and compares the resulting paths.
 */
#include "shell/core/file_urls.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(FileUrls, Table) {
  struct Case {
    std::vector<std::string_view> urls;
    std::vector<std::string> paths;
  };
  // Broken escapes stay as text and invalid UTF-8 becomes U+FFFD. The scheme must be lower case,
  // while the host may be empty or localhost in either case; other URLs are dropped.
  const Case cases[] = {
      {{"file://"}, {""}},
      {{"file:///home/a%20b.jpg"}, {"/home/a b.jpg"}},
      {{"file:///a%2"}, {"/a%2"}},
      {{"file:///a%zz%41"}, {"/a%zzA"}},
      {{"file:///%C3%A9%ff"}, {"/é\uFFFD"}},
      {{"FILE:///a", "http://x/y", "File:///b"}, {}},
      {{}, {}},
      {{"file://localhost/x", "file://LocalHost/y"}, {"/x", "/y"}},
      {{"file://server/share/x", "file://x"}, {}},
      {{"file:///C:/Photos/a.jpg", "file:///b"}, {"/C:/Photos/a.jpg", "/b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(paths_from_file_urls(c.urls), c.paths);
}

}  // namespace
}  // namespace shell
