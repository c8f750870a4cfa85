// Background work and how its results come back. A command never blocks the UI thread: it
// starts a foreground task that awaits the work (a background value, a job's result, a
// prompt's answer, a timer or a notification channel) and then hands the result back, as one
// update on the UI thread, to whoever asked, reached through a weak handle. When the receiver
// has gone the result is released unread and unshown. Tasks belong to the application's
// executor and never run after the application is gone.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/editor/editor.h"
#include "base/result.h"
#include "doc/jobs.h"
#include "gui/app.h"
#include "gui/channel.h"
#include "gui/error.h"
#include "gui/executor.h"
#include "gui/services.h"
#include "gui/window.h"
#include "library/host.h"

namespace photo_app::editor {

// --- hand-back forms ---------------------------------------------------------------------
// Each gives the framework's failure when the receiver is gone; callers drop it.

// Editor update (and sheet update: any entity): `f(T&, gui::Context<T>&)` on the receiver.
// Fails with "app was released", "app is quitting" or "entity released".
template <class T, class F>
auto entity_update(const gui::WeakEntity<T>& receiver, const gui::AsyncApp& app, F&& f)
    -> gui::Result<std::invoke_result_t<F&, T&, gui::Context<T>&>>;

// Editor window update: `f(Editor&, gui::Window&, gui::Context<Editor>&)` on the Editor inside
// the window that currently shows it. Fails with "entity released" or "entity has no current
// window" (also when that window closed meanwhile).
template <class F>
auto editor_window_update(const gui::WeakEntity<Editor>& editor, const gui::AsyncApp& app, F&& f)
    -> gui::Result<std::invoke_result_t<F&, Editor&, gui::Window&, gui::Context<Editor>&>>;

// Captured window update: `f(gui::Window&, gui::App&)` on the window captured at spawn. Fails
// with "app was released", "app is quitting" or "window not found".
template <class F>
auto captured_window_update(const gui::AsyncWindowContext& window, F&& f) {
  return window.update(std::forward<F>(f));
}

// A library update handed back to the Editor: run with the Editor's host in the Editor's
// window. False when the Editor or its window is gone (the update is dropped unrun).
bool run_library_update(const gui::WeakEntity<Editor>& editor, const gui::AsyncApp& app,
                        library::EditorUpdate& update);

// --- the one-shot adapter ----------------------------------------------------------------

// A hand-back through a window: holds its payload until run, then takes it out (exactly once)
// and runs the named update `update(Editor&, Payload, gui::Window&, gui::Context<Editor>&)`
// on the Editor. Run again, or with the window or Editor gone, it drops what it holds.
template <class Payload, class Update>
class EditorAdapter {
 public:
  EditorAdapter(Payload payload, Update update)
      : payload_(std::move(payload)), update_(std::move(update)) {}

  // Inside the Editor window update form.
  void operator()(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
    std::optional<Payload> payload = std::exchange(payload_, std::nullopt);
    if (payload) update_(editor, std::move(*payload), window, cx);
  }
  // Inside a captured window's update: the Editor is reached through its handle.
  gui::Result<void> run_in(gui::Window& window, gui::App& app, const gui::WeakEntity<Editor>& e) {
    std::optional<Payload> payload = std::exchange(payload_, std::nullopt);
    if (!payload) return {};
    return e.update(app, [&](Editor& editor, gui::Context<Editor>& cx) {
      update_(editor, std::move(*payload), window, cx);
    });
  }
  bool holds() const { return payload_.has_value(); }

