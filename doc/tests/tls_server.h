// Test support: the HTTPS server of tls_server.py on 127.0.0.1, with a certificate made for
// it by openssl that nobody vouches for, stopped (by its own process id) when the test ends.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"

namespace doc::testing {

class TlsServer {
 public:
  // Makes cert.pem and key.pem in `folder`, then starts the server; port() is 0 when either
  // step failed.
  explicit TlsServer(const std::filesystem::path& folder) {
    const std::filesystem::path cert = folder / "cert.pem";
    const std::filesystem::path key = folder / "key.pem";
    if (!base::testing::run_tool({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048",
                                  "-nodes", "-keyout", key.string(), "-out", cert.string(), "-days",
                                  "1", "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1"})) {
      return;
    }
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> args = {"/usr/bin/python3",
                                     std::string(ZV_SOURCE_DIR) + "/doc/tests/tls_server.py",
                                     cert.string(), key.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (pid_ != 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    port_ = line.empty() ? 0 : std::atoi(line.c_str());
  }
  ~TlsServer() {
    if (pid_ == 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  int port() const { return port_; }
  std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace doc::testing
