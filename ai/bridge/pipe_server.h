// The application's side of the AI Connect socket: starting and stopping it (lock, socket,
// session secret), the accept loop, one thread per connection with its checks (same user, same
// executable, the secret, the protocol version), the call loop that admits tool calls and hands
// them to the session, and the way an answer or a refusal goes back. Never runs on the UI
// thread; the session hears of everything through the event sink it gives.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "ai/bridge/endpoint.h"
#include "ai/bridge/messages.h"
#include "ai/tools/tool_table.h"
#include "base/json/value.h"
#include "base/result.h"
#include "platform/file_lock.h"

namespace photo_app::ai {

// What the application tells assistants about itself.
struct AppIdentity {
  std::string id;       // "zorv-photo": the maker word, "-", the short key
  std::string name;     // the display name, sent in the Welcome
  std::string app_id;   // the reverse-domain identifier the endpoint is named from
  std::string version;  // sent in the Welcome
  friend bool operator==(const AppIdentity&, const AppIdentity&) = default;
};

// From the installed shell descriptor; shell::set_app must have run.
AppIdentity app_info();

// The one-slot channel of one call's answer. The connection thread waits on it; the session's
// CallRequest holds the sending end, and dropping that unanswered closes the channel.
class ReplySlot {
 public:
  // Puts the result unless one is there or the channel is closed; never blocks.
  void put(ToolResult result);
  void close_sender();
  // Waits without limit for a result or the sender's end.
  std::optional<ToolResult> wait();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<ToolResult> result_;
  bool sender_gone_ = false;
};

// One admitted tool call, owned by the session until it answers with send_call_result.
// Move-only; dropping it unanswered makes the connection answer "cancelled".
struct CallRequest {
  std::string client_name;
  std::string tool;
  base::json::Value args;  // an object, or null for none
  std::uint64_t call_id = 0;
  std::shared_ptr<ReplySlot> reply;
  std::uint64_t connection_id = 0;

  CallRequest() = default;
  CallRequest(CallRequest&&) noexcept = default;
  CallRequest& operator=(CallRequest&& other) noexcept;
  CallRequest(const CallRequest&) = delete;
  CallRequest& operator=(const CallRequest&) = delete;
  ~CallRequest();
};

// Answers the call and wakes its connection thread; a result for a call whose connection has
// ended, or that already has one, is dropped. Never blocks.
void send_call_result(CallRequest call, ToolResult result);

struct BridgeEvent {
  struct Connected {
    std::string client_name;
    std::uint64_t connection_id = 0;
  };
  struct Disconnected {
    std::uint64_t connection_id = 0;
  };
  struct ConnectionRefused {
    std::string text;  // for the session's log; never holds the secret
  };
  struct Call {
    CallRequest request;
  };
  using Value = std::variant<Connected, Disconnected, ConnectionRefused, Call>;
  template <typename Kind>
  BridgeEvent(Kind kind) : value(std::move(kind)) {}  // NOLINT: each kind is an event
  Value value;
};

// Called from any of the server's threads at once; false when the session has gone (the event
// is then dropped).
using EventSink = std::function<bool(BridgeEvent)>;

// The server's limits and clock; tests shorten the times.
struct ServerLimits {
  std::size_t max_connections = 4;
  std::chrono::milliseconds greeting{5000};
  std::chrono::milliseconds refusal_hold{2000};
  std::chrono::milliseconds accept_pause{50};
  std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
  // Tests only: a fixed session secret in place of the 32 random bytes every real start draws,
  // so that a test can serve with a secret no start makes (an empty one).
  std::function<std::string()> fixed_secret;
};

struct ServerOptions {
  Endpoint endpoint;
  AppIdentity identity;
  PeerRule peer_rule;
  std::vector<std::string> tools;  // the names a Call may use
  EventSink events;
  ServerLimits limits;
};

struct PipeServer;

// Makes the "ai" folder 0700, takes the socket's lock, binds the socket (0600), then writes a new
// secret file; starts the accept thread "ai-conn-accept". Fails with a sentence: "the AI
// Connect folder is not private", the lock's or socket's system error (EADDRINUSE's text when
// another copy serves the endpoint; its secret is then left alone), or the secret's.
base::Result<std::shared_ptr<PipeServer>, std::string> start_pipe_server(ServerOptions options);

// Deletes the secret, cuts every connection, ends the accept loop, removes the socket and
// drops the lock. A second call does nothing.
void stop_pipe_server(PipeServer& server);

// The number of the server's threads still running (the accept thread and connection threads).
int live_threads(const PipeServer& server);

// The client label of a Hello made fit to show: control characters dropped, at most 64
// characters, white space trimmed; "AI" when nothing is left.
std::string sanitize_client_name(std::string_view text);

struct PeerError {
  enum class Kind : std::uint8_t { OtherUser, OtherProgram, Unidentified };
  Kind kind = Kind::Unidentified;
  std::string detail;  // OtherProgram: its path; Unidentified: the system's text
};

// Checks that the process at the other end of the connected socket `fd` runs as our user and
// runs the rule's executable (paths compared byte for byte).
base::Result<void, PeerError> identify_peer(const PeerRule& rule, int fd);

}  // namespace photo_app::ai
