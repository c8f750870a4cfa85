// The first code on the UI thread: turns the documents loaded at start into the application's
// state (host, preferences, language, mode, themes, appearance, reduced motion), installs the
// global keys and the shell's action handlers, arms the update check and the rule that closing
// the main window quits, and opens the main window.
#pragma once

#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/single_instance.h"
#include "app/startup_documents.h"
#include "gui/channel.h"

namespace gui {
class App;
}

namespace shell {

inline constexpr std::string_view run_log_target = "shell::run";

// What the process entry hands over: the start thread and the future of its documents (an
// exception the loader let escape arrives through the future), the command-line files and the
// receiving end of the later open requests.
struct RunInputs {
  std::vector<std::filesystem::path> start_paths;
  std::vector<std::string> arguments;  // after the program name, as given (for the options)
  std::thread start_thread;
  std::future<photo_app::StartupDocuments> startup;
  gui::Receiver<photo_app::OpenRequest> open_requests;
};

// Runs once, on the UI thread, as the platform's finish-launching step. False when the start
// thread failed: then "startup failed" is logged, the application quits and no window opens.
bool run(gui::App& app, RunInputs inputs);

}  // namespace shell
