// Process entry of zorv-vantorra.
#include <cstdio>

// Linked here so that every photo action is registered before main runs.
#include "app/actions.h"
#include "base/version.h"

int main(int, char**) {
  std::printf("%.*s %.*s\n", static_cast<int>(base::kAppName.size()), base::kAppName.data(),
              static_cast<int>(base::kAppVersion.size()), base::kAppVersion.data());
  return 0;
}
