/*
 * Lays out element trees and compares the resulting boxes with sizes worked out by hand, measured
 * from the text system, or taken from a second layout. The tabled cases each get a window of their
 * own, are drawn inside a full-size root and have their elements looked up by id. Other tests open
 * a window directly to see how text truncates and wraps and how a resize is followed. The last two
 * drive the layout engine without elements: they request nodes children first, compute from the
 * root, then compare both the bounds and the number of leaf measures between two runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/tests/tree_view.h"

namespace {

using gui::auto_len;
using gui::Bounds;
using gui::div;
using gui::percent;
using gui::px;
using gui::relative;
using gui_test::open_tree;

// The id is the string the window is searched by; an element with an indexed id is written like
// "t[0]".
struct Expect {
  const char* id;
  Bounds<> bounds;
};

struct Case {
  const char* name;
  // A function and not a finished element, so the window's render callback can build the tree anew
  // whenever it is called. The lambdas return a div, which std::function converts to AnyElement.
  std::function<gui::AnyElement()> tree;
  std::vector<Expect> expected;
};

// Returns nothing because ASSERT_TRUE leaves the function on failure. An id that is not found ends
// the checks of this case, and check_cases goes on with the next one.
void expect_bounds(gui::TestWindow<gui_test::TreeView>& w, const std::vector<Expect>& expected) {
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.id);
    auto found = w.find(e.id);
    // Must come before the lines below, which dereference the result.
    ASSERT_TRUE(found);
    // Each side is compared separately, so a failure tells which one is off, and with gtest's
    // float tolerance, since shares of free space need not come out exact.
    EXPECT_FLOAT_EQ(found->bounds.origin.x, e.bounds.origin.x);
    EXPECT_FLOAT_EQ(found->bounds.origin.y, e.bounds.origin.y);
    EXPECT_FLOAT_EQ(found->bounds.size.width, e.bounds.size.width);
    EXPECT_FLOAT_EQ(found->bounds.size.height, e.bounds.size.height);
  }
}

// Each case's tree inside a root filling a 400 x 300 window.
void check_cases(const std::vector<Case>& cases) {
  // A new app context and window for each case, so no case sees the state of another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::TestAppContext cx;
    // The reference to c stays valid because the window lives no longer than this pass of the
    // loop.
    auto w = open_tree(cx, {400, 300}, [&c](gui::Window&, gui::App&) {
      // The root is not a flex container, so a case's outer box without a width fills the 400 px
      // and takes its height from its content.
      return gui::AnyElement(div().id("root").size_full().child(c.tree()));
    });
    expect_bounds(w, c.expected);
  }
}

// Worked by hand from the flex rules (border-box sizes; the root fills a 400 x 300 window).
TEST(Layout, HandWorkedFlexCases) {
  const std::vector<Case> cases = {
      {"row: padding and gap",
       [] {
         // "b" starts at 5 + 50 + 10 = 65, and the container is 5 + 40 + 5 = 50 tall. "a" has its
         // own height and does not stretch.
         return div()
             .id("c")
             .flex()
             .flex_row()
             .p(px(5))
             .gap(px(10))
             .child(div().id("a").w(px(50)).h(px(20)))
             .child(div().id("b").w(px(30)).h(px(40)));
       },
       {{"c", {{0, 0}, {400, 50}}}, {"a", {{5, 5}, {50, 20}}}, {"b", {{65, 5}, {30, 40}}}}},
      {"row: grow shares the free space by factor, items stretch",
       [] {
         // "a" and "b" are empty, so their basis is 0. The free 300 - 60 = 240 px split 1 to 2
         // into 80 and 160.
         return div()
             .id("c")
             .flex()
             .w(px(300))
             .h(px(50))
             .child(div().id("a").flex_grow(1))
             .child(div().id("b").flex_grow(2))
             .child(div().id("d").w(px(60)));
       },
       {{"a", {{0, 0}, {80, 50}}}, {"b", {{80, 0}, {160, 50}}}, {"d", {{240, 0}, {60, 50}}}}},
      {"row: shrink by factor times basis",
       [] {
         // The items are 100 px too wide. Their weights are 1 * 150 and 3 * 150, so "a" gives up a
         // quarter, 25, and "b" the other 75.
         return div()
             .id("c")
             .flex()
             .w(px(200))
             .child(div().id("a").w(px(150)).h(px(10)))
             .child(div().id("b").w(px(150)).h(px(10)).flex_shrink(3));
       },
       {{"c", {{0, 0}, {200, 10}}}, {"a", {{0, 0}, {125, 10}}}, {"b", {{125, 0}, {75, 10}}}}},
      {"row: a min width freezes and the rest shrinks further",
       [] {
         // An even split would take 50 px from each item. "a" may lose only 10, so it is fixed at
         // 140 and "b" is left with 60.
         return div()
             .id("c")
             .flex()
             .w(px(200))
             .child(div().id("a").w(px(150)).h(px(10)).min_w(px(140)))
             .child(div().id("b").w(px(150)).h(px(10)));
       },
       {{"a", {{0, 0}, {140, 10}}}, {"b", {{140, 0}, {60, 10}}}}},
      {"row: a min width above the item's own width holds while the row grows",
       [] {
         // With "a" raised to its minimum the items need 110 of 120 px, so the row grows. Sharing
         // the 100 px left by the two bases would give 60 each; "a" is held at 100 and "b" gets
         // the remaining 20.
         return div()
             .id("c")
             .flex()
             .w(px(120))
             .child(div().id("a").w(px(10)).min_w(px(100)).flex_grow(1).h(px(5)))
             .child(div().id("b").w(px(10)).flex_grow(1).h(px(5)));
       },
       {{"a", {{0, 0}, {100, 5}}}, {"b", {{100, 0}, {20, 5}}}}},
      {"row: a sized item shrinks no further than its content (min(size, content))",
       [] {
         // The automatic minimum of "a" is the smaller of its width 80 and its content 70. An even
         // shrink would bring both to 50, so "a" stops at 70 and the empty "b", whose minimum is
         // 0, goes down to 30.
         return div()
             .id("c")
             .flex()
             .w(px(100))
             .h(px(10))
             .child(div().id("a").flex().w(px(80)).child(div().w(px(70)).h(px(10))))
             .child(div().id("b").w(px(80)));
       },
       {{"a", {{0, 0}, {70, 10}}}, {"b", {{70, 0}, {30, 10}}}}},
      {"row: a stretched item's max- and min-content widths are two measures, not one",
       // The item's height is known (stretched to the row), its width is not: it is measured
       // with max-content room for its basis and min-content room for its minimum, and
       // shrinks to the row only if the second is not answered from the first.
       [] {
         return div().id("c").flex().w(px(120)).h(px(40)).child(
             div().id("a").flex().child("A label much too long for the room it gets"));
       },
       {{"a", {{0, 0}, {120, 40}}}}},
      {"nested rows: a fraction of padding is of the box of each pass, not of an earlier one",
       // The middle row measures "p" under its own measure (no width yet, so 0 % padding)
       // and again once it is 400 wide (40 px): the two must not share a measure.
       [] {
         // 10 % of the final 400 px is 40, which with the 20 px child makes "p" 60 wide and puts
         // "q" at 60. A measure kept from the pass without a width would leave "p" at 20.
         return div().id("c").flex().w(px(400)).h(px(50)).child(
             div()
                 .id("m")
                 .flex()
                 .flex_grow(1)
                 .child(div().id("p").flex().pl(relative(0.1)).child(div().w(px(20)).h(px(10))))
                 .child(div().id("q").w(px(10)).h(px(10))));
       },
       {{"m", {{0, 0}, {400, 50}}}, {"p", {{0, 0}, {60, 50}}}, {"q", {{60, 0}, {10, 10}}}}},
      {"row: a max width freezes and the rest grows further",
       [] {
         // An even split gives 150 each. "a" is cut to 100 and what it gives back goes to "b".
         return div()
             .id("c")
             .flex()
             .w(px(300))
             .h(px(10))
             .child(div().id("a").flex_grow(1).max_w(px(100)))
             .child(div().id("b").flex_grow(1));
       },
       {{"a", {{0, 0}, {100, 10}}}, {"b", {{100, 0}, {200, 10}}}}},
      {"column: justify between, items centred",
       [] {
         // The items leave 200 - 30 - 50 = 120 px, all of it between them, so "b" starts at 30 +
         // 120 = 150. Across, the offsets are (100 - 20) / 2 = 40 and (100 - 40) / 2 = 30.
         return div()
             .id("c")
             .flex_col()
             .w(px(100))
             .h(px(200))
             .justify_between()
             .items_center()
             .child(div().id("a").w(px(20)).h(px(30)))
             .child(div().id("b").w(px(40)).h(px(50)));
       },
       {{"a", {{40, 0}, {20, 30}}}, {"b", {{30, 150}, {40, 50}}}}},
      {"column: percentage height, gap, grow takes the rest",
       [] {
         // The half is of the container's full 100 px, with the gap not taken off first. "b" then
         // gets 100 - 50 - 10 = 40.
         return div()
             .id("c")
             .flex_col()
             .w(px(100))
             .h(px(100))
             .gap(px(10))
             .child(div().id("a").h(relative(0.5f)))
             .child(div().id("b").flex_grow(1));
       },
       {{"a", {{0, 0}, {100, 50}}}, {"b", {{0, 60}, {100, 40}}}}},
      {"percentages are of the parent's content box",
       [] {
         // The padding leaves 360 x 160, of which "a" takes half the width and a quarter of the
         // height. percent counts in hundredths, relative as a fraction of 1.
         return div().id("c").w(px(400)).h(px(200)).p(px(20)).child(
             div().id("a").w(percent(50)).h(relative(0.25f)));
       },
       {{"a", {{20, 20}, {180, 40}}}}},
      {"auto margins centre an item on both axes",
       [] {
         // The margins share the free space on each axis: (300 - 50) / 2 = 125 and (100 - 20) / 2
         // = 40.
         return div().id("c").flex().w(px(300)).h(px(100)).child(
             div().id("a").w(px(50)).h(px(20)).mx(auto_len()).my(auto_len()));
       },
       {{"a", {{125, 40}, {50, 20}}}}},
      {"a negative margin pulls an item back",
       [] {
         // "b" would start at 50 and is drawn back by 10 over "a". Its own width does not change.
         return div()
             .id("c")
             .flex()
             .w(px(200))
             .h(px(20))
             .child(div().id("a").w(px(50)).h(px(20)))
             .child(div().id("b").w(px(50)).h(px(20)).ml(px(-10)));
       },
       {{"b", {{40, 0}, {50, 20}}}}},
      {"absolute children sit in the padding box, out of flow",
       [] {
         // Border and padding put "flow" at 2 + 10 = 12. The absolute children ignore the padding:
         // their box runs from 2 to 198 across and from 2 to 98 down, so "corner" starts at 198 -
         // 5 - 30 = 163 and 2 + 5 = 7.
         return div()
             .id("c")
             .relative()
             .w(px(200))
             .h(px(100))
             .p(px(10))
             .border(2)
             .border_color(gui::black())
             .child(div().id("flow").w(px(10)).h(px(10)))
             .child(div().id("corner").absolute().top(px(5)).right(px(5)).w(px(30)).h(px(20)))
             .child(div().id("cover").absolute().inset_0());
       },
       {{"flow", {{12, 12}, {10, 10}}},
        {"corner", {{163, 7}, {30, 20}}},
        {"cover", {{2, 2}, {196, 96}}}}},
  };
  check_cases(cases);
}

// Wrapping lines and grids of equal columns, worked by hand.
TEST(Layout, HandWorkedWrapAndGridCases) {
  const std::vector<Case> cases = {
      {"wrap: a full line breaks, lines are as tall as their tallest item, row gap between",
       [] {
         // Two items and a gap take 70 px; a third would need 110, so it starts a new line. The
         // lines are 20 and 15 tall with a gap of 10: the container is 45 tall and the second line
         // starts at 30.
         return div()
             .id("c")
             .flex()
             .flex_wrap()
             .w(px(100))
             .gap(px(10))
             .child(div().id("a").w(px(30)).h(px(10)))
             .child(div().id("b").w(px(30)).h(px(20)))
             .child(div().id("d").w(px(30)).h(px(15)))
             .child(div().id("e").w(px(30)).h(px(5)));
       },
       {{"c", {{0, 0}, {100, 45}}},
        {"a", {{0, 0}, {30, 10}}},
        {"b", {{40, 0}, {30, 20}}},
        {"d", {{0, 30}, {30, 15}}},
        {"e", {{40, 30}, {30, 5}}}}},
      {"wrap: items stretch to their line and grow within it",
       [] {
         // The third item would need 120 px and wraps. "b" has no height and takes the 20 px of
         // its line, while "d" grows over all 100 px because free space is shared within one line.
         return div()
             .id("c")
             .flex()
             .flex_wrap()
             .w(px(100))
             .child(div().id("a").w(px(40)).h(px(20)))
             .child(div().id("b").w(px(40)))
             .child(div().id("d").w(px(40)).h(px(10)).flex_grow(1));
       },
       {{"b", {{40, 0}, {40, 20}}}, {"d", {{0, 20}, {100, 10}}}, {"c", {{0, 0}, {100, 30}}}}},
      {"wrap: lines stretch to fill a container of fixed height",
       [] {
         // The items have no height, so both lines start at 0 and share the container's 100 px
         // equally, 50 each.
         return div()
             .id("c")
             .flex()
             .flex_wrap()
             .w(px(100))
             .h(px(100))
             .child(div().id("a").w(px(60)))
             .child(div().id("b").w(px(60)));
       },
       {{"a", {{0, 0}, {60, 50}}}, {"b", {{0, 50}, {60, 50}}}}},
      {"grid: equal columns with gaps, rows as tall as their tallest item, stretch",
       [] {
         // Two gaps leave 300 px for three columns of 100, which start at 0, 110 and 220. The
         // first row is 40 tall because of "b"; "d" stretches to it, "a" keeps its 20. The second
         // row starts at 40 + 10 = 50.
         return div()
             .id("c")
             .grid_cols(3)
             .w(px(320))
             .gap(px(10))
             .child(div().id("a").h(px(20)))
             .child(div().id("b").h(px(40)))
             .child(div().id("d"))
             .child(div().id("e").h(px(10)))
             .child(div().id("f").h(px(10)));
       },
       {{"c", {{0, 0}, {320, 60}}},
        {"a", {{0, 0}, {100, 20}}},
        {"b", {{110, 0}, {100, 40}}},
        {"d", {{220, 0}, {100, 40}}},
        {"e", {{0, 50}, {100, 10}}},
        {"f", {{110, 50}, {100, 10}}}}},
      {"grid: square cells by aspect ratio inside padding",
       [] {
         // The padding leaves 200 px, so a cell is 50 wide and, at ratio 1, 50 tall. Six cells
         // make two rows and a height of 10 + 50 + 50 + 10 = 120. The last cell is second in its
         // row, at 10 + 50 = 60 both ways.
         auto c = div().id("c").grid_cols(4).w(px(220)).p(px(10));
         for (int i = 0; i < 6; ++i) {
           // child is called on the moved builder and its result assigned back, so c is whole
           // again before the next turn.
           c = std::move(c).child(
               div().id(gui::ElementId("t", static_cast<std::uint64_t>(i))).aspect_ratio(1));
         }
         return c;
       },
       {{"c", {{0, 0}, {220, 120}}},
        {"t[0]", {{10, 10}, {50, 50}}},
        {"t[5]", {{60, 60}, {50, 50}}}}},
      {"grid: centred items sit in the middle of their row",
       [] {
         // "a" makes the row 40 tall, and "b" sits (40 - 10) / 2 = 15 down in it. Both keep their
         // column's width of 50.
         return div()
             .id("c")
             .grid_cols(2)
             .w(px(100))
             .items_center()
             .child(div().id("a").h(px(40)))
             .child(div().id("b").h(px(10)));
       },
       {{"b", {{50, 15}, {50, 10}}}}},
  };
  check_cases(cases);
}

// Shared by the element and the direct measurement below, which must shape the same text to be
// comparable.
constexpr const char* long_label = "A label much too long for the room it gets";

// Lays out the same row twice, with and without a minimum width of 0 on the label, and shows that
// only the first lets the label become narrower than its text.
TEST(Layout, MinWidthZeroLetsTextTruncate) {
  gui::TestAppContext cx;
  // The default font at 16 px has to match what an unstyled label is drawn with, because the
  // automatic minimum is compared with this width.
  const float text_width = cx.app().text_system().shape_line(long_label, gui::Font{}, 16).width;
  // The row leaves the label 200 - 50 = 150 px. A text that fitted there would give the same
  // result both ways and prove nothing.
  ASSERT_GT(text_width, 150);
  for (bool min_zero : {false, true}) {
    SCOPED_TRACE(min_zero ? "min_w(0)" : "automatic minimum");
    auto w = open_tree(cx, {400, 100}, [min_zero](gui::Window&, gui::App&) {
      return gui::AnyElement(div().id("root").size_full().child(
          div()
              .id("row")
              .flex()
              .w(px(200))
              .child(div().id("icon").w(px(50)).h(px(20)).flex_shrink_0())
              .child(div()
                         .id("label")
                         .flex_1()
                         .whitespace_nowrap()
                         .text_ellipsis()
                         .when(min_zero, [](gui::Div d) { return std::move(d).min_w(px(0)); })
                         .child(long_label))));
    });
    auto label = w.find("label");
    ASSERT_TRUE(label);
    // The icon may not shrink, so the label starts at 50 even when its text is too wide for the
    // row.
    EXPECT_FLOAT_EQ(label->bounds.origin.x, 50);
    if (min_zero) {
      EXPECT_FLOAT_EQ(label->bounds.size.width, 150);
      EXPECT_TRUE(label->text.ends_with("\xE2\x80\xA6")) << label->text;
      // Sizes are in bytes and the ellipsis itself takes three, so more than three bytes of the
      // label must have been dropped.
      EXPECT_LT(label->text.size(), std::string(long_label).size());
    } else {
      // The automatic minimum of a flex item is its content's min-content width.
      EXPECT_FLOAT_EQ(label->bounds.size.width, text_width);
      // The label runs out of the row here, but its text is left whole because its box is as wide
      // as the text.
      EXPECT_EQ(label->text, long_label);
    }
  }
}

// flex_1 starts both items from a basis of 0, so all 300 px are free space and split evenly. The
// minimum of 0 is needed too: an automatic minimum would bring the text's width back in.
TEST(Layout, FlexOneSiblingsSplitEquallyWhateverTheirText) {
  gui::TestAppContext cx;
  auto w = open_tree(cx, {400, 100}, [](gui::Window&, gui::App&) {
    return gui::AnyElement(div().id("root").size_full().child(
        div()
            .flex()
            .w(px(300))
            .child(div().id("a").flex_1().min_w(px(0)).child("short"))
            .child(div().id("b").flex_1().min_w(px(0)).child("a much longer text here"))));
  });
  EXPECT_FLOAT_EQ(w.find("a")->bounds.size.width, 150);
  EXPECT_FLOAT_EQ(w.find("b")->bounds.origin.x, 150);
  EXPECT_FLOAT_EQ(w.find("b")->bounds.size.width, 150);
}

TEST(Layout, WrappedTextSetsItsHeightAndNowrapTextDoesNot) {
  gui::TestAppContext cx;
  const std::string text = "several short words that need more than one line here";
  auto w = open_tree(cx, {400, 300}, [&](gui::Window&, gui::App&) {
    // items_start keeps each text at its own height. Stretched items would both take the full
    // height of the row, and the checks below could not tell them apart.
    return gui::AnyElement(
        div()
            .id("root")
            .size_full()
            .flex()
            .items_start()
            .text_size(px(13))
            .line_height(px(18))
            .child(div().id("wrapped").w(px(120)).child(text))
            .child(div().id("single").w(px(120)).whitespace_nowrap().child(text)));
  });
  // The default font, with the same size 13 and width 120 as the element, so the text system
  // breaks the lines where the layout should.
  gui::Font font;
  auto lines = cx.app().text_system().wrap(text, font, 13, 120);
  // Makes sure the text does wrap, since with a single line both elements would be 18 px tall.
  ASSERT_GT(lines.size(), 1u);
  for (const auto& l : lines) EXPECT_LE(l.width, 120);
  EXPECT_FLOAT_EQ(w.find("wrapped")->bounds.size.height, 18.0f * static_cast<float>(lines.size()));
  EXPECT_FLOAT_EQ(w.find("single")->bounds.size.height, 18);
}

// The element's sizes are fractions of the window, so they show whether a layout has been done for
// the new size.
TEST(Layout, ResizingTheWindowLaysOutAgain) {
  gui::TestAppContext cx;
  auto w = open_tree(cx, {400, 300}, [](gui::Window&, gui::App&) {
    return gui::AnyElement(
        div().id("root").size_full().flex().child(div().id("half").w(relative(0.5f)).h_full()));
  });
  EXPECT_FLOAT_EQ(w.find("half")->bounds.size.width, 200);
  w.resize({600, 200});
  EXPECT_FLOAT_EQ(w.find("half")->bounds.size.width, 300);
  // Full height follows the new 200 px, so the second axis is laid out again as well.
  EXPECT_FLOAT_EQ(w.find("half")->bounds.size.height, 200);
}

}  // namespace

// A text-like leaf: words of 30 px with 5 px spaces, lines 20 px tall, wrapped at the width
// it is given or may take. It reads neither the room's height nor, once its width is known,
// the room's width.
gui::Size<float> measure_words(int words, gui::Size<std::optional<float>> known,
                               gui::Size<gui::AvailableSpace> room) {
  // Each word brings 35 px except the last, which has no space after it: 4 words are 135 px wide.
  const float widest = 35.0f * static_cast<float>(words) - 5.0f;
  float width = widest;
  if (known.width) {
    // A width already settled is used as it is, even if it is smaller than one word.
    width = *known.width;
  } else if (room.width.kind == gui::AvailableSpace::Kind::MinContent) {
    width = 30;
  } else if (room.width.is_definite()) {
    // Needs at least one word, as the upper bound would otherwise fall below 30. With max-content
    // room no branch applies and the text stays on one line.
    width = std::clamp(room.width.value, 30.0f, widest);
  }
  // At 232 px (232 + 5) / 35 gives 6 words to a line, at 112 px only 3. The max covers widths
  // below one word, where the quotient is 0.
  const int per_line = std::max(1, static_cast<int>((width + 5.0f) / 35.0f));
  // Rounded up, so 9 words at 6 to a line take 2 lines and 40 px.
  return {width, 20.0f * static_cast<float>((words + per_line - 1) / per_line)};
}

// What a layout of the tests below gave: every node's bounds in request order, and how often
// the leaves were measured.
namespace {
struct Laid {
  std::vector<gui::Bounds<>> bounds;
  // Comparing this between runs shows whether an engine asked its leaves again or answered from
  // what it had kept.
  int measures = 0;
};
}  // namespace

// Settings-like cards (a column of rows, each a label column of a title and a wrapping note
// beside a fixed control), and a column fitted to a row's height, laid out twice: with leaves
// that say they read only the width, and with the same leaves read in full. The answers must
// be the same; the first asks the leaves less often when every flex item's minimum is measured
// (the engine otherwise measures none here, and asks each leaf as seldom either way).
TEST(Layout, LeavesThatReadOnlyTheWidthAreMeasuredLessOftenForTheSameLayout) {
  gui::TestAppContext cx;
  auto w =
      open_tree(cx, {400, 300}, [](gui::Window&, gui::App&) { return gui::AnyElement(div()); });
  // Builds the whole tree anew in its own engine, so neither run can profit from the other's
  // measures. The runs differ only in what the leaves say they read and in whether every minimum
  // is measured.
  const auto lay_out = [&](gui::MeasureRoom reads, bool every_minimum) {
    gui::LayoutEngine engine;
    engine.set_measure_every_minimum(every_minimum);
    Laid laid;
    std::vector<gui::LayoutId> ids;
    const auto style = [](auto&& d) { return gui::Style(std::move(d).style()); };
    const auto leaf = [&](int words) {
      // words is copied into the callback because leaf returns long before compute_layout calls
      // it; laid lives until lay_out ends and can be referred to.
      gui::LayoutId id = engine.request_measured_layout(
          gui::Style{}, 16,
          [&laid, words](gui::Size<std::optional<float>> known, gui::Size<gui::AvailableSpace> room,
                         gui::Window&, gui::App&) {
            ++laid.measures;
            return measure_words(words, known, room);
          },
          reads);
      ids.push_back(id);
      return id;
    };
    const auto node = [&](const gui::Style& s, std::vector<gui::LayoutId> children) {
      gui::LayoutId id = engine.request_layout(s, 16, children);
      ids.push_back(id);
      return id;
    };
    std::vector<gui::LayoutId> rows;
    // The notes differ in length on purpose. Beside the control a label is a little under 260 px
    // wide, which holds 7 words: the note of 2 takes one line, those of 9 and 14 take two.
    for (int words : {2, 9, 14}) {
      gui::LayoutId label = node(style(div().flex().flex_col().flex_1().min_w(px(0)).gap(px(2))),
                                 {leaf(1), leaf(words)});
      gui::LayoutId control = node(style(div().w(px(100)).h(px(28))), {});
      rows.push_back(node(style(div().flex().flex_row().items_center().gap(px(16)).p(px(12))),
                          {label, control}));
    }
    gui::LayoutId card = node(style(div().flex().flex_col().border_1()), rows);
    // Three lines of text in a column that may shrink them to the row's 50 px.
    std::vector<gui::LayoutId> lines;
    // Each line is one 20 px row of text, 60 px in all. The minimum height of 0 and the clipping
    // let them shrink.
    for (int i = 0; i < 3; ++i) {
      lines.push_back(node(style(div().flex().min_h(px(0)).overflow_hidden()), {leaf(4)}));
    }
    // This column, the band and the root must stay the last three nodes requested, in this order:
    // the check below finds the column at the size less 3.
    gui::LayoutId fitted = node(style(div().flex().flex_col()), lines);
    gui::LayoutId band = node(style(div().flex().flex_row().items_start().h(px(50))), {fitted});
    gui::LayoutId root = node(style(div().flex().flex_col().w(px(400))), {card, band});
    engine.compute_layout(root,
                          {gui::AvailableSpace::definite(400), gui::AvailableSpace::definite(300)},
                          w.window(), cx.app());
    for (gui::LayoutId id : ids) laid.bounds.push_back(engine.layout_bounds(id));
    return laid;
  };
  for (bool every_minimum : {true, false}) {
    SCOPED_TRACE(every_minimum ? "every minimum" : "minimums that bind");
    const Laid both = lay_out(gui::MeasureRoom::Both, every_minimum);
    const Laid width_only = lay_out(gui::MeasureRoom::WidthOnly, every_minimum);
    // Stops the test on a mismatch, because the loop reads both vectors by the same index.
    ASSERT_EQ(both.bounds.size(), width_only.bounds.size());
    for (std::size_t i = 0; i < both.bounds.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(both.bounds[i], width_only.bounds[i]);
    }
    // The fitted column takes the band's height, not its 60 px of lines.
    EXPECT_FLOAT_EQ(width_only.bounds[width_only.bounds.size() - 3].size.height, 50);
    if (every_minimum) {
      EXPECT_LT(width_only.measures, both.measures);
    } else {
      // Only no worse is asked for here, as both runs may measure equally often.
      EXPECT_LE(width_only.measures, both.measures);
    }
  }
}

// The measure caches are kept by the engine from one frame to the next: a frame laid out after
// another, with other texts, another room and more nodes, must be answered and asked like the
// first frame of a new engine, never from what the last frame measured.
TEST(Layout, AnEngineLaysOutEachFrameAsANewOneWould) {
  gui::TestAppContext cx;
  auto w =
      open_tree(cx, {400, 300}, [](gui::Window&, gui::App&) { return gui::AnyElement(div()); });
  const auto style = [](auto&& d) { return gui::Style(std::move(d).style()); };
  // Rows of wrapping texts beside fixed controls, in a column `width` wide.
  const auto lay_out = [&](gui::LayoutEngine& engine, const std::vector<int>& texts, float width) {
    // Starts a new frame in the same engine. The ids collected below belong to this frame alone,
    // and are read before the engine is cleared again.
    engine.clear();
    Laid laid;
    std::vector<gui::LayoutId> ids, rows;
    for (int words : texts) {
      // The text starts from a basis of 0 and takes what the control and the gap leave: 300 - 60 -
      // 8 = 232 px in the wide frame, 112 px in the narrow one. The same words therefore wrap
      // differently in the two.
      const gui::LayoutId text = engine.request_measured_layout(
          style(div().flex_1().min_w(px(0))), 16,
          [&laid, words](gui::Size<std::optional<float>> known, gui::Size<gui::AvailableSpace> room,
                         gui::Window&, gui::App&) {
            ++laid.measures;
            return measure_words(words, known, room);
          });
      const gui::LayoutId control = engine.request_layout(style(div().w(px(60)).h(px(24))), 16, {});
      const gui::LayoutId both[] = {text, control};
      rows.push_back(engine.request_layout(
          style(div().flex().flex_row().flex_wrap().items_center().gap(px(8))), 16, both));
      // Three ids for each text and the root at the end, the same order in every run, so the
      // bounds can be compared by index.
      ids.insert(ids.end(), {text, control, rows.back()});
    }
    const gui::LayoutId root = engine.request_layout(style(div().flex().flex_col()), 16, rows);
    ids.push_back(root);
    // The height is left open, so the column's own rows decide it and nothing has to shrink to
    // fit.
    engine.compute_layout(
        root, {gui::AvailableSpace::definite(width), gui::AvailableSpace::max_content()},
        w.window(), cx.app());
    for (gui::LayoutId id : ids) laid.bounds.push_back(engine.layout_bounds(id));
    return laid;
  };
  // The first frame has 4 * 3 + 1 = 13 nodes, the second 6 * 3 + 1 = 19, so the later frames reach
  // nodes that the first did not have.
  const std::vector<int> first = {3, 12, 1, 7}, second = {9, 2, 14, 4, 6, 11};
  gui::LayoutEngine reused;
  (void)lay_out(reused, first, 300);
  // The first pass keeps the width of the earlier frame and changes the texts. The second keeps
  // the texts and changes only the width, where an answer left over from the previous frame would
  // be the easiest to mistake for a current one.
  for (float width : {300.0f, 180.0f}) {
    SCOPED_TRACE(width);
    const Laid again = lay_out(reused, second, width);
    // Made inside the loop, so the engine compared against has never laid out another frame.
    gui::LayoutEngine fresh;
    const Laid expected = lay_out(fresh, second, width);
    ASSERT_EQ(again.bounds.size(), expected.bounds.size());
    for (std::size_t i = 0; i < again.bounds.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(again.bounds[i], expected.bounds[i]);
    }
    // Fewer calls than a new engine makes would mean that something measured in an earlier frame
    // was used again, even if the bounds happened to agree.
    EXPECT_EQ(again.measures, expected.measures);
  }
}
