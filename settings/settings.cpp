#include "settings/settings.h"

namespace settings {

// The member initialisers of the records are the defaults.
Settings default_settings() {
  return Settings{};
}

// Every record owns its contents by value, so the ordinary copy is already deep.
Settings clone_settings(const Settings& s) {
  return s;
}

}  // namespace settings
