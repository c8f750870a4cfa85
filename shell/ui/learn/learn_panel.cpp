#include "shell/ui/learn/learn_panel.h"

#include "gui/div.h"
#include "gui/window.h"
#include "ui/theme/palette.h"

namespace shell::learn {

LearnPanel::LearnPanel(gui::Window& window, gui::Context<LearnPanel>& cx)
    : search_input(gui::widgets::InputState::create(window, cx)) {
  search_subscription = cx.template subscribe<gui::widgets::InputEvent>(
      search_input, [](LearnPanel& panel, gui::Entity<gui::widgets::InputState> field,
                       const gui::widgets::InputEvent& event, gui::Context<LearnPanel>& c) {
        if (event.kind != gui::widgets::InputEvent::Kind::Change) return;
        on_learn_search_changed(panel, field, c);
      });
}

gui::AnyElement LearnPanel::render(gui::Window&, gui::Context<LearnPanel>& cx) {
  const auto& palette = ui::theme::accent_palette(cx);
  return gui::div().id("learn-panel").size_full().flex().flex_col().bg(palette.panel);
}

}  // namespace shell::learn
