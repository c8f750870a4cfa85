// ONNX Runtime sessions of the mask models: the runtime library loaded once per process from the
// runtime file the caller names, one environment, one shared session per model file.
// Owns the process-wide runtime and session cache; never looks the runtime up by itself.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "doc/models/mask.h"
#include "doc/models/model_error.h"

namespace doc::models {

namespace ort {
struct OrtSession;
}

// One opened model, shared by the cache and every caller. Runs on it never overlap.
class ModelSession {
 public:
  ModelSession(const ModelSession&) = delete;
  ModelSession& operator=(const ModelSession&) = delete;
  ~ModelSession();

  // The name of the model's first declared input.
  const std::string& input_name() const { return input_name_; }
  // The description given when the session was opened.
  const MaskModelSpec& mask_spec() const { return spec_; }

 private:
  ModelSession(std::string input_name, std::vector<std::string> output_names,
               const MaskModelSpec& mask_spec, ort::OrtSession* session)
      : input_name_(std::move(input_name)),
        output_names_(std::move(output_names)),
        spec_(mask_spec),
        session_(session) {}
  friend base::Result<std::shared_ptr<ModelSession>, ModelError> load_model_session(
      const std::filesystem::path&, const std::optional<std::filesystem::path>&,
      const MaskModelSpec&);
  friend base::Result<MaskPlane, ModelError> run_mask_model(const std::shared_ptr<ModelSession>&,
                                                            const MaskPicture&);

  const std::string input_name_;
  const std::vector<std::string> output_names_;  // in the model's order
  const MaskModelSpec spec_;
  std::mutex run_mutex_;  // held from feeding the input until the mask plane is made
  ort::OrtSession* const session_;
};

// The session of `model_path`, opened on first use and kept for the process; a later call for
// the same path returns it whatever runtime path and description it gives. The first call that
// names a runtime file loads the runtime from it (later runtime paths are ignored). Fails with
// Unavailable ("the ONNX Runtime library could not be loaded: …", "ONNX Runtime: …",
// "the ONNX Runtime library is not loaded") or Model (the runtime's message, or
// "the model has no input"); a failure leaves nothing behind, so a later call tries again.
base::Result<std::shared_ptr<ModelSession>, ModelError> load_model_session(
    const std::filesystem::path& model_path,
    const std::optional<std::filesystem::path>& runtime_path, const MaskModelSpec& mask_spec);

// The mask of `picture`: fed at fed_size, the model's last output turned into a plane of the
// picture's size by check_mask_output. Fails with Input (picture size or data), or Model (the
// runtime's message, "no output", "the last output is not a tensor of 32-bit floats",
// "unexpected output shape [1, 3, 0, 512]", "the model answered with too little").
base::Result<MaskPlane, ModelError> run_mask_model(const std::shared_ptr<ModelSession>& session,
                                                   const MaskPicture& picture);

// Threads inside one operator for a machine with `processors` (0: unknown): 4 when unknown,
// 2 for one, the count from 2 to 8, and 8 above.
int intra_op_thread_count(unsigned processors);

}  // namespace doc::models
