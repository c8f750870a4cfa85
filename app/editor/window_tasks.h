// Tasks and handlers that serve the main window and the application rather than one photo:
// the part help's delayed tour step, the relay of the shell's quit requests to its host, and
// the opening of file URLs handed to the process by the system. UI thread only.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "app/single_instance.h"
#include "gui/app.h"
#include "gui/channel.h"
#include "gui/executor.h"
#include "ui/components/tour.h"

namespace photo_app::editor {

// How long a part's help waits before its tour step shows, so that the click that asked for
// it has settled.
inline constexpr gui::Duration kPartHelpDelay = std::chrono::milliseconds(350);

// The part help: waits kPartHelpDelay, then, in the captured window, shows the part's key,
// title and body as the tour's one step. With the application gone or quitting, the window
// closed or the tour gone, the texts are dropped and nothing is shown.
gui::Task<void> tour_task(gui::AnyWindowHandle window,
                          gui::WeakEntity<ui::components::tour::Tour> tour, std::string key,
                          std::string title, std::string body, gui::App& app);

// A request the shell's run loop receives to end the application (from outside the window).
struct QuitRequest {};

// The app global holding the sending end of the shell's quit channel (shell::run makes it).
struct QuitRequests {
  gui::Sender<QuitRequest> sender;
};

// Relays every request on the shell's channel, in order, to the host's quit (the photo
// application's saves the pending history step and photo.json, then quits); ends when the
// channel closes.
gui::Task<void> shell_run_task(gui::Receiver<QuitRequest> requests, gui::App& app);

// The system's request to open URLs: the file URLs among them become paths (percent-decoded,
// other schemes skipped), sent in order as one list on the main window's path channel. On
// Linux files arrive as arguments instead, so nothing calls this there.
void on_open_urls(const std::vector<std::string_view>& urls, gui::Sender<OpenRequest>& paths);

}  // namespace photo_app::editor
