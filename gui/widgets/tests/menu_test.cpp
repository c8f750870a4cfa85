#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/app_menus.h"
#include "gui/widgets/init.h"
#include "gui/widgets/menu.h"

namespace widgets_test {
struct Rate {
  int value = 0;
  friend bool operator==(const Rate&, const Rate&) = default;
};
struct CloseTool {};
}  // namespace widgets_test
GUI_ACTION(widgets_test, Rate, "Rates the photo under the menu.");
GUI_ACTION(widgets_test, CloseTool);

namespace {

using gui::widgets::PopupMenu;

// Two panes that both handle Rate inside an area whose bindings use escape and the arrows;
// the context menu belongs to "photos" and has a submenu of ratings.
struct Panes {
  gui::FocusHandle photos = gui::FocusHandle::create();
  gui::FocusHandle other = gui::FocusHandle::create();
  std::vector<std::string>* log = nullptr;
  int* builds = nullptr;
  gui::AnyElement render(gui::Window&, gui::Context<Panes>&) {
    auto handler = [this](std::string who) {
      return [this, who](const widgets_test::Rate& r, gui::Window&, gui::App&) {
        log->push_back(who + " " + std::to_string(r.value));
      };
    };
    auto photos_pane = gui::div()
                           .id("photos-pane")
                           .w(gui::px(150))
                           .h(gui::px(150))
                           .track_focus(photos)
                           .on_action<widgets_test::Rate>(handler("photos"));
    // Built in a loop, as menus filled from a model are.
    auto stars = [](PopupMenu m, gui::Window&, gui::App&) {
      for (int n = 1; n <= 2; ++n) {
        m = std::move(m).entry(n == 1 ? "1 star" : "2 stars", n == 2,
                               gui::BoxedAction(widgets_test::Rate{n}));
      }
      return m;
    };
    return gui::div()
        .size_full()
        .flex()
        .flex_row()
        .key_context("Photos")
        .on_action<widgets_test::CloseTool>([this](const widgets_test::CloseTool&, gui::Window&,
                                                   gui::App&) { log->push_back("close tool"); })
        .child(gui::widgets::context_menu(
            "photos", std::move(photos_pane),
            [this, stars](PopupMenu m, gui::Window&, gui::App&) {
              ++*builds;
              return std::move(m)
                  .action_context(photos)
                  .separator()
                  .entry("Rate", true, gui::BoxedAction(widgets_test::Rate{5}))
                  .separator()
                  .separator()
                  .submenu("Stars", stars)
                  .item("Note", [this](gui::Window&, gui::App&) { log->push_back("note"); })
                  .separator();
            }))
        .child(gui::div()
                   .id("other")
                   .w(gui::px(150))
                   .h(gui::px(150))
                   .track_focus(other)
                   .on_action<widgets_test::Rate>(handler("other")));
  }
};

struct Fixture {
  gui::TestAppContext cx;
  std::vector<std::string> log;
  int builds = 0;
  gui::TestWindow<Panes> w = cx.open_window<Panes>({400, 300}, [this](gui::Window&, gui::App& app) {
    gui::widgets::init(app);
    for (const char* keys : {"escape", "left", "right", "up", "down", "enter"}) {
      app.bind_keys({*gui::KeyBinding::parse(keys, widgets_test::CloseTool{}, "Photos")});
    }
    return app.new_entity<Panes>([&](gui::Context<Panes>&) {
      Panes p;
      p.log = &log;
      p.builds = &builds;
      return p;
    });
  });
  gui::Window& window() { return *cx.window(w.handle().window_id()); }
  const Panes& panes() { return w.root().read(cx.app()); }
  void open_menu() {
    w.mouse_move({40, 50});
    w.mouse_down({40, 50}, gui::MouseButton::Right);
    w.mouse_up({40, 50}, gui::MouseButton::Right);
    cx.run_until_parked();
  }
  void hover(const std::string& path) {
    auto e = w.find(path);
    ASSERT_TRUE(e) << path;
    w.mouse_move(e->bounds.center());
    cx.run_until_parked();
  }
  void keys(const char* k) {
    ASSERT_TRUE(w.keystrokes(k));
    cx.run_until_parked();
  }
};

constexpr const char* kSub = "submenu/popup-menu/menu-item[0]";

TEST(ContextMenu, RightPressOpensAtThePointerAndAnEntryDispatchesFromItsContext) {
  Fixture f;
  ASSERT_TRUE(f.w.click("other"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find("context-menu"));
  f.open_menu();
  auto menu = f.w.find("context-menu/popup-menu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->bounds.origin.x, 40);
  EXPECT_EQ(menu->bounds.origin.y, 50);
  EXPECT_TRUE(menu->focused);
  // No leading or double separator; the last one stays: Rate, separator, Stars, Note, separator.
  EXPECT_NE(f.w.find("menu-item[0]")->text.find("Rate"), std::string::npos);
  EXPECT_TRUE(f.w.find("menu-separator[1]"));
  EXPECT_NE(f.w.find("menu-item[2]")->text.find("Stars"), std::string::npos);
  EXPECT_NE(f.w.find("menu-item[3]")->text.find("Note"), std::string::npos);
  EXPECT_TRUE(f.w.find("menu-separator[4]"));
  EXPECT_FALSE(f.w.find("menu-item[5]"));
  EXPECT_FALSE(f.w.find("menu-separator[5]"));
  EXPECT_EQ(f.w.find("menu-item[0]")->a11y.checked, true);
  ASSERT_TRUE(f.w.click("menu-item[0]"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.log, std::vector<std::string>{"photos 5"});
  EXPECT_FALSE(f.w.find("context-menu"));
  EXPECT_TRUE(f.panes().photos.is_focused(f.window()));
  // Each opening builds the menu afresh.
  f.open_menu();
  EXPECT_EQ(f.builds, 2);
}

TEST(ContextMenu, EscapeAndAPressOutsideCloseItArrowsAndEnterChooseAndTheAreaSeesNoKey) {
  Fixture f;
  ASSERT_TRUE(f.w.click("other"));
  f.open_menu();
  f.keys("escape");
  EXPECT_FALSE(f.w.find("context-menu"));
  // Without an action context of its own the focus would go back to "other"; this menu has one.
  EXPECT_TRUE(f.panes().photos.is_focused(f.window()));
  f.open_menu();
  ASSERT_TRUE(f.w.find("context-menu"));
  // The layer that takes a press outside covers the window, whatever the menu's own size.
  EXPECT_EQ(f.w.find("menu-outside")->bounds, (gui::Bounds<gui::Pixels>{{0, 0}, {400, 300}}));
  f.w.mouse_move({300, 280});
  f.w.mouse_down({300, 280});
  f.w.mouse_up({300, 280});
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find("context-menu"));
  EXPECT_TRUE(f.log.empty());
  f.open_menu();
  // Up from nothing comes to the last entry (past the closing separator), then skips the
  // separator between Rate and Stars, and wraps round from the first to the last; tab and
  // shift-tab step as down and up do.
  f.keys("up up up tab shift-tab up enter");
  EXPECT_EQ(f.log, std::vector<std::string>{"note"});
  EXPECT_FALSE(f.w.find("context-menu"));
}

TEST(ContextMenu, ASubmenuOpensOnHoverAndItsEntryDispatchesFromTheMenusContext) {
  Fixture f;
  ASSERT_TRUE(f.w.click("other"));
  f.open_menu();
  EXPECT_FALSE(f.w.find(kSub));
  f.hover("menu-item[2]");
  auto sub = f.w.find("submenu/popup-menu");
  ASSERT_TRUE(sub);
  EXPECT_GE(sub->bounds.left(), f.w.find("context-menu/popup-menu")->bounds.right() - 1);
  EXPECT_NEAR(f.w.find(kSub)->bounds.top(), f.w.find("menu-item[2]")->bounds.top(), 1);
  EXPECT_EQ(f.w.find("menu-item[2]")->a11y.expanded, true);
  // Over another entry of the parent, the submenu closes; back over "Stars" it opens again.
  f.hover("menu-item[0]");
  EXPECT_FALSE(f.w.find(kSub));
  f.hover("menu-item[2]");
  ASSERT_TRUE(f.w.find(kSub));
  f.hover("submenu/popup-menu/menu-item[1]");
  EXPECT_TRUE(f.w.find("submenu/popup-menu")->focused);
  ASSERT_TRUE(f.w.click("submenu/popup-menu/menu-item[1]"));
  f.cx.run_until_parked();
  // From the photos pane, though "other" had the focus when the menu opened.
  EXPECT_EQ(f.log, std::vector<std::string>{"photos 2"});
  EXPECT_FALSE(f.w.find("context-menu"));
  EXPECT_TRUE(f.panes().photos.is_focused(f.window()));
}

TEST(ContextMenu, ArrowsOpenAndCloseASubmenuAndEscapeClosesOnlyTheSubmenu) {
  Fixture f;
  f.open_menu();
  f.keys("down down right");
  ASSERT_TRUE(f.w.find(kSub));
  EXPECT_TRUE(f.w.find("submenu/popup-menu")->focused);
  f.keys("left");
  EXPECT_FALSE(f.w.find(kSub));
  EXPECT_TRUE(f.w.find("context-menu/popup-menu")->focused);
  f.keys("enter");  // on "Stars": opens it
  ASSERT_TRUE(f.w.find(kSub));
  f.keys("escape");
  EXPECT_FALSE(f.w.find(kSub));
  ASSERT_TRUE(f.w.find("context-menu/popup-menu"));
  EXPECT_TRUE(f.w.find("context-menu/popup-menu")->focused);
  // Left in the outermost menu does nothing; the area's bindings saw none of these keys.
  f.keys("left right down enter");
  EXPECT_EQ(f.log, std::vector<std::string>{"photos 2"});
}

TEST(AppMenus, InitInstallsAnEmptyListThatSetAppMenusReplacesWhole) {
  gui::TestAppContext cx;
  auto& app = cx.app();
  EXPECT_TRUE(gui::widgets::app_menus(app).empty());
  gui::widgets::init(app);
  EXPECT_TRUE(gui::widgets::app_menus(app).empty());
  using gui::widgets::ActionItem;
  using gui::widgets::Menu;
  using gui::widgets::MenuSeparator;
  using gui::widgets::Submenu;
  int changes = 0;
  auto sub = app.observe_global<gui::widgets::AppMenus>([&](gui::App&) { ++changes; });
  gui::widgets::set_app_menus(
      app, {Menu{"Edit", {ActionItem{"Undo", widgets_test::CloseTool{}}}},
            Menu{"Photo",
                 {MenuSeparator{},
                  Submenu{Menu{"Stars", {ActionItem{"1 star", widgets_test::Rate{1}, true}}}}}}});
  gui::widgets::set_app_menus(
      app, {Menu{"Photo",
                 {Submenu{Menu{"Stars", {ActionItem{"2 stars", widgets_test::Rate{2}, true}}}}}}});
  EXPECT_EQ(changes, 2);
  const auto& menus = gui::widgets::app_menus(app);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].name, "Photo");
  ASSERT_EQ(menus[0].items.size(), 1u);
  const auto* stars = std::get_if<Submenu>(&menus[0].items[0]);
  ASSERT_TRUE(stars);
  ASSERT_EQ(stars->menu.items.size(), 1u);
  const auto* two = std::get_if<ActionItem>(&stars->menu.items[0]);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->name, "2 stars");
  EXPECT_TRUE(two->checked);
  EXPECT_EQ(two->action, gui::BoxedAction(widgets_test::Rate{2}));
}

}  // namespace
