// The framework's text measuring: one-line shaping, wrapping, min-content widths and
// truncation with an ellipsis. Implemented over Qt in gui/platform/qt; UI thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/color.h"
#include "gui/geometry.h"
#include "gui/shared_string.h"

namespace gui {

struct Font {
  SharedString family = "Noto Sans";
  float weight = 400;
  friend bool operator==(const Font&, const Font&) = default;
};

// A styled byte range of a text: its own weight and a background behind it.
struct TextHighlight {
  std::size_t start = 0;
  std::size_t end = 0;
  std::optional<float> weight;
  std::optional<Hsla> background;
  friend bool operator==(const TextHighlight&, const TextHighlight&) = default;
};

struct LineMetrics {
  Pixels width = 0;
  Pixels ascent = 0;
  Pixels descent = 0;
};

// One wrapped line: a byte range of the text and its width.
struct LineBreak {
  std::size_t start = 0;
  std::size_t end = 0;
  Pixels width = 0;
};

class TextSystem {
 public:
  virtual ~TextSystem() = default;
  // `text` as one line (line breaks count as spaces).
  virtual LineMetrics shape_line(std::string_view text, const Font& font, Pixels size,
                                 std::span<const TextHighlight> highlights = {}) = 0;
  // Lines of at most `width` broken at word boundaries and at "\n"; a word wider than
  // `width` keeps a line of its own.
  virtual std::vector<LineBreak> wrap(std::string_view text, const Font& font, Pixels size,
                                      Pixels width,
                                      std::span<const TextHighlight> highlights = {}) = 0;
  // The widest word.
  virtual Pixels min_content_width(std::string_view text, const Font& font, Pixels size,
                                   std::span<const TextHighlight> highlights = {}) = 0;
  // `text` cut to fit `width` on one line, ending in `ellipsis` when cut.
  virtual std::string truncate(std::string_view text, const Font& font, Pixels size, Pixels width,
                               std::string_view ellipsis) = 0;
  // The family that `family` resolves to on this system.
  virtual std::string resolve_family(std::string_view family) = 0;
};

}  // namespace gui
