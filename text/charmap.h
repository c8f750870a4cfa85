// Character maps: which `cmap` subtable of a font is used, and whether and to which glyph it
// maps a character. Reads the font bytes only; every offset and length is checked, so a broken
// subtable covers nothing and is never read past its end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "text/font_bytes.h"

namespace text {

// The subtable the coverage test uses: its byte offset in the file, and whether it uses the
// Windows symbol encoding or Macintosh Roman. `none` (an offset past any file) covers nothing.
struct CharmapChoice {
  static constexpr std::uint32_t none = 0xFFFFFFFF;
  std::uint32_t offset = none;
  bool symbol = false;
  bool mac_roman = false;
  friend bool operator==(const CharmapChoice&, const CharmapChoice&) = default;
};

// Picks the subtable of the `cmap` table found at [cmap_start, cmap_end) of the file: the first
// present, in this order, of Windows Unicode full (3/10), Windows Unicode BMP (3/1), Windows
// symbol (3/0), the Unicode platform (0/6, 0/4, 0/3, 0/2, 0/1, 0/0; never 0/5, the variation
// sequences) and Macintosh Roman (1/0). A subtable whose format cannot cover anything is passed
// over. No usable subtable gives the `none` choice.
CharmapChoice choose_charmap(std::span<const std::uint8_t> file, std::uint32_t cmap_start,
                             std::uint32_t cmap_end);

// Whether the chosen subtable maps the character (code point).
bool charmap_covers(char32_t c, const CharmapChoice& choice, const FontBytes& bytes);
bool charmap_covers(char32_t c, const CharmapChoice& choice, std::span<const std::uint8_t> file);

// The glyph the chosen subtable gives the code; for a symbol subtable a code below 256 that
// maps to nothing is retried at code + 0xF000. None when nothing maps it or the glyph does not
// fit 16 bits.
std::optional<std::uint16_t> charmap_glyph(const CharmapChoice& choice, const FontBytes& bytes,
                                           char32_t code);
std::optional<std::uint16_t> charmap_glyph(const CharmapChoice& choice,
                                           std::span<const std::uint8_t> file, char32_t code);

// The Mac OS Roman code of a character: itself below 128, 0x80 + its place among the upper
// 128 characters, or 0 when Mac OS Roman lacks it.
std::uint8_t mac_roman_code(char32_t c);

}  // namespace text
