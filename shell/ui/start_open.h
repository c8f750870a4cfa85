// What the start screen does with dropped files and chosen samples.
#pragma once

#include <filesystem>
#include <vector>

#include "shell/core/samples.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace shell::home {

// Hands the paths the application can open to it in one call, in drop order; with none such
// (or none at all), one toast "This app cannot open that kind of file.". A host without a
// document side ignores the drop.
void start_open_document(const std::vector<std::filesystem::path>& paths, gui::Window& window,
                         gui::App& app);

// Copies the sample into the samples folder and opens the copy; a failure is logged (warn,
// "shell::home::view") and shown in a toast. Without a data folder nothing happens.
void open_sample(const SampleInfo& sample, gui::Window& window, gui::App& app);

}  // namespace shell::home
