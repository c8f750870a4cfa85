// The detections' and the assistant's hand-backs on the real Editor in headless windows: the
// download question of a missing mask model with several Editors waiting, a red-eye result
// whose window closed, the select_photos adapter, and the auto_tone measurement outliving its
// window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/editor/assistant_tasks.h"
#include "app/editor/detect_tasks.h"
#include "app/editor/startup.h"
#include "app/tests/editor_fixture.h"
#include "app/tests/red_eye_painting.h"
#include "library/navigation.h"
#include "library/spots.h"
#include "shell/core/tests/ml_fixture.h"
#include "shell/ui/ml/downloads.h"
#include "ui/components/toast.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {
namespace {

using testing::EditorTest;
using testing::EditorWindow;
using Answer = std::shared_ptr<std::optional<library::ToolResult>>;

library::SharedToolReply recording_reply(const Answer& answer) {
  return std::make_shared<library::ToolReply>(
      [answer](library::ToolResult r) { *answer = std::move(r); });
}

void expect_cancelled(const Answer& answer) {
  ASSERT_TRUE(*answer);
  const auto* error = std::get_if<library::ToolError>(&**answer);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, library::ToolErrorCode::Cancelled);
  EXPECT_EQ(error->text, "The user closed it without finishing.");
}

class DetectTasksTest : public EditorTest {
 protected:
  // Made-up models as the application's model source: none installed.
  DetectTasksTest() { shell::ml::set_model_source({&models_.manifest, true}); }
  ~DetectTasksTest() override { shell::ml::set_model_source({}); }
  shell::testing::TestModels models_;
};

TEST_F(DetectTasksTest, DecliningTheDownloadTellsEveryWaitingEditorInItsOwnWindow) {
  EditorWindow first = open_in_edit("first", 1);
  EditorWindow second = open_in_edit("second", 1);
  EditorWindow third = open_in_edit("third", 1);
  for (EditorWindow* w : {&first, &second, &third}) {
    in_editor(*w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      start_ai_mask(e, settings::DetectedKind::People, window, cx);
    });
  }
  // One question, in the first Editor's window; the others only wait for its answer.
  ASSERT_EQ(first.state().prompts.size(), 1u);
  EXPECT_TRUE(second.state().prompts.empty());
  EXPECT_EQ(shell::ml::model_downloads_global(app()).waiters.at("people").size(), 3u);
  EXPECT_TRUE(shell::ml::model_downloads_global(app()).asking.contains("people"));

  (void)third.update([](Editor&, gui::Window& window, gui::Context<Editor>&) { window.close(); });
  kit.settle();
  first.state().prompts.front().answer.send(1);  // Cancel
  first.state().prompts.pop_front();
  kit.settle();

  // The waiters were called (declined: nothing to show) and taken off the list, the closed
  // window's skipped; nothing downloads and the question can be asked again.
  EXPECT_FALSE(toast_text());
  const shell::ml::ModelDownloads& downloads = shell::ml::model_downloads_global(app());
  EXPECT_FALSE(downloads.waiters.contains("people"));
  EXPECT_FALSE(downloads.asking.contains("people"));
  EXPECT_FALSE(downloads.jobs);
  in_editor(second, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    start_ai_mask(e, settings::DetectedKind::People, window, cx);
  });
  EXPECT_EQ(second.state().prompts.size(), 1u);
}

TEST_F(DetectTasksTest, AnInstalledModelRunsAndItsOutcomeReachesTheEditorOnlyInItsWindow) {
  // Files of the listed sizes stand for the models: the runtime cannot load, so the run fails
  // and the mask panel's "nothing found" follows.
  const std::filesystem::path folder = *shell::ml::shared_models_folder();
  for (const char* id : {"runtime", "people"}) models_.install(folder, id);
  for (const bool close : {false, true}) {
    EditorWindow w = open_in_edit("detect", 1);
    const gui::Entity<Editor> keep = w.root();
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      start_ai_mask(e, settings::DetectedKind::People, window, cx);
      EXPECT_TRUE(e.state.loaded_photo->detection_running);
      EXPECT_EQ(toast_text(), std::string(ui::texts::texts().library.looking));
      if (close) window.close();
    });
    kit.settle();
    ASSERT_TRUE(kit.cx.run_until(
        [&] { return close || !keep.read(app()).state.loaded_photo->detection_running; },
        std::chrono::seconds(20)));
    const library::LoadedPhoto& photo = *keep.read(app()).state.loaded_photo;
    EXPECT_TRUE(photo.settings.masks.empty());
    if (close) {
      // The result found no window: dropped, so the flag of the run it ended stays.
      EXPECT_TRUE(photo.detection_running);
    } else {
      EXPECT_EQ(toast_text(), std::string(ui::texts::texts().library.no_people));
      EXPECT_TRUE(w.state().prompts.empty()) << "a ready model asks nothing";
    }
  }
}

