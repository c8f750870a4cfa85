#include "shell/ui/home/start_screen.h"

#include "gui/div.h"
#include "gui/window.h"
#include "shell/ui/preferences.h"
#include "ui/theme/palette.h"

namespace shell::home::view {

StartScreen::StartScreen(gui::Entity<gui::widgets::InputState> search_input_,
                         gui::Entity<ui::components::tour::Tour> tour_,
                         gui::Entity<learn::LearnPanel> learn_panel_, gui::Window& window,
                         gui::Context<StartScreen>& cx)
    : search_input(std::move(search_input_)),
      tour(std::move(tour_)),
      learn_panel(std::move(learn_panel_)),
      focus_handle(gui::FocusHandle::create()) {
  subscriptions.push_back(cx.template subscribe<gui::widgets::InputEvent>(
      search_input, [](StartScreen& screen, gui::Entity<gui::widgets::InputState> field,
                       const gui::widgets::InputEvent& event, gui::Context<StartScreen>& c) {
        if (event.kind != gui::widgets::InputEvent::Kind::Change) return;
        screen.search.query = field.read(c).value();
        c.notify();
      }));
  subscriptions.push_back(window.observe_appearance(
      [](gui::Window&, gui::App& app) { shell::apply_reduce_motion(app); }));
  subscriptions.push_back(cx.template observe_global<shell::PreferencesGlobal>(
      [](StartScreen&, gui::Context<StartScreen>& c) { c.notify(); }));
  subscriptions.push_back(cx.observe(
      learn_panel,
      [](StartScreen& screen, gui::Entity<learn::LearnPanel>, gui::Context<StartScreen>& c) {
        ++screen.learn_changes;
        c.notify();
      }));
  shell::apply_reduce_motion(cx);
}

gui::AnyElement StartScreen::render(gui::Window&, gui::Context<StartScreen>& cx) {
  const auto& palette = ui::theme::accent_palette(cx);
  return gui::div()
      .id("start-screen")
      .track_focus(focus_handle)
      .size_full()
      .flex()
      .flex_col()
      .bg(palette.background)
      .child(tour);
}

}  // namespace shell::home::view
