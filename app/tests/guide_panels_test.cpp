// The guided tasks picked as the start screen's task list runs them, on the main window's
// Editor; the guide card in a photo area of its own (a window that renders the overlay the way
// the library view places it); the help panel in the main window.
#include "app/editor/guide_panels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/document_host.h"
#include "app/tests/editor_fixture.h"
#include "gui/div.h"
#include "library/navigation.h"
#include "shell/ui/learn.h"
#include "shell/ui/learn/learn_panel.h"
#include "shell/ui/preferences.h"
#include "ui/components/tour.h"
#include "ui/theme/palette.h"

namespace photo_app {
namespace {

using editor::Editor;
using editor::testing::EditorTest;
using editor::testing::EditorWindow;

// A photo area that shows the guide card over it, as the library view does.
struct PhotoArea {
  // Asks for the card on each render, so the area follows the running guide without state of its
  // own; with no card to show the area stays plain.
  gui::AnyElement render(gui::Window&, gui::Context<PhotoArea>& cx) {
    auto area = gui::div()
                    .id("photos-area")
                    .relative()
                    .size_full()
                    .bg(ui::theme::accent_palette(cx).canvas);
    if (auto card = editor::guide_overlay(cx)) area = std::move(area).child(std::move(*card));
    return area;
  }
};

class GuidePanelsTest : public EditorTest {
 protected:
  // Null both before a run was ever set and after it ended. The pointer leads into the app's
  // global, so the tests call run() anew after an action instead of keeping it.
  const shell::learn::GuideRun* run() {
    const auto* global = app().try_global<shell::learn::GuideRunGlobal>();
    return global && global->run ? &*global->run : nullptr;
  }
  EditorWindow open_with_photos(int photos) {
    write_store_library(make_library("Guided", photos));
    EditorWindow w = open_editor();
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      // The first photo is made current because the editing tasks work on the current one; with
      // zero photos there is nothing to index.
      if (!e.state.library->photos.empty())
        e.state.library->current = e.state.library->photos[0].id;
    });
    EXPECT_TRUE(editor(w).state.library);
    return w;
  }
  // Works with the main editor's window as well as the bare photo area, since it needs nothing but
  // handle(). The index is a position in start_tasks(), used unchecked: 0 asks for photos, 3
  // straightens, 5 is instagram and 6 is best. Reordering that list changes what the numbers in
  // these tests mean.
  template <class W>
  void pick(std::size_t index, W& w) {
    (void)gui::AnyWindowHandle(w.handle()).update(app(), [&](gui::Window& window, gui::App& a) {
      start_tasks()[index].action(window, a);
    });
    kit.settle();
  }
  // The guide run is app-wide state, so this separate 800 by 600 window shows a guide started from
  // the main window.
  gui::TestWindow<PhotoArea> open_area() {
    auto area = kit.cx.open_window<PhotoArea>(gui::Size<>{800, 600}, [](gui::Window&, gui::App& a) {
      return a.new_entity<PhotoArea>([](gui::Context<PhotoArea>&) { return PhotoArea{}; });
    });
    kit.settle();
    return area;
  }
  std::size_t prompts() { return kit.cx.platform().pending_path_prompts().size(); }
};

TEST_F(GuidePanelsTest, InstagramOpensThePhotoInEditWithTheCropAtFourByFiveAndOpenDone) {
  EditorWindow w = open_with_photos(2);
  pick(5, w);
  const Editor& e = editor(w);
  EXPECT_EQ(e.state.mode, library::Mode::Edit);
  EXPECT_EQ(e.state.tool, library::EditTool::Crop);
  ASSERT_TRUE(e.state.loaded_photo);
  // Four by five is 4 / 5 = 0.8 as width over height; the exact comparison expects the same float,
  // not one near it.
  EXPECT_EQ(e.state.loaded_photo->crop_aspect, 0.8f);
  ASSERT_EQ(e.state.library->undo_stack.size(), 1u);
  EXPECT_EQ(e.state.library->undo_stack.back().label, "Crop");
  ASSERT_TRUE(run());
  EXPECT_EQ(run()->id, "instagram");
  EXPECT_EQ(run()->done, std::unordered_set<std::string>{"open"});
  EXPECT_EQ(prompts(), 0u);

  // Best shots from Edit: back to the grid with nothing loaded; the new guide starts empty.
  pick(6, w);
  EXPECT_EQ(e.state.mode, library::Mode::Library);
  EXPECT_EQ(e.state.view, library::LibraryView::Grid);
  EXPECT_FALSE(e.state.loaded_photo);
  EXPECT_EQ(run()->id, "best");
  EXPECT_TRUE(run()->done.empty());
}

