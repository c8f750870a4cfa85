/*
 * Each method makes a single recv or send call on the caller's descriptor and hands back its byte
 * count or errno, leaving loops over short transfers to the frame code.
 */
#include "ai/bridge/byte_stream.h"

#include <fmt/format.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace photo_app::ai {

base::Result<std::size_t, int> SocketStream::read_some(std::span<char> out) {
  const ssize_t n = ::recv(fd_, out.data(), out.size(), 0);
  if (n < 0) return base::fail(errno);
  return static_cast<std::size_t>(n);
}

base::Result<std::size_t, int> SocketStream::write_some(std::span<const char> in) {
  const ssize_t n = ::send(fd_, in.data(), in.size(), MSG_NOSIGNAL);
  if (n < 0) return base::fail(errno);
  return static_cast<std::size_t>(n);
}

std::string IoError::message() const {
  switch (kind) {
    case Kind::Os:
      return fmt::format("{} (os error {})", std::strerror(code), code);
    case Kind::UnexpectedEof:
      return "unexpected end of file";
    case Kind::WriteZero:
      return "failed to write whole buffer";
    case Kind::BodyTooLong:
      return "frame body longer than a 32-bit length";
  }
  // Reached only when kind holds a value outside the enumeration. The switch has no default, so
  // compilers can warn when a new kind lacks its text.
  return "i/o error";
}

}  // namespace photo_app::ai
