#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgets/input.h"
#include "ui/components/button.h"
#include "ui/components/overflow.h"
#include "ui/tests/kit_fixture.h"
#include "ui/theme/palette.h"

namespace {

using gui::px;
using ui::components::menu::MenuEntry;
using ui::components::overflow::Measure;
using ui::components::overflow::OverflowItem;
using ui::components::overflow::OverflowRow;
using ui::components::overflow::row_width;

constexpr float kItem = 60, kGap = 8;
constexpr std::string_view kSqueezable = "one two three four five six seven";

struct Log {
  std::vector<std::string> chosen;
  // Whether the popover was already gone when the chosen entry's action ran.
  std::vector<bool> closed_first;
  std::optional<gui::Entity<gui::widgets::InputState>> input;
};

// How a test's row is made: items "item[i]" of 60 px (or `widths`), with menu entries
// "entry-i" where `entries` says so, in a bar across the window below a text field.
struct Shape {
  std::size_t count = 5;
  std::vector<float> widths;  // empty: all 60
  std::function<bool(std::size_t)> entries = [](std::size_t) { return true; };
  bool start_aligned = false;
  // Elements the builder returns ("built-i"), when the row has one.
  std::optional<std::size_t> built;
  // Another item after these that cannot be hidden and can be squeezed.
  bool squeezable = false;
};

struct Bar {
  Bar(float width, Shape shape)
      : w(kit.open(
            {width, 200},
            [log = log, shape](gui::Window& window, gui::App& app) -> gui::AnyElement {
              OverflowRow row{.id = "bar", .gap = kGap, .start_aligned = shape.start_aligned};
              for (std::size_t i = 0; i < shape.count; ++i) {
                const float width = shape.widths.empty() ? kItem : shape.widths[i];
                OverflowItem item{gui::div().id(gui::ElementId("item", i)).w(px(width)).h(px(24))};
                if (shape.entries(i)) {
                  const std::string name = "entry-" + std::to_string(i);
                  item.menu_entry = MenuEntry{
                      .id = name,
                      .label = name,
                      .action = ui::window_action([log, name](gui::Window& w, gui::App& a) {
                        log->chosen.push_back(name);
                        log->closed_first.push_back(
                            log->input->read(a).focus_handle().is_focused(w));
                      })};
                }
                row.items.push_back(std::move(item));
              }
              if (shape.squeezable) {
                // Words that may wrap: it can get as narrow as its widest word.
                row.items.push_back(
                    OverflowItem{gui::div().id("squeeze").text_size(px(13)).child(kSqueezable)});
              }
              if (shape.built) {
                row.menu_builder = ui::components::overflow::menu_builder(
                    [n = *shape.built](gui::Window&, gui::App&) {
                      std::vector<gui::AnyElement> v;
                      for (std::size_t i = 0; i < n; ++i) {
                        v.emplace_back(gui::div()
                                           .id(gui::ElementId("built", i))
                                           .w(px(40))
                                           .h(px(20))
                                           .child(std::to_string(i)));
                      }
                      return v;
                    });
              }
              return gui::div()
                  .size_full()
                  .flex()
                  .flex_col()
                  .child(ui_test::text_field(log->input, window, app))
                  .child(gui::div().w_full().h(px(40)).flex().child(std::move(row).into_element()));
            })) {}

  // The indexes of the items the row shows.
  std::vector<std::size_t> shown(std::size_t count = 5) {
    std::vector<std::size_t> v;
    for (std::size_t i = 0; i < count; ++i) {
      if (w.find(gui::ElementId("item", i).to_string())) v.push_back(i);
    }
    return v;
  }
  bool has_more() { return w.find("bar-more-button").has_value(); }
  void resize(float width) { w.resize({width, 200}); }