 private:
  std::optional<Payload> payload_;
  Update update_;
};

template <class Payload, class Update>
EditorAdapter<Payload, Update> editor_adapter(Payload payload, Update update) {
  return EditorAdapter<Payload, Update>(std::move(payload), std::move(update));
}

// Hands the adapter's payload to the Editor by the Editor window update form.
template <class Payload, class Update>
gui::Result<void> hand_to_editor(const gui::WeakEntity<Editor>& editor, const gui::AsyncApp& app,
                                 EditorAdapter<Payload, Update>& adapter);

// --- awaited work ------------------------------------------------------------------------

// The text a job runner gives for a job thread that ended without sending.
std::string_view job_ended_without_result();

// The job runner's wait: resumes, without blocking the UI thread, once `ready`'s waker has
// been called (the job's result arrived or its thread ended without one). Must be awaited
// inside a foreground task.
gui::Task<void> job_ready(library::JobReady ready);

// The job runner: waits, without blocking the UI thread, for the first message on a job's
// result channel; closed and empty gives the failure "the job ended without a result". The
// receiving end is released as soon as the message is taken, so no later one is ever read.
// Must be awaited inside a foreground task.
template <class T>
gui::Task<base::Result<T, std::string>> job_runner(doc::jobs::ResultReceiver<T> result);

// A path prompt's answer: the chosen paths, or none when the prompt was abandoned, failed
// (the failure is released unread) or cancelled.
gui::Task<std::optional<std::vector<std::filesystem::path>>> path_prompt_answer(
    gui::OneshotReceiver<gui::PathPrompt> answer);

// A window prompt's answer: true only for the button at index 0 (the confirming one, which
// the asker puts first); another index or a closed prompt is false.
gui::Task<bool> window_prompt_confirmed(gui::OneshotReceiver<std::size_t> answer);

// The periodic task: waits `period` on the background executor's clock, then runs
// `hand_back()`; stops for good the first time that returns false.
template <class HandBack>
gui::Task<void> periodic_task(gui::AsyncApp app, gui::Duration period, HandBack hand_back);

// The notification task: hands each message of `messages` to `hand_back(T)` until the channel
// closes or a hand-back returns false.
template <class T, class HandBack>
gui::Task<void> notification_task(std::shared_ptr<gui::Receiver<T>> messages, HandBack hand_back);

// A background value handed to the Editor: spawns `work()` on the background executor, then
// runs `update(Editor&, R, gui::Context<Editor>&)` by the Editor update form; with the Editor
// gone the value is dropped. The returned task is the caller's (keep it to cancel stale work,
// or detach it).
template <class Work, class Update>
auto spawn_background_to_editor(const gui::WeakEntity<Editor>& editor, gui::App& app, Work work,
                                Update update) -> gui::Task<void>;

// --- templates ---------------------------------------------------------------------------

template <class T, class F>
auto entity_update(const gui::WeakEntity<T>& receiver, const gui::AsyncApp& app, F&& f)
    -> gui::Result<std::invoke_result_t<F&, T&, gui::Context<T>&>> {
  using R = std::invoke_result_t<F&, T&, gui::Context<T>&>;
  auto outer = app.update([&](gui::App& a) { return receiver.update(a, f); });
  if (!outer) return base::fail(outer.error());
  if constexpr (std::is_void_v<R>) {
    if (!*outer) return base::fail(outer->error());
    return {};
  } else {
    return std::move(*outer);
  }
}

template <class F>
auto editor_window_update(const gui::WeakEntity<Editor>& editor, const gui::AsyncApp& app, F&& f)
    -> gui::Result<std::invoke_result_t<F&, Editor&, gui::Window&, gui::Context<Editor>&>> {
  return editor.update_in(app, std::forward<F>(f));
}

template <class Payload, class Update>
gui::Result<void> hand_to_editor(const gui::WeakEntity<Editor>& editor, const gui::AsyncApp& app,
                                 EditorAdapter<Payload, Update>& adapter) {
  return editor_window_update(editor, app, adapter);
}

namespace detail {
// The receiver lives in a shared cell: the frame and the waiting step hold it, and it is
// released at once when the message has been taken.
template <class T>
gui::Task<base::Result<T, std::string>> run_job(
    std::shared_ptr<doc::jobs::ResultReceiver<T>> result) {
  // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
  library::JobReady ready = [result](std::function<void()> waker) {
    result->on_ready(std::move(waker));
  };
  co_await job_ready(std::move(ready));
  base::Result<T, doc::jobs::JobError> value = doc::jobs::job_result(*result);
  result.reset();
  if (!value) co_return base::fail(std::string(job_ended_without_result()));
  co_return std::move(*value);
}
}  // namespace detail

template <class T>
gui::Task<base::Result<T, std::string>> job_runner(doc::jobs::ResultReceiver<T> result) {
  return detail::run_job<T>(std::make_shared<doc::jobs::ResultReceiver<T>>(std::move(result)));
}

template <class HandBack>
gui::Task<void> periodic_task(gui::AsyncApp app, gui::Duration period, HandBack hand_back) {
  for (;;) {
    co_await app.background_executor().timer(period);
    if (!hand_back()) co_return;
  }
}

template <class T, class HandBack>
gui::Task<void> notification_task(std::shared_ptr<gui::Receiver<T>> messages, HandBack hand_back) {
  for (;;) {
    std::optional<T> message = co_await messages->recv();
    if (!message) co_return;  // every sender is gone
    if (!hand_back(std::move(*message))) co_return;
  }
}

template <class Work, class Update>
auto spawn_background_to_editor(const gui::WeakEntity<Editor>& editor, gui::App& app, Work work,
                                Update update) -> gui::Task<void> {
  using R = std::invoke_result_t<Work&>;
  return app.spawn([editor, work = std::move(work),
                    update = std::move(update)](gui::AsyncApp cx) mutable -> gui::Task<void> {
    R value = co_await cx.background_executor().spawn(std::move(work));
    (void)entity_update(editor, cx, [&](Editor& e, gui::Context<Editor>& ecx) {
      update(e, std::move(value), ecx);
    });
  });
}

}  // namespace photo_app::editor
