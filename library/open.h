// Opening a library folder (creating it when new, repairing a damaged catalogue from its
// newest backup), making sure some library is open (the last one, else the default one),
// choosing another library or starting a new one; every open starts the tidy of its preview
// files (housekeeping.h). UI thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library {

inline constexpr std::string_view kLibraryExtension = ".tarnu";
inline constexpr std::string_view kEditorLogTarget = "photo_app::editor";

// True when the folder's own name ends in ".tarnu" and does not begin with that dot (a
// trailing separator is ignored): such a folder is a library wherever it is handed over.
bool has_library_extension(const std::filesystem::path& folder);

// "<display name>.tarnu", and the numbered variant "<display name> <n>.tarnu".
std::string library_name(std::string_view app_name);
std::string numbered_library_name(std::string_view app_name, unsigned number);

// The library a folder chosen in the prompt stands for. Open: the folder itself when it has
// the library extension, else the library name inside it. New: the library name inside it, or
// its first numbered variant (from 2) that does not exist yet.
std::filesystem::path chosen_library_folder(const std::filesystem::path& chosen, bool new_library,
                                            std::string_view app_name);

// base/<display name>/<display name>.tarnu, base being the Pictures folder when it is an
// existing folder, else the data folder; none without either.
std::optional<std::filesystem::path> default_library_folder(LibraryHost& host);

// Opens (or creates) the library in `folder` and makes it the Editor's: Library mode, Grid,
// the first photo current; records it in the Store (saved) and the recent libraries. A damaged
// catalogue is moved aside and its newest backup (or a new empty catalogue) opened with a
// toast. On failure a sticky toast tells why, the previous library stays open and the result
// is false.
bool open_library(EditorState& editor, LibraryHost& host, const std::filesystem::path& folder);

// True when a library is open afterwards: the open one, the Store's last library when that
// folder still exists, else the default library (created when needed).
bool ensure_library(EditorState& editor, LibraryHost& host);

// Asks for one folder ("Start a new library" / "Open another library") and opens the library
// it stands for (chosen_library_folder). A cancelled prompt does nothing.
void choose_library_folder(EditorState& editor, LibraryHost& host, bool new_library);

}  // namespace photo_app::library
