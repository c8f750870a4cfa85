// The learn panel: the application's guides as a grouped list with its own search, or one
// guide's article. Two live beside each other: the start screen's page-wide one (its host
// writes `width` before each render) and the 360 px side panel. Each keeps its own search text,
// open guide, pictures and read marks. UI thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/image.h"
#include "gui/scroll.h"
#include "gui/subscription.h"
#include "gui/widgets/input.h"
#include "shell/core/learn.h"
#include "shell/ui/learn.h"

namespace gui {
class Window;
}

namespace shell::learn {

// A guide's picture as the panel keeps it: decoding on the background executor (nothing shown
// yet), then the image, or none for bytes that did not decode (never tried again).
struct GuidePicture {
  bool decoding = true;
  std::shared_ptr<const gui::RenderImage> image;
};

class LearnPanel {
 public:
  // Its own search field (a change of the text redraws the panel), no pictures, the list at
  // its top, no guide open, read marks not yet loaded, no width from a host, not page-wide.
  LearnPanel(gui::Window& window, gui::Context<LearnPanel>& cx);

  std::optional<std::string> open_guide_id;  // none: the list
  gui::Entity<gui::widgets::InputState> search;
  std::unordered_map<std::string, GuidePicture> pictures;
  gui::ScrollHandle scroll;
  LearnedOwner learned;
  gui::Subscription search_subscription;
  LearnSearch typed;  // the last text the search field reported
  float width = std::numeric_limits<float>::max();
  bool full_page = false;  // the start screen's panel: no search row, columns follow `width`
  // The guides a host read for the frame it draws the panel in (that frame's number), handed
  // over so that the frame reads them once; a render in any other frame reads them itself.
  struct GivenGuides {
    std::uint64_t frame = 0;
    GuideList guides;
  };
  std::optional<GivenGuides> given_guides;
  // The content's list last drawn and its guides in group order, sorted again only when the
  // content hands out another list.
  GuideList sorted_from;
  std::vector<Guide> sorted;

  gui::AnyElement render(gui::Window& window, gui::Context<LearnPanel>& cx);

  // Marks the guide read (writing learned.json when the mark is new), shows its article from
  // the top and redraws.
  void open_guide(std::string_view id, gui::Context<LearnPanel>& cx);
  // Back to the list; the scroll position stays.
  void close_article(gui::Context<LearnPanel>& cx);
  // Whether the panel shows an article: its open guide is one of `guides`.
  bool shows_article(const std::vector<Guide>& guides) const;
};

// The guide's decoded picture; none while it decodes, for a guide without one and for bytes
// that did not decode. The first request starts the decode, which redraws the panel when done.
std::shared_ptr<const gui::RenderImage> guide_picture(LearnPanel& panel, const Guide& guide,
                                                      gui::Context<LearnPanel>& cx);

// Whether the panel has `id` among its read marks (loading them on first use).
bool is_read(LearnPanel& panel, std::string_view id);

}  // namespace shell::learn
