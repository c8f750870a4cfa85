// The learn panel: the guides column beside the photos and on the start screen. It owns its
// search field and keeps the guides the user opened; its content grows with the guides and
// templates views, which fill it in. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/scroll.h"
#include "gui/subscription.h"
#include "gui/widgets/input.h"
#include "shell/ui/learn.h"

namespace gui {
class Window;
}

namespace shell::learn {

class LearnPanel {
 public:
  // A panel with its own search field (the panel follows its changes), no guide opened, the
  // list at the top and nothing selected.
  LearnPanel(gui::Window& window, gui::Context<LearnPanel>& cx);

  gui::Entity<gui::widgets::InputState> search_input;
  gui::Subscription search_subscription;
  LearnSearch search;
  std::unordered_set<std::string> opened;  // guide ids whose steps are unfolded
  gui::ScrollHandle scroll;
  std::optional<std::string> selected;

  // The panel's background filling its column; the guides list draws inside it.
  gui::AnyElement render(gui::Window& window, gui::Context<LearnPanel>& cx);
};

}  // namespace shell::learn
