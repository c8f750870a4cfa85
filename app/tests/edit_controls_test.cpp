// The edit panels' tool controls and the two photo.json controls, on the real Editor in a
// headless window with a library's photo open for editing; photo.json read back with jq.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/edit_controls.h"
#include "app/tests/editor_fixture.h"
#include "base/tests/temp_folder.h"
#include "ui/components/toast.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using testing::EditorTest;
using testing::EditorWindow;
using testing::jq;

// Calls the edit panels' control functions directly on the Editor, without clicking widgets, then
// reads the outcome from its state, from photo.json or from the toast. The three tests start from
// open_in_edit, which makes a one-photo library and opens that photo, so state.loaded_photo is
// there before a control runs. Changes go through in_editor, which settles the kit before any
// check. Because open_in_edit has already written photo.json, a test that looks for a write, or
// for none, must first remove the file or keep a copy of its text.
class EditControlsTest : public EditorTest {
 protected:
  fs::path store_file() { return data() / "photo.json"; }
};

TEST_F(EditControlsTest, TheToolControlsSetTheLoadedPhotosFields) {
  EditorWindow w = open_in_edit("controls", 1);
  // The photo canvas renders a wanted preview right after the frame, which clears `rerender`:
  // a render started since the control counts as the preview asked for.
  std::uint64_t renders_before = 0;
  // Captures renders_before by reference, so it compares with the reading the loop takes before
  // the current case: after a reading of 3, a generation of 4 passes even with `rerender` already
  // cleared.
  const auto asked_render = [&](const Editor& e) {
    const library::LoadedPhoto& p = *e.state.loaded_photo;
    return p.rerender || p.render_generation->load() > renders_before;
  };
  struct Case {
    const char* what;
    std::function<void(Editor&, gui::Context<Editor>&)> control;
    std::function<bool(const Editor&)> holds;
  };
  // The cases share one Editor and run in order, so state carries over: mode 2 proves something
  // because mode 1 has just turned erasing on. Sizes are stored as fractions, 6 as 0.06 and 25 as
  // 0.025, while feather keeps its number; the comparisons are exact.
  const Case cases[] = {
      {"brush size 6", [](Editor& e, auto& cx) { set_brush_size(e, 6, cx); },
       [](const Editor& e) { return e.state.loaded_photo->brush_size == 0.06f; }},
      {"spot size 25", [](Editor& e, auto& cx) { set_spot_size(e, 25, cx); },
       [](const Editor& e) { return e.state.loaded_photo->spot_size == 0.025f; }},
      {"brush feather 12.5", [](Editor& e, auto& cx) { set_brush_feather(e, 12.5, cx); },
       [](const Editor& e) { return e.state.loaded_photo->brush_feather == 12.5f; }},
      {"brush mode 1 erases", [](Editor& e, auto& cx) { choose_brush_mode(e, 1, cx); },
       [](const Editor& e) { return e.state.loaded_photo->brush_erase; }},
      {"brush mode 2 paints", [](Editor& e, auto& cx) { choose_brush_mode(e, 2, cx); },
       [](const Editor& e) { return !e.state.loaded_photo->brush_erase; }},
      {"spot mode 1 clones", [](Editor& e, auto& cx) { choose_spot_mode(e, 1, cx); },
       [](const Editor& e) { return e.state.loaded_photo->spot_clone; }},
      {"edit-left 5 opens tab 2", [](Editor& e, auto& cx) { choose_edit_left_tab(e, 5, cx); },
       [](const Editor& e) { return e.state.edit_left_tab == 2; }},
      {"edit-left 1", [](Editor& e, auto& cx) { choose_edit_left_tab(e, 1, cx); },
       [](const Editor& e) { return e.state.edit_left_tab == 1; }},
      {"band 9 shows 7 and keeps 9", [](Editor& e, auto& cx) { choose_hsl_band(e, 9, cx); },
       [](const Editor& e) {
         // Unlike the left tab, where 5 is stored as 2, the band is stored as given and brought
         // into range when read through shown_hsl_band.
         return e.state.loaded_photo->hsl_band == 9 && shown_hsl_band(e) == 7;
       }},
      {"curve channel 2", [](Editor& e, auto& cx) { choose_curve_channel(e, 2, cx); },
       [](const Editor& e) { return e.state.loaded_photo->curve_channel == 2; }},
      {"grading range 1", [](Editor& e, auto& cx) { choose_grading_range(e, 1, cx); },
       [](const Editor& e) { return e.state.loaded_photo->grading_wheel == 1; }},
      {"mask row 4", [](Editor& e, auto& cx) { select_mask_row(e, 4, cx); },
       [&](const Editor& e) {
         // The number passed becomes selected_mask as it is, although this test adds no mask.
         return e.state.loaded_photo->selected_mask == 4u && asked_render(e);
       }},
      {"overlay on", [](Editor& e, auto& cx) { toggle_mask_overlay(e, cx); },
       [](const Editor& e) { return e.state.loaded_photo->show_mask; }},
  };
  for (const Case& c : cases) {
    // Read before the control runs; otherwise renders from earlier cases would count as this
    // one's.
    renders_before = editor(w).state.loaded_photo->render_generation->load();
    in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) { c.control(e, cx); });
    EXPECT_TRUE(c.holds(editor(w))) << c.what;
  }
  // Without a loaded photo the photo's controls change nothing; the tab still changes.
  in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.state.loaded_photo.reset();
    // No field is left to compare, so the call itself is the check: it must return without
    // reaching into the absent photo.
    set_brush_size(e, 50, cx);
    choose_edit_left_tab(e, 0, cx);
  });
  // The band was 9 until the photo went; without a photo the shown band falls back to 0.
  EXPECT_EQ(shown_hsl_band(editor(w)), 0);
  EXPECT_EQ(editor(w).state.edit_left_tab, 0);
}

