// Bridge mode's MCP loop over pipes, with a forwarder and a clock the tests hold: the answers
// of forwarded calls, their deadline, cancelled requests, the end of the input, and what the
// handler makes of a call's parameters and results.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <algorithm>
#include "ai/bridge/mcp_handler.h"
#include "ai/bridge/mcp_server.h"
#include "base/json/parse.h"
#include "base/json/write.h"

namespace photo_app::ai {
namespace {

using namespace std::chrono_literals;
namespace json = base::json;

// Calls that wait until the test lets them go, each with what it was given.
class HeldCalls {
 public:
  // The strings are copies because the caller owns the views and `args`. The job is shared, so a
  // list fetched earlier still shows a later change of `cancelled`.
  struct Seen {
    std::string label, tool, args;
    std::shared_ptr<BridgeJob> job;
  };
  // The returned function keeps `this`, so this object has to outlive the calls. A call records
  // itself, wakes wait_for(), then blocks its own thread until released.
  ForwardCall forward() {
    return [this](BridgeHandler&, std::string_view label, std::string_view tool,
                  const json::Value& args, const std::shared_ptr<BridgeJob>& job) -> ToolResult {
      std::unique_lock lock(mutex_);
      std::string a;
      json::append_compact(a, args);
      seen_.push_back({std::string(label), std::string(tool), a, job});
      // The position in seen_ decides which release lets the call go: index 0 needs released_ to
      // be 1, index 1 needs 2. A release made early is counted, not lost.
      const std::size_t index = seen_.size() - 1;
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_ > index || release_all_; });
      return ToolOutput{"done " + std::string(tool), std::nullopt, std::nullopt};
    };
  }
  // Waits until `n` calls have come in and returns them.
  std::vector<Seen> wait_for(std::size_t n) {
    std::unique_lock lock(mutex_);
    // After 10 s the wait ends and whatever has come in is returned, so the result can hold fewer
    // than `n` entries.
    changed_.wait_for(lock, 10s, [&] { return seen_.size() >= n; });
    return seen_;
  }
  void release_next() {
    std::lock_guard lock(mutex_);
    ++released_;
    // Held calls and wait_for() share one condition variable, so all are woken; waking one could
    // pick a thread whose condition is still false.
    changed_.notify_all();
  }
  void release_all() {
    std::lock_guard lock(mutex_);
    release_all_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Seen> seen_;
  std::size_t released_ = 0;
  bool release_all_ = false;
};

class McpLoop : public ::testing::Test {
 protected:
  // Two pipes stand in for stdin and stdout. The test keeps the write end of the first and the
  // read end of the second, and the loop gets the opposite ends through `io`.
  void SetUp() override {
    int in[2], out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    to_bridge = in[1];
    from_bridge = out[0];
    handler->identity = {"zorv-photo", "Zorv Vantorra", "org.zorv.photo", "1.2.1"};
    io.in = in[0];
    io.out = out[1];
    io.forward = calls.forward();
    io.now = [this] {
      std::lock_guard lock(clock_mutex);
      return now;
    };
  }
  // The order matters: held calls are let go and the input is closed so that the loop can finish,
  // then it is waited for, and after that the descriptors it uses are closed.
  void TearDown() override {
    calls.release_all();
    close_input();
    // Invalid when the loop was not started or when a test has already taken the exit code with
    // get().
    if (exit_code.valid()) exit_code.wait();
    ::close(io.in);
    ::close(io.out);
    ::close(from_bridge);
  }
  void start() {
    exit_code = std::async(std::launch::async, [this] { return serve_mcp_stdio(handler, io); });
  }
  void send(std::string_view line) {
    std::string text(line);
    text += '\n';
    ASSERT_EQ(::write(to_bridge, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void close_input() {
    if (to_bridge >= 0) ::close(to_bridge);
    // Marks the end as closed, so the second call, from TearDown(), does not close a descriptor
    // number that may have been reused.
    to_bridge = -1;
  }
  // The next answer line, or "" when none comes within the wait.
  std::string answer(std::chrono::milliseconds wait = 5s) {
    // One read can bring several lines or part of one, so the rest stays in `pending` for the next
    // turn. The wait applies to a single poll; a line that comes in pieces can take longer.
    for (;;) {
      if (auto end = pending.find('\n'); end != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        return line;
      }
      pollfd p{from_bridge, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return "";
      char buffer[65536];
      const ssize_t n = ::read(from_bridge, buffer, sizeof buffer);
      if (n <= 0) return "";
      pending.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // `client_info` is pasted in as a raw member of params, and the two braces after it close params
  // and the message. The closing notification has no id and gets no answer.
  void handshake(std::string_view client_info = R"("clientInfo":{"name":"n","version":"1"})") {
    start();
    send(
        std::string(
            R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},)") +
        std::string(client_info) + "}}");
    ASSERT_NE(answer().find(R"("protocolVersion":"2025-11-25")"), std::string::npos);
    send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
  }
  void move_clock(std::chrono::milliseconds by) {
    std::lock_guard lock(clock_mutex);
    now += by;
  }

  std::shared_ptr<BridgeHandler> handler = std::make_shared<BridgeHandler>();
  HeldCalls calls;
  McpIo io;
  int to_bridge = -1;
  int from_bridge = -1;
  std::string pending;
  std::future<int> exit_code;
  std::mutex clock_mutex;
  Clock::time_point now{};
};

// Doubled braces are fmt's escape for a literal brace. The name is inserted without JSON escaping,
// and there is no "arguments" member, so a forwarded call sees {}.
std::string call(int id, std::string_view tool) {
  return fmt::format(
      R"({{"jsonrpc":"2.0","id":{},"method":"tools/call","params":{{"name":"{}"}}}})", id, tool);
}

constexpr std::string_view kPing7 = R"({"jsonrpc":"2.0","id":7,"method":"ping"})";
constexpr std::string_view kPong7 = R"({"jsonrpc":"2.0","id":7,"result":{}})";

TEST_F(McpLoop, DeadlineCountsFromTheJobsStartAndAReadyResultWins) {
  handshake();
  send(call(1, "app_status"));
  // The clock moves once the call is held, so the first job starts at 0 and the second at 1 ms.
  // Adding 900 s - 1 ms gives ages of exactly 900 s and 899.999 s.
  calls.wait_for(1);
  move_clock(1ms);
  send(call(2, "get_photo"));
  const auto seen = calls.wait_for(2);
  ASSERT_EQ(seen.size(), 2u);
  // The first call is ready exactly at its deadline: its result is used. The second, started
  // a millisecond later, still waits.
  move_clock(900s - 1ms);
  calls.release_next();
  EXPECT_EQ(
      answer(),
      R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"done app_status"}],"isError":false}})");
  // An expired second call would be answered before the pong, as it is further down; reading the
  // pong directly shows that it still waits.
  send(kPing7);
  EXPECT_EQ(answer(), kPong7);
  EXPECT_FALSE(seen[0].job->cancelled);
  EXPECT_FALSE(seen[1].job->cancelled);
  // 900 s and 1 ms after its start the second has expired: its pipe I/O is cancelled, and its
  // late result is dropped.
  move_clock(2ms);
  send(kPing7);
  EXPECT_EQ(
      answer(),
      R"({"jsonrpc":"2.0","id":2,"result":{"content":[{"type":"text","text":"The app did not answer in time. Ask the user to check the app."}],"isError":true}})");
  EXPECT_EQ(answer(), kPong7);
  EXPECT_TRUE(seen[1].job->cancelled);
  calls.release_next();
  send(kPing7);
  EXPECT_EQ(answer(), kPong7);
}

TEST_F(McpLoop, AnsweredWhileACallWaitsAndTheInputsEndWaitsForIt) {
  handshake();
  send(call(1, "tag_photos"));
  calls.wait_for(1);
  send(R"({"jsonrpc":"2.0","id":"list","method":"tools/list","params":{"cursor":"x"}})");
  // The list arrives while tag_photos is held, so a waiting call does not block the loop. The
  // cursor "x" is not refused.
  const std::string list = answer();
  EXPECT_TRUE(list.starts_with(R"({"jsonrpc":"2.0","id":"list","result":{"tools":[)")) << list;
  EXPECT_EQ(list.find("nextCursor"), std::string::npos);
  close_input();
  // A timeout is the wanted outcome: the input has ended, yet the loop stays until the held call
  // has been answered.
  EXPECT_EQ(exit_code.wait_for(200ms), std::future_status::timeout);
  calls.release_next();
  EXPECT_NE(answer().find("done tag_photos"), std::string::npos);
  EXPECT_EQ(exit_code.get(), 0);
}

TEST_F(McpLoop, CancelledRequestGetsNoAnswer) {
  handshake();
  send(call(5, "get_photo"));
  const auto seen = calls.wait_for(1);
  send(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":5}})");
  send(kPing7);
  EXPECT_EQ(answer(), kPong7);
  calls.release_next();  // the call was not withdrawn: it returns, and nothing is sent
  send(kPing7);
  EXPECT_EQ(answer(), kPong7);
  // Unlike an expired deadline, the client's cancellation leaves the job's flag alone.
  EXPECT_FALSE(seen[0].job->cancelled);
}

TEST_F(McpLoop, CallParametersLabelsAndIds) {
  handshake(R"("clientInfo":{"name":"n","title":"The Title","version":"1"})");
  struct Case {
    std::string line, expected;
  };
  // Malformed params are JSON-RPC errors with code -32602, while an unknown tool name is a result
  // with isError true. Names match exactly: a capital letter or a trailing space makes one
  // unknown.
  const Case refusals[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/call"})",
       R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"missing params object for tools/call"}})"},
      {R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":5}})",
       R"({"jsonrpc":"2.0","id":2,"error":{"code":-32602,"message":"invalid parameters for tools/call"}})"},
      {R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"get_photo","arguments":[1]}})",
       R"({"jsonrpc":"2.0","id":3,"error":{"code":-32602,"message":"invalid parameters for tools/call"}})"},
      {call(4, "Get_photo"),
       R"({"jsonrpc":"2.0","id":4,"result":{"content":[{"type":"text","text":"There is no tool of that name."}],"isError":true}})"},
      {call(5, "get_photo "),
       R"({"jsonrpc":"2.0","id":5,"result":{"content":[{"type":"text","text":"There is no tool of that name."}],"isError":true}})"},
      // A request naming the newest version in its _meta gets "resultType".
      {R"({"jsonrpc":"2.0","id":"m","method":"tools/call","params":{"name":"x","_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})",
       R"({"jsonrpc":"2.0","id":"m","result":{"content":[{"type":"text","text":"There is no tool of that name."}],"isError":true,"resultType":"complete"}})"},
  };
  for (const Case& c : refusals) {
    send(c.line);
    EXPECT_EQ(answer(), c.expected);
  }
  // Ids come back as they were sent; arguments absent or null travel as {}. Each call is
  // waited for before the next, since the workers take them in any order.
  const char* lines[] = {
      R"({"jsonrpc":"2.0","id":"a\"b","method":"tools/call","params":{"name":"get_photo"}})",
      R"({"jsonrpc":"2.0","id":18446744073709551615,"method":"tools/call","params":{"name":"get_photo","arguments":null}})",
      R"({"jsonrpc":"2.0","id":-3,"method":"tools/call","params":{"name":"get_photo","arguments":{"id":1}}})",
  };
  // All three calls are held at once, so this needs at least three workers. The second id is 2^64
  // - 1, which neither a signed 64-bit number nor a double would keep.
  for (std::size_t i = 0; i < 3; ++i) {
    send(lines[i]);
    calls.wait_for(i + 1);
  }
  const auto seen = calls.wait_for(3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].label, "The Title");
  EXPECT_EQ(seen[0].args, "{}");
  EXPECT_EQ(seen[1].args, "{}");
  EXPECT_EQ(seen[2].args, R"({"id":1})");
  calls.release_all();
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) {
    const std::string a = answer();
    ids.push_back(a.substr(0, a.find(",\"result\"")));
  }
  // Released together, the calls can finish in any order. Sorted by bytes, the quote (0x22) comes
  // before the minus sign (0x2D) and that before the digit 1 (0x31).
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{R"({"jsonrpc":"2.0","id":"a\"b")",
                                           R"({"jsonrpc":"2.0","id":-3)",
                                           R"({"jsonrpc":"2.0","id":18446744073709551615)"}));
}

