// The two message families of AI Connect, bridge to application and back, and their reading
// and writing as compact JSON frames. Keeps no state; the conversation lives with the callers.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "ai/bridge/byte_stream.h"
#include "ai/bridge/frame.h"
#include "ai/bridge/tool_result.h"
#include "base/json/value.h"
#include "base/result.h"

namespace photo_app::ai {

// The greeting: protocol version (the bridge sends 1), session secret, assistant's label.
struct Hello {
  std::uint32_t version = 0;
  std::string secret;
  std::string client;
  friend bool operator==(const Hello&, const Hello&) = default;
};

// One tool call: its number on this connection, the tool's name and its arguments.
struct Call {
  std::uint64_t id = 0;
  std::string tool;
  base::json::Value args;  // null when the message has no "args"
  friend bool operator==(const Call&, const Call&) = default;
};

using ClientMessage = std::variant<Hello, Call>;

// The greeting was accepted: the application's display name and version text.
struct Welcome {
  std::string app;
  std::string version;
  friend bool operator==(const Welcome&, const Welcome&) = default;
};

// The application will not serve this connection; a sentence for the assistant.
struct Refused {
  std::string message;
  friend bool operator==(const Refused&, const Refused&) = default;
};

// The answer to the Call with the same id.
struct Reply {
  std::uint64_t id = 0;
  ToolResult result;
  friend bool operator==(const Reply&, const Reply&) = default;
};

using ServerMessage = std::variant<Welcome, Refused, Reply>;

// Writes the message as one frame. Fails with TooLarge (writing nothing, so the stream stays
// in step) when its JSON text is over TO_APP_FRAME_LIMIT, or with Io.
base::Result<void, FrameError> write_client_message(ByteStream& stream, const ClientMessage& m);
// Reads one frame of at most TO_APP_FRAME_LIMIT bytes as a ClientMessage. Strict: a member
// that is no field of its record is Malformed. Fails with any FrameError.
base::Result<ClientMessage, FrameError> read_client_message(ByteStream& stream);

// As write_client_message, with FROM_APP_FRAME_LIMIT.
base::Result<void, FrameError> write_server_message(ByteStream& stream, const ServerMessage& m);
// Reads one frame of at most FROM_APP_FRAME_LIMIT bytes as a ServerMessage. Members that are
// no field of their record are ignored: a newer application may say more.
base::Result<ServerMessage, FrameError> read_server_message(ByteStream& stream);

}  // namespace photo_app::ai
