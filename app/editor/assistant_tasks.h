// How an assistant's tool calls reach the Editor: each call travels with its arguments and its
// reply holder in a one-shot adapter run in the Editor's window (a tool step there changes
// photos and answers), and the auto_tone tool's measurement runs in the background before its
// second step. Whatever loses the call on the way (the Editor, its window, the task) releases
// the holder, and the last release of an unanswered holder answers "cancelled", "The user
// closed it without finishing.". UI thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "app/editor/browser_controls.h"
#include "app/editor/editor.h"
#include "app/editor/tasks.h"
#include "library/tool_reply.h"

namespace photo_app::editor {

// A tool call handed to the Editor: the step's arguments and the reply holder.
template <class Args>
struct ToolCall {
  Args args;
  library::SharedToolReply reply;
};

// The select_photos tool's answer.
inline constexpr std::string_view kSelectedReply = "Selected.";

// Runs `step(Editor&, Args, library::SharedToolReply, gui::Window&, gui::Context<Editor>&)` on
// the Editor in its window with the call's arguments and holder, the form of every assistant
// adapter (tag_photos, apply_look, adjust, crop_straighten, the auto_tone first step,
// export_photos, select_photos). With the Editor or its window gone the call is released
// unrun, and so answered cancelled unless something else still holds its reply.
template <class Args, class Step>
gui::Result<void> run_tool_on_editor(const gui::WeakEntity<Editor>& editor,
                                     const gui::AsyncApp& app, ToolCall<Args> call, Step step) {
  auto adapter = editor_adapter(
      std::move(call), [step = std::move(step)](Editor& e, ToolCall<Args> c, gui::Window& w,
                                                gui::Context<Editor>& cx) mutable {
        step(e, std::move(c.args), std::move(c.reply), w, cx);
      });
  return hand_to_editor(editor, app, adapter);
}

// The select_photos tool's step: the ids become the selection (select_photos_by_id keeps only
// listed photos) and the call is answered "Selected.".
gui::Result<void> ai_select_on_editor(const gui::WeakEntity<Editor>& editor,
                                      const gui::AsyncApp& app,
                                      ToolCall<std::vector<std::int64_t>> call);

// The auto_tone tool's background measurement and second step: awaits `measure()` (any
// value, e.g. a map from photo id to its result) on the background executor; with the Editor
// alive runs `second(Editor&, R, library::SharedToolReply, gui::Context<Editor>&)`, else drops
// the measurement. The holder is released at the end either way.
template <class Measure, class Second>
void ai_tool_task(const gui::WeakEntity<Editor>& editor, gui::App& app,
                  library::SharedToolReply reply, Measure measure, Second second) {
  app.spawn([editor, reply = std::move(reply), measure = std::move(measure),
             second = std::move(second)](gui::AsyncApp cx) mutable -> gui::Task<void> {
       auto measured = co_await cx.background_executor().spawn(std::move(measure));
       (void)entity_update(editor, cx, [&](Editor& e, gui::Context<Editor>& ecx) {
         second(e, std::move(measured), std::move(reply), ecx);
       });
       reply.reset();  // an unanswered assistant hears "cancelled" now
     })
      .detach();
}

}  // namespace photo_app::editor
