/*
 * Turns the bridge's client and server messages into length-prefixed JSON frames and back. Writing
 * goes through send_message, which builds the whole frame with write_body before anything is sent.
 * Reading runs in three steps: read_frame fetches the body, parse_body makes a JSON tree, and
 * client_message or server_message picks the variant by its "type" and moves the fields out
 * through Record. The first fault ends a read and is returned as a FrameError, so the caller gets
 * a complete message or none. The write and read functions have to stay in step on member names.
 */
#include "ai/bridge/messages.h"

#include <fmt/format.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "base/json/parse.h"
#include "base/json/reader.h"
#include "base/json/write.h"
#include "base/overload.h"

namespace photo_app::ai {

namespace {

using base::json::ErrorKind;
using base::json::Object;
using base::json::Value;
using base::json::Writer;

// ---- Writing ----------------------------------------------------------------------------

void write_output(Writer& w, const ToolOutput& out) {
  // Absent data and image are left out rather than written as null; tool_output takes both forms
  // as absent.
  w.begin_object();
  w.key("text");
  w.string(out.text);
  if (out.data) {
    w.key("data");
    w.value(*out.data);
  }
  if (out.image) {
    w.key("image");
    w.begin_object();
    w.key("mime");
    w.string(out.image->mime);
    w.key("data");
    w.string(out.image->data);
    w.end_object();
  }
  w.end_object();
}

// The outcome is told by the name of the single member, "Ok" or "Err", which is what tool_result
// looks for.
void write_result(Writer& w, const ToolResult& result) {
  w.begin_object();
  if (result) {
    w.key("Ok");
    write_output(w, *result);
  } else {
    w.key("Err");
    w.begin_object();
    w.key("code");
    w.string(wire_name(result.error().code));
    w.key("message");
    w.string(result.error().message);
    w.end_object();
  }
  w.end_object();
}

void write_body(Writer& w, const ClientMessage& m) {
  w.begin_object();
  // std::visit needs a lambda for each alternative, so a variant added to the message type does
  // not compile until it is written here. The reader's chain of type comparisons has no such check
  // and must be extended by hand.
  std::visit(base::Overload{
                 [&](const Hello& h) {
                   w.key("type");
                   w.string("hello");
                   w.key("version");
                   w.unsigned_integer(h.version);
                   w.key("secret");
                   w.string(h.secret);
                   w.key("client");
                   w.string(h.client);
                 },
                 [&](const Call& c) {
                   w.key("type");
                   w.string("call");
                   w.key("id");
                   w.unsigned_integer(c.id);
                   w.key("tool");
                   w.string(c.tool);
                   w.key("args");
                   w.value(c.args);
                 },
             },
             m);
  w.end_object();
}

void write_body(Writer& w, const ServerMessage& m) {
  w.begin_object();
  std::visit(base::Overload{
                 [&](const Welcome& hi) {
                   w.key("type");
                   w.string("welcome");
                   w.key("app");
                   w.string(hi.app);
                   w.key("version");
                   w.string(hi.version);
                 },
                 [&](const Refused& r) {
                   w.key("type");
                   w.string("refused");
                   w.key("message");
                   w.string(r.message);
                 },
                 [&](const Reply& r) {
                   w.key("type");
                   w.string("reply");
                   w.key("id");
                   w.unsigned_integer(r.id);
                   w.key("result");
                   write_result(w, r.result);
                 },
             },
             m);
  w.end_object();
}

// The whole JSON text goes into one buffer behind room for the length, so that its size is
// known before the first byte goes out and prefix and body leave together.
template <class Message>
base::Result<void, FrameError> send_message(ByteStream& stream, const Message& m,
                                            std::size_t limit) {
  std::string frame;
  frame.reserve(128);
  frame.append(4, '\0');
  Writer w(frame);
  write_body(w, m);
  // The limit applies to the body without its prefix: a frame of 54 bytes has length 50. A body
  // exactly at the limit is sent; a larger one fails before a byte goes out, so the stream is not
  // left with half a frame.
  const std::size_t length = frame.size() - 4;
  if (length > limit) return base::fail(FrameError::too_large(length));
  if (auto sent = detail::send_prefixed(stream, frame); !sent) {
    return base::fail(FrameError::io_error(sent.error()));
  }
  return {};
}

// ---- Reading ----------------------------------------------------------------------------

template <class T>
using Read = base::Result<T, FrameError>;

// A name from the peer as it appears in a fault: quoted with JSON escapes and cut after 64
// bytes (on a character boundary), since the text ends up in notices and answers.
std::string quoted(std::string_view name) {
  // Counted in bytes of the raw name, so the escaped text can come out longer.
  constexpr std::size_t kMost = 64;
  std::size_t cut = name.size();
  if (cut > kMost) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to that
    // character's first byte. With 63 ASCII bytes and then a two-byte character, byte 64 is a
    // continuation; the cut becomes 63 and the character is left out whole.
    cut = kMost;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string text;
  base::json::append_string(text, name.substr(0, cut));
  if (cut < name.size()) text += "…";
  return text;
}

// Puts the parser's wording for the kind in front of the detail, so shape faults read like syntax
// faults.
FrameError shape_fault(ErrorKind kind, std::string_view detail) {
  return FrameError::malformed(fmt::format("{}: {}", base::json::message(kind), detail));
}

// The members of one record, found by name; each field is taken out at most once.
class Record {
 public:
  // Keeps a reference and a view, not copies: the object and the text behind what must outlive the
  // Record.
  Record(Object& o, std::string_view what) : o_(o), what_(what) {}