  ui_test::Kit kit;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  ui_test::Window w;
};

using Shown = std::vector<std::size_t>;

TEST(RowWidth, SumsTheShownWidthsWithGapsAndTheMoreButton) {
  using W = std::vector<std::optional<float>>;
  struct Case {
    const char* name;
    W widths;
    std::vector<bool> hidden;
    float want;
  };
  const Case cases[] = {
      {"nothing", {}, {}, 0},
      {"one", {60.0f}, {false}, 60},
      {"three with two gaps", {60.0f, 50.0f, 40.0f}, {false, false, false}, 150 + 2 * kGap},
      {"unmeasured counts 0", {60.0f, std::nullopt}, {false, false}, 60 + kGap},
      {"one hidden: its gap goes, the button's comes",
       {60.0f, 50.0f, 40.0f},
       {true, false, false},
       90 + kGap + kGap + 28},
      {"all hidden: the button alone", {60.0f, 50.0f}, {true, true}, kGap + 28},
      {"only indexes both lists hold", {60.0f, 50.0f, 40.0f}, {false, true}, 60 + kGap + 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(row_width(c.widths, c.hidden, kGap), c.want);
  }
}

TEST(OverflowRow, AllFitNoMoreButton) {
  Bar b(400, {});  // 5 x 60 + 4 x 8 = 332
  EXPECT_EQ(b.shown(), (Shown{0, 1, 2, 3, 4}));
  EXPECT_FALSE(b.has_more());
  EXPECT_FALSE(b.w.find("bar-more"));
  // End-aligned: the group keeps to the right edge.
  EXPECT_EQ(b.w.find("bar-group")->bounds.right(), 400);
}

TEST(OverflowRow, OneItemTooManyHidesTheFirstOrTheLast) {
  struct Case {
    const char* name;
    Shape shape;
    Shown shown;
  };
  const Case cases[] = {
      {"end-aligned: the first", {}, {1, 2, 3, 4}},
      {"start-aligned: the last", {.start_aligned = true}, {0, 1, 2, 3}},
      {"with a builder: the last", {.built = 5}, {0, 1, 2, 3}},
      {"end-aligned, the first has no entry: the second",
       {.entries = [](std::size_t i) { return i != 0; }},
       {0, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 4 x 60 + 3 x 8 and the button's 8 + 28 = 300.
    Bar b(320, c.shape);
    EXPECT_EQ(b.shown(), c.shown);
    EXPECT_TRUE(b.has_more());
    EXPECT_EQ(b.w.find("bar-more-button")->bounds.size.width, 28);
  }
}

TEST(OverflowRow, ANewRowShowsEveryItemFirstAndHidesFromTheSecondFrame) {
  Bar b(320, {});
  // The first frame measured, the second hid the first item; nothing moved after that.
  EXPECT_EQ(b.w.frame_count(), 2u);
  EXPECT_EQ(b.shown(), (Shown{1, 2, 3, 4}));
}

TEST(OverflowRow, TheMoreButtonsRoomCanHideASecondItemInTheSamePass) {
  // Without item 0 the row needs 300 with the button: at 295 item 1 goes too.
  Bar b(295, {});
  EXPECT_EQ(b.shown(), (Shown{2, 3, 4}));
  // Frames: measure, hide; no further step.
  EXPECT_EQ(b.w.frame_count(), 2u);
}

TEST(OverflowRow, HalfAPixelShortStillFits) {
  Bar b(331.5f, {});
  EXPECT_EQ(b.shown(), (Shown{0, 1, 2, 3, 4}));
  EXPECT_FALSE(b.has_more());
  // A resize by less than half a pixel keeps the measured room; a new row measures afresh.
  b.resize(331.4f);
  EXPECT_EQ(b.shown(), (Shown{0, 1, 2, 3, 4}));
  Bar fresh(331.4f, {});
  EXPECT_EQ(fresh.shown(), (Shown{1, 2, 3, 4}));
}

TEST(OverflowRow, ResizingHidesAndBringsBackItems) {
  Bar b(400, {});
  b.resize(250);
  EXPECT_EQ(b.shown(), (Shown{2, 3, 4}));  // 3 x 60 + 2 x 8 + 36 = 232
  b.resize(400);
  EXPECT_EQ(b.shown(), (Shown{0, 1, 2, 3, 4}));
  EXPECT_FALSE(b.has_more());
}

TEST(OverflowRow, NoOverflowableItemMeansNoButtonAndNoMinimumWidth) {
  Shape none{.entries = [](std::size_t) { return false; }};
  Bar b(200, none);
  EXPECT_EQ(b.shown(), (Shown{0, 1, 2, 3, 4}));
  EXPECT_FALSE(b.has_more());

  // Squeezed by a rigid neighbour, the row keeps 28 px for its button only when it has
  // something to hide.
  for (auto [entries, min_width] : {std::pair{false, 0.0f}, std::pair{true, 28.0f}}) {
    ui_test::Kit kit;
    auto w = kit.open({300, 100}, [entries](gui::Window&, gui::App&) -> gui::AnyElement {
      OverflowRow row{.id = "bar"};
      OverflowItem item{gui::div().w(px(60)).h(px(20))};
      if (entries) item.menu_entry = MenuEntry{.id = "e", .label = "e"};
      row.items.push_back(std::move(item));
      return gui::div()
          .size_full()
          .flex()
          .child(std::move(row).into_element())
          .child(gui::div().w(px(1000)).flex_shrink_0());
    });
    EXPECT_EQ(w.find("bar")->bounds.size.width, min_width);
  }
}

TEST(OverflowRow, WhenAllAreHiddenAndItStillDoesNotFitTheRestShrink) {
  // Two hideable items and a text that cannot be hidden, in 150.
  Shape shape{.count = 2, .squeezable = true};
  Bar b(150, shape);
  EXPECT_EQ(b.shown(2), Shown{});
  EXPECT_TRUE(b.has_more());
  auto squeezed = b.w.find("squeeze");
  ASSERT_TRUE(squeezed);
  // All the room but the gap and the button: the squeezed item no longer keeps its width.
  EXPECT_FLOAT_EQ(squeezed->bounds.size.width, 150 - kGap - 28);
  // And it stays that way: the squeezed width is not taken for the item's own.
  const auto frames = b.w.frame_count();
  b.w.draw();
  EXPECT_EQ(b.w.frame_count(), frames + 1);
  b.resize(600);
  EXPECT_EQ(b.shown(2), (Shown{0, 1}));
  EXPECT_FLOAT_EQ(b.w.find("squeeze")->bounds.size.width,
                  b.w.window().text_system().shape_line(kSqueezable, {"Noto Sans", 400}, 13).width);
}

TEST(OverflowRow, TheButtonListsExactlyTheHiddenEntriesInOrder) {
  Bar b(250, {});
  ASSERT_EQ(b.shown(), (Shown{2, 3, 4}));
  ASSERT_TRUE(b.w.click("bar-more-button"));
  ASSERT_TRUE(b.w.find("bar-more/popover"));
  auto e0 = b.w.find("entry-0"), e1 = b.w.find("entry-1");
  ASSERT_TRUE(e0 && e1);
  EXPECT_LT(e0->bounds.top(), e1->bounds.top());
  for (const char* gone : {"entry-2", "entry-3", "entry-4"}) EXPECT_FALSE(b.w.find(gone)) << gone;
  // The panel: radius 8, no border, padding 4, the surface colour and the light shadows.
  auto panel = b.w.find("bar-more/popover");
  const auto& p = ui::theme::accent_palette(b.kit.cx.app());
  EXPECT_EQ(ui_test::hex(panel->background), ui_test::hex(p.surface));
  EXPECT_EQ(panel->shadows,
            (std::vector<gui::BoxShadow>{{gui::black().opacity(0.1f), {0, 4}, 16, 0},
                                         {gui::black().opacity(0.06f), {0, 0}, 0, 1}}));
  EXPECT_EQ(e0->bounds.left(), panel->bounds.left() + 4);
  EXPECT_EQ(e0->bounds.top(), panel->bounds.top() + 4);
}

TEST(OverflowRow, AChoiceClosesThePopoverBeforeItsActionRuns) {
  Bar b(250, {});
  ASSERT_TRUE(b.w.click("field"));
  ASSERT_TRUE(b.w.click("bar-more-button"));
  ASSERT_TRUE(b.w.find("bar-more/popover"));
  ASSERT_TRUE(b.w.click("entry-1"));
  b.kit.settle();
  EXPECT_EQ(b.log->chosen, std::vector<std::string>{"entry-1"});
  // The action found the focus back in the field, where it was before the popover opened.
  EXPECT_EQ(b.log->closed_first, std::vector<bool>{true});
  EXPECT_FALSE(b.w.find("bar-more/popover"));
  b.w.type_text("x");
  b.kit.settle();
  EXPECT_EQ(b.log->input->read(b.kit.cx.app()).value(), "x");
}

TEST(OverflowRow, ABuilderWithFewerElementsShowsOnlyThoseAtHiddenIndexes) {
  // With a builder the last items go first: at 250 items 3 and 4.
  Bar b(250, {.built = 4});
  ASSERT_EQ(b.shown(), (Shown{0, 1, 2}));
  ASSERT_TRUE(b.w.click("bar-more-button"));
  auto panel = b.w.find("bar-more/popover");
  ASSERT_TRUE(panel);
  // Element 3 exists and is hidden; 4 is hidden but the builder made none; 0 to 2 are shown
  // in the row. The entries are not used.
  EXPECT_EQ(panel->text, "3");
  EXPECT_TRUE(b.w.find("built[3]"));
  EXPECT_FALSE(b.w.find("built[2]"));
  EXPECT_FALSE(b.w.find("entry-3"));
}

TEST(OverflowRow, HiddenItemsAreOutOfReachOfTheKeyboardAndThePointer) {
  // Five buttons, three of them hidden: Tab visits the two on screen and nothing else, and
  // Enter never runs a hidden one.
  ui_test::Kit kit;
  auto runs = std::make_shared<std::vector<int>>();
  auto w = kit.open({200, 100}, [runs](gui::Window&, gui::App&) -> gui::AnyElement {
    OverflowRow row{.id = "bar", .gap = kGap};
    for (int i = 0; i < 5; ++i) {
      row.items.push_back(OverflowItem{
          ui::components::button::Button{
              .id = gui::ElementId("b", i),
              .label = "Button",
              .on_click =
                  ui::window_action([runs, i](gui::Window&, gui::App&) { runs->push_back(i); })}
              .into_element(),
          MenuEntry{.id = "e", .label = "e"}});
    }
    return gui::div().size_full().flex().child(std::move(row).into_element());
  });
  auto focused = [&] {
    for (int i = 0; i < 5; ++i) {
      auto e = w.find(gui::ElementId("b", i).to_string());
      if (e && e->focused) return i;
    }
    return -1;
  };
  ASSERT_FALSE(w.find("b[0]"));
  ASSERT_TRUE(w.find("b[3]") && w.find("b[4]"));
  std::vector<int> visited;
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(w.keystrokes("tab"));
    kit.settle();
    visited.push_back(focused());
    ASSERT_TRUE(w.keystrokes("enter"));
    kit.settle();
  }
  // The more button takes no focus; the two visible buttons, round and round.
  EXPECT_EQ(visited, (std::vector<int>{3, 4, 3, 4}));
  EXPECT_EQ(*runs, (std::vector<int>{3, 4, 3, 4}));
  // A press at the top left, where the hidden items are laid out, reaches none of them.
  w.mouse_move({5, 5});
  w.mouse_down({5, 5});
  w.mouse_up({5, 5});
  kit.settle();
  EXPECT_EQ(runs->size(), 4u);
}

TEST(RecordWidths, OnlyANewNumberOrAMoveOfMoreThanHalfAPixelAsksForAFrame) {
  ui_test::Kit kit;
  auto w =
      kit.open({100, 100}, [](gui::Window&, gui::App&) -> gui::AnyElement { return gui::div(); });
  gui::Window& window = w.window();
  Measure m;
  m.widths.resize(2);
  auto asks = [&](auto f) {
    kit.settle();
    const auto frames = w.frame_count();
    f();
    kit.settle();
    return w.frame_count() != frames;
  };
  using ui::components::overflow::record_available_width;
  using ui::components::overflow::record_item_width;
  const gui::Bounds<gui::Pixels> b{{30, 0}, {50, 10}};
  EXPECT_TRUE(asks([&] { record_item_width(m, 0, b, window); }));
  EXPECT_EQ(m.widths[0], 50.0f);
  EXPECT_FALSE(asks([&] { record_item_width(m, 0, {{0, 0}, {50.5f, 10}}, window); }));
  EXPECT_EQ(m.widths[0], 50.0f);
  EXPECT_TRUE(asks([&] { record_item_width(m, 0, {{0, 0}, {50.6f, 10}}, window); }));
  EXPECT_FLOAT_EQ(*m.widths[0], 50.6f);
  // Beyond the list: nothing stored, another frame asked for.
  EXPECT_TRUE(asks([&] { record_item_width(m, 5, b, window); }));
  EXPECT_EQ(m.widths.size(), 2u);

  EXPECT_TRUE(asks([&] { record_available_width(std::nullopt, m, 4, b, window); }));
  EXPECT_EQ(m.available, 46.0f);
  // With a right limit: from the row's left edge to it.
  EXPECT_TRUE(asks([&] { record_available_width(300.0f, m, 4, b, window); }));
  EXPECT_EQ(m.available, 266.0f);
  EXPECT_FALSE(asks([&] { record_available_width(300.4f, m, 4, b, window); }));
}

}  // namespace
