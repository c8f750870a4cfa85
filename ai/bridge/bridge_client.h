// The bridge process's side of the AI Connect socket: for each forwarded tool call it makes
// sure a verified, greeted connection to the running application exists (starting the
// application when nothing listens), sends the call, waits for its Reply and hands back the
// result, or a tool error telling the assistant what to do. One call at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ai/bridge/endpoint.h"
#include "ai/bridge/pipe_server.h"
#include "ai/bridge/tool_result.h"
#include "base/json/value.h"

namespace photo_app::ai {

// The bridge's open connection to the application.
struct AppConnection {
  std::uint64_t next_id = 1;
  int fd = -1;  // owned

  AppConnection() = default;
  explicit AppConnection(int owned) : fd(owned) {}
  AppConnection(AppConnection&& other) noexcept;
  AppConnection& operator=(AppConnection&& other) noexcept;
  ~AppConnection();
};

struct ConnectOutcome {
  enum class Kind : std::uint8_t {
    Connected,     // `connection` is greeted and welcomed
    NotListening,  // no secret, no socket, or the app closed during the greeting
    Message,       // `text` for the assistant: a failed verification or the app's refusal
    Io,            // any other failure; `text` is the error's
  };
  Kind kind = Kind::NotListening;
  std::string text;
  AppConnection connection;
};

// Times of connecting; tests shorten them and move the clock themselves.
struct ClientTimes {
  std::chrono::milliseconds busy_wait{2000};     // a socket whose backlog is full
  std::chrono::milliseconds launch_wait{20000};  // for a starting application
  std::chrono::milliseconds launch_poll{500};
  std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
  std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
  };
};

// One forwarded call's handle for cancelling it; cancelling reaches only this call.
struct BridgeJob {
  std::atomic<bool> cancelled{false};
};

struct BridgeHandler {
  AppIdentity identity;
  Endpoint endpoint;
  PeerRule peer_rule;
  bool launch_app = true;
  // Starts the application; by default this program's own executable, detached.
  std::function<void()> launch;
  ClientTimes times;

  std::mutex connection_mutex;
  bool broken = false;  // a job failed inside while holding the connection; never cleared
  std::optional<AppConnection> connection;

  // A duplicate of the current connection and the job using it, for cancel_pipe_io.
  std::mutex cancel_mutex;
  int cancel_fd = -1;
  const BridgeJob* cancel_owner = nullptr;

  BridgeHandler();
  ~BridgeHandler();
};

// Starts this program's own executable with no arguments, its streams on /dev/null, in a new
// session; a detached thread reaps it. A failure to start is ignored.
void launch_own_program();

// Connects, verifies the application (both folders private, same user, same executable) and
// greets it with the session secret.
ConnectOutcome call_app(const Endpoint& endpoint, std::string_view client_label,
                        const PeerRule& rule, const ClientTimes& times = {});

// Forwards one call and returns the application's result or the client's own tool error.
// Blocks for as long as the call takes. `job`, when given, is what cancel_pipe_io cancels.
ToolResult bridge_client_task(BridgeHandler& handler, std::string_view client_label,
                              std::string_view tool, const base::json::Value& args,
                              const std::shared_ptr<BridgeJob>& job = nullptr);

// Cancels `job`: its pending read or write on the connection fails at once, and a job still
// waiting for the connection returns without sending. Never waits for the connection's lock.
void cancel_pipe_io(BridgeHandler& handler, BridgeJob& job);

}  // namespace photo_app::ai
