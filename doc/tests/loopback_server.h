// Test support: a plain-HTTP server on 127.0.0.1 (a free port), one thread per connection,
// answering GET requests from a table of routes. Unknown paths get 404. An answer can stall
// after some bytes of its body until the test releases it, to catch a download mid-file.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace doc::testing {

struct Route {
  int status = 200;
  std::string body;
  std::optional<std::filesystem::path> file;  // the body comes from this file instead
  std::string headers;                        // extra header lines, each ending in "\r\n"
  std::optional<std::size_t> stall_after;     // body bytes sent before waiting for release()
};

class LoopbackServer {
 public:
  LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      released_ = true;
    }
    changed_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listener_);
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void route(const std::string& path, Route r) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
  }

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>", no trailing slash.
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // The paths asked for so far, in order of arrival.
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // The request lines and headers received so far, in order of arrival.
  std::vector<std::string> request_heads() const {
    std::lock_guard lock(mutex_);
    return heads_;
  }

  // Waits until a stalling answer has sent its first part; false after `timeout`.
  bool wait_stalled(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return stalled_; });
  }

  // Lets stalled answers go on.
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

 private:
  void accept_loop() {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
      }
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      connections_.emplace_back([this, fd] {
        serve(fd);
        ::close(fd);
      });
    }
  }

  static bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  void serve(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Route r;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(path);
      heads_.push_back(request.substr(0, request.find("\r\n\r\n")));
      const auto found = routes_.find(path);
      if (found == routes_.end()) {
        r.status = 404;
        r.body = "not found";
      } else {
        r = found->second;
      }
    }
    std::string body = r.body;
    if (r.file) {
      std::ifstream in(*r.file, std::ios::binary);
      body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string head = "HTTP/1.1 " + std::to_string(r.status) +
                             " Test\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n" + r.headers + "\r\n";
    if (!send_all(fd, head)) return;
    std::string_view rest = body;
    if (r.stall_after) {
      const std::size_t first = std::min(*r.stall_after, rest.size());
      if (!send_all(fd, rest.substr(0, first))) return;
      rest.remove_prefix(first);
      std::unique_lock lock(mutex_);
      stalled_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_; });
      if (stopping_) return;
    }
    send_all(fd, rest);
  }

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched by the acceptor only, joined after it
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Route> routes_;
  std::vector<std::string> requests_;
  std::vector<std::string> heads_;
  bool stalled_ = false;
  bool released_ = false;
  bool stopping_ = false;
};

}  // namespace doc::testing
