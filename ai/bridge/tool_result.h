// The answer of one assistant tool call as it crosses the pipe: its output, or its failure
// with one of the thirteen error codes. Plain values; reading and writing are in messages.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/value.h"
#include "base/result.h"

namespace photo_app::ai {

// Why a call did not work, in wire order (the order is part of the protocol).
enum class ToolErrorCode : std::uint8_t {
  Denied,            // the user refused the request
  Expired,           // nobody answered in time
  Busy,              // the application cannot ask the user now
  Off,               // AI Connect is off or the application is not listening
  NoDocument,        // no library is open
  Restricted,        // carried and read; nothing produces it
  InvalidArguments,  // the arguments do not fit the tool
  UnknownTool,       // no tool of that name
  NotFound,          // a photo named by the call does not exist
  RateLimited,       // too many calls in a short time
  TooLarge,          // the arguments or the answer exceed their limits
  Cancelled,         // stopped before it finished
  Failed,            // anything else
};
inline constexpr std::size_t kToolErrorCodeCount = 13;

// "denied", "no_document", "invalid_arguments", ...
std::string_view wire_name(ToolErrorCode code) noexcept;
// The code whose wire name is exactly `name` (same bytes), or nothing.
std::optional<ToolErrorCode> tool_error_code(std::string_view name) noexcept;

// A picture in an answer: its media type and its encoded bytes in Base64, passed on as they are.
struct Image {
  std::string mime;
  std::string data;
  friend bool operator==(const Image&, const Image&) = default;
};

// What a tool that worked answers: a sentence for the assistant, and optionally structured
// data and a picture (absent, never JSON null, in memory).
struct ToolOutput {
  std::string text;
  std::optional<base::json::Value> data;
  std::optional<Image> image;
  friend bool operator==(const ToolOutput&, const ToolOutput&) = default;
};

// What a call that did not work answers: the code and an English sentence for the assistant.
struct ToolError {
  ToolErrorCode code = ToolErrorCode::Failed;
  std::string message;
  friend bool operator==(const ToolError&, const ToolError&) = default;
};

// "Ok" or "Err" on the wire.
using ToolResult = base::Result<ToolOutput, ToolError>;

}  // namespace photo_app::ai
