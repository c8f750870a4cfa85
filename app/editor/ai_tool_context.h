// The assistant tools' application context over the main window: the runner reads the main
// window's Editor (main_editor), and every hop of a tool call runs in that Editor's window
// through the assistant adapters (run_tool_on_editor, ai_select_on_editor, ai_tool_task,
// export_folder_task). A window or Editor gone on the way drops the hop, and the reply it held
// answers "cancelled". UI thread only.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "ai/tools/tool_context.h"
#include "gui/app.h"

namespace photo_app::editor {

class AppToolContext final : public ai::ToolContext {
 public:
  explicit AppToolContext(gui::App& app) : app_(&app) {}

  std::optional<ai::EditorAccess> find_editor() override;
  void run_editor_step(ai::EditorStep step) override;
  bool select_on_editor(std::span<const std::int64_t> ids) override;
  void tool_task(library::SharedToolReply reply, ai::MeasureWork measure,
                 ai::MeasuredStep second) override;
  void export_to_chosen_folder(std::string prompt, ai::FolderExport request) override;
  bool heic_writable() override;

 private:
  gui::App* app_;
};

}  // namespace photo_app::editor
