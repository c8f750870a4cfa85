/*
 * Checks how the JSON files of a data folder become the start-up values. Some tests write
 * recent.json, preferences.json and window.json into a temporary folder and read them through
 * load_startup_documents, while the table tests hand text straight to read_recent_files and
 * read_window_state. Those two readers answer nullopt for text they refuse, which
 * load_startup_documents turns into an empty list for recent files. A refused document must not
 * spoil the other two.
 */
#include "app/startup_documents.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "base/tests/temp_folder.h"

namespace photo_app {
namespace {

namespace fs = std::filesystem;
using base::testing::TempFolder;
using base::testing::write_text;

std::vector<fs::path> paths(std::initializer_list<const char*> list) {
  return {list.begin(), list.end()};
}

TEST(RecentFiles, TheFilesOrderWithoutRepeatsAndAtMostTwenty) {
  TempFolder data;
  write_text(data / "recent.json",
             R"({"paths": ["/nowhere/a.jpg", "/nowhere/b.jpg", "/nowhere/a.jpg"]})");
  // The second a.jpg is dropped and the first keeps its place. Neither file exists, so a missing
  // file stays in the list as it was written.
  EXPECT_EQ(load_startup_documents(data.path()).recent,
            paths({"/nowhere/a.jpg", "/nowhere/b.jpg"}));

  // The text grows to 25 numbered paths, with a comma before each but the first. Entries 21 to 25
  // must be cut from the end.
  std::string many = R"({"paths": [)";
  std::vector<fs::path> first20;
  for (int i = 1; i <= 25; ++i) {
    many += fmt::format("{}\"/nowhere/{}.jpg\"", i > 1 ? "," : "", i);
    if (i <= 20) first20.push_back(fmt::format("/nowhere/{}.jpg", i));
  }
  write_text(data / "recent.json", many + "]}");
  EXPECT_EQ(load_startup_documents(data.path()).recent, first20);

  // A file that exists is kept in its canonical form.
  write_text(data / "real.jpg", "x");
  // This is the bare array form of the document, and the "." inside the path has to vanish. The
  // comparison also needs the temporary folder's own path to be canonical.
  write_text(data / "recent.json",
             fmt::format(R"([["{}"]])", (data.path() / "." / "real.jpg").string()));
  EXPECT_EQ(load_startup_documents(data.path()).recent, std::vector<fs::path>{data / "real.jpg"});
}

TEST(RecentFiles, ShapesThatGiveNoList) {
  struct Case {
    std::string text;
    std::optional<std::vector<fs::path>> expected;
  };
  // An empty list is a valid answer and differs from nullopt. An extra key is passed over, however
  // deep its value, but a repeated key, one item that is not a string, or text after the document
  // refuses the whole.
  const std::vector<Case> cases{
      {R"({"paths": []})", std::vector<fs::path>{}},
      {R"({"paths": [], "window": {"x": [1, {"y": null}]}})", std::vector<fs::path>{}},
      {R"([["/a"]])", paths({"/a"})},
      {"{}", std::nullopt},
      {R"({"paths": ["/a"], "paths": []})", std::nullopt},
      {R"({"paths": ["/a", 3]})", std::nullopt},
      {R"({"paths": "/a"})", std::nullopt},
      {R"({"paths": []} [])", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_recent_files(c.text), c.expected);
  }
}

TEST(WindowStateFile, KeptOnlyWithinItsBounds) {
  struct Case {
    std::string text;
    std::optional<WindowState> expected;
  };
  // The bounds are inclusive: 600 by 440 and 20000 by 20000 pass, while 599, 439.9 and 20001 do
  // not. The array form gives x, y, width, height and maximized in that order, and all five are
  // required.
  const std::vector<Case> cases{
      {R"({"x": 10, "y": -20.5, "width": 600, "height": 440, "maximized": false})",
       WindowState{10, -20.5f, 600, 440, false}},
      {R"({"x": 10, "y": 0, "width": 599, "height": 440, "maximized": false})", std::nullopt},
      {R"({"x": 10, "y": 0, "width": 600, "height": 439.9, "maximized": false})", std::nullopt},
      {R"({"x": 0, "y": 0, "width": 20000, "height": 20000, "maximized": true})",
       WindowState{0, 0, 20000, 20000, true}},
      {R"({"x": 0, "y": 0, "width": 20001, "height": 800, "maximized": true})", std::nullopt},
      // Beyond the 32-bit float range a coordinate is infinite: not a place on any screen.
      {R"({"x": 1e39, "y": 0, "width": 800, "height": 600, "maximized": false})", std::nullopt},
      {R"({"x": 0, "y": 0, "width": 800, "height": 600})", std::nullopt},
      {R"({"x": 0, "x": 0, "y": 0, "width": 800, "height": 600, "maximized": false})",
       std::nullopt},
      {R"({"x": "0", "y": 0, "width": 800, "height": 600, "maximized": false})", std::nullopt},
      {R"([1, 2, 800, 600, true])", WindowState{1, 2, 800, 600, true}},
      {R"([1, 2, 800, 600])", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_window_state(c.text), c.expected);
  }
}

TEST(StartupDocuments, EachDocumentFallsBackOnItsOwn) {
  const StartupDocuments none = load_startup_documents(std::nullopt);
  EXPECT_TRUE(none.recent.empty());
  EXPECT_TRUE(none.preferences == Preferences{});
  EXPECT_EQ(none.preferences.on_launch, shell::kOnLaunchLastDocument);
  EXPECT_FALSE(none.window);

  TempFolder data;
  // The broken list costs only itself: the thumbnail size and the window written beside it must
  // still arrive.
  write_text(data / "recent.json", "{");
  write_text(data / "preferences.json", R"({"thumb_size": 250})");
  write_text(data / "window.json", R"([0, 0, 900, 700, false])");
  const StartupDocuments docs = load_startup_documents(data.path());
  EXPECT_TRUE(docs.recent.empty());
  EXPECT_EQ(docs.preferences.thumb_size, 250u);
  EXPECT_EQ(docs.window, (WindowState{0, 0, 900, 700, false}));
}

}  // namespace
}  // namespace photo_app
