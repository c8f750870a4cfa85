// The start screen's coach-mark tour: four steps over the Home page (the task cards, the New
// row, the recent files, the search field), started by the welcome sheet's Start with the
// simple choice. UI thread only.
#pragma once

#include <vector>

#include "gui/entity.h"
#include "ui/components/tour.h"

namespace gui {
class Window;
}

namespace shell::home::view {

class StartScreen;

// The four steps in the current language.
std::vector<ui::components::tour::TourStep> start_tour_steps();

// Shows the Home page with an empty search field, then (re)starts the screen's tour at its
// first step and redraws.
void start_screen_tour(StartScreen& screen, gui::Window& window, gui::Context<StartScreen>& cx);

}  // namespace shell::home::view
