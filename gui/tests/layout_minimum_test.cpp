// The flex items' automatic minimums: the engine measures one only where it can change a
// size; and a measure works out only the side of a size its asker reads (a line's main sizes,
// then its cross sizes). Every tree below is laid out twice, once measuring every minimum and
// working out both sides of every size, as the flex rules read, and the two layouts must be
// the same to the last node.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "gui/tests/tree_view.h"

namespace {

using gui::AvailableSpace;
using gui::div;
using gui::px;
using gui::relative;

// A node of a test tree: a box with children, or a leaf that measures like text.
struct Node {
  gui::Style style;
  int words = 0;   // a text of this many 30 px words with 5 px spaces, wrapping, 20 px lines
  float line = 0;  // a text that never wraps, this wide and 20 px tall
  // The vector holds the very type being defined, which lets a tree nest by value, so a whole case
  // can be written as one expression.
  std::vector<Node> children;
};

// Words and line stay 0, so lay_out makes a plain layout node of a box even when it has no
// children. The fields are filled by position, here as in text and line, so the order of Node's
// members matters.
Node box(gui::Div d, std::vector<Node> children = {}) {
  return {gui::Style(std::move(d).style()), 0, 0, std::move(children)};
}
Node text(int words, gui::Div d = div()) {
  return {gui::Style(std::move(d).style()), words, 0, {}};
}
Node line(float width, gui::Div d = div()) {
  return {gui::Style(std::move(d).style()), 0, width, {}};
}

// Answers as wrapping text would: it settles a width first, then counts the lines the words need
// at that width. A known width wins over the room, and a known height is not read, so the height
// returned is that of the lines.
gui::Size<float> measure_leaf(const Node& n, gui::Size<std::optional<float>> known,
                              gui::Size<AvailableSpace> room) {
  // There is no min-content branch for a line: asked for its smallest width it still gives its
  // full one, so line(150) holds 150 px in a row of 100.
  if (n.line > 0) return {known.width.value_or(n.line), 20};
  // The last word has no space after it: 3 words are 3 * 35 - 5 = 100 px wide.
  const float widest = 35.0f * static_cast<float>(n.words) - 5.0f;
  float width = widest;
  if (known.width) {
    // Taken as given, even below the 30 px of one word, as can happen to an item whose minimum
    // width is 0.
    width = *known.width;
  } else if (room.width.kind == AvailableSpace::Kind::MinContent) {
    // One word wide, the narrowest this text goes by itself.
    width = 30;
  } else if (room.width.is_definite()) {
    // The clamp needs widest to be at least 30, which a single word already gives. Max-content
    // room takes none of these branches and keeps widest.
    width = std::clamp(room.width.value, 30.0f, widest);
  }
  // The added 5 px make up for the space that the last word of a line does not need: 100 px hold
  // (100 + 5) / 35 = 3 words, 99 px only 2. Below 30 px the quotient is 0, and the max keeps one
  // word to a line so that the next division has a divisor.
  const int per_line = std::max(1, static_cast<int>((width + 5.0f) / 35.0f));
  // Rounds the line count up: 9 words at 80 px go 2 to a line, (9 + 1) / 2 = 5 lines, 100 px tall.
  return {width, 20.0f * static_cast<float>((n.words + per_line - 1) / per_line)};
}

struct Laid {
  std::vector<gui::Bounds<>> bounds;  // every node's, children before their parent
  // Counts calls to the leaves alone; the sizes the engine works out for boxes do not show here.
  int measures = 0;
};

// A case without hand-worked bounds still checks that the two layouts agree; the bounds also pin
// down what they agree on.
struct Case {
  const char* name;
  Node tree;
  // Hand-worked bounds of some nodes, by their index in Laid::bounds.
  std::vector<std::pair<std::size_t, gui::Bounds<>>> expected = {};
};

// Holds one window for the whole test, while lay_out makes a new engine for each run, so the two
// ways of laying out a tree cannot answer from each other's measures.
class LayoutMinimum : public testing::Test {
 protected:
  // Requests the tree's nodes from the leaves up, computes the layout once from the root, then
  // reads the bounds back in request order. The tree must outlive the call, since the leaves'
  // callbacks refer to its nodes.
  Laid lay_out(const Node& tree, bool measure_every) {
    gui::LayoutEngine engine;
    engine.set_measure_every_minimum(measure_every);
    engine.set_work_out_both_sides(measure_every);
    Laid laid;
    std::vector<gui::LayoutId> ids;
    // A lambda cannot name itself, so it is handed itself as the first argument to recurse.
    const auto add = [&](const auto& self, const Node& n) -> gui::LayoutId {
      gui::LayoutId id;
      // A childless box has neither words nor a line, so it goes to the other branch and is sized
      // by its style alone.
      if (n.children.empty() && (n.words > 0 || n.line > 0)) {
        // The callback runs during compute_layout, after add has returned. It can hold references
        // because laid and the tree's nodes are still alive then.
        id = engine.request_measured_layout(
            n.style, 16,
            [&laid, &n](gui::Size<std::optional<float>> known, gui::Size<AvailableSpace> room,
                        gui::Window&, gui::App&) {
              ++laid.measures;
              return measure_leaf(n, known, room);
            });
      } else {
        std::vector<gui::LayoutId> children;
        // The engine takes a parent's children as ids, so they have to be requested before the
        // parent.
        for (const Node& c : n.children) children.push_back(self(self, c));
        id = engine.request_layout(n.style, 16, children);
      }
      // Runs after the recursion, which gives the order that Case::expected counts in: in a row of
      // two texts the texts are 0 and 1 and the row is 2.
      ids.push_back(id);
      return id;
    };
    const gui::LayoutId root = add(add, tree);
    // The root gets 400 x 300 of room, the size of the window. A case that needs a tighter fit
    // sets a width or height in its own tree.
    engine.compute_layout(root, {AvailableSpace::definite(400), AvailableSpace::definite(300)},
                          window_.window(), cx_.app());
    for (gui::LayoutId id : ids) laid.bounds.push_back(engine.layout_bounds(id));
    return laid;
  }

