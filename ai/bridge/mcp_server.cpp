#include "ai/bridge/mcp_server.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ai/bridge/endpoint.h"

namespace photo_app::ai {

namespace {

// Forwarded calls mostly wait on the one connection in turn, so a few threads are plenty;
// more calls than threads wait in the queue (their deadlines run from their start anyway).
constexpr std::size_t kMaxWorkers = 16;

// Threads for blocking jobs, started as needed and kept until the pool goes. Destroying the
// pool waits for every job, queued or running.
class BlockingPool {
 public:
  ~BlockingPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void submit(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    if (idle_ == 0 && threads_.size() < kMaxWorkers) {
      threads_.emplace_back([this] { work(); });
    } else {
      wake_.notify_one();
    }
  }

 private:
  void work() {
    ::pthread_setname_np(::pthread_self(), "mcp-call");
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      if (queue_.empty()) return;  // stopping, nothing left
      std::function<void()> job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

// Results of jobs, handed from the workers to the loop; each one rings the eventfd.
class Finished {
 public:
  explicit Finished(int event_fd) : event_fd_(event_fd) {}
  void push(std::uint64_t key, ToolResult result) {
    {
      std::lock_guard lock(mutex_);
      done_.emplace_back(key, std::move(result));
    }
    const std::uint64_t one = 1;
    while (::write(event_fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
  std::vector<std::pair<std::uint64_t, ToolResult>> take() {
    std::uint64_t count = 0;
    while (::read(event_fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    std::lock_guard lock(mutex_);
    return std::exchange(done_, {});
  }

 private:
  int event_fd_;
  std::mutex mutex_;
  std::vector<std::pair<std::uint64_t, ToolResult>> done_;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int poll_timeout(std::optional<Clock::time_point> deadline, Clock::time_point now) {
  if (!deadline) return -1;
  if (*deadline <= now) return 0;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
  return wait > INT_MAX ? INT_MAX : static_cast<int>(wait);
}

}  // namespace

int serve_mcp_stdio(const std::shared_ptr<BridgeHandler>& handler, const McpIo& io) {
  const int event_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (event_fd < 0) return 1;
  const ForwardCall forward = io.forward ? io.forward : ForwardCall(bridge_client_task);
  McpSession session(handler->identity, io.call_deadline);
  LineReader reader;
  Finished finished(event_fd);
  std::size_t running = 0;  // jobs started and not yet reported
  bool input_open = true;
  bool output_open = true;
  std::string out;
  std::vector<LineReader::Line> lines;
  std::vector<StartedCall> calls;
  std::vector<std::shared_ptr<BridgeJob>> expired;
  {
    // Declared after what its jobs use, so that it is destroyed (and joined) first.
    BlockingPool pool;
    auto start = [&](StartedCall call) {
      ++running;
      pool.submit([&finished, &forward, handler, call = std::move(call)] {
        ToolResult result = std::unexpected(
            ToolError{ToolErrorCode::Failed, "The request failed inside the bridge."});
        try {
          result = forward(*handler, call.label, call.tool, call.args, call.job);
        } catch (...) {
          // A failure inside one call ends only that call.
        }
        finished.push(call.key, std::move(result));
      });
    };
    auto read_input = [&] {
      char buffer[65536];
      const ssize_t n = ::read(io.in, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
      if (n <= 0) {
        input_open = false;
        return;
      }
      reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)), lines);
      for (const LineReader::Line& line : lines) {
        session.on_line(line, io.now(), out, calls);
        for (StartedCall& call : calls) start(std::move(call));
        calls.clear();
        if (session.failed()) break;
      }
      lines.clear();
    };
    auto flush = [&] {
      if (output_open && !out.empty()) output_open = write_all(io.out, out);
      out.clear();
    };
    for (;;) {
      if (session.failed()) break;
      const bool serving = input_open && output_open;
      if (!serving && running == 0) break;

      pollfd fds[2] = {{event_fd, POLLIN, 0}, {io.in, POLLIN, 0}};
      const int count = serving ? 2 : 1;
      if (::poll(fds, count, poll_timeout(session.next_deadline(), io.now())) < 0) {
        if (errno != EINTR) input_open = false;
        continue;
      }
      // At each wake-up: finished jobs first, so that a result that is ready when its
      // deadline passes is still used; then the deadlines; then the input.
      for (auto& [key, result] : finished.take()) {
        --running;
        session.job_done(key, std::move(result), out);
      }
      session.on_clock(io.now(), out, expired);
      for (const auto& job : expired) cancel_pipe_io(*handler, *job);
      expired.clear();
      if (serving && fds[1].revents != 0) read_input();
      flush();
    }
  }
  ::close(event_fd);
  if (session.failed()) return 1;
  return session.initialized() ? 0 : 1;
}

int run_mcp_server(const AppIdentity& identity) {
  // A gone assistant makes writes fail with EPIPE instead of ending the process.
  ::signal(SIGPIPE, SIG_IGN);
  std::optional<Endpoint> endpoint = locate_endpoint(identity.app_id);
  if (!endpoint) return 1;
  auto rule = own_peer_rule();
  if (!rule) return 1;
  auto handler = std::make_shared<BridgeHandler>();
  handler->identity = identity;
  handler->endpoint = std::move(*endpoint);
  handler->peer_rule = std::move(*rule);
  handler->launch_app = true;
  return serve_mcp_stdio(handler);
}

}  // namespace photo_app::ai
