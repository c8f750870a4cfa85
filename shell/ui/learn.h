// The guide being followed, as an app global, and the learn panel's search state.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui/entity.h"
#include "gui/widgets/input.h"
#include "shell/core/learn.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace shell::learn {

// What "Show me" runs (the application's practice of a guide).
class GuidePractice {
 public:
  virtual ~GuidePractice() = default;
  virtual void run(gui::Window& window, gui::App& app) const = 0;
};

struct GuideRunGlobal {
  std::optional<GuideRun> run;
};

// The id of the followed guide; none when no guide is followed.
std::optional<std::string> active_guide(const gui::App& app);
// Records a finished step of the followed guide and redraws; nothing for another guide's id or
// a step already done.
void step_done(std::string_view guide_id, std::string_view step_key, gui::App& app);
// Ends the followed guide and redraws; nothing when none is followed.
void stop_guide(gui::App& app);
void set_guide_run(gui::App& app, std::optional<GuideRun> run);

// The part of the learn panel's state the search field changes.
struct LearnSearch {
  std::optional<std::string> query;
  std::size_t list_position = 0;
};
// The learn panel's reaction to a change of its search field: a query that differs is stored
// and the list goes back to its start; the panel redraws either way. `Panel` holds a
// LearnSearch named `typed`.
template <class Panel>
void on_learn_search_changed(Panel& panel, const gui::Entity<gui::widgets::InputState>& field,
                             gui::Context<Panel>& cx);

// The step itself, for any state: whether the query was replaced.
bool apply_search_text(LearnSearch& search, std::optional<std::string_view> text);

template <class Panel>
void on_learn_search_changed(Panel& panel, const gui::Entity<gui::widgets::InputState>& field,
                             gui::Context<Panel>& cx) {
  std::optional<std::string_view> text;
  if (field) text = field.read(cx).value();
  apply_search_text(panel.typed, text);
  cx.notify();
}

}  // namespace shell::learn
