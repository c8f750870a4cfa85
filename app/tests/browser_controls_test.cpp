// The library browser's Editor updates and the assistant's selection by id, on the real Editor
// in a headless window with a library of three photos.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "app/editor/browser_controls.h"
#include "app/tests/editor_fixture.h"

namespace photo_app::editor {
namespace {

using testing::EditorTest;
using testing::EditorWindow;

// Drives the browser's handlers inside Editor updates and reads the result back from the same
// Editor. Tests that need photos start from open_with_photos and take row ids from ids; the
// folding and map tests need no library and start from open_editor.
class BrowserControlsTest : public EditorTest {
 protected:
  // The library is written to the store before the window opens, because the open call is given no
  // path, only the instruction to take the last document.
  EditorWindow open_with_photos() {
    write_store_library(make_library("browse", 3));
    EditorWindow w = open_editor();
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    });
    EXPECT_EQ(editor(w).state.library->photos.size(), 3u);
    return w;
  }
  // The ids come in the library's listing order and are copied out, so they stay usable after
  // later updates.
  std::vector<std::int64_t> ids(EditorWindow& w) {
    std::vector<std::int64_t> out;
    for (const catalog::PhotoRow& row : editor(w).state.library->photos) out.push_back(row.id);
    return out;
  }
  // Runs `f` in an Editor update after a drawn frame; true when it asked for a new frame.
  template <class F>
  bool notified(EditorWindow& w, F&& f) {
    // Drawing first clears whatever was pending, so a dirty window after the update can only be
    // the work of `f`.
    w.draw();
    EXPECT_FALSE(w.window().is_dirty());
    (void)w.update([&](Editor& e, gui::Window&, gui::Context<Editor>& cx) { f(e, cx); });
    // Read before settling, which may draw the requested frame and clear the flag again.
    const bool dirty = w.window().is_dirty();
    kit.settle();
    return dirty;
  }
};

TEST_F(BrowserControlsTest, FoldingTwiceRestoresTheSetAndEachFolderFoldsOnItsOwn) {
  EditorWindow w = open_editor();
  in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // Folder 4 is folded and then unfolded around the fold of 9, so the set must end as {9}: a
    // toggle removes its own id and touches no other.
    toggle_folder_fold(e, 4, cx);
    toggle_folder_fold(e, 9, cx);
    toggle_folder_fold(e, 4, cx);
  });
  EXPECT_EQ(editor(w).folded_folders, (std::unordered_set<std::int64_t>{9}));
  in_editor(
      w, [](Editor& e, gui::Window&, gui::Context<Editor>& cx) { toggle_folder_fold(e, 9, cx); });
  EXPECT_TRUE(editor(w).folded_folders.empty());
}

TEST_F(BrowserControlsTest, APressMakesThePhotoCurrentAndACompareDoublePressTogglesTheZoom) {
  EditorWindow w = open_with_photos();
  const std::vector<std::int64_t> photo = ids(w);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    bool compare;
    std::uint32_t clicks;
    std::optional<PressPlace> place;
    library::CompareZoom zoom;  // afterwards, from no zoom
  };
  // A place is the photo's size and then the press within it, and the zoom keeps the press as
  // fractions: {200, 25} in 200 × 100 gives 1 and 0.25. Past the edge, -5/200 clamps to 0 and
  // 150/100 to 1. A zero size or a NaN coordinate gives 0 on that axis, while the other axis is
  // still computed, as in 50/100 = 0.5.
  const Case cases[] = {
      {"compare, double, right edge", true, 2, PressPlace{{200, 100}, {200, 25}}, {true, 1, 0.25f}},
      {"compare, double, past the edge", true, 2, PressPlace{{200, 100}, {-5, 150}}, {true, 0, 1}},
      {"compare, double, no width", true, 2, PressPlace{{0, 0}, {0, 0}}, {true, 0, 0}},
      {"compare, double, nan", true, 2, PressPlace{{200, 100}, {nan, 50}}, {true, 0, 0.5f}},
      {"compare, single", true, 1, PressPlace{{200, 100}, {200, 25}}, {}},
      {"compare, not laid out", true, 2, std::nullopt, {}},
      {"grid, double", false, 2, PressPlace{{200, 100}, {200, 25}}, {}},
  };
  for (const Case& c : cases) {
    in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      // The cases share one window, so each starts from no zoom and from another current photo;
      // otherwise a case could pass on what the one before it left.
      e.state.compare_zoom = {};
      e.library()->current = photo[0];
      press_library_photo(e, photo[2], c.compare, c.clicks, c.place, cx);
    });
    const library::CompareZoom& z = editor(w).state.compare_zoom;
    EXPECT_EQ(editor(w).state.library->current, photo[2]) << c.what;
    EXPECT_EQ(z.on, c.zoom.on) << c.what;
    // Without zoom the point has no meaning, so it is compared only when zoom is expected.
    if (c.zoom.on) {
      EXPECT_FLOAT_EQ(z.x, c.zoom.x) << c.what;
      EXPECT_FLOAT_EQ(z.y, c.zoom.y) << c.what;
    }
  }
  // A second double press zooms out again.
  in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // The last case of the table left the zoom off, so the first press turns it on. The second
    // lands elsewhere and must still turn it off, not aim it at the new place.
    press_library_photo(e, photo[1], true, 2, PressPlace{{200, 100}, {200, 25}}, cx);
    press_library_photo(e, photo[1], true, 2, PressPlace{{200, 100}, {10, 10}}, cx);
  });
  EXPECT_FALSE(editor(w).state.compare_zoom.on);
}

