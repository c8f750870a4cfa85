// The welcome sheet view of shell_gallery ("--view welcome ...").
#pragma once

namespace shell_gallery {

// Runs the view with the arguments after "--view welcome"; the program's exit status.
int run_welcome_view(int argc, char** argv);

}  // namespace shell_gallery
