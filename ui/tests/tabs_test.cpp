/*
 * Checks which tabs stay on a strip and how the strip reacts to presses, keys, resizes and tips.
 * One table test calls visible_tabs with plain numbers; the other tests open a window through
 * Strip, whose render closure reads a shared State and whose callbacks write back to it. A test
 * acts, lets the kit settle, then looks up elements by their path in the drawn frame. State that a
 * test changes by hand reaches the screen only after a refresh.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/div.h"
#include "ui/component.h"
#include "ui/components/tabs.h"
#include "ui/tests/kit_fixture.h"

namespace {

using gui::px;
using ui::components::tabs::PanelTabs;
using ui::components::tabs::visible_tabs;

// Traced for the put-back case, spacing aside: tabs 0 and 1 with the 40 wide button take 240 of
// 250. Adding the selected tab 3 makes 340, so tab 1 goes and 240 remains.
TEST(PanelTabsFit, WhichTabsShow) {
  struct Case {
    const char* what;
    std::vector<float> widths;
    float more;
    // Empty stands for a strip that has not been measured yet, which is not the same as a room of
    // zero.
    std::optional<float> room;
    std::size_t selected;
    std::vector<bool> visible;
  };
  const Case cases[] = {
      {"before the first layout all show", {500, 500}, 60, std::nullopt, 0, {true, true}},
      {"all fit, within half a pixel", {100, 100}, 60, 203.6f, 0, {true, true}},
      {"the first that does not fit ends the pass",
       {100, 300, 50},
       60,
       170,
       0,
       {true, false, false}},
      {"a hidden selected tab is put back, others go from the right",
       {100, 100, 100, 100},
       40,
       250,
       3,
       {true, false, false, true}},
      {"the selected tab alone too wide stays", {500, 50}, 40, 100, 0, {true, false}},
      {"selected past the end forces nothing", {100, 300, 50}, 60, 170, 7, {true, false, false}},
      {"no tabs", {}, 60, 100, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(visible_tabs(c.widths, c.more, c.room, c.selected), c.visible);
  }
}

// A panel of `width` whose strip the test drives; picks are stored and shown at once.
struct Strip {
  // Held by shared_ptr because the window's closures keep their own copies. They never capture the
  // Strip itself.
  struct State {
    std::vector<gui::SharedString> tabs;
    std::vector<std::optional<gui::SharedString>> tips;
    std::size_t selected = 0;
    std::vector<std::size_t> picked;
    std::vector<std::string> outer_keys;
    // Taken inside on_select, because a look at the focus after settling could not tell whether it
    // came back before or after the pick.
    std::optional<gui::FocusHandle> focused_at_pick;
  };

  explicit Strip(float width, std::vector<gui::SharedString> tabs) {
    // The tabs must be stored before the window opens, since its render closure reads them from
    // the state. That is why the window is an optional filled in here.
    state->tabs = std::move(tabs);
    w.emplace(kit.open({width, 300}, [s = state](gui::Window&, gui::App&) {
      return gui::div()
          .id("panel")
          .size_full()
          .on_key_down([s](const gui::KeyDownEvent& e, gui::Window&, gui::App&) {
            // Records the keys that reach the panel around the strip, so a key the strip keeps for
            // itself leaves no entry.
            s->outer_keys.push_back(e.keystroke.key);
          })
          .child(PanelTabs{
              .tabs = s->tabs,
              .tips = s->tips,
              .id = "tabs",
              .selected = s->selected,
              .on_select =
                  ui::components::tabs::select_fn([s](std::size_t i, gui::Window& w, gui::App&) {
                    s->picked.push_back(i);
                    s->focused_at_pick = w.focused();
                    s->selected = i;
                    // The new selection is only a number in the state until another frame reads
                    // it, so the pick asks for one.
                    w.refresh();
                  })}.into_element());
    }));
  }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < state->tabs.size(); ++i) {
      // A tab moved into the menu has no element under the strip's path, so a failed lookup means
      // hidden.
      if (w->find("tabs/" + std::to_string(i))) out.push_back(state->tabs[i].str());
    }
    return out;
  }
  void keys(std::string_view k) {
    ASSERT_TRUE(w->keystrokes(k));
    kit.settle();
  }

  // Members are destroyed in reverse order, so the window goes before the state and the kit it was
  // opened from.
  ui_test::Kit kit;
  std::shared_ptr<State> state = std::make_shared<State>();
  std::optional<ui_test::Window> w;
};

std::vector<gui::SharedString> five() {
  return {"Light", "Colour", "Detail", "Optics", "Geometry"};
}

TEST(PanelTabs, TabsThatDoNotFitMoveIntoMoreAndTheSelectedOneStays) {
  Strip s(260, five());
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"Light", "Colour"}));
  ASSERT_TRUE(s.w->find("tabs-more/more"));
  EXPECT_EQ(s.w->find("tabs/0")->a11y.selected, true);
  EXPECT_EQ(s.w->find("tabs")->a11y.role, gui::Role::TabList);
  EXPECT_EQ(s.w->find("tabs/0")->bounds.size.height, 36);

  // A press on a tab picks it without taking the focus.
  ASSERT_TRUE(s.w->click("tabs/1"));
  s.kit.settle();
  EXPECT_EQ(s.state->picked, std::vector<std::size_t>{1});
  EXPECT_FALSE(s.w->find("tabs")->focused);

  // Through the drop-down: it closes, giving the focus back to the strip, before the pick.
  s.keys("tab");
  ASSERT_TRUE(s.w->find("tabs")->focused);
  ASSERT_TRUE(s.w->click("tabs-more/more"));
  s.kit.settle();
  // The number at the end is the tab's index in the whole list, not its place in the menu:
  // Geometry is 4.
  const std::string item = "tabs-more/popover/tabs-more: 4";
  ASSERT_TRUE(s.w->find(item)) << "Geometry in the menu";
  EXPECT_FALSE(s.w->find("tabs-more/popover/tabs-more: 1"));
  ASSERT_TRUE(s.w->click(item));
  s.kit.settle();
  EXPECT_FALSE(s.w->find("tabs-more/popover"));
  ASSERT_EQ(s.state->picked, (std::vector<std::size_t>{1, 4}));
  // The pick already saw the focus back on the strip, not in the popover.
  EXPECT_TRUE(s.w->find("tabs")->focused);
  ASSERT_TRUE(s.state->focused_at_pick);
  EXPECT_TRUE(s.state->focused_at_pick->is_focused(s.w->window()));
  // The picked tab was hidden: it shows, others make room for it from the right.
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"Light", "Geometry"}));
  EXPECT_EQ(s.w->find("tabs/4")->a11y.selected, true);
}

TEST(PanelTabs, KeysStepWhileTheStripHasTheFocus) {
  Strip s(900, five());
  // Set after the window opened, so the refresh below is needed before the keys start from tab 1.
  s.state->selected = 1;
  s.w->window().refresh();
  s.keys("tab");
  ASSERT_TRUE(s.w->find("tabs")->focused);
  s.keys("end");
  EXPECT_EQ(s.state->picked, std::vector<std::size_t>{4});
  s.keys("home");
  EXPECT_EQ(s.state->picked, (std::vector<std::size_t>{4, 0}));
  // The "tab" press that moved the focus may or may not have reached the panel; both are accepted.
  // The list is then cleared so that it can show "left" alone.
  EXPECT_TRUE(s.state->outer_keys.empty() ||
              s.state->outer_keys == std::vector<std::string>{"tab"});
  s.state->outer_keys.clear();
  // On the first tab "left" changes nothing and goes on to the panel.
  s.keys("left");
  EXPECT_EQ(s.state->picked.size(), 2u);
  EXPECT_EQ(s.state->outer_keys, std::vector<std::string>{"left"});
  s.keys("right");
  EXPECT_EQ(s.state->picked.back(), 1u);
}

TEST(PanelTabs, TheRoomIsMeasuredOnceAndSubPixelResizesDrawNothingMore) {
  Strip s(900, five());
  EXPECT_FALSE(s.w->find("tabs-more/more"));
  // Counts the frames one resize causes, including those drawn while settling. The calls build on
  // each other: each width is compared with the one before, so their order matters.
  auto frames_for = [&](float width) {
    const auto before = s.w->frame_count();
    s.w->resize({width, 300});
    s.kit.settle();
    return s.w->frame_count() - before;
  };
  EXPECT_EQ(frames_for(900.4f), 1u) << "the resize's own frame only";
  EXPECT_EQ(frames_for(700), 2u) << "the resize, then the strip with its new room";
  EXPECT_EQ(frames_for(200), 2u);
  EXPECT_TRUE(s.w->find("tabs-more/more"));
}

TEST(PanelTabs, TipsGiveATooltipAndTabsWithoutOneAFittedLabel) {
  Strip s(900, five());
  // Two entries for five tabs: the list may be shorter than the tabs, and an empty entry counts as
  // no tip.
  s.state->tips = {std::nullopt, gui::SharedString("Hue, saturation and white balance.")};
  s.w->window().refresh();
  s.kit.settle();
  EXPECT_TRUE(s.w->find("tabs/0/label"));
  EXPECT_FALSE(s.w->find("tabs/1/label"));
  s.kit.rest_at(*s.w, s.w->find("tabs/1")->bounds.center());
  EXPECT_TRUE(ui_test::drawn_text(*s.w, "Hue, saturation and white balance."));
}

}  // namespace