TEST_F(EditControlsTest, DeletingTheLastLookWritesAnEmptyListAndAnIndexBeyondWritesNothing) {
  EditorWindow w = open_in_edit("controls", 1);
  in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
    e.state.store.looks = {settings::UserLook{.name = "Warm"}};
  });
  // With the file gone, its mere existence later shows that a delete wrote it.
  fs::remove(store_file());
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    // With one look in the list, 1 is the first index past the end.
    delete_user_look(e, 1, window, cx);
  });
  EXPECT_FALSE(fs::exists(store_file())) << "an index beyond the list writes nothing";
  EXPECT_EQ(editor(w).state.store.looks.size(), 1u);
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    delete_user_look(e, 0, window, cx);
  });
  ASSERT_TRUE(fs::exists(store_file()));
  const std::optional<std::string> looks = jq(".looks", store_file());
  if (!looks) GTEST_SKIP() << "jq is not available";
  // An absent key would print as null, so this also proves that the empty list is written out.
  EXPECT_EQ(*looks, "[]");
}

TEST_F(EditControlsTest, AListOfMoreThanAHundredPresetsIsRefusedAndNothingIsLost) {
  EditorWindow w = open_in_edit("controls", 1);
  std::vector<settings::Preset> hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back({.name = "p" + std::to_string(i)});
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    save_export_presets(e, hundred, window, cx);
  });
  // Exactly 100 is accepted; the refusal below starts at 101, p0 to p100.
  ASSERT_EQ(editor(w).state.store.export_presets, hundred);
  const std::string saved = base::testing::read_text(store_file());

  std::vector<settings::Preset> more = hundred;
  more.push_back({.name = "p100"});
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    save_export_presets(e, more, window, cx);
  });
  EXPECT_EQ(editor(w).state.store.export_presets, hundred);
  EXPECT_EQ(base::testing::read_text(store_file()), saved);
  EXPECT_EQ(toast_text(), "You have 100 export presets. Delete one to save another.");

  // Saving again under a name that exists replaces it: still 100, the new one last.
  std::vector<settings::Preset> replaced(hundred.begin() + 1, hundred.end());
  // p1 to p99 plus the new p0 make 100 again. The quality of 55 tells this p0 from the old one
  // when the lists are compared.
  replaced.push_back({.name = "p0", .options = {.quality = 55}});
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    save_export_presets(e, replaced, window, cx);
  });
  EXPECT_EQ(editor(w).state.store.export_presets, replaced);
  // The comma makes jq print two results on separate lines, the length and then the name at the
  // last index, 99; the name keeps its JSON quotes.
  const std::optional<std::string> last = jq(".export_presets | length, .[99].name", store_file());
  if (!last) GTEST_SKIP() << "jq is not available";
  EXPECT_EQ(*last, "100\n\"p0\"");
}

}  // namespace
}  // namespace photo_app::editor
