// The start screen's file checks on the executors: a request starts check_file in the
// background and stores the answer in an update of the start screen, which redraws only when a
// state changed. `Screen` is the start screen's state, holding `home::FileChecks file_checks`.
#pragma once

#include <filesystem>

#include "gui/app.h"
#include "shell/core/file_check.h"

namespace shell::home {

template <class Screen>
void apply_file_check(Screen& screen, const std::filesystem::path& path, const FileState& found,
                      gui::Context<Screen>& cx);

template <class Screen>
void start_screen_task(Screen& screen, const std::filesystem::path& path,
                       gui::Context<Screen>& cx) {
  if (!request_check(screen.file_checks, path)) return;
  // The answer comes back through the entity; an entity gone by then drops it.
  gui::then_update(cx.background_executor().spawn([path] { return check_file(path); }),
                   cx.weak_entity(),
                   [path](Screen& s, FileState found, gui::Context<Screen>& c) {
                     apply_file_check(s, path, found, c);
                   })
      .detach();
}

template <class Screen>
void apply_file_check(Screen& screen, const std::filesystem::path& path, const FileState& found,
                      gui::Context<Screen>& cx) {
  const CheckAnswer answer = apply_check(screen.file_checks, path, found);
  if (answer.check_again) {
    // apply_check has already marked the entry in flight again.
    gui::then_update(cx.background_executor().spawn([path] { return check_file(path); }),
                     cx.weak_entity(),
                     [path](Screen& s, FileState again, gui::Context<Screen>& c) {
                       apply_file_check(s, path, again, c);
                     })
        .detach();
  }
  if (answer.redraw) cx.notify();
}

// The start screen's two callbacks: one redraws it, one re-applies the reduce-motion setting.
template <class Screen>
void redraw_start_screen(Screen&, gui::Context<Screen>& cx) {
  cx.notify();
}
void reapply_reduce_motion(gui::App& app);

}  // namespace shell::home
