/*
 * Builds the bodies of MCP answers from the identity, the tool table or a finished call's result.
 * The functions keep no state here, and the caller owns the object it gets. Nested objects are
 * moved into their parents, so each must be complete before it is inserted.
 */
#include "ai/bridge/mcp_handler.h"

#include <fmt/format.h>

#include "ai/tools/tool_table.h"

namespace photo_app::ai {

namespace json = base::json;

std::string mcp_instructions(std::string_view title) {
  return fmt::format(
      "Tools that work in {}, which must be running with AI Connect turned on. The user approves "
      "every change in {}, and every change can be undone there.",
      title, title);
}

json::Object server_info(const AppIdentity& identity) {
  json::Object capabilities;
  // The empty object announces that tools are offered, without optional features such as notices
  // of a changed list.
  capabilities.insert("tools", json::Object{});
  json::Object server;
  server.insert("name", identity.id);
  server.insert("title", identity.name);
  server.insert("version", identity.version);
  json::Object info;
  info.insert("protocolVersion", kNewestProtocolVersion);
  info.insert("capabilities", std::move(capabilities));
  info.insert("serverInfo", std::move(server));
  info.insert("instructions", mcp_instructions(identity.name));
  return info;
}

json::Object list_tools() {
  json::Array tools;
  for (const Tool& tool : tool_list()) {
    json::Object annotations;
    // The title is sent here as well as in the entry, for clients that look for it only among the
    // annotations.
    annotations.insert("title", tool.title);
    annotations.insert("readOnlyHint", tool.kind == ToolKind::ReadOnly);
    json::Object entry;
    entry.insert("name", tool.name);
    entry.insert("title", tool.title);
    entry.insert("description", tool.description);
    entry.insert("inputSchema", tool.schema());
    entry.insert("annotations", std::move(annotations));
    tools.push_back(std::move(entry));
  }
  json::Object answer;
  answer.insert("tools", std::move(tools));
  return answer;
}

namespace {

json::Object text_block(std::string_view text) {
  json::Object block;
  block.insert("type", "text");
  block.insert("text", text);
  return block;
}

}  // namespace

json::Object to_call_tool_result(const ToolResult& result) {
  json::Array content;
  json::Object answer;
  // A failed call is still an ordinary result, with isError set, so the assistant can read the
  // message and act on it. It carries no image or structuredContent.
  if (!result) {
    content.push_back(text_block(result.error().message));
    answer.insert("content", std::move(content));
    answer.insert("isError", true);
    return answer;
  }
  const ToolOutput& output = *result;
  // The text block is always first, even when the text is empty; an image can only follow it.
  content.push_back(text_block(output.text));
  if (output.image) {
    json::Object image;
    image.insert("type", "image");
    image.insert("data", output.image->data);
    image.insert("mimeType", output.image->mime);
    content.push_back(std::move(image));
  }
  answer.insert("content", std::move(content));
  // MCP's structuredContent is an object; every tool's data is one.
  if (output.data && output.data->is_object()) answer.insert("structuredContent", *output.data);
  answer.insert("isError", false);
  return answer;
}

std::string client_label(const json::Value* client_info) {
  if (client_info != nullptr && client_info->is_object()) {
    const json::Object& info = client_info->as_object();
    for (std::string_view key : {"title", "name"}) {
      // Only the type is checked: {"title": 5, "name": "x"} gives "x", while an empty title is
      // returned as it is and the name is not tried.
      if (const json::Value* v = info.find(key); v != nullptr && v->is_string()) {
        return v->as_string();
      }
    }
  }
  return "AI";
}

}  // namespace photo_app::ai
