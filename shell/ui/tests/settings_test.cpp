// The settings window with a host of two pages: the window and its page list, the page shown
// by a click and by open_settings_page, one window at a time, the redraw on a preferences
// change, and the row every page is made of.
#include "shell/ui/settings/settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/div.h"
#include "shell/ui/preferences.h"
#include "shell/ui/settings/ai_connect_hook.h"
#include "shell/ui/tests/shell_ui_fixture.h"

namespace shell::settings {
namespace {

using SettingsWindow = gui::TestWindow<gui::widgets::Root>;

// Pages "One" (two rows) and "Two" (one row); "Three" has no title operation.
class TwoPageHost final : public DefaultHost {
 public:
  int renders = 0;
  std::vector<SettingsPageInfo> host_settings_pages() const override {
    return {{.name = "One",
             .title = [] { return std::string("First"); },
             .icon = "icons/chevrons-up-down.svg"},
            {.name = "Two", .title = [] { return std::string("Second"); }, .icon = std::nullopt},
            {.name = "Three", .title = nullptr, .icon = std::nullopt}};
  }
  std::vector<gui::AnyElement> settings_rows(const SettingsPage& page, gui::Window&,
                                             gui::App&) override {
    ++renders;
    std::vector<gui::AnyElement> rows;
    if (page.kind != SettingsPage::Kind::Custom) return rows;
    if (page.name == "One") {
      rows.push_back(settings_item("Alpha", "About alpha", gui::div().id("alpha").child("A")));
      rows.push_back(settings_item("Beta", std::nullopt, gui::div().id("beta").child("B")));
    } else if (page.name == "Two") {
      rows.push_back(settings_item("Gamma", std::nullopt, gui::div().id("gamma").child("G")));
    }
    return rows;
  }
};

class SettingsTest : public testing::ShellApp {
 protected:
  SettingsTest() : host_(std::make_shared<TwoPageHost>()) { set_host(app(), host_); }

  SettingsWindow shown() {
    kit.settle();
    auto handle = settings_window(app());
    EXPECT_TRUE(handle);
    SettingsWindow w(kit.cx, handle ? *handle : gui::WindowHandle<gui::widgets::Root>());
    if (handle) {
      w.window().set_recording(true);
      w.draw();
    }
    return w;
  }

