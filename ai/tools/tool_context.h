// What the assistant tools need of the running application: the main window's Editor (its
// library state and host), the hop that runs a tool's step as an update of that Editor, the
// selection update, the background measuring of auto_tone, the export folder chooser and the
// HEIC check. The window side implements it over the main window; tests use a fake that runs,
// delays or drops the hops. UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "library/editor_state.h"
#include "library/host.h"
#include "library/tool_reply.h"
#include "settings/documents/export_options.h"
#include "settings/settings.h"

namespace photo_app::ai {

// The main window's Editor as the runner reads it.
struct EditorAccess {
  library::EditorState& state;
  library::LibraryHost& host;
};

// auto_tone's measured settings by photo id; photos that could not be measured are absent.
using MeasuredTones = std::unordered_map<std::int64_t, settings::Settings>;

class ToolContext;

// A tool's step, run once as an update of the main window's Editor, with the context that ran
// it (for the step's own follow-ups).
using EditorStep =
    std::move_only_function<void(library::EditorState&, library::LibraryHost&, ToolContext&)>;
// auto_tone's background work and its second step.
using MeasureWork = std::move_only_function<MeasuredTones()>;
using MeasuredStep = std::move_only_function<void(library::EditorState&, library::LibraryHost&,
                                                  MeasuredTones, library::SharedToolReply)>;

// An export waiting for its folder: the photos, the options (without a folder) and the reply.
struct FolderExport {
  std::vector<std::int64_t> ids;
  settings::Options options;
  library::SharedToolReply reply;
};

class ToolContext {
 public:
  virtual ~ToolContext() = default;

  // The main window's Editor while the window and its Editor live; none otherwise.
  virtual std::optional<EditorAccess> find_editor() = 0;

  // The window-update hop: runs `step` as an update of the main window's Editor. With the
  // window or the Editor gone it drops the step unrun, releasing whatever it holds (a reply
  // released unanswered answers "cancelled").
  virtual void run_editor_step(EditorStep step) = 0;

  // The selection update, now: the ids become the selection as select_photos_by_id makes it.
  // False when the window or the Editor is gone (nothing ran).
  virtual bool select_on_editor(std::span<const std::int64_t> ids) = 0;

  // Runs `measure` on the background executor, then `second` with its result and the reply as
  // an update of the Editor; with the Editor gone (or the application quitting) the result and
  // the reply are dropped.
  virtual void tool_task(library::SharedToolReply reply, MeasureWork measure,
                         MeasuredStep second) = 0;

  // Shows the folder chooser (folders only, one choice, `prompt`) and, once a folder is
  // chosen, starts the export into it in the Editor's window; a cancelled chooser answers
  // failed "The user did not choose a folder; nothing was exported.". A window or Editor gone
  // by then drops the request, which answers "cancelled".
  virtual void export_to_chosen_folder(std::string prompt, FolderExport request) = 0;

  // Whether this computer can write HEIC files (computed once per process).
  virtual bool heic_writable() = 0;
};

}  // namespace photo_app::ai
