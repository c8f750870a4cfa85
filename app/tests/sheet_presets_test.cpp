// The export sheet's preset save and the looks list's delete button on the real Editor, with
// photo.json read back with jq.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/edit_controls.h"
#include "app/editor/sheet_listeners.h"
#include "app/tests/editor_fixture.h"
#include "base/tests/run_tool.h"
#include "gui/div.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using testing::EditorTest;
using testing::EditorWindow;
using testing::jq;

settings::Preset preset(std::string name, std::uint8_t quality = 88) {
  settings::Preset p{.name = std::move(name)};
  p.options.quality = quality;
  return p;
}

class SheetPresetsTest : public EditorTest {
 protected:
  fs::path store_file() { return data() / "photo.json"; }
  void save(EditorWindow& w, settings::Preset added) {
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      save_new_export_preset(e, std::move(added), window, cx);
    });
  }
};

TEST_F(SheetPresetsTest, ASavedPresetTakesThePlaceOfItsNamesakeAtTheEnd) {
  EditorWindow w = open_in_edit("presets", 1);
  in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
    e.state.store.export_presets = {preset("Web"), preset("Paper"), preset("Mail")};
  });
  save(w, preset("Web", 60));
  save(w, preset("web", 50));  // names are compared byte for byte
  if (!base::testing::check_tool("jq")) GTEST_SKIP() << "jq is not available";
  EXPECT_EQ(jq("[.export_presets[] | .name]", store_file()), R"(["Paper","Mail","Web","web"])");
  EXPECT_EQ(jq(".export_presets[2].options.quality", store_file()), "60");

  // At 100 presets a new name is refused with the toast; a namesake still replaces.
  std::vector<settings::Preset> hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back(preset("P" + std::to_string(i)));
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    save_export_presets(e, hundred, window, cx);
  });
  save(w, preset("New"));
  EXPECT_EQ(toast_text(), "You have 100 export presets. Delete one to save another.");
  EXPECT_EQ(jq(".export_presets | length", store_file()), "100");
  save(w, preset("P0", 40));
  EXPECT_EQ(jq(".export_presets | length, .[99].name, .[99].options.quality", store_file()),
            "100\n\"P0\"\n40");
}

// The looks list's delete buttons, with the look's index, in a window of their own.
struct LooksList {
  gui::WeakEntity<Editor> editor;
  gui::AnyElement render(gui::Window&, gui::Context<LooksList>&) {
    auto list = gui::div().flex().gap(gui::px(8));
    for (std::size_t i = 0; i < 2; ++i) {
      list = std::move(list).child(gui::div()
                                       .id(gui::ElementId("delete-look-" + std::to_string(i)))
                                       .size(gui::px(20))
                                       .on_click(on_delete_look_click(editor, i)));
    }
    return list;
  }
};

TEST_F(SheetPresetsTest, TheDeleteButtonTakesThatLookOut) {
  EditorWindow w = open_in_edit("looks", 1);
  in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
    e.state.store.looks = {settings::UserLook{.name = "Warm"}, settings::UserLook{.name = "Cold"}};
  });
  auto list = kit.cx.open_window<LooksList>(gui::Size<>{200, 40}, [&](gui::Window&, gui::App& a) {
    return a.new_entity<LooksList>(
        [&](gui::Context<LooksList>&) { return LooksList{w.root().downgrade()}; });
  });
  kit.settle();
  ASSERT_TRUE(list.click("delete-look-0"));
  kit.settle();
  ASSERT_EQ(editor(w).state.store.looks.size(), 1u);
  EXPECT_EQ(editor(w).state.store.looks[0].name, "Cold");
  EXPECT_EQ(jq("[.looks[] | .name]", store_file()), R"(["Cold"])");

  // The look at 1 has gone since the list was drawn: nothing changes.
  ASSERT_TRUE(list.click("delete-look-1"));
  kit.settle();
  EXPECT_EQ(editor(w).state.store.looks.size(), 1u);
}

}  // namespace
}  // namespace photo_app::editor
