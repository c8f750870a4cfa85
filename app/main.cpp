// Process entry of zorv-vantorra: bridge mode when the first argument is exactly "--mcp",
// decided before anything else runs; window mode otherwise.
#include <span>

// Linked here so that every photo action is registered before main runs.
#include "app/actions.h"
#include "app/bridge_mode.h"
#include "app/window_mode.h"

int main(int argc, char** argv) {
  const std::span<const char* const> args(argv + 1, argc > 0 ? argc - 1 : 0);
  if (photo_app::wants_bridge_mode(args)) return photo_app::run_bridge_mode();
  return photo_app::run_window_mode(args, [] { return photo_app::load_startup_documents(); });
}
