// The session turned on and off over real sockets, its events and its queue.
#include "ai/session/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "ai/bridge/bridge_client.h"
#include "ai/session/tests/session_fixture.h"
#include "ai/tests/endpoint_folders.h"
#include "base/tests/temp_folder.h"
#include "gui/platform/test/test_app_context.h"

namespace {

// Drives the session in two ways: by setting its state directly, and through a real bridge client
// that connects to a running endpoint. A session counts as on only while its endpoint pointer is
// set, so having a session and being on are checked separately. The later tests share a fixture
// that puts the endpoint's files in a temporary folder, turn AI Connect on and off through the
// application, and read the outcome from the session's state, the secret file and the log. Calls
// wait in the session's queue until the user allows them or the session goes off, and turning off
// must answer each one still waiting.
TEST(AiSession, IsAbsentUntilMadeThenOffUntilAnEndpointIsSet) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  EXPECT_FALSE(shell::ai::has_session(app));
  EXPECT_FALSE(shell::ai::read_session(app));

  gui::Entity<shell::ai::Session> session = shell::ai::create_session(app);
  EXPECT_TRUE(shell::ai::has_session(app));
  EXPECT_FALSE(shell::ai::read_session(app));
  const shell::ai::Session& fresh = session.read(app);
  EXPECT_TRUE(fresh.clients.empty());
  EXPECT_FALSE(fresh.activity.has_value());

  session.update(app, [](shell::ai::Session& s, gui::Context<shell::ai::Session>&) {
    s.endpoint = std::make_shared<const shell::ai::EndpointState>();
  });
  EXPECT_TRUE(shell::ai::read_session(app));
  session.update(
      app, [](shell::ai::Session& s, gui::Context<shell::ai::Session>&) { s.endpoint.reset(); });
  EXPECT_FALSE(shell::ai::read_session(app));
}

}  // namespace

namespace shell::ai::testing {
namespace {

namespace fs = std::filesystem;
namespace pa = photo_app::ai;
using namespace std::chrono_literals;

class Lifecycle : public SessionFixture {
 protected:
  // The base constructor only creates the session, so the folders are redirected before a test can
  // turn it on and write a secret.
  Lifecycle() { pa::testing::use_endpoint_folders(dir); }

  std::shared_ptr<const EndpointState> endpoint() { return session.read(app()).endpoint; }
  static std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Counts whole lines that are equal to the text, while log.has() also accepts a part of a line.
  std::size_t count(std::string_view line) {
    const std::vector<std::string> lines = log.lines();
    return static_cast<std::size_t>(std::ranges::count(lines, std::string(line)));
  }

