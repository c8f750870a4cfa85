/*
 * Runs the pipe server on a real Unix socket in a temporary folder and checks both of its sides:
 * what a connecting bridge reads, and which events the session is handed. A Peer plays the bridge
 * and an Events queue plays the session, so a test normally greets, takes the Connected event off
 * the queue, then sends calls and answers them from a second thread. Server threads report into
 * the fixture's queue and read its hand-moved clock, which is why teardown stops each server and
 * waits for its threads before those members go away.
 */
#include "ai/bridge/pipe_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <thread>

#include "ai/tests/endpoint_folders.h"
#include "ai/tests/json_text.h"
#include "ai/tests/scripted_stream.h"
#include "base/json/write.h"
#include "base/tests/temp_folder.h"

namespace photo_app::ai {
namespace {

using base::testing::read_text;
using base::testing::TempFolder;
using namespace std::chrono_literals;

// lstat does not follow links, so a symbolic link reports itself and not its target.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  // The mask drops the file type but keeps the setuid, setgid and sticky bits, so comparing with
  // 0700 also shows that none of those is set.
  return info.st_mode & 07777;
}

// The session's side of the events: a queue the test waits on.
class Events {
 public:
  // The returned function holds a bare pointer to this object, so the queue must outlive every
  // server thread that can call it. The lock is needed because those threads push while the test
  // thread pops.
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
    // The condition is tested before sleeping and after each wake, so an event queued earlier is
    // found at once and a spurious wake does not end the wait.
    if (!changed_.wait_for(lock, wait, [&] { return !queue_.empty(); })) return std::nullopt;
    BridgeEvent event = std::move(queue_.front());
    queue_.pop_front();
    return event;
  }
  // Takes one event off the queue whatever its kind. A timeout or another kind comes back as plain
  // text, so a failed comparison prints what happened instead of dereferencing nothing.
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
  // Atomic because server threads read it while the test moves it. It stands still between moves,
  // so rate checks do not depend on how fast the test machine is.
  std::atomic<std::int64_t> ms{1'000'000};
  std::chrono::steady_clock::time_point now() const {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms.load()));
  }
};

// A bridge's end of the socket, as the test drives it.
class Peer {
 public:
  // A failed connect is only recorded, so a test can ask about it through connected().
  explicit Peer(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed above, so the copied path ends in a null byte as long as it is
    // shorter than sun_path.
    std::memcpy(address.sun_path, path.data(), path.size());
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  // Closing the socket is how a bridge leaves: tests end a Peer's scope to make the server see the
  // end of the stream.
  ~Peer() { ::close(fd_); }
  bool connected() const { return connected_; }
  int fd() const { return fd_; }
  void send(const ClientMessage& message) {
    SocketStream stream(fd_);
    // A fatal assertion returns from send() only; the calling test goes on and meets the failure
    // at its next read.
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
    // A successful greeting also puts a Connected event on the session's queue. Tests that go on
    // to wait for calls take that event off first.
    send(Hello{1, secret, client});
    auto message = read();
    return message && std::holds_alternative<Welcome>(*message);
  }
  // Blocks until a frame arrives. A call the server turns down itself is answered without help,
  // but an admitted one waits for the session, so another thread must take the event and answer
  // it.
  ToolResult call(std::uint64_t id, std::string tool, base::json::Value args = {}) {
    send(Call{id, std::move(tool), std::move(args)});
    auto message = read();
    if (!message || !std::holds_alternative<Reply>(*message)) {
      return std::unexpected(ToolError{ToolErrorCode::Failed, "no reply"});
    }
    // The reply must carry the id of the call just sent; this Peer has one call open at a time.
    EXPECT_EQ(std::get<Reply>(*message).id, id);
    return std::get<Reply>(*message).result;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// A success maps to Failed, so a test expecting UnknownTool or RateLimited still fails when the
// call unexpectedly succeeds.
ToolErrorCode code_of(const ToolResult& result) {
  return result ? ToolErrorCode::Failed : result.error().code;
}

class PipeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folders must be redirected before the endpoint is located, because the located paths are
    // what every test then uses.
    testing::use_endpoint_folders(dir);
    auto located = locate_endpoint("org.zorv.photo");
    ASSERT_TRUE(located.has_value());
    endpoint = *located;
  }
  // The events' sink must outlive every thread that may still report.
  void TearDown() override {
    for (auto& server : servers) {
      stop_pipe_server(*server);
      // Stopping does not wait for the threads, so this polls for up to 500 × 10 ms = 5 s per
      // server. Servers that a test has already stopped pass through here again.
      for (int i = 0; i < 500 && live_threads(*server) > 0; ++i) std::this_thread::sleep_for(10ms);
    }
  }

  ServerOptions options() {
    ServerOptions o;
    o.endpoint = endpoint;
    o.identity = {"zorv-photo", "Zorv Test", "org.zorv.photo", "1.2.1"};
    o.peer_rule = *own_peer_rule();
    // The server knows tools by the names given here; a call naming anything else is answered with
    // UnknownTool and never becomes an event.
    for (const Tool& tool : tool_list()) o.tools.emplace_back(tool.name);
    o.events = events.sink();
    // Short limits keep the timeout tests quick: 300 ms to finish a greeting, and 300 ms for
    // holding a refused connection open.
    o.limits.greeting = 300ms;
    o.limits.refusal_hold = 300ms;
    // Captures the fixture, so the clock has the same lifetime rule as the event sink.
    o.limits.clock = [this] { return clock.now(); };
    return o;
  }
  PipeServer& start() {
    auto server = start_pipe_server(options());
    EXPECT_TRUE(server.has_value()) << (server ? "" : server.error());
    // The vector shares ownership, so the returned reference stays valid until the fixture is
    // destroyed, even after the server is stopped.
    servers.push_back(*server);
    return *servers.back();
  }
  // Read from disk on each call, because each start writes a new secret.
  std::string secret() { return read_text(endpoint.secret_file); }

  // Members are destroyed in reverse order: the servers go first, then the clock and events their
  // callbacks use, and the folder last.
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
  // 64 lowercase hex digits, which is 32 bytes written out.
  ASSERT_EQ(first.size(), 64u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);

  // A second copy cannot serve the same socket, and leaves the first one's secret alone.
  auto second = start_pipe_server(options());
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error(), "Address already in use");
  EXPECT_EQ(secret(), first);
  // Connecting after the failed second start shows that it did not remove or replace the first
  // server's socket file.
  Peer still(endpoint.pipe_name);
  EXPECT_TRUE(still.connected());
  EXPECT_TRUE(still.greet(first));

