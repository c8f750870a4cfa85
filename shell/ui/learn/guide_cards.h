// The cards of the learn panel's list, and the pieces the article shares with them: the
// picture frame, the facts row (reading time, steps, "Read") and what makes an element open a
// guide (focus kept under "learn-" + id, Enter or Space, a click). Built anew at every render.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/div.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/image.h"
#include "shell/core/learn.h"

namespace ui::theme {
struct AccentPalette;
}

namespace shell::learn {

class LearnPanel;

struct GuideCard {
  std::optional<std::uint32_t> number;  // the step of a "Start here" guide
  Guide guide;
  std::shared_ptr<const gui::RenderImage> picture;
  bool read = false;
};

struct GuideFact {
  std::string icon;  // "icons/clock.svg"
  std::string text;
};

// The list card: a small picture, title, summary and facts (72 x 45 when `narrow`, else
// 112 x 70).
gui::AnyElement guide_card(GuideCard card, bool narrow, gui::Window& window,
                           gui::Context<LearnPanel>& cx);
// The numbered tile of the "Start here" grid: a wide picture over the number (a check once
// read), title, summary and facts.
gui::AnyElement guide_step_card(GuideCard card, gui::Window& window, gui::Context<LearnPanel>& cx);
// The picture covering the frame, or the book icon; the caller sizes it.
gui::Div guide_picture_frame(const std::shared_ptr<const gui::RenderImage>& picture,
                             const ui::theme::AccentPalette& p);
// Words of the summary and of every body text as stored, 160 a minute, at least one.
std::uint32_t reading_minutes(const Guide& guide);
// The reading time, then the number of steps when there are any.
std::vector<GuideFact> guide_facts(const Guide& guide);
gui::AnyElement guide_facts_row(const std::vector<GuideFact>& facts, bool read,
                                const ui::theme::AccentPalette& p);
// `element` made a button that opens guide `id` on the panel building it, its focus handle kept
// under `focus_key` ("learn-" + id for a card; the article's neighbours and section rows, drawn
// beside a card of the same guide, use their own element ids). The element keeps its own id
// and is made the button in place.
gui::Div&& guide_opener(gui::Div&& element, const std::string& focus_key, const std::string& id,
                        const std::string& title, gui::Window& window,
                        gui::Context<LearnPanel>& cx);

// The card surface's shadows, resting and hovered.
std::vector<gui::BoxShadow> card_rest_shadows(bool dark);
std::vector<gui::BoxShadow> card_hover_shadows(bool dark);

// The type of the learn views: size, line height, weight and colour on a div, set in place as
// the div's own builders do.
gui::Div&& typed_text(gui::Div&& d, float size, float line, float weight, gui::Hsla colour);

}  // namespace shell::learn
