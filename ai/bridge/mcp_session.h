// The MCP conversation of bridge mode without its I/O: standard input's bytes cut into lines,
// each line decided (answered at once, a forwarded tool call started, or ignored), answers of
// forwarded calls and their deadlines. One compact JSON-RPC 2.0 message a line, both ways.
// serve_mcp_stdio (mcp_server.h) drives it from its poll loop; tests and the fuzzer drive it
// directly.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ai/bridge/bridge_client.h"
#include "ai/bridge/pipe_server.h"
#include "ai/bridge/tool_result.h"
#include "base/json/value.h"

namespace photo_app::ai {

// A longer input line is skipped to its end and answered with a parse error.
inline constexpr std::size_t kMaxMcpLineBytes = 1 << 20;
// How long a forwarded call may take, counted from the start of its job.
inline constexpr std::chrono::milliseconds kCallDeadline{900'000};

// The protocol version answered to an initialize that asks for `asked`: the asked one when it
// is one of the four older known versions, else "2025-11-25".
std::string_view negotiate_version(std::string_view asked);

// Cuts bytes into lines ended by "\n" (the "\n" not kept). A line longer than
// kMaxMcpLineBytes is not kept: it comes out once, empty and marked overlong, at its end.
// Bytes after the last "\n" when the input ends are no message and are dropped.
class LineReader {
 public:
  struct Line {
    std::string text;
    bool overlong = false;
  };
  void feed(std::string_view bytes, std::vector<Line>& out);

 private:
  std::string partial_;
  bool skipping_ = false;
};

using Clock = std::chrono::steady_clock;

// A tool call the session wants forwarded: run bridge_client_task with these on a worker and
// hand the result back through McpSession::job_done with `key`.
struct StartedCall {
  std::uint64_t key = 0;
  std::string label;
  std::string tool;
  base::json::Value args;
  std::shared_ptr<BridgeJob> job;
};

class McpSession {
 public:
  explicit McpSession(AppIdentity identity,
                      std::chrono::milliseconds call_deadline = kCallDeadline);
  ~McpSession();
  McpSession(const McpSession&) = delete;
  McpSession& operator=(const McpSession&) = delete;

  // Decides one input line at `now`. Answers go to `out`, one line each with its "\n"; calls
  // to forward go to `calls`.
  void on_line(const LineReader::Line& line, Clock::time_point now, std::string& out,
               std::vector<StartedCall>& calls);
  // A forwarded call's job returned. Dropped when its call was answered already (its deadline
  // passed) or cancelled by the assistant.
  void job_done(std::uint64_t key, ToolResult result, std::string& out);
  // Answers every waiting call whose deadline is at or before `now` with the expired error and
  // hands out their jobs, whose pipe I/O the caller cancels.
  void on_clock(Clock::time_point now, std::string& out,
                std::vector<std::shared_ptr<BridgeJob>>& expired);
  // The earliest deadline of a waiting call.
  std::optional<Clock::time_point> next_deadline() const;

  // The handshake went wrong: the process ends with 1.
  bool failed() const noexcept { return failed_; }
  // initialize was answered and "notifications/initialized" received.
  bool initialized() const noexcept { return state_ == State::Ready; }
  // The version settled at initialize, empty before.
  const std::string& negotiated_version() const noexcept { return version_; }
  std::size_t waiting_calls() const noexcept { return waiting_.size(); }

 private:
  enum class State : std::uint8_t { Fresh, Answered, Ready };
  struct Batch;
  struct Waiting {
    base::json::Value id;
    Clock::time_point deadline;
    std::shared_ptr<BridgeJob> job;
    bool result_type = false;
    std::shared_ptr<Batch> batch;
  };
  // Where one message's answer goes: a line of its own, or a slot in its batch's array.
  struct Sink {
    std::string* out = nullptr;
    std::shared_ptr<Batch> batch;
  };

  void message(const base::json::Value& message, Clock::time_point now, const Sink& sink,
               std::vector<StartedCall>& calls);
  void request(const base::json::Value& id, const std::string& method,
               const base::json::Value* params, Clock::time_point now, const Sink& sink,
               std::vector<StartedCall>& calls);
  void notification(const std::string& method, const base::json::Value* params, std::string& out);
  void call_tool(const base::json::Value& id, const base::json::Value* params, bool result_type,
                 Clock::time_point now, const Sink& sink, std::vector<StartedCall>& calls);
  void emit(const Sink& sink, std::string text);
  void finish_waiting(Waiting waiting, const ToolResult& result, std::string& out);

  AppIdentity identity_;
  std::chrono::milliseconds call_deadline_;
  State state_ = State::Fresh;
  bool failed_ = false;
  std::string version_;
  base::json::Value client_info_;
  bool has_client_info_ = false;
  std::uint64_t next_key_ = 1;
  std::unordered_map<std::uint64_t, Waiting> waiting_;
};

}  // namespace photo_app::ai
