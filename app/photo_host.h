// The photo application's side of the shell. Quitting goes through the main window's Editor
// first, so the change group still open reaches the history and photo.json is written before
// the platform quits. The document side is the stateless DocumentHost; the settings rows come
// later.
#pragma once

#include "shell/ui/host.h"

namespace photo_app {

class PhotoHost final : public shell::DefaultHost {
 public:
  void quit(gui::App& app) override;
  // The recent libraries are the main window's Editor's; clearing them rewrites recent.json.
  bool keeps_recent_documents(gui::App& app) const override;
  bool has_recent_documents(gui::App& app) const override;
  void clear_recent_documents(gui::App& app) override;
  std::shared_ptr<shell::StartContent> start_content() const override;
};

}  // namespace photo_app
