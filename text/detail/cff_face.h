// The FreeType side of a bare CFF face: the FreeType face over the shared bytes, guarded by its
// own lock (a FreeType face is not safe for concurrent use), and the engine font functions that
// let shaping, ink boxes and outline drawing of such a face go through FreeType, unscaled and
// unhinted. Values are in font units; the engine font using them keeps its default scale.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

struct hb_font_funcs_t;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace text::detail {

struct CffFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::mutex mutex;

  // Null when FreeType cannot open the font at `index` of the bytes (which must outlive it).
  static std::unique_ptr<CffFace> open(std::span<const std::uint8_t> bytes, std::uint32_t index);
  ~CffFace();

  std::uint16_t units_per_em();
  std::uint32_t glyph_for_char(char32_t c);
};

// Process-wide, immutable font functions whose font data is a CffFace.
hb_font_funcs_t* cff_font_funcs();

}  // namespace text::detail