  std::shared_ptr<TwoPageHost> host_;
};

TEST_F(SettingsTest, TheWindowListsTheHostsPagesAndShowsTheFirst) {
  open_settings_window(app());
  SettingsWindow w = shown();
  EXPECT_EQ(kit.cx.window_state(w.handle().window_id())->title, "Settings");
  EXPECT_EQ(w.window().viewport_size(), kSettingsWindowSize);
  EXPECT_EQ(w.find("settings-One")->text, "First");
  EXPECT_EQ(w.find("settings-Two")->text, "Second");
  EXPECT_EQ(w.find("settings-Three")->text, "");  // no title operation: an empty label
  EXPECT_EQ(w.find("settings-page-title")->text, "First");
  ASSERT_TRUE(w.find("alpha") && w.find("beta"));
  EXPECT_FALSE(w.find("gamma"));

  ASSERT_TRUE(w.click("settings-Two"));
  kit.settle();
  w.draw();
  EXPECT_TRUE(w.find("gamma"));
  EXPECT_FALSE(w.find("alpha"));
  EXPECT_EQ(w.find("settings-page-title")->text, "Second");
}

// Opening again brings the same window forward on the page it shows; a page the window does not
// list leaves the shown one; once the window is closed a new one opens on the first page.
TEST_F(SettingsTest, OneWindowAtATime) {
  open_settings_page({.kind = SettingsPage::Kind::Custom, .name = "Two"}, app());
  SettingsWindow w = shown();
  ASSERT_TRUE(w.find("gamma"));
  const std::size_t windows = app().windows().size();
  open_settings_window(app());
  open_settings_page(kAiConnectPage, app());
  open_settings_page({.kind = SettingsPage::Kind::Custom, .name = "two"}, app());
  kit.settle();
  w.draw();
  EXPECT_EQ(app().windows().size(), windows);
  EXPECT_EQ(settings_window(app())->window_id(), w.handle().window_id());
  EXPECT_TRUE(w.find("gamma"));

  w.window().close();
  kit.settle();
  EXPECT_FALSE(settings_window(app()));
  open_settings_window(app());
  SettingsWindow again = shown();
  EXPECT_NE(again.handle().window_id(), w.handle().window_id());
  EXPECT_TRUE(again.find("alpha"));
}

TEST_F(SettingsTest, APreferencesChangeDrawsTheRowsAgain) {
  open_settings_window(app());
  SettingsWindow w = shown();
  const int before = host_->renders;
  update_preferences(app(), [](ShellPreferences& p) { p.reduce_motion = !p.reduce_motion; });
  kit.settle();
  w.draw();
  EXPECT_GT(host_->renders, before);
}

// Title and description on the left, the control at the row's end; without a description
// only the title.
TEST_F(SettingsTest, ARowHasItsLabelsOnTheLeftAndTheControlAtTheEnd) {
  open_settings_window(app());
  SettingsWindow w = shown();
  const auto rows = w.find("settings-rows");
  const auto alpha = w.find("alpha"), beta = w.find("beta");
  ASSERT_TRUE(rows && alpha && beta);
  EXPECT_EQ(rows->text, "AlphaAbout alphaABetaB");
  // 16 px from the rows' right edge (the 1 px border inside it).
  EXPECT_NEAR(alpha->bounds.origin.x + alpha->bounds.size.width,
              rows->bounds.origin.x + rows->bounds.size.width - 1 - 16, 0.5f);
  EXPECT_NEAR(beta->bounds.origin.x + beta->bounds.size.width,
              alpha->bounds.origin.x + alpha->bounds.size.width, 0.5f);
  const auto titles = settings_page_title({.kind = SettingsPage::Kind::Custom, .name = "Two"},
                                          host_->host_settings_pages());
  EXPECT_EQ(titles, "Second");
  EXPECT_FALSE(settings_page_title({.kind = SettingsPage::Kind::Custom, .name = "Three"},
                                   host_->host_settings_pages()));
  EXPECT_FALSE(
      settings_page_title({.kind = SettingsPage::Kind::General}, host_->host_settings_pages()));
}

// The session the AI Connect page follows, as the hook sees it: something that changes.
struct FakeSession {
  int changes = 0;
};

// With a session behind the hook the page is listed after the host's pages, shows the hook's
// blocks as they are (no block around them) and is drawn again when the session changes.
TEST_F(SettingsTest, TheAiConnectPageComesThroughTheHookWhileThereIsASession) {
  gui::Entity<FakeSession> session =
      app().new_entity<FakeSession>([](gui::Context<FakeSession>&) { return FakeSession{}; });
  int drawn = 0;
  bool alive = true;
  install_ai_connect_hook(
      app(), AiConnectHook{.render_page =
                               [&drawn](gui::Window&, gui::App&) {
                                 ++drawn;
                                 std::vector<gui::AnyElement> blocks;
                                 blocks.push_back(gui::div().id("ai-block").child("Block"));
                                 return blocks;
                               },
                           .has_session = [&alive](const gui::App&) { return alive; },
                           .observe = [session](gui::App& a, gui::Function<void(gui::App&)> changed)
                               -> std::optional<gui::Subscription> {
                             return a.observe(
                                 session, [changed = std::move(changed)](gui::Entity<FakeSession>,
                                                                         gui::App& later) mutable {
                                   changed(later);
                                 });
                           }});
  open_settings_page(kAiConnectPage, app());
  SettingsWindow w = shown();
  ASSERT_TRUE(w.find("settings-AiConnect"));
  EXPECT_GT(w.find("settings-AiConnect")->bounds.origin.y, w.find("settings-Two")->bounds.origin.y);
  EXPECT_EQ(w.find("settings-page-title")->text, "AI Connect");
  EXPECT_EQ(w.find("settings-rows")->text, "Block");
  EXPECT_EQ(w.find("ai-block")->bounds, w.find("settings-rows")->bounds);
  EXPECT_FALSE(w.find("alpha"));

  const int before = drawn;
  session.update(app(), [](FakeSession& s, gui::Context<FakeSession>& cx) {
    ++s.changes;
    cx.notify();
  });
  kit.settle();
  w.draw();
  EXPECT_GT(drawn, before);

  // The session gone: the page leaves the list.
  alive = false;
  ASSERT_TRUE(w.click("settings-One"));
  kit.settle();
  w.draw();
  EXPECT_FALSE(w.find("settings-AiConnect"));
  EXPECT_TRUE(w.find("alpha"));
}

}  // namespace
}  // namespace shell::settings