TEST_F(BrowserControlsTest, TheMapAreaNotifiesOnlyWhenItsBoundsChange) {
  EditorWindow w = open_editor();
  const gui::Bounds<> area{{10, 20}, {600, 400}};
  EXPECT_TRUE(
      notified(w, [&](Editor& e, gui::Context<Editor>& cx) { store_map_area(e, area, cx); }));
  EXPECT_FALSE(
      notified(w, [&](Editor& e, gui::Context<Editor>& cx) { store_map_area(e, area, cx); }));
  EXPECT_TRUE(editor(w).state.map_laid_out);
  // Only width and height are kept here; the origin {10, 20} is not part of map_size.
  EXPECT_EQ(editor(w).state.map_size, (std::array<float, 2>{600, 400}));
  // One pixel more in height is enough to count as a change.
  const gui::Bounds<> taller{{10, 20}, {600, 401}};
  EXPECT_TRUE(
      notified(w, [&](Editor& e, gui::Context<Editor>& cx) { store_map_area(e, taller, cx); }));
  // A value that is no number never equals the one kept.
  const gui::Bounds<> odd{{std::numeric_limits<float>::quiet_NaN(), 20}, {600, 401}};
  EXPECT_TRUE(
      notified(w, [&](Editor& e, gui::Context<Editor>& cx) { store_map_area(e, odd, cx); }));
  EXPECT_TRUE(
      notified(w, [&](Editor& e, gui::Context<Editor>& cx) { store_map_area(e, odd, cx); }));
}

TEST_F(BrowserControlsTest, TheAssistantsSelectionKeepsOnlyListedPhotosInOrderOnce) {
  EditorWindow w = open_with_photos();
  const std::vector<std::int64_t> photo = ids(w);
  // Row ids are positive, so the sum is larger than each of the three and matches no listed photo.
  const std::int64_t unknown = photo[0] + photo[1] + photo[2] + 1000;
  struct Case {
    std::vector<std::int64_t> given;
    std::vector<std::int64_t> selection;
  };
  // The order given wins over the listing order: photo 2 stays ahead of photo 0, its repeat is
  // dropped, and the unknown id leaves no gap.
  const Case cases[] = {
      {{photo[2], unknown, photo[0], photo[2]}, {photo[2], photo[0]}},
      {{unknown, photo[1]}, {photo[1]}},
      {{unknown}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      // A selection and a current photo are in place beforehand, so the cases that expect nothing
      // show that the old ones are cleared and not merely left unset.
      e.library()->current = photo[0];
      e.library()->selection = {photo[0], photo[1]};
      select_photos_by_id(e, c.given, cx);
    });
    const library::Library& lib = *editor(w).state.library;
    EXPECT_EQ(lib.selection, c.selection);
    if (c.selection.empty()) {
      EXPECT_FALSE(lib.current);
    } else {
      // The first id that survives the filter becomes current, not the first one given: {unknown,
      // photo[1]} makes photo[1] current.
      EXPECT_EQ(lib.current, c.selection.front());
    }
  }
}

}  // namespace
}  // namespace photo_app::editor
