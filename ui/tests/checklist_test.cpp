/*
 * Checks which marker, hint and closing control a checklist shows for a given set of steps, and
 * which input closes it. Card opens a window around one checklist whose content and close counter
 * sit in a shared State, so the test and the window's builder see the same values. Elements are
 * found by paths in which steps count from 0, while the numbers drawn count from 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/div.h"
#include "ui/components/checklist.h"
#include "ui/tests/kit_fixture.h"
#include "ui/theme/palette.h"

namespace {

using gui::px;
using ui::components::checklist::Checklist;
using ui::components::checklist::ChecklistItem;
using ui_test::hex;

struct Card {
  struct State {
    std::vector<ChecklistItem> items;
    std::optional<gui::SharedString> hint;
    bool closable = true;
    int closed = 0;
  };
  // The State is filled before the window opens, because the builder reads it from its first run
  // on. The builder keeps its own shared pointer and copies the items each time, as the Checklist
  // takes them by value. When closable is false, on_close stays an empty action, which is how a
  // checklist is told that it cannot be closed.
  explicit Card(std::vector<ChecklistItem> items, std::optional<gui::SharedString> hint = {},
                bool closable = true) {
    state->items = std::move(items);
    state->hint = std::move(hint);
    state->closable = closable;
    w.emplace(kit.open({500, 400}, [s = state](gui::Window&, gui::App&) {
      ui::WindowAction close;
      if (s->closable) close = ui::window_action([s](gui::Window&, gui::App&) { ++s->closed; });
      return gui::div().size_full().p(px(20)).child(Checklist{.items = s->items,
                                                              .id = "guide",
                                                              .title = "Edit your first photo",
                                                              .hint = s->hint,
                                                              .on_close = close}
                                                        .into_element());
    }));
  }
  ui_test::Kit kit;
  std::shared_ptr<State> state = std::make_shared<State>();
  std::optional<ui_test::Window> w;
};

TEST(Checklist, MarkersShowDoneStepsTheCurrentStepAndItsHint) {
  Card c({{"Import", true}, {"Straighten", false}, {"Export", true}}, gui::SharedString("Drag"));
  const auto& p = ui::theme::accent_palette(c.kit.cx.app());
  const auto card = c.w->find("guide");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->bounds.size.width, 288);
  // Done, current, done: the current one is outlined and numbered, the others ticked.
  auto marker = [&](std::size_t k) {
    // The index occurs twice in the path: for k = 1 it is guide/step[1]/marker[1], the marker that
    // shows "2".
    const std::string n = std::to_string(k);
    return c.w->find("guide/step[" + n + "]/marker[" + n + "]");
  };
  EXPECT_EQ(marker(1)->text, "2");
  EXPECT_EQ(hex(marker(1)->border_color), hex(p.text));
  EXPECT_EQ(hex(marker(1)->background), "none");
  for (std::size_t k : {0u, 2u}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(marker(k)->text, "") << "a tick, no number";
    EXPECT_EQ(hex(marker(k)->background), hex(p.well));
  }
  EXPECT_TRUE(c.w->find("guide/step[1]/hint"));
  EXPECT_FALSE(c.w->find("guide/step[0]/hint"));
  EXPECT_FALSE(c.w->find("guide/step[2]/hint"));
  EXPECT_FALSE(c.w->find("guide-done")) << "not all done";
  ASSERT_TRUE(c.w->find("guide/close"));
  EXPECT_EQ(c.w->find("guide/close")->a11y.label, "Close the guide");
}

TEST(Checklist, AllDoneOrEmptyOffersDoneAndNoHint) {
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    std::vector<ChecklistItem> items;
    if (!empty) items = {{"Import", true}, {"Export", true}};
    Card c(items, gui::SharedString("Drag"));
    // A hint is given in both rounds, but it belongs to the current step, and there is none when
    // all steps are done or the list is empty. The Done button runs the same on_close as the close
    // control.
    EXPECT_FALSE(c.w->find("guide/step[0]/hint"));
    ASSERT_TRUE(c.w->find("guide-done"));
    EXPECT_EQ(c.w->find("guide-done")->text, "Done");
    ASSERT_TRUE(c.w->click("guide-done"));
    c.kit.settle();
    EXPECT_EQ(c.state->closed, 1);
  }
  // Without a close callback neither control shows.
  Card c({{"Import", true}}, std::nullopt, false);
  EXPECT_FALSE(c.w->find("guide/close"));
  EXPECT_FALSE(c.w->find("guide-done"));
}

TEST(Checklist, TheCloseControlTakesClicksEnterAndSpaceButNotCtrlEnter) {
  Card c({{"Import", false}, {"Export", false}});
  EXPECT_EQ(c.w->find("guide/step[3]/marker[3]"), std::nullopt);
  EXPECT_EQ(c.w->find("guide/step[1]/marker[1]")->text, "2") << "numbers count every step";
  ASSERT_TRUE(c.w->click("guide/close"));
  c.kit.settle();
  EXPECT_EQ(c.state->closed, 1);
  ASSERT_TRUE(c.w->keystrokes("tab"));
  c.kit.settle();
  ASSERT_TRUE(c.w->find("guide/close")->focused);
  // The click counted 1; enter and space on the focused control bring it to 3. Ctrl-enter and
  // escape must add nothing, so the final count checks all four keys at once.
  ASSERT_TRUE(c.w->keystrokes("enter"));
  ASSERT_TRUE(c.w->keystrokes("space"));
  ASSERT_TRUE(c.w->keystrokes("ctrl-enter"));
  ASSERT_TRUE(c.w->keystrokes("escape"));
  c.kit.settle();
  EXPECT_EQ(c.state->closed, 3);
}

}  // namespace
