/*
 * Makes a list of photo ids the Editor's selection and then answers the call, both in one step so
 * the answer follows the change.
 */
#include "app/editor/assistant_tasks.h"

#include <string>

namespace photo_app::editor {

gui::Result<void> ai_select_on_editor(const gui::WeakEntity<Editor>& editor,
                                      const gui::AsyncApp& app,
                                      ToolCall<std::vector<std::int64_t>> call) {
  return run_tool_on_editor(
      editor, app, std::move(call),
      [](Editor& e, std::vector<std::int64_t> ids, library::SharedToolReply reply, gui::Window&,
         gui::Context<Editor>& cx) {
        select_photos_by_id(e, ids, cx);
        // AppToolContext::select_on_editor passes a null holder, and then the selection changes
        // without an answer.
        if (reply)
          library::send_tool_reply(*reply, library::ToolOutput{std::string(kSelectedReply)});
      });
}

}  // namespace photo_app::editor
