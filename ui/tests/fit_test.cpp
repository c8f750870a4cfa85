#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ui/fit/fit_label.h"
#include "ui/tests/kit_fixture.h"

namespace {

using gui::px;
using ui::fit::FitLabel;

constexpr std::string_view kText = "Straighten and crop";

// A label alone in a row across the window, so that resizing the window sizes the label (up
// to its text's width). The text is 13 px at weight 400 unless the label's own style says
// otherwise.
struct Fitted {
  explicit Fitted(float width, std::optional<float> hide_below = std::nullopt,
                  std::string_view text = kText, float own_size = 0)
      : w(kit.open({width, 100},
                   [=, text = std::string(text)](gui::Window&, gui::App&) -> gui::AnyElement {
                     FitLabel label("label", text);
                     if (hide_below) label = std::move(label).hide_below(*hide_below);
                     if (own_size > 0) label = std::move(label).text_size(px(own_size));
                     return gui::div().size_full().flex().text_size(px(13)).child(
                         std::move(label).into_element());
                   })) {}

  float text_width(std::string_view text = kText, float size = 13) {
    return w.window().text_system().shape_line(text, {"Noto Sans", 400}, size).width;
  }
  void resize(float width) { w.resize({width, 100}); }
  // The tooltip card's text after the pointer rested on the label, or nothing.
  std::optional<std::string> tooltip() {
    auto label = w.find("label");
    if (!label) return std::nullopt;
    kit.rest_at(w, label->bounds.center());
    auto tip = w.find("tip");
    w.mouse_exit();  // so that the next look starts afresh
    if (!tip) return std::nullopt;
    return tip->text;
  }
  std::string drawn() { return w.find("label")->text; }

  ui_test::Kit kit;
  ui_test::Window w;
};

TEST(FitLabel, ATextThatFitsOrOvershootsByHalfAPixelAtMostHasNoTooltip) {
  Fitted f(400);
  const float text = f.text_width();
  struct Case {
    float width;
    bool cut;
  };
  for (Case c : {Case{400, false}, Case{text, false}, Case{text - 0.45f, false},
                 Case{text - 0.6f, true}, Case{text - 30, true}}) {
    SCOPED_TRACE(c.width);
    f.resize(c.width);
    EXPECT_FLOAT_EQ(f.w.find("label")->bounds.size.width, std::min(c.width, text));
    if (c.cut) {
      EXPECT_EQ(f.tooltip(), std::string(kText));
    } else {
      EXPECT_EQ(f.tooltip(), std::nullopt);
    }
  }
  // Well short of its text, the label draws the start of it and the ellipsis.
  EXPECT_TRUE(f.drawn().ends_with("\u2026"));
  EXPECT_LT(f.drawn().size(), kText.size());
}

TEST(FitLabel, ACutTextGetsItsTooltipFromTheSecondFrameOn) {
  Fitted f(60);
  // The first frame drew the cut text without a tooltip and asked for one more frame, in
  // which the tooltip is attached; then nothing more is drawn.
  EXPECT_EQ(f.w.frame_count(), 2u);
  EXPECT_TRUE(f.drawn().ends_with("\u2026"));
  EXPECT_EQ(f.tooltip(), std::string(kText));
  // A steady layout costs no extra frame: a redraw is one frame and no more.
  const auto frames = f.w.frame_count();
  f.w.draw();
  f.kit.settle();
  EXPECT_EQ(f.w.frame_count(), frames + 1);
}

TEST(FitLabel, WideningUntilTheTextFitsRemovesTheTooltipOneFrameLater) {
  Fitted f(60);
  ASSERT_EQ(f.tooltip(), std::string(kText));
  const auto frames = f.w.frame_count();
  f.resize(400);
  // The resize frame still had the tooltip; its measurement drew a second frame without it.
  EXPECT_EQ(f.w.frame_count(), frames + 2);
  EXPECT_EQ(f.tooltip(), std::nullopt);
  EXPECT_EQ(f.drawn(), kText);
  // A resize that leaves the flags as they were costs only its own frame.
  const auto before = f.w.frame_count();
  f.resize(380);
  EXPECT_EQ(f.w.frame_count(), before + 1);
}

TEST(FitLabel, HideBelowShowsNothingInANarrowLabelWhoseTextDoesNotFit) {
  struct Case {
    const char* name;
    std::string_view text;
    float width;
    bool shows_text, cut;
  };
  const Case cases[] = {
      {"60 wide, cut: nothing", kText, 60, false, false},
      {"60 wide, fitting: the text", "Crop", 60, true, false},
      {"exactly 80, cut: cut text and tooltip", kText, 80, true, true},
      {"100, cut: cut text and tooltip", kText, 100, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fitted f(c.width, 80, c.text);
    EXPECT_FLOAT_EQ(f.w.find("label")->bounds.size.width, std::min(c.width, f.text_width(c.text)));
    // A hidden label keeps its room but draws no text at all.
    EXPECT_EQ(!f.drawn().empty(), c.shows_text);
    EXPECT_EQ(ui_test::drawn<gui::TextPrimitive>(f.w).empty(), !c.shows_text);
    if (c.cut) {
      EXPECT_EQ(f.tooltip(), std::string(c.text));
    } else {
      EXPECT_EQ(f.tooltip(), std::nullopt);
    }
  }
}

TEST(FitLabel, ANarrowingLabelHidesAndWideningShowsItAgain) {
  Fitted f(100, 80);
  ASSERT_FALSE(f.drawn().empty());
  f.resize(60);
  EXPECT_TRUE(f.drawn().empty());
  f.resize(90);
  EXPECT_TRUE(f.drawn().ends_with("\u2026"));
  EXPECT_EQ(f.tooltip(), std::string(kText));
}

TEST(FitLabel, NeverNarrowerThanTwenty) {
  Fitted f(5);
  EXPECT_EQ(f.w.find("label")->bounds.size.width, 20);
}

TEST(FitLabel, ItMeasuresInTheTextStyleInForceAtTheLabel) {
  // Room for the text at 13 px, not at the label's own 20 px.
  Fitted at13(400);
  const float width = at13.text_width() + 2;
  Fitted f(width, std::nullopt, kText, 20);
  EXPECT_GT(f.text_width(kText, 20), width);
  EXPECT_EQ(f.tooltip(), std::string(kText));
  auto text = ui_test::drawn<gui::TextPrimitive>(f.w);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].size, 20);

