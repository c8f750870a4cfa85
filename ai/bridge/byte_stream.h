// The byte stream under the AI Connect frames: one connected socket in the program, scripted
// chunks, ends and faults in tests. Owns no descriptor; never retries or interprets errors
// (the frame layer applies the stream rules).
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "base/result.h"

namespace photo_app::ai {

// A blocking byte stream. Failures are the system's errno values, as the call gave them.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Reads up to out.size() bytes; 0 is the end of the stream.
  virtual base::Result<std::size_t, int> read_some(std::span<char> out) = 0;
  // Writes up to in.size() bytes and says how many it took.
  virtual base::Result<std::size_t, int> write_some(std::span<const char> in) = 0;
};

// A connected stream socket that the caller owns. Writes go out with MSG_NOSIGNAL, so a peer
// that has gone gives EPIPE rather than killing the process with SIGPIPE.
class SocketStream final : public ByteStream {
 public:
  explicit SocketStream(int fd) noexcept : fd_(fd) {}
  base::Result<std::size_t, int> read_some(std::span<char> out) override;
  base::Result<std::size_t, int> write_some(std::span<const char> in) override;

 private:
  int fd_;
};

// An I/O failure of a frame: a system error, or one of the two the frame layer makes itself.
struct IoError {
  enum class Kind : std::uint8_t {
    Os,             // errno in `code`
    UnexpectedEof,  // the stream ended inside a frame
    WriteZero,      // a write took no bytes
    BodyTooLong,    // a body that a 32-bit length cannot announce
  };
  Kind kind = Kind::Os;
  int code = 0;

  // "Broken pipe (os error 32)", "unexpected end of file", "failed to write whole buffer".
  std::string message() const;
  friend bool operator==(const IoError&, const IoError&) = default;
};

}  // namespace photo_app::ai
