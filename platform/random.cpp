#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>

namespace platform {

base::Result<void, base::IoError> fill_random(std::span<std::uint8_t> bytes) {
  // Requests above 256 bytes may come back short when a signal arrives; go on where it stopped.
  while (!bytes.empty()) {
    ssize_t n = ::getrandom(bytes.data(), bytes.size(), 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::fail(base::IoError::last_system());
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace platform
