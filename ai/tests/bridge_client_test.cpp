#include "ai/bridge/bridge_client.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <future>

#include "ai/tests/endpoint_folders.h"
#include "base/tests/temp_folder.h"

namespace photo_app::ai {
namespace {

using base::testing::read_text;
using base::testing::TempFolder;
using base::testing::write_text;
using namespace std::chrono_literals;

const std::string kNotListening =
    "Zorv Test is not listening. Ask the user to open Zorv Test, turn on AI Connect for this "
    "session (AI Connect in the app menu, or Settings, AI Connect), and then try again.";

// The session's end of a server: answers every call with "<tool> #<n>" unless told to hold.
class Session {
 public:
  EventSink sink() {
    return [this](BridgeEvent event) {
      std::lock_guard lock(mutex_);
      if (auto* call = std::get_if<BridgeEvent::Call>(&event.value)) {
        ++calls_;
        if (hold_) {
          held_.push_back(std::move(call->request));
          changed_.notify_all();
          return true;
        }
        const std::string text = call->request.tool + " #" + std::to_string(calls_);
        send_call_result(std::move(call->request), ToolOutput{text, {}, {}});
      }
      return true;
    };
  }
  void hold(bool on) {
    std::lock_guard lock(mutex_);
    hold_ = on;
  }
  // Waits for a held call.
  std::optional<CallRequest> take(std::chrono::milliseconds wait = 5s) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, wait, [&] { return !held_.empty(); })) return std::nullopt;
    CallRequest call = std::move(held_.front());
    held_.pop_front();
    return call;
  }
  int calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<CallRequest> held_;
  bool hold_ = false;
  int calls_ = 0;
};

std::string text_of(const ToolResult& result) {
  return result ? result->text : "error: " + result.error().message;
}

class BridgeClient : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::use_endpoint_folders(dir);
    endpoint = *locate_endpoint("org.zorv.photo");
    handler.identity = {"zorv-photo", "Zorv Test", "org.zorv.photo", "1.2.1"};
    handler.endpoint = endpoint;
    handler.peer_rule = *own_peer_rule();
    handler.launch = [this] { ++launches; };
    // A clock that the waits move, so that no test sleeps out the launch wait.
    handler.times.now = [this] { return std::chrono::steady_clock::time_point(fake_now); };
    handler.times.sleep = [this](std::chrono::milliseconds d) {
      fake_now += d;
      sleeps.push_back(d);
      if (on_sleep) on_sleep();
    };
  }
  // Sessions live in the fixture: a server's threads may report until they have ended.
  void TearDown() override { stop_server(); }
  Session& new_session() { return sessions.emplace_back(); }
  void start_server(Session& session) {
    ServerOptions o;
    o.endpoint = endpoint;
    o.identity = handler.identity;
    o.peer_rule = handler.peer_rule;
    for (const Tool& tool : tool_list()) o.tools.emplace_back(tool.name);
    o.events = session.sink();
    auto started = start_pipe_server(std::move(o));
    ASSERT_TRUE(started.has_value()) << started.error();
    server = *started;
  }
  void stop_server() {
    if (!server) return;
    stop_pipe_server(*server);
    for (int i = 0; i < 500 && live_threads(*server) > 0; ++i) std::this_thread::sleep_for(10ms);
    server.reset();
  }
  // The secret file an application would have written, for sockets served by the test itself.
  void write_secret() {
    std::filesystem::create_directories(endpoint.ai_folder);
    ::chmod(endpoint.ai_folder.c_str(), 0700);
    write_text(endpoint.secret_file, std::string(64, 'a'));
  }
  // A socket served by hand in this same program (so it passes the peer check), for answers
  // and states the application would not give; the caller closes it.
  int listen_by_hand(int backlog) {
    write_secret();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, endpoint.pipe_name.data(), endpoint.pipe_name.size());
    EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener, backlog), 0);
    return listener;
  }

  TempFolder dir;
  Endpoint endpoint;
  BridgeHandler handler;
  int launches = 0;
  std::chrono::milliseconds fake_now{0};
  std::vector<std::chrono::milliseconds> sleeps;
  std::function<void()> on_sleep;
  std::deque<Session> sessions;
  std::shared_ptr<PipeServer> server;
};

