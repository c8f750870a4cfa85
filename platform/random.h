// Random bytes from the kernel's generator (getrandom), for names and secrets.
// Never falls back to a weaker source.
#pragma once

#include <cstdint>
#include <span>

#include "base/file_ops.h"
#include "base/result.h"

namespace platform {

// Fills `bytes` completely; blocks only until the kernel's pool is first initialised at boot.
// Fails with the system's error (ENOSYS on kernels without getrandom).
base::Result<void, base::IoError> fill_random(std::span<std::uint8_t> bytes);

}  // namespace platform
