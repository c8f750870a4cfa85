/*
 * Sorts incoming paths into opening a library, opening one sample photo or starting an import, and
 * makes sure a library is open before importing. An import chosen by the user goes through two
 * steps, the sheet that shows what was found and the confirmation that stores the choices and
 * starts the job. The remembered import folder in the Store links the two: confirming writes it
 * and the next sheet offers it.
 */
#include "library/open_paths.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "library/import.h"
#include "library/jobs/import_files.h"
#include "library/open.h"
#include "library/store.h"

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

bool is_folder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace

bool is_sample_photo(LibraryHost& host, const fs::path& path) {
  const auto samples = host.samples_folder();
  if (!samples) return false;
  const std::string name = path.filename().string();
  // The name is compared first, so most paths are turned down without a look at the disk.
  if (std::find(kSamplePhotoNames.begin(), kSamplePhotoNames.end(), name) ==
      kSamplePhotoNames.end()) {
    return false;
  }
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  // With samples in "/s", "/s/Album/Kayaks in the valley.jpg" matches, since two steps up is "/s";
  // a file directly in "/s" does not. The paths are compared as text, with links left unresolved.
  return path.parent_path().parent_path().lexically_normal() == samples->lexically_normal();
}

void open_paths(EditorState& editor, LibraryHost& host, std::span<const fs::path> paths) {
  // A library folder wins wherever it stands in the list, and the other paths are then ignored.
  for (const fs::path& path : paths) {
    if (has_library_extension(path) && is_folder(path)) {
      open_library(editor, host, path);
      return;
    }
  }
  if (paths.size() == 1 && is_sample_photo(host, paths.front())) {
    open_sample_photo(editor, host, paths.front());
    return;
  }
  if (!ensure_library(editor, host)) return;
  start_import(editor, host, paths, std::nullopt);
}

void open_sample_photo(EditorState& editor, LibraryHost& host, const fs::path& path,
                       std::function<void(EditorState&, LibraryHost&)> then) {
  if (!ensure_library(editor, host)) return;
  const fs::path folder[] = {path.parent_path()};
  const auto [started, job] = start_import(editor, host, folder, std::nullopt);
  // The job ties the waiting photo to this import. If the import did not start, nothing is left
  // pending and `then` is dropped without being run.
  if (started) editor.pending_sample_import = PendingSampleImport{path, job, std::move(then)};
}

void choose_and_import(EditorState& editor, LibraryHost& host) {
  if (!ensure_library(editor, host)) return;
  PathPrompt prompt{
      .prompt = std::string(host.texts().prompt_import),
      .files = true,
      .folders = true,
      .multiple = true,
  };
  host.prompt_for_paths(std::move(prompt), [](EditorState& editor, LibraryHost& host,
                                              std::optional<std::vector<fs::path>> answer) {
    // A cancelled prompt has no answer and ends here.
    if (answer) show_import_sheet(editor, host, *answer);
  });
}

void show_import_sheet(EditorState& editor, LibraryHost& host, std::span<const fs::path> paths) {
  const FoundFiles found = collect_image_files(paths);
  if (found.files.empty()) {
    show_nothing_to_import(host, found.raw_skipped);
    return;
  }
  // The sheet carries the paths as chosen, not the files found in them; the search above supplies
  // only the counts.
  host.open_sheet(ImportSheet{
      .paths = std::vector<fs::path>(paths.begin(), paths.end()),
      .found = static_cast<std::uint32_t>(found.files.size()),
      .raw = found.raw_skipped,
      .destination = editor.store.import_folder,
      .copy = host.preferences().import_copy,
  });
}

void confirm_import(EditorState& editor, LibraryHost& host, std::span<const fs::path> paths,
                    std::optional<fs::path> destination) {
  // No destination means importing in place; the folder remembered earlier is then kept for the
  // next sheet.
  if (destination) {
    editor.store.import_folder = *destination;
    save_store(editor.store, host);
  }
  Preferences preferences = host.preferences();
  preferences.import_copy = destination.has_value();
  host.set_preferences(preferences);
  // The destination is moved away here, so this has to stay after the lines that read it.
  start_import(editor, host, paths, std::move(destination));
}

}  // namespace photo_app::library