  stop_pipe_server(server);
  stop_pipe_server(server);  // a second stop does nothing
  // Both files must be gone as soon as stop returns, while the threads may take up to 2 s more.
  // The connection in `still` is open all that time, so stop has to end it too.
  EXPECT_FALSE(std::filesystem::exists(endpoint.secret_file));
  EXPECT_FALSE(std::filesystem::exists(endpoint.pipe_name));
  for (int i = 0; i < 200 && live_threads(server) > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(live_threads(server), 0);

  // Turned on again: a new secret, and a socket that a dead server left behind blocks nothing.
  PipeServer& again = start();
  EXPECT_NE(secret(), first);
  stop_pipe_server(again);
  {
    // Binding creates the socket file and closing the descriptor does not remove it, which leaves
    // what a killed server leaves: a path that nobody listens on.
    int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, endpoint.pipe_name.data(), endpoint.pipe_name.size());
    ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(left);
  }
  // The same path that gave "Address already in use" under a live server must be taken over here,
  // so the two cases have to be told apart.
  PipeServer& after_crash = start();
  Peer peer(endpoint.pipe_name);
  EXPECT_TRUE(peer.greet(secret()));
  (void)after_crash;
}

TEST_F(PipeServerTest, StartRefusesFoldersThatAreNotPrivate) {
  const auto runtime = std::filesystem::path(endpoint.pipe_name).parent_path();
  // No server has run yet, so the folder has to exist before its mode can be changed.
  std::filesystem::create_directories(endpoint.ai_folder);
  // One folder at a time is opened to 0755 and then set back to 0700, so each refusal can be
  // pinned on that folder alone.
  for (const auto& folder : {endpoint.ai_folder, runtime}) {
    SCOPED_TRACE(folder);
    ::chmod(folder.c_str(), 0755);
    auto server = start_pipe_server(options());
    ASSERT_FALSE(server.has_value());
    EXPECT_EQ(server.error(), "the AI Connect folder is not private");
    // The folder check has to come before the secret is written, or the secret would lie in a
    // folder others can enter.
    EXPECT_FALSE(std::filesystem::exists(endpoint.secret_file));
    ::chmod(folder.c_str(), 0700);
  }
  // The ai folder as a link to a private folder elsewhere.
  std::filesystem::create_directory(dir / "elsewhere");
  ::chmod((dir / "elsewhere").c_str(), 0700);
  // This remove throws on a folder that is not empty, so it also shows that the refused starts
  // left nothing behind.
  std::filesystem::remove(endpoint.ai_folder);
  // The link's target has mode 0700, so a check that followed the link would pass. The start is
  // refused only if the link itself is noticed.
  std::filesystem::create_directory_symlink(dir / "elsewhere", endpoint.ai_folder);
  auto server = start_pipe_server(options());
  ASSERT_FALSE(server.has_value());
  EXPECT_EQ(server.error(), "the AI Connect folder is not private");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
}

