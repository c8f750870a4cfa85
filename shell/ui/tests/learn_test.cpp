/*
 * Checks that the guide run and the learn search report real changes only. The first test counts
 * notifications of the guide global while steps are reported, repeated and sent for another guide.
 * The second types into a text field in a test window and follows the text through the panel's
 * subscription into the stored query, then calls the search function directly for its edge cases.
 * Both let the kit settle after a change before they read the result.
 */
#include "shell/ui/learn.h"

#include "gui/app.h"
#include "gui/div.h"
#include "shell/ui/tests/shell_ui_fixture.h"

namespace shell::learn {
namespace {

class GuideRuns : public testing::ShellApp {};

TEST_F(GuideRuns, StepsOfTheFollowedGuideRedrawOnceEach) {
  int changes = 0;
  auto watch = app().observe_global<GuideRunGlobal>([&](gui::App&) { ++changes; });
  step_done("import", "open", app());  // nothing followed
  EXPECT_FALSE(active_guide(app()));
  set_guide_run(app(), GuideRun{.steps = {{"open", "Open"}, {"pick", "Pick"}}, .id = "import"});
  kit.settle();
  EXPECT_EQ(active_guide(app()), "import");
  const int after_start = changes;
  step_done("import", "open", app());
  kit.settle();
  step_done("import", "open", app());
  step_done("other", "pick", app());
  kit.settle();
  // Only the first "open" counts: its repeat is already in the done set, and "pick" was reported
  // for "other" while "import" is followed.
  EXPECT_EQ(changes, after_start + 1);
  EXPECT_EQ(app().global<GuideRunGlobal>().run->done, (std::unordered_set<std::string>{"open"}));
  stop_guide(app());
  kit.settle();
  EXPECT_FALSE(active_guide(app()));
  const int after_stop = changes;
  // Nothing is followed any more, so a second stop must not wake the observers.
  stop_guide(app());
  kit.settle();
  EXPECT_EQ(changes, after_stop);
}

struct Panel {
  LearnSearch typed;
  gui::Entity<gui::widgets::InputState> field;
  gui::Subscription subscription;
  int renders = 0;
  gui::AnyElement render(gui::Window& window, gui::Context<Panel>& cx) {
    ++renders;
    return gui::div().size_full().child(gui::widgets::text_input(field, window, cx));
  }
};

TEST_F(GuideRuns, TypingInTheSearchFieldStoresTheQueryAndRewindsTheList) {
  auto window = kit.cx.open_window<Panel>({300, 60}, [](gui::Window& w, gui::App& a) {
    return a.new_entity<Panel>([&](gui::Context<Panel>& cx) {
      Panel panel;
      panel.field = gui::widgets::InputState::create(w, a);
      panel.subscription = cx.subscribe<gui::widgets::InputEvent>(
          panel.field,
          [field = panel.field](Panel& p, gui::Entity<gui::widgets::InputState>,
                                const gui::widgets::InputEvent& event, gui::Context<Panel>& c) {
            if (event.kind == gui::widgets::InputEvent::Kind::Change) {
              on_learn_search_changed(p, field, c);
            }
          });
      return panel;
    });
  });
  kit.settle();
  auto panel = window.root();
  // The list starts away from 0, or a rewind could not be told from a list that had not moved.
  panel.update(app(), [](Panel& p, gui::Context<Panel>&) { p.typed.list_position = 7; });
  panel.read(app()).field.read(app()).focus_handle().focus(window.window());
  window.type_text("cr");
  kit.settle();
  EXPECT_EQ(panel.read(app()).typed.query, "cr");
  EXPECT_EQ(panel.read(app()).typed.list_position, 0u);

  LearnSearch state{.query = "cr", .list_position = 3};
  // Equal text is no change: the call returns false and the list stays at 3.
  EXPECT_FALSE(apply_search_text(state, "cr"));
  EXPECT_EQ(state.list_position, 3u);
  // No query and an empty query are different values, so going from one to the other counts as a
  // change.
  EXPECT_TRUE(apply_search_text(state, std::nullopt));
  EXPECT_FALSE(state.query);
  EXPECT_TRUE(apply_search_text(state, ""));
  EXPECT_EQ(state.query, "");
}

}  // namespace
}  // namespace shell::learn
