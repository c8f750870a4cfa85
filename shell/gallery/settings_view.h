// The settings window view of shell_gallery ("--view settings ...").
#pragma once

namespace shell_gallery {

// Runs the view with the arguments after "--view settings"; the program's exit status.
int run_settings_view(int argc, char** argv);

}  // namespace shell_gallery