TEST_F(BridgeClient, ForwardsCallsOnOneConnection) {
  Session& session = new_session();
  start_server(session);
  EXPECT_EQ(text_of(bridge_client_task(handler, "x", "select_photos", {})), "select_photos #1");
  EXPECT_EQ(text_of(bridge_client_task(handler, "x", "search_photos", {})), "search_photos #2");
  ASSERT_TRUE(handler.connection.has_value());
  EXPECT_EQ(handler.connection->next_id, 3u);
  // The application's own errors pass unchanged.
  auto unknown = bridge_client_task(handler, "x", "no_such_tool", {});
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().code, ToolErrorCode::UnknownTool);
  EXPECT_EQ(launches, 0);
}

TEST_F(BridgeClient, SecretFileTextIsTrimmed) {
  Session& session = new_session();
  start_server(session);
  const std::string secret = read_text(endpoint.secret_file);
  for (const std::string& text : {secret + "\n", "  " + secret + " \r\n"}) {
    write_text(endpoint.secret_file, text);
    EXPECT_EQ(call_app(endpoint, "x", handler.peer_rule).kind, ConnectOutcome::Kind::Connected);
  }
  write_text(endpoint.secret_file, " \n\t ");
  EXPECT_EQ(call_app(endpoint, "x", handler.peer_rule).kind, ConnectOutcome::Kind::NotListening);
  // A link in the secret's place is not followed.
  write_text(dir / "other", secret);
  std::filesystem::remove(endpoint.secret_file);
  std::filesystem::create_symlink(dir / "other", endpoint.secret_file);
  EXPECT_EQ(call_app(endpoint, "x", handler.peer_rule).kind, ConnectOutcome::Kind::NotListening);
}

TEST_F(BridgeClient, NothingListeningLaunchesOnceAndRetriesForTwentySeconds) {
  auto result = bridge_client_task(handler, "x", "select_photos", {});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), (ToolError{ToolErrorCode::Off, kNotListening}));
  EXPECT_EQ(launches, 1);
  EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(40, 500ms));

  // An application that comes up during the wait gets the call.
  sleeps.clear();
  Session& session = new_session();
  on_sleep = [&] {
    if (sleeps.size() == 3) start_server(session);
  };
  EXPECT_EQ(text_of(bridge_client_task(handler, "x", "select_photos", {})), "select_photos #1");
  EXPECT_EQ(launches, 2);
  EXPECT_EQ(sleeps.size(), 3u);
}

TEST_F(BridgeClient, AnAppRestartedBetweenCallsGetsTheCallOnce) {
  Session& first = new_session();
  start_server(first);
  EXPECT_EQ(text_of(bridge_client_task(handler, "x", "select_photos", {})), "select_photos #1");
  stop_server();
  Session& second = new_session();
  start_server(second);
  // The write on the old connection fails, so the call goes out once on a new one.
  EXPECT_EQ(text_of(bridge_client_task(handler, "x", "select_photos", {})), "select_photos #1");
  EXPECT_EQ(second.calls(), 1);
  EXPECT_EQ(handler.connection->next_id, 2u);

  // Once a Call is written, a failed read ends the call: it is never sent twice.
  second.hold(true);
  auto pending = std::async(std::launch::async,
                            [&] { return bridge_client_task(handler, "x", "select_photos", {}); });
  auto held = second.take();
  ASSERT_TRUE(held.has_value());
  stop_server();
  Session& third = new_session();
  start_server(third);
  auto result = pending.get();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message, kNotListening);
  EXPECT_EQ(second.calls(), 2);
  EXPECT_EQ(third.calls(), 0);
}

