// The start screen: the photo window's body while no library is open. It owns its search
// field, its own coach-mark tour and learn panel, and the focus handle the window gives the
// keyboard at start. What it lists (tasks, templates, recent files) grows with the views
// that fill it in; here it is its frame and its wiring. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/focus.h"
#include "gui/scroll.h"
#include "gui/subscription.h"
#include "gui/widgets/input.h"
#include "shell/ui/learn/learn_panel.h"
#include "ui/components/tour.h"

namespace gui {
class Window;
}

namespace shell::home::view {

// What the search field narrows the screen to: the query as last typed, or empty.
struct StartSearch {
  std::string query;
};

class StartScreen {
 public:
  // Wires the screen: follows its search field, re-applies the effective reduced motion when
  // the window reports a change (and once now), redraws when the preferences change, follows
  // its learn panel.
  StartScreen(gui::Entity<gui::widgets::InputState> search_input,
              gui::Entity<ui::components::tour::Tour> tour,
              gui::Entity<learn::LearnPanel> learn_panel, gui::Window& window,
              gui::Context<StartScreen>& cx);

  gui::Entity<gui::widgets::InputState> search_input;
  gui::Entity<ui::components::tour::Tour> tour;
  gui::Entity<learn::LearnPanel> learn_panel;
  std::vector<gui::Subscription> subscriptions;  // search field, window, preferences, panel
  StartSearch search;
  // Keyed by what the lists show (file paths, template and task keys); kept between renders.
  std::unordered_map<std::string, std::uint64_t> file_checks;
  std::unordered_map<std::string, std::uint64_t> thumbnails;
  std::unordered_map<std::string, std::uint64_t> hovered_since;
  gui::ScrollHandle scroll;
  // The width the screen's content column settles at; shared with what measures it.
  std::shared_ptr<float> content_width = std::make_shared<float>(1200.0f);
  gui::FocusHandle focus_handle;
  std::uint32_t learn_changes = 0;  // notifications of the learn panel seen

  gui::AnyElement render(gui::Window& window, gui::Context<StartScreen>& cx);
};

}  // namespace shell::home::view
