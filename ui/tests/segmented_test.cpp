/*
 * Drives a segmented control in a test window and checks selection, keyboard steps, accessibility
 * data, sizes and colours. Control plays the part of a caller that owns the selection: the builder
 * passes the index from the shared Log into the control, on_change writes the new index back, and
 * a refresh draws it. Keys the control does not use bubble to a listener on the parent, which
 * notes them in the same Log. The tests on widths and on fitted labels open their own windows
 * instead, because they need containers of set sizes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgets/input.h"
#include "gui/widgets/theme.h"
#include "ui/components/segmented.h"
#include "ui/tests/kit_fixture.h"
#include "ui/theme/palette.h"

namespace {

using gui::px;
using gui::widgets::IconName;
using ui::components::segmented::Segment;
using ui::components::segmented::SegmentedControl;
using ui::components::tooltip::Tip;

struct Log {
  // The caller's selection, read by the builder in each frame. It may lie past the last segment.
  std::size_t selected = 0;
  // The reported indexes in order. A press or key that would leave the selection as it is adds
  // nothing.
  std::vector<std::size_t> changes;
  std::vector<std::string> outer_keys;
  std::optional<gui::Entity<gui::widgets::InputState>> input;
};

std::vector<Segment> three() {
  return {Segment{.label = gui::SharedString("Fit")}, Segment{.label = gui::SharedString("Fill")},
          Segment{.label = gui::SharedString("Stretch")}};
}

// A text field and the control "mode" over `make()`'s segments, with the selection kept here
// as a caller keeps it, and a listener for the keys that pass.
struct Control {
  explicit Control(
      std::size_t selected = 0, bool with_change = true,
      std::function<SegmentedControl()> make =
          [] { return SegmentedControl{.id = "mode", .segments = three()}; })
      : w(kit.open(
            {600, 200},
            [log = log, with_change, make](gui::Window& window, gui::App& app) -> gui::AnyElement {
              SegmentedControl c = make();
              // Set again after `make()`, so the "mode" paths used by the tests hold whatever id
              // the factory chose.
              c.id = "mode";
              c.selected = log->selected;
              // Without it on_change stays unset, which is the case of a control that can take the
              // focus but not change.
              if (with_change) {
                c.on_change = ui::components::segmented::change_handler(
                    [log](std::size_t i, gui::Window& w, gui::App&) {
                      log->changes.push_back(i);
                      // Stored before the next key is handled, so that a run of keys steps from
                      // the latest index. The value is plain data that no one watches, hence the
                      // refresh to get a frame with it.
                      log->selected = i;
                      w.refresh();
                    });
              }
              return gui::div()
                  .size_full()
                  .p(px(20))
                  .flex()
                  .flex_col()
                  .items_start()
                  .gap(px(10))
                  .on_key_down([log](const gui::KeyDownEvent& e, gui::Window&, gui::App&) {
                    log->outer_keys.push_back(e.keystroke.unparse());
                  })
                  .child(ui_test::text_field(log->input, window, app))
                  .child(std::move(c).into_element());
            })) {
    // The window has already been opened by the initializer, with the log still at 0. The extra
    // draw brings the wanted selection on screen before the test starts; for `Control c(7)` that
    // is the frame in which no segment is marked.
    log->selected = selected;
    w.draw();
  }
  std::optional<bool> is_selected(int i) {
    // The segment must exist, as the result of find is used unchecked. The optional keeps "no
    // selected state given" apart from "not selected".
    return w.find("mode/" + std::to_string(i))->a11y.selected;
  }
  // `w` is initialized from `kit` and `log`, so it has to stay below them.
  ui_test::Kit kit;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  ui_test::Window w;
};

TEST(Segmented, APressPicksASegmentAndAPressOnTheSelectedOneOnlyFocuses) {
  Control c;
  // Puts the focus elsewhere first, so that the focus found on the control below can only come
  // from the press on it.
  ASSERT_TRUE(c.w.click("field"));
  ASSERT_TRUE(c.w.click("mode/0"));
  // The selection starts at 0, so this press picks nothing new.
  EXPECT_TRUE(c.log->changes.empty());
  EXPECT_TRUE(c.w.find("mode")->focused);
  ASSERT_TRUE(c.w.click("mode/2"));
  EXPECT_EQ(c.log->changes, std::vector<std::size_t>{2});
  EXPECT_EQ(c.is_selected(2), true);
  EXPECT_EQ(c.is_selected(0), false);
}

TEST(Segmented, ArrowsHomeAndEndStepWhileFocusedAndOtherKeysPassOn) {
  Control c;
  ASSERT_TRUE(c.w.click("mode/0"));
  // "left" on the first and "right" on the last do nothing here; modifiers never do.
  ASSERT_TRUE(c.w.keystrokes("left right right right end home up down"));
  ASSERT_TRUE(c.w.keystrokes("shift-right ctrl-right alt-left cmd-end a"));
  c.kit.settle();
  // From 0: "left" passes, "right" gives 1 and then 2, the third "right" and "end" pass at the
  // last segment, "home" gives 0, "up" passes, "down" gives 1. The selection is then in the
  // middle, where a plain arrow would step, so the modifier alone is what makes the second batch
  // pass.
  EXPECT_EQ(c.log->changes, (std::vector<std::size_t>{1, 2, 0, 1}));
  // "end" on the last one gives nothing new either.
  EXPECT_EQ(c.log->outer_keys,
            (std::vector<std::string>{"left", "right", "end", "up", "shift-right", "ctrl-right",
                                      "alt-left", "super-end", "a"}));
}

TEST(Segmented, WithoutOnChangePressesFocusAndKeysPass) {
  // Starts in the middle, where both "right" and "home" would have somewhere to go. They pass on
  // only because there is no callback.
  Control c(1, false);
  ASSERT_TRUE(c.w.click("mode/2"));
  EXPECT_TRUE(c.w.find("mode")->focused);
  EXPECT_EQ(c.is_selected(1), true);
  ASSERT_TRUE(c.w.keystrokes("right home"));
  c.kit.settle();
  EXPECT_EQ(c.log->outer_keys, (std::vector<std::string>{"right", "home"}));
}

TEST(Segmented, ASelectionPastTheEndMarksNoneAndEndOrRightGiveTheLast) {
  for (const char* key : {"end", "right", "down"}) {
    SCOPED_TRACE(key);
    // Index 7 with three segments. It is not first pulled back to 2, or "right" and "down" would
    // find themselves at the end already and report nothing.
    Control c(7);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.is_selected(i), false);
    // The focus comes by Tab and not by a press, because none of the segments is selected and
    // pressing one would itself report a change.
    ASSERT_TRUE(c.w.click("field"));
    ASSERT_TRUE(c.w.keystrokes("tab"));
    c.kit.settle();
    ASSERT_TRUE(c.w.find("mode")->focused);
    ASSERT_TRUE(c.w.keystrokes(key));
    c.kit.settle();
    EXPECT_EQ(c.log->changes, std::vector<std::size_t>{2});
  }
}

TEST(Segmented, RolesNamesAndSelectedStates) {
  Control c(1, true, [] {
    return SegmentedControl{
        .id = "mode",
        .segments = {Segment{.label = gui::SharedString("Grid")},
                     Segment{.tip = Tip{.title = "Loupe view"}, .icon = IconName::Image},
                     Segment{.icon = IconName::Images}, Segment{}}};
  });
  EXPECT_EQ(c.w.find("mode")->a11y.role, gui::Role::RadioGroup);
  // The accessible name is the label, or else the title of the tip. A segment with neither, with
  // or without an icon, has an empty name.
  const char* names[] = {"Grid", "Loupe view", "", ""};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto s = c.w.find("mode/" + std::to_string(i));
    EXPECT_EQ(s->a11y.role, gui::Role::RadioButton);
    EXPECT_EQ(s->a11y.label, names[i]);
    EXPECT_EQ(s->a11y.selected, i == 1);
  }
  // An icon alone asks for 16 + 2 x 12; nothing at all for 2 x 12.
  EXPECT_EQ(c.w.find("mode/2")->bounds.size.width, 40);
  EXPECT_EQ(c.w.find("mode/3")->bounds.size.width, 24);
  // The tip is the segment's tooltip.
  c.kit.rest_at(c.w, c.w.find("mode/1")->bounds.center());
  ASSERT_TRUE(c.w.find("tip"));
  EXPECT_EQ(c.w.find("tip")->text, "Loupe view");
}

TEST(Segmented, MinimumWidthsAndHowSegmentsShareTheRoom) {
  // Laid out in a container of 10 px, the control is its minimum width.
  struct Case {
    const char* name;
    // With `wrap` segments may go on lines of their own, so only the widest one sets the minimum;
    // `fill` leaves the minimum of a plain row as it is.
    bool compact, wrap, fill;
    float min_width;
  };
  // Estimates: "Fit" etc. 2 x 12 + 24 = 48 each (compact: 2 x 9 + 24 = 42); an icon and a
  // label 16 + 24 + 6 + 24 = 70.
  const Case cases[] = {
      {"row", false, false, false, 48 + 48 + 70 + 2 * 2 + 4},
      {"compact row", true, false, false, 42 + 42 + 16 + 18 + 6 + 24 + 2 * 2 + 4},
      {"wrap: the widest", false, true, false, 70 + 4},
      {"fill", false, false, true, 48 + 48 + 70 + 2 * 2 + 4},
  };
  // The sums come to 174 for the row and for fill, 156 for compact and 74 for wrap. In a row, 2 x
  // 2 is the two gaps between three segments and the last 4 is the track's own padding.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ui_test::Kit kit;
    auto w = kit.open({600, 300}, [k](gui::Window&, gui::App&) -> gui::AnyElement {
      SegmentedControl c{
          .id = "mode",
          .segments = {Segment{.label = gui::SharedString("Fit")},
                       Segment{.label = gui::SharedString("Fill")},
                       Segment{.label = gui::SharedString("Stretch"), .icon = IconName::Maximize2}},
          .compact = k.compact,
          .fill = k.fill,
          .wrap = k.wrap};
      // The 10 px box is far below any of the minimums, so the control stops shrinking at its
      // minimum and sticks out of the box. The width measured is then that minimum.
      return gui::div().flex().flex_col().items_start().child(
          gui::div().w(px(10)).flex().child(std::move(c).into_element()));
    });
    EXPECT_EQ(w.find("mode")->bounds.size.width, k.min_width);
    EXPECT_EQ(w.find("mode/0")->bounds.size.height, k.compact ? 24 : 28);
  }
  // With fill, segments of different labels get equal widths of the whole container.
  ui_test::Kit kit;
  auto w = kit.open({600, 300}, [](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div().w(px(400)).flex().flex_col().child(
        SegmentedControl{.id = "mode",
                         .segments = {Segment{.label = gui::SharedString("A")},
                                      Segment{.label = gui::SharedString("A much longer one")}},
                         .fill = true}
            .into_element());
  });
  EXPECT_EQ(w.find("mode")->bounds.size.width, 400);
  EXPECT_EQ(w.find("mode/0")->bounds.size.width, w.find("mode/1")->bounds.size.width);
  // The 400 px lose 4 to the track's padding and 2 to the single gap, which leaves 197 for each
  // segment.
  EXPECT_EQ(w.find("mode/0")->bounds.size.width, (400 - 4 - 2) / 2.0f);
  // No segments: a bare track of 4.
  auto empty = kit.open({600, 300}, [](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div().flex().items_start().child(SegmentedControl{.id = "none"}.into_element());
  });
  // Only the padding is left, in both directions.
  EXPECT_EQ(empty.find("none")->bounds.size, (gui::Size<gui::Pixels>{4, 4}));
}

TEST(Segmented, ALongLabelIsFittedWithItsOwnTooltip) {
  ui_test::Kit kit;
  const std::string label = "Keep the photos of the whole folder and every folder inside";
  auto w = kit.open({600, 300}, [label](gui::Window&, gui::App&) -> gui::AnyElement {
    // By the same sum as for the 400 px container, a segment gets (300 - 4 - 2) / 2 = 147 px, too
    // little for the long label.
    return gui::div().w(px(300)).flex().flex_col().child(
        SegmentedControl{.id = "mode",
                         .segments = {Segment{.label = gui::SharedString("A")},
                                      Segment{.label = gui::SharedString(label)}},
                         .fill = true}
            .into_element());
  });
  // The label is an element of its own inside the segment, and the tooltip with the full text
  // belongs to it. No tip is set on the segment here.
  auto fitted = w.find("mode/1/segment-label[1]");
  ASSERT_TRUE(fitted);
  EXPECT_TRUE(fitted->text.ends_with("\u2026"));
  kit.rest_at(w, fitted->bounds.center());
  ASSERT_TRUE(w.find("tip"));
  EXPECT_EQ(w.find("tip")->text, label);
}

TEST(Segmented, ColoursFollowTheModeAndOnlyTheLightSelectedSegmentHasAShadow) {
  // The expected colours are written out and not taken from the palette, so a change to one of
  // them makes this test fail.
  for (auto [mode, well, selected, text, muted] :
       {std::tuple{gui::widgets::ThemeMode::Light, "#0000000d", "#ffffff", "#18181b", "#52525b"},
        std::tuple{gui::widgets::ThemeMode::Dark, "#00000047", "#ffffff21", "#f4f4f5",
                   "#b4b4bc"}}) {
    SCOPED_TRACE(well);
    Control c(1);
    // The control was already drawn in the earlier mode, so this also checks that an open window
    // takes on the new colours once settled.
    gui::widgets::Theme::change(mode, nullptr, c.kit.cx.app());
    c.kit.settle();
    EXPECT_EQ(ui_test::hex(c.w.find("mode")->background), well);
    EXPECT_EQ(ui_test::hex(c.w.find("mode/1")->background), selected);
    EXPECT_EQ(ui_test::hex(c.w.find("mode/1")->text_color), text);
    EXPECT_EQ(ui_test::hex(c.w.find("mode/0")->text_color), muted);
    // A segment that is not selected has no background at all, as opposed to a transparent one.
    EXPECT_EQ(c.w.find("mode/0")->background, std::nullopt);
    EXPECT_TRUE(c.w.find("mode/0")->shadows.empty());
    if (mode == gui::widgets::ThemeMode::Light) {
      EXPECT_EQ(c.w.find("mode/1")->shadows,
                (std::vector<gui::BoxShadow>{{gui::black().opacity(0.06f), {0, 1}, 2, 0},
                                             {gui::black().opacity(0.05f), {0, 0}, 0, 1}}));
    } else {
      EXPECT_TRUE(c.w.find("mode/1")->shadows.empty());
    }
    // Hovering another segment gives it the full text colour and the pointing hand.
    c.w.mouse_move(c.w.find("mode/2")->bounds.center());
    c.kit.settle();
    EXPECT_EQ(ui_test::hex(c.w.find("mode/2")->text_color), text);
    EXPECT_EQ(c.w.cursor(), gui::CursorStyle::PointingHand);
    // Focus from the keyboard: the two ring shadows on the track.
    ASSERT_TRUE(c.w.click("field"));
    ASSERT_TRUE(c.w.keystrokes("tab"));
    c.kit.settle();
    const auto& p = ui::theme::accent_palette(c.kit.cx.app());
    // The ring is on the track as a whole and not on the selected segment, as the control is a
    // single stop for Tab.
    EXPECT_EQ(
        c.w.find("mode")->shadows,
        (std::vector<gui::BoxShadow>{{p.background, {0, 0}, 0, 2}, {p.focus_ring, {0, 0}, 0, 4}}));
  }
}

}  // namespace