TEST_F(PipeServerTest, GreetedBridgeCallsAToolAndTheSessionAnswers) {
  start();
  Peer peer(endpoint.pipe_name);
  // The newline is dropped and the space after it kept, so the session sees "Claude Desktop".
  peer.send(Hello{1, secret(), "Claude\n Desktop"});
  auto welcome = peer.read();
  ASSERT_TRUE(welcome.has_value());
  EXPECT_EQ(std::get<Welcome>(*welcome), (Welcome{"Zorv Test", "1.2.1"}));
  auto connected = events.next();
  ASSERT_TRUE(connected.has_value());
  // A reference into `connected`, used until the end of the test for comparing connection ids.
  const auto& hello = std::get<BridgeEvent::Connected>(connected->value);
  EXPECT_EQ(hello.client_name, "Claude Desktop");

  // The answer comes from a second thread because peer.call below blocks until the reply arrives.
  std::thread session([&] {
    auto event = events.next();
    ASSERT_TRUE(event.has_value());
    auto& call = std::get<BridgeEvent::Call>(event->value).request;
    EXPECT_EQ(call.tool, "select_photos");
    EXPECT_EQ(call.call_id, 7u);
    EXPECT_EQ(call.connection_id, hello.connection_id);
    EXPECT_EQ(call.client_name, "Claude Desktop");
    send_call_result(std::move(call), ToolOutput{"done", {}, {}});
  });
  auto result = peer.call(7, "select_photos", testing::json(R"({"ids":[1]})"));
  session.join();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->text, "done");

  // A dropped request answers "cancelled".
  std::thread dropper([&] { events.next(); });
  auto dropped = peer.call(8, "select_photos");
  dropper.join();
  ASSERT_FALSE(dropped.has_value());
  EXPECT_EQ(dropped.error(),
            (ToolError{ToolErrorCode::Cancelled,
                       "The app stopped this request, for example because AI Connect was turned "
                       "off."}));
  ::shutdown(peer.fd(), SHUT_RDWR);
  // Shutting the socket down ends the stream but keeps the descriptor open, so the Peer's
  // destructor still closes it just once.
  auto gone = events.next();
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ(std::get<BridgeEvent::Disconnected>(gone->value).connection_id, hello.connection_id);
}

