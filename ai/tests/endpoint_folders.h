// Test support: the data and runtime folders of the endpoint inside a test's own folder.
#pragma once

#include <stdlib.h>

#include <filesystem>

#include "base/tests/temp_folder.h"

namespace photo_app::ai::testing {

// Points XDG_DATA_HOME and XDG_RUNTIME_DIR into `dir` and makes the runtime base (its private
// folder below is made by the code under test). Each test runs in its own process, so the
// environment is theirs to change.
inline void use_endpoint_folders(const base::testing::TempFolder& dir) {
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
  std::filesystem::create_directory(dir / "run");
}

}  // namespace photo_app::ai::testing
