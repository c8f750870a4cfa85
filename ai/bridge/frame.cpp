#include "ai/bridge/frame.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace photo_app::ai {

namespace {

// What a peer's announced length may make us reserve before its bytes arrive; the buffer
// grows as they do.
constexpr std::size_t kFirstReserve = 65'536;

enum class Step : std::uint8_t { Data, End };

// One read under the stream rules: interrupted reads are repeated, and a reset connection is
// the end of the stream like a read of 0 bytes.
base::Result<std::size_t, IoError> read_step(ByteStream& stream, std::span<char> out) {
  while (true) {
    auto n = stream.read_some(out);
    if (n) return *n;
    if (n.error() == EINTR) continue;
    if (n.error() == ECONNRESET) return 0;
    return base::fail(IoError{IoError::Kind::Os, n.error()});
  }
}

// Fills `out` unless the stream ends first; returns how many bytes arrived.
base::Result<std::size_t, IoError> read_up_to(ByteStream& stream, std::span<char> out) {
  std::size_t have = 0;
  while (have < out.size()) {
    auto n = read_step(stream, out.subspan(have));
    if (!n) return base::fail(n.error());
    if (*n == 0) break;
    have += *n;
  }
  return have;
}

base::Result<void, IoError> write_all(ByteStream& stream, std::string_view bytes) {
  while (!bytes.empty()) {
    auto n = stream.write_some(bytes);
    if (!n) {
      if (n.error() == EINTR) continue;
      return base::fail(IoError{IoError::Kind::Os, n.error()});
    }
    if (*n == 0) return base::fail(IoError{IoError::Kind::WriteZero});
    bytes.remove_prefix(std::min(*n, bytes.size()));
  }
  return {};
}

void put_length(char* p, std::uint32_t n) {
  p[0] = static_cast<char>(n >> 24);
  p[1] = static_cast<char>(n >> 16);
  p[2] = static_cast<char>(n >> 8);
  p[3] = static_cast<char>(n);
}

}  // namespace

std::string FrameError::message() const {
  switch (kind) {
    case Kind::Closed:
      return "connection closed";
    case Kind::TooLarge:
      return fmt::format("frame of {} bytes is over the limit", length);
    case Kind::Malformed:
      return "malformed frame: " + detail;
    case Kind::Io:
      return io.message();
  }
  return "frame error";
}

namespace detail {

base::Result<void, IoError> send_prefixed(ByteStream& stream, std::string& frame) {
  const std::size_t body = frame.size() - 4;
  if (body > std::numeric_limits<std::uint32_t>::max()) {
    return base::fail(IoError{IoError::Kind::BodyTooLong});
  }
  put_length(frame.data(), static_cast<std::uint32_t>(body));
  return write_all(stream, frame);
}

}  // namespace detail

base::Result<void, IoError> write_frame(ByteStream& stream, std::string_view body) {
  std::string frame;
  frame.reserve(body.size() + 4);
  frame.append(4, '\0');
  frame.append(body);
  return detail::send_prefixed(stream, frame);
}

base::Result<std::string, FrameError> read_frame(ByteStream& stream, std::size_t limit) {
  char prefix[4];
  auto got = read_up_to(stream, prefix);
  if (!got) return base::fail(FrameError::io_error(got.error()));
  if (*got == 0) return base::fail(FrameError::closed());
  if (*got < 4) return base::fail(FrameError::io_error({IoError::Kind::UnexpectedEof}));
  const std::uint32_t length =
      static_cast<std::uint32_t>(static_cast<unsigned char>(prefix[0])) << 24 |
      static_cast<std::uint32_t>(static_cast<unsigned char>(prefix[1])) << 16 |
      static_cast<std::uint32_t>(static_cast<unsigned char>(prefix[2])) << 8 |
      static_cast<std::uint32_t>(static_cast<unsigned char>(prefix[3]));
  if (length > limit) return base::fail(FrameError::too_large(length));

  // The buffer doubles as it fills, so a peer that announces much and sends little costs
  // only what it sent (at most twice that, and 64 KiB at first).
  std::string body;
  body.resize(std::min<std::size_t>(length, kFirstReserve));
  std::size_t have = 0;
  while (have < length) {
    if (have == body.size()) body.resize(std::min<std::size_t>(length, body.size() * 2));
    auto n = read_step(stream, std::span<char>(body).subspan(have));
    if (!n) return base::fail(FrameError::io_error(n.error()));
    if (*n == 0) return base::fail(FrameError::io_error({IoError::Kind::UnexpectedEof}));
    have += *n;
  }
  return body;
}

}  // namespace photo_app::ai
