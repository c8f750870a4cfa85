/*
 * Opens a window with a single target, rests the pointer on it, and checks the size, text and
 * colours of the tooltip card that appears. Expected widths are computed from the same text system
 * that the window draws with, so they hold for whatever widths the font has. Hovered does the
 * opening and the resting in its constructor, which means that a test can read the card at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/widgets/theme.h"
#include "ui/components/tooltip.h"
#include "ui/tests/kit_fixture.h"

namespace {

using ui::components::tooltip::Tip;

// A window with one target that shows `tip` when the pointer rests on it.
struct Hovered {
  // The target fills 40 by 20 at the window's top left corner, so the point {10, 10} lies inside
  // it.
  explicit Hovered(Tip tip)
      : w(kit.open({800, 400}, [tip](gui::Window&, gui::App&) -> gui::AnyElement {
          return gui::div().size_full().child(
              gui::div().id("target").w(gui::px(40)).h(gui::px(20)).tooltip(Tip::builder(tip)));
        })) {
    kit.rest_at(w, {10, 10});
  }
  std::optional<gui::ElementSnapshot> card() { return w.find("tip"); }
  // measure_text_width as the card takes it, padding 0.
  float measure(std::string_view text, float size, float weight) {
    return std::ceil(w.window().text_system().shape_line(text, {"Noto Sans", weight}, size).width) +
           1;
  }
  ui_test::Kit kit;
  ui_test::Window w;
};

TEST(Tip, ATitleAloneIsAsWideAsItsTitleAndTheSidePadding) {
  Hovered h(Tip{.title = "Crop"});
  auto card = h.card();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->text, "Crop");
  // 22 is the side padding of 11, twice.
  EXPECT_EQ(card->bounds.size.width, h.measure("Crop", 13, 600) + 22);
  // One row of 18 and padding 9 above and below: no empty line for absent fields.
  EXPECT_EQ(card->bounds.size.height, 36);
  auto title = ui_test::drawn_text(h.w, "Crop");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->size, 13);
  EXPECT_EQ(title->font.weight, 600);
  EXPECT_EQ(title->origin.x, card->bounds.origin.x + 11);
}

TEST(Tip, AKeyBindingAddsSixtyAndShowsItsChip) {
  Hovered h(Tip{.title = "Search", .key_binding = gui::SharedString("secondary-k")});
  auto card = h.card();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->text, "SearchCtrl+K");
  // The 60 is a fixed allowance for the chip and does not depend on the chip's text.
  EXPECT_EQ(card->bounds.size.width, h.measure("Search", 13, 600) + 60 + 22);
  EXPECT_EQ(card->bounds.size.height, 36);
  // The chip sits at the right end of the title row.
  auto chip = ui_test::drawn_text(h.w, "Ctrl+K");
  ASSERT_TRUE(chip);
  // Taking off the extra pixel of measure() gives the rounded text width, and 5 is the chip's own
  // padding after the text. The chip should then end 11 inside the card's right edge, give or take
  // a pixel of rounding.
  EXPECT_NEAR(chip->origin.x + h.measure("Ctrl+K", 12, 500) - 1 + 5,
              card->bounds.origin.x + card->bounds.size.width - 11, 1);
}

TEST(Tip, ALongTitleMakesAThreeHundredWideCardThatWraps) {
  const std::string title =
      "Straighten the photo by turning it until the horizon in the picture is level again";
  Hovered h(Tip{.title = title, .key_binding = gui::SharedString("shift-r")});
  auto card = h.card();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->bounds.size.width, 300);
  // Padding of 18 and at least two title lines of 18, so 54 or more.
  EXPECT_GE(card->bounds.size.height, 18 + 2 * 18);
  // The chip keeps its size beside the wrapped title.
  EXPECT_TRUE(ui_test::drawn_text(h.w, "Shift+R"));
}

TEST(Tip, TheDescriptionAndTheAliasLinesCanSetTheWidth) {
  const std::string description = "Turn the photo until the horizon is level.";
  Hovered h(Tip{.title = "Level",
                .description = gui::SharedString(description),
                .alias = gui::SharedString("Straighten")});
  auto card = h.card();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->text, "Level" + description + "Also called: Straighten");
  // The wider of the two lines decides, as the title "Level" is much shorter than either.
  EXPECT_EQ(card->bounds.size.width, std::max(h.measure(description, 12, 400),
                                              h.measure("Also called: Straighten", 12, 400)) +
                                         22);
  // 18 + (3 + 16) + (4 + 16) and the padding.
  EXPECT_EQ(card->bounds.size.height, 18 + 19 + 20 + 18);
  auto alias = ui_test::drawn_text(h.w, "Also called: Straighten");
  ASSERT_TRUE(alias);
  EXPECT_EQ(alias->size, 12);
  EXPECT_EQ(ui_test::hex(alias->color), "#6b6b74");
  EXPECT_EQ(ui_test::hex(ui_test::drawn_text(h.w, description)->color), "#52525b");
}

TEST(Tip, TheCardFollowsTheThemeWhileItIsShown) {
  Hovered h(Tip{.title = "Crop"});
  EXPECT_EQ(ui_test::hex(h.card()->background), "#ffffff");
  EXPECT_EQ(h.card()->shadows,
            (std::vector<gui::BoxShadow>{{gui::black().opacity(0.1f), {0, 4}, 16, 0},
                                         {gui::black().opacity(0.06f), {0, 0}, 0, 1}}));
  // The pointer stays where it is, so the card already on screen has to take the new colours
  // without being opened again.
  gui::widgets::Theme::change(gui::widgets::ThemeMode::Dark, nullptr, h.kit.cx.app());
  h.kit.settle();
  ASSERT_TRUE(h.card());
  EXPECT_EQ(ui_test::hex(h.card()->background), "#2a2a2e");
  EXPECT_EQ(h.card()->shadows,
            (std::vector<gui::BoxShadow>{{gui::black().opacity(0.5f), {0, 6}, 20, 0},
                                         {gui::white().opacity(0.08f), {0, 0}, 0, 1}}));
  EXPECT_EQ(ui_test::hex(ui_test::drawn_text(h.w, "Crop")->color), "#f4f4f5");
}

TEST(Tip, EveryViewIsANewEntity) {
  ui_test::Kit kit;
  const Tip tip{.title = "Crop"};
  // Both views come from the same Tip; differing ids show that they share no entity.
  gui::AnyView a = tip.clone_view(kit.cx.app());
  gui::AnyView b = tip.clone_view(kit.cx.app());
  EXPECT_NE(a.entity.id(), b.entity.id());
}

}  // namespace
