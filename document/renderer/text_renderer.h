// The interface through which text nodes get their glyph outlines. The renderer only asks for
// outlines; shaping them belongs to whoever supplies the interface.
#pragma once

#include <cstddef>
#include <vector>

#include "document/node.h"
#include "geometry/path.h"

namespace document {

struct GlyphOutline {
  geometry::Path path;        // in the text node's coordinates
  std::size_t paragraph = 0;  // index into the node's paragraphs
  std::size_t run = 0;        // index into that paragraph's runs
};

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // Lays the text node out. May be called from any render's thread.
  virtual std::vector<GlyphOutline> layout(const NodeKind::Text& text) const = 0;
};

}  // namespace document
