// Process entry of zorv-vantorra.
#include <cstdio>
#include <span>

// Linked here so that every photo action is registered before main runs.
#include "app/actions.h"
#include "app/bridge_mode.h"
#include "base/version.h"

int main(int argc, char** argv) {
  if (argc > 1 && photo_app::wants_bridge_mode(std::span<const char* const>(argv + 1, argc - 1))) {
    return photo_app::run_bridge_mode();
  }
  std::printf("%.*s %.*s\n", static_cast<int>(base::kAppName.size()), base::kAppName.data(),
              static_cast<int>(base::kAppVersion.size()), base::kAppVersion.data());
  return 0;
}
