// Test support: manifest entries for models whose files the tests make up themselves.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/hash.h"
#include "doc/models/manifest.h"

namespace doc::testing {

// A manifest file entry that `bytes` satisfies.
inline models::ModelFile file_for(std::string name, const std::string& bytes,
                                  std::optional<std::string> platform = std::nullopt) {
  models::ModelFile f;
  f.name = std::move(name);
  f.platform = std::move(platform);
  f.size = bytes.size();
  f.sha256 = base::to_hex(base::sha256(bytes));
  return f;
}

// A people model named after `id` ("<id>-model") made of `files`.
inline models::Model model_with(std::string id, std::vector<models::ModelFile> files,
                                std::optional<std::string> needs = std::nullopt) {
  models::Model m;
  m.name = id + "-model";
  m.id = std::move(id);
  m.version = "1.0";
  m.kind = models::ModelKind::People;
  m.needs = std::move(needs);
  m.file = std::move(files);
  return m;
}

}  // namespace doc::testing
