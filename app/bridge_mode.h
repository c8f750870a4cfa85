// The process entry's hand-over to bridge mode: an assistant starts this program with "--mcp"
// as its first argument, and the process then serves MCP on its standard streams instead of
// opening a window.
#pragma once

#include <span>
#include <string_view>

#include "shell/core/app.h"

namespace photo_app {

// This program's application descriptor, installed with shell::set_app by both modes.
extern const shell::AppInfo kProductApp;
// The support address the ContactSupport action opens a new e-mail to.
extern const std::string_view kSupportAddress;

// Whether the arguments after the program name ask for bridge mode: the first one is exactly
// "--mcp" (letter case included); later ones are ignored.
bool wants_bridge_mode(std::span<const char* const> args_after_program);

// Installs the descriptor and runs the MCP session; returns the exit code (0 or 1). Sets up
// no logging, takes no single-instance lock and opens no window.
int run_bridge_mode();

}  // namespace photo_app
