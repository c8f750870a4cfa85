/*
 * Checks the steps that write into a text input and the function that turns photo ids into print
 * items. The input steps run one after another on a single input in a test window, each starting
 * from what the last one left behind. The print items are read from a fixture library whose photo
 * list, catalogue and thumbnail cache are made to disagree on purpose, and then once more with the
 * library closed.
 */
#include "app/window/update_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/tests/tree_view.h"
#include "library/testing/fixtures.h"

namespace photo_app::window {
namespace {

using gui::widgets::InputState;

TEST(InputSteps, NumbersTextAndClearingReplaceTheWholeInput) {
  gui::TestAppContext cx;
  // Lives outside the tree builder so that a repeated build finds the same input instead of making
  // a new, empty one. It is declared after the context, and so is destroyed before it.
  std::optional<gui::Entity<InputState>> input;
  [[maybe_unused]] auto w =
      gui_test::open_tree(cx, {200, 40}, [&](gui::Window& window, gui::App& app) {
        if (!input) input = InputState::create(window, app);
        return gui::div().size_full();
      });
  auto run = [&](auto step) {
    input->update(cx.app(), [&](InputState& s, InputContext& icx) { step(s, icx); });
  };
  // A reference into the entity, so each check below sees the state after the latest step. It
  // relies on open_tree having built the tree already.
  const InputState& state = input->read(cx.app());
  // Gives the first number something to replace: a step that only inserted would leave part of
  // this text beside the 0.
  run([](InputState& s, InputContext& icx) { s.set_value("old text", icx); });
  // Covers both ends of the 32-bit range, and a value of four digits that must come out without a
  // separator.
  for (const auto& [value, text] : std::vector<std::pair<std::uint32_t, std::string>>{
           {0, "0"}, {1200, "1200"}, {std::numeric_limits<std::uint32_t>::max(), "4294967295"}}) {
    run([&](InputState& s, InputContext& icx) { input_show_number(s, value, icx); });
    EXPECT_EQ(state.value(), text);
  }
  run([](InputState& s, InputContext& icx) {
    s.select_all(icx);
    input_set_text(s, "Harbour at dusk", icx);
  });
  EXPECT_EQ(state.value(), "Harbour at dusk");

  // Leaves a moved caret and marked text behind, so clearing has to reset these as well as the
  // value.
  run([](InputState& s, InputContext& icx) {
    s.move(InputState::Motion::WordLeft, true, icx);
    s.set_marked("ka", icx);
    input_clear(s, icx);
  });
  EXPECT_EQ(state.value(), "");
  EXPECT_EQ(state.marked_text(), "");
  EXPECT_EQ(state.caret(), 0u);
  EXPECT_EQ(state.selection_start(), state.selection_end());
}

TEST(PrintItems, SizeAndThumbnailFromTheListCaptionFromTheCatalogue) {
  library::testing::LibraryFixture f;
  const std::int64_t titled =
      f.add_photo({.name = "a.png", .width = 30, .height = 20, .title = "  Sunset \t"});
  const std::int64_t spaces =
      f.add_photo({.name = "b.png", .width = 8, .height = 12, .title = "  "});
  f.reload();
  // Added after the list was read: in the catalogue, not in the photo list.
  const std::int64_t unlisted = f.add_photo({.name = "c.png", .title = "Late"});
  // Has no pixels, as the test only compares the pointer.
  const auto picture = std::make_shared<const imageio::Rgba8Picture>();
  f.library().thumbnails.put(titled, {"", picture});

  // Not the order in which the photos were added: the items have to follow the ids asked for, one
  // for each, even for an id without a photo.
  const std::vector<std::int64_t> ids = {spaces, titled, unlisted, 9999};
  const std::vector<PrintItem> items = print_items(f.editor, f.host, ids);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].caption, "b.png");  // a title of spaces only
  EXPECT_EQ(items[0].width, 8u);
  EXPECT_EQ(items[0].height, 12u);
  EXPECT_EQ(items[0].thumbnail, nullptr);
  EXPECT_EQ(items[1].caption, "Sunset");
  EXPECT_EQ(items[1].width, 30u);
  EXPECT_EQ(items[1].thumbnail, picture);
  EXPECT_EQ(items[2].caption, "Late");
  // A photo missing from the list gets 1 x 1 as its size, never zero, though its caption is still
  // found.
  EXPECT_EQ(items[2].width, 1u);
  EXPECT_EQ(items[2].height, 1u);
  EXPECT_EQ(items[3].caption, "");  // no such photo
  EXPECT_EQ(items[3].width, 1u);

  // Without a library the result keeps its length, so a caller may still pair items with ids by
  // index.
  f.editor.library.reset();
  const std::vector<PrintItem> closed = print_items(f.editor, f.host, ids);
  ASSERT_EQ(closed.size(), 4u);
  for (const PrintItem& item : closed) {
    EXPECT_EQ(item.caption, "");
    EXPECT_EQ(item.width, 1u);
    EXPECT_EQ(item.height, 1u);
    EXPECT_EQ(item.thumbnail, nullptr);
  }
}

}  // namespace
}  // namespace photo_app::window
