#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"

namespace input_test {
struct Undo {};
struct SelectAllPhotos {};
struct PreviousPhoto {};
}  // namespace input_test
GUI_ACTION(input_test, Undo);
GUI_ACTION(input_test, SelectAllPhotos);
GUI_ACTION(input_test, PreviousPhoto);

namespace {

using gui::widgets::InputEvent;
using gui::widgets::InputState;

// Two inputs of `width` inside an area with the key context "Photos", whose own bindings use
// some of the keys an input edits with.
struct Form {
  gui::Entity<InputState> input;
  gui::Entity<InputState> second;
  gui::Pixels width = 280;
  std::vector<std::string>* log = nullptr;
  gui::FocusHandle area = gui::FocusHandle::create();
  gui::AnyElement render(gui::Window& w, gui::Context<Form>& cx) {
    auto note = [this](const char* what) {
      return [this, what](const auto&, gui::Window&, gui::App&) { log->push_back(what); };
    };
    return gui::div()
        .size_full()
        .p(gui::px(10))
        .flex()
        .flex_col()
        .gap(gui::px(4))
        .key_context("Photos")
        .track_focus(area)
        .on_action<input_test::Undo>(note("undo"))
        .on_action<input_test::SelectAllPhotos>(note("select all photos"))
        .on_action<input_test::PreviousPhoto>(note("previous photo"))
        .child(gui::div().w(gui::px(width)).child(gui::widgets::text_input(input, w, cx)))
        .child(gui::div().w(gui::px(width)).child(gui::widgets::text_input(second, w, cx)));
  }
};

struct Fixture {
  explicit Fixture(gui::Pixels width = 280) : width(width) {}
  gui::Pixels width;
  gui::TestAppContext cx;
  std::optional<gui::Entity<InputState>> input;
  std::vector<InputEvent> events;
  std::vector<std::string> log;
  std::vector<gui::Subscription> subs;
  gui::TestWindow<Form> w = cx.open_window<Form>({300, 90}, [this](gui::Window& win,
                                                                   gui::App& app) {
    gui::widgets::init(app);
    for (auto [keys, action] :
         {std::pair<const char*, gui::BoxedAction>{"ctrl-z", input_test::Undo{}},
          {"ctrl-a", input_test::SelectAllPhotos{}},
          {"left", input_test::PreviousPhoto{}}}) {
      app.bind_keys({*gui::KeyBinding::parse(keys, action, "Photos")});
    }
    input = InputState::create(win, app);
    input->update(app, [](InputState& s, gui::Context<InputState>&) { s.placeholder("Search"); });
    subs.push_back(app.subscribe<InputEvent>(
        *input,
        [this](gui::Entity<InputState>, const InputEvent& e, gui::App&) { events.push_back(e); }));
    auto second = InputState::create(win, app);
    return app.new_entity<Form>([&](gui::Context<Form>&) {
      return Form{*input, second, this->width, &log};
    });
  });
  const InputState& state() { return input->read(cx.app()); }
  std::string id() { return state().element_id().to_string(); }
  int count(InputEvent::Kind k) {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [k](const InputEvent& e) { return e.kind == k; }));
  }
  void focus() {
    ASSERT_TRUE(w.click(id()));
    cx.run_until_parked();
  }
  void set(const char* text) {
    input->update(cx.app(),
                  [&](InputState& s, gui::Context<InputState>& c) { s.set_value(text, c); });
    cx.run_until_parked();
  }
  gui::Bounds<gui::Pixels> text_box() { return w.find(id() + "/text")->bounds; }
  // The window x of byte offset `i`, as the field shows it now.
  gui::Pixels x_at(std::size_t i) {
    return text_box().origin.x + state().x_of(i, cx.app()) - state().scroll_offset();
  }
  // A move with the left button held.
  void drag_move(gui::Point<> p) {
    cx.dispatch(w.handle().window_id(), gui::MouseMoveEvent{p, gui::MouseButton::Left, {}});
  }
  void press(gui::Point<> p, gui::Modifiers m = {}) {
    w.mouse_move(p, m);
    w.mouse_down(p, gui::MouseButton::Left, m);
    w.mouse_up(p, gui::MouseButton::Left, m);
    cx.run_until_parked();
  }
};

