/*
 * Checks the icon set first as an asset source, asking IconAssets for documents and listings by
 * path, and then as drawn elements, reading bounds and pixels from a test window. The first two
 * tests need no window. The third hands IconAssets to the app context and compares a default icon,
 * a restyled one and one whose path names no icon.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/tests/memory_assets.h"
#include "gui/tests/tree_view.h"
#include "gui/widgets/icon.h"

namespace {

using gui::widgets::IconAssets;
using gui::widgets::IconName;
using gui_test::MemoryAssets;

TEST(Icons, EveryNameIsServedAsAnOutlineDocumentOnTheTwentyFourUnitGrid) {
  IconAssets assets;
  // A floor on the list's size: with an empty list the loop below would run no checks and still
  // pass.
  ASSERT_GT(gui::widgets::all_icon_names().size(), 40u);
  for (IconName name : gui::widgets::all_icon_names()) {
    const std::string path = gui::widgets::icon_asset_path(name).str();
    SCOPED_TRACE(path);
    EXPECT_EQ(path, "icons/" + std::string(gui::widgets::icon_file_name(name)) + ".svg");
    // The path must lead back to the name it came from, so two names sharing one path would fail
    // here.
    EXPECT_EQ(gui::widgets::icon_name_from_path(path), name);
    auto doc = assets.load(path);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->starts_with("<svg\n  xmlns=\"http://www.w3.org/2000/svg\"\n"));
    EXPECT_NE(doc->find("viewBox=\"0 0 24 24\""), std::string::npos);
    // In SVG, currentColor stands for the colour in effect around the shape, so the document fixes
    // no stroke colour of its own.
    EXPECT_NE(doc->find("stroke=\"currentColor\""), std::string::npos);
    EXPECT_NE(doc->find("fill=\"none\""), std::string::npos);
    EXPECT_EQ(doc->find("style"), std::string::npos);
  }
  // The names the library itself draws with.
  for (const char* p :
       {"icons/x.svg", "icons/check.svg", "icons/chevron-down.svg", "icons/chevron-right.svg"}) {
    EXPECT_TRUE(assets.load(p)) << p;
  }
}

TEST(Icons, OnlyTheExactPathLoadsAndOtherPathsGoToTheFallback) {
  // The application's own assets behind the icon set.
  auto app = std::make_unique<MemoryAssets>();
  app->files["icons/app-only.svg"] = "<svg/>";
  // Clashes with a path of the icon set, for the precedence check and the merged listings below.
  app->files["icons/x.svg"] = "the application's x";
  app->files["logo.png"] = "png";
  IconAssets assets(std::move(app));
  for (const char* bad :
       {"icons/X.svg", "icons/x", "/icons/x.svg", "", "icons/.svg", "icons/sub/x.svg", "x.svg"}) {
    // A fresh IconAssets without a fallback, so a miss here is the icon set's own answer and not
    // the application's.
    EXPECT_FALSE(IconAssets().load(bad)) << bad;
    EXPECT_FALSE(gui::widgets::icon_name_from_path(bad)) << bad;
  }
  // Our own icon wins over the application's file of the same path.
  ASSERT_TRUE(assets.load("icons/x.svg"));
  EXPECT_NE(*assets.load("icons/x.svg"), "the application's x");
  EXPECT_EQ(assets.load("icons/app-only.svg"), "<svg/>");
  EXPECT_EQ(assets.load("logo.png"), "png");
  EXPECT_FALSE(assets.load("icons/none.svg"));
  // Listings merge both, sorted, each path once.
  EXPECT_EQ(assets.list("icons/x"), (std::vector<std::string>{"icons/x.svg"}));
  // The argument matches as a plain string prefix, not as a folder: "icons/ap" finds one entry
  // from the set and one from the application.
  EXPECT_EQ(assets.list("icons/ap"),
            (std::vector<std::string>{"icons/aperture.svg", "icons/app-only.svg"}));
  // Order is by byte: '-' (0x2d) comes before '.' (0x2e), so lock-open precedes lock.
  EXPECT_EQ(assets.list("icons/lock"),
            (std::vector<std::string>{"icons/lock-open.svg", "icons/lock.svg"}));
  EXPECT_TRUE(assets.list("nothing/").empty());
  auto all = assets.list("");
  // The application has three files, but icons/x.svg is already in the set, so only two add to the
  // count.
  EXPECT_EQ(all.size(), gui::widgets::all_icon_names().size() + 2);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

TEST(Icons, AnIconIsSixteenPixelsInTheTextColourUnlessStyledOtherwise) {
  gui::TestAppContext cx(std::make_unique<IconAssets>());
  auto w = gui_test::open_tree(cx, {100, 40}, [](gui::Window&, gui::App&) {
    return gui::AnyElement(
        gui::div()
            .size_full()
            .flex()
            .flex_row()
            .items_start()
            .gap(gui::px(10))
            .bg(gui::rgb(0xffffff))
            .text_color(gui::rgb(0xff0000))
            .child(gui::div().id("plain").child(gui::widgets::icon(IconName::Square)))
            .child(gui::div().id("big").child(gui::widgets::icon(IconName::Square)
                                                  .size(gui::px(24))
                                                  .text_color(gui::rgb(0x0000ff))))
            .child(
                gui::div().id("missing").child(gui::widgets::icon_path("icons/no-such-icon.svg"))));
  });
  EXPECT_EQ(w.find("plain")->bounds.size, (gui::Size<>{16, 16}));
  EXPECT_EQ(w.find("big")->bounds.size, (gui::Size<>{24, 24}));
  // An unknown path still takes up the default 16 by 16 box, so the layout doesn't depend on
  // whether the icon exists.
  EXPECT_EQ(w.find("missing")->bounds.size, (gui::Size<>{16, 16}));
  auto img = w.screenshot();
  // The square's outline (x and y 4..20 of 24, stroke 2: rows 2 to 3.3 at 16 px) in the inherited
  // colour, hollow inside.
  const gui::Bounds<> plain = w.find("plain")->bounds;
  auto edge = img.pixel(static_cast<int>(plain.left() + 8), static_cast<int>(plain.top() + 2));
  EXPECT_GT(edge.r, 200);
  EXPECT_LT(edge.g, 80);
  EXPECT_EQ(img.pixel(static_cast<int>(plain.left() + 8), static_cast<int>(plain.top() + 8)),
            (gui::Rgba8{255, 255, 255, 255}));
  const gui::Bounds<> big = w.find("big")->bounds;
  // At 24 px one grid unit is one pixel: the top stroke, centred on y = 4 and 2 wide, covers rows
  // 3 and 4, and x = 12 is halfway along it.
  auto big_edge = img.pixel(static_cast<int>(big.left() + 12), static_cast<int>(big.top() + 4));
  EXPECT_GT(big_edge.b, 200);
  EXPECT_LT(big_edge.r, 80);
  // A missing icon draws nothing.
  const gui::Bounds<> missing = w.find("missing")->bounds;
  // The inherited text colour is red on white, so anything drawn in the box would change at least
  // one of these pixels.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(
          img.pixel(static_cast<int>(missing.left()) + x, static_cast<int>(missing.top()) + y),
          (gui::Rgba8{255, 255, 255, 255}));
    }
  }
}

}  // namespace
