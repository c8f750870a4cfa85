// Bridge mode: the process an assistant starts with "--mcp". It serves MCP for one assistant
// on standard input and output and forwards every tool call to the running application.
// Nothing but answers goes to standard output and nothing at all to standard error.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "ai/bridge/bridge_client.h"
#include "ai/bridge/mcp_session.h"
#include "ai/bridge/pipe_server.h"
#include "ai/bridge/tool_result.h"
#include "base/json/value.h"

namespace photo_app::ai {

// How one forwarded call is carried out; bridge_client_task unless a test puts in its own.
using ForwardCall =
    std::function<ToolResult(BridgeHandler&, std::string_view label, std::string_view tool,
                             const base::json::Value& args, const std::shared_ptr<BridgeJob>&)>;

// What serve_mcp_stdio talks through; tests give pipes, a clock they move and a forwarder.
struct McpIo {
  int in = 0;
  int out = 1;
  std::function<Clock::time_point()> now = Clock::now;
  ForwardCall forward;  // empty: bridge_client_task
  std::chrono::milliseconds call_deadline = kCallDeadline;
};

// Serves one MCP session until the input ends or output fails, then waits for forwarded calls
// still running. 0 after a completed initialization, 1 when it did not complete or the
// session could not be set up.
int serve_mcp_stdio(const std::shared_ptr<BridgeHandler>& handler, const McpIo& io = {});

// The whole of bridge mode on the calling thread: endpoint, peer rule, handler, session.
// Returns the process's exit code, 0 or 1. Ignores SIGPIPE for the rest of the process.
int run_mcp_server(const AppIdentity& identity);

}  // namespace photo_app::ai
