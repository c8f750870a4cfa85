/*
 * Checks small helpers that UI components build on, first two plain functions, then the helpers
 * and the key chip that need a window. The plain ones run over tables of inputs and expected
 * results. The window tests open a tree through a `ui_test::Kit`, and several pass values in or
 * out through shared pointers captured by the render lambda. A change made after opening, such as
 * a key press, a resize or a new theme, is followed by a draw or `kit.settle()` before the window
 * is looked at again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgets/theme.h"
#include "ui/component.h"
#include "ui/components/kbd.h"
#include "ui/tests/kit_fixture.h"
#include "ui/theme/palette.h"

namespace {

using ui::components::kbd::keystroke_label;

TEST(KeystrokeLabel, ModifiersInAFixedOrderThenTheKey) {
  struct Case {
    const char* binding;
    const char* label;
  };
  // Modifiers come out as Ctrl, Alt, Shift, Win whatever order the binding names them in, so
  // `cmd-shift-p` gives `Shift+Win+P`. `secondary` counts as Ctrl, and naming both still prints it
  // once. Names that are not known modifiers are dropped, including the capitalised `Ctrl` in
  // `Ctrl-S`. In `ctrl--` the key itself is the hyphen, while `ctrl-` has an empty key and keeps
  // its trailing plus.
  const Case cases[] = {
      {"secondary-shift-e", "Ctrl+Shift+E"},
      {"secondary-k", "Ctrl+K"},
      {"enter", "Enter"},
      {"escape", "Esc"},
      {"shift-ctrl-a", "Ctrl+Shift+A"},
      {"cmd-shift-p", "Shift+Win+P"},
      {"alt-up", "Alt+\u2191"},
      {"ctrl-secondary-z", "Ctrl+Z"},
      {"ctrl--", "Ctrl+-"},
      {"--", "-"},
      {"-", "-"},
      {"ctrl-", "Ctrl+"},
      {"", ""},
      {"Ctrl-S", "S"},
      {"ctrl-k ctrl-s", "Ctrl+S"},
      // Beyond the fifteen: key names, unknown modifiers, full upper case.
      {"alt-shift-ctrl-cmd-down", "Ctrl+Alt+Shift+Win+\u2193"},
      {"super-fn-win-platform-tab", "Tab"},
      {"left right space delete backspace", "LEFT RIGHT SPACE DELETE BACKSPACE"},
      {"shift-backspace", "Shift+Backspace"},
      {"f5", "F5"},
      {"pageup", "PAGEUP"},
      {"ctrl-,", "Ctrl+,"},
      {"alt-\xc3\x9f", "Alt+SS"},
      {"\xc3\xa9", "\xc3\x89"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    EXPECT_EQ(keystroke_label(c.binding), c.label);
  }
}

TEST(StepIndex, ArrowsHomeAndEndMoveWithinTheList) {
  struct Case {
    const char* key;
    std::size_t index, count;
    // No value means that the key moves nothing: the index is already at that end, the key is not
    // one that navigates, or the list is empty.
    std::optional<std::size_t> want;
  };
  // Down and right step forward, up and left step back, and neither wraps round. A result stays
  // below `count` even when the index does not: down from 9 in a list of 3 gives 2.
  const Case cases[] = {
      {"down", 2, 3, std::nullopt},
      {"down", 1, 3, 2},
      {"right", 0, 2, 1},
      {"home", 0, 5, std::nullopt},
      {"home", 3, 5, 0},
      {"end", 7, 3, 2},
      {"end", 2, 3, std::nullopt},
      {"up", 0, 4, std::nullopt},
      {"up", 3, 4, 2},
      {"left", 1, 4, 0},
      {"tab", 1, 4, std::nullopt},
      {"down", 0, 0, std::nullopt},
      {"home", 3, 0, std::nullopt},
      {"down", 9, 3, 2},
      // An index beyond the list comes back to its end, not to an item it lacks.
      {"up", 7, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.index) + "/" +
                 std::to_string(c.count));
    EXPECT_EQ(ui::step_index_for_key(c.key, c.index, c.count), c.want);
  }
}

// Renders one element whose render reads the helpers, and records what they gave.
struct Probe {
  // Replaced by each render, so it holds the latest five measurements.
  std::vector<float> widths;
  // Grows by two with each render: even positions belong to `first`, odd ones to `second`.
  std::vector<gui::FocusHandle> handles;
};

TEST(MeasureTextWidth, RoundsUpAndAddsOnePlusThePadding) {
  ui_test::Kit kit;
  auto probe = std::make_shared<Probe>();
  auto w = kit.open({300, 100}, [probe](gui::Window& window, gui::App&) -> gui::AnyElement {
    probe->widths = {ui::measure_text_width("", 13, 600, 0, window),
                     ui::measure_text_width("", 13, 600, 10, window),
                     ui::measure_text_width("Crop", 13, 400, 0, window),
                     ui::measure_text_width("Crop", 13, 700, 0, window),
                     ui::measure_text_width("Crop", 13, 400, 10, window)};
    return gui::div();
  });
  ASSERT_EQ(probe->widths.size(), 5u);
  // An empty text shapes to width 0, which leaves the 1 that is added. Padding counts on both
  // sides, so 10 gives 0 + 1 + 2 * 10 = 21.
  EXPECT_EQ(probe->widths[0], 1);
  EXPECT_EQ(probe->widths[1], 21);
  const float plain = probe->widths[2];
  // Shaped with the weight and size of the third measurement, so that the rounded result can be
  // compared exactly.
  const float shaped = w.window().text_system().shape_line("Crop", {"Noto Sans", 400}, 13).width;
  EXPECT_EQ(plain, std::ceil(shaped) + 1);
  EXPECT_GT(probe->widths[3], plain);
  EXPECT_EQ(probe->widths[4], plain + 20);
}

TEST(ElementFocusHandle, AnIdKeepsItsHandleAcrossFrames) {
  ui_test::Kit kit;
  auto probe = std::make_shared<Probe>();
  auto w = kit.open({300, 100}, [probe](gui::Window& window, gui::App& app) -> gui::AnyElement {
    probe->handles.push_back(ui::element_focus_handle("first", window, app));
    probe->handles.push_back(ui::element_focus_handle("second", window, app));
    return gui::div()
        .child(gui::div()
                   .id("first")
                   .w(gui::px(10))
                   .h(gui::px(10))
                   .track_focus(probe->handles[probe->handles.size() - 2]))
        .child(gui::div()
                   .id("second")
                   .w(gui::px(10))
                   .h(gui::px(10))
                   .track_focus(probe->handles.back()));
  });
  ASSERT_TRUE(w.keystrokes("tab"));
  kit.settle();
  w.draw();
  // Each render adds two handles, so four or more prove that at least two renders asked for them.
  // With a single render the loop below would compare nothing.
  ASSERT_GE(probe->handles.size(), 4u);
  for (std::size_t i = 2; i < probe->handles.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(probe->handles[i], probe->handles[i % 2]);
  }
  EXPECT_FALSE(probe->handles[0] == probe->handles[1]);
  EXPECT_TRUE(probe->handles[0].is_tab_stop());
  // Tab reached the first and the focus stayed with it through the next frame.
  EXPECT_TRUE(w.find("first")->focused);
}

TEST(BoundsProbe, HoldsTheLastLaidOutBounds) {
  ui_test::Kit kit;
  auto cell = std::make_shared<ui::BoundsCell>();
  // Nothing has been laid out yet, so the cell is empty; opening the window fills it.
  EXPECT_FALSE(cell->bounds);
  auto w = kit.open({300, 200}, [cell](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div()
        .size_full()
        .p(gui::px(10))
        .flex()
        .child(ui::bounds_probe(cell).flex_1().h(gui::px(50)));
  });
  ASSERT_TRUE(cell->bounds);
  // The padding of 10 on each side leaves 300 - 20 = 280 for the growing probe. After the resize
  // it is 500 - 20 = 480, which shows that a later layout overwrites the cell.
  EXPECT_EQ(*cell->bounds, (gui::Bounds<gui::Pixels>{{10, 10}, {280, 50}}));
  w.resize({500, 300});
  kit.settle();
  EXPECT_EQ(*cell->bounds, (gui::Bounds<gui::Pixels>{{10, 10}, {480, 50}}));
}

// A component rendered as one div, whose click handler keeps a token: what it holds goes
// with its element whether or not the element was ever laid out.
struct Holder {
  std::shared_ptr<int> token;
  // Callable only on an rvalue, because the token is moved into the listener: rendering hands its
  // reference on and adds none.
  gui::Div render(gui::Window&, gui::App&) && {
    return gui::div()
        .id("held")
        .w(gui::px(20))
        .h(gui::px(20))
        .on_click([token = std::move(token)](const gui::ClickEvent&, gui::Window&, gui::App&) {
          ++*token;
        });
  }
};

TEST(RenderedDiv, WhatTheComponentHoldsLivesAsLongAsItsElement) {
  auto token = std::make_shared<int>(0);
  {
    gui::AnyElement unrendered = ui::rendered_div(Holder{token});
    // One reference is the test's own and one is held by the element, although it is never drawn.
    EXPECT_EQ(token.use_count(), 2);
  }
  EXPECT_EQ(token.use_count(), 1);

  ui_test::Kit kit;
  auto shown = std::make_shared<bool>(true);
  auto w = kit.open({100, 100}, [token, shown](gui::Window&, gui::App&) -> gui::AnyElement {
    gui::Div root = gui::div().size_full();
    // The result of `child()` is dropped and `root` is returned below, so this relies on `child()`
    // changing `root` in place.
    if (*shown) std::move(root).child(ui::rendered_div(Holder{token}));
    return root;
  });
  // Several frames in a row, so that listeners piling up from past frames would show in the count
  // below.
  for (int i = 0; i < 3; ++i) {
    w.window().refresh();
    w.draw();
  }
  ASSERT_TRUE(w.click("held"));
  kit.settle();
  EXPECT_EQ(*token, 1);
  // The test's lambda, and last frame's div (its listener) at most: earlier frames let go.
  EXPECT_LE(token.use_count(), 4);
  *shown = false;
  // Writing the shared bool tells the window nothing, so each frame is requested with `refresh()`.
  // Two frames pass without the element before the count is taken, so neither the latest nor the
  // one before it contains the token.
  w.window().refresh();
  w.draw();
  w.window().refresh();
  w.draw();
  EXPECT_EQ(token.use_count(), 2);  // this test's and the tree lambda's copy
}

TEST(Kbd, AChipInTheWellWithMutedTextThatNeverShrinks) {
  ui_test::Kit kit;
  auto w = kit.open({300, 100}, [](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div()
        .w(gui::px(20))
        .flex()
        .child(ui::components::kbd::Kbd{keystroke_label("secondary-shift-e")}.into_element());
  });
  for (auto mode : {gui::widgets::ThemeMode::Light, gui::widgets::ThemeMode::Dark}) {
    gui::widgets::Theme::change(mode, nullptr, kit.cx.app());
    // The colours are read from what was painted, so a frame in the new mode has to be drawn
    // first.
    kit.settle();
    const bool dark = mode == gui::widgets::ThemeMode::Dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    auto quads = ui_test::drawn<gui::QuadPrimitive>(w);
    // The chip is the only quad painted in this window; the assertion also guards the access to
    // the first entry.
    ASSERT_EQ(quads.size(), 1u);
    const gui::PaintQuad& chip = quads[0].quad;
    EXPECT_EQ(ui_test::hex(chip.background.color), dark ? "#00000047" : "#0000000d");
    EXPECT_EQ(chip.corner_radii.top_left, 4);
    // The same as the label's line height checked below, so the chip adds no height around its
    // text.
    EXPECT_EQ(chip.bounds.size.height, 18);
    auto label = ui_test::drawn_text(w, "Ctrl+Shift+E");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->size, 12);
    EXPECT_EQ(label->font.weight, 500);
    EXPECT_EQ(label->line_height, 18);
    EXPECT_EQ(ui_test::hex(label->color), dark ? "#b4b4bc" : "#52525b");
    // Wider than its 20 px container: the label and 5 px on each side.
    EXPECT_EQ(label->origin.x, chip.bounds.origin.x + 5);
    // Measured at the weight and size asserted above. The chip must be this wide plus 2 * 5 of
    // padding, within a pixel, although its container has room for only 20.
    const float shaped =
        w.window().text_system().shape_line("Ctrl+Shift+E", {"Noto Sans", 500}, 12).width;
    EXPECT_NEAR(chip.bounds.size.width, shaped + 10, 1);
  }
}

}  // namespace
