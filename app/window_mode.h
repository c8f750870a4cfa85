// Window mode of the process: logging and the crash note, the files named on the command
// line, the single instance, the start thread, the inbox watcher, and the UI platform running
// the shell's run function. Bridge mode is decided before any of it (main.cpp).
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "app/startup_documents.h"

namespace photo_app {

// The arguments after the program name that `stat` (following links) calls regular files, in
// command-line order and as given. Folders, missing paths and special files (a FIFO would
// block the import that reads it) are dropped silently.
std::vector<std::filesystem::path> collect_start_paths(std::span<const char* const> args);

// What the start thread runs; load_startup_documents in the program.
using StartupLoader = std::function<StartupDocuments()>;

// The whole of window mode; the process's exit status: 1 when the start thread failed
// ("startup failed" in app.log), 0 after every other end, a hand-over included.
int run_window_mode(std::span<const char* const> args, StartupLoader loader);

}  // namespace photo_app
