// The photo application's side of the shell. Quitting goes through the main window's Editor
// first, so the change group still open reaches the history and photo.json is written before
// the platform quits. The start screen's document side and the settings rows come later; until
// then the host has none.
#pragma once

#include "shell/ui/host.h"

namespace photo_app {

class PhotoHost final : public shell::DefaultHost {
 public:
  void quit(gui::App& app) override;
};

}  // namespace photo_app
