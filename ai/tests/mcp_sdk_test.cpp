// The official MCP client against bridge processes: the product's own executable with nothing
// listening, and this test program's bridge in front of a scripted application.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include "ai/bridge/endpoint.h"
#include "ai/bridge/pipe_server.h"
#include "ai/tests/endpoint_folders.h"
#include "ai/tools/tool_table.h"
#include "base/json/parse.h"
#include "base/json/write.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"

namespace photo_app::ai {
namespace {

using namespace std::chrono_literals;
using base::testing::TempFolder;
namespace json = base::json;

std::string sdk_folder() {
  // getenv gives null for an unset variable, and a std::string must not be built from null, so
  // that case is handled first.
  const char* folder = std::getenv("ZV_MCP_SDK");
  return folder != nullptr ? folder : "";
}

bool sdk_installed() {
  // The package's own package.json is looked for, not just the folder, so a folder without the
  // installed package does not count.
  return !sdk_folder().empty() && base::testing::have_tool("node") &&
         std::filesystem::exists(std::filesystem::path(sdk_folder()) / "node_modules" /
                                 "@modelcontextprotocol" / "sdk" / "package.json");
}

std::string self_program() {
  // The link names the executable now running. A bridge started from it is the same program as the
  // test's server, which own_peer_rule() asks for.
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

class McpSdk : public ::testing::Test {
 protected:
  // The variables are set in this process as well as in run()'s environment for the client: a
  // server started by a test calls locate_endpoint() here, while the bridge looks it up in the
  // child, and both must arrive at the same socket.
  void SetUp() override {
    for (const char* name : {"home", "data", "config", "run", "tmp"}) {
      std::filesystem::create_directories(dir / name);
    }
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
  }

  // Runs a scenario of the client script against `program --mcp` and reads what it printed.
  json::Object run(std::string_view scenario, const std::string& program) {
    // The environment for the bridge travels as one JSON argument to the client script. Its XDG
    // values must match those of SetUp(), and ZV_BRIDGE_TEST_CHILD makes this test program return
    // 0 at once when it is launched as the application.
    json::Object env;
    env.insert("HOME", (dir / "home").string());
    env.insert("XDG_DATA_HOME", (dir / "data").string());
    env.insert("XDG_CONFIG_HOME", (dir / "config").string());
    env.insert("XDG_RUNTIME_DIR", (dir / "run").string());
    env.insert("TMPDIR", (dir / "tmp").string());
    env.insert("ZV_BRIDGE_TEST_CHILD", "1");
    std::string env_text;
    json::append_compact(env_text, json::Value(std::move(env)));
    using base::testing::shell_quote;
    // The display variables are removed for node and what it starts, so a launched window program
    // inherits no display from the session running the tests.
    const auto r = base::testing::run_command(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM node " +
        shell_quote(std::string(ZV_TEST_DIR) + "/tests/mcp_sdk_client.cjs") + " " +
        shell_quote(sdk_folder()) + " " + std::string(scenario) + " " + shell_quote(program) + " " +
        shell_quote(env_text));
    auto parsed = json::parse(r.output);
    if (!parsed || !parsed->is_object()) {
      // ADD_FAILURE records the failure without leaving the function. The raw output goes into the
      // message because a script that crashed prints no JSON that could explain itself.
      ADD_FAILURE() << "client output: " << r.output;
      return {};
    }
    if (const json::Value* failure = parsed->as_object().find("failure")) {
      ADD_FAILURE() << failure->as_string();
    }
    return parsed->as_object();
  }

  TempFolder dir;
};

std::string compact(const json::Value* v) {
  // A missing key gives a text that is not JSON, so it can match no expected value and differs
  // from a key that holds null.
  if (v == nullptr) return "(absent)";
  std::string out;
  json::append_compact(out, *v);
  return out;
}

// The client library hands objects back with their keys in its own order, so schemas are
// compared with sorted keys here; the order on the wire is checked by the raw-line test.
json::Value sorted(const json::Value& v) {
  // Arrays keep their order, because it is part of the value, but objects inside them are still
  // sorted. For example [{"b":1,"a":2}] becomes [{"a":2,"b":1}].
  if (v.is_array()) {
    json::Array out;
    for (const json::Value& e : v.as_array()) out.push_back(sorted(e));
    return out;
  }
  if (!v.is_object()) return v;
  // Pointers are sorted instead of the members, so no value is copied before its turn; they stay
  // valid because v is not changed.
  std::vector<const json::Member*> members;
  for (const json::Member& m : v.as_object()) members.push_back(&m);
  std::sort(members.begin(), members.end(),
            [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
  json::Object out;
  for (const json::Member* m : members) out.insert(m->key, sorted(m->value));
  return out;
}

std::string first_text(const json::Object& result, std::string_view call) {
  const json::Value* answer = result.find(call);
  // Each missing step gives a bracketed text instead of a null dereference, so a comparison fails
  // with a readable reason. On success the whole first content block comes back as JSON, its type
  // included.
  if (answer == nullptr || !answer->is_object()) return "(no answer)";
  const json::Value* content = answer->as_object().find("content");
  if (content == nullptr || !content->is_array() || content->as_array().empty()) return "(no text)";
  return compact(&content->as_array()[0]);
}

TEST_F(McpSdk, ProductExecutableServesTheToolsWithNothingListening) {
  ZV_REQUIRE_TOOLS(sdk_installed(),
                   "node or the MCP SDK (scripts/install-deps.sh --test) is missing");
  const char* product = std::getenv("ZV_PRODUCT");
  ZV_REQUIRE_TOOLS(product != nullptr && std::filesystem::exists(product),
                   "the product executable is not built");
  const json::Object out = run("product", product);
  EXPECT_EQ(compact(out.find("negotiated")), R"("2025-11-25")");
  EXPECT_EQ(compact(out.find("serverInfo")),
            R"({"name":"zorv-photo","title":"Zorv Vantorra","version":"1.2.1"})");
  EXPECT_EQ(compact(out.find("capabilities")), R"({"tools":{}})");
  EXPECT_EQ(out.find("instructions")->as_string(),
            "Tools that work in Zorv Vantorra, which must be running with AI Connect turned on. "
            "The user approves every change in Zorv Vantorra, and every change can be undone "
            "there.");

  // Ten tools in table order, the hint on the reading four, schemas as the golden file.
  std::ifstream golden_file(std::string(ZV_TEST_DIR) + "/tests/data/tool_schemas.json");
  std::stringstream golden_text;
  golden_text << golden_file.rdbuf();
  const json::Value golden = *json::parse(golden_text.str());
  const json::Array& tools = out.find("tools")->as_array();
  // The loop indexes both lists with the same i, so unequal sizes must end the test here.
  ASSERT_EQ(tools.size(), tool_list().size());
  for (std::size_t i = 0; i < tools.size(); ++i) {
    const Tool& tool = tool_list()[i];
    const json::Object& listed = tools[i].as_object();
    SCOPED_TRACE(tool.name);
    EXPECT_EQ(listed.find("name")->as_string(), tool.name);
    EXPECT_EQ(listed.find("title")->as_string(), tool.title);
    const json::Value schema = sorted(*listed.find("inputSchema"));
    const json::Value expected = sorted(*golden.as_object().find(tool.name));
    EXPECT_EQ(compact(&schema), compact(&expected));
    const bool reads = tool.name == "app_status" || tool.name == "search_photos" ||
                       tool.name == "get_photo" || tool.name == "select_photos";
    // Doubled braces are fmt's escape for a single one, and the bool prints as true or false, so
    // the text matches compact JSON as it stands.
    EXPECT_EQ(compact(listed.find("annotations")),
              fmt::format(R"({{"title":"{}","readOnlyHint":{}}})", tool.title, reads));
  }
  EXPECT_EQ(compact(out.find("ping")), "{}");
  EXPECT_EQ(first_text(out, "adjust"),
            R"({"type":"text","text":"There is no tool of that name."})");
  // An unknown tool is answered by a normal result marked as an error, not by a failure of the
  // protocol request.
  EXPECT_EQ(compact(out.find("adjust")->as_object().find("isError")), "true");
  // The launched window program does not come up; after the launch wait the call says so.
  EXPECT_NE(first_text(out, "appStatus").find("not"), std::string::npos)
      << first_text(out, "appStatus");
  EXPECT_EQ(compact(out.find("appStatus")->as_object().find("isError")), "true");
  EXPECT_EQ(compact(out.find("exit")), "0");
  EXPECT_EQ(compact(out.find("stderr")), R"("")");
}

// The application's side, scripted: answers by tool name, holding tag_photos for a while.
class ScriptedApp {
 public:
  EventSink sink() {
    // The sink captures this, so the object must outlive the server that calls it. Events other
    // than calls are accepted and ignored.
    return [this](BridgeEvent event) {
      if (auto* call = std::get_if<BridgeEvent::Call>(&event.value))
        answer(std::move(call->request));
      return true;
    };
  }
  ~ScriptedApp() {
    std::lock_guard lock(mutex_);
    // Destroying a thread that can still be joined would terminate the program. Joining under the
    // lock cannot block on it, because the threads' own code never takes mutex_.
    for (std::thread& t : late_) t.join();
  }
  std::vector<std::string> args_seen() {
    std::lock_guard lock(mutex_);
    return args_;
  }

 private:
  void answer(CallRequest call) {
    {
      // The call is recorded before it is answered, so once the client has its answer args_seen()
      // already includes it. The lock ends with this block because the tag_photos branch takes the
      // same mutex again, and std::mutex is not recursive.
      std::lock_guard lock(mutex_);
      std::string args;
      json::append_compact(args, call.args);
      args_.push_back(call.tool + " " + args);
    }
    if (call.tool == "get_photo") {
      send_call_result(
          std::move(call),
          ToolOutput{"Photo 7.", *json::parse(R"({"id":7,"rating":3})"), std::nullopt});
    } else if (call.tool == "search_photos") {
      send_call_result(std::move(call),
                       std::unexpected(ToolError{ToolErrorCode::NotFound, "No photo matched."}));
    } else if (call.tool == "tag_photos") {
      std::lock_guard lock(mutex_);
      // The wait runs on its own thread so that the sink returns at once and other requests can be
      // served meanwhile. The request is moved into the closure, which must be mutable so that it
      // can be moved out again.
      late_.emplace_back([call = std::move(call)]() mutable {
        std::this_thread::sleep_for(1500ms);
        send_call_result(std::move(call), ToolOutput{"Tagged.", std::nullopt, std::nullopt});
      });
    } else {
      // Any other tool echoes the client's name as the bridge passed it on, which lets the test
      // see which label was chosen.
      send_call_result(std::move(call),
                       ToolOutput{"label " + call.client_name, std::nullopt, std::nullopt});
    }
  }

  std::mutex mutex_;
  std::vector<std::thread> late_;
  std::vector<std::string> args_;
};

TEST_F(McpSdk, CallsReachAScriptedAppAndOnlyThisProgramIsLetIn) {
  ZV_REQUIRE_TOOLS(sdk_installed(),
                   "node or the MCP SDK (scripts/install-deps.sh --test) is missing");
  // Declared before the server, since the server's threads call into its sink.
  ScriptedApp app;
  ServerOptions o;
  // The product's own identifier, so that the product's bridge finds this server too.
  o.endpoint = *locate_endpoint("org.zorv.vantorra");
  o.identity = {"zorv-photo", "Zorv Vantorra", "org.zorv.vantorra", "1.2.1"};
  o.peer_rule = *own_peer_rule();
  for (const Tool& tool : tool_list()) o.tools.emplace_back(tool.name);
  o.events = app.sink();
  auto server = start_pipe_server(std::move(o));
  ASSERT_TRUE(server.has_value()) << server.error();

  const json::Object out = run("app", self_program());
  const json::Object& data = out.find("data")->as_object();
  EXPECT_EQ(compact(data.find("structuredContent")), R"({"id":7,"rating":3})");
  EXPECT_EQ(compact(data.find("isError")), "false");
  EXPECT_EQ(compact(out.find("error")),
            R"({"content":[{"type":"text","text":"No photo matched."}],"isError":true})");
  // The tool list is answered while a call is still being held, so a slow call does not block the
  // bridge.
  EXPECT_EQ(compact(out.find("order")), R"(["list","call"])");
  EXPECT_EQ(first_text(out, "held"), R"({"type":"text","text":"Tagged."})");
  // A client that gives a title is labelled with it; one that gives only a name, as in the next
  // check, is labelled with the name.
  EXPECT_EQ(first_text(out, "titled"), R"({"type":"text","text":"label Titled Assistant"})");
  EXPECT_EQ(first_text(out, "named"), R"({"type":"text","text":"label named-only"})");
  EXPECT_EQ(compact(out.find("stderr")), R"("")");
  // The first client's calls carried its title; a call without arguments sent {}.
  const std::vector<std::string> seen = app.args_seen();
  // Guards the fixed positions read below; they hold because calls are recorded in the order they
  // arrive.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[1], R"(get_photo {"id":7})");
  EXPECT_EQ(seen[4], "app_status {}");

  if (const char* product = std::getenv("ZV_PRODUCT");
      product != nullptr && std::filesystem::exists(product)) {
    // The server is still running, but its process runs the test program, not the product. The
    // product's bridge therefore finds the socket and refuses the program behind it.
    const json::Object other = run("other", product);
    EXPECT_EQ(
        first_text(other, "appStatus"),
        R"({"type":"text","text":"The app could not be verified: the connection comes from another program"})");
  } else {
    ZV_REQUIRE_TOOLS(false, "the product executable is not built");
  }
  stop_pipe_server(**server);
  // Waits at most 500 times 10 ms, five seconds, for the server's threads to end, because they may
  // still use app, which is destroyed when the test returns.
  for (int i = 0; i < 500 && live_threads(**server) > 0; ++i) std::this_thread::sleep_for(10ms);
}

TEST_F(McpSdk, RawLinesFromPython) {
  ZV_REQUIRE_TOOLS(std::filesystem::exists("/usr/bin/python3"), "/usr/bin/python3 is missing");
  ::setenv("ZV_BRIDGE_TEST_CHILD", "1", 1);
  // The script makes its own checks and reports through its exit status. It inherits the folders
  // from SetUp() and the variable set above, and 2>&1 puts its error text into the output shown on
  // failure.
  const auto r = base::testing::run_command(
      "/usr/bin/python3 " +
      base::testing::shell_quote(std::string(ZV_TEST_DIR) + "/tests/mcp_raw_lines.py") + " " +
      base::testing::shell_quote(self_program()) + " " +
      base::testing::shell_quote(std::string(ZV_TEST_DIR) + "/tests/data/tool_schemas.json") +
      " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
}  // namespace photo_app::ai
