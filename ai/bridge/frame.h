// AI Connect frames: a 4-byte big-endian body length, then the body. Reads and writes whole
// frames on a caller's stream; keeps no state between calls and never flushes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ai/bridge/byte_stream.h"
#include "base/result.h"

namespace photo_app::ai {

// Longest body of a message towards the application (bridge to app) and from it, in bytes;
// a body of exactly the limit is allowed.
inline constexpr std::size_t TO_APP_FRAME_LIMIT = 262'144;
inline constexpr std::size_t FROM_APP_FRAME_LIMIT = 8'388'608;

struct FrameError {
  enum class Kind : std::uint8_t { Closed, TooLarge, Malformed, Io };
  Kind kind = Kind::Closed;
  std::uint64_t length = 0;  // TooLarge: the body length
  std::string detail;        // Malformed: the JSON reader's description of the fault
  IoError io;                // Io

  // "connection closed", "frame of 262145 bytes is over the limit", "malformed frame: …", or
  // the I/O error's own text.
  std::string message() const;
  friend bool operator==(const FrameError&, const FrameError&) = default;

  static FrameError closed() { return {}; }
  static FrameError too_large(std::uint64_t length) { return {Kind::TooLarge, length, {}, {}}; }
  static FrameError malformed(std::string detail) {
    return {Kind::Malformed, 0, std::move(detail), {}};
  }
  static FrameError io_error(IoError e) { return {Kind::Io, 0, {}, e}; }
};

// Writes the length and the body from one buffer, repeating short and interrupted writes.
// Fails with the system's error, or WriteZero when a write takes nothing.
base::Result<void, IoError> write_frame(ByteStream& stream, std::string_view body);

// Reads one frame whose body is at most `limit` bytes. Fails with Closed when the stream ends
// before the first byte, TooLarge (reading no body byte) over the limit, Io with
// UnexpectedEof when it ends inside the frame, and Io with any other system error. A read
// interrupted by a signal is repeated; ECONNRESET counts as the end of the stream.
base::Result<std::string, FrameError> read_frame(ByteStream& stream, std::size_t limit);

namespace detail {
// Sends `frame`, whose first 4 bytes are left for the length of the rest, after filling them
// in: the message writers build prefix and body in one buffer this way.
base::Result<void, IoError> send_prefixed(ByteStream& stream, std::string& frame);
}  // namespace detail

}  // namespace photo_app::ai
