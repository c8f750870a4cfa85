// Messages on the wire: the worked frames byte for byte, what each reader refuses and
// accepts, escapes, and a message over the limit that leaves the stream in step.
#include "ai/bridge/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "ai/tests/json_text.h"
#include "ai/tests/scripted_stream.h"

namespace photo_app::ai {
namespace {

using base::json::Object;
using base::json::Value;
using testing::framed;
using testing::json;
using testing::ScriptedStream;

// Returns the whole frame; callers that want the JSON alone drop the four length bytes with
// substr(4). The direction follows from the exact type, so a Call or Reply has to be wrapped in
// ClientMessage or ServerMessage first.
template <class Message>
std::string written(const Message& m) {
  ScriptedStream s;
  base::Result<void, FrameError> r;
  if constexpr (std::is_same_v<Message, ClientMessage>) {
    r = write_client_message(s, m);
  } else {
    r = write_server_message(s, m);
  }
  EXPECT_TRUE(r) << r.error().message();
  return s.written;
}

// Frames `body` as it stands, valid or not, so tests can give the reader any text.
base::Result<ClientMessage, FrameError> read_client(std::string_view body) {
  ScriptedStream s;
  s.feed(framed(body));
  return read_client_message(s);
}

base::Result<ServerMessage, FrameError> read_server(std::string_view body) {
  ScriptedStream s;
  s.feed(framed(body));
  return read_server_message(s);
}

TEST(Messages, WorkedFramesByteForByte) {
  // The prefix is the JSON's length in big-endian order: this text has 52 bytes, 0x34. The
  // explicit 4 is needed because std::string would otherwise stop at the first zero byte and be
  // empty.
  const ClientMessage call = Call{1, "app_status", Object{}};
  EXPECT_EQ(written(call), std::string("\x00\x00\x00\x34", 4) +
                               R"({"type":"call","id":1,"tool":"app_status","args":{}})");

  const ServerMessage reply =
      Reply{1, ToolOutput{"No library is open; the start screen is showing.", {}, {}}};
  EXPECT_EQ(
      written(reply),
      std::string("\x00\x00\x00\x63", 4) +
          R"({"type":"reply","id":1,"result":{"Ok":{"text":"No library is open; the start screen is showing."}}})");

  const std::string secret(64, 'a');
  const ClientMessage hello = Hello{1, secret, "AI"};
  EXPECT_EQ(written(hello), std::string("\x00\x00\x00\x76", 4) +
                                R"({"type":"hello","version":1,"secret":")" + secret +
                                R"(","client":"AI"})");

  // And each reads back as the message it came from.
  ScriptedStream s;
  // Two frames back to back: the first read must stop exactly at the end of its frame for the
  // second to succeed.
  s.feed(written(call) + written(hello));
  EXPECT_EQ(read_client_message(s), call);
  EXPECT_EQ(read_client_message(s), hello);
  s.feed(written(reply));
  EXPECT_EQ(read_server_message(s), reply);
}

