/*
 * Reads and changes the followed guide, which lives in one app global, and applies new search text
 * to the learn panel's state.
 */
#include "shell/ui/learn.h"

#include "gui/app.h"

namespace shell::learn {

// A global that was not set yet and one with an empty run both mean that no guide is followed.
std::optional<std::string> active_guide(const gui::App& app) {
  const auto* global = app.try_global<GuideRunGlobal>();
  if (global == nullptr || !global->run) return std::nullopt;
  return global->run->id;
}

void step_done(std::string_view guide_id, std::string_view step_key, gui::App& app) {
  const auto* global = app.try_global<GuideRunGlobal>();
  if (global == nullptr || !global->run) return;
  // Checked before the update, so an ignored report does not notify the global's observers.
  if (guide_id != global->run->id || global->run->done.contains(std::string(step_key))) return;
  // The checks above make sure the run holds a value, so it can be dereferenced here.
  app.update_global<GuideRunGlobal>(
      [&](GuideRunGlobal& g, gui::App&) { record_step(*g.run, guide_id, step_key); });
  app.refresh_windows();
}

void stop_guide(gui::App& app) {
  if (!active_guide(app)) return;
  set_guide_run(app, std::nullopt);
  app.refresh_windows();
}

// Does not redraw; stop_guide refreshes the windows itself afterwards.
void set_guide_run(gui::App& app, std::optional<GuideRun> run) {
  app.set_global(GuideRunGlobal{std::move(run)});
}

// No query and an empty query differ: going from none to "" counts as a change and resets the list
// position. Equal text leaves the position alone.
bool apply_search_text(LearnSearch& search, std::optional<std::string_view> text) {
  const bool same =
      text.has_value() == search.query.has_value() && (!text || *text == *search.query);
  if (same) return false;
  search.query = text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
  search.list_position = 0;
  return true;
}

}  // namespace shell::learn
