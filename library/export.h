// Export on the Editor's side: starting the job "export" for chosen photos, and applying its
// outcome (the toast with its file-manager action, the guide step, the assistant's answer).
// The target folder always comes from the user: the export sheet's folder, the stored options
// of the last export (which came from it), or a folder the user picked for an assistant's
// request; callers never fill it from an assistant's arguments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "library/editor_state.h"
#include "library/host.h"
#include "library/jobs/export_job.h"
#include "library/tool_reply.h"
#include "settings/documents/export_options.h"

namespace photo_app::library {

// The answer an assistant gets for an export that wrote nothing or did not finish.
inline constexpr std::string_view kExportUnfinished = "The export did not finish.";

// Starts the export of the photos (in that order) with the options. Without a folder in the
// options (or an empty one) or without a library nothing starts and the reply, released
// unanswered, answers "cancelled".
void start_export(EditorState& editor, LibraryHost& host, std::span<const std::int64_t> ids,
                  const settings::Options& options, SharedToolReply reply = nullptr);

// Applies the job's outcome for the export into `folder`.
void finish_export(EditorState& editor, LibraryHost& host, ExportOutcome outcome,
                   const std::filesystem::path& folder, std::uint64_t job_id,
                   SharedToolReply reply);

// The assistant's answer for a successful export that wrote at least one file.
std::string export_answer(const ExportOutcome& outcome, const std::filesystem::path& folder);

// Shows the path in the file manager, or opens it with its default program, on the background
// executor; a failure is logged at warn.
void reveal_in_background(LibraryHost& host, std::filesystem::path path);
void open_in_background(LibraryHost& host, std::filesystem::path path);

}  // namespace photo_app::library
