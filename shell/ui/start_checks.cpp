/*
 * Passes the start screen's reduce-motion callback on to `apply_reduce_motion` in the preferences.
 */
#include "shell/ui/start_checks.h"

#include "shell/ui/preferences.h"

namespace shell::home {

void reapply_reduce_motion(gui::App& app) {
  apply_reduce_motion(app);
}

}  // namespace shell::home