// The editing tasks open the current photo in Edit and tick "open"; only straighten adds the
// crop tool, and none of them changes the photo.
TEST_F(GuidePanelsTest, TheEditingTasksOpenThePhotoWithTheirToolAndTickOpen) {
  struct Case {
    std::size_t task;
    library::EditTool tool;
  };
  EditorWindow w = open_with_photos(2);
  for (const Case& c : {Case{1, library::EditTool::None}, Case{2, library::EditTool::None},
                        Case{3, library::EditTool::Crop}, Case{4, library::EditTool::None}}) {
    SCOPED_TRACE(::testing::Message() << "task " << c.task);
    // Going through the grid unloads the photo of the previous case, so that the loaded photo and
    // the ticked step seen below come from this task.
    pick(6, w);  // from the grid each time
    pick(c.task, w);
    const Editor& e = editor(w);
    EXPECT_EQ(e.state.mode, library::Mode::Edit);
    EXPECT_EQ(e.state.tool, c.tool);
    ASSERT_TRUE(e.state.loaded_photo);
    EXPECT_FALSE(e.state.loaded_photo->crop_aspect);
    // One window serves the four cases and the test does not clear its undo stack, so an edit made
    // by an earlier task would still show here.
    EXPECT_TRUE(e.state.library->undo_stack.empty());
    ASSERT_TRUE(run());
    EXPECT_EQ(run()->done, std::unordered_set<std::string>{"open"});
    EXPECT_EQ(prompts(), 0u);
  }
}

// Import asks for photos even in a library that has some; with no photos every task only asks.
TEST_F(GuidePanelsTest, ImportAndAnEmptyLibraryOnlyAskForPhotos) {
  struct Case {
    int photos;
    std::size_t task;
  };
  for (const Case& c : {Case{2, 0}, Case{0, 1}, Case{0, 5}, Case{0, 6}}) {
    SCOPED_TRACE(::testing::Message() << c.photos << " photos, task " << c.task);
    EditorWindow w = open_with_photos(c.photos);
    // The platform is shared by the rounds, so prompts left from opening the editor or from an
    // earlier round would spoil the count of one.
    kit.cx.platform().pending_path_prompts().clear();
    pick(c.task, w);
    EXPECT_EQ(prompts(), 1u);
    EXPECT_EQ(editor(w).state.mode, library::Mode::Library);
    EXPECT_EQ(editor(w).state.tool, library::EditTool::None);
    // The window is closed so that the next round starts from a new Editor with its own library.
    w.window().close();
    kit.settle();
  }
}

// No photo is current: Edit falls back to the grid, so "open" stays unticked and no tool opens.
TEST_F(GuidePanelsTest, WithoutACurrentPhotoNothingIsOpenedOrTicked) {
  EditorWindow w = open_with_photos(2);
  // Undoes the choice open_with_photos made, leaving a library with two photos and none current.
  // Unlike with an empty library, the guide itself still starts.
  in_editor(
      w, [](Editor& e, gui::Window&, gui::Context<Editor>&) { e.state.library->current.reset(); });
  pick(5, w);
  EXPECT_EQ(editor(w).state.mode, library::Mode::Library);
  EXPECT_EQ(editor(w).state.tool, library::EditTool::None);
  EXPECT_TRUE(editor(w).state.library->undo_stack.empty());
  ASSERT_TRUE(run());
  EXPECT_TRUE(run()->done.empty());
}

TEST_F(GuidePanelsTest, WithGuidesOffTheWindowIsPreparedWithoutACard) {
  EditorWindow w = open_with_photos(1);
  auto area = open_area();
  shell::update_preferences(app(), [](shell::ShellPreferences& p) { p.show_guides = false; });
  pick(3, w);
  EXPECT_EQ(editor(w).state.mode, library::Mode::Edit);
  EXPECT_EQ(editor(w).state.tool, library::EditTool::Crop);
  EXPECT_FALSE(run());
  area.draw();
  EXPECT_FALSE(area.find("guide"));
}

