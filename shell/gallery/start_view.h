// The start screen view of shell_gallery ("--view start ...").
#pragma once

namespace shell_gallery {

// Runs the view with the arguments after "--view start"; the program's exit status.
int run_start_view(int argc, char** argv);

}  // namespace shell_gallery
