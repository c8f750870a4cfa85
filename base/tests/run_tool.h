// Test support: running the outside programs that check our output (exiftool, sqlite3,
// python3, b3sum, …). Command lines are built by the tests from their own fixed parts and
// their own temporary paths; arguments given as a list are quoted for the shell.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace base::testing {

struct CommandResult {
  int status = -1;     // the exit status, or -1 when the command could not start
  std::string output;  // what it wrote to standard output
};

// Runs a shell command line and collects its standard output.
inline CommandResult run_command(const std::string& line) {
  CommandResult result;
  FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.output.append(buffer, n);
  }
  const int raw = ::pclose(pipe);
  result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

// `text` in single quotes, safe as one shell word.
inline std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the program and arguments (each quoted), standard error discarded. Its standard output,
// or nothing when it fails.
inline std::optional<std::string> run_tool(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& a : args) line += shell_quote(a) + ' ';
  line += "2>/dev/null";
  CommandResult r = run_command(line);
  if (r.status != 0) return std::nullopt;
  return std::move(r.output);
}

// Whether a program of that name is on PATH.
inline bool have_tool(std::string_view name) {
  return std::system(("command -v " + shell_quote(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Whether a missing outside tool fails a test instead of skipping it: CI sets CI, and a CI run
// must not pass with the checks that need those tools quietly left out.
inline bool outside_tools_required() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0' && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0;
}

// Whether the tool is there for an optional check inside a test; under CI a missing one is also
// recorded as a failure naming it.
inline bool check_tool(std::string_view name) {
  if (have_tool(name)) return true;
  if (outside_tools_required())
    ADD_FAILURE() << name << " is missing (CI is set: outside tools are required)";
  return false;
}

}  // namespace base::testing

// Skips the test when `available` is false, with `what` as the reason; under CI it fails instead.
// Used in a test body or in SetUp (a failure there keeps the body from running).
#define ZV_REQUIRE_TOOLS(available, what)                                   \
  do {                                                                      \
    if (!(available)) {                                                     \
      if (::base::testing::outside_tools_required()) {                      \
        GTEST_FAIL() << what << " (CI is set: outside tools are required)"; \
      }                                                                     \
      GTEST_SKIP() << what;                                                 \
    }                                                                       \
  } while (0)
