// The title bar's workspace switch and help entry in the main window, and the preferences
// sheet's Library buttons in a window of their own with the sheet's ids, through clicks.
#include "app/editor/title_listeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/editor_fixture.h"
#include "gui/div.h"
#include "ui/components/button.h"

namespace photo_app::editor {
namespace {

using testing::EditorTest;
using testing::EditorWindow;

// The Library tab's four buttons, as the preferences sheet lays them out.
struct LibraryTab {
  gui::AnyElement render(gui::Window&, gui::Context<LibraryTab>&) {
    const auto button = [](const char* id, ui::WindowAction action) {
      return ui::components::button::Button{
          .id = gui::ElementId(id), .label = gui::SharedString(id), .on_click = std::move(action)}
          .into_element();
    };
    return gui::div()
        .flex()
        .gap(gui::px(8))
        .child(button("lib-open", on_pref_open_library()))
        .child(button("lib-new", on_pref_new_library()))
        .child(button("lib-backup", on_pref_backup_library()))
        .child(button("lib-check", on_pref_check_library()));
  }
};

class TitleListenersTest : public EditorTest {
 protected:
  EditorWindow open_with_library() {
    write_store_library(make_library("Titles", 2));
    EditorWindow w = open_editor();
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    });
    EXPECT_TRUE(editor(w).state.library);
    return w;
  }
  gui::TestWindow<LibraryTab> open_library_tab() {
    return kit.cx.open_window<LibraryTab>(gui::Size<>{600, 200}, [](gui::Window&, gui::App& a) {
      return a.new_entity<LibraryTab>([](gui::Context<LibraryTab>&) { return LibraryTab{}; });
    });
  }
  template <class W>
  std::optional<std::string> click_for_toast(W& w, const char* id) {
    ui::components::toast::dismiss_toast(app());
    EXPECT_TRUE(w.click(id)) << id;
    kit.settle();
    return toast_text();
  }
};

TEST_F(TitleListenersTest, TheWorkspaceSegmentsChooseTheModesInOrder) {
  EditorWindow w = open_with_library();
  w.draw();
  const std::vector<library::Mode> modes{library::Mode::Slideshow, library::Mode::Map,
                                         library::Mode::Edit, library::Mode::Library};
  for (std::size_t i : {3u, 2u, 1u, 0u}) {
    ASSERT_TRUE(w.click("workspace/" + std::to_string(i))) << i;
    kit.settle();
    EXPECT_EQ(editor(w).state.mode, modes[3 - i]) << i;
  }
}

// The help button and the overflow menu's help entry flip the same flag: one of each leaves
// the help panel as it was.
TEST_F(TitleListenersTest, TheHelpEntryAndTheHelpButtonCancelOut) {
  EditorWindow w = open_with_library();
  w.draw();
  ASSERT_TRUE(w.click("help"));
  kit.settle();
  ASSERT_TRUE(editor(w).help_open);
  w.draw();
  EXPECT_TRUE(w.find("learn-column"));

  // A narrow window moves the help button into the title bar's overflow menu.
  w.resize({900, 800});
  kit.settle();
  w.draw();
  ASSERT_FALSE(w.find("title-bar-trailing-group/help"));
  ASSERT_TRUE(w.click("title-bar-trailing-more-button"));
  kit.settle();
  w.draw();
  ASSERT_TRUE(w.click("help-menu"));
  kit.settle();
  EXPECT_FALSE(editor(w).help_open);
  w.draw();
  EXPECT_FALSE(w.find("learn-column"));
  EXPECT_FALSE(w.find("help-menu"));  // the menu closed first
}

TEST_F(TitleListenersTest, CheckAndBackupToastWhatTheyFoundAndNothingOnceTheWindowIsGone) {
  std::optional<EditorWindow> main;
  main.emplace(open_editor());
  auto tab = open_library_tab();
  kit.settle();
  EXPECT_EQ(click_for_toast(tab, "lib-check"), "No library is open.");
  EXPECT_EQ(click_for_toast(tab, "lib-backup"), "No library is open.");
  main->window().close();
  kit.settle();

  main.emplace(open_with_library());
  EXPECT_EQ(click_for_toast(tab, "lib-check"), "The library is in good order.");
  EXPECT_EQ(click_for_toast(tab, "lib-backup"), "The library was backed up.");
  const auto backups = editor(*main).state.library->catalog.folder() / "backups";
  EXPECT_FALSE(std::filesystem::is_empty(backups));

  // The two folder buttons ask for a folder: an existing library, then a new one.
  auto& prompts = kit.cx.platform().pending_path_prompts();
  prompts.clear();
  for (const char* id : {"lib-open", "lib-new"}) {
    ASSERT_TRUE(tab.click(id)) << id;
    kit.settle();
  }
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].options.prompt, "Open another library");
  EXPECT_TRUE(prompts[0].options.directories);
  EXPECT_EQ(prompts[1].options.prompt, "Start a new library");
  prompts.clear();

  // The main window closed: no button does anything.
  main->window().close();
  kit.settle();
  ASSERT_FALSE(main_editor(app()));
  for (const char* id : {"lib-check", "lib-backup"}) EXPECT_FALSE(click_for_toast(tab, id)) << id;
  for (const char* id : {"lib-open", "lib-new"}) {
    ASSERT_TRUE(tab.click(id));
    kit.settle();
  }
  EXPECT_TRUE(prompts.empty());
}

}  // namespace
}  // namespace photo_app::editor
