// The minimise, maximise (restore) and close buttons at the right end of the title bar. They
// carry no click handlers: each is marked as the window's minimise, maximise or close area
// and the window acts on a click there. The glyphs are small line drawings of our own, drawn
// in the text colour, which the hover and pressed looks change. Keeps no state.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "gui/element.h"
#include "gui/scene.h"

namespace ui::chrome {

// The four glyphs, after the code points of the system icon font they stand in for.
enum class CaptionGlyph : std::uint8_t {
  Minimize,  // U+E921
  Maximize,  // U+E922
  Restore,   // U+E923
  Close,     // U+E8BB
};

// The glyph as SVG path data on a 10 x 10 box (absolute M, L, H, V and Z only).
std::string_view caption_glyph_svg(CaptionGlyph glyph);

// `d` (absolute M, L, H, V, Z) as a stroke of `width` moved by `origin`; an unknown command or
// a missing number fails.
base::Result<gui::Path, std::string> svg_path(std::string_view d, gui::Point<> origin, float width);

struct CaptionButtons {
  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::chrome
