/*
 * Checks the photo window's key bindings in two ways: as data, by parsing keystrokes and reading
 * the finished table, and live, by sending keys to a small window that uses the same table. The
 * live part depends on focus: a key bound in "Photos" fires only with the photos area focused,
 * while a "PhotoWindow" key also fires from the text field beside it. Handlers on the root append
 * to one shared list, which the test compares with the keys it sent.
 */
#include "app/keymap.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/actions.h"
#include "gui/widgets/input.h"
#include "ui/tests/kit_fixture.h"

namespace photo_app {
namespace {

// A binding may have no context, so the pointer-like member is tested before it is read.
std::string context_of(const gui::KeyBinding& b) {
  return b.context ? b.context->text() : std::string("(none)");
}

TEST(Keymap, HelpersParseKeystrokesInOrderAndKeepTheContext) {
  auto one = new_key_binding("ctrl-alt-2", photo::ShowEdit{});
  ASSERT_TRUE(one);
  ASSERT_EQ(one->keystrokes.size(), 1u);
  EXPECT_TRUE(one->keystrokes[0].modifiers.control && one->keystrokes[0].modifiers.alt);
  EXPECT_FALSE(one->keystrokes[0].modifiers.shift);
  EXPECT_EQ(one->keystrokes[0].key, "2");
  EXPECT_FALSE(one->context);

  // Any white space separates keystrokes (here a no-break space, U+00A0).
  auto two = new_key_binding("ctrl-k\u00a0g", photo::GridView{});
  ASSERT_TRUE(two);
  EXPECT_EQ(two->unparse(), "ctrl-k g");
  // One unknown key name makes the whole text fail, and so does an empty text; the caller gets an
  // empty result, not a partial binding.
  EXPECT_FALSE(new_key_binding("ctrl-nokey-x", photo::GridView{}));
  EXPECT_FALSE(new_key_binding("", photo::GridView{}));

  const gui::KeyBinding window = bind_show_edit("ctrl-alt-2", kPhotoWindowContext);
  const gui::KeyBinding photos = bind_show_edit("ctrl-alt-2", kPhotosContext);
  EXPECT_EQ(window.action, photos.action);
  EXPECT_EQ(window.unparse(), photos.unparse());
  EXPECT_EQ(context_of(window), "PhotoWindow");
  EXPECT_EQ(context_of(photos), "Photos");
  EXPECT_EQ(context_of(bind_close_tool("escape")), "Photos");
  EXPECT_EQ(bind_loupe_view("space").action, gui::BoxedAction(photo::LoupeView{}));
  EXPECT_EQ(bind_remove_from_library("delete").action,
            gui::BoxedAction(photo::RemoveFromLibrary{}));
}

TEST(KeymapDeathTest, AHelperStopsOnATextThatDoesNotParse) {
  // The keystroke here is valid and the context is cut short; the next case has a bad keystroke
  // instead, so both inputs are shown to stop the process.
  EXPECT_DEATH(bind_show_edit("d", "Photos &&"), "does not parse");
  EXPECT_DEATH(bind_close_tool("ctrl-"), "does not parse");
}

TEST(Keymap, SixtyBindingsTwentyThreeWindowWideNoKeystrokeTwice) {
  const std::vector<gui::KeyBinding> keys = photo_window_keymap();
  ASSERT_EQ(keys.size(), 60u);
  int window = 0, photos = 0;
  std::set<std::string> seen;
  for (const gui::KeyBinding& b : keys) {
    EXPECT_EQ(b.keystrokes.size(), 1u);
    // The unparsed text leaves out the context, so one keystroke bound in both contexts would
    // count as a duplicate here.
    EXPECT_TRUE(seen.insert(b.unparse()).second) << b.unparse();
    const std::string c = context_of(b);
    window += c == "PhotoWindow";
    photos += c == "Photos";
  }
  // 23 + 37 = 60, so no binding lacks a context or has a third one.
  EXPECT_EQ(window, 23);
  EXPECT_EQ(photos, 37);
  // First, last, and the digits' data.
  EXPECT_EQ(keys.front().unparse(), "ctrl-shift-i");
  EXPECT_EQ(keys.back().unparse(), "ctrl-y");
  EXPECT_EQ(keys.back().action, gui::BoxedAction(photo::Redo{}));
  EXPECT_EQ(keys[33].unparse(), "\\");
  EXPECT_EQ(keys[33].action, gui::BoxedAction(photo::ToggleBefore{}));
  // The digits sit in a row at indexes 49 to 58, so inserting a binding before them shifts these
  // checks.
  for (int d = 0; d <= 5; ++d) {
    EXPECT_EQ(keys[49 + d].unparse(), std::to_string(d));
    EXPECT_EQ(keys[49 + d].action, gui::BoxedAction(photo::Rate{static_cast<std::uint8_t>(d)}));
  }
  for (int d = 6; d <= 9; ++d) {
    // Labels start at 1: key 6 gives label 1 and key 9, at index 58, gives label 4.
    EXPECT_EQ(keys[49 + d].action,
              gui::BoxedAction(photo::SetLabel{static_cast<std::uint8_t>(d - 5)}));
  }
}

// A stand-in for the main window: the "PhotoWindow" root with a "photos-area" and, outside it,
// a text field. Every photo action that reaches the root is written down by name and byte.
struct PhotoWindowFixture : ::testing::Test {
  ui_test::Kit kit;
  std::optional<gui::Entity<gui::widgets::InputState>> input;
  gui::FocusHandle photos_focus = gui::FocusHandle::create();
  std::vector<std::string> dispatched;

