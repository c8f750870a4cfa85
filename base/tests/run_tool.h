// Test support: running the outside programs that check our output (exiftool, sqlite3,
// python3, b3sum, …). Command lines are built by the tests from their own fixed parts and
// their own temporary paths; arguments given as a list are quoted for the shell.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace base::testing
