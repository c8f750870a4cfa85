// Which manifest the application's models come from, whether a model is ready to run, and the
// models found damaged while running. Owns the process-wide set of damaged models (behind a
// mutex); reads files, never downloads.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.h"
#include "doc/models/manifest.h"
#include "doc/models/model_error.h"

namespace shell::ml {

// Where the application's models are described and fetched from.
struct ModelSource {
  const doc::models::ModelManifest* manifest = nullptr;  // never null once installed
  bool allow_local_http = false;  // plain HTTP to this machine (a test's server)
};

// The built-in manifest over HTTPS only, unless set_model_source replaced it. Any thread.
ModelSource model_source();
// Replaces the source (tests: their own manifest on a loopback server); `manifest` must live
// as long as it is in use. Any thread.
void set_model_source(ModelSource source);

// The manifest's model with this id, if it lists one.
const doc::models::Model* find_model(const doc::models::ModelManifest& manifest,
                                     std::string_view id);

// True when the models folder is known, the manifest lists the id, the model (and the model it
// needs) has files for this computer, and each of them is present with its listed size. No
// checksum is computed.
bool is_model_ready(std::string_view id);

// What report_model_failure does with a failure: a Damaged one is logged, the model's files are
// removed, and so are those of the model it needs when the damaged file is that model's (the
// runtime), and the id is recorded as damaged. Every other error is left alone.
void note_model_failure(const doc::models::ModelError& error, const doc::models::Model& model,
                        const std::filesystem::path& folder, std::string_view id);

// Returns `result` unchanged, after note_model_failure of its error if it has one. Runs where
// the model runs (any thread).
template <class T>
base::Result<T, doc::models::ModelError> report_model_failure(
    base::Result<T, doc::models::ModelError> result, const doc::models::Model& model,
    const std::filesystem::path& folder, std::string_view id) {
  if (!result) note_model_failure(result.error(), model, folder, id);
  return result;
}

// Takes the id out of the set of damaged models; true when it was there.
bool take_damaged_model(std::string_view id);

}  // namespace shell::ml
