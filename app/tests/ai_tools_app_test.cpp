// The assistant tools with the real Editor in its window: each tool's step reaches the Editor
// through its adapter, export_photos asks for its folder and writes there, a window closed
// before a hop answers "cancelled", and select_photos changes what the window shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/tools/runner.h"
#include "app/editor/ai_tool_context.h"
#include "app/editor/job_tasks.h"
#include "app/editor/startup.h"
#include "app/tests/editor_fixture.h"
#include "base/json/parse.h"
#include "catalog/photos.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::EditorTest;
using testing::EditorWindow;

// Drives a tool call in the two halves the application has: call() parses and starts it, approve()
// applies the change it proposed. Answers of approved changes gather in `answers`; a tool that
// needs no approval returns its output from call() and adds nothing there.
class AiToolsAppTest : public EditorTest {
 protected:
  std::vector<ai::ToolResult> answers;
  // Made before any test opens its window, and still used after one is closed, so it has to find
  // the window at the time of each call.
  AppToolContext context{app()};

  ai::ToolRun call(std::string_view tool, std::string_view args) {
    auto value = base::json::parse(args);
    // Bad JSON is recorded as a failure, and the call goes on with a default value instead of
    // reading an empty result.
    EXPECT_TRUE(value) << args;
    return ai::run_call(
        ai::ToolCall{value ? std::move(*value) : base::json::Value(), ai::find_tool(tool)},
        context);
  }
  // Approves the pending change at once and waits for what it started.
  void approve(ai::ToolRun run) {
    // A run holds a pending change, an output or an error. Only the first can be approved; for an
    // error the failure prints its message, for an output just "answered".
    auto* change = std::get_if<ai::PendingChange>(&run);
    ASSERT_NE(change, nullptr) << (std::holds_alternative<ai::ToolError>(run)
                                       ? std::get<ai::ToolError>(run).message
                                       : "answered");
    change->apply(
        ai::make_tool_reply([this](ai::ToolResult r) { answers.push_back(std::move(r)); }),
        context);
    // One settle is enough for the short changes. Tests of slower tools wait further on `answers`
    // themselves.
    kit.settle();
  }
  // Gives success and error texts alike, so a failed comparison shows the tool's own error
  // message.
  std::string last_text() {
    if (answers.empty()) return "no answer";
    const ai::ToolResult& r = answers.back();
    return r ? r->text : r.error().message;
  }
  // Ids in the order of the window's photo list, which is what the tests' ids[0] to ids[2] refer
  // to.
  std::vector<std::int64_t> listed(EditorWindow& w) {
    std::vector<std::int64_t> ids;
    for (const auto& row : editor(w).state.library->photos) ids.push_back(row.id);
    return ids;
  }
};

TEST_F(AiToolsAppTest, EachStepArrivesThroughItsAdapter) {
  EditorWindow w = open_in_edit("Trip", 3);
  const std::vector<std::int64_t> ids = listed(w);
  // The adjust and crop steps use the loaded photo, because its settings can be read straight from
  // the Editor's state.
  const std::int64_t loaded = editor(w).state.loaded_photo->photo_id;

  ai::ToolRun status = call("app_status", "{}");
  ASSERT_TRUE(std::holds_alternative<ai::ToolOutput>(status));
  EXPECT_EQ(std::get<ai::ToolOutput>(status).text,
            "Library \"Trip\" with 3 photos; 3 shown, 1 selected, in edit.");

  // In the format string doubled braces stand for single ones. With id 7 the arguments become
  // {"ids":[7],"rating":4,"add_keywords":["sea"]}.
  approve(call("tag_photos",
               fmt::format(R"({{"ids":[{}],"rating":4,"add_keywords":["sea"]}})", ids[1])));
  EXPECT_EQ(last_text(), "Changed 1 photo(s).");
  // The photo list shows the new stars at once.
  for (const auto& row : editor(w).state.library->photos) {
    if (row.id == ids[1]) {
      EXPECT_EQ(row.rating, 4);
    }
  }

  approve(call("adjust", fmt::format(R"({{"ids":[{}],"mode":"set","exposure":1.5}})", loaded)));
  EXPECT_EQ(last_text(), "Changed 1 photo(s).");
  // Exact comparison works here because 1.5 has an exact binary form; a value such as 0.1 would
  // need care with float against double.
  EXPECT_EQ(editor(w).state.loaded_photo->settings.exposure, 1.5f);

  approve(call("crop_straighten", fmt::format(R"({{"id":{},"angle":2}})", loaded)));
  EXPECT_EQ(last_text(), "Changed 1 photo(s).");
  approve(call("apply_look", fmt::format(R"({{"ids":[{}],"look":"sepia"}})", ids[2])));
  EXPECT_EQ(last_text(), "Changed 1 photo(s).");
  EXPECT_EQ(editor(w).state.library->undo_stack.back().label, "Look: Sepia (AI)");

  approve(call("auto_tone", fmt::format(R"({{"ids":[{}]}})", ids[2])));
  // Auto tone may need more than one settle. Four answers came before it, so the loop runs until
  // the fifth, at most 50 more times. The count is needed because the look's answer has the same
  // text and would pass the next check by itself.
  for (int i = 0; i < 50 && answers.size() < 5; ++i) kit.settle();
  EXPECT_EQ(last_text(), "Changed 1 photo(s).");
  EXPECT_EQ(editor(w).state.library->undo_stack.back().label, "Auto (AI)");
  // One undo step for each approved change: tags, adjust, crop, look and auto tone. A tool that
  // recorded two steps, or none, would show here.
  EXPECT_EQ(editor(w).state.library->undo_stack.size(), 5u);
}