TEST(McpLabel, TitleElseNameElseAI) {
  // A present title wins even when it is empty; the name is not used as a fallback then. A JSON
  // null and a null pointer both give "AI".
  const std::pair<const char*, const char*> cases[] = {
      {R"({"name":"n","title":"T"})", "T"}, {R"({"name":"n"})", "n"}, {R"({"version":"1"})", "AI"},
      {R"({"title":"","name":"n"})", ""},   {"null", "AI"},
  };
  for (const auto& [info, label] : cases) {
    const json::Value v = *json::parse(info);
    EXPECT_EQ(client_label(&v), label) << info;
  }
  EXPECT_EQ(client_label(nullptr), "AI");
}

TEST(McpResult, OutputsAndErrorsBecomeToolResults) {
  // The expected texts fix the member order too. An error's message becomes the text, and its code
  // does not appear.
  const std::pair<ToolResult, const char*> cases[] = {
      {ToolOutput{"t", std::nullopt, std::nullopt},
       R"({"content":[{"type":"text","text":"t"}],"isError":false})"},
      {ToolOutput{"t", *json::parse(R"({"a":[1]})"), Image{"image/jpeg", "AAAA"}},
       R"({"content":[{"type":"text","text":"t"},{"type":"image","data":"AAAA","mimeType":"image/jpeg"}],"structuredContent":{"a":[1]},"isError":false})"},
      // MCP takes only an object as structured content.
      {ToolOutput{"t", json::Value(json::Array{1}), std::nullopt},
       R"({"content":[{"type":"text","text":"t"}],"isError":false})"},
      {std::unexpected(ToolError{ToolErrorCode::RateLimited, "Slow down."}),
       R"({"content":[{"type":"text","text":"Slow down."}],"isError":true})"},
  };
  for (const auto& [result, expected] : cases) {
    std::string text;
    json::append_compact(text, json::Value(to_call_tool_result(result)));
    EXPECT_EQ(text, expected);
  }
}

TEST(McpLines, LongLinesAreSkippedToTheirEnd) {
  LineReader reader;
  std::vector<LineReader::Line> lines;
  // The limit is inclusive and does not count the newline: kMaxMcpLineBytes of x pass. "ab" stays
  // in the reader as the start of the next line.
  reader.feed(std::string(kMaxMcpLineBytes, 'x') + "\nab", lines);
  // With "ab" already held the line reaches kMaxMcpLineBytes + 2 bytes, too long although this
  // piece alone would fit. The newline after z ends the skipping, so "c" is read normally.
  reader.feed(std::string(kMaxMcpLineBytes, 'y'), lines);
  reader.feed("z\nc\n", lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text.size(), kMaxMcpLineBytes);
  EXPECT_FALSE(lines[0].overlong);
  EXPECT_TRUE(lines[1].overlong);
  EXPECT_TRUE(lines[1].text.empty());
  EXPECT_EQ(lines[2].text, "c");
}

}  // namespace
}  // namespace photo_app::ai
