/*
 * Tests keyboard input from text to effect: keystrokes, key bindings and context predicates are
 * parsed, actions are looked up and built from data, and both are then driven through test
 * windows. A key goes to the focused element's path, where capture listeners run from the outside
 * in and bubble listeners from the inside out. A binding that applies turns the key into an
 * action, and a key that no action takes may end as text in the focused field. Most window tests
 * therefore set the focus first, send keys or clicks, and compare a log or a view's state with the
 * expected order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/tests/test_actions.h"
#include "gui/tests/tree_view.h"

namespace {

using namespace std::chrono_literals;
using gui::div;
using gui::px;

// Without a `context` the binding applies wherever the focus is; with one, only where that
// predicate holds for the focused path.
gui::KeyBinding bind(std::string_view keys, gui::BoxedAction action,
                     std::optional<std::string_view> context = {}) {
  auto b = gui::KeyBinding::parse(keys, std::move(action), context);
  if (!b) ADD_FAILURE() << b.error().message();
  return std::move(*b);
}

TEST(Keystrokes, ParseUnparseAndLabel) {
  struct Case {
    const char* text;
    gui::Modifiers modifiers;
    const char* key;
    const char* unparsed;
    const char* label;
  };
  // The spelling read need not be the one written back: "secondary-k" and "Ctrl-K" both unparse as
  // "ctrl-k", and "cmd-up" as "super-up". A dash is a separator only while a key follows it, so
  // "ctrl--" is the minus key with control and "-" alone is the minus key.
  const Case cases[] = {
      {"enter", {}, "enter", "enter", "Enter"},
      {"ctrl-shift-s", {.control = true, .shift = true}, "s", "ctrl-shift-s", "Ctrl+Shift+S"},
      {"secondary-k", {.control = true}, "k", "ctrl-k", "Ctrl+K"},
      {"ctrl-alt-2", {.control = true, .alt = true}, "2", "ctrl-alt-2", "Ctrl+Alt+2"},
      {"ctrl--", {.control = true}, "-", "ctrl--", "Ctrl+-"},
      {"-", {}, "-", "-", "-"},
      {"shift-tab", {.shift = true}, "tab", "shift-tab", "Shift+Tab"},
      {"super-escape", {.platform = true}, "escape", "super-escape", "Super+Esc"},
      {"cmd-up", {.platform = true}, "up", "super-up", "Super+\xE2\x86\x91"},
      {"fn-f12", {.function = true}, "f12", "fn-f12", "Fn+F12"},
      {"Ctrl-K", {.control = true}, "k", "ctrl-k", "Ctrl+K"},
      {"[", {}, "[", "[", "["},
      {"\xC3\xA9", {}, "\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
      {"space", {}, "space", "space", "Space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto k = gui::Keystroke::parse(c.text);
    // An assertion rather than an expectation, since the lines below read through `k`: a failed
    // parse ends the whole test here, and the cases after it are not tried.
    ASSERT_TRUE(k) << k.error().message();
    EXPECT_EQ(k->modifiers, c.modifiers);
    EXPECT_EQ(k->key, c.key);
    EXPECT_EQ(k->unparse(), c.unparsed);
    EXPECT_EQ(k->label(), c.label);
  }
  struct Bad {
    const char* text;
    gui::KeyParseErrorKind kind;
    const char* message;
  };
  // The message quotes the part at fault: "hyper-x" names only "hyper", and "ctrl-page" only
  // "page". The empty keystroke has no such part, so there the whole text is quoted. "ctrl-"
  // differs from the valid "ctrl--" above by lacking a key after its separator.
  const Bad bad[] = {
      {"", gui::KeyParseErrorKind::EmptyKeystroke, "empty keystroke in \"\""},
      {"ctrl-", gui::KeyParseErrorKind::EmptyKeystroke, "empty keystroke in \"ctrl-\""},
      {"hyper-x", gui::KeyParseErrorKind::UnknownModifier, "unknown modifier \"hyper\""},
      {"ctrl-page", gui::KeyParseErrorKind::UnknownKey, "unknown key \"page\""},
      {"f0", gui::KeyParseErrorKind::UnknownKey, "unknown key \"f0\""},
      {"ab", gui::KeyParseErrorKind::UnknownKey, "unknown key \"ab\""},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    auto k = gui::Keystroke::parse(b.text);
    ASSERT_FALSE(k);
    EXPECT_EQ(k.error().kind, b.kind);
    EXPECT_EQ(k.error().message(), b.message);
  }
}

TEST(Keystrokes, ATypedShiftedCharacterMatchesItsBinding) {
  // The fields are the modifiers, the key and the text it typed. Shift was needed to type "?", so
  // the binding may name it or leave it out, and both spellings match the same press.
  gui::Keystroke typed{{.shift = true}, "?", "?"};
  EXPECT_TRUE(typed.matches(*gui::Keystroke::parse("?")));
  EXPECT_TRUE(typed.matches(*gui::Keystroke::parse("shift-?")));
  // Letters keep their shift: "g" is not "shift-g".
  gui::Keystroke g{{.shift = true}, "g", "G"};
  EXPECT_FALSE(g.matches(*gui::Keystroke::parse("g")));
  EXPECT_TRUE(g.matches(*gui::Keystroke::parse("shift-g")));
}

TEST(KeyBindings, SequencesSplitAtAnyWhiteSpaceAndContextsParse) {
  // A no-break space (U+00A0) separates keystrokes as well as a plain one.
  auto b = gui::KeyBinding::parse("ctrl-k\xC2\xA0 ctrl-s", photo::Save{}, "Photos && !Input");
  ASSERT_TRUE(b);
  // The two keystrokes are parted by two white-space characters in a row, a no-break space and a
  // plain one. They must count as a single gap, not as an empty keystroke between them, and
  // `unparse` writes the gap back as one plain space.
  ASSERT_EQ(b->keystrokes.size(), 2u);
  EXPECT_EQ(b->unparse(), "ctrl-k ctrl-s");
  EXPECT_EQ(b->label(), "Ctrl+K Ctrl+S");
  EXPECT_EQ(b->action.name(), "photo::Save");

  auto ctx = [](const char* text) { return *gui::KeyContext::parse(text); };
  // A context stack runs from the outermost element to the innermost, so the last entry belongs to
  // the element nearest the focus. `input` is the same stack as `photos` with one more level
  // inside it.
  const std::vector<gui::KeyContext> photos{ctx("PhotoWindow"), ctx("Photos")};
  const std::vector<gui::KeyContext> input{ctx("PhotoWindow"), ctx("Photos"), ctx("Input")};
  struct Case {
    const char* predicate;
    bool in_photos, in_input;
  };
  // A name is tested against the innermost entry of the stack alone. "PhotoWindow" is therefore
  // false for both stacks although both contain it, and "Photos" is true for the first and false
  // for the second, where "Input" is innermost. For the same reason "!(Photos || Input)" is false
  // in both: each stack ends in one of the two names.
  const Case cases[] = {{"Photos", true, false},           {"PhotoWindow", false, false},
                        {"!Input", true, false},           {"Input || Photos", true, true},
                        {"Photos && !Input", true, false}, {"!(Photos || Input)", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.predicate);
    auto p = gui::ContextPredicate::parse(c.predicate);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->eval(photos), c.in_photos);
    EXPECT_EQ(p->eval(input), c.in_input);
  }
  // In turn: no expression at all, an operator without its right side, an unclosed parenthesis,
  // two names with no operator between them, a dot in a name, and a very long run of negations.
  // The last would be well formed if it were shorter, so it shows that nesting has a limit.
  for (const char* bad : {"", "Photos &&", "(Photos", "Photos Input", "a.b",
                          "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!x"}) {
    SCOPED_TRACE(bad);
    auto p = gui::ContextPredicate::parse(bad);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().kind, gui::KeyParseErrorKind::InvalidContext);
  }
  // One bad keystroke fails the whole sequence, even after a good one, and text of nothing but
  // white space has no keystroke to bind.
  EXPECT_FALSE(gui::KeyBinding::parse("ctrl-k bogus-s", photo::Save{}));
  EXPECT_FALSE(gui::KeyBinding::parse(" \t", photo::Save{}));
}

TEST(Actions, RegisteredBeforeMainAndBuiltFromData) {
  const auto all = gui::registered_actions();
  std::vector<std::string> names;
  for (const auto& a : all) names.emplace_back(a.name);
  for (const char* expected :
       {"gui::FocusNext", "gui::FocusPrevious", "photo::Find", "photo::NextPhoto", "photo::Open",
        "photo::Rate", "photo::Save", "photo::Undo"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  // Every registrar of this binary ran once: the gui's two and the six of test_actions.h.
  EXPECT_EQ(all.size(), 8u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  // Looking up "photo::SetRating" finds the action whose own name is "photo::Rate", so an action
  // can be reached by a second name while `name` still reports the first.
  auto rate = gui::find_action("photo::SetRating");
  ASSERT_TRUE(rate);
  EXPECT_EQ(rate->name, "photo::Rate");
  EXPECT_EQ(rate->docs, "Sets the rating of the selected photos.");

  base::json::Object three;
  three.insert("value", 3);
  auto built = gui::build_action("photo::Rate", base::json::Value(three));
  ASSERT_TRUE(built);
  // `as` gives a pointer that is null when the box holds another type, as the `photo::Undo` check
  // below shows. It is asserted here because the next line dereferences it.
  ASSERT_TRUE(built->as<photo::Rate>());
  EXPECT_EQ(built->as<photo::Rate>()->value, 3);
  // Two boxed actions are equal only if both the type and the data agree: a rating of 3 equals
  // another 3, but neither a rating of 4 nor an `Undo`.
  EXPECT_EQ(*built, gui::BoxedAction(photo::Rate{3}));
  EXPECT_FALSE(*built == gui::BoxedAction(photo::Rate{4}));
  EXPECT_FALSE(*built == gui::BoxedAction(photo::Undo{}));
  EXPECT_EQ(built->clone(), *built);
  EXPECT_EQ(built->as<photo::Undo>(), nullptr);

  EXPECT_TRUE(gui::build_action("photo::Undo", base::json::Value()));
  // An action without fields accepts a null value, as in the line above, but any real data, here
  // the number 1, is an error and not ignored.
  EXPECT_EQ(gui::build_action("photo::Undo", base::json::Value(1)).error(),
            "photo::Undo takes no data");
  // This insert has to replace the 3 stored under the same key, since the build below must now
  // fail on 9. The error starts with the action's name, followed by the reason its own check gave.
  three.insert("value", 9);
  EXPECT_EQ(gui::build_action("photo::Rate", base::json::Value(three)).error(),
            "photo::Rate: a rating is 0 to 5");
  EXPECT_EQ(gui::build_action("photo::Nothing", base::json::Value()).error(),
            "no action named \"photo::Nothing\"");
}

// A photo window: a "Photos" area and a sidebar, each with a focus handle.
struct Photos {
  gui::FocusHandle window_focus = gui::FocusHandle::create();
  gui::FocusHandle photos = gui::FocusHandle::create();
  gui::FocusHandle sidebar = gui::FocusHandle::create();
  std::vector<int> rated;
  int next_photo = 0;

  gui::AnyElement render(gui::Window&, gui::Context<Photos>& cx) {
    // The listeners capture a weak handle, so the element tree does not keep the view alive. They
    // change the view through `update`, whose result is dropped because there is nothing to do if
    // the view is gone.
    auto view = cx.weak_entity();
    return div()
        .id("window")
        .key_context("PhotoWindow")
        .track_focus(window_focus)
        .size_full()
        .flex()
        .child(
            div()
                .id("photos")
                .key_context("Photos")
                .track_focus(photos)
                .w(px(100))
                .h(px(100))
                .on_action<photo::Rate>([view](const photo::Rate& r, gui::Window&, gui::App& app) {
                  (void)view.update(
                      app, [&](Photos& p, gui::Context<Photos>&) { p.rated.push_back(r.value); });
                })
                .on_action<photo::NextPhoto>([view](const photo::NextPhoto&, gui::Window&,
                                                    gui::App& app) {
                  (void)view.update(app, [](Photos& p, gui::Context<Photos>&) { ++p.next_photo; });
                }))
        .child(div().id("sidebar").track_focus(sidebar).w(px(100)).h(px(100)));
  }
};

// The window is 200 by 100, which the two areas of 100 by 100 fill side by side.
gui::TestWindow<Photos> open_photos(gui::TestAppContext& cx) {
  return cx.open_window<Photos>({200, 100}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Photos>([](gui::Context<Photos>&) { return Photos{}; });
  });
}

TEST(KeyDispatch, ADataActionBindingAppliesOnlyInsideItsKeyContext) {
  gui::TestAppContext cx;
  cx.app().bind_keys({bind("3", photo::Rate{3}, "Photos"), bind("4", photo::Rate{4}, "Photos")});
  int app_handled = 0;
  cx.app().on_action<photo::Rate>([&](const photo::Rate&, gui::App&) { ++app_handled; });
  auto w = open_photos(cx);
  // Takes a pointer to member, so that one helper can focus any of the three handles of the view.
  // The pending work is run before it returns, so the next key is sent to a settled window.
  auto focus = [&](gui::FocusHandle Photos::*h) {
    (void)w.update([&](Photos& p, gui::Window& win, gui::Context<Photos>&) { win.focus(p.*h); });
    cx.run_until_parked();
  };
  auto rated = [&] { return w.root().read(cx.app()).rated; };

  // Nothing focused: the key meets no "Photos" context.
  ASSERT_TRUE(w.keystrokes("3"));
  EXPECT_TRUE(rated().empty());
  focus(&Photos::sidebar);
  // The sidebar sits beside the "Photos" area, not in it, so its path carries only the
  // "PhotoWindow" context. Focusing the window itself below fails in the same way: the contexts
  // come from the focused element and its ancestors, never from its children. `keystrokes` gives
  // true in these cases too, so the proof is in `rated`, not in its result.
  ASSERT_TRUE(w.keystrokes("3"));
  EXPECT_TRUE(rated().empty());
  focus(&Photos::window_focus);
  ASSERT_TRUE(w.keystrokes("3"));
  EXPECT_TRUE(rated().empty());
  EXPECT_EQ(app_handled, 0);

  focus(&Photos::photos);
  ASSERT_TRUE(w.keystrokes("3 4"));
  EXPECT_EQ(rated(), (std::vector<int>{3, 4}));
  // The element handled it: the app's handler is for actions nobody takes.
  EXPECT_EQ(app_handled, 0);
  // The same data action dispatched without a key reaches the same listener.
  w.dispatch_action(photo::Rate{5});
  EXPECT_EQ(rated(), (std::vector<int>{3, 4, 5}));
}

struct TabStops {
  // Four of the five handles are tab stops. `first` has index -1 and is laid out last, which sets
  // index against layout: the tab order is first, a, b, c. `skipped` is laid out between a and b
  // but is no stop, so tab goes straight from one to the other.
  gui::FocusHandle a = gui::FocusHandle::create().tab_stop(true);
  gui::FocusHandle b = gui::FocusHandle::create().tab_stop(true);
  gui::FocusHandle c = gui::FocusHandle::create().tab_stop(true);
  gui::FocusHandle first = gui::FocusHandle::create().tab_stop(true).tab_index(-1);
  gui::FocusHandle skipped = gui::FocusHandle::create();
  int next_photo = 0;

  gui::AnyElement render(gui::Window&, gui::Context<TabStops>& cx) {
    // Only the box of `c` lies inside the "Photos" context. The tab binding of the test can thus
    // apply at one stop and not at the others.
    auto view = cx.weak_entity();
    auto box = [](const char* id, const gui::FocusHandle& h) {
      return div().id(id).track_focus(h).w(px(20)).h(px(20));
    };
    return div()
        .id("root")
        .size_full()
        .flex()
        .child(box("a", a))
        .child(box("skipped", skipped))
        .child(box("b", b))
        .child(div()
                   .id("photos")
                   .key_context("Photos")
                   .on_action<photo::NextPhoto>(
                       [view](const photo::NextPhoto&, gui::Window&, gui::App& app) {
                         (void)view.update(
                             app, [](TabStops& t, gui::Context<TabStops>&) { ++t.next_photo; });
                       })
                   .child(box("c", c)))
        .child(box("first", first));
  }
};

TEST(KeyDispatch, TabMovesFocusUnlessAKeyContextBindsTab) {
  gui::TestAppContext cx;
  cx.app().bind_keys({bind("tab", photo::NextPhoto{}, "Photos")});
  auto w = cx.open_window<TabStops>({200, 100}, [](gui::Window&, gui::App& app) {
    return app.new_entity<TabStops>([](gui::Context<TabStops>&) { return TabStops{}; });
  });
  // Gives the id of the focused box, or an empty string if none of the five has the focus.
  auto focused = [&]() -> std::string {
    for (const char* id : {"a", "b", "c", "first", "skipped"}) {
      if (w.find(id)->focused) return id;
    }
    return "";
  };
  // Tab stops go by tab index, then in layout order; a handle that is no tab stop is skipped.
  ASSERT_TRUE(w.keystrokes("tab"));
  EXPECT_EQ(focused(), "first");
  ASSERT_TRUE(w.keystrokes("tab"));
  EXPECT_EQ(focused(), "a");
  ASSERT_TRUE(w.keystrokes("tab"));
  EXPECT_EQ(focused(), "b");
  ASSERT_TRUE(w.keystrokes("shift-tab"));
  EXPECT_EQ(focused(), "a");
  // Both keys are sent from a: the first goes to b, the second to c. The "Photos" binding does not
  // interfere, because it is looked up at the box that has the focus when the key is pressed.
  ASSERT_TRUE(w.keystrokes("tab tab"));
  EXPECT_EQ(focused(), "c");
  // Inside "Photos" the deeper binding wins: tab is the next photo, and the focus stays.
  ASSERT_TRUE(w.keystrokes("tab tab"));
  EXPECT_EQ(focused(), "c");
  EXPECT_EQ(w.root().read(cx.app()).next_photo, 2);
  // Shift-tab has no binding in "Photos": it still moves the focus (and wraps around).
  ASSERT_TRUE(w.keystrokes("shift-tab"));
  EXPECT_EQ(focused(), "b");
}

TEST(KeyDispatch, CaptureListenersSeeEnterFirstAndCanStopIt) {
  // Each pass builds a new app context, so neither bindings nor focus carry over from the pass
  // before.
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "capture stops" : "capture passes");
    gui::TestAppContext cx;
    cx.app().bind_keys({bind("enter", photo::Open{})});
    std::vector<std::string> order;
    gui::FocusHandle inner = gui::FocusHandle::create();
    auto w = gui_test::open_tree(cx, {100, 100}, [&, stop](gui::Window&, gui::App&) {
      return gui::AnyElement(
          div()
              .id("outer")
              .size_full()
              .capture_key_down([&, stop](const gui::KeyDownEvent& e, gui::Window& win, gui::App&) {
                // Stopping here ends the whole key, not just the capture phase: the inner capture
                // listener, both bubble listeners and the action bound to enter are all left out,
                // and the log keeps this one entry.
                order.push_back("outer capture " + e.keystroke.key);
                if (stop) win.stop_propagation();
              })
              .on_key_down([&](const gui::KeyDownEvent&, gui::Window&, gui::App&) {
                order.push_back("outer bubble");
              })
              .on_action<photo::Open>(
                  [&](const photo::Open&, gui::Window&, gui::App&) { order.push_back("open"); })
              .child(div()
                         .id("inner")
                         .track_focus(inner)
                         .size(px(20))
                         .capture_key_down([&](const gui::KeyDownEvent&, gui::Window&, gui::App&) {
                           order.push_back("inner capture");
                         })
                         .on_key_down([&](const gui::KeyDownEvent&, gui::Window&, gui::App&) {
                           order.push_back("inner bubble");
                         })));
    });
    (void)w.update([&](gui_test::TreeView&, gui::Window& win, gui::Context<gui_test::TreeView>&) {
      // The event path is made from the focused element. The inner listeners can take part only
      // because `inner` has the focus before the key is sent.
      win.focus(inner);
    });
    cx.run_until_parked();
    ASSERT_TRUE(w.keystrokes("enter"));
    if (stop) {
      EXPECT_EQ(order, (std::vector<std::string>{"outer capture enter"}));
    } else {
      // Capture goes from outer to inner and bubbling from inner to outer. The bound action comes
      // after all of them, so a key listener gets its chance to stop a key before its binding
      // acts.
      EXPECT_EQ(order, (std::vector<std::string>{"outer capture enter", "inner capture",
                                                 "inner bubble", "outer bubble", "open"}));
    }
  }
}

// A text-field stand-in: it tracks a focus handle and takes typed text through an input
// handler, as the component library's text input will.
struct Field {
  std::string text;
  // Text an input method is still composing. It is kept apart from `text`, so that each new
  // version can replace the last without touching what is already committed.
  std::string marked;
};

// Turns text input into changes of a `Field`. `Form::render` makes a new one for the window
// whenever it registers the field for input, so the class keeps no text of its own and holds the
// field weakly. Committed text goes to the end of the field and ends the composition, while text
// still being composed only replaces the marked part. Both notify, so that the new state is drawn.
class FieldInput final : public gui::InputHandler {
 public:
  explicit FieldInput(gui::WeakEntity<Field> field) : field_(std::move(field)) {}
  void replace_text(std::string_view text, gui::Window&, gui::App& app) override {
    (void)field_.update(app, [&](Field& f, gui::Context<Field>& c) {
      f.text += text;
      f.marked.clear();
      c.notify();
    });
  }
  void replace_and_mark_text(std::string_view text, std::optional<std::size_t>, gui::Window&,
                             gui::App& app) override {
    (void)field_.update(app, [&](Field& f, gui::Context<Field>& c) {
      // Replaces rather than appends: each call carries the full text being composed. The position
      // passed with it is ignored.
      f.marked = std::string(text);
      c.notify();
    });
  }
  std::optional<gui::Bounds<>> caret_bounds(gui::Window&, gui::App&) override {
    // A fixed rectangle, so that a test can compare the window's answer with known numbers instead
    // of depending on how text is laid out.
    return gui::Bounds<>{{5, 6}, {1, 14}};
  }

 private:
  gui::WeakEntity<Field> field_;
};

struct Form {
  gui::Entity<Field> field;
  gui::FocusHandle field_focus = gui::FocusHandle::create();
  gui::FocusHandle button_focus = gui::FocusHandle::create();
  gui::FocusHandle other_focus = gui::FocusHandle::create();

  gui::AnyElement render(gui::Window&, gui::Context<Form>& cx) {
    // Reading the field while rendering is what links it to this view: when `FieldInput` changes
    // the field and notifies, the form is drawn again with the new text.
    const Field& f = field.read(cx);
    return div()
        .id("form")
        .size_full()
        .flex()
        .gap(px(10))
        .child(div()
                   .id("field")
                   .track_focus(field_focus)
                   .w(px(80))
                   .h(px(20))
                   .border_1()
                   .border_color(gui::rgb(0xcccccc))
                   .focus_visible([](gui::StyleRefinement s) {
                     return std::move(s).border_color(gui::rgb(0x2050c0));
                   })
                   .child(f.text + (f.marked.empty() ? "" : "[" + f.marked + "]"))
                   .child(gui::canvas([](gui::Bounds<>, gui::Window&, gui::App&) {},
                                      [h = field_focus, weak = field.downgrade()](
                                          gui::Bounds<>, gui::Window& w, gui::App&) {
                                        // Registers the input handler under the field's focus
                                        // handle, so that typed text reaches it only while that
                                        // handle has the focus. The handle and the weak field are
                                        // captured by value, because the callback runs after
                                        // `render` has returned.
                                        w.handle_input(h, std::make_shared<FieldInput>(weak));
                                      })))
        // Toolbar-like: pressing it must not take the focus from the field.
        .child(div()
                   .id("keep")
                   .track_focus(button_focus)
                   .w(px(30))
                   .h(px(20))
                   .on_mouse_down(gui::MouseButton::Left,
                                  [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) {
                                    // Moving the focus to the pressed element is the default
                                    // action of a press. Preventing it leaves the focus where it
                                    // was, although this element tracks a handle of its own.
                                    w.prevent_default();
                                  }))
        .child(div().id("take").track_focus(other_focus).w(px(30)).h(px(20)));
  }
};

// The field is created first, as its own entity, because the form is built around a handle to it.
gui::TestWindow<Form> open_form(gui::TestAppContext& cx) {
  return cx.open_window<Form>({300, 60}, [](gui::Window&, gui::App& app) {
    auto field = app.new_entity<Field>([](gui::Context<Field>&) { return Field{}; });
    return app.new_entity<Form>([&](gui::Context<Form>&) { return Form{field}; });
  });
}

TEST(Focus, PreventDefaultOnMouseDownKeepsTheFocusInTheField) {
  gui::TestAppContext cx;
  auto w = open_form(cx);
  // Looks the element up anew at each call, so it gives the text as last drawn and not as it was
  // when the window opened.
  auto text = [&] { return w.find("field")->text; };
  ASSERT_TRUE(w.click("field"));
  EXPECT_TRUE(w.find("field")->focused);
  w.type_text("ab");
  EXPECT_EQ(text(), "ab");
  ASSERT_TRUE(w.click("keep"));
  EXPECT_TRUE(w.find("field")->focused);
  EXPECT_FALSE(w.find("keep")->focused);
  w.type_text("C d");
  EXPECT_EQ(text(), "abC d");
  // Without prevent_default a press moves the focus, and typing no longer reaches the field.
  ASSERT_TRUE(w.click("take"));
  EXPECT_TRUE(w.find("take")->focused);
  w.type_text("x");
  EXPECT_EQ(text(), "abC d");
  // A key with a binding is no text.
  cx.app().bind_keys({bind("y", photo::Find{})});
  ASSERT_TRUE(w.click("field"));
  // "y" is bound to `Find`, but nothing handles that action yet, so the key still ends as text and
  // both letters arrive. Once the handler below is registered, the same key runs the action and
  // the text stays as it is.
  w.type_text("yz");
  EXPECT_EQ(text(), "abC dyz");
  int found = 0;
  cx.app().on_action<photo::Find>([&](const photo::Find&, gui::App&) { ++found; });
  w.type_text("y");
  EXPECT_EQ(found, 1);
  EXPECT_EQ(text(), "abC dyz");
}

// keep_focus_on_press is the left press listener in its place among the element's: one given
// after it runs before it and can stop it, one given before it runs after it.
TEST(Focus, KeepFocusOnPressRunsWhereItsListenerWould) {
  enum class Given { Alone, AfterAStoppingListener, BeforeAStoppingListener };
  struct Case {
    Given given;
    bool field_keeps_focus;
  };
  // Listeners on one element run from the last given to the first. If the stopping listener was
  // given first, `keep_focus_on_press` runs before it and the field keeps its focus. If it was
  // given last, it runs first and stops the press, and the focus moves to "keep".
  for (const Case& c : {Case{Given::Alone, true}, Case{Given::AfterAStoppingListener, true},
                        Case{Given::BeforeAStoppingListener, false}}) {
    SCOPED_TRACE(static_cast<int>(c.given));
    gui::TestAppContext cx;
    // The handles are made outside the callback below, which builds the tree: one made inside it
    // would be a new handle each time, and the focus would be lost.
    const gui::FocusHandle field = cx.app().focus_handle();
    const gui::FocusHandle keep = cx.app().focus_handle();
    auto stop = [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); };
    auto w = gui_test::open_tree(cx, {200, 40}, [&](gui::Window&, gui::App&) {
      gui::Div d = div().id("keep").track_focus(keep).w(px(30)).h(px(20));
      switch (c.given) {
        case Given::Alone:
          d = std::move(d).keep_focus_on_press();
          break;
        case Given::AfterAStoppingListener:
          d = std::move(d).on_mouse_down(gui::MouseButton::Left, stop).keep_focus_on_press();
          break;
        case Given::BeforeAStoppingListener:
          d = std::move(d).keep_focus_on_press().on_mouse_down(gui::MouseButton::Left, stop);
          break;
      }
      return gui::AnyElement(div()
                                 .id("root")
                                 .size_full()
                                 .flex()
                                 .child(div().id("field").track_focus(field).w(px(80)).h(px(20)))
                                 .child(std::move(d)));
    });
    ASSERT_TRUE(w.click("field"));
    ASSERT_TRUE(w.find("field")->focused);
    ASSERT_TRUE(w.click("keep"));
    // The two checks are opposites: after the press exactly one of the two elements has the focus.
    EXPECT_EQ(w.find("field")->focused, c.field_keeps_focus);
    EXPECT_EQ(w.find("keep")->focused, !c.field_keeps_focus);
  }
}

TEST(Focus, KeysMakeTheFocusVisibleAndPressesHideIt) {
  gui::TestAppContext cx;
  auto w = open_form(cx);
  // The same two colours `Form::render` uses: the plain border and the one its `focus_visible`
  // style sets. The drawn border thus shows whether that style was applied.
  const gui::Hsla plain = gui::rgb(0xcccccc), ring = gui::rgb(0x2050c0);
  ASSERT_TRUE(w.click("field"));
  EXPECT_FALSE(w.window().is_focus_visible());
  EXPECT_EQ(w.find("field")->border_color, plain);
  // This key has no binding and types nothing, but any key press is enough to show the focus. The
  // focused element stays the same, and only the border changes.
  ASSERT_TRUE(w.keystrokes("right"));
  EXPECT_TRUE(w.window().is_focus_visible());
  EXPECT_EQ(w.find("field")->border_color, ring);
  ASSERT_TRUE(w.click("field"));
  EXPECT_EQ(w.find("field")->border_color, plain);
}

TEST(Focus, InputMethodTextGoesToTheFocusedField) {
  gui::TestAppContext cx;
  auto w = open_form(cx);
  // With nothing focused no input handler applies. The click on the field makes the one registered
  // under its handle the current one, and the caret rectangle then comes straight from
  // `FieldInput::caret_bounds`.
  EXPECT_FALSE(w.window().accepts_text_input());
  ASSERT_TRUE(w.click("field"));
  EXPECT_TRUE(w.window().accepts_text_input());
  EXPECT_EQ(w.window().text_caret_bounds(), (gui::Bounds<>{{5, 6}, {1, 14}}));
  // The form draws marked text in brackets. The second preedit replaces "ni" inside them, and the
  // commit leaves the final text without brackets, which shows that the marked part was cleared
  // and not kept beside it.
  w.ime_preedit("ni");
  EXPECT_EQ(w.find("field")->text, "[ni]");
  w.ime_preedit("\xE4\xBD\xA0");
  EXPECT_EQ(w.find("field")->text, "[\xE4\xBD\xA0]");
  w.ime_commit("\xE4\xBD\xA0\xE5\xA5\xBD");
  EXPECT_EQ(w.find("field")->text, "\xE4\xBD\xA0\xE5\xA5\xBD");
}

// Three boxes that can take the focus, for testing paths: `inside` is a child of `panel` and
// `outside` its sibling. The panel is 50 by 50 and its child 20 by 20, which leaves room for a
// press that meets the panel alone.
struct Nested {
  gui::FocusHandle panel = gui::FocusHandle::create();
  gui::FocusHandle inside = gui::FocusHandle::create();
  gui::FocusHandle outside = gui::FocusHandle::create();
  gui::AnyElement render(gui::Window&, gui::Context<Nested>&) {
    return div()
        .id("root")
        .size_full()
        .flex()
        .child(div().id("panel").track_focus(panel).w(px(50)).h(px(50)).child(
            div().id("inside").track_focus(inside).size(px(20))))
        .child(div().id("outside").track_focus(outside).size(px(20)));
  }
};

TEST(Focus, FocusInAndOutFollowThePathAfterAFrame) {
  gui::TestAppContext cx;
  auto w = cx.open_window<Nested>({100, 60}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Nested>([](gui::Context<Nested>&) { return Nested{}; });
  });
  std::vector<std::string> events;
  // A copy of the view, whose handles stand for the same focus targets as those the window draws.
  // The checks below can use them without reading the entity again.
  const Nested n = w.root().read(cx.app());
  auto in = w.window().on_focus_in(n.panel,
                                   [&](gui::Window&, gui::App&) { events.push_back("panel in"); });
  auto out = w.window().on_focus_out(
      n.panel, [&](gui::Window&, gui::App&) { events.push_back("panel out"); });
  ASSERT_TRUE(w.click("inside"));
  EXPECT_EQ(events, (std::vector<std::string>{"panel in"}));
  // `contains_focused` is true when the focus is on the handle's element or below it, `is_focused`
  // only when it is on that element itself. With the focus on "inside", the panel has the first
  // but not the second.
  EXPECT_TRUE(n.panel.contains_focused(w.window()));
  EXPECT_FALSE(n.panel.is_focused(w.window()));
  ASSERT_TRUE(w.click("panel"));
  // Still inside the panel: no event.
  EXPECT_EQ(events, (std::vector<std::string>{"panel in"}));
  ASSERT_TRUE(w.click("outside"));
  EXPECT_EQ(events, (std::vector<std::string>{"panel in", "panel out"}));
  EXPECT_FALSE(n.panel.contains_focused(w.window()));
  EXPECT_TRUE(w.window().focused_is_rendered());
  w.window().blur();
  EXPECT_FALSE(w.window().focused());
}

TEST(Focus, AHandleFocusedSinceTheLastFrameCountsAsMovedUntilTheNextFrame) {
  gui::TestAppContext cx;
  auto w = cx.open_window<Nested>({100, 60}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Nested>([](gui::Context<Nested>&) { return Nested{}; });
  });
  // Draws a frame first, so that the check below starts from a focus the last frame already knows.
  w.draw();
  EXPECT_FALSE(w.window().focus_moved_since_frame());
  // A handle no element tracks yet, as a menu's is when it has just opened.
  const gui::FocusHandle fresh = gui::FocusHandle::create();
  w.window().focus(fresh);
  EXPECT_TRUE(w.window().focus_moved_since_frame());
  EXPECT_FALSE(w.window().focused_is_rendered());
  // The new frame takes over the current focus even though still no element tracks `fresh`. What
  // ends the moved state is the frame, not the handle being found in it.
  w.draw();
  EXPECT_FALSE(w.window().focus_moved_since_frame());
  // Focusing the handle that already holds the focus moves nothing.
  w.window().focus(fresh);
  EXPECT_FALSE(w.window().focus_moved_since_frame());
}

TEST(KeyDispatch, SequencesWaitForTheirNextKeyAndReplayAfterASecond) {
  gui::TestAppContext cx;
  std::vector<std::string> got;
  // "ctrl-k" is both a complete binding and the start of a longer one. On that key alone the
  // window cannot tell which is meant, so it has to hold it until another key or the clock
  // decides.
  cx.app().bind_keys({bind("ctrl-k ctrl-s", photo::Save{}), bind("ctrl-k", photo::Find{}),
                      bind("s", photo::Open{})});
  cx.app().on_action<photo::Save>([&](const photo::Save&, gui::App&) { got.push_back("save"); });
  cx.app().on_action<photo::Find>([&](const photo::Find&, gui::App&) { got.push_back("find"); });
  cx.app().on_action<photo::Open>([&](const photo::Open&, gui::App&) { got.push_back("open"); });
  auto w = gui_test::open_tree(cx, {50, 50},
                               [](gui::Window&, gui::App&) { return gui::AnyElement(div()); });
  // The second key completes the sequence, so only "save" is logged: the held "ctrl-k" is used up
  // by the sequence and does not run `Find` as well.
  ASSERT_TRUE(w.keystrokes("ctrl-k ctrl-s"));
  EXPECT_EQ(got, (std::vector<std::string>{"save"}));
  // The first key waits; another key that continues nothing replays it first.
  ASSERT_TRUE(w.keystrokes("ctrl-k"));
  EXPECT_EQ(got.size(), 1u);
  // "s" does not continue the sequence, so the held "ctrl-k" runs `Find` first and "s" then runs
  // its own binding, `Open`. The keys keep the order they were pressed in.
  ASSERT_TRUE(w.keystrokes("s"));
  EXPECT_EQ(got, (std::vector<std::string>{"save", "find", "open"}));
  // Alone for a second, it counts on its own.
  ASSERT_TRUE(w.keystrokes("ctrl-k"));
  // One millisecond short of the limit nothing may happen yet. The next step makes it 1000 ms in
  // all, and the held key runs `Find`.
  cx.advance_clock(999ms);
  EXPECT_EQ(got.size(), 3u);
  cx.advance_clock(1ms);
  EXPECT_EQ(got, (std::vector<std::string>{"save", "find", "open", "find"}));
}

TEST(ActionDispatch, BubblingListenersHandleUnlessTheyPropagateAndTheAppComesLast) {
  gui::TestAppContext cx;
  std::vector<std::string> order;
  // The inner listener reads this through a reference at each dispatch, so the test can change its
  // behaviour between two dispatches without building the tree again.
  bool inner_propagates = false;
  gui::FocusHandle inner = gui::FocusHandle::create();
  cx.app().on_action<photo::Undo>([&](const photo::Undo&, gui::App&) { order.push_back("app"); });
  auto w = gui_test::open_tree(cx, {50, 50}, [&](gui::Window&, gui::App&) {
    return gui::AnyElement(
        div()
            .id("outer")
            .size_full()
            .capture_action<photo::Undo>(
                [&](const photo::Undo&, gui::Window&, gui::App&) { order.push_back("capture"); })
            .on_action<photo::Undo>([&](const photo::Undo&, gui::Window& win, gui::App&) {
              order.push_back("outer");
              win.propagate();
            })
            .child(div().id("inner").track_focus(inner).size(px(10)).on_action<photo::Undo>(
                [&](const photo::Undo&, gui::Window& win, gui::App&) {
                  order.push_back("inner");
                  // Actions and key events differ here: a bubbling action ends at the first
                  // listener unless that one calls `propagate`, while a bubbling key event goes on
                  // unless it is stopped.
                  if (inner_propagates) win.propagate();
                })));
  });
  (void)w.update([&](gui_test::TreeView&, gui::Window& win, gui::Context<gui_test::TreeView>&) {
    win.focus(inner);
  });
  cx.run_until_parked();
  w.dispatch_action(photo::Undo{});
  EXPECT_EQ(order, (std::vector<std::string>{"capture", "inner"}));
  order.clear();
  inner_propagates = true;
  w.dispatch_action(photo::Undo{});
  // The action reaches the app's handler only because both listeners on the way passed it on. If
  // either had kept it, "app" would be missing, as in the first dispatch.
  EXPECT_EQ(order, (std::vector<std::string>{"capture", "inner", "outer", "app"}));
}

TEST(ActionDispatch, BindingsForAnActionAreThoseThatApplyStrongestLast) {
  gui::TestAppContext cx;
  // With the focus on the photos area, the "Input" binding does not apply and "3" belongs to
  // another action, which leaves three. "u" was added before "ctrl-u" but comes last, because a
  // binding made for the innermost context beats one without a context. The two without a context
  // keep the order they were added in.
  cx.app().bind_keys({bind("ctrl-z", photo::Undo{}), bind("u", photo::Undo{}, "Photos"),
                      bind("ctrl-u", photo::Undo{}), bind("x", photo::Undo{}, "Input"),
                      bind("3", photo::Rate{3}, "Photos")});
  auto w = open_photos(cx);
  (void)w.update([](Photos& p, gui::Window& win, gui::Context<Photos>&) { win.focus(p.photos); });
  cx.run_until_parked();
  std::vector<std::string> got;
  for (const gui::KeyBinding& b : w.window().bindings_for_action(photo::Undo{}))
    got.push_back(b.unparse());
  EXPECT_EQ(got, (std::vector<std::string>{"ctrl-z", "ctrl-u", "u"}));
  // A binding is found by the action's data as well as its type: only a rating of 3 is bound, so 4
  // finds none.
  EXPECT_EQ(w.window().bindings_for_action(photo::Rate{3}).size(), 1u);
  EXPECT_TRUE(w.window().bindings_for_action(photo::Rate{4}).empty());
  std::vector<std::string> contexts;
  for (const gui::KeyContext& c : w.window().context_stack())
    contexts.emplace_back(c.names().front().view());
  EXPECT_EQ(contexts, (std::vector<std::string>{"PhotoWindow", "Photos"}));
}

}  // namespace

namespace {

// Focus handles made in one order and tracked in the reverse one, one of them by two
// elements, with an entity read by each box in the same mixed order: keys and redraws must
// find each by its own id whatever the order the frame met them in.
TEST(Focus, KeysAndRedrawsFindEveryElementWhateverTheOrderItWasMetIn) {
  struct Flag {
    int n = 0;
  };
  gui::TestAppContext cx;
  std::vector<gui::FocusHandle> handles;
  std::vector<gui::Entity<Flag>> flags;
  for (int i = 0; i < 5; ++i) {
    handles.push_back(cx.app().focus_handle());
    flags.push_back(cx.app().new_entity<Flag>([](gui::Context<Flag>&) { return Flag{}; }));
  }
  // No element reads this one, so it serves as the counterexample at the end: notifying it must
  // not draw a frame.
  auto unread = cx.app().new_entity<Flag>([](gui::Context<Flag>&) { return Flag{}; });
  std::vector<std::string> log;
  auto w = gui_test::open_tree(cx, {400, 100}, [&](gui::Window&, gui::App& app) {
    auto root = div().flex().flex_row().on_key_down(
        [&](const gui::KeyDownEvent&, gui::Window&, gui::App&) { log.push_back("root"); });
    // Builds the boxes from 4 down to 0, the reverse of the order in which handles and flags were
    // made. Each pass reads its own flag twice, then another one, then its own again for the text:
    // 4, 4, 2, 4 for the first box and 3, 3, 1, 3 for the second.
    for (int i = 4; i >= 0; --i) {
      // Reads in runs and out of order: 4, 4, 2, 0 ...
      (void)flags[i].read(app), (void)flags[i].read(app), (void)flags[(i + 3) % 5].read(app);
      const std::string name = "box" + std::to_string(i);
      root = std::move(root).child(
          div()
              .id(gui::ElementId(name))
              .w(px(40))
              .h(px(40))
              .track_focus(handles[i])
              .child(std::to_string(flags[i].read(app).n))
              .on_key_down([&log, name](const gui::KeyDownEvent&, gui::Window&, gui::App&) {
                log.push_back(name);
              }));
    }
    // The last element to track a handle is the one its keys reach.
    root = std::move(root).child(div()
                                     .id("again")
                                     .w(px(40))
                                     .h(px(40))
                                     .track_focus(handles[2])
                                     .on_key_down([&](const gui::KeyDownEvent&, gui::Window&,
                                                      gui::App&) { log.push_back("again"); }));
    return root;
  });
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    log.clear();
    ASSERT_TRUE(w.click("box" + std::to_string(i)));
    ASSERT_TRUE(w.keystrokes("x"));
    // Handle 2 is tracked by "box2" and again by the element added last. Clicking "box2" focuses
    // the handle, but its keys go to "again". The root logs in each case, since the key bubbles up
    // to it.
    const std::string expected = i == 2 ? "again" : "box" + std::to_string(i);
    EXPECT_EQ(log, (std::vector<std::string>{expected, "root"}));

    const auto frames = w.frame_count();
    flags[i].update(cx.app(), [](Flag& f, gui::Context<Flag>& c) {
      ++f.n;
      c.notify();
    });
    cx.run_until_parked();
    // Exactly one more frame, although the flag was read several times while the tree was built:
    // repeated reads must not lead to repeated redraws.
    EXPECT_EQ(w.frame_count(), frames + 1);
    EXPECT_EQ(w.find("box" + std::to_string(i))->text, "1");
  }
  const auto frames = w.frame_count();
  unread.update(cx.app(), [](Flag&, gui::Context<Flag>& c) { c.notify(); });
  cx.run_until_parked();
  EXPECT_EQ(w.frame_count(), frames);
}

}  // namespace