TEST(TextInput, TypingPastingAndImeCommitChangeTheValueAndEmitChange) {
  Fixture f;
  EXPECT_EQ(f.w.find(f.id() + "/text/placeholder")->text, "Search");
  f.focus();
  EXPECT_EQ(f.count(InputEvent::Kind::Focus), 1);
  f.w.type_text("héllo");
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "héllo");
  EXPECT_EQ(f.count(InputEvent::Kind::Change), 5);
  EXPECT_FALSE(f.w.find(f.id() + "/text/placeholder"));

  // Select "llo" with shift-left (é is two bytes, the caret steps over it whole) and paste over it.
  f.cx.app().write_to_clipboard("p\nme");
  ASSERT_TRUE(f.w.keystrokes("shift-left shift-left shift-left ctrl-v"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "hép me");
  EXPECT_EQ(f.count(InputEvent::Kind::Change), 6);

  // The composition shows at the caret and changes the value only when committed; the input
  // method is told the caret sits after it.
  const auto before = f.w.window().text_caret_bounds();
  f.w.ime_preedit("ni");
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "hép me");
  auto marked = f.w.find(f.id() + "/text/marked");
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->text, "ni");
  ASSERT_TRUE(before && f.w.window().text_caret_bounds());
  EXPECT_NEAR(before->origin.x, marked->bounds.left(), 1);
  EXPECT_NEAR(f.w.window().text_caret_bounds()->origin.x, marked->bounds.right(), 1);
  f.w.ime_commit("你");
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "hép me你");
  EXPECT_TRUE(f.state().marked_text().empty());
  EXPECT_EQ(f.count(InputEvent::Kind::Change), 7);

  // Select all, copy, cut, and delete by backspace; words by ctrl-arrows.
  ASSERT_TRUE(f.w.keystrokes("ctrl-a ctrl-c"));
  EXPECT_EQ(f.cx.app().read_from_clipboard(), "hép me你");
  ASSERT_TRUE(f.w.keystrokes("home shift-end ctrl-x"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "");
  EXPECT_EQ(f.cx.app().read_from_clipboard(), "hép me你");
  f.w.type_text("ab cd");
  ASSERT_TRUE(f.w.keystrokes("ctrl-left ctrl-shift-right"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().selected_text(), "cd");
  ASSERT_TRUE(f.w.keystrokes("home right backspace"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "b cd");
  EXPECT_EQ(f.state().caret(), 0u);
  // The keys the field took never reached the area's bindings.
  EXPECT_TRUE(f.log.empty());
}

TEST(TextInput, ItsBindingsWinOverTheEnclosingContextsButCtrlZReachesThem) {
  Fixture f;
  f.set("abc");
  f.focus();
  ASSERT_TRUE(f.w.keystrokes("left ctrl-a ctrl-z"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().selected_text(), "abc");
  EXPECT_EQ(f.log, std::vector<std::string>{"undo"});
  // With the focus on the area itself, the same keys are the area's.
  f.cx.window(f.w.handle().window_id())->focus(f.w.root().read(f.cx.app()).area);
  f.cx.run_until_parked();
  ASSERT_TRUE(f.w.keystrokes("left ctrl-a"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.log, (std::vector<std::string>{"undo", "previous photo", "select all photos"}));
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
  EXPECT_EQ(presses,
            (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}}));
  EXPECT_EQ(f.count(InputEvent::Kind::Change), 0);
}

TEST(TextInput, SetValueAndClearAreQuietAndBlurIsReported) {
  Fixture f;
  f.set("abc");
  EXPECT_EQ(f.state().caret(), 3u);
  EXPECT_EQ(f.state().selection_start(), 3u);
  f.focus();
  // The click landed past the text's end: the caret stays there.
  EXPECT_EQ(f.state().caret(), 3u);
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

TEST(TextInput, ThePointerPlacesTheCaretDragsASelectionAndADoublePressSelectsAWord) {
  Fixture f;
  f.set("alpha beta gamma");
  f.focus();
  const gui::Pixels y = f.text_box().center().y;
  // A press just right of a character boundary puts the caret on it.
  f.press({f.x_at(2) + 1, y});
  EXPECT_EQ(f.state().caret(), 2u);
  EXPECT_EQ(f.state().selected_text(), "");
  // Shift extends from there.
  f.cx.advance_clock(std::chrono::seconds(1));
  f.press({f.x_at(8) - 1, y}, gui::Modifiers{.shift = true});
  EXPECT_EQ(f.state().selected_text(), "pha be");
  // A drag selects from the press to the pointer, even past the field's end.
  f.cx.advance_clock(std::chrono::seconds(1));
  f.w.mouse_move({f.x_at(6) + 1, y});
  f.w.mouse_down({f.x_at(6) + 1, y});
  f.cx.run_until_parked();
  f.drag_move({f.x_at(10) + 1, y});
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().selected_text(), "beta");
  f.drag_move({299, y});
  f.w.mouse_up({299, y});
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().selected_text(), "beta gamma");
  // Moves after the release select nothing more; a double press selects the word under it.
  f.cx.advance_clock(std::chrono::seconds(1));
  const gui::Point<> in_gamma{f.x_at(13), y};
  f.press(in_gamma);
  f.press(in_gamma);
  EXPECT_EQ(f.state().selected_text(), "gamma");
}

TEST(TextInput, TheTextScrollsToKeepTheCaretInViewAndTheInputMethodGetsItsPlace) {
  Fixture f(80);
  f.focus();
  f.w.type_text("the quick brown fox jumps over the lazy dog");
  f.cx.run_until_parked();
  auto inside = [&](const char* when) {
    SCOPED_TRACE(when);
    auto caret = f.w.find(f.id() + "/text/caret");
    ASSERT_TRUE(caret);
    const auto box = f.text_box();
    EXPECT_GE(caret->bounds.left(), box.left() - 0.5f);
    EXPECT_LE(caret->bounds.right(), box.right() + 0.5f);
    // The platform places the input method's window at the caret as drawn.
    EXPECT_EQ(f.w.window().text_caret_bounds(), caret->bounds);
  };
  EXPECT_GT(f.state().scroll_offset(), 100);
  inside("at the end");
  ASSERT_TRUE(f.w.keystrokes("home"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().scroll_offset(), 0);
  inside("at the start");
  ASSERT_TRUE(f.w.keystrokes("ctrl-right ctrl-right ctrl-right ctrl-right"));
  f.cx.run_until_parked();
  EXPECT_GT(f.state().scroll_offset(), 0);
  inside("in the middle");
  // Deleting the tail scrolls back as far as the shorter text needs.
  ASSERT_TRUE(f.w.keystrokes("ctrl-shift-end backspace ctrl-a backspace"));
  f.w.type_text("ab");
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().scroll_offset(), 0);
  inside("short again");
}

TEST(TextInput, AnEmptyCompositionKeepsTheSelectionAndMalformedUtf8BecomesReplacementCharacters) {
  Fixture f;
  f.set("abc");
  f.focus();
  ASSERT_TRUE(f.w.keystrokes("ctrl-a"));
  f.cx.run_until_parked();
  // The input method ends a composition that never began: nothing is deleted.
  f.w.ime_preedit("");
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "abc");
  EXPECT_EQ(f.state().selected_text(), "abc");
  EXPECT_EQ(f.count(InputEvent::Kind::Change), 0);
  // A real composition replaces the selection, and its commit lands in its place.
  f.w.ime_preedit("n");
  f.w.ime_commit("\xE4\xBD\xA0");
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "\xE4\xBD\xA0");

  // A stray continuation byte, a cut-off sequence and a Latin-1 byte each read as U+FFFD, and
  // the caret steps over whole characters only.
  const std::string fffd = "\xEF\xBF\xBD";
  f.cx.app().write_to_clipboard("a\x80\xE4\xBD\nb\xE9");
  ASSERT_TRUE(f.w.keystrokes("ctrl-a ctrl-v"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().value(), "a" + fffd + fffd + fffd + " b" + fffd);
  ASSERT_TRUE(f.w.keystrokes("shift-left"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.state().selected_text(), fffd);
  f.set("\xC3");
  EXPECT_EQ(f.state().value(), fffd);
  EXPECT_EQ(f.state().caret(), fffd.size());
}

TEST(TextInput, EachInputHasItsOwnElementIdAndFocus) {
  Fixture f;
  auto second = f.w.root().read(f.cx.app()).second;
  const std::string second_id = second.read(f.cx.app()).element_id().to_string();
  EXPECT_NE(f.id(), second_id);
  ASSERT_TRUE(f.w.find(f.id()));
  ASSERT_TRUE(f.w.find(second_id));
  EXPECT_NE(f.w.find(f.id())->bounds.origin.y, f.w.find(second_id)->bounds.origin.y);
  ASSERT_TRUE(f.w.click(second_id));
  f.cx.run_until_parked();
  f.w.type_text("x");
  f.cx.run_until_parked();
  EXPECT_EQ(second.read(f.cx.app()).value(), "x");
  EXPECT_EQ(f.state().value(), "");
  EXPECT_TRUE(f.w.find(second_id)->focused);
  EXPECT_FALSE(f.w.find(f.id())->focused);
}

// A host that draws the field itself (a 30 px row in its own text colour) around a bare input
// at 13 px, as the start screen's search row does.
struct BareHost {
  gui::Entity<InputState> input;
  gui::AnyElement render(gui::Window& w, gui::Context<BareHost>& cx) {
    return gui::div()
        .size_full()
        .p(gui::px(10))
        .child(gui::div()
                   .id("host")
                   .flex()
                   .items_center()
                   .w(gui::px(260))
                   .h(gui::px(30))
                   .text_color(gui::rgb(0x123456))
                   .child(gui::widgets::text_input(input, w, cx, {.bare = true, .text_size = 13})));
  }
};

TEST(TextInput, ABareInputDrawsOnlyTextAndCaretInItsHostsBoxColourAndSize) {
  gui::TestAppContext cx;
  std::optional<gui::Entity<InputState>> input;
  auto w = cx.open_window<BareHost>({300, 60}, [&](gui::Window& win, gui::App& app) {
    gui::widgets::init(app);
    input = InputState::create(win, app);
    return app.new_entity<BareHost>([&](gui::Context<BareHost>&) { return BareHost{*input}; });
  });
  const std::string id = input->read(cx.app()).element_id().to_string();
  ASSERT_TRUE(w.click(id));
  cx.run_until_parked();
  const std::string text = "the quick brown fox";
  w.type_text(text);
  cx.run_until_parked();
  w.draw();

  const auto host = w.find("host")->bounds;
  const auto field = w.find(id);
  ASSERT_TRUE(field);
  EXPECT_EQ(field->bounds, host);
  const auto caret = w.find(id + "/text/caret");
  ASSERT_TRUE(caret);
  // No background, border or focus ring of its own: the caret is the only quad it paints.
  for (const gui::Primitive& p : w.scene().primitives()) {
    const auto* q = std::get_if<gui::QuadPrimitive>(&p);
    if (q && !q->quad.bounds.intersect(host).is_empty()) {
      EXPECT_EQ(q->quad.bounds, caret->bounds);
    }
  }
  bool drawn = false;
  for (const gui::Primitive& p : w.scene().primitives()) {
    const auto* t = std::get_if<gui::TextPrimitive>(&p);
    if (!t || t->text != text) continue;
    drawn = true;
    EXPECT_EQ(t->size, 13);
    EXPECT_EQ(t->color, gui::Hsla(gui::rgb(0x123456)));
  }
  EXPECT_TRUE(drawn);
  // The caret sits in the middle of the host's height, after the text as drawn at 13 px; a
  // press there lands at the end of "fox", not at a place measured at another size.
  EXPECT_EQ(caret->bounds.center().y, host.center().y);
  const gui::Font font{"Noto Sans", 400};
  const gui::Pixels end = host.left() + cx.app().text_system().shape_line(text, font, 13).width;
  EXPECT_NEAR(caret->bounds.left(), end, 0.5f);
  const gui::Pixels brown =
      host.left() + cx.app().text_system().shape_line("the quick brown", font, 13).width;
  ASSERT_TRUE(w.keystrokes("home"));
  const gui::Point<> at{brown, host.center().y};
  w.mouse_move(at);
  w.mouse_down(at, gui::MouseButton::Left);
  w.mouse_up(at, gui::MouseButton::Left);
  cx.run_until_parked();
  EXPECT_EQ(input->read(cx.app()).caret(), std::string("the quick brown").size());
}

}  // namespace
