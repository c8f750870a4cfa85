// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and "=" padding, in one line.
// The decoder is strict: it takes only the one text the encoder would give for the bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace base {

enum class Base64Error {
  BadLength,     // "base64 length is not a multiple of four"
  BadCharacter,  // "base64 text holds a character outside the alphabet"
  BadPadding,    // "base64 padding is misplaced"
  TrailingBits,  // "base64 text has set bits after its last byte"
};

std::string_view message(Base64Error error);

// 4 x ceil(n / 3) characters; an empty input gives an empty text.
std::string encode_base64(std::span<const std::uint8_t> bytes);
std::string encode_base64(std::string_view bytes);

// Decodes canonical text only: the length a multiple of four, "=" only as the last one or two
// characters and exactly as many as the last group needs, and the unused low bits of the last
// data character zero. White space, line breaks and the URL-safe "-" and "_" are refused.
// Fails with the first fault found, in the order of the enum.
Result<std::vector<std::uint8_t>, Base64Error> decode_base64(std::string_view text);

}  // namespace base
