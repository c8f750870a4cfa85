/*
 * Connects the AI Connect session to the photo application's tool runner. A call passes through
 * the runner with the shared tool context, and its outcome is translated into either a finished
 * answer or a question whose continuation applies the change later. The same code finds the main
 * window, tells whether a dialog is open there, and gives the settings window its hooks to the
 * page and session.
 */
#include "app/ai_host.h"

#include <utility>
#include <variant>

#include "ai/session/page.h"
#include "ai/tools/runner.h"
#include "app/main_window.h"
#include "gui/widgets/root.h"
#include "shell/ui/settings/ai_connect_hook.h"

namespace photo_app {

AiHost::AiHost(gui::App& app) : context_(std::make_shared<editor::AppToolContext>(app)) {}

std::span<const shell::ai::Tool> AiHost::tool_list() {
  return ai::tool_list();
}

std::optional<gui::AnyWindowHandle> AiHost::main_window(gui::App& app) {
  const MainWindow* main = app.try_global<MainWindow>();
  if (!main) return std::nullopt;
  return gui::AnyWindowHandle(main->handle.window_id());
}

// A missing main window and a failed window update both count as not busy, so true means that the
// window was reached and has an active dialog.
bool AiHost::main_window_busy(gui::App& app) {
  const std::optional<gui::AnyWindowHandle> window = main_window(app);
  if (!window) return false;
  auto shown = window->update(
      app, [](gui::Window& w, gui::App& a) { return gui::widgets::has_active_dialog(w, a); });
  return shown && *shown;
}

shell::ai::ToolRun AiHost::run(const base::json::Value& args, const std::string&,
                               const shell::ai::Tool& tool, gui::App&) {
  // The context is used twice: by reference for the immediate run, then as a shared pointer that a
  // pending change can keep.
  return session_run(ai::run_call(ai::ToolCall{args, &tool}, *context_), context_);
}

// Takes the run by value so that its parts can be moved out. Output and error are tested first,
// which leaves PendingChange for the final std::get; a new alternative in the variant would need
// its own branch before it, or std::get would throw.
shell::ai::ToolRun session_run(ai::ToolRun run, std::shared_ptr<ai::ToolContext> context) {
  using Ready = shell::ai::ToolRun::Ready;
  if (auto* output = std::get_if<ai::ToolOutput>(&run)) return Ready{std::move(*output)};
  if (auto* error = std::get_if<ai::ToolError>(&run)) return Ready{base::fail(std::move(*error))};
  ai::PendingChange& change = std::get<ai::PendingChange>(run);
  shell::ai::ToolRun::Ask ask;
  ask.title = std::move(change.preview.title);
  ask.lines = std::move(change.preview.lines);
  ask.preview = std::move(change.preview.more);
  // An empty document leaves the field of the question at its default instead of setting it to
  // empty text.
  if (!change.preview.document.empty()) ask.document = std::move(change.preview.document);
  ask.undoable = change.preview.undoable;
  // The continuation owns both the apply step and a share of the context, since it runs after this
  // function has returned. It is mutable because calling the stored step may change it.
  ask.apply = [apply = std::move(change.apply), context = std::move(context)](
                  library::SharedToolReply reply, gui::App&) mutable {
    apply(std::move(reply), *context);
  };
  return ask;
}

void install_ai_connect_hook(gui::App& app) {
  shell::settings::install_ai_connect_hook(
      app, shell::settings::AiConnectHook{
               .render_page =
                   [](gui::Window& window, gui::App& a) {
                     return shell::ai::page::render_ai_connect_page(window, a);
                   },
               .has_session = [](const gui::App& a) { return shell::ai::has_session(a); },
               .observe = [](gui::App& a, gui::Function<void(gui::App&)> changed)
                   -> std::optional<gui::Subscription> {
                 // Without a session there is nothing to observe, so the caller gets no
                 // subscription and its callback is dropped unused.
                 std::optional<gui::Entity<shell::ai::Session>> session = shell::ai::session(a);
                 if (!session) return std::nullopt;
                 return a.observe(*session, [changed = std::move(changed)](
                                                gui::Entity<shell::ai::Session>,
                                                gui::App& later) mutable { changed(later); });
               }});
}

}  // namespace photo_app