  base::testing::TempFolder dir;
};

TEST_F(Lifecycle, OnTwiceStartsOnceAndEveryTurnOnWritesANewSecret) {
  set_ai_connect(true, app());
  const std::shared_ptr<const EndpointState> first = endpoint();
  ASSERT_TRUE(first && first->server) << ::testing::PrintToString(log.lines());
  set_ai_connect(true, app());
  // The same pointer means the second call left the running endpoint alone; a restart would have
  // published a new state.
  EXPECT_EQ(endpoint(), first);
  EXPECT_EQ(pa::live_threads(*first->server), 1);
  EXPECT_EQ(count("AI Connect: on"), 1u);

  const fs::path secret_file = first->location.secret_file;
  const std::string secret = read_text(secret_file);
  ASSERT_EQ(secret.size(), 64u);
  EXPECT_TRUE(std::ranges::all_of(secret, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  })) << secret;
  struct stat info {};
  ASSERT_EQ(::stat(secret_file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  {  // A second copy of the application on the same data folder cannot serve the endpoint.
    gui::TestAppContext other;
    // Its own application context gives it a separate session, but the data folder is the same, so
    // the start must fail without touching the secret the first one is serving.
    gui::Entity<Session> second = create_session(other.app(), host);
    set_ai_connect(true, other.app());
    EXPECT_FALSE(read_session(other.app()));
    EXPECT_TRUE(second.read(other.app()).last_start_failed);
    EXPECT_TRUE(log.has("AI Connect could not start: "));
    EXPECT_EQ(read_text(secret_file), secret);
  }

  set_ai_connect(false, app());
  EXPECT_FALSE(read_session(app()));
  EXPECT_FALSE(fs::exists(secret_file));
  EXPECT_EQ(count("AI Connect: off"), 1u);
  set_ai_connect(false, app());
  EXPECT_EQ(count("AI Connect: off"), 1u) << "off while off logs nothing";

  set_ai_connect(true, app());
  ASSERT_TRUE(read_session(app()));
  const std::string again = read_text(secret_file);
  EXPECT_EQ(again.size(), 64u);
  // The old value was read into a string earlier, because turning off deletes the file.
  EXPECT_NE(again, secret);
  EXPECT_FALSE(session.read(app()).last_start_failed);
}

TEST_F(Lifecycle, ABridgeConnectsCallsAndIsAnsweredAfterTheUserAllows) {
  // Opens the window first, since FakeHost has no main window to offer for the dialog until this
  // has run.
  window();
  set_ai_connect(true, app());
  ASSERT_TRUE(read_session(app()));
  pa::BridgeHandler handler;
  handler.identity = pa::app_info();
  handler.endpoint = endpoint()->location;
  handler.peer_rule = *pa::own_peer_rule();
  handler.launch_app = false;
  std::atomic<bool> done = false;
  std::optional<ToolResult> result;
  base::json::Object args;
  args.insert("rating", base::json::Value(4));
  // The client blocks until it is answered, so it needs its own thread; this thread must stay free
  // to run the application, or the dialog could never open. The result is read only after join().
  std::thread bridge([&] {
    result = pa::bridge_client_task(handler, "Claude", "tag_photos", base::json::Value(args));
    done = true;
  });
  ASSERT_TRUE(cx.run_until([&] { return dialog_shown(); }, 20s));
  ASSERT_EQ(session.read(app()).clients.size(), 1u);
  EXPECT_EQ(session.read(app()).clients[0].name, "Claude");
  EXPECT_TRUE(log.has("AI Connect: Claude connected"));
  draw();
  EXPECT_TRUE(window().find("ai-allow-once").has_value());
  ASSERT_TRUE(window().click("ai-allow-once"));
  EXPECT_TRUE(cx.run_until([&] { return done.load(); }, 20s));
  bridge.join();
  // The outer optional says that the client returned, the inner value that it was an output and
  // not an error.
  ASSERT_TRUE(result && *result) << (result ? result->error().message : "no result");
  EXPECT_EQ((*result)->text, "done");
  EXPECT_TRUE(log.has("AI Connect: Claude ran tag_photos"));
}

TEST_F(Lifecycle, OffAnswersTheQueueInOrderAndLaterCallsAtOnce) {
  set_ai_connect(true, app());
  std::vector<std::string> order;
  session.update(app(), [&](Session& s, gui::Context<Session>& c) {
    s.busy = true;  // a call in hand keeps the queue waiting
    for (const char* name : {"first", "second", "third"}) {
      s.pending.push_back(PendingCall{
          "adjust", base::json::Value(), name, [&order, name](ToolResult r) {
            // A call answered with another code or message adds no name, so it would show up as a
            // gap in the order.
            if (!r && r.error().code == ToolErrorCode::Off && r.error().message == kOffMessage) {
              order.emplace_back(name);
            }
          }});
    }
    handle_bridge_event(s, BridgeEvent::Connected{"Claude", 7}, c);
    handle_bridge_event(s, BridgeEvent::Connected{"Claude", 8}, c);
    // No client has the id 99, so this must remove neither 7 nor 8.
    handle_bridge_event(s, BridgeEvent::Disconnected{99}, c);
    EXPECT_EQ(s.clients.size(), 2u) << "two connections of one name are two clients";
  });
  session.update(app(), [](Session& s, gui::Context<Session>& c) {
    s.busy = false;
    turn_off_bridge(s, c);
  });
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(session.read(app()).pending.empty());
  EXPECT_TRUE(session.read(app()).clients.empty());

  // A call that reaches the session while it is off is answered at once.
  auto reply = std::make_shared<pa::ReplySlot>();
  pa::CallRequest request;
  request.tool = "adjust";
  request.reply = reply;
  session.update(app(), [&](Session& s, gui::Context<Session>& c) {
    handle_bridge_event(s, BridgeEvent::Call{std::move(request)}, c);
  });
  // This waits on the thread that drives the session, so the answer must already have been sent
  // during the update above.
  std::optional<ToolResult> answered = reply->wait();
  ASSERT_TRUE(answered && !*answered);
  EXPECT_EQ(answered->error().code, ToolErrorCode::Off);
}

}  // namespace
}  // namespace shell::ai::testing
