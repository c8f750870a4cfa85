/*
 * Checks the application's icons from lookup to pixels: exact paths, the sorted listing, each
 * document on disk under outside tools, and each icon drawn in a test window. The documents come
 * from app_asset_source(), while served_icon_names() gives bare names, which the tests wrap as
 * "icons/<name>.svg" to load them. The outside check hands its files to a Python script through a
 * temporary folder and takes the exit status as the verdict. The window check counts dark pixels
 * in a screenshot, cell by cell.
 */
#include "app/assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "gui/div.h"
#include "gui/tests/tree_view.h"
#include "gui/widgets/init.h"

namespace photo_app {
namespace {

TEST(AppAssets, LoadAnswersExactIconPathsOnly) {
  const auto assets = app_asset_source();
  struct Case {
    const char* path;
    bool served;
  };
  // The refused paths each break one thing: letter case, the extension, a leading slash, an empty
  // name, a subfolder or the missing folder. None may be quietly corrected to a served icon.
  for (const Case& c : {Case{"icons/aperture.svg", true}, Case{"icons/bot.svg", true},
                        Case{"icons/lock-keyhole.svg", true}, Case{"icons/settings-2.svg", true},
                        Case{"icons/Aperture.svg", false}, Case{"icons/aperture", false},
                        Case{"/icons/aperture.svg", false}, Case{"", false},
                        Case{"icons/.svg", false}, Case{"icons/x.svg.svg", false},
                        Case{"icons/sub/aperture.svg", false}, Case{"aperture.svg", false}}) {
    SCOPED_TRACE(c.path);
    const auto doc = assets->load(c.path);
    EXPECT_EQ(doc.has_value(), c.served);
    if (doc) {
      EXPECT_NE(doc->find("viewBox=\"0 0 24 24\""), std::string::npos);
    }
  }
}

TEST(AppAssets, ListIsSortedEachEntryOnce) {
  const auto assets = app_asset_source();
  // The argument is a plain text prefix, not a folder: "icons/lock" matches all three names that
  // begin with it.
  EXPECT_EQ(assets->list("icons/lock"),
            (std::vector<std::string>{"icons/lock-keyhole.svg", "icons/lock-open.svg",
                                      "icons/lock.svg"}));
  EXPECT_TRUE(assets->list("icons/zz").empty());
  EXPECT_TRUE(assets->list("nothing/").empty());
  const std::vector<std::string> all = assets->list("");
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  // Comparing neighbours finds every duplicate only in a sorted list, so this relies on the check
  // before it.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  // The application's entries join the component library's list.
  for (const char* entry :
       {"icons/key-round.svg", "icons/list-ordered.svg", "icons/chevron-up.svg"}) {
    EXPECT_NE(std::find(all.begin(), all.end(), entry), all.end()) << entry;
  }
}

// Every served document, written out and checked by Python's XML parser and rsvg-convert.
TEST(AppAssets, EveryServedIconParsesHasTheSharedRootAndRendersWithInk) {
  const auto assets = app_asset_source();
  base::testing::TempFolder folder;
  for (std::string_view name : served_icon_names()) {
    const auto doc = assets->load("icons/" + std::string(name) + ".svg");
    ASSERT_TRUE(doc) << name;
    // The size limits are those of the present set. A new or edited icon outside 232 to 623 bytes
    // fails here until they are changed.
    EXPECT_GE(doc->size(), 232u) << name;
    EXPECT_LE(doc->size(), 623u) << name;
    // The unnamed stream closes at the end of this statement, so each file is complete before the
    // script reads it.
    std::ofstream(folder.path() / (std::string(name) + ".svg"), std::ios::binary) << *doc;
  }
  // Adding or removing an icon means changing this number.
  EXPECT_EQ(served_icon_names().size(), 101u);
  const std::string command =
      "/usr/bin/python3 " ZV_TEST_DIR "/icons_check.py '" + folder.path().string() + "'";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, and WEXITSTATUS has a meaning only after a normal exit. The
  // script uses exit code 77 for a missing tool, which is kept apart from a failed icon.
  ASSERT_TRUE(WIFEXITED(status));
  ZV_REQUIRE_TOOLS(WEXITSTATUS(status) != 77, "rsvg-convert or PIL missing");
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace photo_app

namespace photo_app {
namespace {

// The icons as the interface draws them: every served name in a window whose asset source is
// the application's, each cell holding ink in the text colour.
TEST(AppAssets, EveryServedIconDrawsInAWindow) {
  gui::TestAppContext cx(app_asset_source());
  gui::widgets::init(cx.app());
  const auto names = served_icon_names();
  // Cells of 40 in a width of 440 make 11 to a row, so 101 icons take 10 rows, 400 high, and all
  // fit in the window.
  auto w = gui_test::open_tree(cx, {440, 440}, [&](gui::Window&, gui::App&) -> gui::AnyElement {
    gui::Div grid = gui::div()
                        .id("icons")
                        .size_full()
                        .flex()
                        .flex_wrap()
                        .bg(gui::white())
                        .text_color(gui::black());
    for (std::string_view name : names) {
      // Padding of 8 on each side leaves 24 of the 40, exactly the icon's size.
      grid = std::move(grid).child(
          gui::div()
              .id(gui::ElementId("icon-" + std::string(name)))
              .w(gui::px(40))
              .h(gui::px(40))
              .p(gui::px(8))
              .child(gui::widgets::icon_path("icons/" + std::string(name) + ".svg")
                         .size(gui::px(24))));
    }
    return grid;
  });
  cx.run_until_parked();
  const gui::RenderImage shot = w.screenshot();
  ASSERT_GT(shot.width, 0);
  // ZV_ICON_SHOT=<file.png> keeps the picture for a look by eye.
  if (const char* out = std::getenv("ZV_ICON_SHOT")) {
    ASSERT_TRUE(w.save_png(out));
  }
  for (std::string_view name : names) {
    const auto cell = w.find("icon-" + std::string(name));
    ASSERT_TRUE(cell) << name;
    int ink = 0;
    // Layout bounds serve directly as pixel positions, which needs a screenshot at one pixel per
    // layout unit.
    for (int y = static_cast<int>(cell->bounds.origin.y);
         y < static_cast<int>(cell->bounds.origin.y + cell->bounds.size.height); ++y) {
      for (int x = static_cast<int>(cell->bounds.origin.x);
           x < static_cast<int>(cell->bounds.origin.x + cell->bounds.size.width); ++x) {
        // Skips what lies right of or below the picture, so the index stays inside the buffer.
        if (x >= shot.width || y >= shot.height) continue;
        // Four bytes a pixel, rows without gaps: at width 440, x 3 and y 2 give (2 * 440 + 3) * 4
        // = 3532.
        const std::size_t i = (static_cast<std::size_t>(y) * shot.width + x) * 4;
        // Counts a pixel when blue, green and red are all under 100. The white ground and the pale
        // edges of smoothed strokes do not count.
        ink += shot.bgra[i] < 100 && shot.bgra[i + 1] < 100 && shot.bgra[i + 2] < 100;
      }
    }
    // An icon that failed to draw leaves its cell white and counts 0; 13 dark pixels are the least
    // that pass.
    EXPECT_GT(ink, 12) << name;
  }
}

}  // namespace
}  // namespace photo_app
