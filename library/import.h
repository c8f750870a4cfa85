// Import on the Editor's side: starting the job for chosen paths (or a folder synced in place),
// and applying its outcome: the summary notice, the first new photo made current, and the
// follow-up of a sample photo's import.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "library/editor_state.h"
#include "library/host.h"
#include "library/jobs/import_job.h"

namespace photo_app::library {

// Collects the files below the paths and starts the job "import" on them; with a destination,
// copies go below it. (false, 0) without a library or with nothing to import (a notice says
// which); else (true, the job's id).
std::pair<bool, std::uint64_t> start_import(EditorState& editor, LibraryHost& host,
                                            std::span<const std::filesystem::path> paths,
                                            std::optional<std::filesystem::path> destination);

// The notice for paths that hold nothing to import: only camera raw files, or nothing at all.
void show_nothing_to_import(LibraryHost& host, std::uint32_t raw_skipped);

// Imports a folder again, in place.
void sync_folder(EditorState& editor, LibraryHost& host, const std::filesystem::path& folder);

// The summary of an outcome: counts of imported photos, duplicates, raw files (the
// collection's `raw_skipped` plus the job's) and failures.
std::string import_notice(const Texts& texts, std::uint8_t language, const ImportOutcome& outcome,
                          std::uint32_t raw_from_collection);

// Applies the job's result: removes its running entry, shows the notice (none for an import
// cancelled before it began), makes the first new photo current, and runs the sample
// follow-up registered for this job.
void finish_import(EditorState& editor, LibraryHost& host, std::uint64_t job_id,
                   std::uint32_t raw_from_collection, ImportResult result);

}  // namespace photo_app::library
