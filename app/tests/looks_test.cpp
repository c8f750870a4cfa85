/*
 * Checks the names shown for looks, the colours of the six labels and the button row of stacked
 * sheets. The first two are plain calls compared with tables, though the names depend on a current
 * language that is global and is set back to 0 at the end. The sheet test opens two dialogs over a
 * window's content, then closes them by clicking and follows which elements and which focus
 * remain.
 */
#include "app/looks.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/widgets/root.h"
#include "ui/tests/kit_fixture.h"
#include "ui/texts/texts.h"

namespace photo_app {
namespace {

TEST(LookLabel, NamesBuiltInLooksWholeKeysOnlyInTheCurrentLanguage) {
  ui::texts::set_current_language(0);
  EXPECT_EQ(look_label("golden_hour"), "Golden hour");
  EXPECT_EQ(look_label("vintage"), "Old days");
  EXPECT_EQ(look_label("soft"), "Soft");
  EXPECT_EQ(look_label("bw_soft"), "Soft black and white");
  // Near misses of real keys, by case, a trailing space or a cut-off end, get the general name
  // just as an unknown key does.
  for (const char* other : {"Natural", "bw_soft ", "", "soft_", "my look"}) {
    EXPECT_EQ(look_label(other), "Look") << other;
  }
  // The text is the current language's field, not a copy.
  EXPECT_EQ(look_label("natural").data(), ui::texts::texts().look_natural.data());
  ui::texts::set_current_language(1);
  EXPECT_EQ(look_label("film"), "Film");
  EXPECT_EQ(look_label("bluer_sky"), "Blauerer Himmel");
  ui::texts::set_current_language(0);
}

TEST(LabelColours, HueSaturationLightnessOfTheSixLabels) {
  struct Case {
    std::uint8_t label;
    // All three run from 0 to 1, hue as a part of a full turn. For #a0a0a8 (160, 160, 168)
    // lightness is (168 + 160) / 510 = 0.6431 and saturation is 8 / (510 - 328) = 0.0440.
    float h, s, l;
  };
  // From Python's colorsys.rgb_to_hls over the 8-bit colours (#a0a0a8 ... #965ad2).
  for (const Case& c : {Case{0, 2.0f / 3, 0.0440f, 0.6431f}, Case{1, 0.9947f, 0.7512f, 0.5902f},
                        Case{2, 0.125f, 0.8696f, 0.5490f}, Case{3, 0.3788f, 0.4783f, 0.4510f},
                        Case{4, 0.5980f, 0.7727f, 0.5686f}, Case{5, 0.75f, 0.5714f, 0.5882f}}) {
    SCOPED_TRACE(static_cast<int>(c.label));
    const gui::Hsla got = label_colour_hsla(c.label);
    // The expected values are rounded to four decimals, so the tolerance has to be wider than that
    // rounding.
    EXPECT_NEAR(got.h, c.h, 5e-4);
    EXPECT_NEAR(got.s, c.s, 5e-4);
    EXPECT_NEAR(got.l, c.l, 5e-4);
    EXPECT_EQ(got.a, 1.0f);
  }
  EXPECT_FLOAT_EQ(label_colour_hsla(2).h, 0.125f);
}

// Label 5 is the last valid one. The call must end the process with this text on stderr, so
// EXPECT_DEATH runs it in a child process.
TEST(LabelColoursDeathTest, ALabelAboveFiveStops) {
  EXPECT_DEATH(label_colour_hsla(6), "out of range");
}

struct EmptyContent {
  gui::AnyElement render(gui::Window&, gui::Context<EmptyContent>&) {
    return gui::div().id("content").size_full();
  }
};

// Two sheets stacked in one window, each with the button row; cancel closes only the top one.
TEST(SheetButtonsRow, CancelClosesOnlyTheTopmostSheet) {
  ui_test::Kit kit;
  auto w = kit.cx.open_window<gui::widgets::Root>({800, 600}, [](gui::Window& win, gui::App& app) {
    auto content =
        app.new_entity<EmptyContent>([](gui::Context<EmptyContent>&) { return EmptyContent{}; });
    return gui::widgets::Root::create(gui::AnyView::from(content), win, app);
  });
  gui::Window& window = *kit.cx.window(w.handle().window_id());
  for (std::string name : {"first", "second"}) {
    kit.cx.app().update([&](gui::App& app) {
      // The name is captured by value, so the builder does not depend on the loop variable's
      // lifetime.
      gui::widgets::open_dialog(
          window, app, [name](gui::widgets::Dialog d, gui::Window&, gui::App&) {
            return std::move(d).child(
                gui::div()
                    .id(gui::ElementId(name + "-sheet"))
                    .child(sheet_buttons_row(gui::div().id("confirm").child("OK"), "Cancel")));
          });
    });
    // Settling inside the loop puts the first sheet on screen, with the focus, before the second
    // one opens.
    kit.settle();
  }
  ASSERT_TRUE(w.find("first-sheet") && w.find("second-sheet"));
  // The row: cancel first, then the confirm element, 8 px apart.
  const auto cancel = w.find("second-sheet/cancel"), confirm = w.find("second-sheet/confirm");
  ASSERT_TRUE(cancel && confirm);
  // The gap is the left edge of confirm minus the right edge of cancel.
  EXPECT_NEAR(confirm->bounds.origin.x - (cancel->bounds.origin.x + cancel->bounds.size.width),
              8.0f, 0.01f);
  EXPECT_EQ(cancel->text, "Cancel");

  ASSERT_TRUE(w.click("second-sheet/cancel"));
  kit.settle();
  EXPECT_FALSE(w.find("second-sheet"));
  EXPECT_TRUE(w.find("first-sheet"));
  // The focus is back in the lower sheet, which held it when the second one opened.
  const auto lower = w.find("dialog");
  ASSERT_TRUE(lower);
  EXPECT_TRUE(lower->focused);
  // The lower sheet's own cancel must still work once the upper one is gone, leaving just the
  // window's content.
  ASSERT_TRUE(w.click("first-sheet/cancel"));
  kit.settle();
  EXPECT_FALSE(w.find("first-sheet"));
  EXPECT_TRUE(w.find("content"));
}

}  // namespace
}  // namespace photo_app
