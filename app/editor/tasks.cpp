#include "app/editor/tasks.h"

namespace photo_app::editor {

bool run_library_update(const gui::WeakEntity<Editor>& editor, const gui::AsyncApp& app,
                        library::EditorUpdate& update) {
  gui::Result<void> done =
      editor_window_update(editor, app, [&](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
        e.with_library(&w, cx,
                       [&](library::EditorState& s, library::LibraryHost& h) { update(s, h); });
      });
  return done.has_value();
}

gui::Task<void> job_ready(library::JobReady ready) {
  auto [tx, rx] = gui::oneshot<bool>();
  // The waker runs on the job's thread (or at once) and only wakes this task; it must be
  // copyable, the sender is not.
  auto sender = std::make_shared<gui::OneshotSender<bool>>(std::move(tx));
  ready([sender] { sender->send(true); });
  (void)co_await rx;
}

std::string_view job_ended_without_result() {
  return doc::jobs::message(doc::jobs::JobError::NoResult);
}

gui::Task<std::optional<std::vector<std::filesystem::path>>> path_prompt_answer(
    gui::OneshotReceiver<gui::PathPrompt> answer) {
  std::optional<gui::PathPrompt> got = co_await answer;
  // Abandoned, failed and cancelled all end here; a failure's text is not shown.
  if (!got || got->kind != gui::PathPrompt::Kind::Chosen) co_return std::nullopt;
  co_return std::move(got->paths);
}

gui::Task<bool> window_prompt_confirmed(gui::OneshotReceiver<std::size_t> answer) {
  std::optional<std::size_t> index = co_await answer;
  co_return index&&* index == 0;
}

}  // namespace photo_app::editor
