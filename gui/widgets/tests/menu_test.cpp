#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "gui/widgets/menu.h"

namespace widgets_test {
struct Rate {};
}  // namespace widgets_test
GUI_ACTION(widgets_test, Rate, "Rates the photo under the menu.");

namespace {

using gui::widgets::PopupMenu;

// Two panes that both handle Rate; the context menu belongs to "photos".
struct Panes {
  gui::FocusHandle photos = gui::FocusHandle::create();
  gui::FocusHandle other = gui::FocusHandle::create();
  std::vector<std::string>* log = nullptr;
  gui::AnyElement render(gui::Window&, gui::Context<Panes>&) {
    auto handler = [this](const char* who) {
      return [this, who](const widgets_test::Rate&, gui::Window&, gui::App&) { log->push_back(who); };
    };
    auto photos_pane = gui::div().id("photos-pane").w(gui::px(150)).h(gui::px(150)).track_focus(photos)
                           .on_action<widgets_test::Rate>(handler("photos"));
    return gui::div().size_full().flex().flex_row()
        .child(gui::widgets::context_menu(
            "photos", std::move(photos_pane),
            [this](PopupMenu m, gui::Window&, gui::App&) {
              return std::move(m).action_context(photos).separator().entry("Rate", true, gui::BoxedAction(widgets_test::Rate{}))
                  .separator().separator().item("Note", [this](gui::Window&, gui::App&) { log->push_back("note"); }).separator();
            }))
        .child(gui::div().id("other").w(gui::px(150)).h(gui::px(150)).track_focus(other)
                   .on_action<widgets_test::Rate>(handler("other")));
  }
};

struct Fixture {
  gui::TestAppContext cx;
  std::vector<std::string> log;
  gui::TestWindow<Panes> w = cx.open_window<Panes>({400, 300}, [this](gui::Window&, gui::App& app) {
    gui::widgets::init(app);
    return app.new_entity<Panes>([&](gui::Context<Panes>&) { Panes p;
      p.log = &log;
      return p; });
  });
  gui::Window& window() { return *cx.window(w.handle().window_id()); }
  void open_menu() {
    w.mouse_move({40, 50});
    w.mouse_down({40, 50}, gui::MouseButton::Right);
    w.mouse_up({40, 50}, gui::MouseButton::Right);
    cx.run_until_parked();
  }
};

TEST(ContextMenu, RightPressOpensAtThePointerAndAnEntryDispatchesFromItsContext) {
  Fixture f;
  ASSERT_TRUE(f.w.click("other"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find("context-menu"));
  f.open_menu();
  auto menu = f.w.find("context-menu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->bounds.origin.x, 40);
  EXPECT_EQ(menu->bounds.origin.y, 50);
  EXPECT_TRUE(menu->focused);
  // No leading, double or trailing separator: the entry, one separator, the item.
  ASSERT_TRUE(f.w.find("menu-item[0]"));
  ASSERT_TRUE(f.w.find("menu-item[2]"));
  EXPECT_FALSE(f.w.find("menu-item[1]"));
  EXPECT_FALSE(f.w.find("menu-item[3]"));
  EXPECT_NE(f.w.find("menu-item[0]")->text.find("Rate"), std::string::npos);
  EXPECT_NE(f.w.find("menu-item[2]")->text.find("Note"), std::string::npos);
  ASSERT_TRUE(f.w.click("menu-item[0]"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.log, std::vector<std::string>{"photos"});
  EXPECT_FALSE(f.w.find("context-menu"));
}

TEST(ContextMenu, EscapeAndAPressOutsideCloseItArrowsAndEnterChoose) {
  Fixture f;
  f.open_menu();
  ASSERT_TRUE(f.w.keystrokes("escape"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find("context-menu"));
  f.open_menu();
  ASSERT_TRUE(f.w.find("context-menu"));
  f.w.mouse_move({300, 280});
  f.w.mouse_down({300, 280});
  f.w.mouse_up({300, 280});
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find("context-menu"));
  EXPECT_TRUE(f.log.empty());
  f.open_menu();
  ASSERT_TRUE(f.w.keystrokes("down down enter"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.log, std::vector<std::string>{"note"});
  EXPECT_FALSE(f.w.find("context-menu"));
}

}  // namespace