TEST_F(BridgeClient, CancelReachesOnlyItsOwnCallAndNothingIsResent) {
  Session& session = new_session();
  start_server(session);
  EXPECT_EQ(text_of(bridge_client_task(handler, "x", "select_photos", {})), "select_photos #1");
  session.hold(true);

  auto a = std::make_shared<BridgeJob>();
  auto b = std::make_shared<BridgeJob>();
  auto running = std::async(
      std::launch::async, [&] { return bridge_client_task(handler, "a", "search_photos", {}, a); });
  auto held = session.take();
  ASSERT_TRUE(held.has_value());
  // b waits for the connection; its deadline passes and it is cancelled there.
  auto waiting = std::async(
      std::launch::async, [&] { return bridge_client_task(handler, "b", "select_photos", {}, b); });
  std::this_thread::sleep_for(50ms);
  cancel_pipe_io(handler, *b);
  // a's I/O was not touched: its answer still arrives.
  session.hold(false);
  send_call_result(std::move(*held), ToolOutput{"a done", {}, {}});
  EXPECT_EQ(text_of(running.get()), "a done");
  auto unsent = waiting.get();
  ASSERT_FALSE(unsent.has_value());
  EXPECT_EQ(session.calls(), 2);  // b never reached the application

  // Cancelling the call in flight ends it at once, and it is not sent again.
  session.hold(true);
  auto c = std::make_shared<BridgeJob>();
  auto cut = std::async(std::launch::async,
                        [&] { return bridge_client_task(handler, "c", "select_photos", {}, c); });
  auto c_held = session.take();
  ASSERT_TRUE(c_held.has_value());
  cancel_pipe_io(handler, *c);
  auto cancelled = cut.get();
  ASSERT_FALSE(cancelled.has_value());
  EXPECT_EQ(cancelled.error().message, kNotListening);
  EXPECT_EQ(session.calls(), 3);
  EXPECT_FALSE(handler.connection.has_value());
}

TEST_F(BridgeClient, ReplyOfAnotherIdIsSkipped) {
  const int listener = listen_by_hand(1);
  std::thread app([&] {
    const int fd = ::accept(listener, nullptr, nullptr);
    SocketStream stream(fd);
    auto hello = read_client_message(stream);
    ASSERT_TRUE(hello.has_value());
    EXPECT_EQ(std::get<Hello>(*hello).client, "AI");  // the label had only control characters
    ASSERT_TRUE(write_server_message(stream, ServerMessage{Welcome{"app", "1"}}));
    auto call = read_client_message(stream);
    ASSERT_TRUE(call.has_value());
    const std::uint64_t id = std::get<Call>(*call).id;
    ASSERT_TRUE(write_server_message(
        stream, ServerMessage{Reply{id + 5, ToolOutput{"someone else's", {}, {}}}}));
    ASSERT_TRUE(write_server_message(stream, ServerMessage{Reply{id, ToolOutput{"ours", {}, {}}}}));
    ::close(fd);
  });
  EXPECT_EQ(text_of(bridge_client_task(handler, "\x01\x02", "select_photos", {})), "ours");
  handler.connection.reset();
  app.join();
  ::close(listener);
}

