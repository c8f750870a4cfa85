// The second start of the two-process tests: app_instance_probe run from a folder with its
// standard input closed (a primary probe then ends at once), in the test's data home.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"

namespace photo_app::testing {

inline base::testing::CommandResult run_probe(const std::filesystem::path& cwd,
                                              const std::vector<std::string>& args = {}) {
  using base::testing::shell_quote;
  std::string line = "cd " + shell_quote(cwd.string()) + " && " + shell_quote(ZV_INSTANCE_PROBE);
  for (const auto& a : args) line += " " + shell_quote(a);
  return base::testing::run_command(line + " </dev/null 2>/dev/null");
}

}  // namespace photo_app::testing