TEST_F(AiToolsAppTest, ExportPhotosAsksForAFolderAndAnswersWithWhatItWrote) {
  EditorWindow w = open_in_edit("Trip", 3);
  const std::vector<std::int64_t> ids = listed(w);
  const fs::path out = home() / "exports";
  fs::create_directories(out);

  approve(
      call("export_photos", fmt::format(R"({{"ids":[{},{}],"format":"png"}})", ids[0], ids[2])));
  // A reference to the platform's own queue, so the second export's prompt shows up in it too.
  // Each prompt is popped once answered, which keeps the later size check at 1.
  auto& asked = kit.cx.platform().pending_path_prompts();
  ASSERT_EQ(asked.size(), 1u) << "the folder is the user's choice";
  EXPECT_EQ(asked.front().options.prompt, "Choose…");
  EXPECT_TRUE(asked.front().options.directories);
  EXPECT_FALSE(asked.front().options.files);
  EXPECT_TRUE(answers.empty()) << "no answer before the folder is chosen";
  asked.front().answer.send(gui::PathPrompt{.kind = gui::PathPrompt::Kind::Chosen, .paths = {out}});
  asked.pop_front();
  // Choosing the folder only lets the export begin; the files and the answer come later, hence the
  // wait of up to 20 seconds.
  ASSERT_TRUE(kit.cx.run_until([&] { return !answers.empty(); }, 20s));

  EXPECT_EQ(last_text(), fmt::format("Exported 2 photo(s) to {}.", out.string()));
  std::vector<std::string> written;
  for (const fs::directory_entry& f : fs::directory_iterator(out)) {
    written.push_back(f.path().extension().string());
    EXPECT_GT(f.file_size(), 0u) << f.path();
  }
  // The order of a directory listing is unspecified, which does no harm here as both entries are
  // equal.
  EXPECT_EQ(written, (std::vector<std::string>{".png", ".png"}));
  EXPECT_TRUE(editor(w).state.library->undo_stack.empty()) << "an export is no edit";

  // A cancelled chooser answers that no folder was chosen, and writes nothing.
  approve(call("export_photos", fmt::format(R"({{"ids":[{}]}})", ids[1])));
  ASSERT_EQ(asked.size(), 1u);
  asked.front().answer.send(gui::PathPrompt{.kind = gui::PathPrompt::Kind::Cancelled});
  asked.pop_front();
  kit.settle();
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_FALSE(answers.back());
  EXPECT_EQ(answers.back().error().message, kNoExportFolder);
  // Still the two files of the first export.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
}

TEST_F(AiToolsAppTest, SelectPhotosChangesWhatTheWindowShows) {
  write_store_library(make_library("Trip", 3));
  EditorWindow w = open_editor();
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
  });
  const std::vector<std::int64_t> ids = listed(w);
  ASSERT_EQ(ids.size(), 3u);
  // Taken before the call, so that a higher count afterwards proves the window was drawn again.
  const std::uint64_t frames = w.frame_count();
  // The third photo is named twice on purpose. The selection keeps the first place of each id, so
  // [2, 0, 2] becomes [2, 0], and the first id becomes the current photo.
  ai::ToolRun run =
      call("select_photos", fmt::format(R"({{"ids":[{},{},{}]}})", ids[2], ids[0], ids[2]));
  // Selecting changes no photo, so the output comes at once, with no pending change to approve.
  ASSERT_TRUE(std::holds_alternative<ai::ToolOutput>(run));
  EXPECT_EQ(std::get<ai::ToolOutput>(run).text, "Selected.");
  EXPECT_EQ(editor(w).state.library->selection, (std::vector<std::int64_t>{ids[2], ids[0]}));
  EXPECT_EQ(editor(w).state.library->current, ids[2]);
  kit.settle();
  EXPECT_GT(w.frame_count(), frames);
}

// Closes the window between the proposal and its approval: the change was valid when proposed, but
// has nowhere to go when applied.
TEST_F(AiToolsAppTest, AWindowClosedBeforeTheHopAnswersCancelled) {
  EditorWindow w = open_in_edit("Trip", 1);
  // The id and the folder are copied out now, since the Editor cannot be asked once its window is
  // closed.
  const std::int64_t id = editor(w).state.loaded_photo->photo_id;
  const std::filesystem::path folder = editor(w).state.library->catalog.folder();
  ai::ToolRun run = call("tag_photos", fmt::format(R"({{"ids":[{}],"rating":5}})", id));
  ASSERT_TRUE(std::holds_alternative<ai::PendingChange>(run));
  (void)w.update([](Editor&, gui::Window& window, gui::Context<Editor>&) { window.close(); });
  // Lets the close finish before the approval; otherwise the change might still find the window.
  kit.settle();
  approve(std::move(run));
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_FALSE(answers[0]);
  EXPECT_EQ(answers[0].error().code, ai::ToolErrorCode::Cancelled);
  EXPECT_EQ(answers[0].error().message, "The user closed it without finishing.");
  // And nothing was written.
  auto catalog = catalog::open_or_create_catalog(folder, {});
  // The catalogue is opened afresh from its folder, so the rating read is the stored one: 0, not
  // the proposed 5.
  ASSERT_TRUE(catalog);
  auto edits = catalog::load_photo(*catalog, id);
  ASSERT_TRUE(edits);
  EXPECT_EQ(edits->rating, 0);
  // With the window gone every tool is refused.
  ai::ToolRun after = call("app_status", "{}");
  ASSERT_TRUE(std::holds_alternative<ai::ToolError>(after));
  EXPECT_EQ(std::get<ai::ToolError>(after).message, "The app's window is not open.");
}

}  // namespace
}  // namespace photo_app::editor
