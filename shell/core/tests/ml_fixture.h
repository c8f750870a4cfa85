// Test support for the local models: a small manifest of made-up models (a runtime, "people"
// that needs it, "subject" and "speech-base"), installed as the application's model source,
// and helpers that lay their files out below the shared models folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "doc/models/files.h"
#include "doc/models/manifest.h"
#include "doc/tests/model_fixtures.h"
#include "shell/core/ml/folder.h"
#include "shell/core/ml/models.h"
#include "shell/core/tests/shell_fixture.h"

namespace shell::testing {

struct TestModels {
  // The bytes of each file, by file name. Sizes differ so that progress can be told apart.
  std::map<std::string, std::string> bytes{
      {"runtime.so", std::string(3000, 'r')},
      {"people.onnx", std::string(200'000, 'p')},
      {"subject.onnx", std::string(400'000, 's')},
      {"speech.bin", std::string(400'000, 'v')},
  };
  doc::models::ModelManifest manifest;

  explicit TestModels(std::string base_url = "https://models.test") {
    using doc::testing::file_for;
    using doc::testing::model_with;
    manifest.format = 1;
    manifest.base_url = std::move(base_url);
    doc::models::Model runtime =
        model_with("runtime", {file_for("runtime.so", bytes["runtime.so"])});
    runtime.kind = doc::models::ModelKind::Runtime;
    manifest.model.push_back(runtime);
    manifest.model.push_back(
        model_with("people", {file_for("people.onnx", bytes["people.onnx"])}, "runtime"));
    doc::models::Model subject =
        model_with("subject", {file_for("subject.onnx", bytes["subject.onnx"])});
    subject.kind = doc::models::ModelKind::Subject;
    manifest.model.push_back(subject);
    doc::models::Model speech =
        model_with("speech-base", {file_for("speech.bin", bytes["speech.bin"])});
    speech.kind = doc::models::ModelKind::Speech;
    manifest.model.push_back(speech);
  }

  const doc::models::Model& model(std::string_view id) const {
    return *ml::find_model(manifest, id);
  }
  // The path of the model's only file below `folder`.
  std::filesystem::path file_path(const std::filesystem::path& folder, std::string_view id) const {
    const doc::models::Model& m = model(id);
    return doc::models::installed_model_file(folder, m, m.file.front());
  }
  // Writes the model's only file (`cut` bytes short) below `folder`.
  void install(const std::filesystem::path& folder, std::string_view id, std::size_t cut = 0) {
    const std::filesystem::path path = file_path(folder, id);
    std::filesystem::create_directories(path.parent_path());
    const std::string& content = bytes[model(id).file.front().name];
    std::ofstream(path, std::ios::binary) << content.substr(0, content.size() - cut);
  }
  // The server path of the model's only file.
  std::string route(std::string_view id) const {
    const doc::models::Model& m = model(id);
    return "/" + m.name + "/" + m.version + "/" + m.file.front().name;
  }
};

// A fresh data home with TestModels installed as the model source (plain HTTP to this machine
// allowed), and the shared models folder inside the data home.
class ModelHome : public DataHome {
 protected:
  explicit ModelHome(std::string base_url = "https://models.test") : models_(std::move(base_url)) {
    ml::set_model_source({&models_.manifest, true});
  }
  ~ModelHome() override { ml::set_model_source({}); }

  std::filesystem::path folder() const { return *ml::shared_models_folder(); }

  TestModels models_;
};

}  // namespace shell::testing
