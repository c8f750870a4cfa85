// Feeds arbitrary bytes as a cmap table: the subtable choice and then coverage and glyph
// look-ups for fixed and input-derived characters, with the chosen subtable and with a choice
// made from the input's first bytes (any offset, symbol and Mac Roman flags).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/charmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  // An exactly sized copy: a read past the end trips the address sanitizer.
  const std::vector<std::uint8_t> file(data + 6, data + size);
  const auto n = static_cast<std::uint32_t>(file.size());
  text::CharmapChoice chosen = text::choose_charmap(file, 0, n);
  text::CharmapChoice raw;
  raw.offset = ((std::uint32_t{data[0]} << 8) | data[1]) % (n + 8);
  raw.symbol = (data[2] & 1) != 0;
  raw.mac_roman = (data[2] & 2) != 0;
  const char32_t derived = (char32_t{data[3]} << 16 | char32_t{data[4]} << 8 | data[5]) % 0x110000;
  unsigned sum = 0;
  for (const auto& choice : {chosen, raw}) {
    for (char32_t c :
         {char32_t{0}, char32_t{0x41}, char32_t{0xC4}, char32_t{0xFF}, char32_t{0x100},
          char32_t{0xF041}, char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}, derived}) {
      sum += text::charmap_covers(c, choice, file);
      sum += text::charmap_glyph(choice, file, c).value_or(0);
    }
  }
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
