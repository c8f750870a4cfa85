// Where a model's files live below the models folder, and whether they can be trusted.
// Owns the process-wide set of files whose SHA-256 digest was checked in this run.
// Never downloads and never chooses the models folder: every caller passes it in.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/result.h"
#include "doc/models/manifest.h"
#include "doc/models/model_error.h"

namespace doc::models {

// The platform tag of this build: a file with this tag, or with none, is needed here.
inline constexpr std::string_view kPlatformTag = "linux-x86_64";

// Installed files sit at <models folder>/<model name>/<model version>/<file name>.
std::filesystem::path installed_model_file(const std::filesystem::path& root, const Model& model,
                                           const ModelFile& file);

// The model's files that this computer needs, in manifest order.
std::vector<const ModelFile*> model_files_for_platform(const Model& model);
// True when the model, and the model it needs, each have a file for this computer. Looks at no
// file on disk.
bool model_available_here(const Model& model, std::span<const Model> models);
// The bytes a download of the model (and of the model it needs) fetches, present files included.
std::uint64_t model_download_size(const Model& model, std::span<const Model> models);
// True when the installed path is a regular file (links followed) of exactly the listed size.
bool model_file_present(const std::filesystem::path& root, const Model& model,
                        const ModelFile& file);

// The installed paths of the model's files for this computer, each checked against its size and
// its SHA-256 digest; a file checked before in this run is not read again. Fails with
// NotForThisComputer or NotInstalled (the model's id), Io (the system's message) or Damaged
// (the file's name).
base::Result<std::vector<std::filesystem::path>, ModelError> verified_model_paths(
    const std::filesystem::path& root, const Model& model);
// Enters a file whose digest the caller has just checked itself (a finished download).
void remember_verified_model_file(const std::filesystem::path& path, std::string_view sha256);
// Removes <root>/<model name> with everything in it and forgets the checks of files inside it.
// Fails with Io (the system's message); a folder that is not there is success.
base::Result<void, ModelError> remove_model_files(const std::filesystem::path& root,
                                                  std::string_view model_name);

// Adds every line of `text` to `lines` (a line feed ends a line, a carriage return before it is
// dropped, a last line without line feed counts, empty lines are added as empty texts).
void collect_line_set(std::string_view text, std::unordered_set<std::string>& lines);
// Calls `visit` with each entry of every folder directly inside `folder` (below the models
// folder: each version folder of each model). Folders that cannot be listed are skipped, and a
// link is never followed into another folder.
void walk_model_folders(const std::filesystem::path& folder,
                        const std::function<void(const std::filesystem::directory_entry&)>& visit);
// The time since the file was last modified, or none when its metadata cannot be read or the
// time lies in the future.
std::optional<std::chrono::nanoseconds> file_age(const std::filesystem::path& path);

}  // namespace doc::models
