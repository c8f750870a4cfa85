// Text elements: a string in the inherited text style, optionally with styled ranges.
// Measured through the window's text system; wrapped or cut with "…" at paint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/shared_string.h"
#include "gui/small_vec.h"
#include "gui/style.h"
#include "gui/text_system.h"

namespace gui {

class TextElement final : public Element {
 public:
  explicit TextElement(SharedString text, std::vector<TextHighlight> highlights = {})
      : text_(std::move(text)), highlights_(std::move(highlights)) {}

  LayoutId request_layout(Window& window, App& app) override;
  void prepaint(Bounds<Pixels> bounds, Window& window, App& app) override;
  void paint(Bounds<Pixels> bounds, Window& window, App& app) override;

 private:
  struct Line {
    std::size_t start, end;
    Pixels width;
    std::string cut;  // the line ending in "…" when it was too wide
    bool was_cut = false;
  };
  Size<Pixels> measure(Size<std::optional<Pixels>> known, Size<AvailableSpace> available,
                       Window& window);
  // The "\n"-separated paragraphs, shaped once per frame.
  const SmallVec<LineBreak, 1>& paragraphs(TextSystem& ts);
  Pixels min_content_width(TextSystem& ts);

  SharedString text_;
  std::vector<TextHighlight> highlights_;
  TextStyle style_;
  // Inline: most texts are one line, and text elements are made anew every frame.
  SmallVec<Line, 1> lines_;
  std::optional<SmallVec<LineBreak, 1>> paragraphs_;
  Pixels max_width_ = 0;
  std::optional<Pixels> min_content_;
  // The line counts of the last widths wrapped at this frame: nested rows measure a text at
  // the same width again and again.
  struct Wrapped {
    Pixels width = -1;
    std::size_t lines = 0;
  };
  Wrapped wrapped_[2];
  std::uint8_t wrapped_next_ = 0;
};

// Text with byte ranges in their own weight or on their own background.
inline TextElement styled_text(SharedString text, std::vector<TextHighlight> highlights) {
  return TextElement(std::move(text), std::move(highlights));
}

}  // namespace gui
