#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/tests/slider_fixture.h"

namespace {

using ui_test::SliderPanel;

// The open field's text input, found by the id the component library gives it ("input[7]").
std::optional<gui::ElementSnapshot> field(const ui_test::Window& w) {
  for (const gui::ElementSnapshot& s : w.window().records()) {
    const std::string id = s.id.to_string();
    const std::size_t slash = id.rfind('/');
    if (std::string_view(id)
            .substr(slash == std::string::npos ? 0 : slash + 1)
            .starts_with("input["))
      return s;
  }
  return std::nullopt;
}

struct Edit : SliderPanel {
  explicit Edit(Render how = Render::AsElement) : SliderPanel(ui_test::mark_size(), how) {}
  // Clicks the value text; the field then holds the focus.
  void open() {
    ASSERT_TRUE(w.click("mark-size/value"));
    kit.settle();
    ASSERT_TRUE(field(w));
    ASSERT_TRUE(field(w)->focused);
  }
  std::string value_text() const {
    auto v = w.find("mark-size/value");
    return v ? v->text : "(open)";
  }
};

// The key reached the panel around the slider.
bool passed(const Edit& f, std::string_view key) {
  return std::ranges::find(f.model->outer_keys, key) != f.model->outer_keys.end();
}

TEST(SliderEdit, AClickOpensTheFieldWithTheNumberAloneAndTheCaretAtItsEnd) {
  Edit f;
  f.open();
  EXPECT_EQ(field(f.w)->text, "4");
  EXPECT_FALSE(f.w.find("mark-size/value"));
  // The caret after the last character, nothing selected: typing appends.
  f.w.type_text("5");
  f.kit.settle();
  EXPECT_EQ(field(f.w)->text, "45");
  EXPECT_EQ(f.take_commits(), (std::vector<double>{}));
}

TEST(SliderEdit, EnterCommitsARead) {
  struct Case {
    const char* typed;
    std::vector<double> commits;
    const char* shown;
  };
  for (const Case& c : {
           Case{"+4", {8}, "8 %"},    // 4+4
           Case{"%", {1}, "1 %"},     // 4% of 4 = 0.16, snapped into the range at 1
           Case{"00", {30}, "30 %"},  // 400, clamped
           Case{"x", {}, "4 %"},      // "4x" does not read: closed, the value kept
           Case{"+0.2", {}, "4 %"},   // snaps back to 4: no change
       }) {
    Edit f;
    f.open();
    f.w.type_text(c.typed);
    ASSERT_TRUE(f.w.keystrokes("enter"));
    EXPECT_EQ(f.take_commits(), c.commits) << c.typed;
    EXPECT_FALSE(field(f.w)) << c.typed;
    EXPECT_EQ(f.value_text(), c.shown) << c.typed;
    // Enter went no further than the field (the typed characters did, as keys do).
    EXPECT_FALSE(passed(f, "enter")) << c.typed;
  }
}

TEST(SliderEdit, EscapeClosesWithoutCommitting) {
  Edit f;
  f.open();
  f.w.type_text("0");
  ASSERT_TRUE(f.w.keystrokes("escape"));
  EXPECT_EQ(f.take_commits(), (std::vector<double>{}));
  EXPECT_FALSE(field(f.w));
  EXPECT_EQ(f.value_text(), "4 %");
  EXPECT_FALSE(passed(f, "escape"));
  // The next opening starts from the value again, not from what was typed.
  f.open();
  EXPECT_EQ(field(f.w)->text, "4");
}

TEST(SliderEdit, OtherKeysReachTheInput) {
  Edit f;
  f.open();
  f.w.type_text("12");
  ASSERT_TRUE(f.w.keystrokes("left left backspace"));
  f.kit.settle();
  EXPECT_EQ(field(f.w)->text, "12");
  ASSERT_TRUE(f.w.keystrokes("end * 2"));
  f.kit.settle();
  EXPECT_EQ(field(f.w)->text, "12*2");
  // The track's own keys are not the field's: nothing was stepped.
  EXPECT_EQ(f.take_commits(), (std::vector<double>{}));
  ASSERT_TRUE(f.w.keystrokes("enter"));
  EXPECT_EQ(f.take_commits(), (std::vector<double>{24}));
}

TEST(SliderEdit, LosingTheFocusCommitsOnceThroughACallbackThatUpdatesTheRenderingView) {
  // The panel's callback updates the panel's own view, the one whose render renders the
  // slider and finds the focus gone: the commit comes right after that render, not inside it.
  Edit f(Edit::Render::Inline);
  f.open();
  f.w.type_text("+1");
  ASSERT_TRUE(f.w.click("other"));
  EXPECT_EQ(f.take_commits(), (std::vector<double>{5}));
  EXPECT_FALSE(field(f.w));
  EXPECT_EQ(f.value_text(), "5 %");
  // A text that does not read closes the field the same way, committing nothing.
  f.open();
  f.w.type_text("+");
  ASSERT_TRUE(f.w.keystrokes("tab"));
  EXPECT_EQ(f.take_commits(), (std::vector<double>{}));
  EXPECT_FALSE(field(f.w));
  EXPECT_EQ(f.value_text(), "5 %");
  EXPECT_TRUE(f.track().focused);
}

TEST(SliderEdit, APressOnTheTrackEndsTheEditTooAndTheTypedValueComesLast) {
  Edit f;
  f.open();
  f.w.type_text("0");  // 40
  f.w.mouse_move(f.at(0.5f));
  f.w.mouse_down(f.at(0.5f));
  f.w.mouse_up(f.at(0.5f));
  // The press commits the pointer's value, the render after it finds the focus gone.
  EXPECT_EQ(f.take_commits(), (std::vector<double>{16, 30}));
  EXPECT_EQ(f.value_text(), "30 %");
}

TEST(SliderEdit, TheValueTextExplainsWhatMayBeTyped) {
  Edit f;
  f.kit.rest_at(f.w, f.w.find("mark-size/value")->bounds.center());
  const auto tip = f.w.find("tip");
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->text, "Type a number, or a sum such as 12+4 or 50%.");
}

TEST(SliderEdit, TheOpenFieldHasAnAccentBorder) {
  Edit f;
  f.open();
  const auto& p = f.palette();
  bool framed = false;
  for (const auto& prim : ui_test::drawn<gui::QuadPrimitive>(f.w)) {
    const gui::PaintQuad& q = prim.quad;
    if (q.bounds.size == gui::Size<>{64, 24} && q.border_color == p.accent &&
        q.border_widths.left == 1 && q.background == gui::Background(p.surface))
      framed = true;
  }
  EXPECT_TRUE(framed);
}

}  // namespace
