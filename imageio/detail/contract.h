// Program-error checks of imageio: a broken caller promise stops the program with a note,
// in every build type, instead of reading or writing outside a buffer.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace imageio::detail {

[[noreturn]] inline void contract_failed(const char* what) {
  std::fprintf(stderr, "imageio: program error: %s\n", what);
  std::abort();
}

inline void expects(bool condition, const char* what) {
  if (!condition) [[unlikely]]
    contract_failed(what);
}

}  // namespace imageio::detail