  // Refuses a member that is not among `fields`. Only the application's reader asks: it is
  // strict with its callers, while the bridge ignores what a newer application may add.
  Read<void> only_members(std::initializer_list<std::string_view> fields) const {
    for (const auto& m : o_) {
      bool known = false;
      for (std::string_view f : fields) known = known || m.key == f;
      if (!known)
        return base::fail(
            FrameError::malformed(fmt::format("unknown member: {} in {}", quoted(m.key), what_)));
    }
    return {};
  }

  Value* find(std::string_view key) { return o_.find(key); }

  // Only absence is a fault here. A member that is present but null is returned, and text or
  // integer then refuses it as the wrong type.
  Read<Value*> require(std::string_view key) {
    Value* v = o_.find(key);
    if (v == nullptr) {
      return base::fail(shape_fault(ErrorKind::MissingMember, fmt::format("{} in {}", key, what_)));
    }
    return v;
  }

  // Moves the string out of the tree, which saves copying large image data but leaves the member
  // without its value, so a key must not be read twice.
  Read<std::string> text(std::string_view key) {
    auto v = require(key);
    if (!v) return base::fail(std::move(v.error()));
    std::string* s = (*v)->if_string();
    if (s == nullptr) return base::fail(wrong_type(key, "a string"));
    return std::move(*s);
  }

  template <class T>
  Read<T> integer(std::string_view key, std::string_view expected) {
    auto v = require(key);
    if (!v) return base::fail(std::move(v.error()));
    const std::optional<T> n = base::json::integer_as<T>(**v);
    if (n) return *n;
    // An integer that does not fit T is told apart from a value of another type. For a u32,
    // 4294967296 is an invalid value, while the string "7" is an invalid type.
    if ((*v)->is_integer()) {
      return base::fail(shape_fault(ErrorKind::InvalidValue,
                                    fmt::format("{} in {}, expected {}", key, what_, expected)));
    }
    return base::fail(wrong_type(key, expected));
  }

  FrameError wrong_type(std::string_view key, std::string_view expected) const {
    return shape_fault(ErrorKind::InvalidType,
                       fmt::format("{} in {}, expected {}", key, what_, expected));
  }

