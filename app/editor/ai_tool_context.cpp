/*
 * Each call that needs the Editor looks up the main window's one afresh, so nothing here goes
 * stale between calls. Without one the call ends early with an empty result, false or nothing
 * done. Changes are handed on with a weak handle, and with_library then supplies the state and
 * host they work on.
 */
#include "app/editor/ai_tool_context.h"

#include <utility>
#include <vector>

#include "app/editor/assistant_tasks.h"
#include "app/editor/editor.h"
#include "app/editor/job_tasks.h"
#include "imageio/heif_encode.h"

namespace photo_app::editor {

std::optional<ai::EditorAccess> AppToolContext::find_editor() {
  std::optional<gui::Entity<Editor>> editor = main_editor(*app_);
  if (!editor) return std::nullopt;
  // The runner only reads the Editor (its catalogue reads go through the library's
  // connection, which needs the non-const handle); every change runs later as an update.
  auto& e = const_cast<Editor&>(editor->read(*app_));
  // The host is dereferenced below, so an Editor without one counts as no editor at all.
  if (!e.host) return std::nullopt;
  return ai::EditorAccess{e.state, *e.host};
}

void AppToolContext::run_editor_step(ai::EditorStep step) {
  std::optional<gui::Entity<Editor>> editor = main_editor(*app_);
  if (!editor) return;  // the step and its reply are dropped here
  (void)run_tool_on_editor(
      editor->downgrade(), app_->to_async(), ToolCall<ai::EditorStep>{std::move(step), nullptr},
      [this](Editor& e, ai::EditorStep s, library::SharedToolReply, gui::Window& w,
             gui::Context<Editor>& cx) {
        e.with_library(&w, cx, [&](library::EditorState& state, library::LibraryHost& host) {
          // The step receives this context too, so it can start a further hop such as tool_task;
          // the context must therefore still exist when the step runs.
          s(state, host, *this);
        });
      });
}

bool AppToolContext::select_on_editor(std::span<const std::int64_t> ids) {
  std::optional<gui::Entity<Editor>> editor = main_editor(*app_);
  if (!editor) return false;
  // The ids are copied because a span only views the caller's memory. The null holder means no
  // "Selected." is sent, and the bool alone tells the caller whether the hand-over worked.
  ToolCall<std::vector<std::int64_t>> call{std::vector<std::int64_t>(ids.begin(), ids.end()),
                                           nullptr};
  return ai_select_on_editor(editor->downgrade(), app_->to_async(), std::move(call)).has_value();
}

void AppToolContext::tool_task(library::SharedToolReply reply, ai::MeasureWork measure,
                               ai::MeasuredStep second) {
  std::optional<gui::Entity<Editor>> editor = main_editor(*app_);
  // The measurement never starts here, and this function's hold on the reply ends with the return.
  if (!editor) return;
  ai_tool_task(
      editor->downgrade(), *app_, std::move(reply), std::move(measure),
      [second = std::move(second)](Editor& e, ai::MeasuredTones measured,
                                   library::SharedToolReply r, gui::Context<Editor>& cx) mutable {
        // No window is passed because the step resumes after background work with only the
        // Editor's context.
        e.with_library(nullptr, cx, [&](library::EditorState& state, library::LibraryHost& host) {
          second(state, host, std::move(measured), std::move(r));
        });
      });
}

void AppToolContext::export_to_chosen_folder(std::string prompt, ai::FolderExport request) {
  std::optional<gui::Entity<Editor>> editor = main_editor(*app_);
  // Leaving before the prompt means no folder dialog opens when no Editor could take the export.
  if (!editor) return;
  gui::PathPromptOptions options;
  options.files = false;
  options.directories = true;
  options.multiple = false;
  options.prompt = std::move(prompt);
  export_folder_task(
      app_->prompt_for_paths(options),
      ExportRequest{std::move(request.ids), std::move(request.options), std::move(request.reply)},
      editor->downgrade(), *app_)
      .detach();
}

bool AppToolContext::heic_writable() {
  return imageio::heif_encoding_available();
}

}  // namespace photo_app::editor
