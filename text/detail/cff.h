// Reading the structure of a bare CFF font: header, the four top-level INDEXes, the top
// dictionary of one font, its CharStrings count and the font dictionaries' private data.
// Checks every offset against the bytes; reads no charstring.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "text/detail/bytes.h"
#include "text/font_face.h"

namespace text::detail {

struct CffInfo {
  std::uint32_t glyph_count = 0;
  std::vector<CffFontDict> dicts;  // the first min(font-dictionary count, 8); one without FDArray
};

// None when the bytes do not parse as CFF or `index` is not below the name INDEX's count.
std::optional<CffInfo> parse_cff(Bytes bytes, std::uint32_t index);

}  // namespace text::detail
