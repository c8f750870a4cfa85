#include "ai/bridge/pipe_server.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <thread>

#include "ai/tests/json_text.h"
#include "base/tests/temp_folder.h"

namespace photo_app::ai {
namespace {

using base::testing::read_text;
using base::testing::TempFolder;
using namespace std::chrono_literals;

mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The session's side of the events: a queue the test waits on.
class Events {
 public:
  EventSink sink() {
    return [this](BridgeEvent event) {
      std::lock_guard lock(mutex_);
      if (gone_) return false;
      queue_.push_back(std::move(event));
      changed_.notify_all();
      return true;
    };
  }
  // The next event, or none after `wait`.
  std::optional<BridgeEvent> next(std::chrono::milliseconds wait = 5s) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, wait, [&] { return !queue_.empty(); })) return std::nullopt;
    BridgeEvent event = std::move(queue_.front());
    queue_.pop_front();
    return event;
  }
  std::string next_refusal() {
    auto event = next();
    if (!event) return "no event";
    auto* refused = std::get_if<BridgeEvent::ConnectionRefused>(&event->value);
    return refused ? refused->text : "another event";
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<BridgeEvent> queue_;
  bool gone_ = false;
};

// A test clock the call loop reads; moved by hand.
struct Clock {
  std::atomic<std::int64_t> ms{1'000'000};
  std::chrono::steady_clock::time_point now() const {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms.load()));
  }
};

// A bridge's end of the socket, as the test drives it.
class Peer {
 public:
  explicit Peer(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~Peer() { ::close(fd_); }
  bool connected() const { return connected_; }
  int fd() const { return fd_; }
  void send(const ClientMessage& message) {
    SocketStream stream(fd_);
    ASSERT_TRUE(write_client_message(stream, message).has_value());
  }
  base::Result<ServerMessage, FrameError> read() {
    SocketStream stream(fd_);
    return read_server_message(stream);
  }
  // The Refused text the peer reads, or what it read instead.
  std::string refused() {
    auto message = read();
    if (!message) return "read failed: " + message.error().message();
    auto* refused = std::get_if<Refused>(&*message);
    return refused ? refused->message : "another message";
  }
  // Greets and reads the Welcome.
  bool greet(const std::string& secret, const std::string& client = "Test assistant") {
    send(Hello{1, secret, client});
    auto message = read();
    return message && std::holds_alternative<Welcome>(*message);
  }
  ToolResult call(std::uint64_t id, std::string tool, base::json::Value args = {}) {
    send(Call{id, std::move(tool), std::move(args)});
    auto message = read();
    if (!message || !std::holds_alternative<Reply>(*message)) {
      return std::unexpected(ToolError{ToolErrorCode::Failed, "no reply"});
    }
    EXPECT_EQ(std::get<Reply>(*message).id, id);
    return std::get<Reply>(*message).result;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

ToolErrorCode code_of(const ToolResult& result) {
  return result ? ToolErrorCode::Failed : result.error().code;
}

class PipeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    std::filesystem::create_directory(dir / "run");
    auto located = locate_endpoint("org.zorv.photo");
    ASSERT_TRUE(located.has_value());
    endpoint = *located;
  }
  void TearDown() override {
    for (auto& server : servers) stop_pipe_server(*server);
  }

  ServerOptions options() {
    ServerOptions o;
    o.endpoint = endpoint;
    o.identity = {"zorv-photo", "Zorv Test", "org.zorv.photo", "1.2.1"};
    o.peer_rule = *own_peer_rule();
    for (const Tool& tool : tool_list()) o.tools.emplace_back(tool.name);
    o.events = events.sink();
    o.limits.greeting = 300ms;
    o.limits.refusal_hold = 300ms;
    o.limits.clock = [this] { return clock.now(); };
    return o;
  }
  PipeServer& start() {
    auto server = start_pipe_server(options());
    EXPECT_TRUE(server.has_value()) << (server ? "" : server.error());
    servers.push_back(*server);
    return *servers.back();
  }
  std::string secret() { return read_text(endpoint.secret_file); }

  TempFolder dir;
  Endpoint endpoint;
  Events events;
  Clock clock;
  std::vector<std::shared_ptr<PipeServer>> servers;
};

TEST_F(PipeServerTest, StartMakesPrivateSocketAndSecretAndStopRemovesThem) {
  PipeServer& server = start();
  EXPECT_EQ(mode_of(endpoint.ai_folder), 0700u);
  EXPECT_EQ(mode_of(endpoint.pipe_name), 0600u);
  EXPECT_EQ(std::filesystem::symlink_status(endpoint.pipe_name).type(),
            std::filesystem::file_type::socket);
  EXPECT_EQ(mode_of(endpoint.secret_file), 0600u);
  const std::string first = secret();
  ASSERT_EQ(first.size(), 64u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);

  // A second copy cannot serve the same socket, and leaves the first one's secret alone.
  auto second = start_pipe_server(options());
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error(), "Address already in use");
  EXPECT_EQ(secret(), first);
  Peer still(endpoint.pipe_name);
  EXPECT_TRUE(still.connected());
  EXPECT_TRUE(still.greet(first));

  stop_pipe_server(server);
  stop_pipe_server(server);  // a second stop does nothing
  EXPECT_FALSE(std::filesystem::exists(endpoint.secret_file));
  EXPECT_FALSE(std::filesystem::exists(endpoint.pipe_name));
  for (int i = 0; i < 200 && live_threads(server) > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(live_threads(server), 0);

  // Turned on again: a new secret, and a socket that a dead server left behind blocks nothing.
  PipeServer& again = start();
  EXPECT_NE(secret(), first);
  stop_pipe_server(again);
  {
    int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, endpoint.pipe_name.data(), endpoint.pipe_name.size());
    ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(left);
  }
  PipeServer& after_crash = start();
  Peer peer(endpoint.pipe_name);
  EXPECT_TRUE(peer.greet(secret()));
  (void)after_crash;
}

TEST_F(PipeServerTest, StartRefusesFoldersThatAreNotPrivate) {
  const auto runtime = std::filesystem::path(endpoint.pipe_name).parent_path();
  std::filesystem::create_directories(endpoint.ai_folder);
  for (const auto& folder : {endpoint.ai_folder, runtime}) {
    SCOPED_TRACE(folder);
    ::chmod(folder.c_str(), 0755);
    auto server = start_pipe_server(options());
    ASSERT_FALSE(server.has_value());
    EXPECT_EQ(server.error(), "the AI Connect folder is not private");
    EXPECT_FALSE(std::filesystem::exists(endpoint.secret_file));
    ::chmod(folder.c_str(), 0700);
  }
  // The ai folder as a link to a private folder elsewhere.
  std::filesystem::create_directory(dir / "elsewhere");
  ::chmod((dir / "elsewhere").c_str(), 0700);
  std::filesystem::remove(endpoint.ai_folder);
  std::filesystem::create_directory_symlink(dir / "elsewhere", endpoint.ai_folder);
  auto server = start_pipe_server(options());
  ASSERT_FALSE(server.has_value());
  EXPECT_EQ(server.error(), "the AI Connect folder is not private");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
}

}  // namespace
}  // namespace photo_app::ai