TEST(Messages, EveryVariantReadsBackEqual) {
  // The version and the id are the largest unsigned values of 32 and 64 bits. The id would not
  // survive a detour through a signed type or a double.
  const ClientMessage client[] = {
      Hello{4'294'967'295u, "secret", "Claude"},
      Call{18'446'744'073'709'551'615u, "adjust", json(R"({"ids":[1,-2],"exposure":0.5})")},
      Call{2, "app_status", Value()},
  };
  for (const auto& m : client) EXPECT_EQ(read_client(written(m).substr(4)), m);

  std::vector<ServerMessage> server = {
      Welcome{"Zorv Vantorra", "0.1.0"},
      Refused{"AI Connect is off."},
      Reply{7, ToolOutput{"3 photos found.", json(R"({"photos":[{"id":1,"x":[true,null]}]})"),
                          Image{"image/png", "iVBORw0KGgo="}}},
  };
  // Codes are taken as the numbers from 0 up without gaps. Each gets an error reply with the same
  // number as its id, and its wire name is turned back into the code.
  for (std::size_t i = 0; i < kToolErrorCodeCount; ++i) {
    const auto code = static_cast<ToolErrorCode>(i);
    server.push_back(Reply{i, ToolResult(std::unexpect, ToolError{code, "why"})});
    EXPECT_EQ(tool_error_code(wire_name(code)), code);
  }
  for (const auto& m : server) EXPECT_EQ(read_server(written(m).substr(4)), m);
  // Index 3 is the first error reply, after the three messages listed above: code 0, id 0.
  EXPECT_EQ(written(server[3]).substr(4),
            R"({"type":"reply","id":0,"result":{"Err":{"code":"denied","message":"why"}}})");
}

TEST(Messages, ErrorCodesHaveTheirWireNamesInOrder) {
  const char* names[] = {
      "denied",     "expired",           "busy",         "off",       "no_document",
      "restricted", "invalid_arguments", "unknown_tool", "not_found", "rate_limited",
      "too_large",  "cancelled",         "failed"};
  // The position in `names` is the code's numeric value, so reordering the enum fails here. A new
  // code needs its name at the matching place.
  for (std::size_t i = 0; i < kToolErrorCodeCount; ++i) {
    EXPECT_EQ(wire_name(static_cast<ToolErrorCode>(i)), names[i]);
  }
  // Lookup is case-sensitive, and an unknown name gives no value instead of a default code.
  EXPECT_EQ(tool_error_code("Denied"), std::nullopt);
  EXPECT_EQ(sizeof(ToolErrorCode), 1u);
}

// Nested arrays `depth` deep as the value of "args".
std::string call_nested(std::size_t depth) {
  // The message object is itself a level, so `depth` arrays make depth + 1 levels. The text before
  // the first bracket has 40 bytes, which puts bracket number 127 at column 167.
  return R"({"type":"call","id":1,"tool":"x","args":)" + std::string(depth, '[') +
         std::string(depth, ']') + "}";
}

TEST(Messages, MalformedBodies) {
  struct Case {
    const char* name;
    bool to_app;  // read by the application (read_client_message) or by the bridge
    std::string body;
    std::string expected;
  };
  // Columns count from 1: in the first case 15 bytes come before the second "type", hence column
  // 16. A number of the wrong form (1.0) is an invalid type, one out of range (4294967296, one
  // past 32 bits) an invalid value. The long variant name keeps 63 bytes, "call" with its newline
  // and 58 a's, and the two-byte ü after them is dropped whole, not split.
  const Case cases[] = {
      {"two type members", true, R"({"type":"call","type":"call","id":1,"tool":"x"})",
       "malformed frame: duplicate member: type at line 1 column 16"},
      {"a repeated member inside the arguments", true,
       R"({"type":"call","id":1,"tool":"x","args":{"a":1,"a":2}})",
       "malformed frame: duplicate member: a at line 1 column 48"},
      {"version 1.0", true, R"({"type":"hello","version":1.0,"secret":"s","client":"c"})",
       "malformed frame: invalid type: version in hello, expected u32"},
      {"version over 32 bits", true,
       R"({"type":"hello","version":4294967296,"secret":"s","client":"c"})",
       "malformed frame: invalid value: version in hello, expected u32"},
      {"id -1", true, R"({"type":"call","id":-1,"tool":"x"})",
       "malformed frame: invalid value: id in call, expected u64"},
      {"id as text", false, R"({"type":"reply","id":"1","result":{"Ok":{"text":""}}})",
       "malformed frame: invalid type: id in reply, expected u64"},
      {"an extra member at the application", true,
       R"({"type":"hello","version":1,"secret":"s","client":"c","extra":0})",
       "malformed frame: unknown member: \"extra\" in hello"},
      {"a member of the other variant", true,
       R"({"type":"hello","version":1,"secret":"s","client":"c","tool":"x"})",
       "malformed frame: unknown member: \"tool\" in hello"},
      {"a missing field", true, R"({"type":"hello","version":1,"client":"c"})",
       "malformed frame: missing member: secret in hello"},
      {"no type", true, R"({"id":1,"tool":"x"})",
       "malformed frame: missing member: type in message"},
      {"type no string", false, R"({"type":1})",
       "malformed frame: invalid type: type in message, expected a string"},
      {"unknown variant", true, R"({"type":"reply","id":1})",
       "malformed frame: unknown variant: \"reply\", expected hello or call"},
      {"variant names are exact", false, R"({"type":"Welcome","app":"a","version":"1"})",
       "malformed frame: unknown variant: \"Welcome\", expected welcome, refused or reply"},
      {"both Ok and Err", false,
       R"({"type":"reply","id":1,"result":{"Ok":{"text":""},"Err":{"code":"busy","message":""}}})",
       "malformed frame: invalid length: result, expected an object with one member, Ok or Err"},
      {"no member in the result", false, R"({"type":"reply","id":1,"result":{}})",
       "malformed frame: invalid length: result, expected an object with one member, Ok or Err"},
      {"result name in another case", false, R"({"type":"reply","id":1,"result":{"ok":{}}})",
       "malformed frame: unknown variant: \"ok\", expected Ok or Err"},
      {"a long name from the peer is cut and escaped", true,
       R"({"type":"call\n)" + std::string(58, 'a') + R"(üü","id":1})",
       "malformed frame: unknown variant: \"call\\n" + std::string(58, 'a') +
           "\"…, expected hello or call"},
      {"an unknown code", false,
       R"({"type":"reply","id":1,"result":{"Err":{"code":"nope","message":"m"}}})",
       "malformed frame: unknown variant: \"nope\", expected a tool error code"},
      {"an output without text", false, R"({"type":"reply","id":1,"result":{"Ok":{}}})",
       "malformed frame: missing member: text in Ok"},
      {"an image that is no object", false,
       R"({"type":"reply","id":1,"result":{"Ok":{"text":"","image":"x"}}})",
       "malformed frame: invalid type: image in Ok, expected an object"},
      {"depth 128", true, call_nested(127),
       "malformed frame: recursion limit exceeded at line 1 column 167"},
      {"trailing text", true, R"({"type":"call","id":1,"tool":"x"} x)",
       "malformed frame: trailing characters at line 1 column 35"},
      {"two values", false, R"({"type":"refused","message":""}{})",
       "malformed frame: trailing characters at line 1 column 32"},
      {"an empty body", true, "", "malformed frame: unexpected end of input at line 1 column 1"},
      {"not an object", false, "[]", "malformed frame: invalid type: expected a message object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got =
        c.to_app ? read_client(c.body).error().message() : read_server(c.body).error().message();
    EXPECT_EQ(got, c.expected);
  }
  // One level less is within the limit.
  EXPECT_TRUE(read_client(call_nested(126)));
}

TEST(Messages, AcceptedBodies) {
  // An absent "args" reads as null, the same value that a written null gives.
  EXPECT_EQ(read_client(R"({"type":"call","id":3,"tool":"app_status"})"),
            ClientMessage(Call{3, "app_status", Value()}));
  // With "type" last, the reader cannot count on knowing the variant before it meets the other
  // members.
  EXPECT_EQ(read_client(R"({"tool":"get_photo","args":{"id":5},"id":9,"type":"call"})"),
            ClientMessage(Call{9, "get_photo", json(R"({"id":5})")}));
  EXPECT_EQ(
      read_client(" \t\r\n{\"client\":\"c\",\"secret\":\"s\",\"version\":1,\"type\":\"hello\"}\n "),
      ClientMessage(Hello{1, "s", "c"}));

  // The bridge ignores what it does not know, in every record.
  EXPECT_EQ(read_server(R"({"type":"welcome","app":"A","version":"2","features":[1]})"),
            ServerMessage(Welcome{"A", "2"}));
  EXPECT_EQ(read_server(R"({"message":"m","since":1,"type":"refused"})"),
            ServerMessage(Refused{"m"}));
  EXPECT_EQ(read_server(R"({"type":"reply","id":1,"extra":{},"result":)"
                        R"({"Ok":{"text":"t","more":1,"image":{"mime":"m","data":"d","w":2}}}})"),
            ServerMessage(Reply{1, ToolOutput{"t", {}, Image{"m", "d"}}}));
  EXPECT_EQ(
      read_server(
          R"({"type":"reply","id":1,"result":{"Err":{"code":"busy","message":"m","x":0}}})"),
      ServerMessage(Reply{1, ToolResult(std::unexpect, ToolError{ToolErrorCode::Busy, "m"})}));

  // "data": null and "image": null read as absent, and absent fields are not written.
  const ServerMessage bare = Reply{1, ToolOutput{"t", {}, {}}};
  EXPECT_EQ(read_server(
                R"({"type":"reply","id":1,"result":{"Ok":{"text":"t","data":null,"image":null}}})"),
            bare);
  EXPECT_EQ(written(bare).substr(4), R"({"type":"reply","id":1,"result":{"Ok":{"text":"t"}}})");
  // A null "args" is still written.
  EXPECT_EQ(written(ClientMessage(Call{1, "x", Value()})).substr(4),
            R"({"type":"call","id":1,"tool":"x","args":null})");
}

TEST(Messages, TextsCarryTheSmallestSetOfEscapes) {
  // The literal is split after \x01 because a hex escape takes all the hex digits that follow, and
  // the d and e of "del" would become part of it.
  const std::string text =
      "line\nquote\"back\\slash\x01"
      "del\x7f"
      "ü\b\t\f\r\x1f";
  const std::string escaped = R"("line\nquote\"back\\slash\u0001del)"
                              "\x7f"
                              "ü"
                              R"(\b\t\f\r\u001f")";
  const ServerMessage m = Refused{text};
  EXPECT_EQ(written(m).substr(4), R"({"type":"refused","message":)" + escaped + "}");
  EXPECT_EQ(read_server(written(m).substr(4)), m);

  // The same text serves as tool name, member name and member value, since all three have to go
  // through the escaping.
  const ClientMessage call = Call{1, text, Object{{text, text}}};
  EXPECT_EQ(written(call).substr(4), R"({"type":"call","id":1,"tool":)" + escaped + R"(,"args":{)" +
                                         escaped + ":" + escaped + "}}");
  EXPECT_EQ(read_client(written(call).substr(4)), call);
}

// A Reply whose JSON text is exactly `length` bytes.
ServerMessage reply_of_length(std::size_t length) {
  // Length of the JSON with an empty text, 51 bytes. An x needs no escape, so one more x is one
  // more byte: for length 100 the text gets 49. `length` must not be below `empty`, or the
  // unsigned subtraction wraps.
  const std::size_t empty = written(ServerMessage(Reply{1, ToolOutput{}})).size() - 4;
  return Reply{1, ToolOutput{std::string(length - empty, 'x'), {}, {}}};
}

TEST(Messages, MessageOverTheLimitWritesNothingAndKeepsTheStreamInStep) {
  ScriptedStream s;
  // The limit is 8,388,608 bytes, and this message has one more. The size is checked before
  // anything is written, hence no writes at all, not even the length prefix.
  auto over = write_server_message(s, reply_of_length(FROM_APP_FRAME_LIMIT + 1));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), FrameError::too_large(8'388'609));
  EXPECT_EQ(s.writes, 0u);

  const ServerMessage at_limit = reply_of_length(FROM_APP_FRAME_LIMIT);
  ASSERT_TRUE(write_server_message(s, at_limit));
  ASSERT_TRUE(write_server_message(s, Welcome{"A", "1"}));
  EXPECT_EQ(s.written.size(),
            4 + FROM_APP_FRAME_LIMIT + written(ServerMessage(Welcome{"A", "1"})).size());
  // Both messages come out whole; a byte left over from the refused one would have shifted them.
  s.feed(s.written);
  EXPECT_EQ(read_server_message(s), at_limit);
  EXPECT_EQ(read_server_message(s), ServerMessage(Welcome{"A", "1"}));

  // Towards the application the limit is 262,144 bytes.
  ScriptedStream c;
  const std::string big(TO_APP_FRAME_LIMIT, 'a');
  const std::size_t empty = written(ClientMessage(Call{1, "", Value("")})).size() - 4;
  // The call with empty tool and text takes 42 bytes, so the value gets 262,144 - 42 = 262,102
  // letters here and one more in `past`.
  const ClientMessage at = Call{1, "", Value(big.substr(0, TO_APP_FRAME_LIMIT - empty))};
  const ClientMessage past = Call{1, "", Value(big.substr(0, TO_APP_FRAME_LIMIT - empty + 1))};
  EXPECT_EQ(write_client_message(c, past).error().message(),
            "frame of 262145 bytes is over the limit");
  EXPECT_EQ(c.writes, 0u);
  ASSERT_TRUE(write_client_message(c, at));
  c.feed(c.written);
  EXPECT_EQ(read_client_message(c), at);
}

TEST(Messages, WriteFailuresAreIoErrors) {
  ScriptedStream s;
  // EPIPE is what a write gives when the pipe's reader has gone. It has to reach the caller as
  // Kind::Io with the system's text and number, 32 on Linux.
  s.fail_next_write(EPIPE);
  auto r = write_client_message(s, Hello{1, "s", "c"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, FrameError::Kind::Io);
  EXPECT_EQ(r.error().message(), "Broken pipe (os error 32)");
}

}  // namespace
}  // namespace photo_app::ai
