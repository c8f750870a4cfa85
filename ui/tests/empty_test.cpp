/*
 * Renders the empty-state block in areas of known size and checks both its laid-out geometry and
 * what was painted. The block and its button are found by id, the button's being the block's own
 * id followed by `-action`. The badge, icon and text are read from the primitives drawn in the
 * whole window, so the counts and the accesses to the first entry depend on nothing else painting
 * a primitive of that kind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/widgets/theme.h"
#include "ui/components/empty.h"
#include "ui/tests/kit_fixture.h"

namespace {

using gui::px;
using gui::widgets::IconName;
using ui::components::empty::EmptyAction;
using ui::components::empty::EmptyState;

// Long enough to need at least three lines even at the widest line of 320, which the wrapping test
// asserts.
const std::string kLong =
    "Photos that carry a place where they were taken appear on this map. Add a place to a "
    "photo in the information panel to see it here, or import photos from a phone.";

TEST(EmptyState, WithoutAnActionItHasABadgeATitleAndADescriptionOnly) {
  ui_test::Kit kit;
  auto w = kit.open({600, 400}, [](gui::Window&, gui::App&) -> gui::AnyElement {
    // The container is narrower than the window and starts at x 0, so the centred positions below
    // are worked out from 400, not 600.
    return gui::div().w(px(400)).child(EmptyState{.id = "learn-empty",
                                                  .icon = IconName::BookOpen,
                                                  .title = "No guides",
                                                  .description = "Guides show up here."}
                                           .into_element());
  });
  auto root = w.find("learn-empty");
  ASSERT_TRUE(root);
  // Title and description follow each other with no separator in the collected text.
  EXPECT_EQ(root->text, "No guidesGuides show up here.");
  EXPECT_EQ(root->bounds.size.width, 400);
  // 28 + badge 44 + 4 + gap 8 + title 20 + gap 8 + one line of 18 + 28: three children.
  EXPECT_EQ(root->bounds.size.height, 158);
  EXPECT_FALSE(w.find("learn-empty-action"));
  auto badge = ui_test::drawn<gui::QuadPrimitive>(w);
  ASSERT_EQ(badge.size(), 1u);
  // Centred across the container: (400 - 44) / 2 = 178, below the top padding of 28. The 20 px
  // icon sits in the middle of the badge, 12 further in on both axes, at 190 and 40.
  EXPECT_EQ(badge[0].quad.bounds, (gui::Bounds<gui::Pixels>{{178, 28}, {44, 44}}));
  EXPECT_EQ(badge[0].quad.corner_radii.top_left, 12);
  auto icon = ui_test::drawn<gui::SvgPrimitive>(w);
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_EQ(icon[0].bounds, (gui::Bounds<gui::Pixels>{{190, 40}, {20, 20}}));
  auto title = ui_test::drawn_text(w, "No guides");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->size, 15);
  EXPECT_EQ(title->font.weight, 600);
}

TEST(EmptyState, TheBadgeFollowsTheMode) {
  ui_test::Kit kit;
  auto w = kit.open({600, 400}, [](gui::Window&, gui::App&) -> gui::AnyElement {
    return EmptyState{
        .id = "recent-empty", .icon = IconName::Inbox, .title = "t", .description = "d"}
        .into_element();
  });
  // Each entry holds the mode, the badge's fill and the icon's colour. The same window stays open
  // for both, so this also shows that an existing block takes on a changed theme.
  for (auto [mode, well, icon] :
       {std::tuple{gui::widgets::ThemeMode::Light, "#0000000d", "#52525b"},
        std::tuple{gui::widgets::ThemeMode::Dark, "#00000047", "#b4b4bc"}}) {
    gui::widgets::Theme::change(mode, nullptr, kit.cx.app());
    kit.settle();
    EXPECT_EQ(ui_test::hex(ui_test::drawn<gui::QuadPrimitive>(w).at(0).quad.background.color),
              well);
    EXPECT_EQ(ui_test::hex(ui_test::drawn<gui::SvgPrimitive>(w).at(0).color), icon);
  }
}

TEST(EmptyState, TheActionIsASmallSecondaryButtonNamedAfterThePlaceholder) {
  ui_test::Kit kit;
  auto runs = std::make_shared<int>(0);
  auto w = kit.open({900, 400}, [runs](gui::Window&, gui::App&) -> gui::AnyElement {
    // Capturing by reference is enough here because the builder is called only within this render.
    // The click handler outlives the render, so it takes its own copy of the shared pointer.
    auto one = [&](const char* id) {
      return gui::div().w(px(400)).child(EmptyState{
          .id = id,
          .icon = IconName::MapPin,
          .title = "No photos on the map",
          .description = "Add a place.",
          .action =
              EmptyAction{"Show all photos", ui::window_action([runs](gui::Window&, gui::App&) {
                            ++*runs;
                          })}}.into_element());
    };
    return gui::div().flex().child(one("empty-map")).child(one("no-snapshots"));
  });
  auto button = w.find("empty-map-action");
  ASSERT_TRUE(button);
  EXPECT_TRUE(w.find("no-snapshots-action"));
  EXPECT_EQ(button->bounds.size.height, 28);
  EXPECT_EQ(button->text, "Show all photos");
  EXPECT_EQ(ui_test::hex(button->background), "#ffffff");
  // The button's row: a gap of 8 and a margin of 6 above it.
  EXPECT_EQ(w.find("empty-map")->bounds.size.height, 158 + 8 + 6 + 28);
  // Both buttons add to the same counter, so a value of exactly 1 shows that one click ran one
  // action once.
  ASSERT_TRUE(w.click("empty-map-action"));
  kit.settle();
  EXPECT_EQ(*runs, 1);
}

TEST(EmptyState, ALongDescriptionWrapsAtThreeHundredAndTwentyOrTheAreaLessItsPadding) {
  struct Case {
    float area, line_width;
  };
  // The limit is the smaller of 320 and the area less 40: 800 - 40 = 760 is capped at 320, while
  // 240 - 40 = 200 applies as it is.
  for (Case c : {Case{800, 320}, Case{240, 200}}) {
    SCOPED_TRACE(c.area);
    ui_test::Kit kit;
    auto w = kit.open({900, 600}, [c](gui::Window&, gui::App&) -> gui::AnyElement {
      return gui::div()
          .w(px(c.area))
          .child(EmptyState{.id = "empty-map",
                            .icon = IconName::MapPin,
                            .title = "No photos on the map",
                            .description = kLong}
                     .into_element());
    });
    int lines = 0;
    float widest = 0;
    for (const auto& t : ui_test::drawn<gui::TextPrimitive>(w)) {
      // The title is drawn at 15, so size 13 picks out the description, and each primitive that
      // remains is counted as one wrapped line.
      if (t.size != 13) continue;
      ++lines;
      const float width = w.window().text_system().shape_line(t.text, t.font, t.size).width;
      widest = std::max(widest, width);
      // Centred in the area.
      EXPECT_NEAR(t.origin.x + width / 2, c.area / 2, 1);
    }
    EXPECT_GE(lines, 3);
    EXPECT_LE(widest, c.line_width);
    // The widest line must also come within 80 of the limit, so above 240 for 320 and above 120
    // for 200. Without this bound, text that wrapped far too early would still pass.
    EXPECT_GT(widest, c.line_width - 80);
  }
}

}  // namespace
