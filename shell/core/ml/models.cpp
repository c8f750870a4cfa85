/*
 * Tells whether a local model can run now, and deals with one that proves damaged while running.
 * The shared state, the source and the set of damaged ids, sits in two function-local statics,
 * each behind its own mutex. On a Damaged error note_model_failure deletes files first and records
 * the id last; take_damaged_model then hands that record out once. Models are looked up with
 * find_model in the manifest that model_source returns at that moment.
 */
#include "shell/core/ml/models.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include "base/log_sink.h"
#include "doc/models/files.h"
#include "shell/core/ml/folder.h"

namespace shell::ml {

namespace models = doc::models;

namespace {

constexpr std::string_view kLogTarget = "shell::ml";

struct SourceSlot {
  std::mutex mutex;
  ModelSource source;
};

SourceSlot& source_slot() {
  static SourceSlot slot;
  return slot;
}

struct DamagedModels {
  std::mutex mutex;
  std::set<std::string, std::less<>> ids;
};

DamagedModels& damaged_models() {
  static DamagedModels damaged;
  return damaged;
}

// An empty file list passes, because all_of is true for an empty range. So is_model_ready asks
// model_available_here before it relies on this.
bool files_present(const std::filesystem::path& folder, const models::Model& model) {
  const auto files = models::model_files_for_platform(model);
  return std::all_of(files.begin(), files.end(), [&](const models::ModelFile* file) {
    return models::model_file_present(folder, model, *file);
  });
}

bool has_file_named(const models::Model& model, std::string_view name) {
  const auto files = models::model_files_for_platform(model);
  return std::any_of(files.begin(), files.end(),
                     [&](const models::ModelFile* file) { return file->name == name; });
}

}  // namespace

ModelSource model_source() {
  SourceSlot& slot = source_slot();
  std::lock_guard lock(slot.mutex);
  // While the slot holds no manifest, the built-in one is used and plain HTTP stays off, whatever
  // the slot's flag says.
  if (slot.source.manifest == nullptr) return {&models::model_manifest(), false};
  return slot.source;
}

void set_model_source(ModelSource source) {
  SourceSlot& slot = source_slot();
  std::lock_guard lock(slot.mutex);
  slot.source = source;
}

const models::Model* find_model(const models::ModelManifest& manifest, std::string_view id) {
  for (const models::Model& model : manifest.model) {
    if (model.id == id) return &model;
  }
  return nullptr;
}

bool is_model_ready(std::string_view id) {
  const auto folder = shared_models_folder();
  if (!folder) return false;
  const models::ModelManifest& manifest = *model_source().manifest;
  const models::Model* model = find_model(manifest, id);
  if (model == nullptr || !models::model_available_here(*model, manifest.model)) return false;
  if (!files_present(*folder, *model)) return false;
  if (!model->needs) return true;
  const models::Model* needed = find_model(manifest, *model->needs);
  return needed == nullptr || files_present(*folder, *needed);
}

void note_model_failure(const models::ModelError& error, const models::Model& model,
                        const std::filesystem::path& folder, std::string_view id) {
  if (error.kind != models::ModelError::Kind::Damaged) return;
  base::log_warning(kLogTarget, std::string(id) + ": " + error.message() + "; removed");
  (void)models::remove_model_files(folder, model.name);
  // A damaged file of the model this one needs (the runtime) goes too: left in place, it would
  // be found damaged again at every retry.
  if (model.needs && !has_file_named(model, error.text)) {
    const models::Model* needed = find_model(*model_source().manifest, *model.needs);
    // A name that neither model lists leaves the needed model's files in place.
    if (needed != nullptr && has_file_named(*needed, error.text)) {
      (void)models::remove_model_files(folder, needed->name);
    }
  }
  // The lock is taken only after the files are gone, so slow deletions do not hold up
  // take_damaged_model. Repeated failures of one id leave a single entry.
  DamagedModels& damaged = damaged_models();
  std::lock_guard lock(damaged.mutex);
  damaged.ids.emplace(id);
}

bool take_damaged_model(std::string_view id) {
  DamagedModels& damaged = damaged_models();
  std::lock_guard lock(damaged.mutex);
  const auto found = damaged.ids.find(id);
  if (found == damaged.ids.end()) return false;
  // Finding and erasing under one lock means that only one of two threads asking at once gets
  // true.
  damaged.ids.erase(found);
  return true;
}

}  // namespace shell::ml