  // Lays each case out both ways; returns the measures each way, summed.
  std::pair<int, int> check(const std::vector<Case>& cases) {
    // Summed over the cases, so a test can ask for a saving overall while a single case may save
    // nothing.
    int lazy = 0, every = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Laid a = lay_out(c.tree, false);
      const Laid b = lay_out(c.tree, true);
      // Holds per case: leaving minimums out must not cost extra measures elsewhere.
      EXPECT_LE(a.measures, b.measures);
      lazy += a.measures;
      every += b.measures;
      EXPECT_EQ(a.bounds.size(), b.bounds.size());
      // A difference in node count has already been reported above; the shorter length keeps the
      // loop inside both vectors.
      for (std::size_t i = 0; i < std::min(a.bounds.size(), b.bounds.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.bounds[i], b.bounds[i]);
      }
      // Only the lazy layout is held against the hand-worked bounds, as the loop above has
      // compared the other one to it.
      for (const auto& [i, bounds] : c.expected) {
        SCOPED_TRACE(i);
        // A wrong index in a case is reported as a failure instead of reading past the end.
        if (i < a.bounds.size()) {
          EXPECT_EQ(a.bounds[i], bounds);
        } else {
          ADD_FAILURE() << "no node " << i;
        }
      }
    }
    return {lazy, every};
  }

  // Declared before window_ because members are initialised in this order and open_tree needs the
  // context.
  gui::TestAppContext cx_;
  // The window's own tree is an empty div. It is here to be passed to compute_layout, which hands
  // a window and an app to the measure callbacks.
  gui::TestWindow<gui_test::TreeView> window_ = gui_test::open_tree(
      cx_, {400, 300}, [](gui::Window&, gui::App&) { return gui::AnyElement(div()); });
};

