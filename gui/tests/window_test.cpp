/*
 * Checks how a window turns changes into frames: which notifications redraw it, how input reaches
 * listeners and state styles, how long state kept under an element's path lives, and which misuse
 * aborts. A test opens a window, sends input or updates an entity, lets the app run until parked
 * or draws by hand, and then reads frame counts, element records or what the listeners logged.
 * Frame counts include the frame drawn on opening, so a window that settles at once starts at 1.
 * Builders and listeners capture locals by reference and run again at later frames, so changing a
 * local steers the next frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/canvas.h"
#include "gui/overlay.h"
#include "gui/tests/tree_view.h"

namespace {

using gui::div;
using gui::px;

// A model without a view: CounterView reads one through an entity, and Toggle keeps one as state
// in the window.
struct Counter {
  int count = 0;
};

// Three different fills, so the painted colour alone tells which state style won.
const gui::Hsla idle = gui::rgb(0xdddddd), hovered = gui::rgb(0xbbbbbb),
                pressed = gui::rgb(0x999999);

// Reads the counter while rendering, and that read ties the counter's notify to a redraw of this
// window. The button changes the counter only and does not notify the view.
struct CounterView {
  gui::Entity<Counter> counter;
  int renders = 0;

  gui::AnyElement render(gui::Window&, gui::Context<CounterView>& cx) {
    ++renders;
    int n = counter.read(cx).count;
    return div()
        .id("root")
        .size_full()
        .flex_col()
        .gap(px(10))
        .child(div().id("count").child("Count: " + std::to_string(n)))
        .child(
            div()
                .id("inc")
                .w(px(60))
                .h(px(20))
                .bg(idle)
                .cursor(gui::CursorStyle::PointingHand)
                .hover([](gui::StyleRefinement s) { return std::move(s).bg(hovered); })
                .active([](gui::StyleRefinement s) { return std::move(s).bg(pressed); })
                .on_click([counter = counter](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                  counter.update(app, [](Counter& c, gui::Context<Counter>& ccx) {
                    ++c.count;
                    // Without this the count would change but no new frame would show it.
                    ccx.notify();
                  });
                }));
  }
};

// The order of the members matters. The app context comes first because the other two are made
// from it, and counter comes before window because the window's builder reads it through this
// while the window opens. Destruction runs the other way, so the window and the counter handle go
// before the app.
struct CounterFixture {
  gui::TestAppContext cx;
  gui::Entity<Counter> counter;
  gui::TestWindow<CounterView> window;

  CounterFixture()
      : counter(cx.app().new_entity<Counter>([](gui::Context<Counter>&) { return Counter{}; })),
        window(cx.open_window<CounterView>({200, 100}, [this](gui::Window&, gui::App& app) {
          return app.new_entity<CounterView>(
              [&](gui::Context<CounterView>&) { return CounterView{counter}; });
        })) {}
};

TEST(Frames, TwoNotifiesInOneUpdateGiveOneFrame) {
  CounterFixture f;
  EXPECT_EQ(f.window.frame_count(), 1u);
  f.counter.update(f.cx.app(), [](Counter& c, gui::Context<Counter>& ccx) {
    c.count = 5;
    ccx.notify();
    ccx.notify();
  });
  f.cx.run_until_parked();
  // Both notifies fall into one update and ask for the same redraw, so the count goes from 1 to 2
  // and not to 3.
  EXPECT_EQ(f.window.frame_count(), 2u);
  EXPECT_EQ(f.window.find("count")->text, "Count: 5");
  // An entity the window never read does not redraw it.
  auto other = f.cx.app().new_entity<Counter>([](gui::Context<Counter>&) { return Counter{}; });
  other.update(f.cx.app(), [](Counter&, gui::Context<Counter>& ccx) { ccx.notify(); });
  f.cx.run_until_parked();
  EXPECT_EQ(f.window.frame_count(), 2u);
}

TEST(Frames, AClickUpdatesTheCounterAndRenders) {
  CounterFixture f;
  ASSERT_TRUE(f.window.click("inc"));
  // No run is needed here: when click returns, the app has settled, and both the model and the
  // drawn text show the new count.
  EXPECT_EQ(f.counter.read(f.cx.app()).count, 1);
  EXPECT_EQ(f.window.find("count")->text, "Count: 1");
  ASSERT_TRUE(f.window.click("inc"));
  EXPECT_EQ(f.window.find("count")->text, "Count: 2");
  // A press on the button released elsewhere is no click.
  gui::Point<> c = f.window.find("inc")->bounds.center();
  f.window.mouse_move(c);
  f.window.mouse_down(c);
  f.window.mouse_move({150, 90});
  f.window.mouse_up({150, 90});
  // The release at (150, 90) was outside the button, which is 60 px wide, so the count stays at 2.
  EXPECT_EQ(f.counter.read(f.cx.app()).count, 2);
}

// A div built in steps, each step assigned back to the same variable, keeps its listeners.
struct SteppedButtonView {
  // Points at the test's own variable, which must outlive the clicks.
  int* clicks;
  gui::AnyElement render(gui::Window&, gui::Context<SteppedButtonView>&) {
    auto button = div().id("step").w(px(60)).h(px(20));
    // The builder calls take the div as an rvalue and hand it on, so the right side can be button
    // itself. Assigning it back must not clear the listeners and children it already holds.
    button = std::move(button).on_click(
        [clicks = clicks](const gui::ClickEvent&, gui::Window&, gui::App&) { ++*clicks; });
    button = std::move(button).child("label");
    return div().size_full().child(std::move(button));
  }
};

TEST(Frames, ADivAssignedToItselfKeepsItsListenersAndChildren) {
  gui::TestAppContext cx;
  int clicks = 0;
  auto window = cx.open_window<SteppedButtonView>({200, 100}, [&](gui::Window&, gui::App& app) {
    return app.new_entity<SteppedButtonView>(
        [&](gui::Context<SteppedButtonView>&) { return SteppedButtonView{&clicks}; });
  });
  // Each step is checked by its effect: the listener of the first by this click, the child of the
  // second by the text.
  ASSERT_TRUE(window.click("step"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(window.find("step")->text, "label");
}

TEST(Frames, HoverAndActiveStylesAndTheCursorFollowThePointer) {
  CounterFixture f;
  // The record from before the pointer came; its bounds are compared with the last frame's at the
  // end.
  auto button = f.window.find("inc");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->background->color, idle);
  EXPECT_EQ(f.window.cursor(), gui::CursorStyle::Arrow);
  gui::Point<> c = button->bounds.center();
  f.window.mouse_move(c);
  EXPECT_EQ(f.window.find("inc")->background->color, hovered);
  EXPECT_TRUE(f.window.find("inc")->hovered);
  EXPECT_EQ(f.window.cursor(), gui::CursorStyle::PointingHand);
  f.window.mouse_down(c);
  // The pointer is still over the button, so hover and active both apply and active wins. After
  // the release the hover fill returns without a move.
  EXPECT_EQ(f.window.find("inc")->background->color, pressed);
  f.window.mouse_up(c);
  EXPECT_EQ(f.window.find("inc")->background->color, hovered);
  f.window.mouse_move({150, 90});
  EXPECT_EQ(f.window.find("inc")->background->color, idle);
  EXPECT_EQ(f.window.cursor(), gui::CursorStyle::Arrow);
  // Hover changes paint only: the layout is the same.
  EXPECT_EQ(f.window.find("inc")->bounds, button->bounds);
}

// Deferred state styles paint as the kept ones do, the kept before the deferred of each kind
// and the kinds in their order, and are made only at a paint where they apply.
TEST(Frames, DeferredStateStylesPaintAsKeptOnesAndAreMadeOnlyWhileTheyApply) {
  const gui::Hsla ring = gui::rgb(0x2050c0), edge = gui::rgb(0x777777);
  // Deferred styles also hold on an element with no listener of its own.
  struct Case {
    // deferred chooses how the state styles are given, clicks whether the element has a click
    // listener. Three of the four combinations are run; the kept styles are tried with a listener
    // only.
    bool deferred, clicks;
  };
  for (const Case& given : {Case{false, true}, Case{true, true}, Case{true, false}}) {
    const bool deferred = given.deferred, clicks = given.clicks;
    SCOPED_TRACE(deferred ? (clicks ? "deferred" : "deferred, no click listener") : "kept");
    gui::TestAppContext cx;
    // Counts runs of the style functions. With deferred set it counts all three deferred ones,
    // otherwise only the active style made through bg, so the checks on it are for deferred cases
    // only.
    int made = 0;
    // The tab stop lets the tab key reach the element, and focus that arrives by key is what makes
    // the focus_visible style apply.
    const gui::FocusHandle focus = cx.app().focus_handle().tab_stop(true);
    auto w = gui_test::open_tree(cx, {200, 100}, [&](gui::Window&, gui::App&) {
      auto bg = [&made](gui::Hsla c) {
        return [&made, c](gui::StyleRefinement s) {
          ++made;
          return std::move(s).bg(c);
        };
      };
      gui::Div b = div()
                       .id("b")
                       .w(px(60))
                       .h(px(20))
                       .bg(idle)
                       .track_focus(focus)
                       // A kept hover look beneath either kind: its border stays, its fill
                       // gives way to the deferred one.
                       .hover([&](gui::StyleRefinement s) {
                         return std::move(s).bg(gui::rgb(0x123456)).border_color(edge);
                       });
      if (clicks) b = std::move(b).on_click([](const gui::ClickEvent&, gui::Window&, gui::App&) {});
      if (deferred) {
        // These go over the kept hover style set just above. Both set a fill and only the kept one
        // sets a border, so the hovered fill together with the edge border shows that both were
        // applied, the deferred one last.
        b = std::move(b)
                .hover_deferred(bg(hovered))
                .active_deferred(bg(pressed))
                .focus_visible_deferred([&made, ring](gui::StyleRefinement s) {
                  ++made;
                  return std::move(s).text_color(ring);
                });
      } else {
        // This hover sets the border colour again, so the checks below hold whether or not
        // anything of the first hover style is left.
        b = std::move(b)
                .hover([&](gui::StyleRefinement s) {
                  return std::move(s).bg(hovered).border_color(edge);
                })
                .active(bg(pressed))
                .focus_visible(
                    [&](gui::StyleRefinement s) { return std::move(s).text_color(ring); });
      }
      return gui::AnyElement(div().size_full().child(std::move(b)));
    });
    // Asks for a frame although nothing changed and draws it, so the count below covers the
    // opening frame and one more.
    w.window().refresh();
    w.draw();
    // At rest nothing deferred is made, frame after frame.
    if (deferred) {
      EXPECT_EQ(made, 0);
    }
    EXPECT_EQ(w.find("b")->background->color, idle);
    ASSERT_TRUE(w.keystrokes("tab"));
    EXPECT_TRUE(w.find("b")->focused);
    // The focus style sets the text colour only, so the fill stays idle until the pointer arrives.
    EXPECT_EQ(w.find("b")->text_color, ring);
    EXPECT_EQ(w.find("b")->background->color, idle);
    const gui::Point<> c = w.find("b")->bounds.center();
    w.mouse_move(c);
    EXPECT_EQ(w.find("b")->background->color, hovered);
    EXPECT_EQ(w.find("b")->border_color, edge);
    w.mouse_down(c);
    EXPECT_EQ(w.find("b")->background->color, pressed);
    w.mouse_up(c);
    EXPECT_EQ(w.find("b")->background->color, hovered);
    // The press hid the focus.
    EXPECT_NE(w.find("b")->text_color, ring);
    w.mouse_move({150, 90});
    EXPECT_EQ(w.find("b")->background->color, idle);
    // At rest again: a frame makes nothing deferred.
    const int made_at_rest = made;
    w.window().refresh();
    w.draw();
    if (deferred) {
      EXPECT_EQ(made, made_at_rest);
    }
  }
}

TEST(Frames, PressesCountAsMultiClicksCloseInTimeAndPlace) {
  gui::TestAppContext cx;
  std::vector<int> counts;
  auto w = gui_test::open_tree(cx, {100, 100}, [&counts](gui::Window&, gui::App&) {
    return gui::AnyElement(div().size_full().on_mouse_down(
        gui::MouseButton::Left, [&counts](const gui::MouseDownEvent& e, gui::Window&, gui::App&) {
          counts.push_back(e.click_count);
        }));
  });
  // (12, 11) is 2 px across and 1 px down from the first press, near enough to count as 2. (30,
  // 30) starts again at 1, and the last press, at the same place but a second later, is 1 as well.
  w.mouse_down({10, 10});
  w.mouse_up({10, 10});
  w.mouse_down({12, 11});
  w.mouse_up({12, 11});
  w.mouse_down({30, 30});  // too far
  cx.advance_clock(std::chrono::seconds(1));
  w.mouse_down({30, 30});  // too late
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1}));
}

TEST(Frames, CaptureRunsOuterFirstBubbleInnerFirstAndStopEndsIt) {
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "inner stops" : "no stop");
    gui::TestAppContext cx;
    std::vector<std::string> order;
    bool seen_prevented = false;
    auto w = gui_test::open_tree(cx, {100, 100}, [&](gui::Window&, gui::App&) {
      return gui::AnyElement(
          div()
              .id("outer")
              .size_full()
              .capture_any_mouse_down([&](const gui::MouseDownEvent&, gui::Window&, gui::App&) {
                order.push_back("outer capture");
              })
              .on_mouse_down(gui::MouseButton::Left,
                             [&](const gui::MouseDownEvent&, gui::Window& win, gui::App&) {
                               order.push_back("outer bubble");
                               // Reads the flag that the inner listener set earlier in the same
                               // event, which shows that it lasts from one listener to the next.
                               seen_prevented = win.default_prevented();
                             })
              .child(div().id("inner").w(px(50)).h(px(50)).on_mouse_down(
                  gui::MouseButton::Left,
                  [&, stop](const gui::MouseDownEvent&, gui::Window& win, gui::App&) {
                    order.push_back("inner bubble");
                    // Only raises a flag that later listeners can read. Bubbling goes on after it,
                    // and just stop_propagation in the next line ends it.
                    win.prevent_default();
                    if (stop) win.stop_propagation();
                  })));
    });
    w.mouse_down({10, 10});
    // The outer capture listener ran before the inner one, so the stop cannot take it back and
    // cuts off only the outer bubble listener.
    if (stop) {
      EXPECT_EQ(order, (std::vector<std::string>{"outer capture", "inner bubble"}));
    } else {
      EXPECT_EQ(order, (std::vector<std::string>{"outer capture", "inner bubble", "outer bubble"}));
      EXPECT_TRUE(seen_prevented);
    }
    // Element listeners run only over their element.
    order.clear();
    // (80, 80) is inside the outer element but outside the inner one of 50 by 50. The inner
    // listener does not run and so cannot stop the event, and the order is the same for both
    // values of stop.
    w.mouse_down({80, 80});
    EXPECT_EQ(order, (std::vector<std::string>{"outer capture", "outer bubble"}));
  }
}

// An element's listeners of one event run as if each were the window's listener of its own:
// bubbling ones last-added first, after what the element itself does for a click, and a stop
// in one of them ends the event for the rest of the element and for its parents.
TEST(Frames, AnElementsListenersOfOneEventKeepTheirOrderAndAStopEndsThem) {
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "the second press listener stops" : "no stop");
    gui::TestAppContext cx;
    std::vector<std::string> order;
    auto log = [&](std::string what) { order.push_back(std::move(what)); };
    auto w = gui_test::open_tree(cx, {100, 100}, [&](gui::Window&, gui::App&) {
      return gui::AnyElement(
          div()
              .id("outer")
              .size_full()
              .on_mouse_down(gui::MouseButton::Left, [&](const gui::MouseDownEvent&, gui::Window&,
                                                         gui::App&) { log("outer down"); })
              .on_mouse_up(gui::MouseButton::Left, [&](const gui::MouseUpEvent&, gui::Window&,
                                                       gui::App&) { log("outer up"); })
              .child(div()
                         .id("inner")
                         .w(px(50))
                         .h(px(50))
                         .capture_any_mouse_down([&](const gui::MouseDownEvent&, gui::Window&,
                                                     gui::App&) { log("capture"); })
                         .on_mouse_down(gui::MouseButton::Left,
                                        [&](const gui::MouseDownEvent&, gui::Window&, gui::App&) {
                                          log("down 1");
                                        })
                         .on_mouse_down(
                             gui::MouseButton::Left,
                             [&, stop](const gui::MouseDownEvent&, gui::Window& win, gui::App&) {
                               log("down 2");
                               // This listener was added after the one that logs down 1 and runs
                               // before it, so stopping here cuts off that one as well as the
                               // parent's.
                               if (stop) win.stop_propagation();
                             })
                         .on_mouse_up(
                             gui::MouseButton::Left,
                             [&, stop](const gui::MouseUpEvent&, gui::Window& win, gui::App&) {
                               log("up");
                               if (stop) win.stop_propagation();
                             })
                         .on_mouse_move([&](const gui::MouseMoveEvent&, gui::Window&, gui::App&) {
                           log("move");
                         })
                         .on_hover([&](bool in, gui::Window&, gui::App&) {
                           log(in ? "hover in" : "hover out");
                         })
                         .on_click([&](const gui::ClickEvent&, gui::Window&, gui::App&) {
                           log("click");
                         })));
    });
    w.mouse_move({10, 10});
    // on_hover was added after on_mouse_move and comes first, as the last added does. The outer
    // element has no move listener, so it logs nothing.
    EXPECT_EQ(order, (std::vector<std::string>{"hover in", "move"}));
    order.clear();
    w.mouse_down({10, 10});
    if (stop) {
      // Capture goes ahead of bubbling. Then the element's press listeners run backwards, down 2
      // before down 1, and the parent's comes last if nothing stopped the event.
      EXPECT_EQ(order, (std::vector<std::string>{"capture", "down 2"}));
    } else {
      EXPECT_EQ(order, (std::vector<std::string>{"capture", "down 2", "down 1", "outer down"}));
    }
    order.clear();
    w.mouse_up({10, 10});
    if (stop) {
      // The click comes although down 2 stopped the press: the element notes its own press all the
      // same. It is also handled before the release listener, whose stop is therefore too late to
      // prevent it and keeps only the outer listener from running.
      EXPECT_EQ(order, (std::vector<std::string>{"click", "up"}));
    } else {
      EXPECT_EQ(order, (std::vector<std::string>{"click", "up", "outer up"}));
    }
    order.clear();
    w.mouse_move({80, 80});
    // The pointer has left the element, so its move listener stays silent, while hover out still
    // has to be told.
    EXPECT_EQ(order, (std::vector<std::string>{"hover out"}));
  }
}

TEST(Frames, AnOccludingElementHidesWhatLiesBeneath) {
  gui::TestAppContext cx;
  int below = 0, above = 0;
  auto w = gui_test::open_tree(cx, {100, 100}, [&](gui::Window&, gui::App&) {
    return gui::AnyElement(
        div()
            .relative()
            .size_full()
            .child(div().id("below").absolute().inset_0().on_mouse_down(
                gui::MouseButton::Left,
                [&](const gui::MouseDownEvent&, gui::Window&, gui::App&) { ++below; }))
            .child(div()
                       .id("cover")
                       .absolute()
                       .left(px(0))
                       .top(px(0))
                       .w(px(50))
                       .h(px(50))
                       .occlude()
                       .on_mouse_down(
                           gui::MouseButton::Left,
                           [&](const gui::MouseDownEvent&, gui::Window&, gui::App&) { ++above; })));
  });
  // (10, 10) lies in both siblings and neither listener stops the event, so it is occlude on the
  // later one that keeps the press from the one beneath. (80, 80) is outside the cover and reaches
  // below.
  w.mouse_down({10, 10});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  w.mouse_down({80, 80});
  EXPECT_EQ(below, 1);
}

// Shows a panel whose click count lives in the window as keyed state and not in the view, so
// hiding the panel also means not asking for its state.
struct Toggle {
  bool show = true;
  gui::AnyElement render(gui::Window& window, gui::Context<Toggle>& cx) {
    auto root = div().id("root").size_full();
    // Returns before the state is asked for. A frame that goes this way is what makes the window
    // let go of it.
    if (!show) return root;
    // The function gives the first value and is needed only when nothing is kept under the key. In
    // later frames the same entity comes back with its count.
    gui::Entity<Counter> clicks = window.use_keyed_state<Counter>(
        "clicks", cx, [](gui::Window&, gui::App&) { return Counter{}; });
    return std::move(root).child(
        div()
            .id("panel")
            .w(px(50))
            .h(px(50))
            .child("clicks " + std::to_string(clicks.read(cx).count))
            .on_click([clicks](const gui::ClickEvent&, gui::Window&, gui::App& app) {
              clicks.update(app, [](Counter& c, gui::Context<Counter>& ccx) {
                ++c.count;
                ccx.notify();
              });
            }));
  }
};

TEST(Frames, ElementStateLivesWhileItsElementIsRendered) {
  gui::TestAppContext cx;
  auto w = cx.open_window<Toggle>({100, 100}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Toggle>([](gui::Context<Toggle>&) { return Toggle{}; });
  });
  ASSERT_TRUE(w.click("panel"));
  ASSERT_TRUE(w.click("panel"));
  // The keyed state's notify redraws, and the state stays across frames.
  EXPECT_EQ(w.find("panel")->text, "clicks 2");
  // The argument is the new value of show: hide(false) takes the panel away and hide(true) brings
  // it back.
  auto hide = [&](bool show) {
    (void)w.update([show](Toggle& t, gui::Window&, gui::Context<Toggle>& c) {
      t.show = show;
      c.notify();
    });
    cx.run_until_parked();
  };
  hide(false);
  EXPECT_FALSE(w.find("panel"));
  hide(true);
  // One frame without it dropped the state.
  EXPECT_EQ(w.find("panel")->text, "clicks 0");
}

// State kept under an id path is found again whichever way the path is named: the path
// given whole (global_id()) or the current one, in the tree and in a deferred overlay,
// whose path the window sets anew. The two forms take turns, so a path hashed differently
// by each starts the count again at every frame.
TEST(Frames, ElementStateIsFoundUnderTheSamePathNamedEitherWay) {
  for (const bool overlay : {false, true}) {
    SCOPED_TRACE(overlay ? "deferred" : "in the tree");
    gui::TestAppContext cx;
    // frame counts the runs of the canvas's first function, and seen holds the value it got last.
    int frame = 0, seen = -1;
    auto w = gui_test::open_tree(cx, {100, 100}, [&](gui::Window&, gui::App&) {
      auto probe = gui::canvas(
          [&](gui::Bounds<gui::Pixels>, gui::Window& window, gui::App&) {
            // Gives 0 when nothing was kept and otherwise one more than the kept value. The first
            // of the pair is the result of the lookup, the second the state to keep; here both are
            // the same number.
            auto count = [](std::optional<int> kept, gui::Window&) {
              const int n = kept ? *kept + 1 : 0;
              return std::pair{n, n};
            };
            // Even frames name the path by global_id() and odd ones use the current path. If both
            // lead to one state the values are 0, 1, 2, 3; if not, each frame misses the other's
            // state and seen stays at 0.
            seen = frame++ % 2 == 0 ? window.with_element_state<int>(window.global_id(), count)
                                    : window.with_element_state<int>(count);
          },
          [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {});
      auto holder = div().id("holder").w(px(10)).h(px(10)).child(std::move(probe).size_full());
      auto root = div().id("root").size_full();
      if (overlay) return gui::AnyElement(std::move(root).child(gui::deferred(std::move(holder))));
      return gui::AnyElement(std::move(root).child(std::move(holder)));
    });
    // With the frame drawn on opening these make 4. The last one finds 2 kept and gives 3.
    for (int i = 0; i < 3; ++i) w.draw();
    EXPECT_EQ(frame, 4);
    EXPECT_EQ(seen, 3);
  }
}

// A second read in one frame sees what the first kept, a state not read in a frame lives
// through that frame and is dropped once it is drawn, and a read after that starts anew.
TEST(Frames, ElementStateIsSharedWithinAFrameAndDroppedAfterAFrameWithoutIt) {
  gui::TestAppContext cx;
  // The canvas looks at this at each frame, so the test sets it before a draw to choose how often
  // the state is read in that frame.
  int reads = 2;
  std::vector<int> seen;  // the value each read found, 0 for none
  // Watches the state without owning it, so it expires at the moment the window lets go.
  std::weak_ptr<int> kept_state;
  bool alive_in_frame_without_it = false;
  auto w = gui_test::open_tree(cx, {100, 100}, [&](gui::Window&, gui::App&) {
    // Runs while the tree is built, before the canvas of this frame could read anything, so it
    // sees what is still held from the last frame.
    if (reads == 0) alive_in_frame_without_it = !kept_state.expired();
    auto probe = gui::canvas(
        [&](gui::Bounds<gui::Pixels>, gui::Window& window, gui::App&) {
          for (int i = 0; i < reads; ++i) {
            window.with_element_state<std::shared_ptr<int>>(
                [&](std::optional<std::shared_ptr<int>> kept, gui::Window&) {
                  seen.push_back(kept ? **kept : 0);
                  // A kept pointer is passed on, so one int goes through all frames until it is
                  // dropped. The value is logged before it is raised, so reads in a row find 0, 1,
                  // 2.
                  auto state = kept ? std::move(*kept) : std::make_shared<int>(0);
                  ++*state;
                  // Taken before the next line moves state into the pair and leaves it empty.
                  kept_state = state;
                  return std::pair{0, std::move(state)};
                });
          }
        },
        [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {});
    return gui::AnyElement(div().id("root").size_full().child(
        div().id("probe").size_full().child(std::move(probe).size_full())));
  });
  // Opening drew one frame with two reads. The first found nothing and logged 0, and the second
  // found the 1 that the first had just kept.
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  reads = 1;
  w.draw();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  reads = 0;
  w.draw();
  // Together these place the moment of the drop: the state was there while the frame without a
  // read was built, and gone once that frame was drawn.
  EXPECT_TRUE(alive_in_frame_without_it);
  EXPECT_TRUE(kept_state.expired());
  reads = 1;
  w.draw();
  // The last read logs 0 and not 3, so it made a new state.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
}

// The code that makes an element's state may make many states of its own, under ids pushed
// onto the path being looked up: the outer state, new or kept, still ends up under its own
// key, and each inner one under its own, in frames that add inner states by the hundred.
TEST(Frames, ElementStateMadeWhileAnotherIsLookedUpKeepsBothApart) {
  gui::TestAppContext cx;
  // Goes from 10 to 500 to 2000 and stays there for one more frame, so two of the draws add many
  // new ids while the outer lookup is still under way.
  int inner_count = 10;
  std::vector<int> outer_seen;
  int inner_kept = 0;  // inner states found kept from the last frame
  auto w = gui_test::open_tree(cx, {100, 100}, [&](gui::Window&, gui::App&) {
    auto probe = gui::canvas(
        [&](gui::Bounds<gui::Pixels>, gui::Window& window, gui::App&) {
          // Set back at each frame, so the final check speaks of the last frame only.
          inner_kept = 0;
          window.with_element_state<std::shared_ptr<int>>(
              [&](std::optional<std::shared_ptr<int>> kept, gui::Window& w) {
                // The inner states are stored before the outer function returns its own. A place
                // remembered for the outer state would have to survive all these insertions.
                for (int i = 0; i < inner_count; ++i) {
                  w.with_id(gui::ElementId("inner", static_cast<std::uint64_t>(i)), [&] {
                    w.with_element_state<int>([&](std::optional<int> n, gui::Window&) {
                      // A kept value counts only if it equals the index it was stored under, so
                      // states that got mixed up would lower the total.
                      if (n) inner_kept += *n == i;
                      return std::pair{0, i};
                    });
                  });
                }
                auto state = kept ? std::move(*kept) : std::make_shared<int>(0);
                // Logs the value from before the increment, so the frames give 0, 1, 2, 3 as long
                // as the outer state is found again.
                outer_seen.push_back((*state)++);
                return std::pair{0, std::move(state)};
              });
        },
        [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {});
    return gui::AnyElement(div().id("root").size_full().child(std::move(probe).size_full()));
  });
  inner_count = 500;
  w.draw();
  inner_count = 2000;
  w.draw();
  // The draw before this one added the 1500 ids that the frame of 500 did not have. This one adds
  // none and must find all 2000 kept.
  w.draw();
  EXPECT_EQ(outer_seen, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(inner_kept, 2000);
}

struct Accent {
  gui::Hsla color = gui::rgb(0x2050c0);
};

// Reads the global while rendering, and this read is what ties the window to later changes of it.
struct Themed {
  gui::AnyElement render(gui::Window&, gui::Context<Themed>& cx) {
    return div().id("swatch").size_full().bg(cx.global<Accent>().color);
  }
};

TEST(Frames, AChangedGlobalRedrawsTheWindowsThatReadIt) {
  gui::TestAppContext cx;
  cx.app().set_global(Accent{});
  auto w = cx.open_window<Themed>({50, 50}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Themed>([](gui::Context<Themed>&) { return Themed{}; });
  });
  auto plain = cx.open_window<Toggle>({50, 50}, [](gui::Window&, gui::App& app) {
    // With show off the view returns an empty root and does not read the global, so this window
    // serves as the one that must not redraw.
    return app.new_entity<Toggle>([](gui::Context<Toggle>&) { return Toggle{false}; });
  });
  cx.app().update_global<Accent>([](Accent& a, gui::App&) { a.color = gui::rgb(0xcf3236); });
  cx.run_until_parked();
  EXPECT_EQ(w.frame_count(), 2u);
  EXPECT_EQ(plain.frame_count(), 1u);
  EXPECT_EQ(w.find("swatch")->background->color, gui::Hsla(gui::rgb(0xcf3236)));
}

// The target's place comes from a field, so an update can move it without a pointer event.
struct Sliding {
  float left = 0;
  gui::AnyElement render(gui::Window&, gui::Context<Sliding>&) {
    return div().relative().size_full().child(
        div().id("target").absolute().left(px(left)).top(px(0)).w(px(20)).h(px(20)).hover(
            [](gui::StyleRefinement s) { return std::move(s).bg(hovered); }));
  }
};

TEST(Frames, HoverFollowsAnElementThatMovesUnderAStillPointer) {
  gui::TestAppContext cx;
  auto w = cx.open_window<Sliding>({100, 50}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Sliding>([](gui::Context<Sliding>&) { return Sliding{}; });
  });
  // The target first spans 0 to 20 across, so x = 60 misses it. With left at 50 it spans 50 to 70,
  // and the pointer is over it without having moved.
  w.mouse_move({60, 10});
  EXPECT_FALSE(w.find("target")->hovered);
  // Taken after the pointer move, so that only frames caused by the update are counted below.
  const auto frames = w.frame_count();
  (void)w.update([](Sliding& s, gui::Window&, gui::Context<Sliding>& c) {
    s.left = 50;
    c.notify();
  });
  cx.run_until_parked();
  EXPECT_TRUE(w.find("target")->hovered);
  EXPECT_EQ(w.find("target")->background->color, hovered);
  // The frame that moved it already painted the hover: no extra frame.
  EXPECT_EQ(w.frame_count(), frames + 1);
}

// Notifies from inside its own render until left is used up, so a start value of n gives n + 1
// frames.
struct SelfNotifying {
  int left;
  gui::AnyElement render(gui::Window&, gui::Context<SelfNotifying>& cx) {
    if (left > 0) {
      --left;
      cx.notify();
    }
    return div().size_full();
  }
};

TEST(Frames, EffectsRaisedInARenderGiveTheNextFrame) {
  gui::TestAppContext cx;
  auto w = cx.open_window<SelfNotifying>({50, 50}, [](gui::Window&, gui::App& app) {
    return app.new_entity<SelfNotifying>(
        [](gui::Context<SelfNotifying>&) { return SelfNotifying{3}; });
  });
  // Three renders ask for another frame and the fourth finds left at 0. All of them are drawn by
  // the time open_window returns.
  EXPECT_EQ(w.frame_count(), 4u);
}

TEST(FramesDeathTest, AWindowThatNeverSettlesAborts) {
  // In this style the statement runs in a newly started copy of the test program and not in a bare
  // fork, so it does not depend on threads that were running at the fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The window has to be opened inside the statement, because the abort comes while it opens. A
  // start value of 1000 is far beyond the limit of 16 frames, while the 3 used above settles
  // within it.
  EXPECT_DEATH(
      {
        gui::TestAppContext cx;
        (void)cx.open_window<SelfNotifying>({50, 50}, [](gui::Window&, gui::App& app) {
          return app.new_entity<SelfNotifying>(
              [](gui::Context<SelfNotifying>&) { return SelfNotifying{1000}; });
        });
      },
      "did not settle after 16 frames");
}

// Breaks the element protocol on purpose.
class Misbehaving final : public gui::Element {
 public:
  // Each value names the step of the child that is left out, repeated or done too late. The faults
  // concern the child only: this element itself is driven by the window in the usual order.
  enum class Fault { LayoutTwice, PaintWithoutPrepaint, PrepaintWithoutLayout, MeasureAfterPaint };
  explicit Misbehaving(Fault f) : fault_(f) {}
  gui::LayoutId request_layout(gui::Window& w, gui::App& a) override {
    if (fault_ == Fault::PrepaintWithoutLayout) return w.request_layout(gui::Style{}, {});
    gui::LayoutId id = child_.request_layout(w, a);
    // The first call was a proper one and its id is already kept, so only the repetition can cause
    // the abort.
    if (fault_ == Fault::LayoutTwice) child_.request_layout(w, a);
    return id;
  }
  void prepaint(gui::Bounds<>, gui::Window& w, gui::App& a) override {
    // With this step left out, paint below reaches a child that has been laid out but not
    // prepainted.
    if (fault_ != Fault::PaintWithoutPrepaint) child_.prepaint(w, a);
  }
  void paint(gui::Bounds<>, gui::Window& w, gui::App& a) override {
    if (fault_ == Fault::PrepaintWithoutLayout) return;
    child_.paint(w, a);
    // The child has been through layout, prepaint and paint by now, so it is the late measuring
    // alone that is wrong.
    if (fault_ == Fault::MeasureAfterPaint) child_.layout_as_root({}, w, a);
  }

 private:
  Fault fault_;
  gui::AnyElement child_ = div().w(px(1)).h(px(1));
};

TEST(FramesDeathTest, ElementsOutOfOrderAbortWithTheProtocolMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    Misbehaving::Fault fault;
    const char* message;
  };
  const Case cases[] = {
      {Misbehaving::Fault::LayoutTwice, "must call request_layout only once"},
      {Misbehaving::Fault::PaintWithoutPrepaint, "must call prepaint before paint"},
      {Misbehaving::Fault::MeasureAfterPaint, "cannot measure after painting"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The last argument is a pattern matched against the error output of the dying process, so an
    // abort for another reason does not pass. Each case dies in a process of its own, which lets
    // the loop go on to the next.
    EXPECT_DEATH(
        {
          gui::TestAppContext cx;
          (void)gui_test::open_tree(cx, {50, 50}, [f = c.fault](gui::Window&, gui::App&) {
            return gui::AnyElement(Misbehaving(f));
          });
        },
        c.message);
  }
  // An element whose child never had request_layout but gets prepainted.
  EXPECT_DEATH(
      {
        gui::AnyElement never_laid_out = div();
        gui::TestAppContext cx;
        (void)gui_test::open_tree(cx, {50, 50}, [&](gui::Window& win, gui::App& a) {
          // The element is not part of the tree returned below, so nothing asks for its layout and
          // this call is the first it gets.
          never_laid_out.prepaint(win, a);
          return gui::AnyElement(div());
        });
      },
      "must call request_layout before prepaint");
}

}  // namespace
