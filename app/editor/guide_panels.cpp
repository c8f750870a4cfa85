/*
 * Builds two elements for the photo window: a checklist card placed over the photo area while a
 * guide runs, and a fixed-width column holding the Editor's learn panel. The card is built anew
 * from the app-wide guide state on each call; its close action calls stop_guide, and its laid-out
 * bounds are recorded for the tour under the key "guide".
 */
#include "app/editor/guide_panels.h"

#include <string>
#include <utility>
#include <vector>

#include "gui/div.h"
#include "gui/window.h"
#include "shell/ui/learn.h"
#include "ui/components/checklist.h"
#include "ui/components/tour.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

// The card's distance from the top and left edges of the photo area.
constexpr float kGuideInset = 16.0f;
constexpr float kHelpPanelWidth = 360.0f;

}  // namespace

std::optional<gui::AnyElement> guide_overlay(gui::App& app) {
  const auto* global = app.try_global<shell::learn::GuideRunGlobal>();
  // A global that was never set and a global without a run both mean no guide, so the pointer is
  // tested before it is read.
  if (global == nullptr || !global->run) return std::nullopt;
  const shell::learn::GuideRun& run = *global->run;
  std::vector<ui::components::checklist::ChecklistItem> items;
  items.reserve(run.steps.size());
  for (const shell::learn::GuideStep& step : run.steps) {
    // The tick comes from looking the step's key up in `done`; a key there that matches no step
    // shows nothing.
    items.push_back({.label = gui::SharedString(step.text), .done = run.done.contains(step.key)});
  }
  ui::components::checklist::Checklist card{
      .items = std::move(items),
      .id = gui::ElementId("guide"),
      .title = gui::SharedString(run.title),
      .on_close = ui::window_action([](gui::Window&, gui::App& a) { shell::learn::stop_guide(a); }),
  };
  // The box records the card's bounds, so that the tour can point at the guide.
  return gui::AnyElement(
      gui::div()
          .absolute()
          .top(gui::px(kGuideInset))
          .left(gui::px(kGuideInset))
          .on_layout([](gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& a) {
            // Runs during layout, after guide_overlay has returned, so it captures nothing and
            // uses the app and window it is given.
            ui::components::tour::record_tour_target(a, window, "guide", bounds);
          })
          .child(std::move(card).into_element()));
}

gui::AnyElement help_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  (void)window;
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
  return gui::div()
      .id("learn-column")
      .w(gui::px(kHelpPanelWidth))
      .h_full()
      .flex_shrink_0()
      .border_l(1)
      .border_color(palette.border)
      .bg(palette.background)
      .child(editor.learn_panel);
}

}  // namespace photo_app::editor
