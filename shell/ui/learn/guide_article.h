// One guide as an article ("learn-article"): the way back, its place among the guides, the
// header, the picture and "Show me", the body with its highlights, the neighbours and, page-wide,
// the guides of its section. Three layouts: the side panel, and the page narrower or wider
// than 760.
#pragma once

#include <vector>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/text_system.h"
#include "shell/core/learn.h"

namespace shell::learn {

class LearnPanel;

// A guide text as shown: its markup resolved, labels at weight 600 and keys at 500 on
// `key_fill`.
struct HighlightedText {
  std::string text;
  std::vector<gui::TextHighlight> highlights;
};
HighlightedText highlighted_text(std::string_view text, gui::Hsla key_fill);

// The article of `guide`, one of `list` (the panel's ordered guides).
gui::AnyElement render_learn_article(LearnPanel& panel, const Guide& guide,
                                     const std::vector<Guide>& list, gui::Window& window,
                                     gui::Context<LearnPanel>& cx);

}  // namespace shell::learn
