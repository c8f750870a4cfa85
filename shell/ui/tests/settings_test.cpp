// The settings window with a host of its own, used by clicks: the page column (its order, the
// compact column, the selection), one window at a time, the redraw on a preferences change,
// the row every page is made of, and the AI Connect page through its hook.
#include "shell/ui/settings/settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/div.h"
#include "gui/scene.h"
#include "gui/widgets/theme.h"
#include "shell/ui/actions.h"
#include "shell/ui/preferences.h"
#include "shell/ui/settings/ai_connect_hook.h"
#include "shell/ui/tests/settings_fixture.h"
#include "ui/texts/texts.h"

namespace shell::settings {
namespace {

using testing::SettingsWindow;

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

constexpr SettingsPage kOne{.kind = SettingsPage::Kind::Custom, .name = "One"};
constexpr SettingsPage kTwo{.kind = SettingsPage::Kind::Custom, .name = "Two"};

class SettingsTest : public testing::SettingsApp {
 protected:
  SettingsTest() : host_(std::make_shared<TwoPageHost>()) { set_host(app(), host_); }
  ~SettingsTest() override { ui::texts::set_current_language(0); }

  std::shared_ptr<TwoPageHost> host_;
};

// The column's items from top to bottom, by their ids.
std::vector<std::string> listed(const SettingsWindow& w,
                                const std::vector<std::string>& candidates) {
  std::vector<std::pair<float, std::string>> found;
  for (const std::string& id : candidates) {
    if (auto item = w.find(id)) found.emplace_back(item->bounds.origin.y, id);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> ids;
  for (auto& f : found) ids.push_back(f.second);
  return ids;
}

const std::vector<std::string> kAllItems{
    "settings-General", "settings-Appearance", "settings-One",    "settings-Two",
    "settings-Three",   "settings-AiConnect",  "settings-Models", "settings-About"};

TEST_F(SettingsTest, TheWindowListsItsPagesAroundTheHostsAndStartsOnGeneral) {
  open_settings_window(app());
  SettingsWindow w = shown();
  EXPECT_EQ(kit.cx.window_state(w.handle().window_id())->title, "Settings");
  EXPECT_EQ(w.find("settings-title")->text, "Settings");
  EXPECT_EQ(w.window().viewport_size(), kSettingsWindowSize);
  EXPECT_EQ(listed(w, kAllItems),
            (std::vector<std::string>{"settings-General", "settings-Appearance", "settings-One",
                                      "settings-Two", "settings-Three", "settings-About"}));
  EXPECT_EQ(w.find("settings-One")->text, "First");
  EXPECT_EQ(w.find("settings-Three")->text, "");  // no title operation: an empty label
  EXPECT_EQ(w.find("settings-page-title")->text, "General");
  EXPECT_EQ(w.find("settings-nav")->bounds.size.width, 200);
  ASSERT_TRUE(w.find("settings-General/label"));

  ASSERT_TRUE(w.click("settings-Two"));
  kit.settle();
  w.draw();
  EXPECT_TRUE(w.find("gamma"));
  EXPECT_FALSE(w.find("alpha"));
  EXPECT_EQ(w.find("settings-page-title")->text, "Second");

  // The language changes: the window's title and every label follow at the next render.
  update_preferences(app(), [](ShellPreferences& p) { p.language = 1; });
  kit.settle();
  w.draw();
  EXPECT_EQ(kit.cx.window_state(w.handle().window_id())->title, "Einstellungen");
  EXPECT_EQ(w.find("settings-title")->text, "Einstellungen");
  EXPECT_EQ(w.find("settings-General")->text, "Allgemein");
}

// Opening again brings the same window forward on the page it shows; open_settings_page
// switches it, even to a page it does not list; once closed a new one opens on General.
TEST_F(SettingsTest, OneWindowAtATime) {
  open_settings_page(kTwo, app());
  SettingsWindow w = shown();
  ASSERT_TRUE(w.find("gamma"));
  const std::size_t windows = app().windows().size();
  open_settings_window(app());
  kit.settle();
  w.draw();
  EXPECT_TRUE(w.find("gamma"));
  open_settings_page(kAiConnectPage, app());
  kit.settle();
  w.draw();
  EXPECT_EQ(app().windows().size(), windows);
  EXPECT_EQ(settings_window(app())->window_id(), w.handle().window_id());
  EXPECT_FALSE(w.find("gamma"));
  EXPECT_EQ(w.find("settings-page-title")->text, "AI Connect");
  // Not listed without a session: no item is highlighted.
  const gui::Hsla accent = gui::widgets::Theme::global(app()).color("sidebar.accent.background");
  for (const std::string& id : listed(w, kAllItems)) {
    const auto item = w.find(id);
    EXPECT_FALSE(item->background && item->background->color == accent) << id;
  }

  w.window().close();
  kit.settle();
  EXPECT_FALSE(settings_window(app()));
  open_settings_window(app());
  SettingsWindow again = shown();
  EXPECT_NE(again.handle().window_id(), w.handle().window_id());
  EXPECT_EQ(again.find("settings-page-title")->text, "General");
}

TEST_F(SettingsTest, CloseDocumentClosesTheWindow) {
  open_settings_window(app());
  SettingsWindow w = shown();
  w.window().dispatch_action(gui::BoxedAction(CloseDocument{}));
  kit.settle();
  EXPECT_FALSE(settings_window(app()));
}

// Below 640 px of content the column is 52 px of icons whose tooltips hold the labels.
TEST_F(SettingsTest, ANarrowWindowShowsACompactColumn) {
  open_settings_window(app());
  SettingsWindow w = shown();
  struct Case {
    float width;
    float column;
    bool labels;
  };
  for (const Case& c : {Case{639.9f, 52, false}, Case{640, 200, true}, Case{639.9f, 52, false}}) {
    SCOPED_TRACE(c.width);
    w.resize({c.width, 500});
    kit.settle();
    w.draw();
    EXPECT_EQ(w.find("settings-nav")->bounds.size.width, c.column);
    EXPECT_EQ(static_cast<bool>(w.find("settings-Appearance/label")), c.labels);
    EXPECT_EQ(w.find("settings-Appearance")->text, c.labels ? "Appearance" : "");
  }
  // The compact item's tooltip names the page.
  w.mouse_move(w.find("settings-Appearance")->bounds.center());
  kit.cx.advance_clock(std::chrono::seconds(2));
  kit.settle();
  w.draw();
  ASSERT_TRUE(w.find("tooltip"));
  EXPECT_EQ(w.find("tooltip")->text, "Appearance");
}

// Hosts whose two pages share a name: both items are highlighted while either is shown.
class SameNameHost final : public DefaultHost {
 public:
  std::vector<SettingsPageInfo> host_settings_pages() const override {
    return {{.name = "Twin", .title = [] { return std::string("Twin A"); }, .icon = std::nullopt},
            {.name = "Twin", .title = [] { return std::string("Twin B"); }, .icon = std::nullopt}};
  }
};

TEST_F(SettingsTest, PagesOfOneNameAreSelectedTogether) {
  set_host(app(), std::make_shared<SameNameHost>());
  open_settings_page({.kind = SettingsPage::Kind::Custom, .name = "Twin"}, app());
  SettingsWindow w = shown();
  const gui::Hsla accent = gui::widgets::Theme::global(app()).color("sidebar.accent.background");
  const auto nav = w.find("settings-nav");
  int highlighted = 0;
  for (const gui::Primitive& p : w.scene().primitives()) {
    const auto* quad = std::get_if<gui::QuadPrimitive>(&p);
    if (quad && quad->quad.background.color == accent &&
        nav->bounds.contains(quad->quad.bounds.center()))
      ++highlighted;
  }
  EXPECT_EQ(highlighted, 2);
  // Both entries take the first entry's title.
  EXPECT_EQ(w.find("settings-page-title")->text, "Twin A");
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
  open_settings_page(kOne, app());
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
  const auto pages = host_->host_settings_pages();
  EXPECT_EQ(settings_page_title(kTwo, pages), "Second");
  EXPECT_EQ(settings_page_title({.kind = SettingsPage::Kind::Custom, .name = "Three"}, pages), "");
  EXPECT_EQ(settings_page_title({.kind = SettingsPage::Kind::Custom, .name = "Four"}, pages), "");
  EXPECT_EQ(settings_page_title({.kind = SettingsPage::Kind::Models}, pages), "On-device models");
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
  EXPECT_EQ(listed(w, kAllItems),
            (std::vector<std::string>{"settings-General", "settings-Appearance", "settings-One",
                                      "settings-Two", "settings-Three", "settings-AiConnect",
                                      "settings-About"}));
  EXPECT_EQ(w.find("settings-page-title")->text, "AI Connect");
  EXPECT_EQ(w.find("settings-rows")->text, "Block");
  EXPECT_EQ(w.find("ai-block")->bounds, w.find("settings-rows")->bounds);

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

// Only https and mailto addresses reach the system; anything else is dropped.
TEST_F(SettingsTest, OnlyWebAndMailAddressesAreOpened) {
  for (const char* address : {"https://zorv.example/help", "mailto:support@zorv.example"})
    EXPECT_TRUE(open_address(address, app())) << address;
  for (const char* address : {"http://zorv.example", "file:///etc/passwd", "javascript:alert(1)",
                              " https://zorv.example", "", "HTTPS://zorv.example"})
    EXPECT_FALSE(open_address(address, app())) << address;
  EXPECT_EQ(kit.cx.platform().opened_urls(),
            (std::vector<std::string>{"https://zorv.example/help", "mailto:support@zorv.example"}));
}

}  // namespace
}  // namespace shell::settings