TEST_F(DetectTasksTest, ARedEyeSearchWhoseWindowClosedWritesNothing) {
  // A photo with two red eyes, which a search in an open window fixes.
  testing::Painting eyes(600, 400);
  eyes.disc(270, 180, 9);
  eyes.disc(330, 180, 9);
  const std::filesystem::path library = make_library_of(
      "eyes", {.name = "eyes.jpg", .width = 600, .height = 400, .write_file = false});
  ASSERT_TRUE(eyes.write_jpeg(made_.back()->folder.path() / "photos/eyes.jpg"));
  write_store_library(library);
  EditorWindow w = open_editor();
  open_first_in_edit(w);
  ASSERT_TRUE(kit.cx.run_until([&] { return !editor(w).state.loaded_photo->loading; },
                               std::chrono::seconds(20)));
  ASSERT_TRUE(editor(w).state.loaded_photo->source_image);
  const gui::Entity<Editor> keep = w.root();  // the Editor outlives its window
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::find_red_eyes(s, h);
    });
    ASSERT_TRUE(e.state.loaded_photo->detection_running);
    window.close();
  });
  // The search ends and its result finds no window.
  (void)kit.cx.run_until([] { return false; }, std::chrono::seconds(1));
  const library::EditorState& s = keep.read(app()).state;
  ASSERT_TRUE(s.loaded_photo);
  EXPECT_TRUE(s.loaded_photo->settings.spots.empty());
  EXPECT_TRUE(s.library->undo_stack.empty());
}

TEST_F(DetectTasksTest, TheAssistantsSelectionRunsInTheWindowOrIsAnsweredCancelled) {
  EditorWindow w = open_in_edit("detect", 3);
  std::vector<std::int64_t> ids;
  for (const catalog::PhotoRow& row : editor(w).state.library->photos) ids.push_back(row.id);

  const Answer answer = std::make_shared<std::optional<library::ToolResult>>();
  ASSERT_TRUE(ai_select_on_editor(w.root().downgrade(), app().to_async(),
                                  {{ids[2], ids[2] + 1000, ids[1]}, recording_reply(answer)}));
  kit.settle();
  EXPECT_EQ(editor(w).state.library->selection, (std::vector<std::int64_t>{ids[2], ids[1]}));
  ASSERT_TRUE(*answer);
  EXPECT_EQ(std::get<library::ToolOutput>(**answer).text, "Selected.");

  const gui::Entity<Editor> keep = w.root();
  (void)w.update([](Editor&, gui::Window& window, gui::Context<Editor>&) { window.close(); });
  kit.settle();
  const Answer late = std::make_shared<std::optional<library::ToolResult>>();
  EXPECT_FALSE(
      ai_select_on_editor(keep.downgrade(), app().to_async(), {{ids[0]}, recording_reply(late)}));
  expect_cancelled(late);
  EXPECT_EQ(keep.read(app()).state.library->selection, (std::vector<std::int64_t>{ids[2], ids[1]}));
}

TEST_F(DetectTasksTest, ClosingTheWindowDuringAnAutoToneMeasurementAnswersCancelled) {
  struct Case {
    bool close;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    EditorWindow w = open_editor();
    const Answer answer = std::make_shared<std::optional<library::ToolResult>>();
    auto seconds = std::make_shared<int>(0);
    ai_tool_task(
        w.root().downgrade(), app(), recording_reply(answer), [] { return 42; },
        [seconds](Editor&, int measured, library::SharedToolReply reply, gui::Context<Editor>&) {
          EXPECT_EQ(measured, 42);
          ++*seconds;
          library::send_tool_reply(*reply, library::ToolOutput{"done"});
        });
    if (c.close) {
      (void)w.update([](Editor&, gui::Window& window, gui::Context<Editor>&) { window.close(); });
    }
    kit.settle();
    if (c.close) {
      EXPECT_EQ(*seconds, 0);
      expect_cancelled(answer);
    } else {
      EXPECT_EQ(*seconds, 1);
      ASSERT_TRUE(*answer);
      EXPECT_EQ(std::get<library::ToolOutput>(**answer).text, "done");
      (void)w.update([](Editor&, gui::Window& window, gui::Context<Editor>&) { window.close(); });
      kit.settle();
    }
  }
}

}  // namespace
}  // namespace photo_app::editor
