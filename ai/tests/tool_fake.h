// The tool runner's harness: a library fixture (an Editor with a FakeHost and an open library)
// with a fake application context whose hops run at once, wait until released, or are
// dropped as a closed window drops them; and a reply that records its answers.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/tests/json_text.h"
#include "ai/tools/runner.h"
#include "library/export.h"
#include "library/testing/fixtures.h"

namespace photo_app::ai::testing {

namespace lt = library::testing;

class FakeToolContext final : public ToolContext {
 public:
  explicit FakeToolContext(lt::LibraryFixture& fixture) : f_(fixture) {}

  enum class Hops : std::uint8_t { Run, Hold, Drop };
  bool window_open = true;
  Hops hops = Hops::Run;
  bool heic = true;
  std::deque<EditorStep> held;
  std::vector<std::vector<std::int64_t>> selections;
  std::vector<std::string> folder_prompts;
  std::vector<settings::Options> exports;  // the options of each export asking for its folder

  // Runs the held steps, in order (dropped when the window closed meanwhile).
  void release_held() {
    while (!held.empty()) {
      EditorStep step = std::move(held.front());
      held.pop_front();
      if (window_open) step(f_.editor, f_.host, *this);
    }
  }

  std::optional<EditorAccess> find_editor() override {
    if (!window_open) return std::nullopt;
    return EditorAccess{f_.editor, f_.host};
  }
  void run_editor_step(EditorStep step) override {
    if (!window_open || hops == Hops::Drop) return;
    if (hops == Hops::Hold) {
      held.push_back(std::move(step));
      return;
    }
    step(f_.editor, f_.host, *this);
  }
  bool select_on_editor(std::span<const std::int64_t> ids) override {
    if (!window_open) return false;
    selections.emplace_back(ids.begin(), ids.end());
    return true;
  }
  void tool_task(library::SharedToolReply reply, MeasureWork measure,
                 MeasuredStep second) override {
    f_.host.run_in_background([reply = std::move(reply), measure = std::move(measure),
                               second = std::move(second)]() mutable -> library::EditorUpdate {
      MeasuredTones tones = measure();
      return [reply = std::move(reply), tones = std::move(tones), second = std::move(second)](
                 library::EditorState& s, library::LibraryHost& h) mutable {
        second(s, h, std::move(tones), std::move(reply));
      };
    });
  }
  void export_to_chosen_folder(std::string prompt, FolderExport request) override {
    folder_prompts.push_back(prompt);
    exports.push_back(request.options);
    f_.host.prompt_for_paths(
        library::PathPrompt{.prompt = std::move(prompt), .files = false, .folders = true},
        [request = std::move(request)](
            library::EditorState& s, library::LibraryHost& h,
            std::optional<std::vector<std::filesystem::path>> paths) mutable {
          if (!paths || paths->empty()) {
            request.reply->send(
                library::ToolError{library::ToolErrorCode::Failed,
                                   "The user did not choose a folder; nothing was exported."});
            return;
          }
          request.options.folder = paths->front();
          library::start_export(s, h, request.ids, request.options, std::move(request.reply));
        });
  }
  bool heic_writable() override { return heic; }

 private:
  lt::LibraryFixture& f_;
};

// Answers in the order they came.
struct Answers {
  std::vector<ToolResult> got;
  library::SharedToolReply reply() {
    return make_tool_reply([this](ToolResult r) { got.push_back(std::move(r)); });
  }
  // The only answer's text (output text or error message); fails the test otherwise.
  std::string text() const {
    EXPECT_EQ(got.size(), 1u);
    if (got.size() != 1) return "";
    return got[0] ? got[0]->text : got[0].error().message;
  }
};

struct ToolFixture : lt::LibraryFixture {
  FakeToolContext context{*this};
  Answers answers;

  // Closes the open library and opens the one at `folder` (made when missing).
  void open_library_at(const std::filesystem::path& folder) {
    editor.library.reset();
    auto opened = catalog::open_or_create_catalog(folder, library::catalog_options(host));
    ASSERT_TRUE(opened);
    editor.library.emplace(library::fresh_library(std::move(*opened), host.prefs.sort));
  }

  ToolRun call(std::string_view tool, std::string_view args = "null") {
    const Tool* entry = find_tool(tool);
    EXPECT_NE(entry, nullptr) << tool;
    return run_call(ToolCall{json(args), entry}, context);
  }
  // The pending change of the call, run at once with the fixture's reply; the answer after the
  // host ran what the step left behind.
  std::string approve(ToolRun run) {
    auto* change = std::get_if<PendingChange>(&run);
    EXPECT_NE(change, nullptr) << refusal(run);
    if (!change) return "";
    change->apply(answers.reply(), context);
    host.run_until_idle();
    return answers.text();
  }
  std::string change(std::string_view tool, std::string_view args) {
    return approve(call(tool, args));
  }
  static std::string refusal(const ToolRun& run) {
    if (const auto* e = std::get_if<ToolError>(&run)) return e->message;
    if (const auto* o = std::get_if<ToolOutput>(&run)) return "answered: " + o->text;
    return "pending";
  }
  static ToolErrorCode code(const ToolRun& run) {
    const auto* e = std::get_if<ToolError>(&run);
    EXPECT_NE(e, nullptr);
    return e ? e->code : ToolErrorCode::Restricted;
  }
  // A copy: the run is often a temporary.
  static ToolOutput output(const ToolRun& run) {
    const auto* o = std::get_if<ToolOutput>(&run);
    EXPECT_NE(o, nullptr) << refusal(run);
    return o ? *o : ToolOutput{};
  }
};

}  // namespace photo_app::ai::testing
