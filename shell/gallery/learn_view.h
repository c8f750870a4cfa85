// The learn panel view of shell_gallery ("--view learn ...").
#pragma once

namespace shell_gallery {

// Runs the view with the arguments after "--view learn"; the program's exit status.
int run_learn_view(int argc, char** argv);

}  // namespace shell_gallery
