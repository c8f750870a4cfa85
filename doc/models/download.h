// Fetching the files a model (and the model it needs) lacks, into the models folder.
// Each file streams into ".partial/<name>-<version>-<file>.<pid>.part", is checked for its exact
// size and SHA-256 digest, and only then moved to its place; a failed file never stands there.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "base/result.h"
#include "doc/jobs.h"
#include "doc/models/download_client.h"
#include "doc/models/manifest.h"
#include "doc/models/model_error.h"

namespace doc::models {

// The folder of downloads in progress, below the models folder.
inline constexpr std::string_view kPartialFolder = ".partial";

// Where the file of a model streams in while this process downloads it.
std::filesystem::path partial_model_file(const std::filesystem::path& root, const Model& model,
                                         const ModelFile& file);

// Downloads every file of `model` and of the model it needs (first) that is not present with its
// exact size, from "<base_url>/<name>/<version>/<file>", reporting progress through `job` and
// stopping when its cancel flag is set. On success each file is in place and in the verified
// set, and the job's progress is 1. Fails with NotForThisComputer (the model's id), Io,
// Cancelled, Damaged (the file's name) or Download ("an update file is not offered over HTTPS",
// "the server answered 404", "network: …", "file: …"); files finished before stay in place.
base::Result<void, ModelError> download_model(const std::filesystem::path& root,
                                              std::string_view base_url, const Model& model,
                                              std::span<const Model> models,
                                              const DownloadClient& client, jobs::Job& job,
                                              const jobs::ChangeSender& changes);

}  // namespace doc::models