// Rows and columns laid out at their own max-content size fit exactly: no minimum is needed.
TEST_F(LayoutMinimum, LinesAtTheirOwnSizeMeasureNoMinimum) {
  // In the column case the height is 20 + 3 + 20 + 3 + 12 = 58 and the width that of text(4), 135.
  // The nested rows add up to 65 + 2 + 30 + 100 + 12 = 209. In the last case the basis of 100 is
  // cut to the maximum of 50, where two words need two lines; the other items stretch to those 40
  // px.
  const std::vector<Case> cases = {
      {"an auto row at its max-content width",
       box(div().flex_col().items_start(),
           {box(div().flex().gap(px(4)).p(px(2)),
                {text(3), box(div().w(px(40)).h(px(10))), text(1, div().max_w(px(200))),
                 box(div().flex().items_center(), {text(2), line(25)})})}),
       // The row: 2 + 100 + 4 + 40 + 4 + 30 + 4 + (65 + 25) + 2 wide, its tallest item 20.
       {{6, {{0, 0}, {276, 24}}}, {0, {{2, 2}, {100, 20}}}, {1, {{106, 2}, {40, 10}}}}},
      {"an auto column at its max-content height",
       box(div().flex().items_start(),
           {box(div().flex_col().gap(px(3)), {text(2), text(4), box(div().h(px(12)).w(px(5)))})}),
       {{3, {{0, 0}, {135, 58}}}}},
      {"rows in rows, each at its own size",
       box(div().flex_col().items_start(),
           {box(div().flex(), {box(div().flex().gap(px(2)), {text(2), text(1)}),
                               box(div().flex(), {box(div().flex(), {text(3), line(12)})})})}),
       {{7, {{0, 0}, {209, 20}}}}},
      {"a basis above the item's max width, in a row at its own size",
       box(div().flex_col().items_start(),
           {box(div().flex(), {text(2, div().flex_basis(px(100)).max_w(px(50))),
                               text(1, div().flex_shrink(3)), text(9)})}),
       {{0, {{0, 0}, {50, 40}}}, {1, {{50, 0}, {30, 40}}}, {2, {{80, 0}, {310, 40}}}}},
  };
  const auto [lazy, every] = check(cases);
  // Strictly fewer, or the engine would be measuring minimums that cannot change these rows and
  // columns.
  EXPECT_LT(lazy, every);
}

// Lines that shrink, wrap or grow: the minimums that bind are measured and hold.
TEST_F(LayoutMinimum, MinimumsThatCanBindStillHold) {
  // In the first case 65 + 200 must lose 165 px. By factor times basis the text would drop to
  // about 24.5, below its word of 30, so it is held at 30 and the box takes the other 70. In the
  // explicit case the first text stops at its minimum of 80, with 2 words to a line and 5 lines.
  const std::vector<Case> cases = {
      {"a text clamped at its min-content width, the rest shrinks further",
       box(div().flex().items_start().w(px(100)), {text(2), box(div().w(px(200)).h(px(10)))}),
       {{0, {{0, 0}, {30, 40}}}, {1, {{30, 0}, {70, 10}}}}},
      {"a text that cannot wrap overflows the row; the other one wraps to its widest word",
       box(div().flex().items_start().w(px(100)), {line(150), text(9)}),
       {{0, {{0, 0}, {150, 20}}}, {1, {{150, 0}, {30, 180}}}}},
      {"shrink 0 keeps its width, beyond the row",
       box(div().flex().items_start().w(px(100)),
           {text(9, div().flex_shrink_0()), box(div().w(px(50)).h(px(5)))}),
       {{0, {{0, 0}, {310, 20}}}, {1, {{310, 0}, {0, 5}}}}},
      {"explicit min and max widths",
       box(div().flex().items_start().w(px(120)),
           {text(9, div().min_w(px(80))), text(9, div().max_w(px(60))), text(4)}),
       {{0, {{0, 0}, {80, 100}}}}},
      {"min width 0 and clipping let a text go below its widest word",
       box(div().flex().items_start().w(px(40)),
           {text(3, div().min_w(px(0))), text(3, div().overflow_hidden()), text(3)})},
      {"flex-1 texts from a basis of 0: the minimum sets the base",
       box(div().flex().w(px(300)), {text(5, div().flex_1()), text(1, div().flex_1()),
                                     box(div().flex_1().min_w(px(0)), {text(12)})})},
      {"definite bases above and below the minimum",
       box(div().flex().w(px(300)),
           {text(3, div().flex_basis(px(50))), text(3, div().flex_basis(px(10))),
            text(3, div().flex_basis(relative(0.2f)).flex_grow(1)),
            text(3, div().flex_basis(px(40)).max_w(px(35)))})},
      {"growing from small bases past minimums",
       box(div().flex().w(px(200)), {text(4, div().flex_basis(px(5)).flex_grow(1)),
                                     text(1, div().flex_basis(px(5)).flex_grow(1).max_w(px(40))),
                                     box(div().w(px(20)).flex_grow(3))})},
      {"an auto row in a narrow column is fitted to the room, not below its minimums",
       box(div().flex_col().items_start().w(px(150)),
           {box(div().flex().gap(px(5)),
                {text(6), box(div().w(px(60)).h(px(10)).flex_shrink_0()), text(2)}),
            box(div().flex(), {box(div().w(px(100)).h(px(10))), box(div().w(px(100)).h(px(10)))}),
            box(div().flex(), {text(3, div().min_w(px(0))), box(div().w(px(140)).h(px(10)))})})},
      {"a column shorter than its items",
       box(div().flex().items_start(),
           {box(div().flex_col().w(px(70)).h(px(50)),
                {text(6), text(2, div().overflow_hidden()), box(div().flex_col(), {text(3)})})})},
      {"a wrapping row of texts and boxes",
       box(div().flex().flex_wrap().w(px(160)).gap(px(6)),
           {text(2), text(7), box(div().w(px(90)).h(px(8))), text(1, div().flex_grow(1))})},
      {"a wrapping column of texts and boxes",
       box(div().flex().items_start(), {box(div().flex_col().flex_wrap().h(px(60)).w(px(120)),
                                            {text(4), box(div().h(px(25)).w(px(10))), text(2),
                                             text(6, div().flex_shrink_0())})})},
      {"percent widths and blocks",
       box(div().flex().w(px(250)),
           {text(8, div().w(relative(0.3f))), box(div(), {text(6), text(2)}),
            box(div().w(relative(0.5f)).flex(), {text(5), text(5)})})},
      {"nested rows that shrink",
       box(div().flex().w(px(180)),
           {box(div().flex().gap(px(4)), {text(4), box(div().flex(), {text(3), line(40)})}),
            box(div().flex(), {text(5), box(div().w(px(30)).h(px(30)))})})},
  };
  (void)check(cases);
}

