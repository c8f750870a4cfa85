// Printing on the Editor's side: starting the job "print" for chosen photos, to a file the user
// chose (save as PDF) or to the program's own print file, which is then opened in the PDF
// viewer; and the completion that tells the user how it went.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "base/file_ops.h"
#include "base/result.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "library/jobs/print_job.h"
#include "library/texts.h"
#include "settings/documents/print_settings.h"

namespace photo_app::library {

// The print file of this program run: "<display name with - for spaces>-print-<pid>.pdf" in the
// private runtime folder of the app id (made 0700 and checked to be ours), so that no other user
// can read the photos or take the name first.
base::Result<std::filesystem::path, base::IoError> print_file_path(LibraryHost& host);

// Stores the settings (whenever ids were given) and starts the print of the photos; with
// `to_file`, into `chosen`. Nothing starts without ids, without a library, or for save as PDF
// without a path.
void start_print(EditorState& editor, LibraryHost& host, std::span<const std::int64_t> ids,
                 const settings::PrintSettings& settings, bool to_file,
                 std::optional<std::filesystem::path> chosen);

// Applies the job's outcome, in the texts of the language the print started in.
void finish_print(EditorState& editor, LibraryHost& host, PrintOutcome outcome, bool to_file,
                  const std::filesystem::path& output, std::uint64_t job_id, const Texts& texts);

}  // namespace photo_app::library
