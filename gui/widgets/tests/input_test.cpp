#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"

namespace {

using gui::widgets::InputEvent;
using gui::widgets::InputState;

struct Form {
  gui::Entity<InputState> input;
  gui::AnyElement render(gui::Window& w, gui::Context<Form>& cx) {
    return gui::div().size_full().p(gui::px(10)).child(gui::widgets::text_input(input, w, cx));
  }
};

struct Fixture {
  gui::TestAppContext cx;
  std::optional<gui::Entity<InputState>> input;
  std::vector<InputEvent> events;
  std::vector<gui::Subscription> subs;
  gui::TestWindow<Form> w = cx.open_window<Form>({300, 60}, [this](gui::Window& win, gui::App& app) {
    gui::widgets::init(app);
    input = InputState::create(win, app);
    input->update(app, [](InputState& s, gui::Context<InputState>&) { s.placeholder("Search"); });
    subs.push_back(app.subscribe<InputEvent>(*input, [this](gui::Entity<InputState>, const InputEvent& e, gui::App&) {
      events.push_back(e);
    }));
    return app.new_entity<Form>([&](gui::Context<Form>&) { return Form{*input}; });
  });
  const InputState& state() { return input->read(cx.app()); }
  int count(InputEvent::Kind k) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [k](const InputEvent& e) { return e.kind == k; }));
  }
  void focus() {
    ASSERT_TRUE(w.click("input"));
    cx.run_until_parked();
  }
};

TEST(TextInput, TypingPastingAndImeCommitChangeTheValueAndEmitChange) {
  Fixture f;
  EXPECT_EQ(f.w.find("placeholder")->text, "Search");
  f.focus();
  EXPECT_EQ(f.count(InputEvent::Kind::Focus), 1);
  f.w.type_text("héllo");
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "héllo");
  EXPECT_EQ(f.count(InputEvent::Kind::Change), 5);
  EXPECT_FALSE(f.w.find("placeholder"));

  // Select "llo" with shift-left (é is two bytes, the caret steps over it whole) and paste over it.
  f.cx.app().write_to_clipboard("p\nme");
  ASSERT_TRUE(f.w.keystrokes("shift-left shift-left shift-left ctrl-v"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "hép me");
  EXPECT_EQ(f.count(InputEvent::Kind::Change), 6);

  // The composition shows at the caret and changes the value only when committed.
  f.w.ime_preedit("ni");
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "hép me");
  EXPECT_EQ(f.w.find("marked")->text, "ni");
  f.w.ime_commit("你");
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "hép me你");
  EXPECT_TRUE(f.state().marked_text().empty());
  EXPECT_EQ(f.count(InputEvent::Kind::Change), 7);

  // Select all, copy, cut, and delete by backspace.
  ASSERT_TRUE(f.w.keystrokes("ctrl-a ctrl-c"));
  EXPECT_EQ(f.cx.app().read_from_clipboard(), "hép me你");
  ASSERT_TRUE(f.w.keystrokes("home shift-end ctrl-x"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "");
  f.w.type_text("ab");
  ASSERT_TRUE(f.w.keystrokes("left backspace"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "b");
  EXPECT_EQ(f.state().caret(), 0u);
}

TEST(TextInput, EnterAndCtrlEnterEmitPrimaryAndSecondaryPressEnter) {
  Fixture f;
  f.focus();
  ASSERT_TRUE(f.w.keystrokes("enter ctrl-enter shift-enter"));
  f.cx.run_until_parked();
  std::vector<std::pair<bool, bool>> presses;
  for (const auto& e : f.events) {
    if (e.kind == InputEvent::Kind::PressEnter) presses.emplace_back(e.secondary, e.shift);
  }
  EXPECT_EQ(presses, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}}));
  EXPECT_EQ(f.count(InputEvent::Kind::Change), 0);
}

TEST(TextInput, SetValueAndClearAreQuietAndBlurIsReported) {
  Fixture f;
  f.input->update(f.cx.app(), [](InputState& s, gui::Context<InputState>& c) { s.set_value("abc", c); });
  EXPECT_EQ(f.state().caret(), 3u);
  f.focus();
  f.w.type_text("d");
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "abcd");
  f.input->update(f.cx.app(), [](InputState& s, gui::Context<InputState>& c) { s.clear(c); });
  EXPECT_EQ(f.state().value(), "");
  EXPECT_EQ(f.state().caret(), 0u);
  EXPECT_EQ(f.count(InputEvent::Kind::Change), 1);
  f.cx.window(f.w.handle().window_id())->blur();
  f.cx.run_until_parked();
  EXPECT_EQ(f.count(InputEvent::Kind::Blur), 1);
}

}  // namespace