// A row's items are measured for their widths first and a column's for their heights: the
// other side of each is worked out only where it is read, here less often than in full.
TEST_F(LayoutMinimum, SidesNoOneReadsAreLeftOut) {
  // Wrappers inside wrappers matter here: an outer row asks its item for a width and later for a
  // height, and each question passes down through the inner rows to the texts.
  const std::vector<Case> cases = {
      {"button, label, text: each wrapper measured for its width, then its height",
       box(div().flex_col().items_start(),
           {box(div().flex().items_center().gap(px(4)),
                {box(div().flex().p(px(3)), {box(div().flex().items_center(), {text(2)})}),
                 box(div().flex().p(px(3)), {box(div().flex(), {line(30), text(1)})})})}),
       // The first button: 3 + 65 + 3 wide, 3 + 20 + 3 tall, centred in the 26 px row.
       {{2, {{0, 0}, {71, 26}}}, {0, {{3, 3}, {65, 20}}}}},
      {"rows of a fixed height, their items' heights never read",
       box(div().flex_col().items_start(),
           {box(div().flex().h(px(30)).gap(px(2)),
                {text(3), box(div().flex_col(), {text(2), line(20)}), text(12)}),
            box(div().flex().h(px(30)).w(px(150)), {text(8), box(div().flex_col(), {text(4)})})})},
      {"start-aligned columns in a row at its own size, measured for their heights",
       box(div().flex().items_start(),
           {box(div().flex_col().items_start().gap(px(2)), {text(2), text(5), line(44)}),
            box(div().flex_col().items_center().w(px(70)), {text(6), text(1)})})},
      {"flex-1 items from a basis of 0 whose minimums are rows of texts",
       box(div().flex().w(px(260)),
           {box(div().flex_1().flex().gap(px(3)), {text(3), box(div().flex(), {text(2), line(9)})}),
            box(div().flex_1().flex_col(), {text(4), box(div().flex(), {text(1), text(1)})}),
            box(div().flex().flex_1().items_center(), {text(20)})})},
      {"a grid of texts in a row, measured for its width alone",
       box(div().flex().items_start(),
           {box(div().grid_cols(2).gap(px(4)),
                {text(2), text(3), text(1), box(div().flex(), {text(2)})}),
            text(5)})},
      {"a grid in a narrow row, its columns shrunk below their texts",
       box(div().flex().w(px(120)),
           {box(div().grid_cols(3), {text(4), text(1), text(2)}), text(3, div().flex_shrink_0())})},
      {"a wrapping row in a column item, measured at the room given",
       box(div().flex_col().w(px(200)),
           {box(div().flex().flex_wrap().gap(px(5)), {text(2), text(3), line(70), text(1)}),
            box(div().flex().items_end(), {box(div().flex_col(), {text(9)}), line(15)})})},
  };
  const auto [lazy, every] = check(cases);
  // Compares the sums of all the cases, so at least one of them must save a measure.
  EXPECT_LT(lazy, every);
}

}  // namespace