  template <class A>
  gui::Div record(gui::Div root) {
    return std::move(root).on_action<A>([this](const A& a, gui::Window&, gui::App&) {
      std::string entry(gui::ActionTraits<A>::name);
      // Only actions with a value get a number after the name: Rate 3 is written "photo::Rate 3",
      // Reject just "photo::Reject".
      if constexpr (requires { a.value; }) entry += " " + std::to_string(a.value);
      dispatched.push_back(entry);
    });
  }

  ui_test::Window open() {
    kit.cx.app().bind_keys(photo_window_keymap());
    return kit.open({400, 200}, [this](gui::Window& window, gui::App& app) -> gui::AnyElement {
      gui::Div root =
          gui::div().id("photo-window").key_context("PhotoWindow").size_full().flex().items_start();
      root = record<photo::Rate>(std::move(root));
      root = record<photo::SetLabel>(std::move(root));
      root = record<photo::Reject>(std::move(root));
      root = record<photo::RemoveFromLibrary>(std::move(root));
      root = record<photo::Undo>(std::move(root));
      root = record<photo::Export>(std::move(root));
      root = record<photo::SelectAll>(std::move(root));
      return std::move(root)
          .child(gui::div()
                     .id("photos-area")
                     .key_context("Photos")
                     .track_focus(photos_focus)
                     .w(gui::px(100))
                     .h(gui::px(100)))
          .child(ui_test::text_field(input, window, app));
    });
  }
};

TEST_F(PhotoWindowFixture, KeysInThePhotosAreaRateAndLabelTextFieldKeysStayInTheField) {
  ui_test::Window w = open();
  (void)w.update([&](gui_test::TreeView&, gui::Window& win, gui::Context<gui_test::TreeView>&) {
    // Without focus in this area the "Photos" context is not on the key's path, and the digits
    // would not rate.
    win.focus(photos_focus);
  });
  kit.settle();
  ASSERT_TRUE(w.keystrokes("3 0 9 x ctrl-a"));
  EXPECT_EQ(dispatched,
            (std::vector<std::string>{"photo::Rate 3", "photo::Rate 0", "photo::SetLabel 4",
                                      "photo::Reject", "photo::SelectAll"}));

  dispatched.clear();
  ASSERT_TRUE(w.click("photo-window/field"));
  kit.settle();
  ASSERT_TRUE(w.keystrokes("x delete 3 9 ctrl-a"));
  // The message is evaluated only on failure, so front() is never called on an empty list.
  EXPECT_TRUE(dispatched.empty()) << dispatched.front();
  ASSERT_TRUE(w.keystrokes("ctrl-z ctrl-shift-e"));
  EXPECT_EQ(dispatched, (std::vector<std::string>{"photo::Undo", "photo::Export"}));
  // The field took the typed characters (ctrl-a selected them there).
  EXPECT_EQ(input->read(kit.cx.app()).value(), "x39");
  // Delete found nothing after the "x", and ctrl-z went to the window, so the typed text and its
  // selection are unchanged.
  EXPECT_EQ(input->read(kit.cx.app()).selected_text(), "x39");
}

}  // namespace
}  // namespace photo_app
