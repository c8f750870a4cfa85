/*
 * Drives a foldable section in a test window with clicks, keys and pointer moves, and checks what
 * the user and a screen reader would get. Panel opens a window whose builder makes the section
 * anew for a frame from a copy of Options. The callbacks it installs only write to a Log, which
 * the builder, the child control and the test hold together. A test acts on the window, settles
 * the kit where the effect needs more work or another frame, then reads the element tree, the
 * drawn primitives or the Log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgets/input.h"
#include "gui/widgets/theme.h"
#include "ui/components/section.h"
#include "ui/tests/kit_fixture.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"
#include "ui/theme/palette.h"

namespace {

using gui::px;
using ui::components::section::Section;

// Held by shared_ptr, because the window's builder and the callbacks it makes keep their own
// reference and go on writing here while the test reads.
struct Log {
  std::vector<bool> toggles;
  int resets = 0;
  // Keys that got as far as the listener on the parent div. A key the section handles itself does
  // not turn up here, so this list shows what it lets pass.
  std::vector<std::string> outer_keys;
  // The focus handle the child control got in each frame it was rendered.
  std::vector<std::uint64_t> child_handles;
  std::optional<gui::Entity<gui::widgets::InputState>> input;
};

// A control inside the section that keeps a focus handle, as a slider or button does.
struct Child {
  std::shared_ptr<Log> log;
  gui::AnyElement render(gui::Window& window, gui::App& app) && {
    // The handle is looked up by name in state the window keeps for the element, so a redraw gives
    // the same id. FoldingDropsTheChildrensState relies on this to tell kept state from new state.
    const gui::FocusHandle focus = ui::element_focus_handle("exposure", window, app);
    log->child_handles.push_back(focus.id().value);
    return gui::div().id("exposure").track_focus(focus).h(px(20)).child("Exposure");
  }
};

struct Options {
  // Empty leaves the open state to the section itself; a value is passed on in every frame and
  // overrides what the section has stored.
  std::optional<bool> open;
  bool with_toggle = false;
  bool with_reset = false;
  std::optional<std::string> description;
  std::string title = "Tone";
};

// A text field and the section "tone" with one control and one advanced control.
struct Panel {
  explicit Panel(Options o = {})
      : w(kit.open(
            {400, 400}, [log = log, o](gui::Window& window, gui::App& app) -> gui::AnyElement {
              // Built from the captured options without moving out of them, since the builder runs
              // again for the next frame and needs them whole.
              Section s{.id = "tone", .title = o.title, .open = o.open};
              if (o.description) s.description = gui::SharedString(*o.description);
              s.children.emplace_back(gui::component(Child{log}));
              s.advanced_children.emplace_back(gui::div().id("curve").h(px(20)).child("Curve"));
              if (o.with_toggle) {
                // The handler records the requested state but never feeds it back into `open`.
                // That lets the tests see that the section does not fold by itself once a callback
                // is set.
                s.on_toggle = ui::components::section::toggle_handler(
                    [log](bool open, gui::Window&, gui::App&) { log->toggles.push_back(open); });
              }
              if (o.with_reset) {
                s.on_reset = ui::window_action([log](gui::Window&, gui::App&) { ++log->resets; });
              }
              return gui::div()
                  .size_full()
                  .flex()
                  .flex_col()
                  .on_key_down([log](const gui::KeyDownEvent& e, gui::Window&, gui::App&) {
                    log->outer_keys.push_back(e.keystroke.unparse());
                  })
                  .child(ui_test::text_field(log->input, window, app))
                  .child(std::move(s).into_element());
            })) {}

  // The child control stands for the whole body: it is in the element tree only while the section
  // is unfolded.
  bool body_shown() { return w.find("tone/exposure").has_value(); }
  std::string chevron() {
    // Reads the drawn primitives, not the element tree, so the answer is the icon that was
    // painted. The first path with the prefix wins, and "none" makes a missing chevron fail a
    // comparison instead of crashing.
    for (const auto& s : ui_test::drawn<gui::SvgPrimitive>(w)) {
      if (s.path.view().starts_with("icons/chevron")) return std::string(s.path.view());
    }
    return "none";
  }
  void hover_header() {
    // The header must exist, as the result of find is used unchecked. Settling afterwards lets the
    // frame with the hover state be drawn before the test looks for the reset control.
    w.mouse_move(w.find("tone/header")->bounds.center());
    kit.settle();
  }

  // The order of these members matters: the initializer of `w` uses `kit` and captures `log`, so
  // both have to be declared above it. Destruction runs the other way, so the window goes before
  // the kit.
  ui_test::Kit kit;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  ui_test::Window w;
};

TEST(Section, OpenAtFirstAndAHeaderClickFoldsAndUnfoldsIt) {
  Panel s;
  EXPECT_TRUE(s.body_shown());
  EXPECT_EQ(s.chevron(), "icons/chevron-down.svg");
  auto header = s.w.find("tone/header");
  // The header's 36 px plus 1 px of border give the 37 px expected of the folded section below.
  EXPECT_EQ(header->bounds.size.height, 36);
  EXPECT_EQ(header->a11y.role, gui::Role::Button);
  EXPECT_EQ(header->a11y.label, "Tone");
  EXPECT_EQ(header->a11y.expanded, true);
  ASSERT_TRUE(s.w.click("tone/header"));
  EXPECT_FALSE(s.body_shown());
  EXPECT_EQ(s.chevron(), "icons/chevron-right.svg");
  EXPECT_EQ(s.w.find("tone/header")->a11y.expanded, false);
  // Folded, the section is its header and the bottom border.
  EXPECT_EQ(s.w.find("tone")->bounds.size.height, 37);
  ASSERT_TRUE(s.w.click("tone/header"));
  EXPECT_TRUE(s.body_shown());
  EXPECT_EQ(s.chevron(), "icons/chevron-down.svg");
}

TEST(Section, TheCallersOpenStateWins) {
  // Folded by the caller and no callback: a click changes only the hidden stored state.
  Panel closed({.open = false});
  EXPECT_FALSE(closed.body_shown());
  ASSERT_TRUE(closed.w.click("tone/header"));
  EXPECT_FALSE(closed.body_shown());
  EXPECT_EQ(closed.chevron(), "icons/chevron-right.svg");

  // With a callback it hears the opposite of what is shown, and nothing else changes.
  Panel owned({.open = true, .with_toggle = true});
  ASSERT_TRUE(owned.w.click("tone/header"));
  ASSERT_TRUE(owned.w.click("tone/header"));
  // Both clicks report false: the section is still shown open at the second one, because the
  // caller never changed `open`. A section that had flipped its own state would report false, then
  // true.
  EXPECT_EQ(owned.log->toggles, (std::vector<bool>{false, false}));
  EXPECT_TRUE(owned.body_shown());
}

TEST(Section, EnterOrSpaceOnTheFocusedHeaderToggleAndModifiedKeysPassOn) {
  Panel s({.with_toggle = true});
  ASSERT_TRUE(s.w.keystrokes("tab"));
  s.kit.settle();
  auto header = s.w.find("tone/header");
  // The keys below mean something only with the focus on the header, so the test stops here if Tab
  // did not bring it there.
  ASSERT_TRUE(header->focused);
  const auto& p = ui::theme::accent_palette(s.kit.cx.app());
  EXPECT_EQ(header->shadows, (std::vector<gui::BoxShadow>{{p.background, {0, 0}, 0, 2},
                                                          {p.focus_ring, {0, 0}, 0, 4}}));
  ASSERT_TRUE(s.w.keystrokes("enter space ctrl-enter shift-space alt-enter a"));
  s.kit.settle();
  // `open` is not set here, yet the second key also reports false. With a callback the section
  // leaves its stored state alone and only asks.
  EXPECT_EQ(s.log->toggles, (std::vector<bool>{false, false}));
  // Plain Enter and Space are used up by the header and are missing from this list; the same keys
  // with a modifier arrive at the parent.
  EXPECT_EQ(s.log->outer_keys,
            (std::vector<std::string>{"ctrl-enter", "shift-space", "alt-enter", "a"}));
  // Without a callback the keys fold and unfold it.
  Panel own;
  ASSERT_TRUE(own.w.keystrokes("tab enter"));
  own.kit.settle();
  EXPECT_FALSE(own.body_shown());
  ASSERT_TRUE(own.w.keystrokes("space"));
  own.kit.settle();
  EXPECT_TRUE(own.body_shown());
}

TEST(Section, AHeaderClickLeavesTheFocusInTheTextField) {
  Panel s;
  ASSERT_TRUE(s.w.click("field"));
  s.w.type_text("ab");
  ASSERT_TRUE(s.w.click("tone/header"));
  // This letter shows where the focus is: had the header click taken it, the field would still
  // read "ab".
  s.w.type_text("c");
  s.kit.settle();
  EXPECT_FALSE(s.body_shown());
  EXPECT_EQ(s.log->input->read(s.kit.cx.app()).value(), "abc");
}

TEST(Section, TheResetControlShowsWhileTheHeaderIsHoveredAndDoesNotFold) {
  Panel s({.with_reset = true});
  // Without hover the control is absent from the tree, not merely invisible.
  EXPECT_FALSE(s.w.find("tone/header/reset"));
  s.hover_header();
  auto reset = s.w.find("tone/header/reset");
  ASSERT_TRUE(reset);
  const auto& p = ui::theme::accent_palette(s.kit.cx.app());
  EXPECT_EQ(reset->a11y.role, gui::Role::Button);
  EXPECT_EQ(reset->a11y.label, "Reset");
  EXPECT_EQ(reset->text, "Reset");
  EXPECT_EQ(reset->bounds.size.height, 24);
  EXPECT_EQ(ui_test::hex(reset->text_color), ui_test::hex(p.text_subtle));
  // Over the control itself: the full text colour and, at rest, its tooltip.
  s.kit.rest_at(s.w, reset->bounds.center());
  EXPECT_EQ(ui_test::hex(s.w.find("tone/header/reset")->text_color), ui_test::hex(p.text));
  ASSERT_TRUE(s.w.find("tip"));
  EXPECT_EQ(s.w.find("tip")->text, "Reset");
  ASSERT_TRUE(s.w.click("tone/header/reset"));
  EXPECT_EQ(s.log->resets, 1);
  // The control lies inside the header, so a click that also counted for the header would have
  // folded the section.
  EXPECT_TRUE(s.body_shown());
  // Gone again once the pointer leaves the header.
  s.w.mouse_move({390, 390});
  s.kit.settle();
  EXPECT_FALSE(s.w.find("tone/header/reset"));
  // No on_reset, no control even while hovered.
  Panel plain;
  plain.hover_header();
  EXPECT_FALSE(plain.w.find("tone/header/reset"));
}

TEST(Section, TheResetTextFollowsTheLanguage) {
  Panel s({.with_reset = true});
  ui::texts::set_current_language(1);
  // The language is set without a window or app at hand, so the test draws a frame itself to get
  // the new text.
  s.w.draw();
  s.hover_header();
  EXPECT_EQ(s.w.find("tone/header/reset")->text, ui::texts::component_texts().reset);
  // Guards the comparison above, which would also hold if both sides had stayed in the first
  // language.
  EXPECT_NE(s.w.find("tone/header/reset")->text, "Reset");
  // The language is global and outlives this test, and other tests expect "Reset". The checks
  // above are EXPECT, which do not return early on failure, so this line is still reached.
  ui::texts::set_current_language(0);
}

TEST(Section, AdvancedChildrenShowInAdvancedModeWhileOpen) {
  Panel s;
  EXPECT_FALSE(s.w.find("tone/curve"));
  ui::theme::set_advanced_mode(true, s.kit.cx.app());
  s.kit.settle();
  ASSERT_TRUE(s.w.find("tone/curve"));
  // After the ordinary children, 8 apart.
  EXPECT_EQ(s.w.find("tone/curve")->bounds.top(), s.w.find("tone/exposure")->bounds.bottom() + 8);
  ASSERT_TRUE(s.w.click("tone/header"));
  EXPECT_FALSE(s.w.find("tone/curve"));
  // The mode is switched off while the section is folded, so the unfolding below must go by the
  // current mode and not by what was shown before.
  ui::theme::set_advanced_mode(false, s.kit.cx.app());
  s.kit.settle();
  ASSERT_TRUE(s.w.click("tone/header"));
  EXPECT_TRUE(s.body_shown());
  EXPECT_FALSE(s.w.find("tone/curve"));
}

TEST(Section, FoldingDropsTheChildrensState) {
  Panel s;
  const std::uint64_t before = s.log->child_handles.back();
  s.w.draw();
  EXPECT_EQ(s.log->child_handles.back(), before);
  ASSERT_TRUE(s.w.click("tone/header"));
  // The child adds one entry per render, so an unchanged count after the next draw proves that it
  // was not rendered.
  const std::size_t renders = s.log->child_handles.size();
  s.w.draw();
  // Folded: the control is not rendered at all.
  EXPECT_EQ(s.log->child_handles.size(), renders);
  ASSERT_TRUE(s.w.click("tone/header"));
  // A new id means the state stored under "exposure" was discarded while the control was not
  // rendered, so unfolding starts it from scratch.
  EXPECT_NE(s.log->child_handles.back(), before);
}

TEST(Section, ALongTitleIsFittedOrWithADescriptionCutWithATooltip) {
  const std::string title =
      "Tone curve with every point of the highlights, lights, darks and shadows";
  Panel fitted({.title = title});
  auto label = fitted.w.find("tone/header/title");
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->text.ends_with("\u2026"));
  fitted.kit.rest_at(fitted.w, label->bounds.center());
  ASSERT_TRUE(fitted.w.find("tip"));
  EXPECT_EQ(fitted.w.find("tip")->text, title);

  Panel described({.description = "Brightness and contrast of the photo.", .title = title});
  // With a description the title is no longer an element of its own with its own tooltip. The
  // shortened text is therefore read from the header, and the pointer rests on the header to get
  // one tooltip for both.
  EXPECT_FALSE(described.w.find("tone/header/title"));
  auto header = described.w.find("tone/header");
  EXPECT_EQ(header->a11y.description, "Brightness and contrast of the photo.");
  EXPECT_TRUE(header->text.ends_with("\u2026"));
  described.kit.rest_at(described.w, header->bounds.center());
  ASSERT_TRUE(described.w.find("tip"));
  EXPECT_EQ(described.w.find("tip")->text, title + "Brightness and contrast of the photo.");
}

TEST(Section, ColoursComeFromThePalette) {
  for (auto mode : {gui::widgets::ThemeMode::Light, gui::widgets::ThemeMode::Dark}) {
    Panel s;
    gui::widgets::Theme::change(mode, nullptr, s.kit.cx.app());
    s.kit.settle();
    // Fetched after the mode change, so that the expected colours are those of the new mode.
    const auto& p = ui::theme::accent_palette(s.kit.cx.app());
    EXPECT_EQ(ui_test::hex(s.w.find("tone")->border_color), ui_test::hex(p.border));
    // Stays empty if no open chevron is drawn, so a missing icon fails the comparison below.
    std::string chevron_colour;
    for (const auto& svg : ui_test::drawn<gui::SvgPrimitive>(s.w)) {
      if (svg.path.view() == "icons/chevron-down.svg") chevron_colour = ui_test::hex(svg.color);
    }
    EXPECT_EQ(chevron_colour, ui_test::hex(p.text_subtle));
    auto title = ui_test::drawn_text(s.w, "Tone");
    ASSERT_TRUE(title);
    EXPECT_EQ(ui_test::hex(title->color), ui_test::hex(p.text));
    EXPECT_EQ(title->font.weight, 600);
  }
}

}  // namespace
