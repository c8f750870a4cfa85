// Lenient UTF-8 stepping for text the layout was given: a malformed byte reads as U+FFFD of
// length 1, so walking never stalls and never leaves the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace text::detail {

using Decoded = base::Utf8Char;

inline Decoded decode_utf8(std::string_view s, std::size_t i) {
  return base::decode_utf8_at(s, i);
}

inline bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

using base::append_utf8;

}  // namespace text::detail
