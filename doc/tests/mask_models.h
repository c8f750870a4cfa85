// Test support for the runtime tests: outside programs run without a shell, the ONNX Runtime
// library the test setup unpacked (ORT_DYLIB_PATH), and the tiny models of make_mask_models.py,
// made once per test process in a temporary folder.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"

extern char** environ;

namespace doc::testing {

// Runs a program to its end with its output (and, when `quiet`, its error output) thrown away;
// its exit status, or -1.
inline int run_program(std::vector<std::string> args, bool quiet = false) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The unpacked runtime library, or none when the test setup has none.
inline std::optional<std::filesystem::path> ort_library() {
  const char* path = std::getenv("ORT_DYLIB_PATH");
  if (path == nullptr || !std::filesystem::is_regular_file(path)) return std::nullopt;
  return std::filesystem::path(path);
}

// The folder holding the tiny models; empty when they could not be made.
inline std::filesystem::path mask_models() {
  static base::testing::TempFolder folder;
  static const bool made =
      run_program({"/usr/bin/python3",
                   std::string(ZV_SOURCE_DIR) + "/doc/tests/make_mask_models.py",
                   folder.path().string()}) == 0;
  return made ? folder.path() : std::filesystem::path();
}

#define ZV_REQUIRE_RUNTIME_AND_MODELS()                                                       \
  do {                                                                                        \
    if (!::doc::testing::ort_library()) {                                                     \
      ZV_REQUIRE_TOOLS(false,                                                                 \
                       "the ONNX Runtime library is not unpacked (scripts/install-deps.sh)"); \
    }                                                                                         \
    ASSERT_FALSE(::doc::testing::mask_models().empty())                                       \
        << "make_mask_models.py failed (python3-onnx missing?)";                              \
  } while (false)

}  // namespace doc::testing