TEST_F(PipeServerTest, GreetingRefusals) {
  start();
  std::string right = secret();
  std::string last_wrong = right;
  // Changes the last digit only: '0' becomes '1' and anything else becomes '0'. A comparison that
  // stopped early would let this secret through.
  last_wrong.back() = last_wrong.back() == '0' ? '1' : '0';
  const std::string turned_off = "AI Connect was turned off or restarted. Try again.";
  struct Case {
    const char* what;
    ClientMessage message;
    // What the session is told, as opposed to `refused`, which the peer reads. The peer gets one
    // general text for each secret or greeting failure, while the session gets the reason.
    std::string event;  // empty: none
    std::string refused;
  };
  const std::vector<Case> cases = {
      {"wrong secret", Hello{1, std::string(64, 'a'), "x"}, "wrong session secret or no greeting",
       turned_off},
      {"last character", Hello{1, last_wrong, "x"}, "wrong session secret or no greeting",
       turned_off},
      {"empty secret", Hello{1, "", "x"}, "wrong session secret or no greeting", turned_off},
      {"call first", Call{1, "select_photos", {}}, "wrong session secret or no greeting",
       turned_off},
      {"version 2", Hello{2, right, "x"}, "",
       "This copy of the app speaks another version; restart the assistant."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Peer peer(endpoint.pipe_name);
    peer.send(c.message);
    EXPECT_EQ(peer.refused(), c.refused);
    if (!c.event.empty()) {
      const std::string text = events.next_refusal();
      EXPECT_EQ(text, c.event);
      // The session's text may end up in front of people, so the real secret must not appear in
      // it.
      EXPECT_EQ(text.find(right), std::string::npos);
    }
  }
  EXPECT_FALSE(events.next(100ms).has_value());  // the version refusal told the session nothing
}

TEST_F(PipeServerTest, AnEmptyServerSecretRefusesEveryHello) {
  ServerOptions o = options();
  o.limits.fixed_secret = [] { return std::string(); };
  auto server = start_pipe_server(std::move(o));
  ASSERT_TRUE(server.has_value()) << server.error();
  // This server was not made by start(), so it is added by hand for teardown to stop it.
  servers.push_back(*server);
  ASSERT_EQ(secret(), "");
  // An empty Hello secret has the same length as the server's: only the emptiness check
  // stops it.
  for (const std::string& given : {std::string(), std::string(64, 'a')}) {
    SCOPED_TRACE(given);
    Peer peer(endpoint.pipe_name);
    peer.send(Hello{1, given, "x"});
    EXPECT_EQ(peer.refused(), "AI Connect was turned off or restarted. Try again.");
    EXPECT_EQ(events.next_refusal(), "wrong session secret or no greeting");
  }
}

TEST_F(PipeServerTest, SlowAndOversizedGreetingsAreCut) {
  start();
  {
    // A Hello trickled out past the greeting's time.
    Peer peer(endpoint.pipe_name);
    // The prefix announces a 40-byte body and only one byte of it follows, so the server is left
    // waiting for the other 39. The test clock is not moved here; the cut comes in real time.
    const char head[] = {0, 0, 0, 40, '{'};
    ASSERT_EQ(::write(peer.fd(), head, sizeof head), static_cast<ssize_t>(sizeof head));
    EXPECT_EQ(peer.refused(), "AI Connect was turned off or restarted. Try again.");
    EXPECT_EQ(events.next_refusal(), "Connection timed out (os error 110)");
  }
  {
    // A right Hello trickled out a byte at a time, each byte well within the limit: the limit
    // is the whole greeting's, not each read's, so the trickle is cut once the clock passes it.
    testing::ScriptedStream encoded;
    // Writing into a scripted stream yields the exact bytes of the frame, prefix included, which
    // can then be sent singly.
    ASSERT_TRUE(write_client_message(encoded, Hello{1, secret(), "x"}).has_value());
    Peer peer(endpoint.pipe_name);
    bool answered = false;
    for (const char byte : encoded.written) {
      // Waits up to 20 ms for the refusal before each byte, so the loop stops writing once the
      // server has answered.
      pollfd answer{peer.fd(), POLLIN, 0};
      if (::poll(&answer, 1, 20) == 1) {
        answered = true;
        break;
      }
      ASSERT_EQ(::write(peer.fd(), &byte, 1), 1);
      // At 50 ms a byte the 300 ms limit is reached after six bytes. The secret alone is 64 bytes,
      // or 3,200 ms, so the cut must come long before the Hello is complete.
      clock.ms += 50;
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(peer.refused(), "AI Connect was turned off or restarted. Try again.");
    EXPECT_EQ(events.next_refusal(), "Connection timed out (os error 110)");
  }
  {
    Peer peer(endpoint.pipe_name);
    // Big-endian: 4 × 65,536 + 1 = 262,145. No body follows, so the refusal has to rest on the
    // prefix alone.
    const unsigned char head[] = {0, 4, 0, 1};  // 262,145 bytes announced
    ASSERT_EQ(::write(peer.fd(), head, sizeof head), 4);
    EXPECT_EQ(peer.refused(), "AI Connect was turned off or restarted. Try again.");
    EXPECT_EQ(events.next_refusal(), "frame of 262145 bytes is over the limit");
  }
}

TEST_F(PipeServerTest, AFifthRegisteredBridgeIsRefusedButGreetingsDoNotCount) {
  start();
  // Four bridges still in their greeting do not stop a fifth from being served.
  std::vector<std::unique_ptr<Peer>> waiting;
  for (int i = 0; i < 4; ++i) waiting.push_back(std::make_unique<Peer>(endpoint.pipe_name));
  // Holding the peers here keeps their connections open; letting one go would free its place
  // before the fifth arrives.
  std::vector<std::unique_ptr<Peer>> greeted;
  for (int i = 0; i < 4; ++i) {
    greeted.push_back(std::make_unique<Peer>(endpoint.pipe_name));
    EXPECT_TRUE(greeted.back()->greet(secret()));
    ASSERT_TRUE(events.next().has_value());
  }
  // The fifth registered one is refused, and the refusal ends even though it never reads.
  Peer never_reads(endpoint.pipe_name);
  const auto started = std::chrono::steady_clock::now();
  char byte = 0;
  // Read only after the hold: the Refused frame is there, then the end of the stream.
  std::this_thread::sleep_for(400ms);
  // This peer has sent no Hello, so the refusal for a full server comes without waiting for a
  // greeting.
  EXPECT_EQ(never_reads.refused(), "Too many assistants are connected.");
  // A read of 0 bytes is the end of the stream: the server has closed its side although the peer
  // stayed connected.
  EXPECT_EQ(::read(never_reads.fd(), &byte, 1), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

TEST_F(PipeServerTest, CallLoopChecksInOrder) {
  start();
  Peer peer(endpoint.pipe_name);
  ASSERT_TRUE(peer.greet(secret()));
  // Takes the Connected event away, so that the session thread further down finds only calls in
  // the queue.
  ASSERT_TRUE(events.next().has_value());

  // 21 calls at once: 20 pass the rate check, the 21st is refused; half a second later one more.
  for (std::uint64_t id = 1; id <= 20; ++id) {
    EXPECT_EQ(code_of(peer.call(id, "no_such_tool")), ToolErrorCode::UnknownTool);
  }
  // The tool name is unknown too, yet the answer is about the rate: that check comes before the
  // name is looked up.
  auto limited = peer.call(21, "no_such_tool");
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(limited.error().message,
            "Too many requests in a short time. Wait a moment and try again.");
  // Half a second gives back one call, so call 22 passes the rate check and call 23 does not.
  clock.ms += 500;
  EXPECT_EQ(code_of(peer.call(22, "no_such_tool")), ToolErrorCode::UnknownTool);
  EXPECT_EQ(code_of(peer.call(23, "no_such_tool")), ToolErrorCode::RateLimited);
  // At one call per half second, ten seconds make up for 20 calls. The nine calls below therefore
  // never meet the rate limit.
  clock.ms += 10'000;

  const std::string tool = "select_photos";
  // 13 characters of the real name and 52 of padding make 65. The real name as a prefix must not
  // be enough to match.
  EXPECT_EQ(code_of(peer.call(30, tool + std::string(65 - tool.size(), 'x'))),
            ToolErrorCode::UnknownTool);
  EXPECT_EQ(code_of(peer.call(31, "Select_Photos")), ToolErrorCode::UnknownTool);
  for (const char* args : {"1", "\"text\"", "true", "[]"}) {
    SCOPED_TRACE(args);
    // The same id is used for all four calls; an id may be used again once its call has been
    // answered.
    auto result = peer.call(32, tool, testing::json(args));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(),
              (ToolError{ToolErrorCode::InvalidArguments, "The arguments must be a JSON object."}));
  }
  // {"a":"…"} of 65,536 and 65,537 bytes of compact JSON; the text sent is indented wider.
  auto args_of = [](std::size_t size) {
    return base::json::Value(
        base::json::Object{{"a", base::json::Value(std::string(size - 8, 'x'))}});
  };
  ASSERT_EQ(base::json::write_compact(args_of(65'536)).size(), 65'536u);
  auto too_large = peer.call(33, tool, args_of(65'537));
  ASSERT_FALSE(too_large.has_value());
  EXPECT_EQ(too_large.error(),
            (ToolError{ToolErrorCode::TooLarge, "The arguments are too large."}));

  // Admitted: null and an object at the limit reach the session; an answer over 8 MiB does not
  // reach the bridge, its error does.
  std::thread session([&] {
    for (int i = 0; i < 2; ++i) {
      auto event = events.next();
      ASSERT_TRUE(event.has_value());
      // The second text fills the frame limit by itself, so the JSON around it pushes the answer
      // over.
      send_call_result(std::move(std::get<BridgeEvent::Call>(event->value).request),
                       ToolOutput{i == 0 ? "ok" : std::string(FROM_APP_FRAME_LIMIT, 'x'), {}, {}});
    }
  });
  EXPECT_TRUE(peer.call(34, tool).has_value());
  auto huge = peer.call(35, tool, args_of(65'536));
  session.join();
  ASSERT_FALSE(huge.has_value());
  EXPECT_EQ(huge.error(), (ToolError{ToolErrorCode::TooLarge,
                                     "The answer was too large. Ask for fewer pages at a time."}));
}

TEST_F(PipeServerTest, BridgeLeavingMidCallAndStopWhileWriting) {
  PipeServer& server = start();
  // Kept outside the block so that the request outlives the peer that sent it.
  std::optional<CallRequest> held;
  std::uint64_t first_id = 0;
  {
    Peer peer(endpoint.pipe_name);
    ASSERT_TRUE(peer.greet(secret()));
    first_id = std::get<BridgeEvent::Connected>(events.next()->value).connection_id;
    peer.send(Call{1, "select_photos", {}});
    held = std::move(std::get<BridgeEvent::Call>(events.next()->value).request);
  }  // the bridge leaves while the session still thinks
  // The late answer goes nowhere, without SIGPIPE, and the connection ends.
  send_call_result(std::move(*held), ToolOutput{"late", {}, {}});
  auto gone = events.next();
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ(std::get<BridgeEvent::Disconnected>(gone->value).connection_id, first_id);

  // A slow reader of an 8 MiB answer blocks only its own thread; stop cuts it.
  Peer slow(endpoint.pipe_name);
  ASSERT_TRUE(slow.greet(secret()));
  ASSERT_TRUE(events.next().has_value());
  slow.send(Call{2, "select_photos", {}});
  auto call = std::move(std::get<BridgeEvent::Call>(events.next()->value).request);
  const auto before = std::chrono::steady_clock::now();
  // 100 bytes are left for the JSON around the text, so this answer is within the limit and really
  // is written to a peer that does not read.
  send_call_result(std::move(call),
                   ToolOutput{std::string(FROM_APP_FRAME_LIMIT - 100, 'x'), {}, {}});
  // The caller only hands the answer over; had it done the writing itself, it would hang here on
  // the full socket.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);
  Peer other(endpoint.pipe_name);
  EXPECT_TRUE(other.greet(secret()));
  ASSERT_TRUE(events.next().has_value());
  stop_pipe_server(server);
  // `slow` is still open and has read nothing of its answer, so its thread can end within these 3
  // s only because stop breaks the write off.
  for (int i = 0; i < 300 && live_threads(server) > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(live_threads(server), 0);
}

TEST(ClientName, Cleaning) {
  // The first entry spells out the pair type because the type of the braced list is deduced from
  // it. The cases show that control characters vanish without leaving a space, outer blanks are
  // trimmed, 64 letters are kept, and a name with nothing left becomes "AI".
  for (const auto& [label, want] : {
           std::pair<std::string, std::string>{std::string(100, 'a'), std::string(64, 'a')},
           {"   \t ", "AI"},
           {"\x01\x7f", "AI"},
           {"", "AI"},
           {"Line\nbreak", "Linebreak"},
           {"  padded\u00a0", "padded"},
           {"\xc2\x85Pro", "Pro"},  // U+0085 is a control character
       }) {
    SCOPED_TRACE(label);
    EXPECT_EQ(sanitize_client_name(label), want);
  }
}

TEST_F(PipeServerTest, AnotherUserIsStoppedByTheFolderThenByTheUidCheck) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  start();
  // What a child running as nobody gets from connecting: 0 connected and read the end, 1 could
  // not connect, 2 read a frame.
  auto try_as_nobody = [&] {
    // The child makes system calls only and leaves through _exit, so it never runs the parent's
    // test teardown or exit handlers.
    const pid_t child = ::fork();
    if (child == 0) {
      // The group goes first, since a process that has given up root may no longer change it. Exit
      // code 9 keeps a failure here apart from the three results.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, endpoint.pipe_name.data(), endpoint.pipe_name.size());
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::_exit(1);
      }
      char byte = 0;
      ::_exit(::read(fd, &byte, 1) == 0 ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // With the folders still private, the other user cannot even reach the socket.
  EXPECT_EQ(try_as_nobody(), 1);
  // Opens each folder from the socket's up to and including the temporary one, since a user needs
  // search permission on every folder along a path.
  for (std::filesystem::path p = std::filesystem::path(endpoint.pipe_name).parent_path();
       p != dir.path().parent_path(); p = p.parent_path()) {
    ::chmod(p.c_str(), 0755);
  }
  ::chmod(endpoint.pipe_name.c_str(), 0666);
  // The connection now succeeds but ends without a single byte: another user gets no Refused
  // frame, and only the session learns the reason.
  EXPECT_EQ(try_as_nobody(), 0);
  EXPECT_EQ(events.next_refusal(), "the connection comes from another user");
}

}  // namespace
}  // namespace photo_app::ai