TEST_F(BridgeClient, AnotherProgramServingTheSocketGetsNothing) {
  write_secret();
  const auto got = dir / "got";
  const pid_t python = ::fork();
  if (python == 0) {
    const std::string script =
        "import socket,sys\n"
        "s=socket.socket(socket.AF_UNIX)\ns.bind(sys.argv[1])\ns.listen(1)\n"
        "open(sys.argv[1]+'.up','w').close()\n"
        "c,_=s.accept()\nn=0\n"
        "while True:\n  b=c.recv(65536)\n  if not b: break\n  n+=len(b)\n"
        "open(sys.argv[2],'w').write(str(n))\n";
    ::execl("/usr/bin/python3", "python3", "-c", script.c_str(), endpoint.pipe_name.c_str(),
            got.c_str(), nullptr);
    ::_exit(127);
  }
  for (int i = 0; i < 500 && !std::filesystem::exists(endpoint.pipe_name + ".up"); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  auto outcome = call_app(endpoint, "x", handler.peer_rule);
  EXPECT_EQ(outcome.kind, ConnectOutcome::Kind::Message);
  EXPECT_EQ(outcome.text,
            "The app could not be verified: the connection comes from another program");
  int status = 0;
  ::waitpid(python, &status, 0);
  EXPECT_EQ(read_text(got), "0");
}

TEST_F(BridgeClient, FoldersThatAreNotPrivateStopTheSecret) {
  Session& session = new_session();
  start_server(session);
  const auto runtime = std::filesystem::path(endpoint.pipe_name).parent_path();
  for (const auto& folder : {endpoint.ai_folder, runtime}) {
    SCOPED_TRACE(folder);
    ::chmod(folder.c_str(), 0755);
    auto result = bridge_client_task(handler, "x", "select_photos", {});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(),
              (ToolError{ToolErrorCode::Off,
                         "The app could not be verified: the app's folder is not private"}));
    ::chmod(folder.c_str(), 0700);
  }
  // The ai folder replaced by a link to a private folder.
  std::filesystem::rename(endpoint.ai_folder, dir / "moved");
  std::filesystem::create_directory_symlink(dir / "moved", endpoint.ai_folder);
  EXPECT_EQ(call_app(endpoint, "x", handler.peer_rule).kind, ConnectOutcome::Kind::Message);
  EXPECT_EQ(session.calls(), 0);
  EXPECT_EQ(launches, 0);
}

TEST_F(BridgeClient, ABusySocketIsTriedThreeTimes) {
  // A backlog of 0 holds one connection that is never accepted; the next connect finds it full.
  const int listener = listen_by_hand(0);
  const int queued = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, endpoint.pipe_name.data(), endpoint.pipe_name.size());
  ASSERT_EQ(::connect(queued, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  auto result = bridge_client_task(handler, "x", "select_photos", {});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), (ToolError{ToolErrorCode::Failed,
                                       "Could not reach Zorv Test: the app's endpoint is busy"}));
  EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(3, 2000ms));
  EXPECT_EQ(launches, 0);  // busy is not "not listening"
  EXPECT_FALSE(handler.connection.has_value());
  ::close(queued);
  ::close(listener);
}

TEST_F(BridgeClient, TheAppsRefusalIsPassedOnAsSent) {
  Session& session = new_session();
  start_server(session);
  write_text(endpoint.secret_file, std::string(64, 'b'));  // not the secret the app holds
  auto result = bridge_client_task(handler, "x", "select_photos", {});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(),
            (ToolError{ToolErrorCode::Off, "AI Connect was turned off or restarted. Try again."}));
  EXPECT_EQ(session.calls(), 0);
  EXPECT_EQ(launches, 0);
  EXPECT_FALSE(handler.connection.has_value());
}

TEST_F(BridgeClient, AJobThatFailsInsideLeavesTheBridgeInABadState) {
  const ToolError bad{ToolErrorCode::Failed,
                      "The bridge is in a bad state; restart the assistant."};
  // A fault of the program while the job holds the connection (here, in the launcher).
  handler.launch = [this] {
    ++launches;
    throw std::runtime_error("launcher fault");
  };
  auto failed = bridge_client_task(handler, "x", "select_photos", {});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), bad);

  // The mark is never cleared: with the application now listening, later calls (also from
  // another thread, so the lock was released) answer the same and send nothing.
  Session& session = new_session();
  start_server(session);
  auto job = std::make_shared<BridgeJob>();
  auto later = std::async(std::launch::async, [&] {
    return bridge_client_task(handler, "x", "select_photos", {}, job);
  });
  ASSERT_EQ(later.wait_for(5s), std::future_status::ready);
  auto again = later.get();
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), bad);
  cancel_pipe_io(handler, *job);  // harmless: no job holds the connection
  EXPECT_EQ(session.calls(), 0);
  EXPECT_EQ(launches, 1);
  EXPECT_FALSE(handler.connection.has_value());
}

}  // namespace
}  // namespace photo_app::ai