TEST_F(GuidePanelsTest, TheCardListsTheStepsAndClosingItKeepsTheTool) {
  EditorWindow w = open_with_photos(1);
  auto area = open_area();
  pick(3, w);
  area.draw();
  const auto card = area.find("guide");
  ASSERT_TRUE(card);
  // The area fills the window from 0,0, so the card's margin of 16 is its position too.
  EXPECT_EQ(card->bounds.origin, (gui::Point<gui::Pixels>{16, 16}));
  EXPECT_NE(card->text.find("Straighten and crop"), std::string::npos);
  EXPECT_NE(card->text.find("Drag the frame to crop"), std::string::npos);
  // The tour can point at it.
  const auto target = ui::components::tour::tour_target_bounds(app(), area.window(), "guide");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->origin, card->bounds.origin);
  EXPECT_FALSE(area.find("guide-done"));
  // The card's surface over the photo area's backdrop (ZV_GUIDE_SHOT keeps the picture).
  if (const char* keep = std::getenv("ZV_GUIDE_SHOT")) (void)area.save_png(keep);
  const gui::RenderImage shot = area.screenshot();
  const auto expect_colour = [&](int x, int y, gui::Hsla colour) {
    // Four bytes a pixel, row by row: in a shot 800 pixels wide, 160,22 starts at byte (22 * 800 +
    // 160) * 4 = 71040. The bytes run blue, green, red, hence red at +2. The tolerance of 2 leaves
    // room for rounding.
    const std::size_t at = (std::size_t(y) * shot.width + std::size_t(x)) * 4;
    const gui::Rgba c = colour.to_rgba();
    EXPECT_NEAR(shot.bgra[at + 2], c.r * 255, 2) << x << "," << y;
    EXPECT_NEAR(shot.bgra[at + 1], c.g * 255, 2) << x << "," << y;
    EXPECT_NEAR(shot.bgra[at + 0], c.b * 255, 2) << x << "," << y;
  };
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(app());
  // 160,22 lies 6 pixels below the card's top edge. 500,400 is well away from the card, and 700,30
  // is level with it but to the right, which shows that it does not stretch across the area.
  expect_colour(160, 22, palette.surface);
  expect_colour(500, 400, palette.canvas);
  expect_colour(700, 30, palette.canvas);

  ASSERT_TRUE(area.click("guide/close"));
  kit.settle();
  EXPECT_FALSE(run());
  area.draw();
  EXPECT_FALSE(area.find("guide"));
  EXPECT_EQ(editor(w).state.tool, library::EditTool::Crop);
  EXPECT_EQ(editor(w).state.mode, library::Mode::Edit);
}

TEST_F(GuidePanelsTest, AGuideWithoutStepsShowsDoneWhichEndsIt) {
  auto area = open_area();
  shell::learn::set_guide_run(app(),
                              shell::learn::GuideRun{.id = "empty", .title = "Nothing to do"});
  // The global was changed outside a window update, so the windows are told to draw again.
  app().refresh_windows();
  kit.settle();
  area.draw();
  ASSERT_TRUE(area.find("guide"));
  EXPECT_NE(area.find("guide")->text.find("Nothing to do"), std::string::npos);
  ASSERT_TRUE(area.click("guide-done"));
  kit.settle();
  EXPECT_FALSE(run());
}

// With no main window only the guide starts.
TEST_F(GuidePanelsTest, WithTheMainWindowGoneOnlyTheGuideIsSet) {
  auto area = open_area();
  ASSERT_FALSE(editor::main_editor(app()));
  // The task is started from the area's window because there is no main one. With no Editor to
  // work on, it sets the guide and asks for no photos.
  pick(5, area);
  ASSERT_TRUE(run());
  EXPECT_EQ(run()->id, "instagram");
  EXPECT_EQ(prompts(), 0u);
  area.draw();
  EXPECT_TRUE(area.find("guide"));
}

TEST_F(GuidePanelsTest, HelpOpenedAgainShowsTheSameGuidesPanelInTheStateItWasLeft) {
  EditorWindow w = open_with_photos(1);
  ASSERT_TRUE(w.click("help"));
  kit.settle();
  w.draw();
  const auto column = w.find("learn-column");
  ASSERT_TRUE(column);
  EXPECT_EQ(column->bounds.size.width, 360.0f);
  EXPECT_TRUE(w.find("learn-column/learn-panel"));
  const gui::Entity<shell::learn::LearnPanel> panel = editor(w).learn_panel;
  (void)panel.update(app(),
                     [](shell::learn::LearnPanel& p, gui::Context<shell::learn::LearnPanel>&) {
                       // A mark that a newly built panel would not have: if it is still there
                       // after closing and opening, the same panel came back with its state.
                       p.open_guide_id = "crop";
                     });

  ASSERT_TRUE(w.click("help"));
  kit.settle();
  w.draw();
  EXPECT_FALSE(w.find("learn-column"));
  ASSERT_TRUE(w.click("help"));
  kit.settle();
  w.draw();
  EXPECT_TRUE(w.find("learn-column/learn-panel"));
  EXPECT_EQ(editor(w).learn_panel.id(), panel.id());
  EXPECT_EQ(editor(w).learn_panel.read(app()).open_guide_id, "crop");
}

}  // namespace
}  // namespace photo_app
