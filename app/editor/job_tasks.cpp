/*
 * Carries on commands that first need an answer from the user. A coroutine awaits the prompt, then
 * returns to the Editor through a weak handle and an editor_adapter, whose function calls the
 * plain command that does the library work. Removal and export go through hand_to_editor, while
 * the PDF print uses a window handle captured before the wait. Requests travel inside the
 * coroutine by move, since the caller's objects may be gone when the answer comes.
 */
#include "app/editor/job_tasks.h"

#include <memory>
#include <string>

#include "library/edits.h"
#include "library/export.h"
#include "library/print.h"

namespace photo_app::editor {

namespace fs = std::filesystem;

void remove_confirmed_photos(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
    library::remove_from_library(s, h);
  });
}

void remove_photos_task(gui::OneshotReceiver<std::size_t> confirmation, gui::Context<Editor>& cx) {
  // `mutable` is needed because awaiting moves the receiver out of the capture; the task therefore
  // serves one answer.
  cx.spawn([confirmation = std::move(confirmation)](gui::WeakEntity<Editor> editor,
                                                    gui::AsyncApp acx) mutable -> gui::Task<void> {
      if (!co_await window_prompt_confirmed(std::move(confirmation))) co_return;
      // The adapter carries a value to its function; removal has none to pass, so `true` merely
      // fills the place and is ignored.
      auto remove_after_confirm =
          editor_adapter(true, [](Editor& e, bool, gui::Window& w, gui::Context<Editor>& ecx) {
            remove_confirmed_photos(e, w, ecx);
          });
      (void)hand_to_editor(editor, acx, remove_after_confirm);
    }).detach();
}

void export_to_chosen_folder(Editor& editor, ExportRequest request, fs::path folder,
                             gui::Window& window, gui::Context<Editor>& cx) {
  // Must come before start_export, which is handed these options.
  request.options.folder = std::move(folder);
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::start_export(s, h, request.ids, request.options, std::move(request.reply));
  });
}

gui::Task<void> export_folder_task(gui::OneshotReceiver<gui::PathPrompt> answer,
                                   ExportRequest request, gui::WeakEntity<Editor> editor,
                                   gui::App& app) {
  return app.spawn([answer = std::move(answer), request = std::move(request),
                    editor = std::move(editor)](gui::AsyncApp cx) mutable -> gui::Task<void> {
    std::optional<std::vector<fs::path>> chosen = co_await path_prompt_answer(std::move(answer));
    // No answer and an empty list count alike. The test has to precede front(), which is undefined
    // on an empty vector.
    if (!chosen || chosen->empty()) {
      // The reply may be null, when no one waits for the outcome; the task then ends without a
      // word.
      if (request.reply) {
        request.reply->send(
            library::ToolError{library::ToolErrorCode::Failed, std::string(kNoExportFolder)});
      }
      co_return;
    }
    // Only the first path counts: of two chosen folders A and B, the export goes to A. It is moved
    // out before the reset, which destroys the list.
    fs::path folder = std::move(chosen->front());
    chosen.reset();
    // Request and folder share one pair because the adapter carries a single value.
    auto export_after_folder_chosen = editor_adapter(
        std::make_pair(std::move(request), std::move(folder)),
        [](Editor& e, std::pair<ExportRequest, fs::path> what, gui::Window& w,
           gui::Context<Editor>& ecx) {
          export_to_chosen_folder(e, std::move(what.first), std::move(what.second), w, ecx);
        });
    // A gone Editor or window drops the adapter with the reply in it: that answers "cancelled".
    (void)hand_to_editor(editor, cx, export_after_folder_chosen);
  });
}

void print_to_chosen_file(Editor& editor, PrintRequest request, fs::path file, gui::Window& window,
                          gui::Context<Editor>& cx) {
  // The callback uses `request` and `file` by reference, so it has to run before this function
  // returns.
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::start_print(s, h, request.ids, request.settings, true, std::move(file));
  });
}

gui::Task<void> print_pdf_task(gui::OneshotReceiver<gui::PathPrompt> answer, PrintRequest request,
                               gui::AnyWindowHandle window, gui::WeakEntity<Editor> editor,
                               gui::App& app) {
  return app.spawn([answer = std::move(answer), request = std::move(request), window,
                    editor = std::move(editor)](gui::AsyncApp cx) mutable -> gui::Task<void> {
    std::optional<std::vector<fs::path>> chosen = co_await path_prompt_answer(std::move(answer));
    // Unlike an export, a print request has no reply to answer, so a cancelled prompt simply ends
    // the task.
    if (!chosen || chosen->empty()) co_return;
    auto on_print_to_pdf_chosen = editor_adapter(
        std::make_pair(std::move(request), std::move(chosen->front())),
        [](Editor& e, std::pair<PrintRequest, fs::path> what, gui::Window& w,
           gui::Context<Editor>& ecx) {
          print_to_chosen_file(e, std::move(what.first), std::move(what.second), w, ecx);
        });
    // Joins the app handle with the window taken at spawn, so the print runs in that window even
    // if another has become active during the wait.
    const gui::AsyncWindowContext captured(cx, window);
    (void)captured_window_update(captured, [&](gui::Window& w, gui::App& a) {
      // `editor` is still weak here, and run_in reports whether it could run; the result is
      // dropped, so a gone Editor just means no print.
      return on_print_to_pdf_chosen.run_in(w, a, editor).has_value();
    });
  });
}

}  // namespace photo_app::editor