 private:
  Object& o_;
  std::string_view what_;
};

// The message object and its variant name, from "type" wherever it stands.
Read<std::pair<Object*, std::string>> message_object(Value& body) {
  // The returned pointer leads into body, which must outlive it.
  Object* o = body.if_object();
  if (o == nullptr) {
    return base::fail(shape_fault(ErrorKind::InvalidType, "expected a message object"));
  }
  Record r(*o, "message");
  auto type = r.text("type");
  if (!type) return base::fail(std::move(type.error()));
  // The type's text was moved out, but the member itself stays in the object, which is why
  // only_members must still list "type".
  return std::pair{o, std::move(*type)};
}

FrameError unknown_variant(std::string_view name, std::string_view expected) {
  return shape_fault(ErrorKind::UnknownVariant,
                     fmt::format("{}, expected {}", quoted(name), expected));
}

// Reads the body as one JSON value and nothing but whitespace after it, with the nesting
// limit and with a repeated member anywhere refused: ambiguous input is not read one way.
Read<Value> parse_body(std::string_view body) {
  base::json::ReaderOptions options;
  options.max_depth = 127;
  options.reject_duplicate_members = true;
  auto v = base::json::parse(body, options);
  if (!v) return base::fail(FrameError::malformed(v.error().message()));
  return std::move(*v);
}

// Checks the shape alone: version, secret and tool name are handed on as received. Fields are read
// in a fixed order, so with several faults the first in that order is reported, after any unknown
// member.
Read<ClientMessage> client_message(Value& body) {
  auto head = message_object(body);
  if (!head) return base::fail(std::move(head.error()));
  auto& [o, type] = *head;
  // The Record names itself after type, so faults read like "secret in hello". type is a reference
  // into head, which lives to the end of the function.
  Record r(*o, type);
  if (type == "hello") {
    if (auto c = r.only_members({"type", "version", "secret", "client"}); !c) {
      return base::fail(std::move(c.error()));
    }
    Hello h;
    // The bound type sets the accepted range; a negative number is refused rather than wrapped.
    auto version = r.integer<std::uint32_t>("version", "u32");
    if (!version) return base::fail(std::move(version.error()));
    h.version = *version;
    auto secret = r.text("secret");
    if (!secret) return base::fail(std::move(secret.error()));
    h.secret = std::move(*secret);
    auto client = r.text("client");
    if (!client) return base::fail(std::move(client.error()));
    h.client = std::move(*client);
    return h;
  }
  if (type == "call") {
    if (auto c = r.only_members({"type", "id", "tool", "args"}); !c) {
      return base::fail(std::move(c.error()));
    }
    Call call;
    auto id = r.integer<std::uint64_t>("id", "u64");
    if (!id) return base::fail(std::move(id.error()));
    call.id = *id;
    auto tool = r.text("tool");
    if (!tool) return base::fail(std::move(tool.error()));
    call.tool = std::move(*tool);
    // args is optional and may be any JSON value. When it is missing, call.args keeps its default;
    // a check that it is an object is not made here.
    if (Value* args = r.find("args")) call.args = std::move(*args);
    return call;
  }
  return base::fail(unknown_variant(type, "hello or call"));
}

// Only text is required. Further members are ignored, in line with the leniency towards a newer
// application.
Read<ToolOutput> tool_output(Value& v) {
  Object* o = v.if_object();
  if (o == nullptr)
    return base::fail(shape_fault(ErrorKind::InvalidType, "Ok, expected an object"));
  Record r(*o, "Ok");
  ToolOutput out;
  auto text = r.text("text");
  if (!text) return base::fail(std::move(text.error()));
  out.text = std::move(*text);
  // Null counts as absent, so {"text":"done","data":null} gives an output without data.
  if (Value* data = r.find("data"); data != nullptr && !data->is_null())
    out.data = std::move(*data);
  if (Value* image = r.find("image"); image != nullptr && !image->is_null()) {
    Object* io = image->if_object();
    if (io == nullptr) return base::fail(r.wrong_type("image", "an object"));
    // A Record of its own makes faults name the inner object, as in "mime in image". An image that
    // is present needs both mime and data; one of them missing refuses the whole message.
    Record ir(*io, "image");
    Image picture;
    auto mime = ir.text("mime");
    if (!mime) return base::fail(std::move(mime.error()));
    picture.mime = std::move(*mime);
    auto bytes = ir.text("data");
    if (!bytes) return base::fail(std::move(bytes.error()));
    picture.data = std::move(*bytes);
    out.image = std::move(picture);
  }
  return out;
}

Read<ToolError> tool_error(Value& v) {
  Object* o = v.if_object();
  if (o == nullptr)
    return base::fail(shape_fault(ErrorKind::InvalidType, "Err, expected an object"));
  Record r(*o, "Err");
  auto code = r.text("code");
  if (!code) return base::fail(std::move(code.error()));
  // Turns the wire name back into the enum. A name this build does not know refuses the message
  // instead of being mapped to some general error.
  const std::optional<ToolErrorCode> known = tool_error_code(*code);
  if (!known) return base::fail(unknown_variant(*code, "a tool error code"));
  auto message = r.text("message");
  if (!message) return base::fail(std::move(message.error()));
  return ToolError{*known, std::move(*message)};
}

// The tool result is no record: exactly one member, "Ok" or "Err".
Read<ToolResult> tool_result(Value& v) {
  Object* o = v.if_object();
  // The size test also guards the access to the first member below, which an empty object would
  // not have. An object with both Ok and Err is refused as well.
  if (o == nullptr || o->size() != 1) {
    return base::fail(shape_fault(ErrorKind::InvalidLength,
                                  "result, expected an object with one member, Ok or Err"));
  }
  auto& [key, value] = (*o)[0];
  if (key == "Ok") {
    auto out = tool_output(value);
    if (!out) return base::fail(std::move(out.error()));
    return ToolResult(std::move(*out));
  }
  if (key == "Err") {
    auto err = tool_error(value);
    if (!err) return base::fail(std::move(err.error()));
    // Two layers of failure meet here: the tool's own error is a value that was read successfully,
    // while the outer error is kept for messages that cannot be understood. Returning err as the
    // outer error would mix them up.
    return ToolResult(std::unexpect, std::move(*err));
  }
  return base::fail(unknown_variant(key, "Ok or Err"));
}

// Unlike client_message it does not call only_members, so extra members in a welcome, refused or
// reply pass unnoticed. An unknown type is still a fault.
Read<ServerMessage> server_message(Value& body) {
  auto head = message_object(body);
  if (!head) return base::fail(std::move(head.error()));
  auto& [o, type] = *head;
  Record r(*o, type);
  if (type == "welcome") {
    Welcome hi;
    auto app = r.text("app");
    if (!app) return base::fail(std::move(app.error()));
    hi.app = std::move(*app);
    auto version = r.text("version");
    if (!version) return base::fail(std::move(version.error()));
    hi.version = std::move(*version);
    return hi;
  }
  if (type == "refused") {
    auto message = r.text("message");
    if (!message) return base::fail(std::move(message.error()));
    return Refused{std::move(*message)};
  }
  if (type == "reply") {
    Reply reply;
    // The id is read but not compared with any call; matching it to one is left to the caller.
    auto id = r.integer<std::uint64_t>("id", "u64");
    if (!id) return base::fail(std::move(id.error()));
    reply.id = *id;
    // require rather than text, because the result is an object that tool_result takes apart in
    // place.
    auto result = r.require("result");
    if (!result) return base::fail(std::move(result.error()));
    auto read = tool_result(**result);
    if (!read) return base::fail(std::move(read.error()));
    reply.result = std::move(*read);
    return reply;
  }
  return base::fail(unknown_variant(type, "welcome, refused or reply"));
}

}  // namespace

// The limit belongs to the direction, not to the side: read_client_message uses the same one, so a
// body that may be written is not refused for its size on arrival.
base::Result<void, FrameError> write_client_message(ByteStream& stream, const ClientMessage& m) {
  return send_message(stream, m, TO_APP_FRAME_LIMIT);
}

base::Result<void, FrameError> write_server_message(ByteStream& stream, const ServerMessage& m) {
  return send_message(stream, m, FROM_APP_FRAME_LIMIT);
}

// A failure of read_frame is passed on unchanged, so the caller can tell a stream fault from
// malformed content.
base::Result<ClientMessage, FrameError> read_client_message(ByteStream& stream) {
  auto body = read_frame(stream, TO_APP_FRAME_LIMIT);
  if (!body) return base::fail(std::move(body.error()));
  auto tree = parse_body(*body);
  if (!tree) return base::fail(std::move(tree.error()));
  return client_message(*tree);
}

base::Result<ServerMessage, FrameError> read_server_message(ByteStream& stream) {
  auto body = read_frame(stream, FROM_APP_FRAME_LIMIT);
  if (!body) return base::fail(std::move(body.error()));
  auto tree = parse_body(*body);
  if (!tree) return base::fail(std::move(tree.error()));
  // tree is local and is taken apart by this call; the message returned owns the strings and
  // values moved out of it.
  return server_message(*tree);
}

}  // namespace photo_app::ai
