/*
 * Builds the steps of the start screen's tour and hands them to its tour entity once the Home page
 * is selected. A step and the element it points to are tied by an equal string alone:
 * "start-search" here is the anchor that start_search_field lays out, so both must change
 * together.
 */
#include "shell/ui/home/start_tour.h"

#include <string>
#include <utility>

#include "gui/window.h"
#include "shell/ui/home/start_screen.h"
#include "ui/texts/texts.h"

namespace shell::home::view {

std::vector<ui::components::tour::TourStep> start_tour_steps() {
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  // Copies the texts into strings the step owns, so a running tour keeps the language it was
  // started in.
  auto step = [](std::string_view target, std::string_view title, std::string_view body) {
    return ui::components::tour::TourStep{
        .target = gui::SharedString(std::string(target)),
        .title = gui::SharedString(std::string(title)),
        .text = gui::SharedString(std::string(body)),
    };
  };
  return {
      step("start-tasks", t.tasks_title, t.tour_tasks_body),
      step("start-new", t.tour_new_title, t.tour_new_body),
      step("start-recent", t.tour_recent_title, t.tour_recent_body),
      step("start-search", t.tour_search_title, t.tour_search_body),
  };
}

void start_screen_tour(StartScreen& screen, gui::Window& window, gui::Context<StartScreen>& cx) {
  // The Home page without search results lays out every target of the steps.
  screen.select_page(Page::Home, cx);
  std::vector<ui::components::tour::TourStep> steps = start_tour_steps();
  // The steps are moved into the tour, so they are built anew for each start.
  screen.tour.update(
      cx, [&](ui::components::tour::Tour& tour, gui::Context<ui::components::tour::Tour>& c) {
        tour.start(std::move(steps), window, c);
      });
  cx.notify();
}

}  // namespace shell::home::view
