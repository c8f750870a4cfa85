// Test support for itemisation and breaking: the shared made fonts, the fonts of
// make_layout_fonts.py and DejaVu in a fontconfig configuration of this test process, with
// "Zv Bitmap Emoji" (no outlines) and then "Zv Emoji" as the generic emoji family. Nothing else
// is seen.
#pragma once

#include <filesystem>
#include <string>

#include "text/font_registry.h"

namespace text::testing {

// Makes the fonts and the configuration once per process and points FONTCONFIG_FILE at it.
const std::filesystem::path& layout_font_root();

// A registry over that configuration, caches empty.
FontRegistry layout_registry(GlyphUse glyph_use = GlyphUse::Outlines);

}  // namespace text::testing
