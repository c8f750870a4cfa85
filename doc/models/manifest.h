// The model manifest: every local model the program knows, with its files, sizes and digests.
// Owns the process-wide manifest read once from the built-in text; shared read-only afterwards.
// Never looks at the disk: where files live and whether they are sound is files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "doc/models/model_error.h"

namespace doc::models {

// Written in the manifest as "speech", "subject", "people", "language", "translate", "runtime".
enum class ModelKind : std::uint8_t {
  Speech = 0,
  Subject = 1,
  People = 2,
  Language = 3,
  Translate = 4,
  Runtime = 5,
};
std::string_view model_kind_word(ModelKind kind);

// One file of a model.
struct ModelFile {
  std::string name;                     // a safe name: one path component
  std::optional<std::string> platform;  // none: needed on every platform
  std::uint64_t size = 0;               // 1 to 2^32 bytes
  std::string sha256;                   // 64 lower-case hex digits
  std::optional<std::string> upstream;  // where the file comes from originally
  std::optional<std::string> archive;   // the archive it was taken from, if any
  std::optional<std::string> archive_sha256;
  std::optional<std::string> member;  // its path inside that archive
  bool operator==(const ModelFile&) const = default;
};

// One model.
struct Model {
  std::string id;       // 1 to 48 of a-z, 0-9 and "-"
  std::string name;     // a safe name, the model's folder
  std::string version;  // a safe name, the folder below it
  ModelKind kind = ModelKind::Speech;
  std::uint8_t quality = 0;
  std::optional<std::string> needs;  // the id of a model without needs of its own
  std::string licence;
  std::string weights_licence;
  std::string project;
  std::string source;
  std::vector<ModelFile> file;
  bool operator==(const Model&) const = default;
};

struct ModelManifest {
  std::uint32_t format = 0;
  std::string base_url;  // https, no trailing "/"
  std::vector<Model> model;
  bool operator==(const ModelManifest&) const = default;
};

// Texts longer than this are refused before they are read.
inline constexpr std::size_t kMaxManifestBytes = 262144;

// Reads and checks one manifest text. Fails with Manifest carrying the reader's message or the
// first rule that does not hold ("too large", "format 2", "base url …", "model count",
// "people twice", "names of people", "people needs runtime", "files of people",
// "mask.onnx in people").
base::Result<ModelManifest, ModelError> parse_model_manifest(std::string_view text);

// The built-in manifest, read on first use. Stops the program if the built-in text does not
// pass, which a test rules out.
const ModelManifest& model_manifest();

// True for 1 to 96 bytes of A-Z, a-z, 0-9, ".", "_" and "-" that do not begin with ".".
bool is_safe_name(std::string_view text);

}  // namespace doc::models
