// The photo application's side of AI Connect: the tool table, whether the main window waits
// for the user, and one call run by the tool runner over the main window's Editor. A change or
// an export comes back as a question for the user with the runner's apply step as its
// continuation. UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "ai/session/session.h"
#include "ai/tools/runner.h"
#include "app/editor/ai_tool_context.h"

namespace photo_app {

class AiHost final : public shell::ai::AiHost {
 public:
  explicit AiHost(gui::App& app);

  std::span<const shell::ai::Tool> tool_list() override;
  bool main_window_busy(gui::App& app) override;
  shell::ai::ToolRun run(const base::json::Value& args, const std::string& client,
                         const shell::ai::Tool& tool, gui::App& app) override;
  std::optional<gui::AnyWindowHandle> main_window(gui::App& app) override;

 private:
  // Shared with the continuations, which may run after the host is released.
  std::shared_ptr<editor::AppToolContext> context_;
};

// The runner's outcome as the session takes it: answers are Ready, a pending change is Ask.
shell::ai::ToolRun session_run(ai::ToolRun run, std::shared_ptr<ai::ToolContext> context);

// Installs the settings window's way to the AI Connect page and session.
void install_ai_connect_hook(gui::App& app);

}  // namespace photo_app