  // A size in rems is measured at the window's rem size: 1.25 rem of 16 px is the 20 px that
  // does not fit; after the rem size drops to 10 the text is 12.5 px and fits.
  auto w = f.kit.open({width, 100}, [](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div()
        .size_full()
        .flex()
        .text_size(gui::rems(1.25f))
        .child(FitLabel("label", std::string(kText)).into_element());
  });
  auto tooltip = [&] {
    f.kit.rest_at(w, w.find("label")->bounds.center());
    const bool shown = w.find("tip").has_value();
    w.mouse_exit();
    return shown;
  };
  EXPECT_TRUE(tooltip());
  w.window().set_rem_size(10);
  f.kit.settle();
  EXPECT_FALSE(tooltip());
}

TEST(FitLabel, ANewTextUnderTheSameIdIsMeasuredAgain) {
  // The same label, 100 px of room, given a longer and then a shorter text.
  auto text = std::make_shared<std::string>("Crop");
  ui_test::Kit kit;
  auto w = kit.open({100, 100}, [text](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div().size_full().flex().text_size(px(13)).child(
        FitLabel("label", *text).into_element());
  });
  auto tooltip = [&]() -> std::optional<std::string> {
    kit.rest_at(w, w.find("label")->bounds.center());
    auto tip = w.find("tip");
    w.mouse_exit();
    if (!tip) return std::nullopt;
    return tip->text;
  };
  auto show = [&](std::string_view t) {
    *text = t;
    w.window().refresh();
    kit.settle();
  };
  EXPECT_EQ(tooltip(), std::nullopt);
  show(kText);
  EXPECT_TRUE(w.find("label")->text.ends_with("\u2026"));
  EXPECT_EQ(tooltip(), std::string(kText));
  show("Crop");
  EXPECT_EQ(w.find("label")->text, "Crop");
  EXPECT_EQ(tooltip(), std::nullopt);
}

}  // namespace
