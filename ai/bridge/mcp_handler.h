// What bridge mode answers of its own over MCP: the server's identity and instructions, the
// tool list from the static table, and the conversion of a forwarded call's result into an
// MCP tool result. The JSON-RPC framing and the forwarding are in mcp_session.h.
#pragma once

#include <string>
#include <string_view>

#include "ai/bridge/pipe_server.h"
#include "ai/bridge/tool_result.h"
#include "base/json/value.h"

namespace photo_app::ai {

// The newest protocol version the server names; never chosen at initialize.
inline constexpr std::string_view kNewestProtocolVersion = "2026-07-28";

// "Tools that work in <title>, which must be running …": the initialize answer's instructions.
std::string mcp_instructions(std::string_view title);

// The initialize answer with "2026-07-28" as its protocol version: protocolVersion,
// capabilities {"tools": {}}, serverInfo {name, title, version}, instructions.
base::json::Object server_info(const AppIdentity& identity);

// {"tools": [the ten tools in table order]}; schemas built anew on every call.
base::json::Object list_tools();

// A tool result: text block, image block when there is an image, structuredContent when the
// data is a JSON object, isError. A ToolError's code is dropped.
base::json::Object to_call_tool_result(const ToolResult& result);

// The assistant's label from the initialize request's clientInfo: its title when that is a
// text, else its name, else "AI". Not cleaned here (the bridge client cleans it).
std::string client_label(const base::json::Value* client_info);

}  // namespace photo_app::ai
