// Seeds of the AI Connect fuzz targets: frames the message writers make of every message kind
// (one frame and two in a row, under the chunk sizes the first byte picks), and argument
// objects of the tag and adjust tools in the forms their reader takes.
#include <cstdint>
#include <string>
#include <vector>

#include "ai/bridge/messages.h"
#include "ai/tests/scripted_stream.h"
#include "base/fuzz/seed_writer.h"
#include "base/json/parse.h"
#include "base/json/write.h"

namespace {

using namespace photo_app::ai;

// Text that does not parse becomes a default Value instead of stopping the run, so a slip in one
// of the literals below changes a seed without any message.
base::json::Value json(std::string_view text) {
  return base::json::parse(text).value_or(base::json::Value());
}

// Every message that can be written gives a seed of its own frame and, from the second on, another
// with the frame before it in front. The pair makes a reader start its second message exactly
// where the first ended.
template <class Message, class Write>
void add_frames(base::fuzz::Seeds& seeds, const std::vector<Message>& messages, Write write) {
  std::string previous;
  std::uint8_t chunk = 0;  // 0: whole reads; else reads of (byte % 16) + 1 bytes
  for (const Message& m : messages) {
    testing::ScriptedStream out;
    // A message the writer refuses is skipped before previous and chunk change, so the next pair
    // joins the last two frames that were really written.
    if (!write(out, m)) continue;
    seeds.add(out.written, {chunk});
    if (!previous.empty()) seeds.add(previous + out.written, {chunk});
    previous = out.written;
    // Steps 0, 5, 10, 15, 3, 8 and so on; 5 and 17 share no factor, so all of 0 to 16 come up
    // before one repeats. In the message fuzzers 5 means reads of 6 bytes and 16 reads of a single
    // byte.
    chunk = static_cast<std::uint8_t>((chunk + 5) % 17);
  }
}

void client_seeds(base::fuzz::Seeds& seeds) {
  // The message type is spelled out because a braced list gives the compiler nothing to deduce it
  // from. The three calls cover an empty object, a filled one and a null value as arguments.
  add_frames<ClientMessage>(
      seeds,
      {Hello{1, std::string(64, 'a'), "Claude"}, Call{1, "app_status", base::json::Object{}},
       Call{2, "adjust", json(R"({"ids":[1,-2],"exposure":0.5})")},
       Call{3, "search_photos", base::json::Value()}},
      write_client_message);
}

void server_seeds(base::fuzz::Seeds& seeds) {
  std::vector<ServerMessage> messages = {
      Welcome{"Zorv Vantorra", "0.1.0"},
      Refused{"AI Connect is off."},
      Reply{7, ToolOutput{"3 photos found.", json(R"({"photos":[{"id":1,"x":[true,null]}]})"),
                          Image{"image/png", "iVBORw0KGgo="}}},
  };
  // Takes codes 0, 3, 6 and so on below the count, a sample instead of a frame for every code. The
  // number doubles as the reply's first field, and std::unexpect builds the result on its error
  // side.
  for (std::size_t i = 0; i < kToolErrorCodeCount; i += 3) {
    messages.push_back(
        Reply{i, ToolResult(std::unexpect, ToolError{static_cast<ToolErrorCode>(i), "why"})});
  }
  add_frames<ServerMessage>(seeds, messages, write_server_message);
}

void tool_args_seeds(base::fuzz::Seeds& seeds) {
  for (const char* args : {
           R"({"ids":[1,2,3],"rating":4,"flag":"picked","label":"red","title":"Harbour"})",
           R"({"caption":"","ids":[-9223372036854775808,0],"add_keywords":["sea","s\u00fc"],)"
           R"("remove_keywords":[],"flag":null})",
           R"({"ids":[3,4],"mode":"set","exposure":0.5,"contrast":-20,"temperature":1e3})",
           R"({"mode":"relative","highlights":-40,"shadows":40,"vibrance":10.25,"dehaze":5})",
           "null",
           "{}",
       }) {
    // Parsed and written again, so the seed has the writer's compact form, not the literal's
    // spelling. No chunk byte goes in front, as this target reads its whole input as JSON.
    seeds.add(base::json::write_compact(json(args)));
  }
}

void mcp_line_seeds(base::fuzz::Seeds& seeds) {
  // The handshake comes first in every seed so that the line after it reaches an initialized
  // session. The line ends are ordinary literals, since \n inside a raw string would stay a
  // backslash and an n.
  const std::string start =
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26",)"
      R"("clientInfo":{"name":"n","title":"T"}}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n";
  for (
      const char* rest : {
          R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})",
          R"({"jsonrpc":"2.0","id":"a","method":"tools/call","params":{"name":"get_photo","arguments":{"id":1}}})",
          R"([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"app_status"}}])",
          R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"a"}})",
          R"({"jsonrpc":"2.0","id":3,"method":"ping","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})",
          R"({"jsonrpc":"2.0","id":4,"method":"server/discover"})",
      }) {
    // The same lines twice: 0 delivers everything in one read, 7 in reads of 7 bytes that cut
    // lines in the middle. This target uses the byte as the size itself, without the message
    // fuzzers' remainder plus one.
    seeds.add(start + rest + "\n", {0});
    seeds.add(start + rest + "\n", {7});
  }
}

void json_members_seeds(base::fuzz::Seeds& seeds) {
  // An empty object, a server list without the entry, one that already has it, and nested values
  // with no list at all. They are added as they stand, because a parse and rewrite would lose the
  // line breaks and indents.
  for (const char* text : {
           "{}",
           "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n    \"other\": {\"command\":\"/b\"}\n  "
           "}\n}\n",
           R"({"mcpServers":{"zorv-photo":{"command":"x","args":[]}},"n":[1,2.5e3,null,true]})",
           R"({"a":{"b":{"c":[{"d":"\u00fc\n"}]}}})",
       }) {
    seeds.add(text);
  }
}

void toml_edit_seeds(base::fuzz::Seeds& seeds) {
  // The entry as a table with a subtable, as dotted keys, inside an inline table, and as a header
  // look-alike within a multi-line string, followed by a real array of tables below the same name.
  for (const char* text : {
           "# settings\nmodel = \"o3\"\n\n[mcp_servers.other]\ncommand = \"/b\"  # c\n\n"
           "[mcp_servers.zorv-photo]\ncommand = \"/old\"\n[mcp_servers.zorv-photo.env]\nK = 1\n",
           "mcp_servers.zorv-photo.command = \"x\"\nmcp_servers.k.command = \"y\"\n",
           "mcp_servers = { k = { command = \"y\" }, zorv-photo = { command = \"x\" } }\n",
           "notes = \"\"\"\n[mcp_servers.zorv-photo]\n\"\"\"\n[[mcp_servers.zorv-photo.a]]\nx = "
           "1\n",
       }) {
    seeds.add(text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Each name must go with the function that follows that target's input layout: the message and
  // MCP line targets take a leading chunk byte, the other three read from the first byte on.
  return base::fuzz::seed_main(argc, argv,
                               {{"ai_client_message_fuzz", client_seeds},
                                {"ai_server_message_fuzz", server_seeds},
                                {"ai_tool_args_fuzz", tool_args_seeds},
                                {"ai_mcp_line_fuzz", mcp_line_seeds},
                                {"ai_json_members_fuzz", json_members_seeds},
                                {"ai_toml_edit_fuzz", toml_edit_seeds}});
}
