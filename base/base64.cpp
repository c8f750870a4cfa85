/*
 * Converts between bytes and base64 text in groups of three bytes and four characters, with a
 * shorter last group handled separately in both directions. The encoder indexes the alphabet with
 * six-bit values, and the decoder uses the inverse table built from the same alphabet at compile
 * time. Decoding first checks length, characters and padding over the whole text and only then
 * assembles bytes, so the bit arithmetic never meets an invalid character.
 */
#include "base/base64.h"

#include <array>

namespace base {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies outside the valid values 0 to 63, so it can't be mistaken for a decoded character.
constexpr std::uint8_t kNotInAlphabet = 0xff;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kNotInAlphabet);
  // The cast matters wherever char is signed: a byte from 0x80 up would otherwise become a
  // negative index. The lookups in decode_base64 cast for the same reason.
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = make_decode_table();

}  // namespace

std::string_view message(Base64Error error) {
  switch (error) {
    case Base64Error::BadLength:
      return "base64 length is not a multiple of four";
    case Base64Error::BadCharacter:
      return "base64 text holds a character outside the alphabet";
    case Base64Error::BadPadding:
      return "base64 padding is misplaced";
    case Base64Error::TrailingBits:
      return "base64 text has set bits after its last byte";
  }
  // Reached only by a value that is none of the enumerators. With no default case, compilers can
  // warn when a new error lacks its message.
  return "base64 text is malformed";
}

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  std::string text;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
    const std::uint32_t group =
        (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += kAlphabet[group & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One or two bytes are left, and the missing low bits stay zero, as the decoder demands: "M"
    // gives "TQ==" and "Ma" gives "TWE=".
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

std::string encode_base64(std::string_view bytes) {
  return encode_base64(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Result<std::vector<std::uint8_t>, Base64Error> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return fail(Base64Error::BadLength);
  std::size_t padding = 0;
  // A text that is not empty has at least four characters after the length check, so size() - 2
  // stays in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t data_chars = text.size() - padding;

  // Every character before the padding must be in the alphabet; a "=" among them is misplaced
  // padding, anything else a foreign character.
  bool stray_pad = false;
  for (std::size_t i = 0; i < data_chars; ++i) {
    if (kDecode[static_cast<unsigned char>(text[i])] != kNotInAlphabet) continue;
    if (text[i] != '=') return fail(Base64Error::BadCharacter);
    // The scan goes on instead of failing at once, because a foreign character further along takes
    // precedence: "=A*A" is BadCharacter, "A=B=" is BadPadding.
    stray_pad = true;
  }
  // Also catches three or four "=", which would leave a group of fewer than eight bits.
  if (stray_pad) return fail(Base64Error::BadPadding);

  auto sextet = [text](std::size_t at) -> std::uint32_t {
    return kDecode[static_cast<unsigned char>(text[at])];
  };
  std::vector<std::uint8_t> bytes;
  bytes.reserve(data_chars / 4 * 3 + (padding == 0 ? 0 : 3 - padding));
  std::size_t i = 0;
  // Data and padding together fill whole groups, so this loop leaves three characters for one "=",
  // two for two, and none without padding.
  for (; i + 4 <= data_chars; i += 4) {
    const std::uint32_t group =
        (sextet(i) << 18) | (sextet(i + 1) << 12) | (sextet(i + 2) << 6) | sextet(i + 3);
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    bytes.push_back(static_cast<std::uint8_t>(group));
  }
  if (padding > 0) {
    const std::uint32_t a = sextet(i);
    const std::uint32_t b = sextet(i + 1);
    if (padding == 2) {
      // 12 bits for one byte: the low four bits of the second character are unused.
      if ((b & 0x0f) != 0) return fail(Base64Error::TrailingBits);
      // "TQ==" has a = 19 and b = 16, so 76 | 1 = 77, which is "M". "TR==" has b = 17 and was
      // refused above.
      bytes.push_back(static_cast<std::uint8_t>((a << 2) | (b >> 4)));
    } else {
      // 18 bits for two bytes: the low two bits of the third character are unused.
      const std::uint32_t c = sextet(i + 2);
      if ((c & 0x03) != 0) return fail(Base64Error::TrailingBits);
      // "TWE=" gives 19, 22 and 4, so group is 0x13584; shifted by 10 it yields 77 and by 2, cut
      // to eight bits, 97: "Ma".
      const std::uint32_t group = (a << 12) | (b << 6) | c;
      bytes.push_back(static_cast<std::uint8_t>(group >> 10));
      bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    }
  }
  return bytes;
}

}  // namespace base
